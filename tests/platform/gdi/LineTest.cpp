/*
 * Checks the line-drawing code of the GDI layer pixel by pixel on small test surfaces: one-pixel
 * lines with their tie rules and left-out end point, the current position and coordinate origins,
 * Polyline and its variants, cosmetic styled pens, every binary raster operation, wide geometric
 * pens with caps and joins, and lines that reach the int32 limits. Surfaces start white unless a
 * fill colour is given, and the DC's default pen draws black. Selected puts a newly created pen or
 * brush into the DC. Many checks draw the same thing two ways and compare the pictures: in
 * opposite directions, or twice under XOR.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "platform/gdi/Draw.h"
#include "DrawTestUtil.h"

namespace line_test {

namespace {

using Pixels = std::vector<std::pair<int, int>>;

// Orders pixels by row, then by column, so an expected list can be written in drawing order and
// still compare equal to what PixelsOf returns.
Pixels Sorted(Pixels p) {
  std::sort(p.begin(), p.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  return p;
}

struct LineCase {
  const char *name;
  int x0, y0, x1, y1;
  Pixels expected;  // every pixel the line lights
};

class OnePixelLine : public ::testing::TestWithParam<LineCase> {};

// The end point is never lit. A run from x = 2 to 7 lights 2 to 6, a line one pixel long lights
// only its start, and a zero-length line lights nothing.
TEST_P(OnePixelLine, LightsExactlyTheseAndLeavesTheEndOut) {
  const LineCase &c = GetParam();
  Surface s(12, 12);
  MoveToEx(s.dc(), c.x0, c.y0, nullptr);
  ASSERT_TRUE(LineTo(s.dc(), c.x1, c.y1));
  EXPECT_EQ(s.PixelsOf(RGB(0, 0, 0)), Sorted(c.expected)) << Joined(s.Picture());
}

// In ShallowTiesUp the true line from (0, 0) to (4, 2) passes y = 0.5 at x = 1 and y = 1.5 at x =
// 3. Both ties round to the smaller y, giving (1, 0) and (3, 1), and drawing backwards picks the
// same middle pixels. OffTheSurface keeps only the pixels with x >= 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, OnePixelLine,
    ::testing::Values(
        LineCase{"RightFromLeft", 2, 3, 7, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        LineCase{"LeftFromRight", 7, 3, 2, 3, {{7, 3}, {6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        LineCase{"Down", 4, 1, 4, 5, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        LineCase{"Up", 4, 5, 4, 1, {{4, 5}, {4, 4}, {4, 3}, {4, 2}}},
        LineCase{"OnePixelLong", 5, 5, 6, 5, {{5, 5}}},
        LineCase{"ZeroLong", 5, 5, 5, 5, {}},
        LineCase{"Diagonal45", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        LineCase{"AntiDiagonal", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}}},
        // Half-way ties go to the upper pixel for shallow lines ...
        LineCase{"ShallowTiesUp", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        LineCase{"ShallowTiesUpBackwards", 4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        // ... and to the left pixel for steep ones.
        LineCase{"SteepTiesLeft", 0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        LineCase{"SteepTiesLeftBackwards", 2, 4, 0, 0, {{2, 4}, {1, 3}, {1, 2}, {0, 1}}},
        LineCase{"Shallow", 1, 1, 8, 3, {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 3}}},
        LineCase{"OffTheSurface", -3, 2, 3, 2, {{0, 2}, {1, 2}, {2, 2}}}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(Line, TheSamePixelsInBothDirectionsApartFromTheEnds) {
  const int ends[][4] = {{0, 0, 9, 4}, {1, 8, 10, 2}, {0, 0, 3, 10}, {2, 11, 7, 0}, {0, 5, 10, 0}};
  for (const auto &e : ends) {
    Surface a(12, 12), b(12, 12);
    MoveToEx(a.dc(), e[0], e[1], nullptr);
    LineTo(a.dc(), e[2], e[3]);
    MoveToEx(b.dc(), e[2], e[3], nullptr);
    LineTo(b.dc(), e[0], e[1]);
    // Reversing a line may only change which end is left out, so each picture gets its missing end
    // set by hand before the two pictures are compared.
    a.Set(e[2], e[3], RGB(0, 0, 0));
    b.Set(e[0], e[1], RGB(0, 0, 0));
    EXPECT_EQ(a.Picture(), b.Picture()) << e[0] << "," << e[1] << " - " << e[2] << "," << e[3];
  }
}

TEST(Line, MoveToExAndLineToKeepTheCurrentPosition) {
  Surface s(10, 10);
  POINT old{-1, -1};
  // MoveToEx reports the previous position, which is (0, 0) on a new DC, and LineTo leaves the
  // current position at its own end point.
  ASSERT_TRUE(MoveToEx(s.dc(), 2, 3, &old));
  EXPECT_EQ(old.x, 0);
  EXPECT_EQ(old.y, 0);
  LineTo(s.dc(), 6, 3);
  POINT now{};
  GetCurrentPositionEx(s.dc(), &now);
  EXPECT_EQ(now.x, 6);
  EXPECT_EQ(now.y, 3);
  // The next LineTo starts at (6, 3), which the first one left out.
  LineTo(s.dc(), 6, 6);
  EXPECT_EQ(s.At(6, 3), RGB(0, 0, 0));
  EXPECT_EQ(s.At(6, 6), RGB(255, 255, 255));
  // A null DC makes LineTo fail.
  EXPECT_FALSE(LineTo(nullptr, 1, 1));
}

TEST(Line, FollowsTheViewportAndWindowOrigins) {
  Surface s(10, 10);
  SetViewportOrgEx(s.dc(), 3, 2, nullptr);
  SetWindowOrgEx(s.dc(), 1, 0, nullptr);
  MoveToEx(s.dc(), 0, 0, nullptr);
  LineTo(s.dc(), 3, 0);
  // Device x is logical x minus the window origin plus the viewport origin: 0 - 1 + 3 = 2. So
  // logical x 0 to 2 lands at device x 2 to 4, on row 0 + 2 = 2.
  EXPECT_EQ(s.PixelsOf(RGB(0, 0, 0)), (Pixels{{2, 2}, {3, 2}, {4, 2}}));
}

TEST(Polyline, DrawsSharedPointsOnceAndLeavesTheLastOut) {
  // XOR on black: a pixel drawn twice would be black again.
  Surface s(12, 12, RGB(0, 0, 0));
  Selected pen(s.dc(), CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
  SetROP2(s.dc(), R2_XORPEN);
  const POINT pts[] = {{1, 1}, {8, 1}, {8, 8}, {1, 8}, {1, 1}};
  // The closing point (1, 1) is also the first point, so the first segment lights it and the last
  // segment leaves it out. The picture shows white as '#' and black as '.'.
  ASSERT_TRUE(Polyline(s.dc(), pts, 5));
  EXPECT_EQ(Joined(s.Picture(RGB(255, 255, 255), {{RGB(0, 0, 0), '.'}})),
            "............\n"
            ".########...\n"
            ".#......#...\n"
            ".#......#...\n"
            ".#......#...\n"
            ".#......#...\n"
            ".#......#...\n"
            ".#......#...\n"
            ".########...\n"
            "............\n"
            "............\n"
            "............\n");
  // The current position is not used nor moved.
  POINT cp{};
  GetCurrentPositionEx(s.dc(), &cp);
  EXPECT_EQ(cp.x, 0);
  EXPECT_EQ(cp.y, 0);
}

TEST(Polyline, PolylineToStartsAtAndMovesTheCurrentPosition) {
  Surface s(10, 10);
  MoveToEx(s.dc(), 1, 1, nullptr);
  const POINT pts[] = {{4, 1}, {4, 4}};
  // PolylineTo draws from the current position (1, 1) through both points, leaves out only the
  // final (4, 4) and then makes that point the current position.
  ASSERT_TRUE(PolylineTo(s.dc(), pts, 2));
  EXPECT_EQ(s.PixelsOf(RGB(0, 0, 0)), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}));
  POINT cp{};
  GetCurrentPositionEx(s.dc(), &cp);
  EXPECT_EQ(cp.x, 4);
  EXPECT_EQ(cp.y, 4);
}

TEST(Polyline, PolyPolylineDrawsEachPartAndRejectsShortOnes) {
  Surface s(10, 10);
  const POINT pts[] = {{0, 0}, {3, 0}, {0, 5}, {0, 8}};
  // counts splits the four points into two separate parts of two points each, so no segment joins
  // (3, 0) to (0, 5).
  const DWORD counts[] = {2, 2};
  ASSERT_TRUE(PolyPolyline(s.dc(), pts, counts, 2));
  EXPECT_EQ(s.PixelsOf(RGB(0, 0, 0)), (Pixels{{0, 0}, {1, 0}, {2, 0}, {0, 5}, {0, 6}, {0, 7}}));
  // A part with only one point makes the whole call fail, and so does a Polyline of one point.
  const DWORD bad[] = {2, 1};
  EXPECT_FALSE(PolyPolyline(s.dc(), pts, bad, 2));
  EXPECT_FALSE(Polyline(s.dc(), pts, 1));
}

// --- Styled pens ------------------------------------------------------------------------

std::string RowText(const Surface &s, int y, COLORREF ink, COLORREF gap = CLR_INVALID) {
  // Gives one character per pixel of row y: '#' for the ink, 'o' for the gap colour when one is
  // given, and '.' for anything else.
  std::string out;
  for (int x = 0; x < s.width(); ++x) {
    const COLORREF c = s.At(x, y);
    out += c == ink ? '#' : (c == gap ? 'o' : '.');
  }
  return out;
}

struct StyleCase {
  const char *name;
  int style;
  const char *row;  // a 20-pixel line from x = 0
};

class StyledPen : public ::testing::TestWithParam<StyleCase> {};

TEST_P(StyledPen, OnAndOffPixelsAlongALine) {
  // Transparent gaps let the blue background show as '.'. The line from 0 to 20 lights 20 pixels,
  // so column 20 stays '.' in every row.
  Surface s(21, 1, RGB(0, 0, 255));
  Selected pen(s.dc(), CreatePen(GetParam().style, 1, RGB(0, 0, 0)));
  SetBkMode(s.dc(), TRANSPARENT);
  MoveToEx(s.dc(), 0, 0, nullptr);
  LineTo(s.dc(), 20, 0);
  EXPECT_EQ(RowText(s, 0, RGB(0, 0, 0)), GetParam().row);
}

// The patterns in pixels: dot is 1 on and 1 off, dash is 6 on and 2 off, dash-dot adds 1 on and 2
// off, and dash-dot-dot adds that pair twice. The null pen draws nothing, and inside-frame at
// width 1 draws like solid.
INSTANTIATE_TEST_SUITE_P(Styles, StyledPen,
                         ::testing::Values(StyleCase{"Solid", PS_SOLID, "####################."},
                                           StyleCase{"Dot", PS_DOT, "#.#.#.#.#.#.#.#.#.#.."},
                                           StyleCase{"Dash", PS_DASH, "######..######..####."},
                                           StyleCase{"DashDot", PS_DASHDOT, "######..#..######..#."},
                                           StyleCase{"DashDotDot", PS_DASHDOTDOT, "######..#..#..######."},
                                           StyleCase{"Null", PS_NULL, "....................."},
                                           StyleCase{"InsideFrame", PS_INSIDEFRAME, "####################."}),
                         [](const auto &param) { return std::string(param.param.name); });

TEST(StyledPen, OpaqueModeFillsTheGapsWithTheBackgroundColour) {
  Surface s(11, 1, RGB(0, 0, 255));
  Selected pen(s.dc(), CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
  SetBkColor(s.dc(), RGB(0, 255, 0));
  // The default background mode is OPAQUE, so each off pixel of the dots is painted green ('o')
  // rather than left blue. The end, x = 10, stays untouched.
  ASSERT_EQ(GetBkMode(s.dc()), OPAQUE);
  MoveToEx(s.dc(), 0, 0, nullptr);
  LineTo(s.dc(), 10, 0);
  EXPECT_EQ(RowText(s, 0, RGB(0, 0, 0), RGB(0, 255, 0)), "#o#o#o#o#o.");
}

TEST(StyledPen, TheDotsRunOnAroundAPolylineCorner) {
  Surface s(8, 8);
  Selected pen(s.dc(), CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
  SetBkMode(s.dc(), TRANSPARENT);
  const POINT pts[] = {{0, 0}, {5, 0}, {5, 5}};
  // The dot phase runs on across the corner. (5, 0) is step 5 of the path and so is off, and the
  // second segment continues from there instead of starting the pattern over at its first pixel.
  Polyline(s.dc(), pts, 3);
  // Pixels in drawing order: (0..4, 0) then (5, 0..4); every other one on.
  EXPECT_EQ(s.PixelsOf(RGB(0, 0, 0)), (Pixels{{0, 0}, {2, 0}, {4, 0}, {5, 1}, {5, 3}}));
}

TEST(StyledPen, AlternateSetsEveryOtherPixelAndLeavesTheRest) {
  Surface s(9, 1, RGB(0, 0, 255));
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  Selected pen(s.dc(), ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr));
  MoveToEx(s.dc(), 0, 0, nullptr);
  LineTo(s.dc(), 8, 0);
  // Even in the default opaque mode, PS_ALTERNATE leaves its off pixels blue. PS_DOT in the opaque
  // case above paints them instead.
  EXPECT_EQ(RowText(s, 0, RGB(0, 0, 0)), "#.#.#.#..");
}

TEST(StyledPen, UserStyleLengths) {
  Surface s(13, 1, RGB(0, 0, 255));
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  const DWORD style[] = {3, 1, 1, 2};
  Selected pen(s.dc(), ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 4, style));
  SetBkMode(s.dc(), TRANSPARENT);
  MoveToEx(s.dc(), 0, 0, nullptr);
  LineTo(s.dc(), 12, 0);
  // The style repeats 3 on, 1 off, 1 on, 2 off, a period of 7 pixels. Pixels 0 to 6 read
  // "###.#..", pixels 7 to 11 start the pattern again, and 12, the end, stays '.'.
  EXPECT_EQ(RowText(s, 0, RGB(0, 0, 0)), "###.#..###.#.");
}

// --- Raster operations -----------------------------------------------------------------

struct RopCase {
  int rop;
  // Gives the expected result for one 8-bit channel, where p is the pen's channel and d is the
  // destination's.
  uint8_t (*f)(uint8_t p, uint8_t d);
};

TEST(Rop2, EveryBinaryOperationActsOnEachChannel) {
  const RopCase cases[] = {
      {R2_BLACK, [](uint8_t, uint8_t) -> uint8_t { return 0; }},
      {R2_NOTMERGEPEN, [](uint8_t p, uint8_t d) -> uint8_t { return ~(p | d); }},
      {R2_MASKNOTPEN, [](uint8_t p, uint8_t d) -> uint8_t { return ~p & d; }},
      {R2_NOTCOPYPEN, [](uint8_t p, uint8_t) -> uint8_t { return ~p; }},
      {R2_MASKPENNOT, [](uint8_t p, uint8_t d) -> uint8_t { return p & ~d; }},
      {R2_NOT, [](uint8_t, uint8_t d) -> uint8_t { return ~d; }},
      {R2_XORPEN, [](uint8_t p, uint8_t d) -> uint8_t { return p ^ d; }},
      {R2_NOTMASKPEN, [](uint8_t p, uint8_t d) -> uint8_t { return ~(p & d); }},
      {R2_MASKPEN, [](uint8_t p, uint8_t d) -> uint8_t { return p & d; }},
      {R2_NOTXORPEN, [](uint8_t p, uint8_t d) -> uint8_t { return ~(p ^ d); }},
      {R2_NOP, [](uint8_t, uint8_t d) -> uint8_t { return d; }},
      {R2_MERGENOTPEN, [](uint8_t p, uint8_t d) -> uint8_t { return ~p | d; }},
      {R2_COPYPEN, [](uint8_t p, uint8_t) -> uint8_t { return p; }},
      {R2_MERGEPENNOT, [](uint8_t p, uint8_t d) -> uint8_t { return p | ~d; }},
      {R2_MERGEPEN, [](uint8_t p, uint8_t d) -> uint8_t { return p | d; }},
      {R2_WHITE, [](uint8_t, uint8_t) -> uint8_t { return 0xFF; }},
  };
  const COLORREF pen = RGB(0xF0, 0x3C, 0xA5), dst = RGB(0x93, 0x0F, 0x5A);
  for (const RopCase &c : cases) {
    Surface s(3, 1, dst);
    Selected p(s.dc(), CreatePen(PS_SOLID, 1, pen));
    SetROP2(s.dc(), c.rop);
    MoveToEx(s.dc(), 0, 0, nullptr);
    LineTo(s.dc(), 2, 0);
    // The expected colour applies f to red, green and blue separately. For R2_XORPEN, red is 0xF0
    // ^ 0x93 = 0x63. The end pixel (2, 0) must keep the destination colour.
    const COLORREF want = RGB(c.f(GetRValue(pen), GetRValue(dst)), c.f(GetGValue(pen), GetGValue(dst)),
                              c.f(GetBValue(pen), GetBValue(dst)));
    EXPECT_EQ(s.At(0, 0), want) << "R2 " << c.rop;
    EXPECT_EQ(s.At(1, 0), want) << "R2 " << c.rop;
    EXPECT_EQ(s.At(2, 0), dst) << "R2 " << c.rop;
  }
}

// --- XOR drawn twice restores everything -----------------------------------------------

struct PenKind {
  const char *name;
  HPEN (*make)();
};

// With no extra flags this is a plain CreatePen pen. Otherwise it is a geometric ExtCreatePen pen
// of the same colour that carries the given cap and join bits.
HPEN XorPen(int style, int width, DWORD ext = 0) {
  if (!ext) return CreatePen(style, width, RGB(0x5A, 0xC3, 0x3C));
  LOGBRUSH lb{BS_SOLID, RGB(0x5A, 0xC3, 0x3C), 0};
  return ExtCreatePen(PS_GEOMETRIC | ext | static_cast<DWORD>(style), static_cast<DWORD>(width), &lb, 0, nullptr);
}

const PenKind kPens[] = {
    {"Solid1", [] { return XorPen(PS_SOLID, 1); }},
    {"Dot1", [] { return XorPen(PS_DOT, 1); }},
    {"DashDot1", [] { return XorPen(PS_DASHDOT, 1); }},
    {"Wide3Round", [] { return XorPen(PS_SOLID, 3); }},
    {"Wide4Flat", [] { return XorPen(PS_SOLID, 4, PS_ENDCAP_FLAT | PS_JOIN_MITER); }},
    {"Wide5Square", [] { return XorPen(PS_SOLID, 5, PS_ENDCAP_SQUARE | PS_JOIN_BEVEL); }},
    {"Wide3Dashed", [] { return XorPen(PS_DASH, 3, PS_ENDCAP_ROUND); }},
    {"InsideFrame4", [] { return XorPen(PS_INSIDEFRAME, 4); }},
};

// Draws lines, polylines, filled polygons, a rectangle, an ellipse, a rounded rectangle, a pie, a
// chord and an arc over a 64 by 64 area. It begins with MoveToEx, so a second call repeats exactly
// the same path instead of starting from where the first call ended.
void DrawEverything(HDC dc) {
  MoveToEx(dc, 3, 4, nullptr);
  LineTo(dc, 40, 17);
  LineTo(dc, 12, 38);
  LineTo(dc, 12, 5);
  const POINT zig[] = {{45, 3}, {58, 14}, {47, 20}, {60, 30}, {44, 36}, {45, 3}};
  Polyline(dc, zig, 6);
  const POINT tri[] = {{5, 45}, {30, 42}, {18, 60}};
  Polygon(dc, tri, 3);
  const POINT star[] = {{50, 40}, {56, 60}, {40, 48}, {60, 48}, {44, 60}};
  // The fill mode is set here, so the star fills by the winding rule in both passes.
  SetPolyFillMode(dc, WINDING);
  Polygon(dc, star, 5);
  Rectangle(dc, 20, 20, 34, 31);
  Ellipse(dc, 33, 44, 47, 63);
  RoundRect(dc, 2, 48, 16, 62, 6, 5);
  Pie(dc, 16, 2, 36, 18, 36, 10, 26, 0);
  Chord(dc, 4, 20, 18, 34, 4, 22, 18, 30);
  Arc(dc, 30, 28, 44, 42, 44, 35, 30, 35);
}

class XorTwice : public ::testing::TestWithParam<PenKind> {};

TEST_P(XorTwice, RestoresEveryPixel) {
  Surface s(64, 64);
  s.Noise(7);
  const auto before = s.Snapshot();
  Selected pen(s.dc(), GetParam().make());
  Selected brush(s.dc(), CreateSolidBrush(RGB(0x81, 0x18, 0xE7)));
  SetROP2(s.dc(), R2_XORPEN);
  DrawEverything(s.dc());
  const auto once = s.Snapshot();
  size_t changed = 0;
  // More than 500 changed pixels show that the pass really drew. XOR with a fixed colour flips the
  // same bits whatever a pixel holds, so a second identical pass must restore every pixel,
  // overlaps included.
  for (size_t i = 0; i < once.size(); ++i) changed += once[i] != before[i];
  EXPECT_GT(changed, 500u);
  DrawEverything(s.dc());
  EXPECT_EQ(s.Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Pens, XorTwice, ::testing::ValuesIn(kPens),
                         [](const auto &param) { return std::string(param.param.name); });

TEST(XorTwice, NotXorAndNotRestoreToo) {
  // R2_NOTXORPEN gives d ^ ~p, which cancels when applied twice, and R2_NOT inverts the
  // destination twice. Both use the default pen and brush.
  for (int rop : {R2_NOTXORPEN, R2_NOT}) {
    Surface s(64, 64);
    s.Noise(3);
    const auto before = s.Snapshot();
    SetROP2(s.dc(), rop);
    DrawEverything(s.dc());
    EXPECT_NE(s.Snapshot(), before);
    DrawEverything(s.dc());
    EXPECT_EQ(s.Snapshot(), before) << rop;
  }
}

// --- Wide pens ----------------------------------------------------------------------------

struct WideCase {
  const char *name;
  DWORD cap;
  int width;
  std::vector<std::pair<int, int>> rows;  // per row from y = 10 - width/2: [first, last] lit
};

class WideLine : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideLine, EndCapsOfAHorizontalLine) {
  const WideCase &c = GetParam();
  Surface s(32, 20);
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  Selected pen(s.dc(), ExtCreatePen(PS_GEOMETRIC | PS_SOLID | c.cap, c.width, &lb, 0, nullptr));
  MoveToEx(s.dc(), 10, 10, nullptr);
  LineTo(s.dc(), 20, 10);
  // The stroke's rows start at 10 - width / 2. Any row outside the case's list must stay blank.
  const int top = 10 - c.width / 2;
  for (int y = 0; y < s.height(); ++y) {
    std::string want(32, '.');
    const int i = y - top;
    if (i >= 0 && i < static_cast<int>(c.rows.size()))
      for (int x = c.rows[i].first; x <= c.rows[i].second; ++x) want[x] = '#';
    EXPECT_EQ(s.Picture()[y], want) << "row " << y;
  }
}

// Square ends reach half the width, rounded down, past each point, with the far end included:
// width 5 gives 10 - 2 = 8 to 20 + 2 = 22. Flat ends cover exactly 10 to 19. Round ends pull in by
// one pixel on the outer rows.
INSTANTIATE_TEST_SUITE_P(
    Caps, WideLine,
    ::testing::Values(WideCase{"Flat3", PS_ENDCAP_FLAT, 3, {{10, 19}, {10, 19}, {10, 19}}},
                      WideCase{"Square3", PS_ENDCAP_SQUARE, 3, {{9, 21}, {9, 21}, {9, 21}}},
                      WideCase{"Flat5", PS_ENDCAP_FLAT, 5, {{10, 19}, {10, 19}, {10, 19}, {10, 19}, {10, 19}}},
                      WideCase{"Square5", PS_ENDCAP_SQUARE, 5, {{8, 22}, {8, 22}, {8, 22}, {8, 22}, {8, 22}}},
                      WideCase{"Round5", PS_ENDCAP_ROUND, 5, {{9, 21}, {8, 22}, {8, 22}, {8, 22}, {9, 21}}},
                      // An even width leans up: rows 9 and 10 for a line at y = 10.
                      WideCase{"Flat2", PS_ENDCAP_FLAT, 2, {{10, 19}, {10, 19}}}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(WideLine, CreatePenWiderThanOneIsSolidWithRoundEnds) {
  Surface s(32, 20);
  Selected pen(s.dc(), CreatePen(PS_DOT, 5, RGB(0, 0, 0)));
  MoveToEx(s.dc(), 10, 10, nullptr);
  LineTo(s.dc(), 20, 10);
  const auto pic = s.Picture();
  // At width 5, CreatePen ignores PS_DOT. Row 8, the outer row, runs unbroken from 9 to 21, and
  // the middle row 10 runs from 8 to 22, because the rounded ends narrow the outer row.
  EXPECT_EQ(pic[8].substr(8, 15), ".#############.");
  EXPECT_EQ(pic[10].substr(7, 17), ".###############.");
}

TEST(WideLine, JoinsFillTheOuterCornerByTheirKind) {
  // Right along y = 15, then up along x = 15: the outer corner lies below
  // and right of (15, 15).
  struct Case {
    DWORD join;
    bool p16_16, p17_16, p17_17;
  } cases[] = {{PS_JOIN_MITER, true, true, true}, {PS_JOIN_ROUND, true, true, false}, {PS_JOIN_BEVEL, true, false, false}};
  for (const Case &c : cases) {
    Surface s(24, 24);
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    Selected pen(s.dc(), ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | c.join, 5, &lb, 0, nullptr));
    const POINT pts[] = {{5, 15}, {15, 15}, {15, 5}};
    Polyline(s.dc(), pts, 3);
    EXPECT_EQ(s.At(16, 16) == RGB(0, 0, 0), c.p16_16) << c.join;
    EXPECT_EQ(s.At(17, 16) == RGB(0, 0, 0), c.p17_16) << c.join;
    EXPECT_EQ(s.At(17, 17) == RGB(0, 0, 0), c.p17_17) << c.join;
    EXPECT_EQ(s.At(18, 17), RGB(255, 255, 255));
    // Flat ends: nothing before x = 5 nor above y = 5.
    EXPECT_EQ(s.At(4, 15), RGB(255, 255, 255));
    EXPECT_EQ(s.At(5, 15), RGB(0, 0, 0));
    EXPECT_EQ(s.At(15, 4), RGB(255, 255, 255));
  }
}

TEST(WideLine, GeometricUserStyleLengthsAreNotScaled) {
  Surface s(24, 6);
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  const DWORD style[] = {5, 3};
  Selected pen(s.dc(), ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, &lb, 2, style));
  MoveToEx(s.dc(), 0, 2, nullptr);
  LineTo(s.dc(), 24, 2);
  // At width 3 the dashes stay 5 on and 3 off instead of growing with the width. The rows above
  // and below the centre match, so each dash spans the full height of the stroke.
  EXPECT_EQ(s.Picture()[2], "#####...#####...#####...");
  EXPECT_EQ(s.Picture()[1], s.Picture()[3]);
}

TEST(WideLine, DiagonalIsSymmetricAboutItsMiddle) {
  Surface s(40, 40);
  Selected pen(s.dc(), CreatePen(PS_SOLID, 5, RGB(0, 0, 0)));
  MoveToEx(s.dc(), 8, 8, nullptr);
  LineTo(s.dc(), 30, 30);
  // Turned half a turn about (19, 19) the stroke maps onto itself (the tie
  // rule can move single pixels on the border, so compare the counts of
  // pixels on each side and that the middle row is whole).
  const auto pic = s.Picture();
  size_t upper = 0, lower = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (pic[y][x] == '#') (x + y < 38 ? upper : lower) += (x + y == 38) ? 0 : 1;
  EXPECT_NEAR(static_cast<double>(upper), static_cast<double>(lower), 3.0);
  // Row 19 passes through the middle of the stroke and must be lit from x = 16 to 22.
  EXPECT_EQ(pic[19].substr(16, 7), "#######");
}

// --- Far-off coordinates ------------------------------------------------------------------

TEST(FarOff, LinesAcrossTheWholeCoordinateRangeDrawWhatShows) {
  Surface s(16, 16);
  MoveToEx(s.dc(), INT32_MIN, 5, nullptr);
  LineTo(s.dc(), INT32_MAX, 5);
  MoveToEx(s.dc(), -1000000000, -1000000000, nullptr);
  LineTo(s.dc(), 1000000000, 1000000000);
  MoveToEx(s.dc(), 9, INT32_MAX, nullptr);
  LineTo(s.dc(), 9, INT32_MIN);
  // Each line must draw without its coordinates overflowing. The horizontal line fills row 5, the
  // diagonal fills (i, i) and the vertical line fills column 9. They share (5, 5), (9, 5) and (9,
  // 9), so 48 - 3 = 45 pixels are black.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(s.At(i, 5), RGB(0, 0, 0)) << i;
    EXPECT_EQ(s.At(i, i), RGB(0, 0, 0)) << i;
    EXPECT_EQ(s.At(9, i), RGB(0, 0, 0)) << i;
  }
  EXPECT_EQ(s.PixelsOf(RGB(0, 0, 0)).size(), 16u * 3 - 3);
}

TEST(FarOff, TheStyleCountsThePixelsOutOfSight) {
  Surface s(10, 1);
  Selected pen(s.dc(), CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
  SetBkMode(s.dc(), TRANSPARENT);
  // Pixel x is step x + 1000001 of the line: on for odd x.
  MoveToEx(s.dc(), -1000001, 0, nullptr);
  LineTo(s.dc(), 10, 0);
  // Starting the dots afresh at x = 0 would light the even columns. The phase carried in from far
  // to the left lights the odd ones.
  EXPECT_EQ(RowText(s, 0, RGB(0, 0, 0)), ".#.#.#.#.#");
}

TEST(FarOff, WideAndDashedPensOverHugeLines) {
  Surface s(40, 20);
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  Selected pen(s.dc(), ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 2, &lb, 0, nullptr));
  MoveToEx(s.dc(), -2000000000, 10, nullptr);
  LineTo(s.dc(), 2000000000, 10);
  // Dashes of 12 and gaps of 4 pixels on rows 9 and 10; where they fall
  // depends on the phase, but every 16 columns hold 12 dash columns.
  const auto pic = s.Picture();
  EXPECT_EQ(pic[9], pic[10]);
  EXPECT_EQ(std::count(pic[10].begin(), pic[10].begin() + 32, '#'), 24);
  // A width of 2 covers only rows 9 and 10, so rows 8 and 11 stay blank.
  EXPECT_EQ(pic[8], std::string(40, '.'));
  EXPECT_EQ(pic[11], std::string(40, '.'));
  // A 3-wide red line along the whole diagonal must still pass through (15, 15).
  Selected solid(s.dc(), CreatePen(PS_SOLID, 3, RGB(255, 0, 0)));
  MoveToEx(s.dc(), INT32_MIN, INT32_MIN, nullptr);
  LineTo(s.dc(), INT32_MAX, INT32_MAX);
  EXPECT_EQ(s.At(15, 15), RGB(255, 0, 0));
}

}  // namespace

}  // namespace line_test
