// The marks a chart draws for the user's own positions and working orders
// of its instrument: fixed little-endian records (also the position and
// order records of the link port), filled from the trading lists after the
// trade login and from the link port's peer before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/containers/EArray.h"
#include "market/store/STKPTR.h"
#include "trading/records/TradeRecords.h"

#pragma pack(push, 1)

struct PositionMarkRecord {
  uint8_t Zero[16];
  char Code[32];
  char Direction;  // '0' long, '1' short
  uint8_t PositionDate;
  uint8_t Zero2[2];
  int32_t Volume;
  int32_t OpenPrice1000;  // open average price × 1000 + 0.1, truncated
  int32_t VolumeMultiple;
};
static_assert(sizeof(PositionMarkRecord) == 64);
static_assert(offsetof(PositionMarkRecord, Code) == 16);
static_assert(offsetof(PositionMarkRecord, Direction) == 48);
static_assert(offsetof(PositionMarkRecord, PositionDate) == 49);
static_assert(offsetof(PositionMarkRecord, Volume) == 52);
static_assert(offsetof(PositionMarkRecord, OpenPrice1000) == 56);
static_assert(offsetof(PositionMarkRecord, VolumeMultiple) == 60);

struct OrderMarkRecord {
  uint8_t Zero[4];
  char Exchange[8];
  uint8_t Zero2[4];
  char Code[32];
  int32_t OrderNumber;  // numeric value of the order number
  char Direction;
  char OffsetFlag;
  uint8_t Zero3[2];
  int32_t VolumeOrdered;
  int32_t VolumeTraded;
  int32_t LimitPrice1000;  // limit price × 1000 + 0.1, truncated
};
static_assert(sizeof(OrderMarkRecord) == 68);
static_assert(offsetof(OrderMarkRecord, Exchange) == 4);
static_assert(offsetof(OrderMarkRecord, Code) == 16);
static_assert(offsetof(OrderMarkRecord, OrderNumber) == 48);
static_assert(offsetof(OrderMarkRecord, Direction) == 52);
static_assert(offsetof(OrderMarkRecord, OffsetFlag) == 53);
static_assert(offsetof(OrderMarkRecord, VolumeOrdered) == 56);
static_assert(offsetof(OrderMarkRecord, VolumeTraded) == 60);
static_assert(offsetof(OrderMarkRecord, LimitPrice1000) == 64);

#pragma pack(pop)

// The mark of a position; the volume multiple is the contract's.
PositionMarkRecord MakePositionMark(const InvestorPosition_Lite &position, int32_t volumeMultiple);
// The mark of a working order.
OrderMarkRecord MakeOrderMark(const CZenkOrderField &order);

// Where the marks go: the caller's slots and their capacities. Slots not
// filled stay as the caller left them.
struct MarkSlots {
  PositionMarkRecord *positions = nullptr;
  int positionRoom = 0;
  OrderMarkRecord *orders = nullptr;
  int orderRoom = 0;
};

// The marks from the link port's peer, for the codes and capacities.
using PeerMarkSource = std::function<void(const char *code, const char *otherCode, const MarkSlots &slots)>;

struct MarkLists {
  bool loggedIn = false;  // the trading login state is above 0
  const EArray<InvestorPosition_Lite> *positions = nullptr;
  const EArray<CZenkOrderField> *orders = nullptr;
  PeerMarkSource peer;
};

// Fills the slots for the instrument of the codes: before the trade login
// from the peer; after it, when the contract that code (or otherCode when
// not empty) names is of the instrument, its positions in list order and
// the working orders of either code, each up to its capacity.
void CollectChartTradeMarks(const char *code, const char *otherCode, STKPTR instrument, const MarkLists &lists,
                            const MarkSlots &slots);

// Whether a chart's price click runs the simple layout's reset first, by
// the price-grab mode (Trading.ini Option/GrapPriceMode): mode 0 always in
// the simple layout; mode 1 when the offset index is below 3 and both order
// buttons are enabled, or no offset is selected; other modes never.
bool ChartClickResets(int grabMode, bool simpleLayout, int offsetIndex, bool bothButtonsEnabled);
// The clicked price as the price edit takes it, with the instrument's
// decimals.
std::string ChartPriceText(double price, int decimals);
