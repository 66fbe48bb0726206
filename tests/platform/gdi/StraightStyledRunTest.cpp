// Horizontal and vertical one-pixel lines of styled pens, which are written
// as straight runs through a table of the style's cycle, give exactly the
// bytes of the same lines plotted pixel by pixel through the style plotter:
// lengths odd and even, every direction, clips that cut dashes in the
// middle, the style carried from segment to segment of a polyline, both
// background modes, XOR, NOT and other raster operations, and 24- and
// 32-bit pixels top-down and bottom-up (the fourth byte of a 32-bit pixel
// kept in a transparent gap, cleared where a pixel is mixed).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Stroke.h"
#include "DrawTestUtil.h"

namespace {

constexpr int kRunCanvasSize = 40;

// A memory DC over a buffer of the depth and row order given, every byte
// set from a fixed sequence (the fourth bytes of 32-bit pixels too).
class RunCanvas : public BufferDc {
 public:
  RunCanvas(int bitsPerPixel, bool bottomUp) : BufferDc(kRunCanvasSize, kRunCanvasSize, bitsPerPixel, bottomUp) {
    uint32_t seed = 11;
    for (size_t i = 0; i < pixels().ByteSize(); ++i) {
      seed = seed * 1103515245u + 12345u;
      pixels().bits[i] = static_cast<uint8_t>(seed >> 16);
    }
  }
  ~RunCanvas() { DeleteObject(SelectObject(dc(), GetStockObject(BLACK_PEN))); }
  RunCanvas(const RunCanvas &) = delete;
  RunCanvas &operator=(const RunCanvas &) = delete;

  std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(pixels().bits, pixels().bits + pixels().ByteSize()); }
};

// The polyline's pixels, in drawing order, each plotted by itself through
// one style plotter (the style running on from segment to segment).
void PlotPixelByPixel(HDC hdc, const std::vector<POINT> &points) {
  const std::shared_ptr<DeviceContext> dc = FindDc(hdc);
  ASSERT_NE(dc, nullptr);
  const PenState pen = PenOf(*dc);
  StylePlotter plot(*dc, pen);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    std::vector<POINT> pixels;
    CosmeticLinePixels(pixels, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y,
                       RECT{-1000, -1000, 1000, 1000});
    for (const POINT &p : pixels) plot.Plot(p.x, p.y);
  }
}

struct RunPen {
  const char *name;
  int style;
  std::vector<DWORD> lengths;  // PS_USERSTYLE only
};

HPEN MakeRunPen(const RunPen &p) {
  return MakeStyledPen(static_cast<DWORD>(p.style), p.lengths, RGB(0x2E, 0xB1, 0x6C));
}

struct RunPath {
  const char *name;
  std::vector<POINT> points;
};

// Straight segments only: odd and even lengths, each direction, a zero
// length one, ends off the surface.
const std::vector<RunPath> kRunPaths = {
    {"right, odd", {{3, 5}, {30, 5}}},
    {"left, even", {{36, 9}, {8, 9}}},
    {"down, odd", {{12, 1}, {12, 38}}},
    {"up, even", {{20, 37}, {20, 3}}},
    {"one pixel", {{7, 7}, {8, 7}}},
    {"off both ends", {{-25, 17}, {70, 17}, {70, 16}}},
    {"down off the surface", {{33, -13}, {33, 55}}},
    {"style across segments",
     {{2, 2}, {37, 2}, {37, 19}, {5, 19}, {5, 33}, {5, 33}, {29, 33}, {29, 21}, {29, 36}}},
};

const std::vector<RunPen> kRunPens = {
    {"dot", PS_DOT, {}},
    {"dash", PS_DASH, {}},
    {"dashdot", PS_DASHDOT, {}},
    {"dashdotdot", PS_DASHDOTDOT, {}},
    {"user odd", PS_USERSTYLE, {3, 1, 2}},
    {"user zeros", PS_USERSTYLE, {0, 2, 5, 0, 1, 1}},
};

struct RunClip {
  const char *name;
  std::vector<RECT> rects;
};

const std::vector<RunClip> kRunClips = {
    {"none", {}},
    {"cutting dashes", {{6, 4, 27, 35}}},
    {"two beside each other", {{0, 0, 11, 40}, {14, 0, 40, 40}}},
    {"two above each other", {{0, 0, 40, 6}, {0, 18, 40, 40}}},
    {"off the surface", {{50, 50, 60, 60}}},
};

TEST(StraightStyledRun, MatchesPixelByPixelPlotting) {
  struct Depth {
    int bits;
    bool bottomUp;
  };
  const Depth depths[] = {{32, false}, {32, true}, {24, false}, {24, true}};
  const int rops[] = {R2_XORPEN, R2_NOT, R2_COPYPEN, R2_MASKPENNOT, R2_NOTXORPEN};
  int failures = 0;
  for (const Depth &depth : depths) {
    for (const RunPath &path : kRunPaths) {
      for (const RunPen &pen : kRunPens) {
        for (const RunClip &clip : kRunClips) {
          for (int bkMode : {TRANSPARENT, OPAQUE}) {
            for (int rop2 : rops) {
              if (failures >= 5) return;
              RunCanvas fast(depth.bits, depth.bottomUp), plotted(depth.bits, depth.bottomUp);
              for (RunCanvas *c : {&fast, &plotted}) {
                SelectObject(c->dc(), HGDI(MakeRunPen(pen)));
                SetROP2(c->dc(), rop2);
                SetBkMode(c->dc(), bkMode);
                SetBkColor(c->dc(), RGB(0xC4, 0x19, 0x57));
                SelectRectsClip(c->dc(), clip.rects);
              }
              Polyline(fast.dc(), path.points.data(), static_cast<int>(path.points.size()));
              PlotPixelByPixel(plotted.dc(), path.points);
              const bool same = fast.Bytes() == plotted.Bytes();
              EXPECT_TRUE(same) << depth.bits << "-bit " << (depth.bottomUp ? "bottom-up" : "top-down") << ", "
                                << path.name << ", " << pen.name << " pen, clip " << clip.name << ", "
                                << (bkMode == OPAQUE ? "opaque" : "transparent") << ", rop2 " << rop2;
              if (!same) ++failures;
            }
          }
        }
      }
    }
  }
}

// Each LineTo starts the style afresh, as each call's pixels are counted
// from its own first one.
TEST(StraightStyledRun, EachLineToStartsTheStyleAfresh) {
  const POINT ends[][2] = {{{1, 10}, {26, 10}}, {{26, 10}, {26, 36}}, {{26, 36}, {3, 36}}, {{3, 36}, {3, 12}}};
  for (int rop2 : {R2_XORPEN, R2_NOT}) {
    RunCanvas fast(32, false), plotted(32, false);
    for (RunCanvas *c : {&fast, &plotted}) {
      SelectObject(c->dc(), HGDI(MakeRunPen(RunPen{"dashdot", PS_DASHDOT, {}})));
      SetROP2(c->dc(), rop2);
    }
    for (const auto &end : ends) {
      MoveToEx(fast.dc(), end[0].x, end[0].y, nullptr);
      LineTo(fast.dc(), end[1].x, end[1].y);
      PlotPixelByPixel(plotted.dc(), {end[0], end[1]});
    }
    EXPECT_EQ(fast.Bytes(), plotted.Bytes()) << "rop2 " << rop2;
  }
}

// XOR twice with the same dotted pen gives the picture back, the fourth
// bytes aside (a mixed pixel's is cleared, a gap's kept).
TEST(StraightStyledRun, XorTwiceRestoresTheColours) {
  RunCanvas canvas(32, false), before(32, false);
  SelectObject(canvas.dc(), HGDI(MakeRunPen(RunPen{"dot", PS_DOT, {}})));
  SetROP2(canvas.dc(), R2_XORPEN);
  const POINT cross[] = {{0, 20}, {40, 20}, {20, 20}, {20, 0}, {20, 40}};
  for (int i = 0; i < 2; ++i) {
    Polyline(canvas.dc(), cross, 2);
    Polyline(canvas.dc(), cross + 3, 2);
  }
  std::vector<uint8_t> got = canvas.Bytes(), want = before.Bytes();
  for (size_t i = 3; i < got.size(); i += 4) got[i] = want[i] = 0;
  EXPECT_EQ(got, want);
}

}  // namespace
