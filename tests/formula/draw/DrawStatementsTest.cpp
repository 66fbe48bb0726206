// Painting of the bar, fill and line statements, pixel for pixel:
// STICKLINE, FILLRGN, DRAWKLINE, DRAWBARLINE, PARTLINE, POLYLINE, DRAWLINE,
// DRAWSL and VERTLINE. The pixels are worked out by hand in the default
// geometry (StatementPaintSupport.h): bar k's centre at column 3 + 6k, its
// slot columns 1 + 6k to 5 + 6k, value v on row 117 - v.
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Memory.h"
#include "tests/formula/draw/StatementPaintSupport.h"

namespace statementtest {
namespace {

class DrawStatementsTest : public StatementPaintTest {
 protected:
  // The pixels the formula's statement paints at the bars in turn, on a
  // fresh surface.
  PixelSet PaintedAt(const std::string &formula, std::vector<double> closes, const Geometry &g,
                     std::initializer_list<int32_t> bars) {
    auto index = Run(formula, std::move(closes));
    Surface s(240, 140);
    for (int32_t bar : bars) Paint(index->drawings, s, g, bar);
    return s.Painted();
  }
  // Paints the formula's statement at `bar` (after `previous`) on a fresh
  // surface: exactly the expected pixels are painted, all in the colour.
  void ExpectPainted(const std::string &formula, const Geometry &g, int32_t bar, int32_t previous, COLORREF colour,
                     const PixelSet &expected, std::vector<double> closes = {}) {
    auto index = Run(formula, std::move(closes));
    Surface s(240, 140);
    Paint(index->drawings, s, g, bar, previous);
    EXPECT_EQ(s.Painted(), expected);
    EXPECT_EQ(s.Of(colour), expected);
  }
};

TEST_F(DrawStatementsTest, StickLineCoversItsShareOfTheBody) {
  // Bar 2: body columns 13-17 (centre 15); values 60 and 40 on rows 57 and
  // 77.
  struct Case {
    const char *formula;
    PixelSet expected;
  };
  const Case cases[] = {
      {"STICKLINE(1,60,40,4,0),COLOR0000FF", Block(13, 57, 18, 78)},  // the whole body
      {"STICKLINE(1,40,60,4,0),COLOR0000FF", Block(13, 57, 18, 78)},  // either order
      {"STICKLINE(1,60,40,2,0),COLOR0000FF", Block(14, 57, 16, 78)},  // half of it, centred
      {"STICKLINE(1,50,50,4,0),COLOR0000FF", Row(67, 13, 17)},       // P1 = P2: a line
      {"STICKLINE(1,60,40,4,1),COLOR0000FF",                         // an outline
       Join({Row(57, 13, 17), Row(77, 13, 17), Column(13, 57, 77), Column(17, 57, 77)})},
      {"STICKLINE(1,60,40,0,0),COLOR0000FF", Column(15, 57, 77)},  // no width: a column
      {"STICKLINE(1,50,50,0,0),COLOR0000FF", PixelSet{{15, 67}}},    // and one pixel
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    ExpectPainted(c.formula, Geometry{}, 2, -1, kRed, c.expected);
  }
}

TEST_F(DrawStatementsTest, StickLineWithoutColourIsTheInverseOfTheBackground) {
  auto index = Run("STICKLINE(1,60,40,4,0)");
  Surface s(240, 140);
  Paint(index->drawings, s, Geometry{}, 2);
  EXPECT_EQ(s.Of(kInverse), Block(13, 57, 18, 78));
}

TEST_F(DrawStatementsTest, FillRgnFillsTheColumnsBetweenItsEdges) {
  // From bar 0 (column 3) to bar 1 (column 9); P1 = C, P2 = C - 40.
  struct Case {
    const char *what;
    std::vector<double> closes;
    // Least and greatest row of columns 3 to 9.
    std::array<std::pair<int, int>, 7> columns;
  };
  const Case cases[] = {
      // 50 to 53: rows 67 to 64 over 6 columns, one row per column; a tie
      // (column 4, half a row) steps. The lower edge runs 107 to 104.
      {"shallow", {50, 53}, {{{67, 107}, {66, 106}, {66, 106}, {65, 105}, {65, 105}, {64, 104}, {64, 104}}}},
      // 50 to 70: rows 67 to 47 over 6 columns, runs of rows per column
      // (ties at rows 62 and 52 step to the next column); the lower edge
      // runs 107 to 87 the same way.
      {"steep", {50, 70}, {{{66, 107}, {63, 105}, {59, 102}, {56, 98}, {53, 95}, {49, 92}, {47, 88}}}},
      // Falling: 70 to 50.
      // Falling, 70 to 50: the ties step the other way round.
      {"falling", {70, 50}, {{{47, 88}, {49, 91}, {52, 95}, {56, 98}, {59, 101}, {62, 105}, {66, 107}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PixelSet expected;
    for (int i = 0; i < 7; ++i) {
      const PixelSet column = Column(3 + i, c.columns[i].first, c.columns[i].second);
      expected.insert(column.begin(), column.end());
    }
    ExpectPainted("FILLRGN(1,C,C-40),COLOR0000FF", Geometry{}, 1, 0, kRed, expected, c.closes);
  }
}

TEST_F(DrawStatementsTest, FillRgnNeedsTheBarBefore) {
  EXPECT_TRUE(PaintedAt("FILLRGN(1,C,C-40)", {50, 53}, Geometry{}, {1}).empty());
}

TEST_F(DrawStatementsTest, KLineBodiesShadowsAndColours) {
  // Bar 2: slot columns 13-17, mid column 15. High 70 and low 30 on rows 47
  // and 87.
  const PixelSet shadows = Join({Column(15, 47, 57), Column(15, 77, 87)});
  struct Case {
    const char *formula;
    int kLineMode;
    COLORREF color;
    PixelSet expected;
  };
  const Case cases[] = {
      // Falling (open 60 above close 40): filled in COLOR02.
      {"DRAWKLINE(70,60,30,40)", 0, kFalling, Join({Block(13, 57, 18, 78), shadows})},
      {"DRAWKLINE(70,60,30,40)", 1, kFalling, Join({Block(13, 57, 18, 78), shadows})},
      // Rising: filled in COLOR03, hollow with KLineMode.
      {"DRAWKLINE(70,40,30,60)", 0, kRising, Join({Block(13, 57, 18, 78), shadows})},
      {"DRAWKLINE(70,40,30,60)", 1, kRising,
       Join({Row(57, 13, 17), Row(77, 13, 17), Column(13, 57, 77), Column(17, 57, 77), shadows})},
      // Open = close: a line in the inverse of the background, the shadows
      // meeting it.
      {"DRAWKLINE(70,50,30,50)", 0, kInverse, Join({Row(67, 13, 17), Column(15, 47, 87)})},
      // High at the body's top and low at its bottom: no shadows.
      {"DRAWKLINE(60,60,40,40)", 0, kFalling, Block(13, 57, 18, 78)},
      // A colour of the statement's own.
      {"DRAWKLINE(70,40,30,60),COLOR0000FF", 1, kRed,
       Join({Row(57, 13, 17), Row(77, 13, 17), Column(13, 57, 77), Column(17, 57, 77), shadows})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.formula << " KLineMode " << c.kLineMode);
    KLineMode = c.kLineMode;
    ExpectPainted(c.formula, Geometry{}, 2, -1, c.color, c.expected);
  }
}

TEST_F(DrawStatementsTest, KLineInAOnePixelSlot) {
  // Bars 0.8 pixels wide without a gap: bar 10's slot is column 8 alone.
  Geometry g;
  g.gap = 0;
  g.width = 0.8;
  struct Case {
    const char *formula;
    COLORREF color;
    PixelSet expected;
  };
  const Case cases[] = {
      {"DRAWKLINE(70,60,30,40)", kFalling, Column(8, 47, 87)},
      {"DRAWKLINE(70,50,30,50)", kInverse, Column(8, 47, 87)},
      // A flat one-row bar is a single pixel, rising unless it falls.
      {"DRAWKLINE(50,50,50,50)", kRising, PixelSet{{8, 67}}},
      {"DRAWKLINE(50,50.5,50,50.2)", kFalling, PixelSet{{8, 67}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    ExpectPainted(c.formula, g, 10, -1, c.color, c.expected);
  }
}

TEST_F(DrawStatementsTest, BarLineTicks) {
  // Bar 2: left 13, right 18, mid 15, tick (15 - 13) * 3 / 5 = 1.
  struct Case {
    const char *formula;
    COLORREF color;
    PixelSet expected;
  };
  const Case cases[] = {
      // Open 60 (row 57) ticks left from column 14, close 40 (row 77) right
      // to column 17; high 70 to low 30 (rows 47-87).
      {"DRAWBARLINE(70,60,30,40)", kFalling, Join({Row(57, 14, 14), Row(77, 15, 17), Column(15, 47, 87)})},
      {"DRAWBARLINE(70,40,30,60)", kRising, Join({Row(77, 14, 14), Row(57, 15, 17), Column(15, 47, 87)})},
      // Open = close: one line from the open tick to the right edge.
      {"DRAWBARLINE(70,50,30,50)", kInverse, Join({Row(67, 14, 17), Column(15, 47, 87)})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    ExpectPainted(c.formula, Geometry{}, 2, -1, c.color, c.expected);
  }
}

TEST_F(DrawStatementsTest, BarLineTicksOfAWideBar) {
  // Bars 11 wide, gap 1: bar 1 from column 13 to 24 (exclusive), mid 18,
  // tick (18 - 13) * 3 / 5 = 3.
  Geometry g;
  g.width = 11;
  ExpectPainted("DRAWBARLINE(70,60,30,40),COLOR0000FF", g, 1, -1, kRed,
                Join({Row(57, 15, 17), Row(77, 18, 23), Column(18, 47, 87)}));
}

TEST_F(DrawStatementsTest, PartLineMarkersAndPieces) {
  // Bar 2: centre (15, 67) for the value 50.
  struct Case {
    const char *formula;
    int previous;
    PixelSet expected;
  };
  const Case cases[] = {
      // A 5 x 5 ring without its corners.
      {"PARTLINE(1,50),CIRCLEDOT,COLOR0000FF", -1,
       Join({Row(65, 14, 16), Row(69, 14, 16), Column(13, 66, 68), Column(17, 66, 68)})},
      // Two diagonals crossing at the point.
      {"PARTLINE(1,50),CROSSDOT,COLOR0000FF", -1, Join({Steps(13, 65, 5, 1, 1), Steps(13, 69, 5, 1, -1)})},
      // Squares of the line's thickness.
      {"PARTLINE(1,50),POINTDOT,LINETHICK3,COLOR0000FF", -1, Block(14, 66, 17, 69)},
      {"PARTLINE(1,50),POINTDOT,LINETHICK4,COLOR0000FF", -1, Block(13, 65, 17, 69)},
      {"PARTLINE(1,50),POINTDOT,LINETHICK0,COLOR0000FF", -1, PixelSet{}},
      // A piece from bar 1's centre (column 9), its end left out.
      {"PARTLINE(1,50),COLOR0000FF", 1, Row(67, 9, 14)},
      // Markers need no bar before; a piece does.
      {"PARTLINE(1,50),COLOR0000FF", -1, PixelSet{}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    ExpectPainted(c.formula, Geometry{}, 2, c.previous, kRed, c.expected);
  }
}

TEST_F(DrawStatementsTest, PartLinePieceFollowsBothValues) {
  // 50 at bar 1 (9, 67) to 56 at bar 2 (15, 61): a diagonal, the end left
  // out.
  auto index = Run("PARTLINE(1,C),COLOR0000FF", {0, 50, 56});
  Surface s(240, 140);
  Paint(index->drawings, s, Geometry{}, 2, 1);
  EXPECT_EQ(s.Painted(), Steps(9, 67, 6, 1, -1));
}

// The pane of the clipping tests starts at column 20, bar 2 being the first
// visible: bar 1's centre lies left of it at column 18, bar 2's is at 23.
Geometry ShiftedPane() {
  Geometry g;
  g.pane = RECT{20, 0, 220, 117};
  g.first = 2;
  return g;
}

TEST_F(DrawStatementsTest, PolyLineDrawsFromItsSecondPoint) {
  auto index = Run("POLYLINE(1,C),COLOR0000FF", {50, 55, 49, 60});
  CZkIndexDraw *d = index->drawings;
  Surface s(240, 140);
  const Geometry g;
  Paint(d, s, g, 0);
  EXPECT_TRUE(s.Painted().empty());
  EXPECT_EQ(d->lastX, 3);
  EXPECT_EQ(d->lastY, 67);
  // (3, 67) to (9, 62), then (9, 62) to (15, 68): the first point of each
  // segment set, its end left out.
  Paint(d, s, g, 1);
  Paint(d, s, g, 2);
  EXPECT_EQ(s.Painted(), Join({SegmentPixels(3, 67, 9, 62), SegmentPixels(9, 62, 15, 68)}));
  EXPECT_EQ(d->lastX, 15);
  EXPECT_EQ(d->lastY, 68);
}

TEST_F(DrawStatementsTest, PolyLineEntersFromTheLeftEdge) {
  struct Case {
    const char *what;
    std::vector<double> closes;  // bars 0 to 2
    PixelSet expected;
  };
  const Case cases[] = {
      // (18, 67) to (23, 62), slope -1: it enters at (20, 65).
      {"slope -1", {0, 50, 55}, Steps(20, 65, 3, 1, -1)},
      // (18, 217) to (23, 67), slope -30: the row at the edge, 157, lies
      // below the value area; the point goes back along the line to row
      // 117, column trunc(23 - 50 / 30) = 21.
      {"below the value area", {0, -100, 50}, SegmentPixels(21, 117, 23, 67)},
      // (18, 10) to (23, 10), slope 0: at the edge the row is taken into the
      // value area (row 17) and the point keeps the edge column.
      {"flat in the title line", {0, 107, 107}, SegmentPixels(20, 17, 23, 10)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PaintedAt("POLYLINE(1,C),COLOR0000FF", c.closes, ShiftedPane(), {1, 2}), c.expected);
  }
}

TEST_F(DrawStatementsTest, PolyLineDrawsNothingToAPointOutsideThePaneAndBreaksAtAGap) {
  // Bar 1 lies above the pane (value 150, row -33): no segment ends there,
  // but the point is remembered and bar 2's segment starts from it.
  auto index = Run("POLYLINE(1,C),COLOR0000FF", {50, 150, 50});
  CZkIndexDraw *d = index->drawings;
  Surface s(240, 140);
  const Geometry g;
  Paint(d, s, g, 0);
  Paint(d, s, g, 1);
  EXPECT_TRUE(s.Painted().empty());
  Paint(d, s, g, 2);
  EXPECT_EQ(s.Painted(), SegmentPixels(9, -33, 15, 67));

  // A value that is not finite forgets the point.
  auto gap = Run("POLYLINE(1,C),COLOR0000FF", {50, 50, 50});
  Surface t(240, 140);
  gap->drawings->series[0][1] = std::numeric_limits<double>::infinity();
  for (int bar = 0; bar < 3; ++bar) Paint(gap->drawings, t, Geometry{}, bar);
  EXPECT_TRUE(t.Painted().empty());
}

TEST_F(DrawStatementsTest, DrawLineRunsToTheRightEdge) {
  // Start at bar 0 (P1 40: (3, 77)), end at bar 1 (P2 46: (9, 71)) with
  // EXP 1: the line goes on at slope -1 to the pane's right edge, column 60
  // on row 20, which it leaves out. 3 x 3 squares at both points.
  Geometry g;
  g.pane.right = 60;
  auto index = Run("DRAWLINE(C=10,40,C=20,46,1),COLOR0000FF", {10, 20, 30});
  CZkIndexDraw *d = index->drawings;
  Surface s(240, 140);
  Paint(d, s, g, 0);
  EXPECT_TRUE(s.Painted().empty());
  EXPECT_EQ(d->lastX, 3);
  EXPECT_EQ(d->lastY, 77);
  Paint(d, s, g, 1);
  EXPECT_EQ(s.Painted(), Join({Steps(3, 77, 57, 1, -1), Block(2, 76, 5, 79), Block(8, 70, 11, 73)}));
  EXPECT_EQ(d->lastX, kNoPoint);
  EXPECT_EQ(d->lastY, kNoPoint);
}

TEST_F(DrawStatementsTest, DrawLineEndsAtItsEndWithoutExtension) {
  EXPECT_EQ(PaintedAt("DRAWLINE(C=10,40,C=20,46,0),COLOR0000FF", {10, 20, 30}, Geometry{}, {0, 1}),
            Join({Steps(3, 77, 6, 1, -1), Block(2, 76, 5, 79), Block(8, 70, 11, 73)}));
}

TEST_F(DrawStatementsTest, DrawLineExtensionStopsAtTheValueArea) {
  // Slope -1 from (9, 71) reaches the title line before the right edge:
  // the far end is row 17 at column 9 + 54 = 63.
  EXPECT_EQ(PaintedAt("DRAWLINE(C=10,40,C=20,46,1),COLOR0000FF", {10, 20, 30}, Geometry{}, {0, 1}),
            Join({Steps(3, 77, 60, 1, -1), Block(2, 76, 5, 79), Block(8, 70, 11, 73)}));
}

TEST_F(DrawStatementsTest, DrawLineStartLeftOfThePaneMovesOntoItsEdge) {
  // Start at bar 1 (18, 77), left of the pane; end at bar 2 (23, 72): the
  // start moves to (20, 75) and gets no square.
  EXPECT_EQ(PaintedAt("DRAWLINE(C=10,40,C=20,45,0),COLOR0000FF", {5, 10, 20, 30}, ShiftedPane(), {1, 2}),
            Join({Steps(20, 75, 3, 1, -1), Block(22, 71, 25, 74)}));
}

TEST_F(DrawStatementsTest, DrawLineWithAnEndOutsideThePaneDrawsNothing) {
  auto index = Run("DRAWLINE(C=10,40,C=20,150,0),COLOR0000FF", {10, 20, 30});
  Surface s(240, 140);
  Paint(index->drawings, s, Geometry{}, 0);
  Paint(index->drawings, s, Geometry{}, 1);
  EXPECT_TRUE(s.Painted().empty());
  EXPECT_EQ(index->drawings->lastX, kNoPoint);
}

TEST_F(DrawStatementsTest, DrawLineOfOneColumnExtendsOnItsEndRow) {
  // Bars half a pixel wide without a gap: bars 0 and 1 both centre on
  // column 0. The line has no slope to follow; extended, its far end is the
  // right edge on the end's row.
  Geometry g;
  g.gap = 0;
  g.width = 0.5;
  EXPECT_EQ(PaintedAt("DRAWLINE(C=10,40,C=20,60,1),COLOR0000FF", {10, 20, 30}, g, {0, 1}),
            Join({SegmentPixels(0, 77, 200, 57), Block(0, 76, 2, 79), Block(0, 56, 2, 59)}));
}

TEST_F(DrawStatementsTest, DrawLineWithAStartThatIsNotFiniteSkipsThatLineOnly) {
  // Starts at bars 0 and 2, ends at bars 1 and 3; the first start's value
  // is not finite: the first line is left out, the second drawn.
  auto index = Run("DRAWLINE(C=10,40,C=20,46,0),COLOR0000FF", {10, 20, 10, 20});
  CZkIndexDraw *d = index->drawings;
  d->series[0][0] = std::numeric_limits<double>::quiet_NaN();
  Surface s(240, 140);
  for (int bar = 0; bar < 4; ++bar) Paint(d, s, Geometry{}, bar);
  // (15, 77) to (21, 71).
  EXPECT_EQ(s.Painted(), Join({Steps(15, 77, 6, 1, -1), Block(14, 76, 17, 79), Block(20, 70, 23, 73)}));
}

TEST_F(DrawStatementsTest, DrawSlDirectionsLengthsAndCuts) {
  // Bar 10 (centre 63), P 50 (row 67); 30 visible bars, the last centred
  // on column 177. A slope of 6 a bar is 45 degrees here.
  const PixelSet square = Block(62, 66, 65, 69);
  struct Case {
    const char *formula;
    PixelSet expected;
  };
  const Case cases[] = {
      // S = 0, LEN = 0: flat to the last visible bar (its end left out).
      {"DRAWSL(C=1,50,0,0,0),COLOR0000FF", Join({Row(67, 63, 176), square})},
      // D = 1 leftward only, to bar 0 (column 3, left out).
      {"DRAWSL(C=1,50,0,0,1),COLOR0000FF", Join({Row(67, 4, 63), square})},
      // D = 2 both ways.
      {"DRAWSL(C=1,50,0,0,2),COLOR0000FF", Join({Row(67, 4, 176), square})},
      // LEN 5 bars.
      {"DRAWSL(C=1,50,0,5,0),COLOR0000FF", Join({Row(67, 63, 92), square})},
      {"DRAWSL(C=1,50,0,5,2),COLOR0000FF", Join({Row(67, 34, 92), square})},
      // S = 6: cut at the top value 100 after 8.33 bars (column 113, row
      // 17), and leftward at the bottom value 0 (column 13, row 117).
      {"DRAWSL(C=1,50,6,0,2),COLOR0000FF", Join({Steps(63, 67, 50, 1, -1), Steps(63, 67, 50, -1, 1), square})},
      // LEN 3 with S = 6: 18 pixels each way.
      {"DRAWSL(C=1,50,6,3,2),COLOR0000FF", Join({Steps(63, 67, 18, 1, -1), Steps(63, 67, 18, -1, 1), square})},
      // S = 0 with P above the value range (in the title line): the square
      // alone.
      {"DRAWSL(C=1,110,0,0,2),COLOR0000FF", Block(62, 6, 65, 9)},
      // P outside the pane: nothing.
      {"DRAWSL(C=1,150,0,0,2),COLOR0000FF", PixelSet{}},
  };
  std::vector<double> closes(40, 0);
  closes[10] = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(PaintedAt(c.formula, closes, Geometry{}, {10}), c.expected);
  }
}

TEST_F(DrawStatementsTest, VertLineSpansTheValueArea) {
  struct Case {
    int bar;
    PixelSet expected;
  };
  const Case cases[] = {
      {10, Column(63, 17, 116)},  // from the top value's row to the bottom value's, left out
      {0, Column(3, 17, 116)},
      {40, PixelSet{}},  // column 243, right of the pane
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bar);
    auto index = Run("VERTLINE(1),COLOR0000FF", std::vector<double>(50, 0));
    Surface s(260, 140);
    Paint(index->drawings, s, Geometry{}, c.bar);
    EXPECT_EQ(s.Painted(), c.expected);
  }
}

TEST_F(DrawStatementsTest, LinesOfAZeroPenAreOnePixelWide) {
  EXPECT_EQ(PaintedAt("VERTLINE(1),LINETHICK0,COLOR0000FF", {}, Geometry{}, {10}), Column(63, 17, 116));
  auto piece = Run("PARTLINE(1,50),LINETHICK0,COLOR0000FF");
  Surface t(240, 140);
  Paint(piece->drawings, t, Geometry{}, 2, 1);
  EXPECT_EQ(t.Painted(), Row(67, 9, 14));
}

TEST_F(DrawStatementsTest, LinesOfAThickPen) {
  // LINETHICK 3 makes a line three pixels wide around the one-pixel line.
  auto thin = Run("VERTLINE(1),COLOR0000FF");
  auto thick = Run("VERTLINE(1),LINETHICK3,COLOR0000FF");
  Surface a(240, 140), b(240, 140);
  Paint(thin->drawings, a, Geometry{}, 10);
  Paint(thick->drawings, b, Geometry{}, 10);
  const PixelSet one = a.Painted(), three = b.Painted();
  EXPECT_TRUE(std::includes(three.begin(), three.end(), one.begin(), one.end()));
  for (int x : {62, 63, 64}) EXPECT_EQ(b.At(x, 60), kRed) << x;
  for (int x : {61, 65}) EXPECT_EQ(b.At(x, 60), kBackground) << x;
}

TEST_F(DrawStatementsTest, MissingBuffersAndValuesThatAreNotFinitePaintNothing) {
  auto stick = Run("STICKLINE(1,60,40,4,0)");
  stick->drawings->series[0][2] = std::numeric_limits<double>::quiet_NaN();
  auto kline = Run("DRAWKLINE(70,60,30,40)");
  kline->drawings->series[2][2] = std::numeric_limits<double>::infinity();
  auto fill = Run("FILLRGN(1,C,C-40)", {50, 53, 56});
  fill->drawings->series[1][1] = std::numeric_limits<double>::quiet_NaN();
  auto sl = Run("DRAWSL(1,50,0,0,2)");
  sl->drawings->series[1][2] = std::numeric_limits<double>::infinity();
  auto vert = Run("VERTLINE(1)");
  MemFree(vert->drawings->mask);
  vert->drawings->mask = nullptr;
  for (CZkIndexDraw *d : {stick->drawings, kline->drawings, fill->drawings, sl->drawings, vert->drawings}) {
    SCOPED_TRACE(d->kind);
    Surface s(240, 140);
    Paint(d, s, Geometry{}, 2, 1);
    EXPECT_TRUE(s.Painted().empty());
  }
}

TEST_F(DrawStatementsTest, InvertedPaneMirrorsTheRows) {
  // Inverted, value v lies on row 17 + v: 60 and 40 on rows 77 and 57.
  Geometry g;
  g.inverted = true;
  EXPECT_EQ(PaintedAt("STICKLINE(1,60,40,4,0),COLOR0000FF", {}, g, {2}), Block(13, 57, 18, 78));
  EXPECT_EQ(PaintedAt("VERTLINE(1),COLOR0000FF", {}, g, {2}), Column(15, 18, 117));
}

}  // namespace
}  // namespace statementtest
