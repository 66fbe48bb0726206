// One-pixel lines written straight into the rows of 32-bit surfaces (DIB
// sections either way up, compatible bitmaps) give every byte the
// pixel-by-pixel way gives: lines of every octant, horizontal, vertical and
// of no length, crossing each edge of the clip, with ends far off the
// surface, through no clip, one rectangle and the rectangles of a window
// with child windows cut out, with solid and dotted pens, copied and XORed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Stroke.h"
#include "DrawTestUtil.h"

namespace direct_line {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

enum class Kind { kDibTopDown, kDibBottomUp, kCompatible };

const char *KindName(Kind k) {
  switch (k) {
    case Kind::kDibTopDown: return "top-down DIB section";
    case Kind::kDibBottomUp: return "bottom-up DIB section";
    default: return "compatible bitmap";
  }
}

// A memory DC with a 32-bit bitmap of a kind the program draws into, every
// byte (the fourth of each pixel too) set from a fixed sequence.
class Canvas {
 public:
  explicit Canvas(Kind kind) {
    dc_ = CreateCompatibleDC(nullptr);
    if (kind == Kind::kCompatible) {
      // Like the bitmap of a 32-bit DC (a fresh memory DC's is monochrome).
      HBITMAP first = Dib(1, 1);
      const HGDIOBJ stock = SelectObject(dc_, HGDI(first));
      bitmap_ = CreateCompatibleBitmap(dc_, kWidth, kHeight);
      SelectObject(dc_, stock);
      DeleteObject(HGDI(first));
    } else {
      bitmap_ = Dib(kWidth, kind == Kind::kDibTopDown ? -kHeight : kHeight);
    }
    old_ = SelectObject(dc_, HGDI(bitmap_));
    uint32_t seed = 11;
    for (uint8_t &b : Bytes()) {
      seed = seed * 1103515245u + 12345u;
      b = static_cast<uint8_t>(seed >> 16);
    }
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(HGDI(bitmap_));
    DeleteDC(dc_);
  }
  Canvas(const Canvas &) = delete;
  Canvas &operator=(const Canvas &) = delete;

  static HBITMAP Dib(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  }

  HDC dc() const { return dc_; }
  DeviceContext &Dc() const { return *FindDc(dc_); }
  PixelBuffer &Pixels() const { return *Dc().target; }
  std::vector<uint8_t> Copy() const {
    const PixelBuffer &p = Pixels();
    return std::vector<uint8_t>(p.bits, p.bits + p.ByteSize());
  }

 private:
  struct ByteRange {
    uint8_t *from, *to;
    uint8_t *begin() const { return from; }
    uint8_t *end() const { return to; }
  };
  ByteRange Bytes() const { return {Pixels().bits, Pixels().bits + Pixels().ByteSize()}; }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

struct ClipCase {
  const char *name;
  std::vector<RECT> rects;  // empty: no clip region
};

const std::vector<ClipCase> kClips = {
    {"none", {}},
    {"one rectangle", {{9, 6, 51, 37}}},
    // A window's visible part with two child windows along its top.
    {"window with children",
     {{0, 0, 64, 1}, {0, 1, 40, 9}, {47, 1, 50, 9}, {63, 1, 64, 9}, {0, 9, 64, 48}}},
    {"off the surface", {{70, 50, 90, 60}}},
};

struct PenCase {
  const char *name;
  int style;
};
const PenCase kPens[] = {{"solid", PS_SOLID}, {"dot", PS_DOT}, {"dash-dot", PS_DASHDOT}};

// Logical lines (the DC's viewport moves them by kOrigin).
constexpr POINT kOrigin{3, -2};
std::vector<std::pair<POINT, POINT>> Lines() {
  std::vector<std::pair<POINT, POINT>> out;
  const POINT c{30, 26};
  // Every octant, and the slopes between them, from the middle.
  const POINT ends[] = {{60, 26}, {60, 35}, {60, 44}, {50, 46}, {30, 46}, {22, 45}, {5, 44},  {2, 33},
                        {0, 26},  {1, 17},  {4, 3},   {20, 1},  {30, 1},  {37, 2},  {58, 3},  {61, 20},
                        {31, 27}, {29, 27}, {31, 25}, {33, 26}, {30, 23}, {45, 31}, {17, 21}, {38, 8}};
  for (const POINT &e : ends) {
    out.push_back({c, e});
    out.push_back({e, c});
  }
  // No length, inside and on the clip's edges.
  for (const POINT &p : {POINT{30, 26}, POINT{6, 8}, POINT{47, 35}, POINT{0, 0}}) out.push_back({p, p});
  // Across each edge of the one-rectangle clip, and along them.
  const POINT across[][2] = {{{2, 10}, {20, 14}},  {{55, 12}, {40, 20}}, {{20, 1}, {25, 15}},  {{30, 44}, {36, 30}},
                             {{6, 6}, {52, 38}},   {{52, 6}, {6, 38}},   {{6, 4}, {40, 4}},    {{6, 4}, {6, 40}},
                             {{48, 2}, {48, 44}},  {{1, 34}, {60, 34}},  {{5, 30}, {60, 33}},  {{40, 1}, {44, 47}},
                             {{12, 6}, {50, 7}},   {{50, 36}, {12, 35}}, {{9, 2}, {10, 44}},   {{50, 44}, {49, 1}}};
  for (const auto &a : across) out.push_back({a[0], a[1]});
  // Ends far off the surface, near and far.
  const POINT far[][2] = {{{-500, 20}, {40, 21}},     {{30, 900}, {29, 3}},       {{-77, -91}, {47, 47}},
                          {{47, 2}, {-3000, 9}},      {{5, 5}, {5, 5000}},        {{-40000, -30}, {40000, 70}},
                          {{20, -70000}, {25, 90000}}, {{-9, -9}, {80, 60}},       {{70, -5}, {-6, 50}},
                          {{-100000, 24}, {100000, 25}}};
  for (const auto &f : far) out.push_back({f[0], f[1]});
  return out;
}

// The line the pixel-by-pixel way into one canvas and the direct way into
// the other, with the same pen, mode and clip.
struct Pair {
  Canvas general, direct;
  explicit Pair(Kind kind) : general(kind), direct(kind) {}
  template <class Fn>
  void Both(Fn fn) {
    fn(general);
    fn(direct);
  }
};

void Prepare(Canvas &c, const PenCase &pen, int rop2, int bkMode, const ClipCase &clip) {
  SelectObject(c.dc(), HGDI(CreatePen(pen.style, 1, RGB(0x35, 0xC6, 0x9A))));
  SetROP2(c.dc(), rop2);
  SetBkMode(c.dc(), bkMode);
  SetBkColor(c.dc(), RGB(0x81, 0x0F, 0xE4));
  SetViewportOrgEx(c.dc(), kOrigin.x, kOrigin.y, nullptr);
  SelectRectsClip(c.dc(), clip.rects);
}

void Release(Canvas &c) { DeleteObject(SelectObject(c.dc(), GetStockObject(BLACK_PEN))); }

TEST(DirectLine, WritesTheBytesOfThePixelByPixelWay) {
  const std::vector<std::pair<POINT, POINT>> lines = Lines();
  int failures = 0;
  for (Kind kind : {Kind::kDibTopDown, Kind::kDibBottomUp, Kind::kCompatible}) {
    {
      const Canvas c(kind);
      ASSERT_EQ(c.Pixels().bitsPerPixel, 32) << KindName(kind);
      ASSERT_EQ(c.Pixels().bottomUp, kind == Kind::kDibBottomUp) << KindName(kind);
    }
    for (const ClipCase &clip : kClips) {
      for (const PenCase &pen : kPens) {
        for (int rop2 : {R2_COPYPEN, R2_XORPEN, R2_NOT, R2_MERGEPENNOT}) {
          for (int bkMode : {TRANSPARENT, OPAQUE}) {
            if (pen.style == PS_SOLID && bkMode == OPAQUE) continue;  // a solid pen has no gaps
            for (size_t i = 0; i < lines.size() && failures < 5; ++i) {
              Pair pair(kind);
              pair.Both([&](Canvas &c) { Prepare(c, pen, rop2, bkMode, clip); });
              const POINT pts[2] = {lines[i].first, lines[i].second};
              DeviceContext &g = pair.general.Dc(), &d = pair.direct.Dc();
              PlotCosmeticPolyline(g, PenOf(g), pts, 2, kOrigin);
              ASSERT_TRUE(WriteCosmeticPolyline(d, PenOf(d), pts, 2, kOrigin));
              const bool same = pair.general.Copy() == pair.direct.Copy();
              EXPECT_TRUE(same) << KindName(kind) << ", clip " << clip.name << ", " << pen.name << " pen, rop2 "
                                << rop2 << (bkMode == OPAQUE ? ", opaque" : "") << ": from " << pts[0].x << ","
                                << pts[0].y << " to " << pts[1].x << "," << pts[1].y;
              if (!same) ++failures;
              pair.Both(Release);
            }
          }
        }
      }
    }
  }
}

// A polyline carries the style from segment to segment and may cross
// itself (XOR puts a pixel drawn twice back); LineTo, the drawings' call,
// takes the direct way.
TEST(DirectLine, PolylinesAndLineToMatchThePixelByPixelWay) {
  const std::vector<POINT> path = {{30, 26}, {60, 35}, {4, 3},  {30, 46}, {30, 26}, {-20, 10},
                                   {61, 20}, {61, 40}, {8, 40}, {40, 1},  {40, 1},  {12, 33}};
  int failures = 0;
  for (Kind kind : {Kind::kDibBottomUp, Kind::kCompatible}) {
    for (const ClipCase &clip : kClips) {
      for (const PenCase &pen : kPens) {
        for (int rop2 : {R2_COPYPEN, R2_XORPEN}) {
          if (failures >= 5) return;
          Pair polyline(kind), lineTo(kind);
          polyline.Both([&](Canvas &c) { Prepare(c, pen, rop2, OPAQUE, clip); });
          lineTo.Both([&](Canvas &c) { Prepare(c, pen, rop2, OPAQUE, clip); });
          DeviceContext &g = polyline.general.Dc();
          PlotCosmeticPolyline(g, PenOf(g), path.data(), path.size(), kOrigin);
          Polyline(polyline.direct.dc(), path.data(), static_cast<int>(path.size()));
          DeviceContext &lg = lineTo.general.Dc();
          MoveToEx(lineTo.direct.dc(), path[0].x, path[0].y, nullptr);
          for (size_t i = 0; i + 1 < path.size(); ++i) {
            PlotCosmeticPolyline(lg, PenOf(lg), &path[i], 2, kOrigin);
            LineTo(lineTo.direct.dc(), path[i + 1].x, path[i + 1].y);
          }
          const bool same = polyline.general.Copy() == polyline.direct.Copy() &&
                            lineTo.general.Copy() == lineTo.direct.Copy();
          EXPECT_TRUE(same) << KindName(kind) << ", clip " << clip.name << ", " << pen.name << " pen, rop2 " << rop2;
          if (!same) ++failures;
          polyline.Both(Release);
          lineTo.Both(Release);
        }
      }
    }
  }
}

// What the direct way leaves to the other: a 1-bit target and R2_NOP.
TEST(DirectLine, DeclinesMonochromeTargetsAndTheNopMode) {
  const POINT pts[2] = {{1, 1}, {20, 9}};
  BufferDc mono(32, 32, 1, false);
  DeviceContext &m = *FindDc(mono.dc());
  EXPECT_FALSE(WriteCosmeticPolyline(m, PenOf(m), pts, 2, POINT{0, 0}));
  Canvas c(Kind::kCompatible);
  SetROP2(c.dc(), R2_NOP);
  const std::vector<uint8_t> before = c.Copy();
  EXPECT_FALSE(WriteCosmeticPolyline(c.Dc(), PenOf(c.Dc()), pts, 2, POINT{0, 0}));
  EXPECT_EQ(c.Copy(), before);
}

}  // namespace direct_line
