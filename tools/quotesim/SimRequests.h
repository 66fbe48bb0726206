// The requests of the information client as the simulator reads them: the
// request kinds with their frame types, and the check of each body against
// its layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quotesim {

class SimMarket;

// Request kinds (the client's numbering).
constexpr uint8_t kKindMarketInfo = 3;
constexpr uint8_t kKindMarketStates = 4;
constexpr uint8_t kKindCodeTable = 5;
constexpr uint8_t kKindKLine = 8;
constexpr uint8_t kKindTrend = 9;
constexpr uint8_t kKindRecentTicks = 10;
constexpr uint8_t kKindWeight = 12;
constexpr uint8_t kKindTicks = 13;
constexpr uint8_t kKindLogin = 15;
constexpr uint8_t kKindVersion = 18;
constexpr uint8_t kKindMessages = 20;
constexpr uint8_t kKindRanking = 22;
constexpr uint8_t kKindPassword = 25;
constexpr uint8_t kKindFile = 26;
constexpr uint8_t kKindBlockTypes = 27;
constexpr uint8_t kKindBlockIndex = 28;
constexpr uint8_t kKindBlockContents = 29;
constexpr uint8_t kKindHistoryTrend = 30;
constexpr uint8_t kKindNameTable = 31;
constexpr uint8_t kKindFinance = 32;
constexpr uint8_t kKindEcho = 33;
constexpr uint8_t kKindBondsInfo = 34;
constexpr uint8_t kKindBondValues = 35;

// The frame type of a kind's request, which is also the type of its reply;
// 0 for a number that is no request kind.
uint8_t FrameTypeOfKind(uint8_t kind);
// The request kind a frame type carries; 0 for a type no request uses.
uint8_t KindOfFrameType(uint8_t frameType);

// Fixed values of the layouts.
constexpr uint32_t kFileChunk = 32768;        // kind 26: the most bytes one request asks for
constexpr uint16_t kTickBatch = 2000;         // kind 13: ticks asked for at once
constexpr uint32_t kKLineCount = 200;         // kind 8: bars asked for ...
constexpr uint32_t kKLineForwardCount = 500;  // ... and with a start stamp only
constexpr size_t kMaxBlockItems = 10;         // kind 29: items of 7 bytes
constexpr uint32_t kMaxRecentTicks = 1000;    // kind 10: the most latest ticks a request may ask for

// Checks the body of a request of `kind` (the login excepted) against its
// layout: its length, the fields that must be zero, codes and names
// NUL-terminated within their fields (codes zero-filled behind), counts
// within their bounds, market codes and instruments of ranking lists known
// to `market`. Empty when the request is well formed, else the reason.
std::string CheckRequest(uint8_t kind, const uint8_t *body, size_t length, const SimMarket &market);

}  // namespace quotesim
