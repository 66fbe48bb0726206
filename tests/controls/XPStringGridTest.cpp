#include <gtest/gtest.h>

#include "controls/XPStringGrid.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

constexpr COLORREF kBack = RGB(255, 255, 255);
constexpr COLORREF kFixed = RGB(210, 200, 190);
constexpr COLORREF kLine = RGB(192, 192, 192);

bool HasPixel(HWND h, const RECT &r, COLORREF c) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (PixelAt(h, x, y) == c) return true;
  return false;
}

// The cell area starts inside the grid's one-pixel edge: the points and
// rectangles of the tests count from its corner.
constexpr int kEdge = 1;
RECT In(RECT r) { return RECT{r.left + kEdge, r.top + kEdge, r.right + kEdge, r.bottom + kEdge}; }

// 4 x 4 cells of 40 x 20 with one fixed row and column, in a 300 x 200
// window: the cells end at x = 40 + 3 * 41 = 163 and y = 20 + 3 * 21 = 83.
class XPStringGridTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    grid = new TXPStringGrid(form);
    grid->Parent = form;
    grid->SetBounds(10, 10, 300, 200);
    grid->ColCount = 4;
    grid->RowCount = 4;
    grid->DefaultColWidth = 40;
    grid->DefaultRowHeight = 20;
    grid->Color = static_cast<TColor>(kBack);
    grid->FixedColor = static_cast<TColor>(kFixed);
    Pump();
  }
  HWND H() { return grid->Handle; }
  COLORREF At(int x, int y) { return PixelAt(H(), x + kEdge, y + kEdge); }
  TXPStringGrid *grid = nullptr;
};

TEST_F(XPStringGridTest, LayoutOfFixedAreasAndLines) {
  grid->Row = 3;  // the current cell away from the points read
  grid->Col = 3;
  PaintNow(H());
  EXPECT_EQ(At(10, 10), kFixed);   // corner cell
  EXPECT_EQ(At(60, 10), kFixed);   // fixed row
  EXPECT_EQ(At(10, 50), kFixed);   // fixed column
  EXPECT_EQ(At(60, 30), kBack);    // a scrollable cell
  EXPECT_EQ(At(60, 20), kLine);    // under the fixed row
  EXPECT_EQ(At(60, 41), kLine);    // under row 1
  EXPECT_EQ(At(40, 50), kLine);    // right of the fixed column
  EXPECT_EQ(At(81, 50), kLine);    // right of column 1
  EXPECT_EQ(At(163, 50), kLine);   // the last column's line
  EXPECT_EQ(At(163, 20), kLine);   // horizontal lines reach it
  EXPECT_EQ(At(164, 20), kBack);
  EXPECT_EQ(At(163, 10), kLine);   // the fixed rows' line column
  EXPECT_EQ(At(100, 83), kLine);   // the last row's line
  // Below the rows: background only, no lines.
  EXPECT_TRUE(AllPixels(H(), In(RECT{2, 84, 298, 198}), kBack));
  EXPECT_TRUE(AllPixels(H(), In(RECT{164, 2, 298, 83}), kBack));
}

TEST_F(XPStringGridTest, CurrentCellHighlighted) {
  grid->Cells[1][1] = "AB";
  grid->Row = 1;
  grid->Col = 1;
  PaintNow(H());
  const COLORREF hl = ColorToRGB(clHighlight);
  // Fill (41, 21, 81, 41).
  EXPECT_EQ(At(41, 21), hl);
  EXPECT_EQ(At(80, 40), hl);
  EXPECT_EQ(At(78, 22), hl);
  EXPECT_EQ(At(90, 30), kBack);  // the next cell of the row
  EXPECT_TRUE(HasPixel(H(), In(RECT{43, 21, 78, 41}), RGB(255, 255, 255)));
}

// The current cell's highlight covers exactly the cell the grid reports for
// the mouse and the in-place editor; the lines around it stay.
TEST_F(XPStringGridTest, PaintedCellsLieWhereTheGridPlacesThem) {
  grid->Row = 2;
  grid->Col = 2;
  PaintNow(H());
  const COLORREF hl = ColorToRGB(clHighlight);
  const RECT r = grid->CellRect(2, 2);
  ASSERT_EQ(r.right - r.left, 40);
  for (int x = r.left; x < r.right; ++x) {
    EXPECT_EQ(PixelAt(H(), x, r.top), hl) << x;
    EXPECT_EQ(PixelAt(H(), x, r.bottom - 1), hl) << x;
    EXPECT_EQ(PixelAt(H(), x, r.top - 1), kLine) << x;
    EXPECT_EQ(PixelAt(H(), x, r.bottom), kLine) << x;
  }
  for (int y = r.top; y < r.bottom; ++y) {
    EXPECT_EQ(PixelAt(H(), r.left - 1, y), kLine) << y;
    EXPECT_EQ(PixelAt(H(), r.right, y), kLine) << y;
  }
  int col = -1, row = -1;
  grid->MouseToCell((r.left + r.right) / 2, (r.top + r.bottom) / 2, col, row);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 2);
}

TEST_F(XPStringGridTest, RowSelectHighlightsScrollableColumnsOnly) {
  TGridOptions o = grid->Options;
  o << goRowSelect;
  grid->Options = o;
  grid->Cells[0][2] = "Fx";
  grid->Row = 2;
  PaintNow(H());
  const COLORREF hl = ColorToRGB(clHighlight);
  for (int x : {45, 90, 130, 160}) EXPECT_EQ(At(x, 60), hl) << x;
  EXPECT_EQ(At(38, 60), kFixed);
  EXPECT_EQ(At(90, 30), kBack);
  // The fixed column's text keeps the Font colour.
  EXPECT_TRUE(HasPixel(H(), In(RECT{3, 42, 37, 62}), ColorToRGB(grid->Font->Color)));
  EXPECT_FALSE(HasPixel(H(), In(RECT{3, 42, 37, 62}), RGB(255, 255, 255)));
}

TEST_F(XPStringGridTest, NoFixedRowsOrColumns) {
  grid->FixedRows = 0;
  grid->FixedCols = 0;
  grid->Row = 0;
  grid->Col = 0;
  PaintNow(H());
  const COLORREF hl = ColorToRGB(clHighlight);
  EXPECT_EQ(At(20, 10), hl);  // fill (1, 1, 41, 21)
  EXPECT_EQ(At(60, 30), kBack);
  EXPECT_EQ(At(10, 30), kBack);
  EXPECT_FALSE(HasPixel(H(), In(RECT{2, 2, 200, 120}), kFixed));
}

TEST_F(XPStringGridTest, LongTextIsCutInsideTheColumn) {
  grid->Cells[2][2] = "WWWWWWWWWWWWWWWWWW";
  grid->Row = 3;
  grid->Col = 3;
  PaintNow(H());
  // Column 2 starts at x = 81, row 2 at y = 41: text rectangle (84, 41, 118, 61).
  const COLORREF ink = ColorToRGB(grid->Font->Color);
  EXPECT_TRUE(HasPixel(H(), In(RECT{84, 42, 118, 61}), ink));
  EXPECT_TRUE(AllPixels(H(), In(RECT{118, 42, 122, 62}), kBack));
  EXPECT_TRUE(AllPixels(H(), In(RECT{82, 42, 84, 62}), kBack));
}

}  // namespace

namespace {

using namespace controls_test;

class XPStringGridScrollTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    grid = new TXPStringGrid(form);
    grid->Parent = form;
    grid->SetBounds(10, 10, 200, 120);
    grid->ColCount = 3;
    grid->RowCount = 30;
    grid->DefaultColWidth = 40;
    grid->DefaultRowHeight = 20;
    grid->Color = static_cast<TColor>(kBack);
    grid->FixedColor = static_cast<TColor>(kFixed);
    Pump();
  }
  void TearDown() override {
    delete grid;  // its handlers hold the test's locals
    ControlsTest::TearDown();
  }
  HWND H() { return grid->Handle; }
  COLORREF At(int x, int y) { return PixelAt(H(), x + kEdge, y + kEdge); }
  TXPStringGrid *grid = nullptr;
};

TEST_F(XPStringGridScrollTest, TopRowScrollsThePaintedRows) {
  grid->Cells[1][5] = "WW";
  grid->Row = 5;
  grid->Col = 2;
  grid->TopRow = 5;
  PaintNow(H());
  // Row 5 is the first scrollable band: y 20..41, column 1 at x 40..81.
  EXPECT_TRUE(HasPixel(H(), In(RECT{43, 21, 78, 41}), ColorToRGB(grid->Font->Color)));
  EXPECT_EQ(At(90, 30), ColorToRGB(clHighlight));  // (2, 5) is current
}

TEST_F(XPStringGridScrollTest, TheGridsOwnCellDrawingNeverRuns) {
  int cellEvents = 0;
  grid->OnDrawCell = [&](TObject *, int, int, const RECT &, TGridDrawState) { ++cellEvents; };
  grid->Cells[1][1] = "x";
  PaintNow(H());
  EXPECT_EQ(cellEvents, 0);
  // The vertical bar the grid lays out inside its client area still shows
  // at the right edge; the cells' look is the flat one.
  RECT c{};
  GetClientRect(H(), &c);
  EXPECT_NE(PixelAt(H(), c.right - 5, c.bottom / 2), kBack);
  EXPECT_EQ(At(100, 30), kBack);
  EXPECT_EQ(At(81, 30), kLine);
}

}  // namespace
