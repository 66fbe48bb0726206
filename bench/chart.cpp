// One quote of a chart pane's instrument at 1920 x 1080 with its side panel
// shown: the quote event the main window fans out, the series message 2559
// of each of the pane's agents (board repaint and tick-list refill), and the
// side panel's paints they leave due, against one BitBlt of the whole
// surface. The chart area's own repaint belongs to the chart and is left
// out. "ratio" is the quote's time over the copy's, both measured in the
// same iterations.
//  /0  the side panel as the pane makes it;
//  /1  the price-volume page shown over a day of 10,000 ticks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchPage.h"
#include "bench/support/BenchSupport.h"
#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "market/series/DataAgent.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/vcl/Forms.h"
#include "tools/demomarket/DemoMarket.h"
#include "views/ChartPlaceholder/ChartPlaceholder.h"
#include "views/base/NewPaneData.h"
#include "views/base/ViewEventCode.h"
#include "views/base/ViewPage.h"
#include "views/helpers/ViewFonts.h"
#include "views/page/ViewFactory.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int32_t kDayTicks = 10000;
constexpr uint8_t kFuturesMarketType = 1;
// The quote changed its last price.
constexpr int32_t kLastPriceChanged = 0x1;

using benchpage::BenchPage;
using benchpage::PumpAll;

// A surface of the screen's size.
struct Surface : benchpage::Surface {
  Surface() : benchpage::Surface(kWidth, kHeight) {}
};

void SetFont(int n, const char *face, int height) {
  FontRecord &font = FontTable[n - 1];
  font.style = 0;
  font.height = height;
  std::snprintf(font.face, sizeof font.face, "%s", face);
}

// A day of ticks around the instrument's price: a random walk, sides and
// lots drawn at random, the open interest moving.
void FillDay(CDataAgent &agent, int32_t start) {
  std::mt19937 random(20261211);
  std::uniform_int_distribution<int> step(-1, 1);
  std::uniform_int_distribution<int> lots(1, 40);
  std::uniform_int_distribution<int> side(1, 2);
  std::uniform_int_distribution<int> change(-20, 20);
  auto *ticks = static_cast<TickRecord *>(agent.records);
  int32_t price = std::max(start, 1000);
  float openInterest = 100000;
  for (int32_t i = 0; i < kDayTicks; ++i) {
    TickRecord &t = ticks[i];
    std::memset(static_cast<void *>(&t), 0, sizeof t);
    const int seconds = 9 * 3600 + i * 14400 / kDayTicks;
    t.time = PackedSecondStamp::Make(12, 11, static_cast<uint32_t>(seconds / 3600),
                                     static_cast<uint32_t>(seconds / 60 % 60), static_cast<uint32_t>(seconds % 60));
    price += step(random);
    t.price = price;
    t.direction = static_cast<uint8_t>(side(random));
    t.volume = lots(random);
    openInterest += static_cast<float>(change(random));
    t.secondQuantity = openInterest;
  }
  agent.recordCount = kDayTicks;
}

// The demo market loaded, a colour scheme of distinct colours, the views'
// fonts, and a trend chart pane of a futures instrument filling the page
// with its side panel shown.
struct Setup {
  bench::ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  BenchPage *page = nullptr;
  TChartPlaceholder *view = nullptr;
  STKPTR instrument;
  bool ok = false;

  explicit Setup(bool priceVolumePage) {
    GetMarketLoadHooks() = MarketLoadHooks{};
    std::string error;
    if (!demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 11, &error, {}, nullptr)) return;
    tree.Write("Zenk/cfg/defui.ini", "[UI]\r\nProperty=0\r\n");
    io = std::make_unique<TDataIO>();
    if (!io->Succeeded() || !FindFutures()) return;
    for (int i = 0; i < kColorCount; ++i) ColorTable[i] = static_cast<int32_t>(RGB(i * 3, 255 - i * 3, 128));
    SetFont(3, "宋体", 12);
    SetFont(4, "宋体", 12);
    SetFont(5, "Arial", 13);
    CreateViewFonts();
    StkQuoteRecord *quote = instrument.GetQuote();
    quote->high = quote->last + 500;
    quote->low = std::max(quote->last - 500, 1);
    page = new BenchPage(kWidth, kHeight);
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kViewTrend, attr);
    attr.Instrument = instrument;
    MVCDATA_16 *data = NewPaneData();
    data->InfoVisible = 1;
    PaneViewArgs args;
    args.page = page;
    args.attr = &attr;
    args.data = data;
    view = new TChartPlaceholder(args, kViewTrend);
    view->SetBounds(0, 0, kWidth, kHeight);
    view->AfterShow();
    PumpAll();
    if (priceVolumePage && !ShowPriceVolumePage()) return;
    RedrawWindow(view->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ok = view->Panel1->Visible;
  }
  ~Setup() {
    delete page;
    PumpAll();
    io.reset();
    ClearMarketTables();
  }

  bool FindFutures() {
    for (uint32_t m = 0; m < 128; ++m) {
      const TMarketData *d = GetMarketData(m);
      if (d == nullptr || d->info.type != kFuturesMarketType || d->instrumentCount == 0 || d->quotes == nullptr)
        continue;
      instrument = STKPTR(static_cast<uint8_t>(m), 0);
      return instrument.GetQuote() != nullptr;
    }
    return false;
  }

  // The 价 tab chosen, as a click on it leaves the panel: the page shown
  // over its tick series, which holds a day of ticks.
  bool ShowPriceVolumePage() {
    TStrings *tabs = view->TabChooser->Tabs;
    if (tabs->IndexOf("价") < 0) tabs->Add("价");
    view->TabChooser->TabIndex = tabs->IndexOf("价");
    view->PriceVolume->Visible = true;
    view->PriceVolumePaint(view->PriceVolume);
    CDataAgent *agent = view->TickDetailAgent >= 0 ? GetDataAgent(view->TickDetailAgent) : nullptr;
    if (agent == nullptr || agent->records == nullptr) return false;
    FillDay(*agent, instrument.GetQuote()->last);
    return true;
  }
};

void BM_ChartQuoteToSidePanel(benchmark::State &state) {
  Setup setup(state.range(0) == 1);
  if (!setup.ok) {
    state.SkipWithError("the demo market or the chart pane could not be made");
    return;
  }
  TChartPlaceholder *view = setup.view;
  StkQuoteRecord *quote = setup.instrument.GetQuote();
  const int32_t base = quote->last;
  HWND window = view->Handle;
  HWND panel = view->Panel1->Handle;
  Surface from;
  Surface to;
  int step = 0;
  double quoteNs = 0, blitNs = 0;
  for (auto _ : state) {
    quote->last = base + (step++ % 7) - 3;
    const double t0 = bench::NowNs();
    view->NotifyEvent(kEventQuote, setup.instrument, 0, kLastPriceChanged);
    for (int32_t agent : {view->TickAgent, view->TrendAgent, view->TickDetailAgent}) {
      if (agent >= 0) SendMessageA(window, kMsgSeriesAgent, 0, agent);
    }
    RedrawWindow(panel, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    const double t1 = bench::NowNs();
    ValidateRect(window, nullptr);
    BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    quoteNs += t1 - t0;
    blitNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["quote_ns"] = quoteNs / n;
  state.counters["blit_ns"] = blitNs / n;
  state.counters["ratio"] = blitNs > 0 ? quoteNs / blitNs : 0;
}
BENCHMARK(BM_ChartQuoteToSidePanel)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
