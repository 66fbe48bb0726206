// CDistributePrice: the model of the price-volume page. From the day's
// trades it builds one bucket per traded price, highest first, with the
// buyer- and seller-initiated volume traded there, and for futures sorts
// every trade by its change of open interest into eight kinds: exchange of
// long or short positions, both sides opening or closing, and one side
// opening or closing (with the other side's part as a second bar).
//
// What the build reads of its instrument is gathered in DistributeFacts
// (DistributeStore.cpp takes it from the market store).
#pragma once

#include <cstdint>
#include <vector>

#include "market/series/HistoryRecords.h"
#include "market/store/STKPTR.h"

// One bucket: the volume traded at one price.
struct PriceBar {
  int32_t Price;
  uint32_t SellVolume;  // seller-initiated
  uint32_t BuyVolume;   // buyer-initiated
  uint8_t Relation;     // 1 above the reference price, 2 equal, 3 below
};

// What the build reads of its instrument.
struct DistributeFacts {
  bool Named = false;            // the instrument has a name record
  int32_t Decimals = 0;          // byte 1 of the name record
  float PriceDivisor = 1;
  int32_t RefPrice = 0;
  uint32_t PreOpenInterest = 0;  // of the quote record
  uint16_t VolumeUnit = 1;       // the name record's volume counting unit, as stored
};

// The facts of an instrument of the market store.
DistributeFacts DistributeFactsOf(STKPTR instrument);
// Tells the user that memory for the page could not be had.
void ReportDistributeMemoryFailure();

class CDistributePrice {
 public:
  // Copies the trades and takes decimals and divisor of the instrument.
  // False, with no trades held, when memory runs out.
  bool LoadTicks(const TickRecord *ticks, int32_t count, STKPTR instrument);
  bool LoadTicksWith(const TickRecord *ticks, int32_t count, const DistributeFacts &facts);
  // Rebuilds buckets and counters; nothing without trades.
  void Build(STKPTR instrument);
  void BuildWith(const DistributeFacts &facts);
  // Adds one trade to its bucket; returns its volume truncated.
  int32_t AccumulateTick(const TickRecord &tick, int32_t refPrice);

  int32_t Decimals = 0;
  float PriceDivisor = 1;
  std::vector<PriceBar> Buckets;  // highest price first
  uint32_t MaxBucketVolume = 0;
  int32_t TotalVolume = 0;
  uint32_t ExchangeBuy = 0;    // 多换
  uint32_t ExchangeSell = 0;   // 空换
  uint32_t DualOpen = 0;       // 双开
  uint32_t DualClose = 0;      // 双平
  uint32_t OpenBuy = 0;        // 多开
  uint32_t OpenSell = 0;       // 空开
  uint32_t CloseBuy = 0;       // 空平
  uint32_t CloseSell = 0;      // 多平
  uint32_t OpenBuyOther = 0;   // closing part of the 多开 trades
  uint32_t OpenSellOther = 0;  // closing part of the 空开 trades
  uint32_t CloseBuyOther = 0;  // opening part of the 空平 trades
  uint32_t CloseSellOther = 0;  // opening part of the 多平 trades
  std::vector<TickRecord> Ticks;  // own copy of the day's trades
  int32_t TickCount = 0;

 private:
  void ClearCounters();
  void ClassifyTrade(const TickRecord &tick, int64_t change, uint32_t unit);
  void AddToBucket(PriceBar &bucket, const TickRecord &tick) const;
  bool PrepareSlots();
  int32_t AddToSlot(const TickRecord &tick);
  void BucketsFromSlots(int32_t refPrice);

  std::vector<PriceBar> slots_;  // a slot per price of the day's span, from slotsLow_
  int32_t slotsLow_ = 0;
  size_t lastBucket_ = 0;         // the bucket the previous trade went to
};
