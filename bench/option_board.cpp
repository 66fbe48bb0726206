// The option board over a 50-strike month at 1920 x 1080: a full repaint
// of its grids and band with every cell flashing against one full-surface
// BitBlt, and the road of one option notice (a last-price change of the put
// in the last visible row, so the row search runs every visible row)
// repainted straight onto the put grid's canvas against a FillRect of that
// row side. "ratio" is the board's time over the baseline's, both measured
// in the same iterations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/BenchPage.h"
#include "bench/support/BenchSupport.h"
#include "core/env/ColorFont.h"
#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "options/board/Repttstlform.h"
#include "options/calc/CalcCenter.h"
#include "options/calc/OptionsCalculator.h"
#include "options/datacenter/DataCenter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/user/Paint.h"
#include "tools/demomarket/DemoMarket.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Must equal the strikes=50 of the description: the setup reports an error when the board's
// RowOrder holds any other count.
constexpr size_t kStrikes = 50;

// The index and one month of 50 strikes, a call and a put each.
const char8_t kDescription[] = u8R"(
zone 8 北京时间
market 1000 0 SHSE 股票指数 0930 1500
kind 10 指数 0930-1130,1300-1500
index 指数 000300 沪深300 div=100 unit=100 price=4620.00 vol=180000000 amount=4000
market 2301 1 CFFEXOPT 中金所期权 0930 1500 codes=cffex
kind 112 股指期权 0930-1130,1300-1500
option 股指期权 IO IO of=000300 tick=0.2 div=10 unit=100 strikes=50 step=25 iv=18 months=1 expiry=fri3 vol=8000 oi=20000
)";

// The market loaded, distinct colours, and a board filling the page on the
// month's first option.
struct Setup {
  bench::ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  benchpage::BenchPage *page = nullptr;
  TReportTStl *board = nullptr;
  // Empty on success; each early return in the constructor either fills it or leaves it as the
  // demo market writer set it.
  std::string error;

  Setup() {
    // Load hooks are reset to a default MarketLoadHooks before the market is written and loaded.
    GetMarketLoadHooks() = MarketLoadHooks{};
    demomarket::WriteOptions options;
    options.description = reinterpret_cast<const char *>(kDescription);
    if (!demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 11, &error, options)) return;
    io = std::make_unique<TDataIO>();
    if (!io->Succeeded()) {
      error = "TDataIO failed";
      return;
    }
    DataCenter::GetInstance()->ReloadAll(nullptr);
    // Colour i is RGB(i * 3, 255 - i * 3, 128); for example, i = 10 gives RGB(30, 225, 128), so
    // neighbouring entries differ in red and green.
    for (int i = 0; i < kColorCount; ++i) ColorTable[i] = static_cast<int32_t>(RGB(i * 3, 255 - i * 3, 128));
    // The index is looked up by code in the market numbered 1000 of the description.
    const STKPTR index(FindInstrumentByCode("000300", FindMarketIndex(1000)));
    const std::vector<STKPTR> chain = GetOptionsCalculator()->GetOptionList(index);
    if (chain.empty()) {
      error = "no options on 000300";
      return;
    }
    page = new benchpage::BenchPage(kWidth, kHeight);
    VIEW_ATTR_15 attr;
    attr.Kind = 8198;
    attr.Instrument = chain.front();
    attr.FontStep = 1;
    // The board gets the page as its first argument, and the destructor deletes only the page.
    board = new TReportTStl(page, nullptr, nullptr, nullptr, &attr);
    board->SetBounds(0, 0, kWidth, kHeight);
    board->AfterShow();
    benchpage::PumpAll();
    // The board stays set here; the non-empty error alone makes both benchmarks skip.
    if (board->RowOrder.size() != kStrikes) {
      error = "the month holds " + std::to_string(board->RowOrder.size()) + " rows";
    }
  }
  ~Setup() {
    // When the constructor returned early, page is still nullptr, and deleting it does nothing.
    delete page;
    benchpage::PumpAll();
    DataCenter::FreeInstance();
    CalcCenter::FreeInstance();
    io.reset();
    ClearMarketTables();
  }
};

void BM_OptionBoardFullRepaint(benchmark::State &state) {
  Setup setup;
  // Falls back to "no board" when no error text was set.
  if (!setup.error.empty() || setup.board == nullptr) {
    state.SkipWithError(setup.error.empty() ? "no board" : setup.error.c_str());
    return;
  }
  TReportTStl *board = setup.board;
  // The board's timer is disabled before the loop, so it cannot fire between iterations.
  board->Timer1->Enabled = false;
  // Every call and put cell is marked once, before the loop, with all eight mask bits and the
  // board's current flash tick.
  for (auto &[key, row] : board->Rows) {
    for (BLKSTKPTR *cell : {&row.Call, &row.Put}) {
      cell->ChangeMask = 0xFF;
      cell->ChangeTick = board->FlashTick;
    }
  }
  benchpage::Surface from(kWidth, kHeight);
  benchpage::Surface to(kWidth, kHeight);
  double paintNs = 0, blitNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    // RDW_UPDATENOW makes RedrawWindow paint the board and, through RDW_ALLCHILDREN, its children
    // before it returns, so the paint falls inside t0 to t1.
    RedrawWindow(board->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const double t1 = bench::NowNs();
    BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    // Keeps the copy from being moved past the second timestamp.
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    paintNs += t1 - t0;
    blitNs += t2 - t1;
    // Only the repaint is the benchmark's time; the blit enters the ratio alone.
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<int>(board->DrawGrid1->VisibleRowCount);
  state.counters["columns"] = board->ColCount;
  state.counters["paint_ns"] = paintNs / n;
  state.counters["blit_ns"] = blitNs / n;
  state.counters["ratio"] = blitNs > 0 ? paintNs / blitNs : 0;
}
BENCHMARK(BM_OptionBoardFullRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_OptionBoardNoticeToRow(benchmark::State &state) {
  Setup setup;
  if (!setup.error.empty() || setup.board == nullptr) {
    state.SkipWithError(setup.error.empty() ? "no board" : setup.error.c_str());
    return;
  }
  TReportTStl *board = setup.board;
  TMsgDrawGrid *grid = board->DrawGrid1;
  // The last visible row, capped at the number of rows; with TopRow 1 and 20 visible rows, this
  // picks row 20.
  const int row = std::min<int>(grid->TopRow + grid->VisibleRowCount - 1, static_cast<int>(board->RowOrder.size()));
  TStlStk *stk = board->RowAt(row);
  if (stk == nullptr || stk->HasPut == 0) {
    state.SkipWithError("the last visible row has no put");
    return;
  }
  // The notice names the put of that row by its market and index.
  const STKPTR quoted(static_cast<uint8_t>(stk->Put.market), stk->Put.index);
  benchpage::Surface s(kWidth, kHeight);
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  const RECT band{0, 0, board->DrawGrid2->Width, grid->DefaultRowHeight};
  double noticeNs = 0, fillNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    board->NotifyEvent(0, quoted, 0, 1);
    const double t1 = bench::NowNs();
    FillRect(s.dc, &band, brush);
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    noticeNs += t1 - t0;
    fillNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  // The brush, made once before the loop, is freed after it.
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  const double n = static_cast<double>(state.iterations());
  state.counters["row"] = row;
  state.counters["columns"] = board->ColCount;
  state.counters["notice_ns"] = noticeNs / n;
  state.counters["fill_ns"] = fillNs / n;
  // 0 when the fill measured no time, so no division by zero takes place.
  state.counters["ratio"] = fillNs > 0 ? noticeNs / fillNs : 0;
}
BENCHMARK(BM_OptionBoardNoticeToRow)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
