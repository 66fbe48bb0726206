// The notice of one real-time change: the instrument and what changed. The
// real-time client fills a slot of a process-wide ring and sends message
// 2026 with the slot's address; the handlers read it while the sender waits
// and keep no pointer to it.
#pragma once

#include <cstdint>

#include "market/store/STKPTR.h"

// Change mask bits.
constexpr int32_t kChangeLast = 0x1;
constexpr int32_t kChangeCurVolume = 0x2;
constexpr int32_t kChangeBid1Price = 0x8;
constexpr int32_t kChangeAsk1Price = 0x10;
constexpr int32_t kChangeBid1Volume = 0x20;
constexpr int32_t kChangeAsk1Volume = 0x40;
constexpr int32_t kChangeVolume = 0x80;
constexpr int32_t kChangeNewTrade = 0x100;
constexpr int32_t kChangeBuyTrade = 0x200;
constexpr int32_t kChangeSellTrade = 0x400;
constexpr int32_t kChangeSettle = 0x800;
constexpr int32_t kChangeBidPrices = 0x1000;
constexpr int32_t kChangeAskPrices = 0x2000;
constexpr int32_t kChangeBidVolumes = 0x4000;
constexpr int32_t kChangeAskVolumes = 0x8000;
constexpr int32_t kChangeOptionFields = 0x10000;

struct ZKMSGPKG {
  STKPTR instrument;
  int32_t mask;
};
static_assert(sizeof(ZKMSGPKG) == 8);

constexpr int kQuoteNoticeSlots = 1024;
