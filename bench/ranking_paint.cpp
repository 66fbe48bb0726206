// The ranking view's repaint at 1920 x 1080: a real view on a page of the
// screen's size, its nine lists full (as many rows as a pane shows, with
// names, prices and values in every colour), each pane painted off-screen
// and copied to its window, against one BitBlt of the whole 1920 x 1080
// surface in the same iterations; "ratio" is the repaint's time over the
// BitBlt's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/support/BenchPage.h"
#include "bench/support/BenchSupport.h"
#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "views/Integsort/Integsort.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

const char *const kNames[] = {"云帆电气", "北辰材料", "海川食品", "明远药业", "上证指数", "沪深300"};

void FillRows(TInteSort &view) {
  const int rows = std::max(view.PaintContext.rowsPerPane, ranking::kMinListRows);
  for (int p = 0; p < ranking::kPaneCount; ++p) {
    EArray<ISCI> &list = view.Panes[p]->Rows;
    list.Clear();
    for (int i = 0; i < rows; ++i) {
      ISCI row{};
      const char *name = kNames[(p + i) % 6];
      std::memcpy(row.name, name, std::strlen(name));
      row.price = i % 7 == 6 ? 0 : 10.0 + i * 3.17 + p;
      row.value = (rows / 2 - i) * 1.234;
      row.flags = static_cast<uint32_t>(i % 4 == 0 ? 0x20 | 0x02 : i % 4 == 1 ? 0x80 | 0x08 : i % 4 == 2 ? 0x40 | 0x04 : 0);
      list.Add(row);
    }
  }
}

void BM_RankingViewRepaint(benchmark::State &state) {
  bench::ProgramTree tree;
  for (int k = 0; k < kColorCount; ++k) ColorTable[k] = static_cast<int32_t>(RGB(10 + k * 3, 200 - k * 2, 40 + k));
  auto page = std::make_unique<benchpage::BenchPage>(kWidth, kHeight);
  PaneViewArgs args;
  args.page = page.get();
  auto *view = new TInteSort(args);
  view->SetBounds(0, 0, kWidth, kHeight);
  SendMessageA(view->Handle, kMsgPaneFirstShow, 0, 0);
  FillRows(*view);
  benchpage::PumpAll();
  benchpage::Surface from(kWidth, kHeight);
  benchpage::Surface to(kWidth, kHeight);
  double workNs = 0, blitNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    for (InteSortChild *pane : view->Panes) pane->Redraw();
    const double t1 = bench::NowNs();
    BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    workNs += t1 - t0;
    blitNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["rows"] = view->PaintContext.rowsPerPane;
  state.counters["work_us"] = workNs / n / 1e3;
  state.counters["blit_us"] = blitNs / n / 1e3;
  state.counters["ratio"] = blitNs > 0 ? workNs / blitNs : 0;
  page.reset();
}
BENCHMARK(BM_RankingViewRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
