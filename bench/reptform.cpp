// The quote table's painting over the demo market: a full repaint of a
// 1920 x 1080 table of 30 columns (the tax-included ones among them)
// against one full-surface BitBlt, and one pushed quote to its repainted
// row of a 7,168-row table against a FillRect of that row. "ratio" is the
// table's time over the baseline's, both measured in the same iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchPage.h"
#include "bench/support/BenchSupport.h"
#include "core/env/ColorFont.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/vcl/Forms.h"
#include "quotetable/Reptform/Reptform.h"
#include "tools/demomarket/DemoMarket.h"
#include "views/base/ViewPage.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRowHeight = 20;
constexpr uint8_t kColumns[] = {0,  9,  1,  6,  10, 11, 25, 26, 28, 29, 7,  24, 59, 30, 27,
                                2,  3,  4,  5,  12, 8,  31, 32, 33, 60, 61, 39, 40, 88, 89};
static_assert(sizeof kColumns == 30);

using benchpage::BenchPage;
using benchpage::PumpAll;

// A surface of the screen's size.
struct Surface : benchpage::Surface {
  Surface() : benchpage::Surface(kWidth, kHeight) {}
};

// The demo market loaded, a colour scheme with distinct colours, and a
// quote table filling the page with rows of the largest market.
struct Setup {
  bench::ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  BenchPage *page = nullptr;
  TReport *report = nullptr;
  const TMarketData *market = nullptr;
  bool ok = false;

  explicit Setup(int rows) {
    GetMarketLoadHooks() = MarketLoadHooks{};
    std::string error;
    if (!demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 11, &error, {}, nullptr)) return;
    io = std::make_unique<TDataIO>();
    if (!io->Succeeded() || (market = LargestMarket()) == nullptr) return;
    for (int i = 0; i < kColorCount; ++i) ColorTable[i] = static_cast<int32_t>(RGB(i * 3, 255 - i * 3, 128));
    page = new BenchPage(kWidth, kHeight);
    report = new TReport(page, nullptr, nullptr, nullptr, nullptr);
    report->SetBounds(0, 0, kWidth, kHeight);
    FillTable(rows);
    PumpAll();
    ok = true;
  }
  ~Setup() {
    delete page;
    PumpAll();
    io.reset();
    ClearMarketTables();
  }

  static const TMarketData *LargestMarket() {
    const TMarketData *best = nullptr;
    for (uint32_t m = 0; m < 128; ++m) {
      const TMarketData *d = GetMarketData(m);
      if (d != nullptr && d->instrumentCount > 0 && (best == nullptr || d->instrumentCount > best->instrumentCount)) {
        best = d;
      }
    }
    return best;
  }

  // Rows cycling through the market's instruments, with last prices that
  // differ from the reference so that every cell shows a coloured text.
  void FillTable(int rows) {
    report->Attr.ColumnCount = static_cast<int32_t>(sizeof kColumns);
    std::copy(std::begin(kColumns), std::end(kColumns), report->Attr.Columns);
    for (int i = 0; i < rows; ++i) {
      BLKSTKPTR &row = report->Rows[i];
      row = BLKSTKPTR{};
      row.market = market->marketIndex;
      row.index = static_cast<uint16_t>(i % market->instrumentCount);
      row.kind = market->names[row.index].kindIndex;
    }
    report->RowCount = rows;
    TMsgDrawGrid *grid = report->DrawGrid1;
    grid->DefaultDrawing = false;
    grid->Options = TGridOptions{};
    grid->ColCount = static_cast<int>(sizeof kColumns);
    grid->RowCount = rows + 1;
    grid->FixedCols = 3;
    grid->DefaultRowHeight = kRowHeight;
    grid->DefaultColWidth = kWidth / static_cast<int>(sizeof kColumns);
    if (!grid->OnDrawCell) {
      grid->OnDrawCell = [this](TObject *s, int c, int r, const RECT &rect, TGridDrawState st) {
        report->DrawGrid1DrawCell(s, c, r, rect, st);
      };
    }
  }
};

void BM_ReportFullRepaint(benchmark::State &state) {
  Setup setup(kReportMaxRows);
  if (!setup.ok) {
    state.SkipWithError("the demo market or the table could not be made");
    return;
  }
  HWND grid = setup.report->DrawGrid1->Handle();
  Surface from;
  Surface to;
  double paintNs = 0, blitNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    RedrawWindow(grid, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const double t1 = bench::NowNs();
    BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    paintNs += t1 - t0;
    blitNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cells"] = setup.report->DrawGrid1->VisibleRowCount * static_cast<double>(sizeof kColumns);
  state.counters["paint_ns"] = paintNs / n;
  state.counters["blit_ns"] = blitNs / n;
  state.counters["ratio"] = blitNs > 0 ? paintNs / blitNs : 0;
}
BENCHMARK(BM_ReportFullRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The quoted instrument stands in the last visible row only, the table
// scrolled to its end, so the row search runs the whole table.
void BM_ReportQuoteToRow(benchmark::State &state) {
  Setup setup(kReportMaxRows);
  if (!setup.ok) {
    state.SkipWithError("the demo market or the table could not be made");
    return;
  }
  TReport *report = setup.report;
  TMsgDrawGrid *grid = report->DrawGrid1;
  grid->TopRow = grid->RowCount - grid->VisibleRowCount;
  const int last = report->RowCount - 1;
  BLKSTKPTR &row = report->Rows[last];
  row.index = static_cast<uint16_t>(setup.market->instrumentCount - 1);
  for (int i = 0; i < last; ++i) {
    if (report->Rows[i].index == row.index) report->Rows[i].index = 0;
  }
  const STKPTR quoted(static_cast<uint8_t>(row.market), row.index);
  Surface s;
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  const RECT band{0, 0, kWidth, kRowHeight};
  PumpAll();
  double quoteNs = 0, fillNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    report->NotifyEvent(0, quoted, 0, 1);
    const double t1 = bench::NowNs();
    FillRect(s.dc, &band, brush);
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    quoteNs += t1 - t0;
    fillNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  DeleteObject(HGDI(brush));
  const double n = static_cast<double>(state.iterations());
  state.counters["quote_ns"] = quoteNs / n;
  state.counters["fill_ns"] = fillNs / n;
  state.counters["ratio"] = fillNs > 0 ? quoteNs / fillNs : 0;
}
BENCHMARK(BM_ReportQuoteToRow)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
