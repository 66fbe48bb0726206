// The intraday chart at 1920 x 1080, a real TRendForm on a page of the
// screen's size over the demo market, with the run tree's colour scheme
// and settings; its minutes, history days and trades come from files
// written for the benchmark and reach the chart through its series agents.
// The chart shows a gold contract of the night market (21:00-02:30,
// 09:00-10:15, 10:30-11:30, 13:30-15:00: 555 trading minutes) at 14:59 of
// the demo day, when its day is full.
//  BM_TrendRefreshFullDay    RefreshChart(1) of the full day in two panes
//                            (minutes fed, laid out, painted and put on
//                            the window);
//  BM_TrendTenDaysOverlays   the same with ten days shown and seven
//                            instruments laid over the chart, in steady
//                            state (the older days' overlay history kept
//                            from the first refresh);
//  BM_TrendTickChart         the tick chart of 100,000 trades following the
//                            newest trade, refreshed as the timer does
//                            (the trades copied anew, laid out, painted and
//                            put on the window);
//  BM_TrendTradeToChart      one live trade of the chart's instrument as
//                            the main window hands it on (the quote event
//                            to the chart, the agents' update with its
//                            2559) and the chart's 250 ms timer run
//                            directly, which repaints it;
//  BM_TrendCrossHairMove     one mouse move over the full day with the
//                            cross-hair on (the read-out, the XOR lines,
//                            their strips and the labels on the window),
//                            which repaints no chart (counted);
//  BM_TrendTickPage          the tick-detail page filling the chart, its
//                            body painted off-screen and put on the window
//                            over 100,000 trades;
//  BM_TrendPricePage         the price-volume page of 500 prices, every
//                            visible cell of both tables painted.
// Each is measured against one BitBlt of the whole 1920 x 1080 surface in
// the same iterations: "ratio" is the timed work's time over the BitBlt's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchPage.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/RunTreeSeeds.h"
#include "chart/Overlappedstock/Overlappedstock.h"
#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "market/calendar/PackedTime.h"
#include "market/series/DataAgent.h"
#include "market/series/HistoryFiles.h"
#include "market/series/StoreFiles.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "market/store/QuoteNotice.h"
#include "platform/gdi/DeviceContext.h"
#include "tools/demomarket/DemoMarket.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Dynform/TradingDays.h"
#include "views/base/NewPaneData.h"
#include "views/base/ViewEventCode.h"
#include "views/helpers/ViewFonts.h"
#include "views/page/ViewFactory.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kDays = 10;
constexpr int kOverlays = 7;
constexpr int32_t kTrades = 100000;
constexpr uint32_t kFuturesMarketCode = 2000;
// The demo market's day, a Friday, and the minute its clock stands at: the
// last of the gold contract's day session, 14:59, which a night market's
// clock gives in night-hours form from the evening its trading day starts
// (Thursday 38:59).
constexpr int kYear = 2026;
constexpr int kMonth = 12;
constexpr int kDay = 11;
constexpr int kEveningDay = 10;
constexpr int32_t kClockMinute = 38 * 60 + 59;
constexpr int32_t kTradeMask = kChangeLast | kChangeCurVolume | kChangeVolume | kChangeNewTrade;
// The chart's instrument and the products laid over it: night sessions to
// 02:30, to 01:00 and to 23:00, and a day-only one.
constexpr const char *kShownProduct = "au";
constexpr const char *kOverlayProducts[kOverlays] = {"ag", "sc", "cu", "al", "rb", "hc", "wr"};

using benchpage::BenchPage;
using benchpage::PumpAll;

// A small linear congruential generator: the data are the same every run.
class Walk {
 public:
  explicit Walk(uint32_t seed) : x_(seed) {}
  // In [0, 1).
  double Next() {
    x_ = x_ * 1103515245u + 12345u;
    return static_cast<double>((x_ >> 8) % 10000) / 10000.0;
  }

 private:
  uint32_t x_;
};

// The code of an instrument's name record.
std::string CodeOf(STKPTR instrument) {
  const StkNameRecord *name = instrument.GetNameRecord();
  return name != nullptr ? std::string(name->code, strnlen(name->code, sizeof name->code)) : std::string();
}

// The packed date (hour and minute 0) the history store keys a trading day
// by: the day on which that trading day starts in its market.
PackedMinuteStamp StoreDate(uint8_t market, const DateTimeRecord &tradeDate) {
  const PackedMinuteStamp start = MarketFromTradeDate(market, tradeDate).ToMinuteStamp();
  return PackedMinuteStamp::Make(start.Year(), start.Month(), start.Day());
}

// One day of an instrument: per trading minute (and the opening point) a
// price walking around the reference, cumulative volume and amount, open
// interest and the average price.
struct DayMinutes {
  struct Minute {
    int32_t price;
    int32_t open;
    int32_t high;
    int32_t low;
    double volume;
    double amount;
    double sideVolume;
    int32_t openInt;
    int32_t average;
  };
  std::vector<Minute> minutes;

  DayMinutes(int32_t points, int32_t reference, int32_t openInterest, uint32_t seed) {
    Walk walk(seed);
    const double step = std::max(1.0, reference * 0.0008);
    double price = reference;
    double volume = 0, amount = 0, side = 0;
    int32_t interest = openInterest;
    for (int32_t i = 0; i < points; ++i) {
      const int32_t open = static_cast<int32_t>(price);
      price = std::clamp(price + (walk.Next() - 0.5) * 2 * step, reference * 0.95, reference * 1.05);
      const auto close = static_cast<int32_t>(price);
      const double lots = 20 + std::floor(200 * walk.Next());
      volume += lots;
      amount += lots * close;
      side += std::floor(lots * walk.Next());
      interest += static_cast<int32_t>((walk.Next() - 0.5) * 40);
      const auto spread = static_cast<int32_t>(step * walk.Next());
      minutes.push_back(Minute{close, open, std::max(open, close) + spread, std::min(open, close) - spread, volume,
                               amount, side, interest, static_cast<int32_t>(amount / volume)});
    }
  }
  const Minute &Last() const { return minutes.back(); }
};

// The day's trades of an instrument: n trades spread over its trading
// minutes, a walk of its price with per-trade volumes and open interest.
std::vector<TickRecord> DayTrades(const TMarketData &store, STKPTR instrument, int32_t n, int32_t reference) {
  const int32_t minutes = store.TotalMinutes(instrument.kind);
  const int32_t fridayValue = store.GetFridayValue();
  Walk walk(instrument.ToInt());
  std::vector<TickRecord> trades(static_cast<size_t>(n));
  double price = reference;
  float interest = static_cast<float>(instrument.GetQuote()->preOpenInt);
  for (int32_t i = 0; i < n; ++i) {
    TickRecord &t = trades[static_cast<size_t>(i)];
    std::memset(static_cast<void *>(&t), 0, sizeof t);
    const int64_t second = static_cast<int64_t>(i) * minutes * 60 / n;
    const int32_t minute = store.MinuteIndexToTime(static_cast<int32_t>(second / 60), instrument.kind);
    DateTimeRecord at = store.marketTime;
    at.hour = minute / 60;
    at.minute = minute % 60;
    at.second = static_cast<int32_t>(second % 60);
    t.time = at.FoldNightHours(fridayValue).ToSecondStamp();
    price = std::clamp(price + (walk.Next() - 0.5) * 4, reference * 0.95, reference * 1.05);
    t.price = static_cast<int32_t>(price);
    t.direction = static_cast<uint8_t>(walk.Next() * 3);
    t.volume = 1 + std::floor(walk.Next() * 30);
    interest += static_cast<float>(std::floor((walk.Next() - 0.5) * 20));
    t.secondQuantity = interest;
  }
  return trades;
}

// The run tree and the demo market loaded with its futures at 14:59 of its day, with the
// run tree's colour scheme, fonts and settings.
struct Environment {
  bench::ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  std::unique_ptr<BenchPage> page;
  TMarketData *store = nullptr;  // the futures market of the gold contract
  STKPTR shown;                  // the gold contract
  std::vector<STKPTR> overlays;  // one contract of each overlay product
  std::string error;

  Environment() {
    GetMarketLoadHooks() = MarketLoadHooks{};
    if (!demomarket::WriteDemoMarket("..\\cfg", "..\\data", kYear, kMonth, kDay, &error, {}, nullptr)) return;
    bench::WriteChartSettings(tree, ZK_RUNTREE "/seeds/cfg");
    SetUserFolder("..\\..\\ZenkUser\\");
    io = std::make_unique<TDataIO>();
    if (!io->Succeeded() || !FindInstruments()) {
      error = "the demo market's futures could not be found";
      return;
    }
    LoadColorScheme(0);
    LoadFontScheme(0);
    CreateViewFonts();
    page = std::make_unique<BenchPage>(kWidth, kHeight);
  }
  ~Environment() {
    page.reset();
    PumpAll();
    FreeDataAgents();
    io.reset();
    ClearMarketTables();
  }
  Environment(const Environment &) = delete;
  Environment &operator=(const Environment &) = delete;

  bool Ready() const { return page != nullptr; }

  // The first contract of a product of the futures market.
  STKPTR Contract(uint8_t market, const char *product) const {
    const size_t length = std::strlen(product);
    for (uint32_t i = 0; i < store->instrumentCount; ++i) {
      const STKPTR h(market, static_cast<uint16_t>(i));
      const std::string code = CodeOf(h);
      if (code.size() > length && code.compare(0, length, product) == 0 && std::isdigit(code[length]) != 0 &&
          h.GetQuote() != nullptr)
        return h;
    }
    return STKPTR();
  }

  bool FindInstruments() {
    for (uint32_t m = 0; m < 128 && store == nullptr; ++m) {
      TMarketData *d = GetMarketData(m);
      if (d != nullptr && d->info.code == kFuturesMarketCode && d->quotes != nullptr) store = d;
    }
    if (store == nullptr) return false;
    const auto market = static_cast<uint8_t>(store->marketIndex);
    DateTimeRecord now{};
    now.Set(kYear, kMonth, kEveningDay, kClockMinute / 60, kClockMinute % 60, 0);
    store->SetMarketTime(now);
    store->ComputeTradeDate();
    shown = Contract(market, kShownProduct);
    for (const char *product : kOverlayProducts) overlays.push_back(Contract(market, product));
    auto named = [](STKPTR h) { return h.GetNameRecord() != nullptr; };
    return named(shown) && std::all_of(overlays.begin(), overlays.end(), named);
  }

  // The points of the instrument's full day: one per trading minute and
  // the opening point.
  int32_t DayPoints(STKPTR instrument) const { return store->TotalMinutes(instrument.kind) + 1; }

  // Writes a file of the data folder given by its program path.
  bool WriteDataFile(std::string path, const void *bytes, size_t size) const {
    if (path.rfind("..\\", 0) != 0) return false;
    std::replace(path.begin(), path.end(), '\\', '/');
    tree.Write("Zenk/" + path.substr(3), std::string(static_cast<const char *>(bytes), size));
    return true;
  }

  // Today's trend file of the instrument with its whole day, and its quote
  // at the day's last minute.
  bool WriteToday(STKPTR instrument) const {
    StkQuoteRecord &quote = *instrument.GetQuote();
    const int32_t reference = std::max<int32_t>(instrument.GetRefPrice(), 100);
    const DayMinutes day(DayPoints(instrument), reference, static_cast<int32_t>(quote.preOpenInt), instrument.ToInt());
    TrendHeader header;
    std::memset(static_cast<void *>(&header), 0, sizeof header);
    header.time = store->marketTime;
    header.prevClose = reference;
    header.prevSettle = reference;
    header.prevOpenInt = quote.preOpenInt;
    header.firstSideVolume = static_cast<float>(day.Last().sideVolume);
    header.secondSideVolume = static_cast<float>(day.Last().volume - day.Last().sideVolume);
    header.dayVolume = static_cast<uint32_t>(day.Last().volume);
    std::string bytes(reinterpret_cast<const char *>(&header), sizeof header);
    for (const DayMinutes::Minute &m : day.minutes) {
      TrendPoint p;
      std::memset(static_cast<void *>(&p), 0, sizeof p);
      p.price = m.price;
      p.volume = m.volume;
      p.openInt = m.openInt;
      p.amount = m.amount;
      p.open = m.open;
      p.high = m.high;
      p.low = m.low;
      p.sideVolume = static_cast<float>(m.sideVolume);
      p.otherVolume = static_cast<float>(m.volume - m.sideVolume);
      p.avgPrice = m.average;
      bytes.append(reinterpret_cast<const char *>(&p), sizeof p);
    }
    // The quote record is packed: its fields are written by value.
    const DayMinutes::Minute &last = day.Last();
    quote.last = last.price;
    quote.open = day.minutes.front().price;
    quote.high = std::max_element(day.minutes.begin(), day.minutes.end(), [](auto &a, auto &b) {
                   return a.high < b.high;
                 })->high;
    quote.low = std::min_element(day.minutes.begin(), day.minutes.end(), [](auto &a, auto &b) {
                  return a.low < b.low;
                })->low;
    quote.volume = last.volume;
    quote.amount = last.amount;
    quote.openInt = static_cast<uint32_t>(last.openInt);
    return WriteDataFile(InstrumentFilePath(*store, "trend", CodeOf(instrument).c_str(), ".tr4"), bytes.data(),
                         bytes.size());
  }

  // The instrument's history of the trading days before today, each
  // received as a day file and merged into its multi-day file as the
  // information client does.
  bool WriteHistory(STKPTR instrument, int days) const {
    const std::string code = CodeOf(instrument);
    const int32_t points = HistoryPointsPerDay(*store, instrument.index);
    const int32_t reference = std::max<int32_t>(instrument.GetRefPrice(), 100);
    DateTimeRecord date = store->GetTradeDayOfTime();
    for (int d = 0; d < days; ++d) {
      if (!StepBackTradingDay(instrument.market, date)) return false;
      const PackedMinuteStamp stamp = StoreDate(instrument.market, date);
      const DayMinutes day(DayPoints(instrument), reference, static_cast<int32_t>(instrument.GetQuote()->preOpenInt),
                           instrument.ToInt() * 31u + static_cast<uint32_t>(d));
      TrendHeader header;
      std::memset(static_cast<void *>(&header), 0, sizeof header);
      header.time.FromMinuteStamp(stamp);
      header.prevClose = reference;
      header.prevSettle = reference;
      header.prevOpenInt = instrument.GetQuote()->preOpenInt;
      std::string bytes(reinterpret_cast<const char *>(&header), sizeof header);
      for (int32_t i = 0; i < points; ++i) {
        const DayMinutes::Minute &m = day.minutes[static_cast<size_t>(std::min<int32_t>(i, DayPoints(instrument) - 1))];
        HistoryTrendPoint p;
        std::memset(static_cast<void *>(&p), 0, sizeof p);
        p.price = m.price;
        p.avgPrice = m.average;
        p.openInt = m.openInt;
        p.volume = m.volume;
        p.amount = m.amount;
        p.sideVolume = m.sideVolume;
        p.otherVolume = m.volume - m.sideVolume;
        bytes.append(reinterpret_cast<const char *>(&p), sizeof p);
      }
      const std::string path = HistoryDayFilePath(*store, code.c_str(), stamp);
      if (!WriteDataFile(path, bytes.data(), bytes.size()) || !MergeHistoryTrendDay(instrument, stamp)) return false;
    }
    return true;
  }

  // The day's tick file of the instrument with n trades.
  bool WriteTrades(STKPTR instrument, int32_t n) const {
    const std::vector<TickRecord> trades =
        DayTrades(*store, instrument, n, std::max<int32_t>(instrument.GetRefPrice(), 100));
    TickFileHeader header;
    std::memset(static_cast<void *>(&header), 0, sizeof header);
    header.created = store->marketTime;
    header.announced = n;
    std::string bytes(reinterpret_cast<const char *>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char *>(trades.data()), trades.size() * sizeof(TickRecord));
    return WriteDataFile(InstrumentFilePath(*store, "tick", CodeOf(instrument).c_str(), ".tk1"), bytes.data(),
                         bytes.size());
  }

  // A shown intraday chart of the instrument filling the page, two panes,
  // the side panel hidden.
  TRendForm *Chart(STKPTR instrument) const {
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kViewTrend, attr);
    attr.Instrument = instrument;
    MVCDATA_16 *data = NewPaneData();
    data->TrendPaneCount = 2;
    data->InfoVisible = 0;
    PaneViewArgs args;
    args.page = page.get();
    args.attr = &attr;
    args.data = data;
    auto *chart = new TRendForm(args);
    chart->SetBounds(0, 0, kWidth, kHeight);
    chart->AfterShow();
    PumpAll();
    return chart;
  }

  // Chains the overlay instruments on the chart, each with its trend agent.
  void LayOverlays(TRendForm &chart) const {
    COverlappedStock **tail = &chart.Overlays;
    for (STKPTR instrument : overlays) {
      auto *overlay = new COverlappedStock;
      overlay->Stock = instrument;
      overlay->NameRecord = instrument.GetNameRecord();
      const std::string code = CodeOf(instrument);
      std::strncpy(overlay->Code, code.c_str(), sizeof overlay->Code - 1);
      overlay->TrendAgent = AttachDataAgent(instrument, kSeriesTrend, 0, chart.AgentSubscriber(), kAttachWindow);
      *tail = overlay;
      tail = &overlay->Next;
    }
    chart.OverlayShown = true;
    chart.ForgetOverlayHistory();
  }
};

// The points of a trend agent (0 without one).
int32_t AgentPoints(int32_t agent) {
  int32_t count = 0;
  TRendForm::AgentMinutes(agent, count);
  return count;
}

// Times work() against one BitBlt of the whole surface in each iteration.
template <typename Work>
void TimeAgainstBlit(benchmark::State &state, Work work) {
  benchpage::Surface from(kWidth, kHeight);
  benchpage::Surface to(kWidth, kHeight);
  double workNs = 0, blitNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    work();
    const double t1 = bench::NowNs();
    BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    workNs += t1 - t0;
    blitNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["work_us"] = workNs / n / 1e3;
  state.counters["blit_us"] = blitNs / n / 1e3;
  state.counters["ratio"] = blitNs > 0 ? workNs / blitNs : 0;
}

void SkipNotMade(benchmark::State &state, const Environment &env) {
  state.SkipWithError(("the demo market or its files could not be made: " + env.error).c_str());
}

// --- The full day ----------------------------------------------------------------

void BM_TrendRefreshFullDay(benchmark::State &state) {
  Environment env;
  if (!env.Ready() || !env.WriteToday(env.shown)) {
    SkipNotMade(state, env);
    return;
  }
  TRendForm *chart = env.Chart(env.shown);
  const int32_t points = AgentPoints(chart->TrendAgent);
  if (points != env.DayPoints(env.shown) || chart->Trend.DayCount() != 1 || chart->Attr.PaneCount != 2) {
    const std::string why = "the chart holds " + std::to_string(points) + " points of " +
                            std::to_string(chart->Trend.DayCount()) + " days in " +
                            std::to_string(chart->Attr.PaneCount) + " panes, not a full day in two";
    state.SkipWithError(why.c_str());
    return;
  }
  bool laidOut = true;
  TimeAgainstBlit(state, [&] { laidOut = chart->RefreshChart(1) && laidOut; });
  if (!laidOut) state.SkipWithError("the chart's layout failed");
  state.counters["points"] = points;
}
BENCHMARK(BM_TrendRefreshFullDay)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- Ten days with seven overlays ------------------------------------------------

void BM_TrendTenDaysOverlays(benchmark::State &state) {
  Environment env;
  bool files = env.Ready() && env.WriteToday(env.shown) && env.WriteHistory(env.shown, kDays - 1);
  for (size_t k = 0; files && k < env.overlays.size(); ++k)
    files = env.WriteToday(env.overlays[k]) && env.WriteHistory(env.overlays[k], kDays - 1);
  if (!files) {
    SkipNotMade(state, env);
    return;
  }
  TRendForm *chart = env.Chart(env.shown);
  env.LayOverlays(*chart);
  chart->HistoryRecall(chart->N101);
  // Every day, the oldest too, carries its minutes and the seven overlays'.
  const CTickData *oldest = chart->Trend.DayCount() > 0 ? chart->Trend.Day(0) : nullptr;
  bool full = chart->Trend.DayCount() == kDays && oldest != nullptr && oldest->MinuteCount() > 0 &&
              oldest->OverlayCount() == kOverlays;
  for (int32_t slot = 0; full && slot < kOverlays; ++slot) full = oldest->OverlayMinuteCount(slot) > 0;
  if (!full) {
    const std::string why = "the chart shows " + std::to_string(chart->Trend.DayCount()) + " days, the oldest with " +
                            std::to_string(oldest != nullptr ? oldest->MinuteCount() : 0) + " minutes and " +
                            std::to_string(oldest != nullptr ? oldest->OverlayCount() : 0) + " overlays";
    state.SkipWithError(why.c_str());
    return;
  }
  bool laidOut = true;
  TimeAgainstBlit(state, [&] { laidOut = chart->RefreshChart(1) && laidOut; });
  if (!laidOut) state.SkipWithError("the chart's layout failed");
  state.counters["days"] = chart->Trend.DayCount();
}
BENCHMARK(BM_TrendTenDaysOverlays)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- The tick chart --------------------------------------------------------------

void BM_TrendTickChart(benchmark::State &state) {
  Environment env;
  if (!env.Ready() || !env.WriteToday(env.shown) || !env.WriteTrades(env.shown, kTrades)) {
    SkipNotMade(state, env);
    return;
  }
  TRendForm *chart = env.Chart(env.shown);
  chart->N16Click(nullptr);
  if ((chart->Attr.ModeFlags & kTrendTickMode) == 0 || chart->Tick.TickCount != kTrades ||
      chart->Tick.FollowEnd == 0 || chart->Tick.EndTick != kTrades) {
    const std::string why = "the tick chart holds " + std::to_string(chart->Tick.TickCount) + " trades, shown up to " +
                            std::to_string(chart->Tick.EndTick);
    state.SkipWithError(why.c_str());
    return;
  }
  TimeAgainstBlit(state, [&] { chart->RefreshChart(1); });
  if (chart->Tick.EndTick != kTrades) state.SkipWithError("the tick chart stopped following the newest trade");
  state.counters["shown"] = chart->Tick.VisibleTickCount;
}
BENCHMARK(BM_TrendTickChart)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- One live trade --------------------------------------------------------------

// The next trade of the quote: its price a step of a walk, its volume up.
void NextTrade(StkQuoteRecord &quote, int32_t base, int step) {
  const int32_t last = base + (step * 7) % 23 - 11;
  const int32_t high = quote.high;
  const int32_t low = quote.low;
  quote.last = last;
  quote.high = std::max(high, last);
  quote.low = low == 0 ? last : std::min(low, last);
  quote.curVolume = static_cast<float>(1 + step % 5);
  quote.volume += quote.curVolume;
  quote.amount += static_cast<double>(quote.curVolume) * quote.last;
}

void BM_TrendTradeToChart(benchmark::State &state) {
  Environment env;
  if (!env.Ready() || !env.WriteToday(env.shown)) {
    SkipNotMade(state, env);
    return;
  }
  const STKPTR instrument = env.shown;
  TRendForm *chart = env.Chart(instrument);
  StkQuoteRecord &quote = *instrument.GetQuote();
  const int32_t base = quote.last;
  const ZKMSGPKG notice{instrument, kTradeMask};
  const uint32_t paintsBefore = chart->ChartPaints;
  int step = 0;
  TimeAgainstBlit(state, [&] {
    NextTrade(quote, base, step++);
    chart->NotifyEvent(kEventQuote, instrument, 0, kTradeMask);
    UpdateAgentsOnQuote(instrument.ToInt(), &notice, kTradeMask);
    PumpAll();
    chart->Timer1Timer(chart->Timer1);
  });
  int32_t count = 0;
  const TrendMinuteRecord *minutes = TRendForm::AgentMinutes(chart->TrendAgent, count);
  const auto paints = static_cast<int64_t>(chart->ChartPaints - paintsBefore);
  if (count != env.DayPoints(instrument) || minutes == nullptr || minutes[count - 1].price != quote.last ||
      paints != static_cast<int64_t>(state.iterations())) {
    const std::string why = "after the trades the chart's " + std::to_string(count) + " points end at " +
                            std::to_string(count > 0 ? minutes[count - 1].price : 0) + ", the quote at " +
                            std::to_string(quote.last) + ", with " + std::to_string(paints) + " repaints";
    state.SkipWithError(why.c_str());
  }
}
BENCHMARK(BM_TrendTradeToChart)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TrendCrossHairMove(benchmark::State &state) {
  Environment env;
  if (!env.Ready() || !env.WriteToday(env.shown)) {
    SkipNotMade(state, env);
    return;
  }
  TRendForm *chart = env.Chart(env.shown);
  chart->RefreshChart(1);
  const RECT plot = chart->Trend.GetInnerRect();
  if (plot.right - plot.left < 100 || plot.bottom - plot.top < 100) {
    state.SkipWithError("the chart has no plot to move over");
    return;
  }
  chart->CrossHair = true;
  chart->CrossX = chart->CrossY = 0;
  const uint32_t paintsBefore = chart->ChartPaints;
  // The pointer walks across the plot and up and down its price pane.
  const int width = plot.right - plot.left - 2;
  const int height = (plot.bottom - plot.top) / 2;
  int step = 0;
  TimeAgainstBlit(state, [&] {
    const int x = plot.left + 1 + (step * 7) % width;
    const int y = plot.top + 1 + (step * 3) % height;
    ++step;
    chart->FormMouseMove(chart, TShiftState{}, x, y);
  });
  const auto paints = static_cast<int64_t>(chart->ChartPaints - paintsBefore);
  state.counters["chart_repaints"] = static_cast<double>(paints);
  if (paints != 0 || chart->CrossX == 0) {
    const std::string why = std::to_string(paints) + " chart repaints, cross-hair at " + std::to_string(chart->CrossX);
    state.SkipWithError(why.c_str());
  }
}
BENCHMARK(BM_TrendCrossHairMove)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- The tick-detail page ----------------------------------------------------------

void BM_TrendTickPage(benchmark::State &state) {
  Environment env;
  if (!env.Ready() || !env.WriteToday(env.shown) || !env.WriteTrades(env.shown, kTrades)) {
    SkipNotMade(state, env);
    return;
  }
  TRendForm *chart = env.Chart(env.shown);
  chart->SwitchSidePage(29);
  PumpAll();
  int32_t trades = 0;
  chart->FullTicks(trades);
  RECT body{0, 0, 0, 0};
  GetClientRect(chart->OwnerDrawPanel1->Handle, &body);
  benchpage::Surface target(kWidth, kHeight);
  const TickPageMetrics m = chart->TickPageLayout(target.dc, body);
  if ((chart->Attr.ModeFlags & kTrendTickPage) == 0 || trades != kTrades || m.PageTrades() > trades) {
    const std::string why = "the tick-detail page holds " + std::to_string(trades) + " trades for " +
                            std::to_string(m.PageTrades()) + " cells";
    state.SkipWithError(why.c_str());
    return;
  }
  TimeAgainstBlit(state, [&] { chart->OwnerDrawPanel1Draw(chart->OwnerDrawPanel1, target.dc, &body); });
  state.counters["cells"] = m.PageTrades();
}
BENCHMARK(BM_TrendTickPage)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- The price-volume page ---------------------------------------------------------

// The model holds n prices around the reference, each with both sides'
// volume; the price table has a row for each.
void FillPrices(TRendForm &chart, int n) {
  CDistributePrice &model = chart.Distribution;
  const int32_t reference = std::max<int32_t>(chart.Attr.Instrument.GetRefPrice(), 1000);
  model.Buckets.clear();
  model.MaxBucketVolume = 0;
  model.TotalVolume = 0;
  for (int i = 0; i < n; ++i) {
    const int32_t price = reference + n / 2 - i;
    PriceBar bar{price, static_cast<uint32_t>(10 + i % 37), static_cast<uint32_t>(12 + i % 41),
                 static_cast<uint8_t>(price > reference ? 1 : price == reference ? 2 : 3)};
    model.MaxBucketVolume = std::max(model.MaxBucketVolume, bar.SellVolume + bar.BuyVolume);
    model.TotalVolume += static_cast<int32_t>(bar.SellVolume + bar.BuyVolume);
    model.Buckets.push_back(bar);
  }
  chart.DrawGrid2->RowCount = n + 1;
}

// Every visible cell of a grid painted by its handler.
template <typename Draw>
int PaintVisibleCells(TDrawGrid *grid, Draw draw) {
  int cells = 0;
  const int last = std::min<int>(grid->TopRow + grid->VisibleRowCount, grid->RowCount - 1);
  for (int row = 0; row <= last; ++row) {
    if (row != 0 && row < grid->TopRow) continue;
    for (int col = 0; col < grid->ColCount; ++col) {
      draw(col, row, grid->CellRect(col, row));
      ++cells;
    }
  }
  return cells;
}

void BM_TrendPricePage(benchmark::State &state) {
  constexpr int kPrices = 500;
  Environment env;
  if (!env.Ready() || !env.WriteToday(env.shown) || !env.WriteTrades(env.shown, kTrades)) {
    SkipNotMade(state, env);
    return;
  }
  TRendForm *chart = env.Chart(env.shown);
  chart->SwitchSidePage(31);
  PumpAll();
  FillPrices(*chart, kPrices);
  if ((chart->Attr.ModeFlags & kTrendPricePage) == 0 || !chart->DrawGrid2->Visible) {
    state.SkipWithError("the price-volume page is not shown");
    return;
  }
  int cells = 0;
  TimeAgainstBlit(state, [&] {
    cells = PaintVisibleCells(chart->DrawGrid2, [&](int col, int row, const RECT &rect) {
      chart->DrawGrid2DrawCell(chart->DrawGrid2, col, row, rect, TGridDrawState());
    });
    if (chart->DrawGrid3->Visible)
      cells += PaintVisibleCells(chart->DrawGrid3, [&](int col, int row, const RECT &rect) {
        chart->DrawGrid3DrawCell(chart->DrawGrid3, col, row, rect, TGridDrawState());
      });
  });
  state.counters["cells"] = cells;
  state.counters["prices"] = static_cast<double>(chart->Distribution.Buckets.size());
}
BENCHMARK(BM_TrendPricePage)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
