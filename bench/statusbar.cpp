// The status bar and the quote strip over the demo market: one quote of an
// instrument that is both a status-bar index and a strip cell, repainting
// the index panel and that cell, against a BitBlt of the status bar and of
// one cell; and one step of a news line of 20 items, against a BitBlt of the
// news panel. "ratio" is the measured time over the baseline's, both taken
// in the same iterations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/BenchPage.h"
#include "bench/support/BenchSupport.h"
#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "frame/main/Mainform.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "market/store/QuoteNotice.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "tools/demomarket/DemoMarket.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr uint8_t kSettingIni = 4;

using benchpage::PumpAll;

// The demo market, a main window of the screen's size with the strip shown
// over a block of the first market, whose first instrument is also the
// first index entry of the status bar.
struct Setup {
  bench::ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  std::unique_ptr<TMFrame> frame;
  STKPTR quoted;
  bool ok = false;

  Setup() {
    GetMarketLoadHooks() = MarketLoadHooks{};
    std::string error;
    if (!demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 11, &error, {}, nullptr)) return;
    io = std::make_unique<TDataIO>();
    const TMarketData *market = GetMarketData(0);
    if (!io->Succeeded() || market == nullptr || market->instrumentCount == 0) return;
    for (int i = 0; i < kColorCount; ++i) ColorTable[i] = static_cast<int32_t>(RGB(i * 3, 255 - i * 3, 128));
    quoted = STKPTR(static_cast<uint8_t>(market->marketIndex), 0);
    const std::string entry = std::string("指数,") + std::to_string(market->info.code) + "," + market->names[0].code + ",2";
    ConfigureMgr::Instance()->SetString(kSettingIni, "StatusBar", "Stock1", entry.c_str());
    DataCenter::GetInstance()->GetDataCenter(kSBStockDataCenter)->LoadData(nullptr);
    const int32_t block = AddMarketBlock("行情", market->marketIndex);
    if (block < 0) return;
    frame = std::make_unique<TMFrame>(nullptr);
    frame->SetBounds(0, 0, kWidth, kHeight);
    frame->OnCreate = nullptr;
    frame->Show();
    frame->DrawGrid1->Visible = true;
    frame->Splitter1->Visible = true;
    frame->Q1->Checked = true;
    frame->DrawGrid1->ColCount = 2;
    frame->SetQuoteStripBlock(block);
    frame->PlaceQuoteStrip();
    PumpAll();
    ok = frame->IsStatusBarInstrument(quoted) && frame->StripEntry(0) == quoted;
  }
  ~Setup() {
    frame.reset();
    PumpAll();
    DataCenter::FreeInstance();
    ClearBlocks(true);
    io.reset();
    ClearMarketTables();
  }
};

void BM_StatusQuoteRepaint(benchmark::State &state) {
  Setup setup;
  if (!setup.ok) {
    state.SkipWithError("the demo market or the main window could not be made");
    return;
  }
  TMFrame &frame = *setup.frame;
  StkQuoteRecord *quote = setup.quoted.GetQuote();
  const int cellWidth = frame.DrawGrid1->DefaultColWidth;
  const int cellHeight = frame.DrawGrid1->DefaultRowHeight;
  const int barHeight = frame.StatusBar->Height;
  benchpage::Surface from(kWidth, barHeight + cellHeight);
  benchpage::Surface to(kWidth, barHeight + cellHeight);
  const HWND indexPanel = frame.Panel2->Handle;
  double quoteNs = 0, blitNs = 0;
  int32_t step = 0;
  for (auto _ : state) {
    quote->last += (++step & 1) != 0 ? 7 : -5;
    ZKMSGPKG slot{setup.quoted, kChangeLast};
    const double t0 = bench::NowNs();
    frame.FanOutQuote(&slot, false);
    UpdateWindow(indexPanel);
    const double t1 = bench::NowNs();
    BitBlt(to.dc, 0, 0, kWidth, barHeight, from.dc, 0, 0, SRCCOPY);
    BitBlt(to.dc, 0, barHeight, cellWidth, cellHeight, from.dc, 0, barHeight, SRCCOPY);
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
BENCHMARK(BM_StatusQuoteRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_NewsLineStep(benchmark::State &state) {
  Setup setup;
  if (!setup.ok) {
    state.SkipWithError("the demo market or the main window could not be made");
    return;
  }
  TMFrame &frame = *setup.frame;
  for (int i = 0; i < 20; ++i) {
    const std::string text = "新闻标题第" + std::to_string(i + 1) + "条：期货市场今日收盘综述";
    frame.NewsTicker.Append(text.c_str(), 12 * static_cast<int32_t>(text.size() / 2));
  }
  const int width = frame.Panel1->Width;
  const int height = frame.Panel1->Height;
  // Far enough in that every item stays on the line while the benchmark runs.
  frame.NewsTickerOffset = width;
  benchpage::Surface from(width, height);
  benchpage::Surface to(width, height);
  double stepNs = 0, blitNs = 0;
  for (auto _ : state) {
    if (frame.NewsTickerOffset >= frame.NewsTicker.First()->width + width - 1) frame.NewsTickerOffset = width;
    const double t0 = bench::NowNs();
    frame.ScrollNewsLine();
    const double t1 = bench::NowNs();
    BitBlt(to.dc, 0, 0, width, height, from.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    stepNs += t1 - t0;
    blitNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["items"] = frame.NewsTicker.Count();
  state.counters["step_ns"] = stepNs / n;
  state.counters["blit_ns"] = blitNs / n;
  state.counters["ratio"] = blitNs > 0 ? stepNs / blitNs : 0;
}
BENCHMARK(BM_NewsLineStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
