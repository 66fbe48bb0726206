// The K-line chart at 1920 x 1080, a real TTechForm on a page of the
// screen's size over the demo market, with the run tree's colour scheme,
// chart settings and formula store; its bars come from day files written
// for the benchmark and reach the chart through its series agents.
//  BM_KLineFullRepaint       300 day bars with K and MA, VOL and MACD: the
//                            off-screen chart painted and composed onto the
//                            window, against one BitBlt of the whole surface;
//                            "repaint_ms" is one repaint in milliseconds,
//                            "paint_ms" its off-screen painting;
//  BM_KLineQuoteToScreen/n   one trade of the chart's instrument over 15,000
//                            day bars, with n instruments laid over the
//                            chart (each with 15,000 day bars of its own), as
//                            the main window hands it on: the quote event to
//                            the chart and the agents' update, whose 2559
//                            makes the chart copy the bars, build the time
//                            axis, recalculate the main indicator, paint and
//                            compose; against a full repaint of the same
//                            chart;
//  BM_KLineMouseMoves        1,000 moves of the pointer over a chart of
//                            15,000 day bars with the cross-hair and 128
//                            drawings, against one full-surface BitBlt per
//                            move; the off-screen chart is never painted;
//  BM_KLineRedrawDrawings    the window composed with those 128 drawings,
//                            against one full-surface BitBlt;
//  BM_KLineTickRecalcScaling one trade's recalculation on a chart with K,
//                            MACD and KDJ over 100,000 one-minute bars (the
//                            main indicator as the agent's report runs it,
//                            the sub panes as the refresh tick does), against
//                            the same over 1,000 bars. Every fourth trade
//                            opens a new bar. The trade is written into the
//                            chart's copy of the bars as its load leaves it;
//                            before reporting, the newest values of every
//                            indicator are compared with a whole
//                            recalculation's.
// The benchmark's time is the timed work's; "ratio" is it over the
// baseline's, both measured in the same iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchPage.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/RunTreeSeeds.h"
#include "chart/Drawline/Drawline.h"
#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/Techfm.h"
#include "chart/routines/ChartSettings.h"
#include "core/base/Memory.h"
#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "core/env/UtilData.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/eval/ZkIndexVariable.h"
#include "formula/functions/BuiltinTable.h"
#include "formula/store/ZkIndexManager.h"
#include "market/calendar/PackedTime.h"
#include "market/series/DataAgent.h"
#include "market/series/StoreFiles.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "market/store/QuoteNotice.h"
#include "platform/gdi/DeviceContext.h"
#include "tools/demomarket/DemoMarket.h"
#include "tools/formulastore/FormulaSeeds.h"
#include "views/base/NewPaneData.h"
#include "views/base/ViewEventCode.h"
#include "views/helpers/ViewFonts.h"
#include "views/page/ViewFactory.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRepaintBars = 300;
constexpr int kQuoteBars = 15000;
// Bars the agents may hold: the bar-file reader keeps room for the longest
// day free, and every bar of the day files is to be read.
constexpr int32_t kRecordRoom = kQuoteBars + 2 * kDayBufferBars;
constexpr uint32_t kManyBars = 100000;
constexpr uint32_t kFewBars = 1000;
constexpr uint32_t kOpened = 4096;  // bars the tick benchmark opens before it starts again
constexpr int kMostOverlays = 8;
constexpr int32_t kDayPeriod = 8;
constexpr int32_t kMinutePeriod = 1;
constexpr uint8_t kFuturesMarketType = 1;
// The demo market's day, a Friday, and the minute its quotes trade at.
constexpr int kYear = 2026;
constexpr int kMonth = 12;
constexpr int kDay = 11;
constexpr int32_t kTradeMinute = 10 * 60 + 30;
constexpr int32_t kTradeMask = kChangeLast | kChangeCurVolume | kChangeVolume | kChangeNewTrade;

using benchpage::BenchPage;
using benchpage::PumpAll;

void SetName(char (&name)[kIndicatorNameSize], const char *text) {
  std::memset(name, 0, sizeof name);
  std::strncpy(name, text, sizeof name - 1);
}

// A small linear congruential generator: the bars are the same every run.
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

// A bar at time opening at open, its close, high and low drawn from walk.
KLineRecord MakeBar(PackedMinuteStamp time, double open, Walk &walk) {
  KLineRecord b;
  std::memset(static_cast<void *>(&b), 0, sizeof b);
  const double close = open * (1 + (walk.Next() - 0.5) * 0.04);
  b.time = time;
  b.open = static_cast<int32_t>(open);
  b.close = static_cast<int32_t>(close);
  b.high = static_cast<int32_t>(std::max(open, close) * (1 + walk.Next() * 0.01));
  b.low = static_cast<int32_t>(std::min(open, close) * (1 - walk.Next() * 0.01));
  b.settle = b.close;
  b.volume = 1000 + 9000 * walk.Next();
  b.amount = static_cast<float>(b.volume * close);
  b.openInt = 50000;
  return b;
}

// count day bars on the weekdays before the demo day, around price.
std::vector<KLineRecord> DayBars(int count, int32_t price, uint32_t seed) {
  std::vector<PackedMinuteStamp> days;
  const PackedMinuteStamp end = PackedMinuteStamp::Make(kYear, kMonth, kDay);
  for (PackedMinuteStamp d = PackedMinuteStamp::Make(1950, 1, 2); d.value < end.value; d = NextDay(d)) {
    if (DayOfWeek(d) != 0 && DayOfWeek(d) != 6) days.push_back(d);
  }
  if (static_cast<int>(days.size()) > count) days.erase(days.begin(), days.end() - count);
  Walk walk(seed);
  std::vector<KLineRecord> bars;
  double open = std::max(price, 1000);
  for (PackedMinuteStamp d : days) {
    bars.push_back(MakeBar(d, open, walk));
    // The walk is pulled back towards the price, so that it stays near it.
    open = bars.back().close * 0.9 + std::max(price, 1000) * 0.1;
  }
  return bars;
}

// n one-minute bars, 240 a day from 09:30, of the days from 2000 on.
std::vector<KLineRecord> MinuteBars(uint32_t n) {
  Walk walk(20261213);
  std::vector<KLineRecord> bars;
  bars.reserve(n);
  PackedMinuteStamp day = PackedMinuteStamp::Make(2000, 1, 3);
  double open = 3000;
  for (uint32_t i = 0; i < n; ++i) {
    if (i > 0 && i % 240 == 0) day = NextDay(day);
    const uint32_t minute = 9 * 60 + 30 + i % 240;
    bars.push_back(MakeBar(PackedMinuteStamp::Make(day.Year(), day.Month(), day.Day(), minute / 60, minute % 60),
                           open, walk));
    open = bars.back().close * 0.9 + 300;
  }
  return bars;
}

// The run tree, the demo market loaded at 10:30 of its day, the run tree's
// colour scheme, fonts and chart settings, and its formula store.
struct Environment {
  bench::ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  std::unique_ptr<BenchPage> page;
  std::vector<STKPTR> futures;  // the instruments of the first futures market
  int32_t savedMax = MaxDataRecords;
  std::string error;

  explicit Environment(int32_t maxRecords) {
    GetMarketLoadHooks() = MarketLoadHooks{};
    MaxDataRecords = maxRecords;
    if (!demomarket::WriteDemoMarket("..\\cfg", "..\\data", kYear, kMonth, kDay, &error, {}, nullptr)) return;
    bench::WriteChartSettings(tree, ZK_RUNTREE "/seeds/cfg");
    SetUserFolder("..\\..\\ZenkUser\\");
    io = std::make_unique<TDataIO>();
    if (!io->Succeeded() || !FindFutures()) {
      error = "the demo market could not be loaded";
      return;
    }
    LoadColorScheme(0);
    LoadFontScheme(0);
    CreateViewFonts();
    LoadChartSettings();
    CreateBuiltinPools();
    GetZkIndexManager().Clear();
    if (!LoadSeedFolder(ZK_RUNTREE "/formulas", GetZkIndexManager(), &error)) return;
    page = std::make_unique<BenchPage>(kWidth, kHeight);
  }
  ~Environment() {
    page.reset();
    PumpAll();
    FreeDataAgents();
    GetZkIndexManager().Clear();
    io.reset();
    ClearMarketTables();
    MaxDataRecords = savedMax;
  }
  Environment(const Environment &) = delete;
  Environment &operator=(const Environment &) = delete;

  bool Ready() const { return page != nullptr; }

  bool FindFutures() {
    for (uint32_t m = 0; m < 128 && futures.empty(); ++m) {
      TMarketData *d = GetMarketData(m);
      // A market of day hours only, trading at the demo day's 10:30.
      if (d == nullptr || d->info.type != kFuturesMarketType || d->quotes == nullptr ||
          d->info.dayOpen > kTradeMinute || d->info.dayClose <= kTradeMinute || d->info.dayClose > 24 * 60)
        continue;
      for (uint32_t i = 0; i < d->instrumentCount; ++i) {
        const STKPTR h(static_cast<uint8_t>(m), static_cast<uint16_t>(i));
        if (h.GetNameRecord() != nullptr && h.GetQuote() != nullptr) futures.push_back(h);
      }
      DateTimeRecord now{};
      now.Set(kYear, kMonth, kDay, kTradeMinute / 60, kTradeMinute % 60, 0);
      d->SetMarketTime(now);
      d->ComputeTradeDate();
    }
    return futures.size() > kMostOverlays;
  }

  // count bars of the instrument: count - 1 in its day file, and today's
  // from its quote, which opens at its last price.
  bool PrepareDayBars(STKPTR instrument, int count) const {
    StkQuoteRecord *quote = instrument.GetQuote();
    if (quote == nullptr) return false;
    // The quote record is packed: its fields are read and written by value.
    const int32_t last = quote->last;
    quote->last = std::max<int32_t>(last, 1000);
    quote->open = quote->high = quote->low = quote->last;
    return WriteDayFile(instrument, count - 1);
  }

  // The instrument's day file with count bars.
  bool WriteDayFile(STKPTR instrument, int count) const {
    const StkNameRecord *name = instrument.GetNameRecord();
    const TMarketData *store = GetMarketData(instrument.market);
    if (name == nullptr || store == nullptr) return false;
    const std::string code(name->code, strnlen(name->code, sizeof name->code));
    std::string path = BarFilePath(*store, code.c_str(), kBarFileDay);
    if (path.rfind("..\\", 0) != 0) return false;
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::vector<KLineRecord> bars = DayBars(count, instrument.GetQuote()->last, instrument.ToInt());
    tree.Write("Zenk/" + path.substr(3),
               std::string(reinterpret_cast<const char *>(bars.data()), bars.size() * sizeof(KLineRecord)));
    return true;
  }

  // A shown chart of the instrument in a period filling the page, the side
  // panel hidden, with these panes and the indicators chained on the main
  // one.
  TTechForm *Chart(STKPTR instrument, int32_t period, std::vector<const char *> panes,
                   std::vector<const char *> chained) const {
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kViewKLine, attr);
    attr.Instrument = instrument;
    attr.Period = period;
    MVCDATA_16 *data = NewPaneData();
    data->PaneCount = static_cast<int32_t>(panes.size());
    for (auto &name : data->PaneIndicators) std::memset(name, 0, sizeof name);
    for (auto &name : data->OverlayIndicators) std::memset(name, 0, sizeof name);
    for (size_t i = 0; i < panes.size(); ++i) SetName(data->PaneIndicators[i], panes[i]);
    for (size_t i = 0; i < chained.size(); ++i) SetName(data->OverlayIndicators[i], chained[i]);
    data->InfoVisible = 0;
    PaneViewArgs args;
    args.page = page.get();
    args.attr = &attr;
    args.data = data;
    auto *chart = new TTechForm(args);
    chart->SetBounds(0, 0, kWidth, kHeight);
    chart->AfterShow();
    PumpAll();
    return chart;
  }
};

// Names of the chart's main-pane indicators, the head of the chain first.
std::vector<std::string> MainChain(const TTechForm &chart) {
  std::vector<std::string> names;
  for (const CZkIndex *index = chart.PaneIndex[0]; index != nullptr; index = index->next)
    names.emplace_back(index->name, strnlen(index->name, sizeof index->name));
  return names;
}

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

// A trade as the main window hands it on: the quote event to the chart,
// then the agents' update, whose 2559 reaches the chart.
void PassTrade(TTechForm &chart, STKPTR instrument) {
  const ZKMSGPKG notice{instrument, kTradeMask};
  chart.NotifyEvent(kEventQuote, instrument, 0, kTradeMask);
  UpdateAgentsOnQuote(instrument.ToInt(), &notice, kTradeMask);
  PumpAll();
}

// Paints the off-screen chart and composes the window from it.
void Repaint(TTechForm &chart) {
  chart.PaintTechChart();
  chart.RedrawScreen(true);
}

// --- Full repaint ---------------------------------------------------------------

void BM_KLineFullRepaint(benchmark::State &state) {
  Environment env(kRecordRoom);
  const STKPTR instrument = env.futures.empty() ? STKPTR() : env.futures[0];
  if (!env.Ready() || !env.PrepareDayBars(instrument, kRepaintBars)) {
    state.SkipWithError(("the demo market or the formula store could not be made: " + env.error).c_str());
    return;
  }
  TTechForm *chart = env.Chart(instrument, kDayPeriod, {"K", "VOL", "MACD"}, {"MA"});
  // A trade opens today's bar; all bars shown, the oldest at the left edge.
  NextTrade(*instrument.GetQuote(), instrument.GetQuote()->last, 0);
  PassTrade(*chart, instrument);
  chart->FirstBar = 0;
  if (chart->BarCount != kRepaintBars || MainChain(*chart) != std::vector<std::string>{"K", "MA"} ||
      chart->VisibleBarCount() != kRepaintBars) {
    const std::string why = "the chart shows " + std::to_string(chart->VisibleBarCount()) + " of " +
                            std::to_string(chart->BarCount) + " bars with " +
                            std::to_string(MainChain(*chart).size()) + " main indicators, not 300 with K and MA";
    state.SkipWithError(why.c_str());
    return;
  }
  benchpage::Surface from(kWidth, kHeight);
  benchpage::Surface to(kWidth, kHeight);
  double repaintNs = 0, blitNs = 0, paintNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    chart->PaintTechChart();
    const double painted = bench::NowNs();
    chart->RedrawScreen(true);
    const double t1 = bench::NowNs();
    paintNs += painted - t0;
    BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    repaintNs += t1 - t0;
    blitNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["repaint_ms"] = repaintNs / n / 1e6;
  state.counters["paint_ms"] = paintNs / n / 1e6;
  state.counters["blit_ns"] = blitNs / n;
  state.counters["ratio"] = blitNs > 0 ? repaintNs / blitNs : 0;
}
BENCHMARK(BM_KLineFullRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- One quote to the screen ---------------------------------------------------

void BM_KLineQuoteToScreen(benchmark::State &state) {
  const int overlays = static_cast<int>(state.range(0));
  Environment env(kRecordRoom);
  bool files = env.Ready();
  for (int k = 0; files && k <= overlays; ++k)
    files = env.PrepareDayBars(env.futures[static_cast<size_t>(k)], kQuoteBars);
  if (!files) {
    state.SkipWithError(("the demo market or the formula store could not be made: " + env.error).c_str());
    return;
  }
  const STKPTR instrument = env.futures[0];
  StkQuoteRecord &quote = *instrument.GetQuote();
  const int32_t base = quote.last;
  TTechForm *chart = env.Chart(instrument, kDayPeriod, {"K", "VOL", "MACD"}, {"MA"});
  for (int k = 1; k <= overlays; ++k) chart->AddOverlay(env.futures[static_cast<size_t>(k)], true, false);
  int step = 0;
  // The first trade opens today's bar; the timed ones update it.
  NextTrade(quote, base, step++);
  PassTrade(*chart, instrument);
  int overlaid = 0;
  for (const COverlappedStock *o = chart->Overlays; o != nullptr; o = o->Next) ++overlaid;
  if (chart->BarCount != kQuoteBars || overlaid != overlays || chart->TimeAxisCount != kQuoteBars) {
    const std::string why = "the chart holds " + std::to_string(chart->BarCount) + " bars, " +
                            std::to_string(chart->TimeAxisCount) + " axis positions and " +
                            std::to_string(overlaid) + " overlays";
    state.SkipWithError(why.c_str());
    return;
  }
  double quoteNs = 0, repaintNs = 0;
  for (auto _ : state) {
    NextTrade(quote, base, step++);
    const double t0 = bench::NowNs();
    PassTrade(*chart, instrument);
    const double t1 = bench::NowNs();
    Repaint(*chart);
    const double t2 = bench::NowNs();
    quoteNs += t1 - t0;
    repaintNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  if (chart->Bars[chart->BarCount - 1].close != quote.last) {
    state.SkipWithError("the chart's newest bar does not hold the last trade");
    return;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bars"] = chart->BarCount;
  state.counters["axis"] = chart->TimeAxisCount;
  state.counters["quote_us"] = quoteNs / n / 1e3;
  state.counters["repaint_us"] = repaintNs / n / 1e3;
  state.counters["ratio"] = repaintNs > 0 ? quoteNs / repaintNs : 0;
}
BENCHMARK(BM_KLineQuoteToScreen)->Arg(0)->Arg(kMostOverlays)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- One trade's recalculation over many and few bars ---------------------------

// A chart with K, MACD and KDJ over n one-minute bars of its agent, and the
// bars its trades open.
struct TickChart {
  TTechForm *chart = nullptr;
  std::vector<KLineRecord> bars;  // n, then the kOpened bars to open
  uint32_t n = 0;
  int trades = 0;
  Walk walk{7};

  bool Make(const Environment &env, STKPTR instrument, uint32_t count) {
    n = count;
    bars = MinuteBars(n + kOpened);
    chart = env.Chart(instrument, kMinutePeriod, {"K", "MACD", "KDJ"}, {});
    CDataAgent *agent = chart->SeriesAgent >= 0 ? GetDataAgent(chart->SeriesAgent) : nullptr;
    if (agent == nullptr) return false;
    MemFree(agent->records);
    agent->records = MemAlloc(sizeof(KLineRecord) * n);
    if (agent->records == nullptr) return false;
    std::memcpy(agent->records, bars.data(), sizeof(KLineRecord) * n);
    agent->recordSize = sizeof(KLineRecord);
    agent->recordCount = static_cast<int32_t>(n);
    Restart();
    return chart->BarCount == n && chart->PaneIndex[1] != nullptr && chart->PaneIndex[2] != nullptr &&
           MemSize(chart->Bars) >= sizeof(KLineRecord) * (n + kOpened);
  }

  // The agent's bars loaded again and every indicator calculated in full.
  void Restart() {
    chart->LoadSeries(false, false, 2);
    chart->RecalcIndicators(nullptr, false);
  }

  // The next trade in the chart's copy of the bars: every fourth opens a
  // new bar, the others move the newest one.
  void Trade() {
    if (chart->BarCount >= n + kOpened) Restart();
    if (trades++ % 4 == 0) {
      chart->Bars[chart->BarCount] = bars[chart->BarCount];
      ++chart->BarCount;
      return;
    }
    KLineRecord &bar = chart->Bars[chart->BarCount - 1];
    bar.close = static_cast<int32_t>(bar.open * (1 + (walk.Next() - 0.5) * 0.04));
    bar.high = std::max(bar.high, bar.close);
    bar.low = std::min(bar.low, bar.close);
    bar.volume += 10;
  }

  // The trade's recalculation as the chart runs it: the main indicator on
  // the agent's report, the sub panes on the refresh tick.
  void Recalculate() {
    const STKPTR own = chart->Attr.Instrument;
    chart->RecalcIndicators(&own, true);
    chart->SubPanesDirty = true;
    chart->FullRecalcDue = true;
    chart->CalcDeferred();
  }

  // The newest bar's values of every variable of every pane.
  std::vector<double> Newest() const {
    std::vector<double> values;
    for (const CZkIndex *head : chart->PaneIndex)
      for (const CZkIndex *index = head; index != nullptr; index = index->next)
        for (const CZkIndexVariable *v = index->variables; v != nullptr; v = v->next)
          values.push_back(v->GetValue(chart->BarCount - 1));
    return values;
  }

  // Whether the updates left what a whole recalculation gives.
  bool MatchesWholeRecalculation() {
    const std::vector<double> updated = Newest();
    chart->RecalcIndicators(nullptr, false);
    const std::vector<double> whole = Newest();
    if (updated.size() != whole.size() || updated.empty()) return false;
    for (size_t i = 0; i < whole.size(); ++i) {
      if (std::fabs(updated[i] - whole[i]) > 1e-6 * std::max(1.0, std::fabs(whole[i]))) return false;
    }
    return true;
  }
};

void BM_KLineTickRecalcScaling(benchmark::State &state) {
  Environment env(static_cast<int32_t>(kManyBars + kOpened));
  if (!env.Ready()) {
    state.SkipWithError(("the demo market or the formula store could not be made: " + env.error).c_str());
    return;
  }
  TickChart many;
  TickChart few;
  if (!many.Make(env, env.futures[0], kManyBars) || !few.Make(env, env.futures[1], kFewBars)) {
    state.SkipWithError("the charts do not hold their bars with K, MACD and KDJ");
    return;
  }
  double manyNs = 0, fewNs = 0;
  for (auto _ : state) {
    many.Trade();
    few.Trade();
    const double t0 = bench::NowNs();
    many.Recalculate();
    const double t1 = bench::NowNs();
    few.Recalculate();
    const double t2 = bench::NowNs();
    manyNs += t1 - t0;
    fewNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  if (!many.MatchesWholeRecalculation() || !few.MatchesWholeRecalculation()) {
    state.SkipWithError("the updated indicators differ from a whole recalculation");
    return;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["many_ns"] = manyNs / n;
  state.counters["few_ns"] = fewNs / n;
  state.counters["ratio"] = fewNs > 0 ? manyNs / fewNs : 0;
}
BENCHMARK(BM_KLineTickRecalcScaling)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- The mouse over 128 drawings --------------------------------------------------

// 128 drawings of the chart's main pane, of the types that need no dialog,
// spread over the visible bars.
bool AddDrawings(TTechForm &chart) {
  static const int kTypes[] = {kLineTwoPoint, kLineSegment,     kLineParallel,   kLineGolden,     kLinePercent,
                               kLineBox,      kLineGannFan,     kLineSpeedResistance, kLineHorizontal, kLineVertical,
                               kLineBisectorUp, kLineBisectorDown, kLineUpArrow, kLineDownArrow};
  const uint32_t first = chart.FirstVisibleBar();
  const auto visible = static_cast<uint32_t>(chart.VisibleBarCount());
  if (visible < 20) return false;
  const double low = chart.PaneRange[0][0];
  const double high = chart.PaneRange[0][1];
  for (int i = 0; i < kTechMaxLines; ++i) {
    TLine *line = CreateLineByType(kTypes[i % std::size(kTypes)]);
    if (line == nullptr) return false;
    const uint32_t a = first + static_cast<uint32_t>(i * 7) % (visible - 10);
    line->State = 1;
    line->Context.Pane = 0;
    line->Anchors[0].Time = chart.TimeAxis[a];
    line->Anchors[1].Time = chart.TimeAxis[a + 9];
    line->Anchors[0].Price = static_cast<float>(low + (high - low) * (0.2 + 0.005 * (i % 100)));
    line->Anchors[1].Price = static_cast<float>(low + (high - low) * (0.7 - 0.004 * (i % 100)));
    line->Color = RGB(200, 200, 40);
    chart.Lines[chart.LineCount++] = line;
  }
  chart.SelectedLine = chart.LineCount;
  chart.UpdateLineContexts();
  return true;
}

// A chart of 15,000 day bars with K and MA, VOL and MACD, 128 drawings on
// its main pane and the cross-hair on; null after a skip.
TTechForm *DrawingChart(Environment &env, benchmark::State &state) {
  const STKPTR instrument = env.futures.empty() ? STKPTR() : env.futures[0];
  if (!env.Ready() || !env.PrepareDayBars(instrument, kQuoteBars)) {
    state.SkipWithError(("the demo market or the formula store could not be made: " + env.error).c_str());
    return nullptr;
  }
  TTechForm *chart = env.Chart(instrument, kDayPeriod, {"K", "VOL", "MACD"}, {"MA"});
  NextTrade(*instrument.GetQuote(), instrument.GetQuote()->last, 0);
  PassTrade(*chart, instrument);
  chart->PaintTechChart();
  if (chart->BarCount != kQuoteBars || !AddDrawings(*chart)) {
    state.SkipWithError(("the chart holds " + std::to_string(chart->BarCount) + " bars, not 15,000").c_str());
    return nullptr;
  }
  chart->CursorBarOn = true;
  Repaint(*chart);
  return chart;
}

// BM_KLineMouseMoves: 1,000 real moves of the pointer over the plot (the
// cross-hair, its labels, the cursor bar and the hover test of 128
// drawings), against one full-surface BitBlt each; "ratio" is per move.
// The off-screen chart is never painted: a pixel set in it survives.
void BM_KLineMouseMoves(benchmark::State &state) {
  constexpr int kMoves = 1000;
  Environment env(kRecordRoom);
  TTechForm *chart = DrawingChart(env, state);
  if (chart == nullptr) return;
  const RECT plot = chart->ValueRect(0);
  const int width = plot.right - plot.left - 2;
  const int height = plot.bottom - plot.top - 20;
  benchpage::Surface from(kWidth, kHeight);
  benchpage::Surface to(kWidth, kHeight);
  constexpr int kSentinelX = 1;
  constexpr int kSentinelY = 1;
  chart->Canvas.SetPixel(kSentinelX, kSentinelY, RGB(1, 2, 3));
  double movesNs = 0, blitNs = 0;
  int step = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    for (int i = 0; i < kMoves; ++i, ++step) {
      const int x = plot.left + 1 + (step * 3) % width;
      const int y = plot.top + 20 + (step * 7) % height;
      chart->FormMouseMove(chart, TShiftState(), x, y);
    }
    const double t1 = bench::NowNs();
    BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    movesNs += t1 - t0;
    blitNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  BYTE r = 0, g = 0, b = 0;
  chart->Canvas.GetPixel(kSentinelX, kSentinelY, &r, &g, &b);
  if (r != 1 || g != 2 || b != 3) {
    state.SkipWithError("a mouse move painted the off-screen chart");
    return;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["move_us"] = movesNs / n / kMoves / 1e3;
  state.counters["blit_us"] = blitNs / n / 1e3;
  state.counters["ratio"] = blitNs > 0 ? movesNs / kMoves / blitNs : 0;
}
BENCHMARK(BM_KLineMouseMoves)->UseManualTime()->Unit(benchmark::kMicrosecond);

// BM_KLineRedrawDrawings: the window composed from the off-screen chart
// with its 128 drawings mapped and drawn, against one full-surface BitBlt.
void BM_KLineRedrawDrawings(benchmark::State &state) {
  Environment env(kRecordRoom);
  TTechForm *chart = DrawingChart(env, state);
  if (chart == nullptr) return;
  benchpage::Surface from(kWidth, kHeight);
  benchpage::Surface to(kWidth, kHeight);
  double redrawNs = 0, blitNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    chart->RedrawScreen(true);
    const double t1 = bench::NowNs();
    BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    redrawNs += t1 - t0;
    blitNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["redraw_us"] = redrawNs / n / 1e3;
  state.counters["ratio"] = blitNs > 0 ? redrawNs / blitNs : 0;
}
BENCHMARK(BM_KLineRedrawDrawings)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
