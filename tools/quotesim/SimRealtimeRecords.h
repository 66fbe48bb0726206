// What the real-time connection carries, in its wire layouts (packed,
// little-endian): the client's login and subscription bodies, the kick-out
// notice, and the sub-records the server pushes inside frames of type 8 and
// 100. Each sub-record is a 16-bit word (kind in bits 0-5, body length in
// bits 6-15) followed by its body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "market/store/MarketRecords.h"

namespace quotesim {

// Frame types of the real-time connection.
constexpr uint8_t kRtHeartbeatType = 1;      // client to server, empty
constexpr uint8_t kRtLoginType = 'g';        // client to server, 86 bytes
constexpr uint8_t kRtSubscriptionType = 'd';  // client to server, 1030 bytes
constexpr uint8_t kRtPushType = 8;           // server to client: sub-records
constexpr uint8_t kRtAnswerType = 'd';       // server to client: sub-records (answers to a subscription)
constexpr uint8_t kRtKickOutType = '4';      // server to client, 148 bytes

// Sub-record kinds.
constexpr uint8_t kRtQuote1 = 1;        // 1 level
constexpr uint8_t kRtQuote5 = 2;        // 5 levels
constexpr uint8_t kRtQuote10 = 3;       // 10 levels
constexpr uint8_t kRtQuote3 = 4;        // 3 levels
constexpr uint8_t kRtQuoteSettle1 = 5;  // settlement, 1 level
constexpr uint8_t kRtQuoteSettle5 = 6;  // settlement, 5 levels
constexpr uint8_t kRtIndexQuote = 10;
constexpr uint8_t kRtStaticPart = 11;
constexpr uint8_t kRtOptionFields = 12;
constexpr uint8_t kRtNewMessages = 30;
constexpr uint8_t kRtMarketTime = 31;
constexpr uint8_t kRtMarketState = 32;
constexpr uint8_t kRtCommand = 40;

// The server command that makes the client restart.
constexpr uint16_t kRtRestartCommand = 12230;

constexpr size_t kRtMaxItems = 256;
constexpr size_t kRtMaxSubRecordBody = 1023;

// Option field ids of kind 12.
constexpr uint16_t kOptionHistoricalVolatility = 6;
constexpr uint16_t kOptionExerciseStyle = 3003;  // 0 European, 1 American
constexpr uint16_t kOptionExpiryDate = 3005;     // YYYYMMDD
constexpr uint16_t kOptionImpliedVolatility = 3008;
constexpr uint16_t kOptionDelta = 3009;
constexpr uint16_t kOptionGamma = 3010;
constexpr uint16_t kOptionRho = 3011;
constexpr uint16_t kOptionTheta = 3012;
constexpr uint16_t kOptionVega = 3013;

#pragma pack(push, 1)

struct RtLoginBody {
  uint16_t one;  // 1
  uint32_t sessionId;
  char user[16];  // NUL-terminated
  uint8_t zero[64];
};
static_assert(sizeof(RtLoginBody) == 86);

struct RtItem {
  uint16_t marketCode;
  uint16_t index;  // position in the market's code table
};
static_assert(sizeof(RtItem) == 4);

struct RtSubscriptionBody {
  RtItem items[kRtMaxItems];  // slots after the last item are zero
  uint16_t count;
  int16_t leading;  // items at the front that are new
  uint16_t zero;
};
static_assert(sizeof(RtSubscriptionBody) == 1030);

struct RtKickOutBody {
  uint32_t sessionId;
  uint8_t unused[16];
  char text[128];  // from byte 20
};
static_assert(sizeof(RtKickOutBody) == 148);
constexpr size_t kRtKickOutTextOffset = 20;

// Kinds 1-4: the head, then n bid levels and n ask levels.
struct RtQuoteHead {
  int16_t marketCode;
  uint32_t time;  // HHMMSS
  int32_t high;
  int32_t low;
  int32_t last;
  double volume;
  uint32_t openInt;
  double amount;
  float curVolume;
  char code[kCodeSize];
  int32_t avgPrice;
};
static_assert(sizeof(RtQuoteHead) == 67);

// Kinds 5-6: as kinds 1-4 with the settlement after last.
struct RtQuoteSettleHead {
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
static_assert(sizeof(RtQuoteSettleHead) == 71);

struct RtIndexQuote {
  int16_t marketCode;
  uint32_t time;
  int32_t high;
  int32_t low;
  int32_t last;
  double volume;
  double amount;
  uint8_t unused1[6];
  int16_t counter1;
  int16_t counter2;
  int16_t counter3;
  uint8_t unused2[4];
  char code[kCodeSize];
};
static_assert(sizeof(RtIndexQuote) == 71);
static_assert(offsetof(RtIndexQuote, counter1) == 40);
static_assert(offsetof(RtIndexQuote, code) == 50);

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

struct RtMarketTime {
  int16_t marketCode;
  uint32_t date;  // YYYYMMDD
  uint32_t time;  // HHMMSS
};
static_assert(sizeof(RtMarketTime) == 10);

struct RtMarketState {
  int16_t marketCode;
  uint8_t state;  // 0 dormant, 1 initialising, 2 running
  uint32_t date;
  uint32_t time;
};
static_assert(sizeof(RtMarketState) == 11);

#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<RtSubscriptionBody>);
static_assert(std::is_trivially_copyable_v<RtQuoteHead>);

// Price levels of a quote kind (1-6); 0 for any other kind.
int RtQuoteLevels(uint8_t kind);
// The body size of a fixed-layout kind (1-6, 10, 11, 31, 32, 40); 0 for the
// others.
size_t RtRecordSize(uint8_t kind);

// Appends one sub-record: the word and `length` bytes of body (at most
// 1023).
void AppendSubRecord(std::vector<uint8_t> &out, uint8_t kind, const void *body, size_t length);

// Appends the quote of `kind` (1-6) from `q` (high to curVolume, settlement,
// average price and the first n levels of each side).
void AppendQuoteRecord(std::vector<uint8_t> &out, uint8_t kind, int16_t marketCode, const char *code,
                       uint32_t hhmmss, const StkQuoteRecord &q);
// Appends an index quote (kind 10) from `q`.
void AppendIndexRecord(std::vector<uint8_t> &out, int16_t marketCode, const char *code, uint32_t hhmmss,
                       const StkQuoteRecord &q);
// Appends the static part (kind 11) from `q`.
void AppendStaticRecord(std::vector<uint8_t> &out, int16_t marketCode, const char *code, const StkQuoteRecord &q);

}  // namespace quotesim
