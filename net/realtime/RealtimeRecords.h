// The messages the real-time client gives the main window; the wire
// layouts of the connection are in RealtimeWire.h.
#pragma once

#include <cstdint>

#include "core/base/WindowMessages.h"
#include "net/realtime/RealtimeWire.h"
#include "platform/kernel/WinTypes.h"

// --- Messages to the main window -----------------------------------------
// 2026: data event.
constexpr WPARAM kDataQuote = 0x10005;         // sent; lParam the ring slot
constexpr WPARAM kDataStaticPart = 0x10006;    // sent; lParam the ring slot
constexpr WPARAM kDataServerTime = 2;          // posted; lParam minute of day of CurrentStamp
constexpr WPARAM kDataMarketState = 3;         // posted; lParam old << 16 | market << 8 | new
constexpr WPARAM kDataRestart = 0x20000 + kServerCommandRestart;  // posted; lParam 0

constexpr LPARAM MarketStateParam(uint8_t marketIndex, uint8_t oldState, uint8_t newState) {
  return static_cast<LPARAM>(static_cast<uint32_t>(oldState) << 16 | static_cast<uint32_t>(marketIndex) << 8 |
                             newState);
}

// lParam of 2527 (0, lParam) that names the real-time client.
constexpr LPARAM kRealTimeClientLost = 1;
