// Indicator panes painted by the formula engine at 1920 x 1080, over the
// indicator-pane picture of tools/panedemo (the simulator's 300 day bars of
// the demo contract, the run tree's formula store), each against one
// full-surface BitBlt in the same iterations; and antialiased segments
// written into the off-screen bitmap against LineTo of the same segments.
// The benchmark's time is the painting's; "ratio" is the painting time over
// the baseline's.
//  BM_IndicatorPanes       the main chart (candles with MA chained), VOL and
//                          MACD: value range, scale and outputs per pane,
//                          calculated before;
//  BM_DrawingStatementPane the drawing-formula pane with every statement's
//                          condition true at every visible bar;
//  BM_AntialiasedSegments  DrawAntialiasedLineDib against MoveToEx and
//                          LineTo with a one-pixel pen, 10,000 segments.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchPage.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/RunTreeSeeds.h"
#include "chart/routines/ChartRoutines.h"
#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "core/wnd/EDibBitmap.h"
#include "formula/functions/BuiltinTable.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "tools/panedemo/PaneDemo.h"

namespace {

using panedemo::kPictureHeight;
using panedemo::kPictureWidth;

constexpr int kSegments = 10000;

// The demo's drawing formula with every condition true: each statement
// paints at every visible bar (DRAWLINE starts at every other bar and ends
// at the next, each line running on to the right edge).
constexpr char kEveryBarFormula[] =
    "MID:=MA(CLOSE,20);\r\n"
    "UPPER:=MID+2*STD(CLOSE,20);\r\n"
    "LOWER:=MID-2*STD(CLOSE,20);\r\n"
    "DRAWGBK(1,COLORRGB(0,0,80),COLORRGB(0,0,0),1);\r\n"
    "FILLRGN(1,UPPER,LOWER),COLOR5A3214;\r\n"
    "VERTLINE(1),COLOR606060;\r\n"
    "DRAWKLINE(HIGH,OPEN,LOW,CLOSE);\r\n"
    "POLYLINE(1,MID),COLORFFFFFF;\r\n"
    "STICKLINE(1,UPPER,LOWER,4,1),COLOR00FFFF;\r\n"
    "DRAWLINE(1,LOW,1,HIGH,1),COLORFF8000,LINETHICK2;\r\n"
    "DRAWSL(1,HIGH,(MID-REF(MID,20))/20,5,2),COLOR80FF80;\r\n"
    "DRAWICON(1,LOWER,1),VALIGN2;\r\n"
    "DRAWTEXT(1,UPPER,'上轨'),ALIGN1,VALIGN2,COLORFFFFFF;\r\n"
    "DRAWNUMBER(1,CLOSE,CLOSE,0),ALIGN1,VALIGN1,COLOR00FFFF;";

// A text seed of the run tree's cfg folder.
std::string Seed(const char *name) { return bench::SeedText(ZK_RUNTREE "/seeds/cfg", name); }

// The off-screen bitmap of the picture, selected into a memory DC.
struct Picture {
  Picture() : dc(CreateCompatibleDC(nullptr)) {
    bitmap.Create(dc, kPictureWidth, kPictureHeight);
    previous = bitmap.SelectInto(dc);
  }
  ~Picture() {
    bitmap.Deselect(previous);
    DeleteDC(dc);
  }
  HDC dc;
  EDibBitmap bitmap;
  HGDIOBJ previous = nullptr;
};

// A run tree with the seeds' settings and colour scheme, the system
// formula store and the formula icons, and the picture prepared in it.
struct Setup {
  bench::ProgramTree tree;
  panedemo::PaneDemo demo;
  Picture picture;
  std::string error;
  bool ok = false;

  explicit Setup(const char *drawingFormula) {
    tree.Write("Zenk/cfg/Setting.ini", Seed("Setting.ini"));
    tree.Write("Zenk/cfg/clrfont.ini", Seed("clrfont.ini"));
    const std::string store = std::string(ZK_FORMULASTORE " ") + ZK_RUNTREE "/formulas . >/dev/null";
    const std::string icons = std::string(ZK_SKINMAKER " ") + ZK_RUNTREE "/../skinmaker/formulapictures.txt " +
                              tree.Path("Zenk").string() + " >/dev/null";
    if (std::system(store.c_str()) != 0 || std::system(icons.c_str()) != 0) {
      error = "the run tree's formula store or icons could not be made";
      return;
    }
    SetUserFolder("..\\..\\ZenkUser\\");
    CreateBuiltinPools();
    ok = demo.Prepare(&error) && (drawingFormula == nullptr || demo.SetDrawingFormula(drawingFormula, &error));
    if (ok) demo.PaintPicture(&picture.bitmap);
  }
};

// Paints the panes [from, to) per iteration, on the background the chart
// fills first (not timed), against one BitBlt of the whole surface.
void PaintPanes(benchmark::State &state, const char *drawingFormula, int from, int to) {
  Setup setup(drawingFormula);
  if (!setup.ok) {
    state.SkipWithError(setup.error.c_str());
    return;
  }
  benchpage::Surface source(kPictureWidth, kPictureHeight);
  benchpage::Surface target(kPictureWidth, kPictureHeight);
  HBRUSH background = CreateSolidBrush(static_cast<COLORREF>(ColorTable[0]));
  const RECT all{0, 0, kPictureWidth, kPictureHeight};
  double paintNs = 0, blitNs = 0;
  for (auto _ : state) {
    FillRect(setup.picture.dc, &all, background);
    const double t0 = bench::NowNs();
    for (int n = from; n < to; ++n) setup.demo.PaintPane(&setup.picture.bitmap, n);
    benchmark::ClobberMemory();
    const double t1 = bench::NowNs();
    BitBlt(target.dc, 0, 0, kPictureWidth, kPictureHeight, source.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    paintNs += t1 - t0;
    blitNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  DeleteObject(HGDI(background));
  const double n = static_cast<double>(state.iterations());
  state.counters["paint_ns"] = paintNs / n;
  state.counters["blit_ns"] = blitNs / n;
  state.counters["ratio"] = blitNs > 0 ? paintNs / blitNs : 0;
}

void BM_IndicatorPanes(benchmark::State &state) { PaintPanes(state, nullptr, 0, panedemo::kDrawingPane); }
BENCHMARK(BM_IndicatorPanes)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_DrawingStatementPane(benchmark::State &state) {
  PaintPanes(state, kEveryBarFormula, panedemo::kDrawingPane, panedemo::kPaneCount);
}
BENCHMARK(BM_DrawingStatementPane)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Segments of indicator lines: sweeps across the picture six pixels a bar,
// each a random walk at its own height.
std::vector<RECT> LineSegments() {
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> step(-24, 24);
  std::vector<RECT> segments;
  int x = 0, y = kPictureHeight / 2;
  while (static_cast<int>(segments.size()) < kSegments) {
    if (x + 6 >= kPictureWidth) {
      x = 0;
      y = std::uniform_int_distribution<int>(40, kPictureHeight - 40)(random);
    }
    const int y1 = std::clamp(y + step(random), 0, kPictureHeight - 1);
    segments.push_back(RECT{x, y, x + 6, y1});
    x += 6;
    y = y1;
  }
  return segments;
}

void BM_AntialiasedSegments(benchmark::State &state) {
  Picture picture;
  const std::vector<RECT> segments = LineSegments();
  const COLORREF colour = RGB(255, 255, 0);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldPen = SelectObject(picture.dc, HGDI(pen));
  double antialiasedNs = 0, lineToNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    for (const RECT &s : segments) DrawAntialiasedLineDib(&picture.bitmap, s.left, s.top, s.right, s.bottom, colour);
    benchmark::ClobberMemory();
    const double t1 = bench::NowNs();
    for (const RECT &s : segments) {
      MoveToEx(picture.dc, s.left, s.top, nullptr);
      LineTo(picture.dc, s.right, s.bottom);
    }
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    antialiasedNs += t1 - t0;
    lineToNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  SelectObject(picture.dc, oldPen);
  DeleteObject(HGDI(pen));
  const double n = static_cast<double>(state.iterations());
  state.counters["antialiased_ns"] = antialiasedNs / n;
  state.counters["lineto_ns"] = lineToNs / n;
  state.counters["ratio"] = lineToNs > 0 ? antialiasedNs / lineToNs : 0;
}
BENCHMARK(BM_AntialiasedSegments)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
