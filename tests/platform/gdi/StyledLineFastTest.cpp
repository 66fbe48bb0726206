// One-pixel lines with styled and solid pens and every binary raster
// operation, in 32-bit and 24-bit (bottom-up) pixels, through no clip, one
// clip rectangle and a clip of two rectangles, give exactly the pixels of
// the plain way: each pixel of the line walker's, in order, on or off by
// the pen's style counted from the first, mixed with Rop2Pixel where the
// clip lets it through.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Stroke.h"
#include "platform/gdi/Regions.h"
#include "DrawTestUtil.h"

namespace {

constexpr int kCanvasSize = 48;

// A memory DC over a buffer of any depth, filled with a busy picture so
// every raster operation shows.
class DepthCanvas : public BufferDc {
 public:
  DepthCanvas(int bitsPerPixel, bool bottomUp) : BufferDc(kCanvasSize, kCanvasSize, bitsPerPixel, bottomUp) {
    Noise(7);
  }
  // Every byte of the buffer, the fourth bytes of 32-bit pixels included.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out;
    for (int y = 0; y < kCanvasSize; ++y) {
      const uint8_t *row = pixels().Row(y);
      out.insert(out.end(), row, row + kCanvasSize * pixels().bitsPerPixel / 8);
    }
    return out;
  }
};

// Whether the pixel at a place in the style is a dash: the lengths summed
// over a whole cycle (two rounds for an odd count), the place found in it.
bool DashAt(const std::vector<int> &pattern, int64_t place) {
  if (pattern.empty()) return true;
  const size_t n = pattern.size(), steps = n % 2 ? 2 * n : n;
  int64_t total = 0;
  for (size_t i = 0; i < steps; ++i) total += pattern[i % n];
  int64_t at = place % total;
  for (size_t i = 0; i < steps; ++i) {
    if (at < pattern[i % n]) return i % 2 == 0;
    at -= pattern[i % n];
  }
  return true;
}

bool InsideAny(const std::vector<RECT> &clip, int x, int y) {
  for (const RECT &r : clip)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// The polyline drawn the plain way into the canvas, the DC's pen and mode
// as they are selected.
void DrawPlainly(DepthCanvas &c, const std::vector<POINT> &points, const std::vector<RECT> &clip) {
  const std::shared_ptr<DeviceContext> dc = FindDc(c.dc());
  ASSERT_NE(dc, nullptr);
  const PenState pen = PenOf(*dc);
  std::vector<POINT> pixels;
  for (size_t i = 0; i + 1 < points.size(); ++i)
    CosmeticLinePixels(pixels, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y,
                       RECT{-1000, -1000, 1000, 1000});
  for (size_t i = 0; i < pixels.size(); ++i) {
    const POINT p = pixels[i];
    const bool dash = DashAt(pen.pattern, static_cast<int64_t>(i));
    if (!dash && !pen.opaqueGaps) continue;
    if (p.x < 0 || p.y < 0 || p.x >= kCanvasSize || p.y >= kCanvasSize || !InsideAny(clip, p.x, p.y)) continue;
    const uint32_t ink = dash ? pen.pixel : pen.bkPixel;
    WritePixel(c.pixels(), p.x, p.y, Rop2Pixel(pen.rop2, ReadPixel(c.pixels(), p.x, p.y), ink));
  }
}

struct PenCase {
  const char *name;
  DWORD style;
  std::vector<DWORD> lengths;  // PS_USERSTYLE only
};

struct ClipCase {
  const char *name;
  std::vector<RECT> rects;  // empty: no clip region
};

HPEN MakePen(const PenCase &p) { return MakeStyledPen(p.style, p.lengths, RGB(0x35, 0xC6, 0x9A)); }

const std::vector<PenCase> kLinePens = {
    {"solid", PS_SOLID, {}},
    {"dot", PS_DOT, {}},
    {"dash", PS_DASH, {}},
    {"dashdot", PS_DASHDOT, {}},
    {"dashdotdot", PS_DASHDOTDOT, {}},
    {"alternate", PS_ALTERNATE, {}},
    {"user odd", PS_USERSTYLE, {3, 1, 2}},
    {"user zeros", PS_USERSTYLE, {0, 2, 3, 0, 1, 1}},
};

const std::vector<ClipCase> kLineClips = {
    {"none", {}},
    {"one rectangle", {{5, 7, 40, 33}}},
    {"two rectangles", {{0, 0, 20, 20}, {26, 22, 48, 45}}},
    {"off the surface", {{60, 60, 80, 80}}},
};

// Segments of every slope from the middle and back, shallow and steep,
// each way, some running off the surface (their style still counts).
const std::vector<POINT> kLinePath = {{24, 24}, {47, 24}, {24, 24}, {2, 24},  {24, 24}, {24, 46}, {24, 24},
                                  {24, 1},  {24, 24}, {45, 31}, {24, 24}, {3, 14},  {24, 24}, {30, 45},
                                  {24, 24}, {17, 2},  {24, 24}, {41, 7},  {24, 24}, {-30, 70}, {24, 24},
                                  {90, 5},  {24, 24}, {6, 41},  {24, 24}, {24, -60}, {10, 10}};

TEST(StyledLineFast, MatchesThePlainWayForPensRopsClipsAndDepths) {
  struct Depth {
    int bits;
    bool bottomUp;
  };
  const Depth depths[] = {{32, false}, {24, true}};
  int failures = 0;
  for (const Depth &depth : depths) {
    for (const PenCase &pen : kLinePens) {
      for (const ClipCase &clip : kLineClips) {
        for (int bkMode : {TRANSPARENT, OPAQUE}) {
          for (int rop2 = R2_BLACK; rop2 <= R2_WHITE && failures < 5; ++rop2) {
            DepthCanvas fast(depth.bits, depth.bottomUp), plain(depth.bits, depth.bottomUp);
            std::vector<RECT> plainClip = clip.rects;
            if (plainClip.empty()) plainClip.push_back(RECT{0, 0, kCanvasSize, kCanvasSize});
            for (DepthCanvas *c : {&fast, &plain}) {
              SelectObject(c->dc(), HGDI(MakePen(pen)));
              SetROP2(c->dc(), rop2);
              SetBkMode(c->dc(), bkMode);
              SetBkColor(c->dc(), RGB(0x81, 0x0F, 0xE4));
              SelectRectsClip(c->dc(), clip.rects);
            }
            Polyline(fast.dc(), kLinePath.data(), static_cast<int>(kLinePath.size()));
            DrawPlainly(plain, kLinePath, plainClip);
            const bool same = fast.Bytes() == plain.Bytes();
            EXPECT_TRUE(same) << depth.bits << "-bit, " << pen.name << " pen, clip " << clip.name << ", "
                              << (bkMode == OPAQUE ? "opaque" : "transparent") << ", rop2 " << rop2;
            if (!same) ++failures;
            for (DepthCanvas *c : {&fast, &plain}) DeleteObject(SelectObject(c->dc(), GetStockObject(BLACK_PEN)));
          }
        }
      }
    }
  }
}

// Each two-line segment alone, so the style starts afresh and a line with
// one end far outside starts its counting there.
TEST(StyledLineFast, LinesFromFarOutsideCountTheirStyleFromTheirStart) {
  const POINT ends[][2] = {{{-500, 20}, {40, 21}}, {{30, 900}, {29, 3}}, {{-77, -91}, {47, 47}},
                           {{47, 2}, {-3000, 9}},  {{5, 5}, {5, 5000}}};
  for (const auto &end : ends) {
    for (int rop2 : {R2_XORPEN, R2_NOT, R2_COPYPEN, R2_MERGEPENNOT}) {
      DepthCanvas fast(32, false), plain(32, false);
      for (DepthCanvas *c : {&fast, &plain}) {
        SelectObject(c->dc(), HGDI(MakePen(PenCase{"dashdot", PS_DASHDOT, {}})));
        SetROP2(c->dc(), rop2);
      }
      Polyline(fast.dc(), end, 2);
      DrawPlainly(plain, {end[0], end[1]}, {RECT{0, 0, kCanvasSize, kCanvasSize}});
      EXPECT_EQ(fast.Bytes(), plain.Bytes()) << "from " << end[0].x << "," << end[0].y << " rop2 " << rop2;
      for (DepthCanvas *c : {&fast, &plain}) DeleteObject(SelectObject(c->dc(), GetStockObject(BLACK_PEN)));
    }
  }
}

TEST(Rop2Mix, AgreesWithRop2PixelForEveryOperation) {
  const uint32_t values[] = {0x000000, 0xFFFFFF, 0x123456, 0xA5C3F0, 0x5A3C0F, 0xFF000000, 0x80FF7F01};
  for (int rop2 = 0; rop2 <= 17; ++rop2)
    for (uint32_t pen : values)
      for (uint32_t d : values)
        EXPECT_EQ(Rop2Mix::Of(rop2, pen).Apply(d), Rop2Pixel(rop2, d, pen))
            << "rop2 " << rop2 << " pen " << pen << " dest " << d;
}

}  // namespace
