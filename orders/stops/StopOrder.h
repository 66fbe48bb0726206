// The stop list of one position key (instrument code without case, position
// direction, hedge flag): a singly linked chain of stop items, shared by
// every position record of the key and counted by references. After Sort the
// chain runs from the item nearest to the market to the farthest (stop items
// first); trimming, display and the monitor walk it in that order.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/EArray.h"
#include "market/store/STKPTR.h"
#include "orders/stops/StopRecords.h"
#include "trading/records/TradeRecords.h"

// One link of a chain: the item and the next link (null at the end).
struct StopItem {
  StopOrder order;
  StopItem *next;
};

// The trading date used for day items: the adapter's GetTradeDate when it
// is bound and answers a date, else today's local date (yyyymmdd).
int32_t StopTradeDate();
// The local time now, packed.
CTime32 StopTimeNow();
// The instrument's last price (last-price integer / price divisor); 0 when
// it has none or the handle names no instrument.
double StopLastPrice(STKPTR handle);

// The price key of AddItem's merge: x × 1000 + 0.01, truncated toward zero
// (saturated for values out of the integer range).
int64_t StopPriceKey(double x);

// −1, 0 or 1; a positive result means b belongs before a (direction '2'
// long: higher stops first, lower take-profits first; other directions the
// opposite; items with a stop before items without).
int CompareStopItems(char direction, const StopOrder &a, const StopOrder &b);

struct StopOrderPointer {
  StopItem *first = nullptr;  // owned
  int32_t count = 1;          // position records (or the one private owner) that point here

  StopOrderPointer() = default;
  StopOrderPointer(const StopOrderPointer &) = delete;
  StopOrderPointer &operator=(const StopOrderPointer &) = delete;
  // Frees the items (a list is freed by whoever dropped its count to 0).
  ~StopOrderPointer() { FreeItems(); }

  // first = null, count = 1, then CopyFrom(source).
  void Init(const StopOrderPointer *source);
  // Frees the own items, then appends a copy of each live item of the
  // source in order (links reset); an item that cannot be allocated is
  // skipped.
  void CopyFrom(const StopOrderPointer *source);
  void AddRef() { ++count; }
  // count − 1 when above 0; when it is then 0 the items are freed and the
  // result is true (the caller frees the list).
  bool Release();

  // Merges into the first matching item or appends one (volume, stop,
  // trailing step, take-profit, reference, day flag: 0 permanent, otherwise
  // a day item carrying the trading date). A trailing item without a
  // reference takes the instrument's last price, or loses its step when
  // there is none. False when a new item cannot be allocated.
  bool AddItem(STKPTR handle, int volume, double stop, double trailing, double target, double reference, int dayFlag);
  // The same with the last price, the trading date and the time given.
  bool AddItem(int volume, double stop, double trailing, double target, double reference, int dayFlag,
               double lastPrice, int32_t tradeDate, CTime32 now);
  // Appends a copy of an item as it is (link reset); false when it cannot
  // be allocated.
  bool Append(const StopOrder &item);
  // Removes every item that is not live, except the one at position keep
  // (0-based, as the chain was before; −1 none).
  void Compact(int keep);
  // Orders the chain with CompareStopItems; equal items keep their order.
  void Sort(char direction);
  // Reduces item volumes to the volume held by the records of the handle's
  // instrument (market and instrument index), direction and hedge flag:
  // stop items from the head first, then take-profit-only items. True when
  // anything changed.
  bool TrimToHolding(const EArray<InvestorPosition_Lite> &positions, STKPTR handle, char direction, char hedge);
  // The same against a given holding.
  bool TrimToVolume(int64_t held);

  // Unlinks and frees item (prev is the link before it, null for the head).
  void Remove(StopItem *prev, StopItem *item);
  void FreeItems();

  int GetStopVolume() const;
  int GetTakeProfitVolume() const;
  int GetEffectiveVolume() const;
  int GetTotalVolume() const;
  int CountItems() const;
  // The item at a 0-based position; null past the end.
  StopItem *ItemAt(int index) const;
};

// Whether two handles name the same instrument (market and instrument
// index; the kind is not compared).
inline bool SameInstrument(STKPTR a, STKPTR b) { return a.market == b.market && a.index == b.index; }
