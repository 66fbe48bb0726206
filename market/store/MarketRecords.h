// Record layouts of the market stores. Every record here is also the layout
// of a market file (or of the market information file): packed, fixed-width
// little-endian fields, no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "market/calendar/PackedTime.h"

inline constexpr int kMaxMarkets = 128;          // slots of the market table
inline constexpr int kMaxKindsPerMarket = 32;    // kind records of a market
inline constexpr int kMaxSessionsPerKind = 4;    // trading sessions of a kind
inline constexpr uint8_t kNoMarket = 255;        // market index that names no market
inline constexpr uint8_t kNoKind = 255;          // kind of a handle that does not resolve
inline constexpr int kCodeSize = 21;             // code and name buffers

#pragma pack(push, 1)

// One instrument of a market's name table (file nametbl.<ext>). The first 52
// bytes come from the server; market and index are set at load.
struct StkNameRecord {
  uint8_t kindIndex;      // index into the market's kind table
  uint8_t nameFlags;      // server-defined, carried only
  char code[kCodeSize];   // NUL-terminated, trailing blanks removed at load
  char name[kCodeSize];   // display name, trailing blanks removed at load
  uint32_t priceDivisor;  // every int32 price of the instrument is divided by it
  uint16_t volumeUnit;    // divisor of the average price
  uint16_t tradeUnit;     // divisor of bar volumes; 0 counts as 1
  uint8_t market;         // market index
  uint16_t index;         // instrument index (position in the array)
};
static_assert(sizeof(StkNameRecord) == 55);
static_assert(offsetof(StkNameRecord, code) == 2);
static_assert(offsetof(StkNameRecord, name) == 23);
static_assert(offsetof(StkNameRecord, priceDivisor) == 44);
static_assert(offsetof(StkNameRecord, volumeUnit) == 48);
static_assert(offsetof(StkNameRecord, tradeUnit) == 50);
static_assert(offsetof(StkNameRecord, market) == 52);
static_assert(offsetof(StkNameRecord, index) == 53);

// One level of the order book: price and volume.
struct QuoteLevel {
  int32_t price;
  uint32_t volume;
};
static_assert(sizeof(QuoteLevel) == 8);

// Live quote of one instrument (file real.<ext>). Prices are int32 in units
// of 1 / priceDivisor of the instrument's name record.
struct StkQuoteRecord {
  int32_t preClose;
  int32_t preSettle;
  uint32_t preOpenInt;
  int32_t open;
  int32_t staticReserved;  // part of the static block, carried only
  int32_t settle;
  int32_t limitUp;
  int32_t limitDown;
  int16_t counter1;  // three values of the quote summary, carried only
  int16_t counter2;
  int16_t counter3;
  int32_t high;
  int32_t low;
  int32_t last;
  double volume;  // cumulative
  uint32_t openInt;
  double amount;  // cumulative turnover
  float curVolume;   // volume of the last trade
  float fastChange;  // fast change percentage
  PackedSecondStamp time;  // last update
  QuoteLevel bid[10];
  QuoteLevel ask[10];
  int32_t avgPrice;   // average price of the day
  double avgVolume;   // average volume per minute
};
static_assert(sizeof(StkQuoteRecord) == 254);
static_assert(offsetof(StkQuoteRecord, preOpenInt) == 8);
static_assert(offsetof(StkQuoteRecord, staticReserved) == 16);
static_assert(offsetof(StkQuoteRecord, limitDown) == 28);
static_assert(offsetof(StkQuoteRecord, counter1) == 32);
static_assert(offsetof(StkQuoteRecord, high) == 38);
static_assert(offsetof(StkQuoteRecord, last) == 46);
static_assert(offsetof(StkQuoteRecord, volume) == 50);
static_assert(offsetof(StkQuoteRecord, openInt) == 58);
static_assert(offsetof(StkQuoteRecord, amount) == 62);
static_assert(offsetof(StkQuoteRecord, curVolume) == 70);
static_assert(offsetof(StkQuoteRecord, fastChange) == 74);
static_assert(offsetof(StkQuoteRecord, time) == 78);
static_assert(offsetof(StkQuoteRecord, bid) == 82);
static_assert(offsetof(StkQuoteRecord, ask) == 162);
static_assert(offsetof(StkQuoteRecord, avgPrice) == 242);
static_assert(offsetof(StkQuoteRecord, avgVolume) == 246);

// Finance figures of a stock (file Finance.<ext>); the five amounts are in
// units of 10,000.
struct StkFinanceRecord {
  float netAssetsPerShare;
  float earningsPerShare;
  float estimatedEarnings;
  float netProfit;
  float totalShares;
  float floatShares;
  float totalAssets;
  float totalLiabilities;
  float indexWeight;  // percent / 100
};
static_assert(sizeof(StkFinanceRecord) == 36);

// Alternative code of the instrument at the same index (file nametble.<ext>),
// for example the exchange's own contract code; empty when there is none.
struct MappedCodeRecord {
  char code[kCodeSize];
};
static_assert(sizeof(MappedCodeRecord) == 21);

// The last five trades, newest in slot 0 (memory only).
struct RecentTradesRecord {
  int32_t prices[5];
  int32_t bids[5];
  int32_t asks[5];
};
static_assert(sizeof(RecentTradesRecord) == 60);

// Bond analytics records: the store allocates, clears and frees them; only
// the bond analytics read their fields.
struct BondInfoRecord {
  uint8_t bytes[173];
};
static_assert(sizeof(BondInfoRecord) == 173);

struct BondValueRecord {
  int16_t marketCode;
  char code[kCodeSize];
  uint8_t rest[36];
};
static_assert(sizeof(BondValueRecord) == 59);

// One instrument kind of a market (inside MarketInfoRecord).
struct MarketKindRecord {
  uint8_t type;                             // kind type code
  uint8_t reserved1[21];                    // not read
  char name[9];                             // kind name
  uint8_t sessionCount;                     // trading sessions, at most 4
  int16_t sessionOpen[kMaxSessionsPerKind];   // HHMM in the file, minutes after loading
  int16_t sessionClose[kMaxSessionsPerKind];  // 1440 and above after midnight
  uint8_t reserved2;                        // not read
  int16_t currentMinuteIndex;               // computed at run time
  int16_t totalMinutes;                     // computed when the store is built
};
static_assert(sizeof(MarketKindRecord) == 53);
static_assert(offsetof(MarketKindRecord, name) == 22);
static_assert(offsetof(MarketKindRecord, sessionCount) == 31);
static_assert(offsetof(MarketKindRecord, sessionOpen) == 32);
static_assert(offsetof(MarketKindRecord, sessionClose) == 40);
static_assert(offsetof(MarketKindRecord, currentMinuteIndex) == 49);
static_assert(offsetof(MarketKindRecord, totalMinutes) == 51);

// One market of ..\cfg\mkinfo.cfg.
struct MarketInfoRecord {
  int16_t code;        // market code
  uint8_t type;        // market type
  char name[21];       // market name
  char folder[9];      // data folder and key of the per-market settings
  int16_t timeZone;    // whole hours east of UTC, -24 no conversion
  uint16_t capacity;   // most instruments
  uint16_t kindCount;  // kinds, at most 32
  int16_t dayOpen;     // HHMM in the file, minutes after loading
  int16_t dayClose;    // 2400 and above after midnight in the file
  MarketKindRecord kinds[kMaxKindsPerMarket];
  char ext[4];         // extension of the market's data files
};
static_assert(sizeof(MarketInfoRecord) == 1743);
static_assert(offsetof(MarketInfoRecord, type) == 2);
static_assert(offsetof(MarketInfoRecord, name) == 3);
static_assert(offsetof(MarketInfoRecord, folder) == 24);
static_assert(offsetof(MarketInfoRecord, timeZone) == 33);
static_assert(offsetof(MarketInfoRecord, capacity) == 35);
static_assert(offsetof(MarketInfoRecord, kindCount) == 37);
static_assert(offsetof(MarketInfoRecord, dayOpen) == 39);
static_assert(offsetof(MarketInfoRecord, dayClose) == 41);
static_assert(offsetof(MarketInfoRecord, kinds) == 43);
static_assert(offsetof(MarketInfoRecord, ext) == 1739);

// Head of ..\cfg\mkinfo.cfg; the 128 market slots follow it.
struct MarketInfoFileHeader {
  uint8_t versionStamp[8];  // market information version as received
  uint16_t marketCount;     // the loader reads its low byte
};
static_assert(sizeof(MarketInfoFileHeader) == 10);

#pragma pack(pop)

inline constexpr int32_t kMarketInfoFileSize =
    static_cast<int32_t>(sizeof(MarketInfoFileHeader) + kMaxMarkets * sizeof(MarketInfoRecord));
static_assert(kMarketInfoFileSize == 223114);

static_assert(std::is_trivially_copyable_v<StkNameRecord>);
static_assert(std::is_trivially_copyable_v<StkQuoteRecord>);
static_assert(std::is_trivially_copyable_v<MarketInfoRecord>);
