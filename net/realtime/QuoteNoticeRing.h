// The process-wide ring of quote notices. Every merged quote, static part or
// option update fills the next of 1024 slots with the instrument and its
// change mask and sends message 2026 to the main window with the slot's
// address. The message is sent, not posted: the handlers read the slot while
// the sender waits and keep no pointer to it, so one slot is in use at a time
// and the ring cannot be overrun. GUI thread only.
#pragma once

#include <cstdint>

#include "market/store/QuoteNotice.h"
#include "platform/kernel/WinTypes.h"

extern ZKMSGPKG QuoteNoticeRing[kQuoteNoticeSlots];
// The slot to fill next, 0-1023; it survives reconnections.
extern int32_t QuoteNoticeNext;

// Fills slot QuoteNoticeNext, advances it modulo 1024 and sends 2026
// (wParam, slot address) to window when there is one. The slot.
ZKMSGPKG *SendQuoteNotice(HWND window, const STKPTR &instrument, int32_t mask, WPARAM wParam);
