// One segment of a solid wide pen, scanned as its parallelogram and caps:
// the same rows as the general stroke (the polygon filler over the
// outline), for every direction, width, cap and window cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Stroke.h"
#include "DrawTestUtil.h"

namespace {

PenState WidePen(int width, int cap) {
  PenState pen;
  pen.wide = true;
  pen.width = width;
  pen.endCap = cap;
  pen.join = PS_JOIN_ROUND;
  return pen;
}

std::string Text(const std::vector<SpanRow> &rows) {
  std::string s;
  for (const SpanRow &r : rows) s += std::to_string(r.y) + ":" + std::to_string(r.x0) + "-" + std::to_string(r.x1) + " ";
  return s;
}

// Segment ends from the centre (20, 20) towards the point given: every
// octant, steep and shallow slopes, level and upright lines, one-pixel
// steps and half-pixel ties of the outline.
struct Direction {
  int dx, dy;
};
constexpr Direction kDirections[] = {
    {1, 0},   {0, 1},    {-1, 0},  {0, -1},   {1, 1},    {-1, 1},  {1, -1},   {-1, -1}, {7, 0},   {0, 9},
    {-13, 0}, {0, -11},  {12, 12}, {-9, 9},   {5, 2},    {2, 5},   {-5, 2},   {2, -5},  {17, 3},  {3, 17},
    {-17, 3}, {-3, -17}, {25, 1},  {1, 25},   {-25, -1}, {-1, 25}, {6, 4},    {4, -6},  {11, 10}, {10, 11},
    {1, 2},   {2, 1},    {-2, 1},  {1, -2},   {30, 29},  {3, 1},   {-31, 14}, {9, -30}};
constexpr int kWidths[] = {2, 3, 4, 5, 6, 8, 11};
constexpr int kCaps[] = {PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT};

TEST(WideSegment, TheRowsOfTheGeneralStrokeForEveryDirectionWidthAndCap) {
  const RECT window{-100, -100, 100, 100};
  for (int width : kWidths) {
    for (int cap : kCaps) {
      const PenState pen = WidePen(width, cap);
      for (const Direction &d : kDirections) {
        const PointF a{20, 20}, b{20.0 + d.dx, 20.0 + d.dy};
        EXPECT_EQ(Text(WideSegmentRows(pen, a, b, window)), Text(WideStrokeRows(pen, {a, b}, false, window)))
            << "width " << width << " cap " << cap << " towards " << d.dx << "," << d.dy;
      }
    }
  }
}

TEST(WideSegment, TheRowsOfTheGeneralStrokeWhereTheWindowCutsIt) {
  // Row ranges that cut through the middle, through a cap, or miss it.
  const RECT windows[] = {{0, 22, 40, 30}, {0, -5, 40, 19}, {0, 20, 40, 21}, {0, 60, 40, 80}, {0, -40, 40, -20}};
  const PenState pens[] = {WidePen(2, PS_ENDCAP_ROUND), WidePen(5, PS_ENDCAP_ROUND), WidePen(4, PS_ENDCAP_SQUARE),
                           WidePen(3, PS_ENDCAP_FLAT)};
  for (const RECT &w : windows) {
    for (const PenState &pen : pens) {
      for (const Direction &d : kDirections) {
        const PointF a{20, 20}, b{20.0 + d.dx, 20.0 + d.dy};
        EXPECT_EQ(Text(WideSegmentRows(pen, a, b, w)), Text(WideStrokeRows(pen, {a, b}, false, w)))
            << "rows " << w.top << ".." << w.bottom << " width " << pen.width << " towards " << d.dx << "," << d.dy;
      }
    }
  }
}

TEST(WideSegment, FarOffEndsAndAPointAsTheGeneralStroke) {
  const RECT window{0, 0, 64, 64};
  struct Case {
    PointF a, b;
  } cases[] = {{{-2e9, 10}, {2e9, 30}},    {{5, -2e9}, {40, 2e9}},  {{-1e9, -1e9}, {1e9, 1e9}},
               {{-3e6, 50}, {70, -2e6}},   {{30, 30}, {30, 30}},    {{1e9, 1e9}, {2e9, 2e9}}};
  for (int cap : kCaps) {
    for (const Case &c : cases) {
      const PenState pen = WidePen(3, cap);
      EXPECT_EQ(Text(WideSegmentRows(pen, c.a, c.b, window)), Text(WideStrokeRows(pen, {c.a, c.b}, false, window)))
          << "cap " << cap << " from " << c.a.x << "," << c.a.y;
    }
  }
}

TEST(WideSegment, TheRowsOfTheGeneralStrokeForManySegments) {
  // Ends anywhere on and around a 200 x 200 window, every width up to 9
  // and every cap: ties of crossings with column edges come up often.
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> coordinate(-50, 250);
  std::uniform_int_distribution<int> width(2, 9);
  std::uniform_int_distribution<int> cap(0, 2);
  const RECT window{0, 0, 200, 200};
  for (int n = 0; n < 3000; ++n) {
    const PenState pen = WidePen(width(random), kCaps[cap(random)]);
    const PointF a{double(coordinate(random)), double(coordinate(random))};
    const PointF b{double(coordinate(random)), double(coordinate(random))};
    ASSERT_EQ(Text(WideSegmentRows(pen, a, b, window)), Text(WideStrokeRows(pen, {a, b}, false, window)))
        << "width " << pen.width << " cap " << pen.endCap << " from " << a.x << "," << a.y << " to " << b.x << ","
        << b.y;
  }
}

// LineTo with a 2-px pen (round ends) from (2, 2) to (6, 6), worked out
// by hand: the pixels within half the width of the segment (|x - y| <= 1)
// from its start across (x + y = 4, taken) to its end across (x + y = 12,
// not taken), and the discs of radius 1 about both ends: (2, 1), (1, 2)
// and (6, 6) beyond the body.
TEST(WideSegment, TwoPixelDiagonalDrawnByLineTo) {
  Surface s(9, 9);
  Selected pen(s.dc(), CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
  MoveToEx(s.dc(), 2, 2, nullptr);
  ASSERT_TRUE(LineTo(s.dc(), 6, 6));
  const std::vector<std::string> want = {
      ".........",  //
      "..#......",  //
      ".###.....",  //
      "..###....",  //
      "...###...",  //
      "....###..",  //
      ".....##..",  //
      ".........",  //
      ".........",  //
  };
  EXPECT_EQ(s.Picture(), want) << Joined(s.Picture());
}

// Through a device context: the pixels LineTo lights with each pen are
// those of the general stroke's rows, moved by the origin and cut to the
// surface.
TEST(WideSegment, LineToLightsTheGeneralStrokesPixels) {
  struct Case {
    int width;
    DWORD cap;
    POINT from, to;
  } cases[] = {{2, PS_ENDCAP_ROUND, {3, 30}, {37, 4}},  {2, PS_ENDCAP_ROUND, {-10, 5}, {50, 38}},
               {5, PS_ENDCAP_SQUARE, {20, 2}, {24, 37}}, {4, PS_ENDCAP_FLAT, {39, 39}, {1, 12}},
               {3, PS_ENDCAP_ROUND, {18, 18}, {18, 18}}};
  for (const Case &c : cases) {
    Surface s(40, 40);
    SetViewportOrgEx(s.dc(), 1, -2, nullptr);
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    Selected pen(s.dc(), ExtCreatePen(PS_GEOMETRIC | PS_SOLID | c.cap, static_cast<DWORD>(c.width), &lb, 0, nullptr));
    MoveToEx(s.dc(), c.from.x, c.from.y, nullptr);
    LineTo(s.dc(), c.to.x, c.to.y);
    const PointF a{c.from.x + 1.0, c.from.y - 2.0}, b{c.to.x + 1.0, c.to.y - 2.0};
    std::vector<std::string> want(40, std::string(40, '.'));
    for (const SpanRow &r : WideStrokeRows(WidePen(c.width, static_cast<int>(c.cap)), {a, b}, false, RECT{-10, -10, 50, 50})) {
      if (r.y < 0 || r.y >= 40) continue;
      for (int x = std::max(r.x0, 0); x < std::min(r.x1, 40); ++x) want[static_cast<size_t>(r.y)][static_cast<size_t>(x)] = '#';
    }
    EXPECT_EQ(s.Picture(), want) << "width " << c.width << " from " << c.from.x << "," << c.from.y << "\n"
                                 << Joined(s.Picture());
  }
}

}  // namespace
