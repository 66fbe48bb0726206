// The ranking view's repaint at 1920 x 1080: a real view on a page of the
// screen's size, its nine lists full (as many rows as a pane shows, with
// names, prices and values in every colour), each pane painted off-screen
// and copied to its window, against one BitBlt of the whole 1920 x 1080
// surface in the same iterations; "ratio" is the repaint's time over the
// BitBlt's. A second benchmark, without a goal, times the two halves alone:
// the nine pictures drawn into the shared bitmap (render_us) and the nine
// copies from it to the windows (copy_us), each against the same BitBlt.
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

// A full ranking view on a page of the screen's size.
struct FullView {
  FullView() : page(std::make_unique<benchpage::BenchPage>(kWidth, kHeight)) {
    for (int k = 0; k < kColorCount; ++k) ColorTable[k] = static_cast<int32_t>(RGB(10 + k * 3, 200 - k * 2, 40 + k));
    PaneViewArgs args;
    args.page = page.get();
    view = new TInteSort(args);
    view->SetBounds(0, 0, kWidth, kHeight);
    SendMessageA(view->Handle, kMsgPaneFirstShow, 0, 0);
    FillRows(*view);
    benchpage::PumpAll();
  }
  bench::ProgramTree tree;
  std::unique_ptr<benchpage::BenchPage> page;  // frees the view
  TInteSort *view = nullptr;
};

// Times work() against one BitBlt of the whole surface in each iteration.
template <typename Work>
void TimeAgainstBlit(benchmark::State &state, const char *name, Work work) {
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
  state.counters[name] = workNs / n / 1e3;
  state.counters["blit_us"] = blitNs / n / 1e3;
  state.counters["ratio"] = blitNs > 0 ? workNs / blitNs : 0;
}

void BM_RankingViewRepaint(benchmark::State &state) {
  FullView full;
  state.counters["rows"] = full.view->PaintContext.rowsPerPane;
  TimeAgainstBlit(state, "work_us", [&] {
    for (InteSortChild *pane : full.view->Panes) pane->Redraw();
  });
}
BENCHMARK(BM_RankingViewRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Argument 0: the nine pictures drawn into the shared bitmap; 1: the nine
// copies of it to the panes' windows.
void BM_RankingViewRepaintHalves(benchmark::State &state) {
  FullView full;
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(full.view->PaintContext.bitmap));
  if (state.range(0) == 0) {
    TimeAgainstBlit(state, "render_us", [&] {
      for (InteSortChild *pane : full.view->Panes)
        pane->Render(mem, static_cast<int>(pane->ClientWidth()), static_cast<int>(pane->ClientHeight()));
    });
  } else {
    TimeAgainstBlit(state, "copy_us", [&] {
      for (InteSortChild *pane : full.view->Panes) {
        HDC dc = pane->GetDC();
        BitBlt(dc, 0, 0, static_cast<int>(pane->ClientWidth()), static_cast<int>(pane->ClientHeight()), mem, 0, 0,
               SRCCOPY);
        pane->ReleaseDC(dc);
      }
    });
  }
  SelectObject(mem, old);
  DeleteDC(mem);
}
BENCHMARK(BM_RankingViewRepaintHalves)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
