// Drawing objects painted on a 24-bit surface: XOR figures drawn twice
// leave the surface as it was, handles are 7 x 7 outlines cut to the plot,
// arrows are exact outlines in their scheme colours, texts are opaque and
// clipped, level labels stand beside their levels.
#include <cstring>

#include "tests/chartlines/LineFixture.h"
#include "tests/support/DibSurface.h"

namespace {

using namespace linetest;
using zktest::DibSurface;
using zktest::PixelSet;

class LinePaintTest : public LineTest {};

TEST_F(LinePaintTest, XorFiguresDrawnTwiceLeaveTheSurfaceAsItWas) {
  struct Row {
    int type;
    POINT a, b;
  };
  const Row rows[] = {
      {kLineTwoPoint, {100, 100}, {200, 150}}, {kLineSegment, {100, 100}, {200, 150}},
      {kLineParallel, {100, 100}, {200, 120}}, {kLineSine, {100, 120}, {120, 100}},
      {kLineArc, {100, 100}, {150, 150}},      {kLineArc, {200, 150}, {150, 100}},
      {kLineBox, {100, 50}, {200, 150}},       {kLineGannFan, {100, 200}, {150, 100}},
      {kLineCycle, {BarX(20), 0}, {BarX(25), 0}}, {kLineSpeedResistance, {100, 200}, {150, 100}},
      {kLineRegressionZone, {BarX(5), 0}, {BarX(25), 0}}, {kLineRegressionChannel, {BarX(5), 0}, {BarX(25), 0}},
      {kLineHorizontal, {100, 100}, {}},       {kLineVertical, {100, 100}, {}},
      {kLineBisectorUp, {100, 100}, {}},       {kLineBisectorDown, {100, 100}, {}},
  };
  for (const Row &r : rows) {
    DibSurface surface(420, 240, 0x000000);
    for (int x = 0; x < 420; x += 7) surface.Set(x, (x * 3) % 240, 0x336699);
    const PixelSet before = surface.Painted();
    auto line = Figure(r.type, r.a, r.b);
    line->FinishEdit(nullptr);
    line->ShowHandles = 1;
    line->Draw(surface.Dc(), true);
    EXPECT_NE(surface.Painted(), before) << "type " << r.type << " painted nothing";
    line->Draw(surface.Dc(), true);
    EXPECT_EQ(surface.Painted(), before) << "type " << r.type;
  }
}

TEST_F(LinePaintTest, AFigureIsPaintedInItsColourOnTheBackground) {
  DibSurface surface(420, 240, 0x000000);
  auto line = Figure(kLineHorizontal, {100, 100});
  line->Draw(surface.Dc(), false);
  EXPECT_EQ(surface.At(10, 100), 0x00FFFFu);
  EXPECT_EQ(surface.At(409, 100), 0x00FFFFu);
  EXPECT_EQ(surface.At(200, 101), 0u);
  // A colour too close to the dark background is painted white.
  line->Draw(surface.Dc(), false);
  line->Color = 0x000008;
  line->Draw(surface.Dc(), false);
  EXPECT_EQ(surface.At(200, 100), 0xFFFFFFu);
}

TEST_F(LinePaintTest, HandlesAreSevenBySevenOutlinesCutToThePlot) {
  DibSurface surface(420, 240, 0x000000);
  auto line = Figure(kLineSegment, {100, 100}, {200, 100});
  line->DrawHandleAt(POINT{100, 100}, surface.Dc(), kPlot);
  PixelSet expected;
  for (int i = -3; i <= 3; ++i) {
    expected.insert({100 + i, 97});
    expected.insert({100 + i, 103});
    expected.insert({97, 100 + i});
    expected.insert({103, 100 + i});
  }
  EXPECT_EQ(surface.Painted(), expected);
  // Across the left edge (x 10): no left side, top and bottom cut at the edge.
  DibSurface cut(420, 240, 0x000000);
  line->DrawHandleAt(POINT{11, 100}, cut.Dc(), kPlot);
  PixelSet partial;
  for (int x = 10; x <= 14; ++x) {
    partial.insert({x, 97});
    partial.insert({x, 103});
  }
  for (int y = 97; y <= 103; ++y) partial.insert({14, y});
  EXPECT_EQ(cut.Painted(), partial);
}

TEST_F(LinePaintTest, ArrowsAreOutlinesInTheirColoursAndNeedRoomInThePlot) {
  DibSurface surface(420, 240, 0x000000);
  auto up = Figure(kLineUpArrow, {100, 100});
  up->Draw(surface.Dc(), true);
  const PixelSet blue = surface.Of(0x0000FF);
  EXPECT_EQ(surface.Painted(), blue);
  const std::pair<int, int> corners[] = {{100, 91}, {96, 95}, {98, 103}, {102, 103}, {104, 95}};
  for (const auto &p : corners) {
    EXPECT_TRUE(blue.count(p)) << p.first << "," << p.second;
  }
  EXPECT_FALSE(blue.count({100, 100}));  // inside the outline
  // Opaque: painting again changes nothing.
  up->Draw(surface.Dc(), true);
  EXPECT_EQ(surface.Of(0x0000FF), blue);
  // Down arrows in COLOR02.
  DibSurface down(420, 240, 0x000000);
  Figure(kLineDownArrow, {100, 100})->Draw(down.Dc(), false);
  EXPECT_TRUE(down.Of(0x00FF00).count({100, 109}));
  // 5 pixels below the top the up arrow's box does not fit: nothing.
  DibSurface top(420, 240, 0x000000);
  Figure(kLineUpArrow, {100, 25})->Draw(top.Dc(), false);
  EXPECT_TRUE(top.Painted().empty());
}

TEST_F(LinePaintTest, TextIsOpaqueAndCutToThePlot) {
  DibSurface surface(420, 240, 0x000000);
  auto text = Figure(kLineText, {395, 100});
  std::memcpy(text->Text, "WWWWWW", 7);
  text->Draw(surface.Dc(), false);
  const PixelSet painted = surface.Painted();
  
  EXPECT_FALSE(painted.empty());
  for (const auto &p : painted) EXPECT_LT(p.first, 410) << "outside the plot";
  text->Draw(surface.Dc(), false);
  EXPECT_EQ(surface.Painted(), painted);
}

TEST_F(LinePaintTest, LevelLabelsBesideTheLevelsAndPricesEndingAtTheRightEdge) {
  DibSurface surface(420, 240, 0x000000);
  auto levels = Figure(kLinePercent, {100, 60}, {150, 180});
  levels->FinishEdit(surface.Dc());
  const PixelSet painted = surface.Painted();
  // The 25 % level at y 90: a label starting at x 14 and a price ending near
  // the right edge, both below the level's row.
  bool label = false, price = false;
  for (const auto &[x, y] : painted) {
    if (y > 90 && y < 104 && x >= 14 && x < 40) label = true;
    if (y > 90 && y < 104 && x >= 380 && x < 410) price = true;
  }
  EXPECT_TRUE(label);
  EXPECT_TRUE(price);
}

TEST_F(LinePaintTest, FiguresFarOffTheScreenPaintAndHitWithinBounds) {
  const int far = 2000000000;
  const POINT anchors[][2] = {{{-far, -far}, {far, far}}, {{far, far}, {-far, -far}}, {{-far, 100}, {far, 120}},
                              {{100, -far}, {120, far}},  {{far, 100}, {far - 3, 90}},
                              {{INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}}, {{INT32_MAX, 100}, {INT32_MAX, 90}}};
  for (int type = 1; type < kLineToolCount; ++type) {
    for (const auto &a : anchors) {
      auto line = Make(type);
      if (line == nullptr) break;
      line->State = 1;
      line->Anchors[0].X = a[0].x;
      line->Anchors[0].Y = a[0].y;
      line->Anchors[1].X = a[1].x;
      line->Anchors[1].Y = a[1].y;
      DibSurface surface(420, 240, 0x000000);
      line->FinishEdit(surface.Dc());
      line->HitTest(200, 100);
      line->HitTest(far, far);
      if (line->IsMark() || type == kLineFibCycle || line->PointCount >= 10) continue;  // labels stay
      line->Draw(surface.Dc(), false);
      EXPECT_TRUE(surface.Painted().empty()) << "type " << type << " from " << a[0].x << "," << a[0].y;
    }
  }
}

}  // namespace
