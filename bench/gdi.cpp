// The drawing layer against plain memory operations on a 1920 x 1080 32-bit
// surface: filling it, 10,000 one-pixel lines, 10,000 short text runs and a
// full-surface BitBlt, each timed in the same iteration as memset (or
// memcpy for the copy) of the whole surface. The benchmark's time is the
// drawing's; the counters give both times per iteration and "ratio" the
// drawing time over the memory time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/gdi/Text.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCount = 10000;

// A window-like surface and its DC.
struct Surface {
  // The pixel buffer is declared before the DC so it exists when the DC is made over it. The
  // destructor deletes only the DC; the shared pointer releases the buffer afterwards.
  std::shared_ptr<PixelBuffer> pixels = PixelBuffer::Make(kWidth, kHeight, 32);
  HDC dc = CreateSurfaceDC(pixels, POINT{0, 0}, nullptr, nullptr);
  ~Surface() { DeleteDC(dc); }
};

// Averages both accumulated times per iteration; memName names the memory counter. For example,
// 600,000 ns of drawing and 200,000 ns of memset over 100 iterations give gdi_ns 6,000, memset_ns
// 2,000 and ratio 3. A zero memory time reports ratio 0 rather than dividing by zero.
void Report(benchmark::State &state, double gdiNs, double memNs, const char *memName) {
  const double n = static_cast<double>(state.iterations());
  state.counters["gdi_ns"] = gdiNs / n;
  state.counters[memName] = memNs / n;
  state.counters["ratio"] = memNs > 0 ? gdiNs / memNs : 0;
}

void BM_FillSurface(benchmark::State &state) {
  Surface s;
  HBRUSH brush = CreateSolidBrush(RGB(0x20, 0x40, 0x60));
  const RECT all{0, 0, kWidth, kHeight};
  double gdiNs = 0, memNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    FillRect(s.dc, &all, brush);
    benchmark::ClobberMemory();
    const double t1 = bench::NowNs();
    // The memset rewrites the pixels the fill has just written, so every fill starts from the same
    // contents.
    std::memset(s.pixels->bits, 0x40, s.pixels->ByteSize());
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    gdiNs += t1 - t0;
    memNs += t2 - t1;
    // With UseManualTime, only the drawing interval becomes the iteration's time; it is converted
    // from nanoseconds to seconds.
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  Report(state, gdiNs, memNs, "memset_ns");
  DeleteObject(HGDI(brush));
}
BENCHMARK(BM_FillSurface)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_OnePixelLines(benchmark::State &state) {
  Surface s;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(s.dc, HGDI(pen));
  double gdiNs = 0, memNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    // Horizontal, vertical and slanted lines of 40 to 100 pixels, as in a
    // chart's grid and bars.
    for (int i = 0; i < kCount; ++i) {
      // Taking the start modulo width minus 100 and height minus 100 keeps it far enough from the
      // right and bottom edges for the longest line. len runs from 40 to 100. For example, i = 5
      // gives x 185, y 265 and len 45; 5 % 3 is 2, so it draws a slanted line to (230, 287).
      const int x = (i * 37) % (kWidth - 100), y = (i * 53) % (kHeight - 100);
      const int len = 40 + i % 61;
      MoveToEx(s.dc, x, y, nullptr);
      switch (i % 3) {
        case 0: LineTo(s.dc, x + len, y); break;
        case 1: LineTo(s.dc, x, y + len); break;
        default: LineTo(s.dc, x + len, y + len / 2); break;
      }
    }
    benchmark::ClobberMemory();
    const double t1 = bench::NowNs();
    std::memset(s.pixels->bits, 0x40, s.pixels->ByteSize());
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    gdiNs += t1 - t0;
    memNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  Report(state, gdiNs, memNs, "memset_ns");
  // Each iteration draws kCount lines, so items count lines drawn.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
  // The old pen is selected back before the red pen is deleted, so the DC never holds a deleted
  // pen.
  SelectObject(s.dc, old);
  DeleteObject(HGDI(pen));
}
BENCHMARK(BM_OnePixelLines)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ShortTextRuns(benchmark::State &state) {
  Surface s;
  // A height of -12 asks for a character height of 12 logical units.
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
  HGDIOBJ old = SelectObject(s.dc, HGDI(font));
  // In transparent mode each run draws only its glyphs, not a background box.
  SetBkMode(s.dc, TRANSPARENT);
  SetTextColor(s.dc, RGB(255, 255, 0));
  // Quote-board cells: prices, volumes and a short name.
  const char *runs[] = {"3521.4", "+12.6", "1024", "螺纹钢", "IF2406", "-0.35%"};
  double gdiNs = 0, memNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    for (int i = 0; i < kCount; ++i) {
      const char *text = runs[i % 6];
      // The start stays at least 80 pixels from the right edge and 20 from the bottom, room for a
      // short run.
      TextOutA(s.dc, (i * 61) % (kWidth - 80), (i * 17) % (kHeight - 20), text,
               static_cast<int>(std::strlen(text)));
    }
    benchmark::ClobberMemory();
    const double t1 = bench::NowNs();
    std::memset(s.pixels->bits, 0x40, s.pixels->ByteSize());
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    gdiNs += t1 - t0;
    memNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  Report(state, gdiNs, memNs, "memset_ns");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
  SelectObject(s.dc, old);
  DeleteObject(HGDI(font));
}
BENCHMARK(BM_ShortTextRuns)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FullSurfaceBitBlt(benchmark::State &state) {
  Surface s;
  // A memory DC with a compatible bitmap, painted white once, is the BitBlt source. BitmapPixels
  // exposes that bitmap's buffer, so memcpy copies the same source.
  HDC mem = CreateCompatibleDC(s.dc);
  HBITMAP back = CreateCompatibleBitmap(s.dc, kWidth, kHeight);
  HGDIOBJ old = SelectObject(mem, HGDI(back));
  PatBlt(mem, 0, 0, kWidth, kHeight, WHITENESS);
  const std::shared_ptr<PixelBuffer> source = BitmapPixels(back);
  double gdiNs = 0, memNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    BitBlt(s.dc, 0, 0, kWidth, kHeight, mem, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
    const double t1 = bench::NowNs();
    // The copy uses the surface's byte size for both buffers, since the back bitmap has the same
    // width and height.
    std::memcpy(s.pixels->bits, source->bits, s.pixels->ByteSize());
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    gdiNs += t1 - t0;
    memNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  Report(state, gdiNs, memNs, "memcpy_ns");
  // The bitmap is deselected before it is deleted, and the memory DC is deleted last.
  SelectObject(mem, old);
  DeleteObject(HGDI(back));
  DeleteDC(mem);
}
BENCHMARK(BM_FullSurfaceBitBlt)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
