// The multi-day minute trend chart on arbitrary markets, minute records and
// chart rectangles: the set takes today's minutes, history days and up to
// seven overlays, lays the days out and answers the cursor's searches.
//
// Input (trend_layout_input.h): a head with the chart rectangle, margins,
// price ratio, Property flags, the history files' values, the series'
// counts and the order they come in and a day command between layouts;
// four markets (market record with up to three kinds and their sessions,
// three name and quote records each); then minute records the series draw
// from.
//
// Besides memory errors, undefined behaviour and hangs the target checks:
// every count of a day (minutes, overlay minutes, axis keys, scale lines,
// time lines and labels, average and lead points) stays within its
// buffer's room and has its buffer, a point the cursor or a search hands
// back lies within its day's counted points, and a second layout of the
// same days gives the same picture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "fuzz/trend_layout_world.h"
#include "trend/MultiTrend/MultiTrend.h"
#include "views/records/ViewAttr15.h"

namespace {

using namespace trendfuzz;

void Check(bool holds) {
  if (!holds) std::abort();
}

// The view: the average mode the input chose; the remove-all command may
// clear the set's overlays, as the view's command does.
class FuzzOwner : public TrendDayOwner {
 public:
  void RemoveAllOverlays() override {
    ++removals;
    if (clears && set != nullptr) set->ClearOverlays();
  }
  AverageMode GetAverageMode() const override { return mode; }

  CMultiTrend *set = nullptr;
  bool clears = false;
  int removals = 0;
  AverageMode mode = AverageMode::Server;
};

// The instruments of the stores, rewritten for each input.
StkNameRecord g_names[kMarkets][kInstruments];
StkQuoteRecord g_quotes[kMarkets][kInstruments];

// A calendar date the store could hold: the bytes bounded to a real range.
DateTimeRecord DateOf(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0) {
  DateTimeRecord date{};
  auto wrap = [](int32_t value, int32_t low, int32_t count) {
    return low + static_cast<int32_t>(static_cast<uint32_t>(value) % static_cast<uint32_t>(count));
  };
  date.Set(wrap(year, 1990, 110), wrap(month, 1, 12), wrap(day, 1, 28), wrap(hour, 0, 48), wrap(minute, 0, 60), 0);
  return date;
}

MarketInfoRecord MarketRecord(const MarketBytes &m) {
  MarketInfoRecord record;
  std::memset(static_cast<void *>(&record), 0, sizeof record);
  record.code = kMarketCodes[m.code % std::size(kMarketCodes)];
  record.type = m.type;
  record.timeZone = m.timeZone;
  record.capacity = kInstruments;
  record.kindCount = m.kindCount;
  record.dayOpen = m.kinds[0].open[0];
  record.dayClose = m.dayClose;
  for (int k = 0; k < kKinds; ++k) {
    MarketKindRecord &kind = record.kinds[k];
    kind.type = m.kinds[k].type;
    kind.sessionCount = m.kinds[k].sessionCount;
    for (int s = 0; s < kMaxSessionsPerKind; ++s) {
      kind.sessionOpen[s] = m.kinds[k].open[s];
      kind.sessionClose[s] = m.kinds[k].close[s];
    }
  }
  return record;
}

void FillInstruments(int market, const MarketBytes &m, TMarketData &store) {
  for (int i = 0; i < kInstruments; ++i) {
    const InstrumentBytes &bytes = m.instruments[i];
    StkNameRecord &name = g_names[market][i];
    std::memset(static_cast<void *>(&name), 0, sizeof name);
    name.kindIndex = bytes.kindIndex;
    name.nameFlags = bytes.decimals;
    std::strncpy(name.code, kCodes[bytes.code % std::size(kCodes)], sizeof name.code - 1);
    std::strncpy(name.name, name.code, sizeof name.name - 1);
    name.priceDivisor = bytes.priceDivisor;
    name.volumeUnit = bytes.volumeUnit;
    name.tradeUnit = bytes.tradeUnit;
    name.market = static_cast<uint8_t>(market);
    name.index = static_cast<uint16_t>(i);
    StkQuoteRecord &quote = g_quotes[market][i];
    std::memset(static_cast<void *>(&quote), 0, sizeof quote);
    quote.last = bytes.last;
    quote.preClose = bytes.preClose;
    quote.preSettle = bytes.preSettle;
    quote.high = bytes.high;
    quote.low = bytes.low;
  }
  store.names = g_names[market];
  store.quotes = g_quotes[market];
  store.instrumentCount = static_cast<uint16_t>(m.instrumentCount % (kInstruments + 1));
}

void BuildMarkets(const LayoutHead &head, const MarketBytes (&markets)[kMarkets]) {
  for (int m = 0; m < kMarkets; ++m) {
    TMarketData &store = *WorldStore(m, MarketRecord(markets[m]));
    // A kind record as the bytes give it: its total need not match its
    // sessions.
    for (int k = 0; k < kKinds; ++k) {
      if (markets[m].kinds[k].rawTotal % 2 == 1) store.info.kinds[k].totalMinutes = markets[m].kinds[k].totalMinutes;
    }
    FillInstruments(m, markets[m], store);
    const MarketBytes &b = markets[m];
    store.marketTime = DateOf(b.year, b.month, b.day, b.hour, b.minute);
  }
  SetWorldMarketCount(1 + head.marketCount % kMarkets);

  TrendHeader header{};
  header.prevClose = head.prevClose;
  header.prevSettle = head.prevSettle;
  KLineRecord bar{};
  bar.low = head.barLow;
  bar.high = head.barHigh;
  SetWorldFiles(head.withHeader % 2 == 1 ? &header : nullptr, head.withBar % 2 == 1 ? &bar : nullptr);
}

// The count a series hands over: negative ones stay, the largest pass a
// day's room (1441 minutes) by a little.
int32_t Shown(int16_t count) { return count % 1601; }

// The minute records of the series, drawn in turn from the input's.
class MinutePool {
 public:
  explicit MinutePool(std::vector<TrendMinuteRecord> records) : records_(std::move(records)) {}

  std::vector<TrendMinuteRecord> Take(int16_t count) {
    std::vector<TrendMinuteRecord> series(static_cast<size_t>(std::max(Shown(count), 0)));
    for (TrendMinuteRecord &record : series) {
      if (records_.empty()) {
        std::memset(static_cast<void *>(&record), 0, sizeof record);
      } else {
        record = records_[next_++ % records_.size()];
      }
    }
    return series;
  }

 private:
  std::vector<TrendMinuteRecord> records_;
  size_t next_ = 0;
};

STKPTR Handle(uint8_t market, uint8_t index) {
  return STKPTR(static_cast<uint8_t>(market % kMarkets), static_cast<uint16_t>(index % (kInstruments + 1)));
}

void FeedOverlays(CMultiTrend &set, const LayoutHead &head, MinutePool &pool, bool late) {
  for (const OverlayBytes &overlay : head.overlays) {
    if ((overlay.late % 2 == 1) != late) continue;
    const std::vector<TrendMinuteRecord> records = pool.Take(overlay.series.count);
    const int32_t slot = static_cast<uint8_t>(overlay.slot) % (kOverlaySlots + 2) - 1;
    set.SetOverlayData(records.data(), Shown(overlay.series.count), Handle(overlay.series.market, overlay.series.index),
                       slot);
  }
}

// The view reads the overlays of history days from the history files
// straight into the days' slot buffers (a day's room at most) and sets the
// slots' counts; slot s takes the count of the input's overlay s.
void FillHistoryOverlays(CMultiTrend &set, const LayoutHead &head, MinutePool &pool) {
  for (int32_t i = 0; i < set.DayCount(); ++i) {
    CTickData &day = *set.Day(i);
    if (!day.IsHistory()) continue;
    for (int32_t slot = 0; slot < day.OverlayCount(); ++slot) {
      TrendMinuteRecord *target = day.OverlayMinutes(slot);
      if (target == nullptr) continue;
      const int32_t count = Shown(head.overlays[slot].series.count);
      const std::vector<TrendMinuteRecord> records = pool.Take(static_cast<int16_t>(std::min(count, kDayMinutes)));
      std::copy(records.begin(), records.end(), target);
      day.SetOverlayMinuteCount(slot, count);
    }
  }
}

void Feed(CMultiTrend &set, const LayoutHead &head, const VIEW_ATTR_15 &attr, MinutePool &pool) {
  const std::vector<TrendMinuteRecord> today = pool.Take(head.today.count);
  const bool todayLast = head.todayLast % 2 == 1;
  if (!todayLast) set.SetTodayData(today.data(), Shown(head.today.count), attr);
  FeedOverlays(set, head, pool, false);
  for (int d = 0; d < head.historyDays % (kHistoryDays + 1); ++d) {
    const HistoryBytes &history = head.history[d];
    const std::vector<TrendMinuteRecord> records = pool.Take(history.count);
    set.AddHistoryDay(records.data(), Shown(history.count), attr);
    set.Day(0)->SetHistoryRefPrice(history.refPrice);
    set.Day(0)->SetDate(DateOf(history.year, history.month, history.day));
  }
  FeedOverlays(set, head, pool, true);
  FillHistoryOverlays(set, head, pool);
  if (todayLast) set.SetTodayData(today.data(), Shown(head.today.count), attr);
}

// The view's day commands between two layouts.
void EditDays(CMultiTrend &set, uint8_t edit) {
  switch (edit % 4) {
    case 1:
      set.RemoveFirstDay();
      break;
    case 2:
      set.KeepLastDayOnly();
      break;
    case 3:
      set.DeleteAllDays();
      break;
    default:
      break;
  }
}

// What the painter asks of the set besides the days.
void AskPainterQuestions(const CMultiTrend &set) {
  set.GetPriceRatio();
  set.GetSeparatorY();
  set.GetInnerRect();
  for (int32_t i = 0; i < set.DayCount(); ++i) {
    int32_t top = 0;
    int32_t bottom = 0;
    set.Day(i)->GetVolumeBand(top, bottom);
    set.Day(i)->GetVolumeRect();
    for (int32_t slot = -1; slot <= kOverlaySlots; ++slot) set.Day(i)->OverlayInstrument(slot);
  }
}

// --- The checks ------------------------------------------------------------------

bool Within(const ChartPoint *point, const ChartPoint *points, int32_t count) {
  return points != nullptr && point >= points && point < points + count;
}

void CheckDay(const CTickData &day) {
  Check(day.MinuteCount() >= 0 && day.MinuteCount() <= kDayMinutes);
  Check(day.MinuteCount() == 0 || day.Minutes() != nullptr);
  Check(day.OverlayCount() >= 0 && day.OverlayCount() <= kOverlaySlots);
  for (int32_t slot = 0; slot < kOverlaySlots; ++slot) {
    const int32_t count = day.OverlayMinuteCount(slot);
    Check(count >= 0 && count <= kDayMinutes);
    Check(count == 0 || (day.OverlayMinutes(slot) != nullptr && day.OverlayPoints(slot) != nullptr));
  }
  Check(day.TimeKeyCount() <= static_cast<uint32_t>(kMaxTotalMinutes) + 1);
  Check(day.PriceGridCount() >= 0 && day.PriceGridCount() <= kGridLines);
  Check(day.VolumeGridCount() >= 0 && day.VolumeGridCount() <= kGridLines);
  Check(day.TimeGridCount() >= 0 && day.TimeGridCount() <= kTimeLines);
  Check(day.TimeLabelCount() == day.TimeGridCount());
  Check(day.AverageCount() >= 0 && day.AverageCount() <= kDayPoints);
  Check(day.AverageCount() == 0 || day.AveragePoints() != nullptr);
  Check(day.LeadCount() >= 0 && day.LeadCount() <= kLeadPoints);
  Check(day.LeadCount() == 0 || day.LeadPoints() != nullptr);
}

void CheckSet(const CMultiTrend &set, bool laid) {
  for (int32_t i = 0; i < set.DayCount(); ++i) CheckDay(*set.Day(i));
  if (laid) Check(set.DayRects().size() == static_cast<size_t>(set.DayCount()));
  Check(set.GetLinesPerHalf() >= 0);
}

// What a layout leaves for the painter, for the comparison of two layouts.
struct Picture {
  bool laid = false;
  int32_t minPrice = 0, maxPrice = 0, refPrice = 0, step = 0, lines = 0;
  std::vector<int32_t> values;

  bool operator==(const Picture &) const = default;
};

Picture PictureOf(const CMultiTrend &set, bool laid) {
  Picture p{laid, set.GetMinPrice(), set.GetMaxPrice(), set.GetRefPrice(), set.GetPriceStep(), set.GetLinesPerHalf(),
            {}};
  for (int32_t i = 0; i < set.DayCount(); ++i) {
    const CTickData &day = *set.Day(i);
    for (int32_t v : {day.MinuteCount(), day.PriceGridCount(), day.VolumeGridCount(), day.TimeGridCount(),
                      day.AverageCount(), day.LeadCount(), day.SeparatorY()}) {
      p.values.push_back(v);
    }
    for (int32_t k = 0; day.PricePoints() != nullptr && k < day.MinuteCount(); ++k) {
      p.values.push_back(day.PricePoints()[k].x);
      p.values.push_back(day.PricePoints()[k].y);
    }
    for (int32_t k = 0; k < day.PriceGridCount(); ++k) p.values.push_back(day.PriceGrid()[k].y);
    for (int32_t k = 0; k < day.TimeGridCount(); ++k) p.values.push_back(day.TimeGrid()[k].x);
  }
  return p;
}

void ProbeAt(CMultiTrend &set, int32_t x, int32_t y) {
  bool history = false;
  if (const ChartPoint *point = set.PointAtX(x, history)) {
    bool found = false;
    for (int32_t i = 0; i < set.DayCount(); ++i) {
      found = found || Within(point, set.Day(i)->PricePoints(), set.Day(i)->MinuteCount());
    }
    Check(found);
  }
  for (int32_t slot = -1; slot <= kOverlaySlots; ++slot) {
    if (const ChartPoint *point = set.OverlayPointAtX(x, slot, history)) {
      bool found = false;
      for (int32_t i = 0; i < set.DayCount(); ++i) {
        found = found || Within(point, set.Day(i)->OverlayPoints(slot), set.Day(i)->OverlayMinuteCount(slot));
      }
      Check(found);
    }
  }
  set.AverageAtX(x);
  set.PriceAtY(y);
  set.VolumeAtY(y);
  set.SetCursorX(x);
}

void CheckCursorPoint(const CMultiTrend &set, const ChartPoint *point) {
  if (point == nullptr) return;
  const CTickData *day = set.Day(set.CursorDay());
  Check(day != nullptr);
  Check(Within(point, day->PricePoints(), day->MinuteCount()));
  Check(point == &day->PricePoints()[set.CursorPoint()]);
}

void WalkCursor(CMultiTrend &set, int32_t x, int32_t y) {
  ProbeAt(set, x, y);
  for (const RECT &rect : std::vector<RECT>(set.DayRects())) {
    ProbeAt(set, rect.left, y);
    ProbeAt(set, rect.right, y);
    ProbeAt(set, rect.left + (rect.right - rect.left) / 2, y);
  }
  int32_t at = 0;
  for (int step = 0; step < 4; ++step) CheckCursorPoint(set, set.CursorNext(at));
  for (int step = 0; step < 6; ++step) CheckCursorPoint(set, set.CursorPrev(at));
}

void Run(const LayoutHead &head, const MarketBytes (&markets)[kMarkets], std::vector<TrendMinuteRecord> records) {
  BuildMarkets(head, markets);
  VIEW_ATTR_15 attr{ZeroedRecord{}};
  attr.Instrument = Handle(head.mainMarket, head.mainIndex);
  attr.Property = head.property;

  CMultiTrend set;
  FuzzOwner owner;
  owner.set = &set;
  owner.clears = head.removeOverlays % 2 == 1;
  owner.mode = static_cast<AverageMode>(head.averageMode % 4);
  set.BindView(&owner);
  MinutePool pool(std::move(records));
  Feed(set, head, attr, pool);

  set.SetPriceRatio(head.ratio == 255 ? std::numeric_limits<float>::quiet_NaN() : head.ratio / 100.0f);
  set.SetChartRect(RECT{head.left, head.top, head.right, head.bottom});
  auto layout = [&] {
    return set.Layout(attr, head.leftMargin, head.rightMargin, head.topMargin, head.labelWidth, head.bottomMargin);
  };
  const bool laid = layout();
  CheckSet(set, laid);
  const Picture once = PictureOf(set, laid);
  const bool again = layout();
  CheckSet(set, again);
  // A day that gave its overlays up lays out without them the second time.
  if (owner.removals == 0) Check(once == PictureOf(set, again));
  AskPainterQuestions(set);
  WalkCursor(set, head.cursorX, head.cursorY);

  EditDays(set, head.dayEdit);
  CheckSet(set, layout());
  WalkCursor(set, head.cursorX, head.cursorY);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < kFixedBytes) return 0;
  LayoutHead head;
  std::memcpy(static_cast<void *>(&head), data, sizeof head);
  MarketBytes markets[kMarkets];
  std::memcpy(static_cast<void *>(markets), data + sizeof head, sizeof markets);
  const size_t count = (size - kFixedBytes) / sizeof(TrendMinuteRecord);
  std::vector<TrendMinuteRecord> records(count);
  if (count > 0) std::memcpy(static_cast<void *>(records.data()), data + kFixedBytes, count * sizeof(TrendMinuteRecord));
  Run(head, markets, std::move(records));
  return 0;
}
