// Solid one-pixel lines painted a run of pixels at a time light exactly the
// pixels the line walker gives, each once: checked with an XOR pen (a
// pixel painted twice would be put back) in every direction, cut by the
// surface's edge, and along a polyline that crosses itself.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Stroke.h"
#include "DrawTestUtil.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// The pixels XOR leaves changed after the walker's pixels of each segment
// are painted one by one.
PixelSet WalkedOddly(const std::vector<POINT> &points, int width, int height) {
  std::vector<POINT> pixels;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    CosmeticLinePixels(pixels, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y,
                       RECT{-1, -1, width + 1, height + 1});
  }
  PixelSet odd;
  for (const POINT &p : pixels) {
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) continue;
    const std::pair<int, int> key{p.x, p.y};
    if (!odd.erase(key)) odd.insert(key);
  }
  return odd;
}

PixelSet Changed(const Surface &s) {
  PixelSet out;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.At(x, y) != RGB(255, 255, 255)) out.insert({x, y});
  return out;
}

TEST(SolidLine, EachWalkedPixelPaintedOnceInEveryDirection) {
  const POINT ends[] = {{20, 3},  {37, 3},  {37, 14}, {37, 20}, {37, 37}, {30, 37}, {20, 37}, {9, 37},
                        {3, 37},  {3, 25},  {3, 20},  {3, 11},  {3, 3},   {14, 3},  {21, 4},  {36, 19},
                        {-8, 20}, {20, 50}, {60, -9}, {21, 21}, {22, 20}, {20, 22}, {19, 18}, {18, 21}};
  for (const POINT &end : ends) {
    Surface s(40, 40);
    Selected pen(s.dc(), CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
    SetROP2(s.dc(), R2_XORPEN);
    MoveToEx(s.dc(), 20, 20, nullptr);
    LineTo(s.dc(), end.x, end.y);
    EXPECT_EQ(Changed(s), WalkedOddly({{20, 20}, end}, 40, 40)) << "towards " << end.x << "," << end.y;
  }
}

TEST(SolidLine, APolylineThatCrossesItselfPutsBackWhatItPaintsTwice) {
  const std::vector<POINT> points = {{2, 10}, {30, 10}, {16, 2}, {16, 25}, {5, 25}, {29, 3}, {29, 28}};
  Surface s(32, 32);
  Selected pen(s.dc(), CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
  SetROP2(s.dc(), R2_XORPEN);
  Polyline(s.dc(), points.data(), static_cast<int>(points.size()));
  const PixelSet expected = WalkedOddly(points, 32, 32);
  EXPECT_EQ(Changed(s), expected);
  EXPECT_EQ(expected.count({16, 10}), 0u);  // the crossing, painted twice
}

}  // namespace
