// The drawing objects' mapping, contrast colour, derived points of each
// family, hit tests and editing states on a fixed pane.
#include <cstring>

#include "tests/chartlines/LineFixture.h"

namespace {

using namespace linetest;

class LineFiguresTest : public LineTest {};

TEST_F(LineFiguresTest, TheFactoryMakesTheTableTypesOnly) {
  struct Row {
    int type, anchors, points;
  };
  const Row rows[] = {{1, 2, 3},  {2, 2, 3},  {3, 2, 6},  {4, 2, 0},  {5, 2, 14}, {6, 2, 10}, {7, 2, 0},
                      {8, 2, 4},  {9, 2, 18}, {10, 1, 0}, {11, 2, 0}, {12, 2, 6},  {13, 2, 6}, {14, 2, 9},
                      {15, 1, 0}, {16, 1, 0}, {17, 1, 0}, {20, 1, 0}, {21, 1, 0},  {22, 1, 0}, {23, 1, 0},
                      {24, 1, 0}, {25, 1, 0}, {26, 1, 0}, {27, 1, 0}, {29, 2, 22}};
  for (const Row &r : rows) {
    std::unique_ptr<TLine> line(CreateLineByType(r.type));
    ASSERT_NE(line, nullptr) << r.type;
    EXPECT_EQ(line->TypeCode, r.type);
    EXPECT_EQ(line->AnchorCount, r.anchors) << r.type;
    EXPECT_EQ(line->PointCount, r.points) << r.type;
    EXPECT_EQ(line->State, 0);
    EXPECT_EQ(line->FontHeight, 15);
    EXPECT_STREQ(line->FontFace, "Tahoma");
    EXPECT_EQ(line->Color, 0x00FFFFu);  // COLOR35 ^ COLOR01
    if (r.type != kLineComplexPercent) {
      EXPECT_NE(LineToolNames[r.type][0], '\0') << r.type;
    }
    if (r.type <= 2) {
      EXPECT_EQ(line->Points[2].X, -1);
    }
  }
  for (const int type : {0, 18, 19, 28, 30, 31, -1, 256}) EXPECT_EQ(CreateLineByType(type), nullptr) << type;
  for (const int empty : {0, 18, 19, 28, 29, 30, 31}) EXPECT_EQ(LineToolNames[empty][0], '\0') << empty;
}

TEST_F(LineFiguresTest, ToScreenMapsTimesToBarsAndPricesToRows) {
  auto line = Make(kLineSegment);
  struct Row {
    uint32_t time;
    float price;
    int x, y;
  };
  const Row rows[] = {
      {1030, 50.0f, BarX(3), 120},   // on a bar
      {1035, 50.0f, BarX(4), 120},   // between two bars: the later one
      {999, 0.0f, BarX(-1), 220},    // before the first bar: one pitch left of it
      {5000, 100.0f, BarX(60), 20},  // after the last: the position after it
      {1000, 10.26f, BarX(0), 220 - 21},
  };
  for (const Row &r : rows) {
    LinePoint p{0, 0, r.time, r.price, 0};
    ASSERT_TRUE(LinePoint::ToScreen(p, line->Context));
    EXPECT_EQ(p.X, r.x) << r.time;
    EXPECT_EQ(p.Y, r.y) << r.time;
  }
  line->Context.BarTimeCount = 0;
  LinePoint p{5, 5, 1000, 1, 0};
  EXPECT_FALSE(LinePoint::ToScreen(p, line->Context));
  EXPECT_EQ(p.X, -1);
  EXPECT_EQ(p.Y, -1);
}

TEST_F(LineFiguresTest, FromScreenReadsBarAndPriceAndSnapsToHighOrLow) {
  auto line = Make(kLineSegment);
  bars_[3].high = 60;  // y 100
  bars_[3].low = 40;   // y 140
  bars_[4].high = 52;  // y 116: both within 10 pixels of y 120
  bars_[4].low = 48;
  struct Row {
    int x, y;
    bool snap;
    uint32_t time;
    float price;
  };
  const Row rows[] = {
      {BarX(3), 120, false, 1030, 50.0f},
      {BarX(3), 105, true, 1030, 60.0f},  // near the high
      {BarX(3), 135, true, 1030, 40.0f},  // near the low
      {BarX(3), 120, true, 1030, 50.0f},  // near neither
      {BarX(4), 120, true, 1040, 52.0f},  // near both: the high
      {2, 105, true, 1000, 57.5f},        // left of the plot: first visible bar, no snap
      {600, 120, true, 1490, 50.0f},      // right of the visible bars: the last one, no snap
  };
  for (const Row &r : rows) {
    LinePoint p{r.x, r.y, 0, 0, 0};
    ASSERT_TRUE(LinePoint::FromScreen(p, line->Context, r.snap));
    EXPECT_EQ(p.Time, r.time) << r.x << "," << r.y;
    EXPECT_FLOAT_EQ(p.Price, r.price) << r.x << "," << r.y;
  }
  line->Context.BarTimeCount = 0;
  LinePoint p{50, 50, 7, 7, 0};
  EXPECT_FALSE(LinePoint::FromScreen(p, line->Context, true));
  EXPECT_EQ(p.Time, 7u);
}

TEST_F(LineFiguresTest, FromScreenOnLineReadsThePriceOnTheLineAtTheBarCentre) {
  auto line = Make(kLineTwoPoint);
  const LinePoint reference{BarX(0), 200, 1000, 10, 1};
  // The pointer 1 pixel right of bar 10's centre, on a line rising 1 pixel
  // per pixel: at the centre the line is 1 pixel lower.
  LinePoint p{BarX(10) + 1, 200 - (BarX(10) + 1 - BarX(0)), 0, 0, 0};
  ASSERT_TRUE(LinePoint::FromScreenOnLine(p, line->Context, reference, false));
  EXPECT_EQ(p.Time, 1100u);
  EXPECT_FLOAT_EQ(p.Price, (220.0f - (200 - (BarX(10) - BarX(0)))) / 2);
  // Straight above the reference: the pointer's own price, finite.
  LinePoint above{BarX(0), 100, 0, 0, 0};
  ASSERT_TRUE(LinePoint::FromScreenOnLine(above, line->Context, reference, false));
  EXPECT_FLOAT_EQ(above.Price, 60.0f);
}

TEST_F(LineFiguresTest, ClampToPlotStopsAtTheLastVisibleBar) {
  auto line = Make(kLineSegment);
  struct Row {
    POINT in;
    bool outside;
    POINT out;
  };
  const Row rows[] = {{{100, 100}, false, {100, 100}},
                      {{BarX(49) + 1, 100}, true, {BarX(49), 100}},
                      {{5, 10}, true, {10, 20}},
                      {{100, 300}, true, {100, 220}}};
  for (const Row &r : rows) {
    POINT p = r.in;
    EXPECT_EQ(ClampToPlot(line->Context, p, true), r.outside) << r.in.x;
    EXPECT_EQ(p.x, r.out.x);
    EXPECT_EQ(p.y, r.out.y);
  }
}

TEST_F(LineFiguresTest, ContrastColourAgainstTheBackground) {
  auto line = Make(kLineSegment);
  struct Row {
    COLORREF background, colour, plain;
  };
  const Row rows[] = {
      {0x000000, 0x101010, 0xFFFFFF},  // too close on dark: white
      {0xFFFFFF, 0xF0F0F0, 0x000000},  // too close on light: black
      {0x000000, 0x0000FF, 0x0000FF},  // far enough: itself
      {0x808080, 0x7F7F7F, 0x000000},  // mid grey counts as light
  };
  for (const Row &r : rows) {
    ColorTable[0] = static_cast<int32_t>(r.background);
    line->Color = r.colour;
    EXPECT_EQ(line->ContrastColor(false), r.plain) << std::hex << r.colour;
    EXPECT_EQ(line->ContrastColor(true) ^ r.background, r.plain);
  }
}

struct PointRow {
  int index;
  int x, y;
};

void ExpectPoints(const TLine &line, std::initializer_list<PointRow> rows, const char *what) {
  for (const PointRow &r : rows) {
    EXPECT_EQ(line.Points[r.index].X, r.x) << what << " P[" << r.index << "]";
    EXPECT_EQ(line.Points[r.index].Y, r.y) << what << " P[" << r.index << "]";
  }
}

TEST_F(LineFiguresTest, StraightLinesSpanOrCutThePlot) {
  auto flat = Figure(kLineTwoPoint, {100, 80}, {200, 80});
  flat->FinishEdit(nullptr);
  ExpectPoints(*flat, {{0, 10, 80}, {1, 410, 80}}, "same y");
  auto upright = Figure(kLineTwoPoint, {100, 80}, {100, 150});
  upright->FinishEdit(nullptr);
  ExpectPoints(*upright, {{0, 100, 20}, {1, 100, 220}}, "same x");
  // Steep: cut at the bottom and top edges, not at the sides.
  auto steep = Figure(kLineTwoPoint, {100, 100}, {102, 150});
  steep->FinishEdit(nullptr);
  ExpectPoints(*steep, {{0, 96, 20}, {1, 104, 220}}, "steep");
  // Parallels of a flat pair collapse into one line.
  auto parallel = Figure(kLineParallel, {100, 80}, {200, 80});
  parallel->FinishEdit(nullptr);
  for (int i = 0; i < 6; i += 2) ExpectPoints(*parallel, {{i, 10, 80}, {i + 1, 410, 80}}, "parallel");
  // Slanted parallels: middle through the anchors, the others shifted by dy.
  auto slanted = Figure(kLineParallel, {110, 110}, {210, 130});
  slanted->FinishEdit(nullptr);
  ExpectPoints(*slanted, {{4, 10, 90}, {5, 410, 170}, {0, 10, 70}, {1, 410, 150}, {2, 10, 110}, {3, 410, 190}},
               "slanted");
  // A box: the four corners in drawing order.
  auto box = Figure(kLineBox, {100, 50}, {200, 150});
  box->FinishEdit(nullptr);
  ExpectPoints(*box, {{0, 100, 50}, {1, 200, 50}, {2, 200, 150}, {3, 100, 150}}, "box");
}

TEST_F(LineFiguresTest, SegmentEndsAreClippedInRecalcOrTheSegmentIsLeftOut) {
  auto line = Make(kLineSegment);
  line->State = 1;
  line->Anchors[0] = LinePoint{0, 0, 1000, 50, 1};  // x 15
  line->Anchors[1] = LinePoint{0, 0, 5000, 50, 1};  // x 495, past the plot
  line->Recalc(nullptr, false);
  ExpectPoints(*line, {{0, 15, 120}, {1, 410, 120}}, "horizontal, cut at the right");
  line->Anchors[0].Price = 150;  // both above the plot: no segment
  line->Anchors[1].Price = 150;
  line->CopySegmentEnds();
  for (int i = 0; i < 2; ++i) LinePoint::ToScreen(line->Anchors[i], line->Context);
  line->CopySegmentEnds();
  EXPECT_FALSE(line->ClipSegmentEnd(line->Points[0]));
}

TEST_F(LineFiguresTest, LevelSetsFromTheirAnchors) {
  // Golden section placed from a high (first click, y 60) to a low (second,
  // y 160): after the swap anchor 0 is the low; 0 % there, 100 % at the
  // high, 161.8 % and 261.8 % above it.
  auto golden = Figure(kLineGolden, {100, 160}, {150, 60});
  golden->FinishEdit(nullptr);
  ExpectPoints(*golden, {{0, 10, 160}, {1, 410, 160}, {2, 10, 60}, {4, 10, 121}, {6, 10, 110}, {8, 10, 98}},
               "golden");
  EXPECT_EQ(golden->Points[10].Y, -1);
  EXPECT_EQ(golden->Points[12].Y, -101);
  EXPECT_EQ(golden->Anchors[0].Y, 160);
  EXPECT_EQ(golden->Anchors[1].Y, 60);
  EXPECT_FLOAT_EQ(golden->Points[2].Price, 80.0f);
  // Percentages over 10 pixels: 0, 2, 5, 7 and 10 pixels from anchor 0.
  auto percent = Figure(kLinePercent, {100, 100}, {150, 110});
  percent->FinishEdit(nullptr);
  ExpectPoints(*percent, {{0, 10, 100}, {2, 10, 102}, {4, 10, 105}, {6, 10, 107}, {8, 10, 110}, {9, 410, 110}},
               "percent");
  // Eighths and thirds over 24 pixels.
  auto complex = Figure(kLineComplexPercent, {100, 100}, {150, 124});
  complex->FinishEdit(nullptr);
  ExpectPoints(*complex, {{2, 10, 103}, {16, 10, 124}, {18, 10, 108}, {20, 10, 116}}, "eighths and thirds");
  EXPECT_EQ(complex->Anchors[1].Y, 124);
}

TEST_F(LineFiguresTest, FansEndOnThePlotEdges) {
  // Anchors 10 pixels apart: the run step is 2 pixels.
  auto fan = Figure(kLineGannFan, {100, 150}, {110, 100});
  fan->FinishEdit(nullptr);
  ExpectPoints(*fan, {{0, 100, 150}, {1, 105, 20}, {9, 126, 20}, {11, 230, 20}}, "fan up");
  // 4 pixels apart: the step is 0 and rays 0 to 3 stand upright.
  auto narrow = Figure(kLineGannFan, {100, 150}, {104, 100});
  narrow->FinishEdit(nullptr);
  ExpectPoints(*narrow, {{1, 100, 20}, {7, 100, 20}}, "fan narrow");
  // Anchor 1 left of anchor 0: nothing computed, body never hit.
  auto back = Figure(kLineGannFan, {100, 150}, {90, 100});
  back->FinishEdit(nullptr);
  EXPECT_EQ(back->HitTest(95, 125), -1);
  EXPECT_EQ(back->HitTest(90, 100), 1);
  // A zero run with anchor 0 right of the plot stays finite (the ray is left out).
  auto far = Figure(kLineGannFan, {500, 150}, {503, 100});
  far->FinishEdit(nullptr);
  EXPECT_EQ(far->Points[1].X, 500);
  EXPECT_EQ(far->Points[1].Y, 150);
  // Speed-resistance rays through thirds of the rise.
  auto speed = Figure(kLineSpeedResistance, {100, 200}, {130, 140});
  speed->FinishEdit(nullptr);
  ExpectPoints(*speed, {{1, 370, 20}, {3, 235, 20}, {5, 190, 20}}, "speed resistance");
  EXPECT_EQ(speed->HitTest(115, 170), static_cast<int>(kLineBodyHit));
}

TEST_F(LineFiguresTest, RegressionBandFitsTheClosesAfterAnchorZero) {
  bars_[15].high = bars_[15].close + 20;  // the highest high, t 10
  auto band = Figure(kLineRegressionChannel, {BarX(5), 0}, {BarX(25), 0});
  band->FinishEdit(nullptr);
  // Closes 50 + i: 2 pixels per bar above 110 at bar 5.
  EXPECT_NEAR(band->Points[4].Y, 220 - 110, 1);
  EXPECT_NEAR(band->Points[5].Y, 220 - 150, 1);
  EXPECT_EQ(band->Points[4].X, BarX(5));
  EXPECT_EQ(band->Points[5].X, BarX(25));
  EXPECT_EQ(band->Anchors[0].Y, band->Points[4].Y);
  EXPECT_EQ(band->Anchors[1].Y, band->Points[5].Y);
  // Upper line through the high 20 above the close (40 pixels), lower
  // through a low 2 below (4 pixels).
  EXPECT_NEAR(band->Points[0].Y, band->Points[4].Y - 40, 1);
  EXPECT_NEAR(band->Points[2].Y, band->Points[4].Y + 4, 1);
  // The extensions reach the right edge (a quarter pixel up per pixel),
  // the upper one the top edge on the way; the upper line touches the high
  // at bar 15, 20 pixels up the rising line.
  EXPECT_EQ(band->Points[7].X, 410);
  EXPECT_NEAR(band->Points[7].Y, 21, 1);
  EXPECT_EQ(band->Points[6].Y, 20);
  EXPECT_LT(band->Points[6].X, 410);
  EXPECT_EQ(band->HitTest(BarX(15), band->Points[4].Y - 60), static_cast<int>(kLineBodyHit));
  // A single bar keeps the previous points.
  auto single = Figure(kLineRegressionZone, {BarX(5), 0}, {BarX(6), 0});
  single->Points[4].X = 77;
  single->FinishEdit(nullptr);
  EXPECT_EQ(single->Points[4].X, 77);
}

TEST_F(LineFiguresTest, RegressionLineLeavingTheTopIsCutThere) {
  for (KLineRecord &bar : bars_) {
    bar.close = 50 + 4 * (bar.close - 50);
    bar.high = bar.close + 1;
    bar.low = bar.close - 1;
  }
  auto band = Figure(kLineRegressionZone, {BarX(0), 0}, {BarX(30), 0});
  band->FinishEdit(nullptr);
  EXPECT_EQ(band->Points[5].Y, 20);
  EXPECT_LT(band->Points[5].X, BarX(30));
}

struct HitRow {
  int type;
  POINT a, b;
  POINT pointer;
  int expected;
};

TEST_F(LineFiguresTest, HitTestsByFamily) {
  const int body = static_cast<int>(kLineBodyHit);
  const HitRow rows[] = {
      {kLineTwoPoint, {100, 100}, {102, 101}, {101, 100}, 0},  // two anchors near: the lower index
      {kLineTwoPoint, {100, 100}, {200, 100}, {300, 102}, body},
      {kLineTwoPoint, {100, 100}, {200, 100}, {300, 104}, -1},
      {kLineBox, {100, 50}, {200, 150}, {150, 151}, body},
      {kLineBox, {100, 50}, {200, 150}, {150, 100}, -1},
      {kLineHorizontal, {100, 100}, {}, {400, 102}, body},
      {kLineHorizontal, {100, 100}, {}, {400, 103}, -1},
      {kLineHorizontal, {100, 100}, {}, {411, 100}, -1},
      {kLineVertical, {100, 100}, {}, {98, 30}, body},
      {kLineBisectorUp, {100, 100}, {}, {150, 50}, body},
      {kLineBisectorDown, {100, 100}, {}, {150, 150}, body},
      {kLineBisectorDown, {100, 100}, {}, {150, 50}, -1},
      {kLineUpArrow, {100, 100}, {}, {96, 91}, 0},
      {kLineUpArrow, {100, 100}, {}, {104, 91}, -1},  // right edge exclusive
      {kLineUpArrow, {100, 100}, {}, {100, 103}, -1},
      {kLineDownArrow, {100, 100}, {}, {100, 108}, 0},
      {kLineTopLeftArrow, {100, 100}, {}, {94, 94}, 0},
      {kLineTopRightArrow, {100, 100}, {}, {105, 94}, 0},
      {kLineBottomLeftArrow, {100, 100}, {}, {94, 105}, 0},
      {kLineBottomRightArrow, {100, 100}, {}, {105, 105}, 0},
      {kLineBottomRightArrow, {100, 100}, {}, {106, 105}, -1},
      // Sine, anchors 20 apart: period 80, extremes at y0 +- 20.
      {kLineSine, {100, 120}, {120, 100}, {160, 140}, body},
      {kLineSine, {100, 120}, {120, 100}, {200, 100}, body},
      {kLineSine, {100, 120}, {120, 100}, {180, 120}, body},
      {kLineSine, {100, 120}, {120, 100}, {160, 120}, -1},
      {kLineSine, {100, 120}, {120, 100}, {160, 141}, -1},
      // Arc: lower half from (100, 100) with its apex at (150, 150).
      {kLineArc, {100, 100}, {150, 150}, {200, 102}, body},
      {kLineArc, {100, 100}, {150, 150}, {150, 120}, -1},
      {kLineArc, {100, 100}, {150, 100}, {125, 100}, -1},  // right half of no height
      // Cycle lines: anchor 0 at position 20, anchor 1 at 15: every 5 leftwards.
      {kLineCycle, {BarX(20), 100}, {BarX(15), 100}, {BarX(5), 60}, body},
      {kLineCycle, {BarX(20), 100}, {BarX(15), 100}, {BarX(7), 60}, -1},
      {kLineCycle, {BarX(20), 100}, {BarX(15), 100}, {BarX(25), 60}, -1},
      // Fibonacci lines from position 10: 10, 11, 12, 13, 15, 18, 23, 31, 44.
      {kLineFibCycle, {BarX(10), 100}, {}, {BarX(23), 60}, body},
      {kLineFibCycle, {BarX(10), 100}, {}, {BarX(44), 60}, body},
      {kLineFibCycle, {BarX(10), 100}, {}, {BarX(14), 60}, -1},
      {kLineFibCycle, {BarX(10), 100}, {}, {BarX(30), 60}, -1},
  };
  for (const HitRow &r : rows) {
    auto line = Figure(r.type, r.a, r.b);
    line->FinishEdit(nullptr);
    EXPECT_EQ(line->HitTest(r.pointer.x, r.pointer.y), r.expected)
        << "type " << r.type << " at " << r.pointer.x << "," << r.pointer.y;
  }
}

TEST_F(LineFiguresTest, TextIsHitInItsExtentOnlyAndNeverOnTheBody) {
  auto text = Figure(kLineText, {100, 100});
  text->TextExtent = SIZE{40, 15};
  EXPECT_EQ(text->HitTest(100, 100), 0);
  EXPECT_EQ(text->HitTest(139, 114), 0);
  EXPECT_EQ(text->HitTest(140, 114), -1);
  EXPECT_EQ(text->HitTest(99, 100), -1);
  text->State = 0;
  EXPECT_EQ(text->HitTest(100, 100), -1);
}

TEST_F(LineFiguresTest, PlacingASegmentTakesTwoPressesOnTheLine) {
  auto line = Make(kLineSegment);
  SetLineSnapSource([] { return false; });
  EXPECT_EQ(line->MouseDown(BarX(5) + 2, 100, nullptr), 1);
  EXPECT_EQ(line->State, 0);
  EXPECT_EQ(line->ActiveIndex, 1u);
  EXPECT_EQ(line->Anchors[0].X, BarX(5));
  EXPECT_EQ(line->Anchors[0].Time, 1050u);
  line->MouseMove(BarX(9), 80, nullptr);
  EXPECT_EQ(line->Anchors[1].Mark, 2);
  EXPECT_EQ(line->Points[1].X, BarX(9));
  EXPECT_EQ(line->MouseDown(BarX(10), 60, nullptr), 1);
  EXPECT_EQ(line->State, 1);
  EXPECT_EQ(line->ActiveIndex, 0u);
  EXPECT_EQ(line->Anchors[1].Time, 1100u);
  EXPECT_EQ(line->Anchors[1].Mark, 1);
  EXPECT_EQ(line->Points[1].X, BarX(10));
  // Pressing without data does nothing.
  auto idle = Make(kLineSegment);
  idle->Context.BarTimeCount = 0;
  EXPECT_EQ(idle->MouseDown(100, 100, nullptr), 1);
  EXPECT_EQ(idle->ActiveIndex, 0u);
  SetLineSnapSource(nullptr);
}

TEST_F(LineFiguresTest, GoldenPlacementSwapsAndTextNeedsItsDialog) {
  SetLineSnapSource([] { return false; });
  auto golden = Make(kLineGolden);
  golden->MouseDown(BarX(5), 60, nullptr);   // the high
  golden->MouseDown(BarX(9), 160, nullptr);  // the low
  EXPECT_EQ(golden->State, 1);
  EXPECT_EQ(golden->Anchors[0].Y, 160);
  EXPECT_EQ(golden->Anchors[0].Time, 1090u);

  auto cancelled = Make(kLineText);
  EXPECT_EQ(cancelled->MouseDown(100, 100, nullptr), 0);
  SetLineTextEditor([](TLine *line) {
    std::memcpy(line->Text, "abc", 4);
    line->TextExtent = SIZE{21, 15};
    return true;
  });
  auto confirmed = Make(kLineText);
  EXPECT_EQ(confirmed->MouseDown(100, 100, nullptr), 1);
  EXPECT_EQ(confirmed->State, 1);
  EXPECT_STREQ(confirmed->Text, "abc");
  SetLineTextEditor(nullptr);
  SetLineSnapSource(nullptr);
}

TEST_F(LineFiguresTest, ABodyDragMovesBothAnchorsBeforeTheyAreMappedAgain) {
  SetLineSnapSource([] { return false; });
  auto line = Make(kLineTwoPoint);
  line->MouseDown(BarX(5), 120, nullptr);
  line->MouseDown(BarX(10), 100, nullptr);
  const int y0 = line->Anchors[0].Y;
  line->ActiveIndex = static_cast<uint32_t>(line->HitTest(BarX(7), line->Anchors[0].Y - 8));
  ASSERT_EQ(line->ActiveIndex, kLineBodyHit);
  line->MouseDown(BarX(7), 112, nullptr);
  EXPECT_EQ(line->State, 2);
  EXPECT_EQ(line->DragMode, 2);
  line->MouseMove(BarX(7) + 10, 112, nullptr);
  EXPECT_EQ(line->Anchors[0].X, BarX(5) + 10);
  line->MouseDown(BarX(7) + 30, 112, nullptr);
  EXPECT_EQ(line->State, 1);
  EXPECT_EQ(line->DragMode, 0);
  // 30 pixels right of bar 5's centre lie in bar 9 (bar i covers x 10 + 8 i
  // to 17 + 8 i): the anchors go to bars 9 and 14 at their old heights.
  EXPECT_EQ(line->Anchors[0].Time, 1090u);
  EXPECT_EQ(line->Anchors[1].Time, 1140u);
  EXPECT_EQ(line->Anchors[0].Y, y0);
  SetLineSnapSource(nullptr);
}

TEST_F(LineFiguresTest, AGrabbedEndOfALineReadsItsPriceOnTheLine) {
  SetLineSnapSource([] { return false; });
  auto line = Make(kLineTwoPoint);
  line->MouseDown(BarX(5), 120, nullptr);
  line->MouseDown(BarX(10), 100, nullptr);
  line->ActiveIndex = 1;
  line->MouseDown(BarX(10), 100, nullptr);
  EXPECT_EQ(line->DragMode, 1);
  line->MouseMove(BarX(15) + 1, 70, nullptr);
  line->MouseDown(BarX(15) + 1, 70, nullptr);
  EXPECT_EQ(line->Anchors[1].Time, 1150u);
  // The line from anchor 0 (y 120) through the pointer, read at bar 15's centre.
  const double y = 120 + (70.0 - 120) / (BarX(15) + 1 - BarX(5)) * (BarX(15) - BarX(5));
  EXPECT_FLOAT_EQ(line->Anchors[1].Price, static_cast<float>((220 - y) / 2));
  SetLineSnapSource(nullptr);
}

}  // namespace
