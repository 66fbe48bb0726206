// Records the simulator writes into the information server's replies and
// served files, in their wire and file layouts: packed, little-endian.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "market/calendar/PackedTime.h"
#include "market/store/WeightRecord.h"

namespace quotesim {

#pragma pack(push, 1)

// One bar of a K-line reply: the bar record's bytes 4-43 behind a stamp.
struct WireBar {
  uint16_t unused;  // 0
  PackedMinuteStamp time;
  int32_t close;
  int32_t open;
  int32_t high;
  int32_t low;
  double volume;
  int32_t openInt;
  float amount;
  int32_t settle;
  float sideVolume;
};
static_assert(sizeof(WireBar) == 46);
static_assert(offsetof(WireBar, volume) == 22);
static_assert(offsetof(WireBar, sideVolume) == 42);

// One trade of a tick reply (and of the tick files).
struct WireTick {
  PackedSecondStamp time;  // night-hours form: hours 24-47 on the evening's date
  uint8_t direction;       // 1 up, 2 down, 0 unchanged
  int32_t price;
  double volume;         // cumulative volume of the day
  float secondQuantity;  // open interest, or the cumulative amount / 10,000 without one
};
static_assert(sizeof(WireTick) == 21);

// The 24 bytes behind the trend reply header in packet 0 (the trend file
// header's bytes 25-48); a history-trend reply carries the first 20.
struct TrendHeaderTail {
  int32_t preClose;
  int32_t preSettle;
  uint32_t preOpenInt;
  float secondSideVolume;
  float firstSideVolume;
  uint32_t volume;
};
static_assert(sizeof(TrendHeaderTail) == 24);
constexpr size_t kHistoryTrendTailSize = 20;

// The layout byte of the trend replies: A carries the three counters (index
// instruments), B the open interest, the server's average price and the
// volume reported separately (all other instruments).
constexpr uint8_t kTrendLayoutA = 2;
constexpr uint8_t kTrendLayoutB = 1;

// One minute of today's trend, layout A.
struct WireTrendPoint {
  int32_t price;
  int32_t counter1;
  double volume;  // cumulative
  double amount;  // cumulative
  int16_t counter2;
  int16_t counter3;
  int32_t open;
  int32_t high;
  int32_t low;
  uint32_t unused;  // 0
};
static_assert(sizeof(WireTrendPoint) == 44);
static_assert(offsetof(WireTrendPoint, open) == 28);

// One minute of today's trend, layout B.
struct WireTrendPointB {
  int32_t price;
  int32_t openInt;
  double volume;  // cumulative
  double amount;  // cumulative
  int32_t open;
  int32_t high;
  int32_t low;
  float sideVolume;  // cumulative
  int32_t avgPrice;
};
static_assert(sizeof(WireTrendPointB) == 44);
static_assert(offsetof(WireTrendPointB, open) == 24);
static_assert(offsetof(WireTrendPointB, sideVolume) == 36);

// One minute of a history day, the 28-byte layout (A).
struct WireHistoryTrendPoint {
  int32_t price;
  int32_t counter1;
  double volume;  // cumulative
  double amount;  // cumulative
  int16_t counter2;
  int16_t counter3;
};
static_assert(sizeof(WireHistoryTrendPoint) == 28);

// One minute of a history day, the 36-byte layout (B).
struct WireHistoryTrendPointB {
  int32_t price;
  int32_t avgPrice;
  int32_t openInt;
  double volume;      // cumulative
  double amount;      // cumulative
  double sideVolume;  // cumulative
};
static_assert(sizeof(WireHistoryTrendPointB) == 36);
static_assert(offsetof(WireHistoryTrendPointB, volume) == 12);
static_assert(offsetof(WireHistoryTrendPointB, sideVolume) == 28);

// One market of a market-state reply.
struct MarketStateRecord {
  uint16_t marketCode;
  uint8_t state;          // 0 dormant, 1 initialising, 2 running
  uint32_t date;          // YYYYMMDD
  uint32_t time;          // HHMMSS
  uint32_t tableVersion;  // the code table's version, bytes 0-3 of its header
  uint16_t tableSubVersion;
  uint16_t tableTotal;
};
static_assert(sizeof(MarketStateRecord) == 19);

// One message of a message reply (and of SYSMSG.TMP / RTMSG.TMP).
struct MessageRecord {
  uint32_t id;
  char title[102];  // carried by the client, not read
  char page[128];   // page path below the web news address
};
static_assert(sizeof(MessageRecord) == 234);

// Ranking records: the instrument reference, then the values of the sort
// field (prices in the instrument's price units).
struct RankingRef {
  int16_t marketCode;
  uint16_t index;
};
static_assert(sizeof(RankingRef) == 4);

struct RankingPrice {  // one price or integer
  RankingRef ref;
  int32_t a;
};
static_assert(sizeof(RankingPrice) == 8);

struct RankingAmount {  // a volume, an amount or an option figure
  RankingRef ref;
  double x;
};
static_assert(sizeof(RankingAmount) == 12);

struct RankingPair {  // a price and the one it is measured against
  RankingRef ref;
  int32_t a;
  int32_t b;
};
static_assert(sizeof(RankingPair) == 12);

struct RankingTriple {  // high, low and reference price
  RankingRef ref;
  int32_t a;
  int32_t b;
  int32_t c;
};
static_assert(sizeof(RankingTriple) == 16);

struct RankingTwoAmounts {
  RankingRef ref;
  double x;
  double y;
};
static_assert(sizeof(RankingTwoAmounts) == 20);
static_assert(offsetof(RankingTwoAmounts, y) == 12);

struct RankingPairDelta {  // last price, pre-settlement and the option's delta
  RankingRef ref;
  int32_t a;
  int32_t b;
  double delta;
};
static_assert(sizeof(RankingPairDelta) == 20);

// Block files.
struct BlockTypeEntry {
  uint8_t id;
  char name[36];
};
static_assert(sizeof(BlockTypeEntry) == 37);

// Block%u.idx: byte 0 the block type, bytes 1-4 the index version, the entry
// count at 5, then the entries.
struct BlockIndexHead {
  uint8_t type;
  uint32_t version;
  uint32_t count;
};
static_assert(sizeof(BlockIndexHead) == 9);

struct BlockIndexEntry {
  uint32_t number;
  char name[17];
  uint32_t version;
};
static_assert(sizeof(BlockIndexEntry) == 25);

struct BlockFileHead {
  uint8_t type;
  uint32_t number;
  uint16_t count;
};
static_assert(sizeof(BlockFileHead) == 7);

struct BlockMember {
  uint16_t marketCode;
  char code[21];
};
static_assert(sizeof(BlockMember) == 23);

// One node of usrmkt.dat.
struct UserMarketNode {
  int16_t id;
  int16_t parent;  // -1 for a root
  char name[21];
  uint8_t type;  // 0 branch, 1 group, 2 instrument
  int16_t marketCode;
  uint8_t detail[65];  // branch: expand flag and child ids; group: kind name; instrument: code
};
static_assert(sizeof(UserMarketNode) == 93);
constexpr size_t kUserMarketHeaderSize = 40;

// One record of a finance reply: the first 32 bytes of the finance record.
struct FinanceWire {
  uint16_t index;
  float values[8];
};
static_assert(sizeof(FinanceWire) == 34);

// One ex-rights record of a weight reply, stored by the client as it comes
// (the weight file holds nothing else).
using WeightWire = WeightRecord;

// One record of a bond-information reply (the layout of BondsInfo.dat);
// keyed by market code and code. Dates are YYYYMMDD.
struct BondInfoWire {
  int16_t marketCode;
  char code[21];
  uint8_t further[64];
  uint32_t issueDate;
  uint32_t valueDate;  // interest runs from here
  uint32_t maturityDate;
  float term;          // years
  float issuePrice;
  float faceValue;
  float couponRate;    // percent of face a year
  uint8_t couponType;  // 0 discount, 1 at maturity, 2 periodic coupons
  uint8_t couponsPerYear;
};
static_assert(sizeof(BondInfoWire) == 117);
static_assert(offsetof(BondInfoWire, issueDate) == 87);
static_assert(offsetof(BondInfoWire, maturityDate) == 95);
static_assert(offsetof(BondInfoWire, couponRate) == 111);
static_assert(offsetof(BondInfoWire, couponType) == 115);

// One record of a bond-value reply (the layout of BondValue.dat): the
// conversion factors in millionths into the March, June, September and
// December treasury-futures contracts.
struct BondValueWire {
  int16_t marketCode;
  char code[21];
  uint8_t reserved[8];
  float values[3];
  int32_t factors[4];
};
static_assert(sizeof(BondValueWire) == 59);
static_assert(offsetof(BondValueWire, values) == 31);
static_assert(offsetof(BondValueWire, factors) == 43);

// One record of a name-table reply.
struct MappedCodeWire {
  char code[21];
  char mapped[21];
};
static_assert(sizeof(MappedCodeWire) == 42);

#pragma pack(pop)

static_assert(std::endian::native == std::endian::little, "records are written as the host lays them out");
static_assert(std::is_trivially_copyable_v<WireBar>);
static_assert(std::is_trivially_copyable_v<WireTick>);
static_assert(std::is_trivially_copyable_v<WireTrendPoint>);
static_assert(std::is_trivially_copyable_v<WireTrendPointB>);
static_assert(std::is_trivially_copyable_v<WireHistoryTrendPointB>);

}  // namespace quotesim
