// The real-time connection's wire layouts, one definition for the real-time
// client and the quote-server simulator: frame types, the login, the
// subscription and the kick-out bodies, and the sub-records that make up
// the body of a push frame (type 8) or of the answer to a subscription
// (type 100).
//
// A push body is a run of sub-records, each a 16-bit word (kind in bits
// 0-5, body length in bits 6-15) followed by its body. All fields are
// little-endian and packed; prices are int32 in units of 1 / priceDivisor of
// the instrument, times of day decimal HHMMSS (0: none).
#pragma once

#include <cstddef>
#include <cstdint>

#include "market/store/MarketRecords.h"

// --- Frame types ---------------------------------------------------------
constexpr uint8_t kRtHeartbeatType = 1;
constexpr uint8_t kRtPushType = 8;
constexpr uint8_t kRtSubscribeType = 100;  // 'd': client to server; the server answers with the same type
constexpr uint8_t kRtLoginType = 'g';
constexpr uint8_t kRtKickOutType = '4';

// --- Sub-record kinds ----------------------------------------------------
enum RealtimeRecordKind : uint8_t {
  kRecQuote1 = 1,          // quote, 1 level
  kRecQuote5 = 2,          // quote, 5 levels
  kRecQuote10 = 3,         // quote, 10 levels
  kRecQuote3 = 4,          // quote, 3 levels
  kRecSettleQuote1 = 5,    // quote with settlement, 1 level
  kRecSettleQuote5 = 6,    // quote with settlement, 5 levels
  kRecIndexQuote = 10,
  kRecStaticPart = 11,
  kRecOptionFields = 12,
  kRecNewMessages = 30,
  kRecMarketTime = 31,
  kRecMarketState = 32,
  kRecServerCommand = 40,
};

constexpr int kSubRecordWordSize = 2;
constexpr int kMaxSubRecordLength = 1023;

constexpr uint8_t SubRecordKind(uint16_t word) { return static_cast<uint8_t>(word & 0x3F); }
constexpr int SubRecordLength(uint16_t word) { return word >> 6; }
constexpr uint16_t SubRecordWord(uint8_t kind, int length) {
  return static_cast<uint16_t>((kind & 0x3F) | (length & 0x3FF) << 6);
}

#pragma pack(push, 1)

// Kinds 1-4: this head, then n bid levels and n ask levels.
struct RtQuoteHead {
  int16_t marketCode;
  uint32_t time;
  int32_t high;
  int32_t low;
  int32_t last;
  double volume;
  uint32_t openInt;
  double amount;
  float curVolume;
  char code[kCodeSize];  // NUL-terminated when shorter than the field
  int32_t avgPrice;
};
static_assert(sizeof(RtQuoteHead) == 67);
static_assert(offsetof(RtQuoteHead, code) == 42);

// Kinds 5-6: as kinds 1-4 with the settlement after last.
struct RtSettleQuoteHead {
  int16_t marketCode;
  uint32_t time;
  int32_t high;
  int32_t low;
  int32_t last;
  int32_t settle;
  double volume;
  uint32_t openInt;
  double amount;
  float curVolume;
  char code[kCodeSize];
  int32_t avgPrice;
};
static_assert(sizeof(RtSettleQuoteHead) == 71);
static_assert(offsetof(RtSettleQuoteHead, code) == 46);

// Kind 10.
struct RtIndexQuote {
  int16_t marketCode;
  uint32_t time;
  int32_t high;
  int32_t low;
  int32_t last;
  double volume;
  double amount;
  uint8_t unread1[6];
  int16_t counter1;
  int16_t counter2;
  int16_t counter3;
  uint8_t unread2[4];
  char code[kCodeSize];
};
static_assert(sizeof(RtIndexQuote) == 71);
static_assert(offsetof(RtIndexQuote, counter1) == 40);
static_assert(offsetof(RtIndexQuote, code) == 50);

// Kind 11: the first eight fields of the quote record, preClose .. limitDown.
struct RtStaticPart {
  int16_t marketCode;
  int32_t preClose;
  int32_t preSettle;
  uint32_t preOpenInt;
  int32_t open;
  int32_t staticReserved;
  int32_t settle;
  int32_t limitUp;
  int32_t limitDown;
  char code[kCodeSize];
  double avgVolume;
};
static_assert(sizeof(RtStaticPart) == 63);
static_assert(offsetof(RtStaticPart, code) == 34);

// Kind 12: this head, then (length - 23) / 10 items.
struct RtOptionHead {
  int16_t marketCode;
  char code[kCodeSize];
};
static_assert(sizeof(RtOptionHead) == 23);

struct RtOptionItem {
  uint16_t id;
  double value;
};
static_assert(sizeof(RtOptionItem) == 10);

// Kind 31.
struct RtMarketTime {
  int16_t marketCode;
  uint32_t date;  // YYYYMMDD
  uint32_t time;  // HHMMSS
};
static_assert(sizeof(RtMarketTime) == 10);

// Kind 32.
struct RtMarketState {
  int16_t marketCode;
  uint8_t state;  // 0 dormant, 1 initialising, 2 trading
  uint32_t date;
  uint32_t time;
};
static_assert(sizeof(RtMarketState) == 11);

// Kind 40.
struct RtServerCommand {
  uint16_t command;
};
static_assert(sizeof(RtServerCommand) == 2);

// The login body (frame type 'g').
struct RtLoginBody {
  uint16_t one;        // 1
  uint32_t sessionId;  // from the information login
  char userName[16];
  uint8_t zero[64];
};
static_assert(sizeof(RtLoginBody) == 86);

// The subscription body (frame type 100).
constexpr int kMaxSubscriptionItems = 256;
struct RtSubscriptionItem {
  uint16_t marketCode;  // 0 for a market index outside the table
  uint16_t index;       // instrument index (position in the market's code table)
};
static_assert(sizeof(RtSubscriptionItem) == 4);
struct RtSubscriptionBody {
  RtSubscriptionItem items[kMaxSubscriptionItems];  // slots after the last item are zero
  uint16_t count;
  int16_t leadingCount;  // how many items at the front are new to the server
  uint16_t zero;
};
static_assert(sizeof(RtSubscriptionBody) == 1030);

// The kick-out notice (frame type '4').
struct RtKickOutBody {
  uint32_t sessionId;
  uint8_t unused[16];
  char text[128];  // code page 936, from byte 20
};
static_assert(sizeof(RtKickOutBody) == 148);
constexpr size_t kRtKickOutTextOffset = 20;

#pragma pack(pop)

// Option field ids of kind 12 that the option store takes; others are
// skipped.
constexpr uint16_t kOptionHistoricalVolatility = 6;
constexpr uint16_t kOptionExerciseStyle = 3003;  // 0 European, 1 American
constexpr uint16_t kOptionExpiryDate = 3005;     // YYYYMMDD
constexpr uint16_t kOptionImpliedVolatility = 3008;
constexpr uint16_t kOptionDelta = 3009;
constexpr uint16_t kOptionGamma = 3010;
constexpr uint16_t kOptionRho = 3011;
constexpr uint16_t kOptionTheta = 3012;
constexpr uint16_t kOptionVega = 3013;
constexpr bool IsKnownOptionField(uint16_t id) {
  return id == kOptionHistoricalVolatility || id == kOptionExerciseStyle || id == kOptionExpiryDate ||
         (id >= kOptionImpliedVolatility && id <= kOptionVega);
}

// The only server command acted on: restart the client.
constexpr uint16_t kServerCommandRestart = 12230;
