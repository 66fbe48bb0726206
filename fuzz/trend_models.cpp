// The tick chart's layout and the price-volume distribution on arbitrary
// trades, name and kind records and chart rectangles.
//
// Input: a 95-byte head (a name record as stored, the market type and the
// instrument's kind, the chart rectangle and margins in screen pixels, the
// pane ratio, zoom level, Property flags, the average switch, a scrolled
// first trade, the reference price and the previous day's open interest, a
// cursor position), then 21-byte trade records as the tick agents hold
// them; a cut record at the end is dropped.
//
// Besides memory errors, undefined behaviour and hangs the target checks:
// the window lies within the trades and has a point per visible trade, the
// scales stay within their 61 lines, the buckets are sorted by price
// highest first with no price twice, and a second layout and a second
// build give the same result.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "trend/DistributePrice/DistributePrice.h"
#include "trend/Tick/Tick.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

#pragma pack(push, 1)
struct Head {
  StkNameRecord name;
  uint8_t marketType;
  uint8_t kindCount;
  uint8_t kindType;
  int16_t totalMinutes;
  int16_t left, top, right, bottom;
  uint8_t leftMargin, rightMargin, topMargin, bottomMargin;
  uint8_t ratio;  // in 1/200: up to 1.275
  uint8_t zoomLevel;
  int32_t property;
  uint8_t showAverage;
  int32_t firstTick;
  int32_t refPrice;
  uint32_t preOpenInterest;
  int16_t cursorX;
  int16_t cursorY;
};
#pragma pack(pop)
static_assert(sizeof(Head) == 95);

MarketInfoRecord Market(const Head &head) {
  MarketInfoRecord market;
  std::memset(static_cast<void *>(&market), 0, sizeof market);
  market.type = head.marketType;
  market.kindCount = head.kindCount;
  MarketKindRecord &kind = market.kinds[head.name.kindIndex % kMaxKindsPerMarket];
  kind.type = head.kindType;
  kind.totalMinutes = head.totalMinutes;
  return market;
}

void CheckTick(const _Tick &tick) {
  Check(tick.FirstTick >= 0 && tick.FirstTick <= tick.EndTick && tick.EndTick <= tick.TickCount);
  Check(tick.VisibleTickCount == tick.EndTick - tick.FirstTick);
  Check(tick.PricePoints.empty() || tick.PricePoints.size() == static_cast<size_t>(tick.VisibleTickCount));
  Check(tick.PriceGridCount >= 0 && tick.PriceGridCount <= kGridLines);
  Check(tick.VolumeGridCount >= 0 && tick.VolumeGridCount <= kGridLines);
}

struct TickPicture {
  int32_t first, end, maxPrice, minPrice, lines;
  std::vector<int32_t> ys;
};

TickPicture Picture(const _Tick &tick) {
  TickPicture p{tick.FirstTick, tick.EndTick, tick.MaxPrice, tick.MinPrice, tick.PriceGridCount, {}};
  for (const ChartPoint &point : tick.PricePoints) p.ys.push_back(point.y);
  for (const ChartPoint &point : tick.VolumeBars) p.ys.push_back(point.y);
  return p;
}

bool Same(const TickPicture &a, const TickPicture &b) {
  return a.first == b.first && a.end == b.end && a.maxPrice == b.maxPrice && a.minPrice == b.minPrice &&
         a.lines == b.lines && a.ys == b.ys;
}

void CheckBuckets(const CDistributePrice &model) {
  for (size_t i = 1; i < model.Buckets.size(); ++i) Check(model.Buckets[i - 1].Price > model.Buckets[i].Price);
  for (const PriceBar &b : model.Buckets) Check(b.SellVolume + b.BuyVolume <= model.MaxBucketVolume);
}

void RunTick(const Head &head, const std::vector<TickRecord> &trades) {
  const MarketInfoRecord market = Market(head);
  const TickInstrumentFacts facts = TickFactsFromRecords(&head.name, &market, head.refPrice);
  _Tick tick(head.zoomLevel);
  tick.PriceRatio = static_cast<float>(head.ratio) / 200.0f;
  tick.ShowAverage = head.showAverage % 2;
  tick.SetLayout(RECT{head.left, head.top, head.right, head.bottom}, head.leftMargin, head.rightMargin,
                 head.topMargin, head.bottomMargin);
  const int32_t count = static_cast<int32_t>(trades.size());
  if (!tick.LoadTicksWith(trades.data(), count, facts)) return;
  tick.LayoutWith(facts, head.property);
  CheckTick(tick);
  // Scrolled by the user, then laid out twice more: the second layout
  // starts from the first one's window and must repeat it.
  tick.FirstTick = head.firstTick;
  tick.LayoutWith(facts, head.property);
  CheckTick(tick);
  tick.SetLayout(RECT{head.left, head.top, head.right, head.bottom}, head.leftMargin, head.rightMargin,
                 head.topMargin, head.bottomMargin);
  tick.LayoutWith(facts, head.property);
  const TickPicture once = Picture(tick);
  tick.SetLayout(RECT{head.left, head.top, head.right, head.bottom}, head.leftMargin, head.rightMargin,
                 head.topMargin, head.bottomMargin);
  tick.LayoutWith(facts, head.property);
  Check(Same(once, Picture(tick)));

  int32_t x = 0;
  int32_t y = 0;
  tick.SetCursorX(head.cursorX);
  tick.CursorNext(x, y);
  tick.CursorPrev(x, y);
  tick.PriceAt(head.cursorY, false);
  tick.PriceAt(head.cursorY, true);
  tick.YToVolume(head.cursorY);
  tick.AverageAtX(head.cursorX);
  tick.ValueToY(head.cursorY);
}

void RunDistribution(const Head &head, const std::vector<TickRecord> &trades) {
  DistributeFacts facts;
  facts.Named = head.showAverage % 4 != 3;
  facts.Decimals = head.name.nameFlags;
  facts.PriceDivisor = static_cast<float>(head.name.priceDivisor);
  facts.RefPrice = head.refPrice;
  facts.PreOpenInterest = head.preOpenInterest;
  facts.VolumeUnit = head.name.tradeUnit;
  CDistributePrice model;
  if (!model.LoadTicksWith(trades.data(), static_cast<int32_t>(trades.size()), facts)) return;
  model.BuildWith(facts);
  CheckBuckets(model);
  const size_t buckets = model.Buckets.size();
  const uint32_t dualOpen = model.DualOpen;
  const uint32_t closeSellOther = model.CloseSellOther;
  const int32_t total = model.TotalVolume;
  model.BuildWith(facts);
  CheckBuckets(model);
  Check(model.Buckets.size() == buckets && model.DualOpen == dualOpen && model.CloseSellOther == closeSellOther &&
        model.TotalVolume == total);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < sizeof(Head)) return 0;
  Head head;
  std::memcpy(static_cast<void *>(&head), data, sizeof head);
  const size_t count = (size - sizeof head) / sizeof(TickRecord);
  std::vector<TickRecord> trades(count);
  if (count > 0) std::memcpy(static_cast<void *>(trades.data()), data + sizeof head, count * sizeof(TickRecord));
  RunTick(head, trades);
  RunDistribution(head, trades);
  return 0;
}
