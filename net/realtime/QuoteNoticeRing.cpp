#include "net/realtime/QuoteNoticeRing.h"

#include "net/realtime/RealtimeRecords.h"
#include "platform/user/Message.h"

ZKMSGPKG QuoteNoticeRing[kQuoteNoticeSlots] = {};
int32_t QuoteNoticeNext = 0;

ZKMSGPKG *SendQuoteNotice(HWND window, const STKPTR &instrument, int32_t mask, WPARAM wParam) {
  // A value written from outside the ring's own operation is brought back
  // into range rather than trusted.
  if (QuoteNoticeNext < 0 || QuoteNoticeNext >= kQuoteNoticeSlots) QuoteNoticeNext = 0;
  ZKMSGPKG *slot = &QuoteNoticeRing[QuoteNoticeNext];
  slot->instrument = instrument;
  slot->mask = mask;
  QuoteNoticeNext = (QuoteNoticeNext + 1) % kQuoteNoticeSlots;
  if (window != nullptr) SendMessageA(window, kMsgDataEvent, wParam, reinterpret_cast<LPARAM>(slot));
  return slot;
}
