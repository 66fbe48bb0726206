/*
 * Draws figures on small Surfaces and checks them against exact character pictures or against
 * other drawings of the same figure. The figures are rectangles, ellipses, rounded rectangles,
 * polygons, pies, chords and arcs. Picture maps pixels through a key: kInk shows as '#', kKey's
 * red brush as 'r', and the untouched white background as '.'. Flipped mirrors pictures so
 * symmetry can be compared directly. Selected puts a pen or brush into a DC for one scope. Later
 * tests cover hatched brushes, raster operations, clipping, out-of-range coordinates and null DCs.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "DrawTestUtil.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Regions.h"

namespace shape_test {

namespace {

const COLORREF kInk = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
// The key shows brush pixels as 'r' and leaves the ink colour to show as '#'.
const std::map<COLORREF, char> kKey = {{kRed, 'r'}};

// Mirrors a picture left to right and top to bottom.
std::vector<std::string> Flipped(std::vector<std::string> rows, bool across, bool down) {
  if (across)
    for (auto &r : rows) std::reverse(r.begin(), r.end());
  if (down) std::reverse(rows.begin(), rows.end());
  return rows;
}

TEST(Rectangle, RightAndBottomAreExclusive) {
  Surface s(10, 9);
  Selected brush(s.dc(), CreateSolidBrush(kRed));
  // The outline occupies columns 2..7 and rows 3..6, one short of the right and bottom
  // coordinates, with the brush filling the inside.
  ASSERT_TRUE(Rectangle(s.dc(), 2, 3, 8, 7));
  EXPECT_EQ(Joined(s.Picture(kInk, kKey)),
            "..........\n"
            "..........\n"
            "..........\n"
            "..######..\n"
            "..#rrrr#..\n"
            "..#rrrr#..\n"
            "..######..\n"
            "..........\n"
            "..........\n");
}

TEST(Rectangle, CornersInAnyOrderMakeTheSameRectangle) {
  Surface a(10, 9), b(10, 9);
  Rectangle(a.dc(), 2, 3, 8, 7);
  Rectangle(b.dc(), 8, 7, 2, 3);
  EXPECT_EQ(a.Picture(), b.Picture());
}

// For Rectangle(1,1,6,5), the fill covers columns 1..4 and rows 1..3, where the outline would
// otherwise have taken the right and bottom.
TEST(Rectangle, NullPenFillsOnePixelLessEachWay) {
  Surface s(8, 6);
  Selected pen(s.dc(), GetStockObject(NULL_PEN));
  Selected brush(s.dc(), CreateSolidBrush(kRed));
  Rectangle(s.dc(), 1, 1, 6, 5);
  EXPECT_EQ(Joined(s.Picture(kInk, kKey)),
            "........\n"
            ".rrrr...\n"
            ".rrrr...\n"
            ".rrrr...\n"
            "........\n"
            "........\n");
}

TEST(Rectangle, NullBrushLeavesTheInside) {
  Surface s(6, 6);
  Selected brush(s.dc(), GetStockObject(NULL_BRUSH));
  s.Set(2, 2, kRed);
  Rectangle(s.dc(), 1, 1, 5, 5);
  // (2,2) keeps its red, and (3,3) stays white. (4,4) is the outline's bottom-right pixel at
  // (right-1, bottom-1).
  EXPECT_EQ(s.At(2, 2), kRed);
  EXPECT_EQ(s.At(3, 3), RGB(255, 255, 255));
  EXPECT_EQ(s.At(4, 4), kInk);
}

TEST(Rectangle, WidePenIsCentredOnTheOutline) {
  Surface s(14, 12);
  Selected pen(s.dc(), CreatePen(PS_SOLID, 3, kInk));
  Selected brush(s.dc(), CreateSolidBrush(kRed));
  // The one-pixel outline would be columns 3 and 10, rows 3 and 8.
  Rectangle(s.dc(), 3, 3, 11, 9);
  EXPECT_EQ(Joined(s.Picture(kInk, kKey)),
            "..............\n"
            "..............\n"
            "..##########..\n"
            "..##########..\n"
            "..##########..\n"
            "..###rrrr###..\n"
            "..###rrrr###..\n"
            "..##########..\n"
            "..##########..\n"
            "..##########..\n"
            "..............\n"
            "..............\n");
}

TEST(Rectangle, InsideFrameKeepsAWidePenInside) {
  Surface s(12, 10);
  Selected pen(s.dc(), CreatePen(PS_INSIDEFRAME, 2, kInk));
  Selected brush(s.dc(), CreateSolidBrush(kRed));
  // The 2-pixel pen stays within 1..11 by 1..8, taking columns 1..2 and 9..10 and rows 1..2 and
  // 6..7.
  Rectangle(s.dc(), 1, 1, 11, 8);
  EXPECT_EQ(Joined(s.Picture(kInk, kKey)),
            "............\n"
            ".##########.\n"
            ".##########.\n"
            ".##rrrrrr##.\n"
            ".##rrrrrr##.\n"
            ".##rrrrrr##.\n"
            ".##########.\n"
            ".##########.\n"
            "............\n"
            "............\n");
}

TEST(Rectangle, DottedPenRunsAroundTheOutline) {
  Surface s(7, 6);
  Selected pen(s.dc(), CreatePen(PS_DOT, 1, kInk));
  // With a transparent background the gaps in the dotted line stay white.
  SetBkMode(s.dc(), TRANSPARENT);
  Selected brush(s.dc(), GetStockObject(NULL_BRUSH));
  Rectangle(s.dc(), 0, 0, 7, 5);
  // Around from the top-left corner clockwise, every other pixel: 20
  // outline pixels, so the pattern closes up evenly.
  EXPECT_EQ(Joined(s.Picture()),
            "#.#.#.#\n"
            ".......\n"
            "#.....#\n"
            ".......\n"
            "#.#.#.#\n"
            ".......\n");
}

// --- Ellipses and rounded rectangles ---------------------------------------------------

struct Box {
  int l, t, r, b;
};

class EllipseShape : public ::testing::TestWithParam<Box> {};

TEST_P(EllipseShape, SymmetricInsideTheBoxAndTouchingEverySide) {
  const Box b = GetParam();
  // The surface leaves at least one spare column and row past the box, so a pixel painted beyond
  // the box would be caught.
  Surface s(b.r + 2, b.b + 2);
  Selected brush(s.dc(), CreateSolidBrush(kRed));
  ASSERT_TRUE(Ellipse(s.dc(), b.l, b.t, b.r, b.b));
  // Cut out the bounding box, which must hold every painted pixel.
  std::vector<std::string> pic = s.Picture(kInk, kKey), box;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      const bool inside = x >= b.l && x < b.r && y >= b.t && y < b.b;
      if (!inside) {
        // Nothing may be painted outside the box.
        EXPECT_EQ(pic[y][x], '.') << x << "," << y;
      }
    }
    if (y >= b.t && y < b.b) box.push_back(pic[y].substr(b.l, b.r - b.l));
  }
  // The outline must mirror both ways and touch the top, bottom, left and right sides of the box.
  EXPECT_EQ(Flipped(box, true, false), box) << Joined(box);
  EXPECT_EQ(Flipped(box, false, true), box) << Joined(box);
  EXPECT_NE(box.front().find('#'), std::string::npos);
  EXPECT_NE(box.back().find('#'), std::string::npos);
  bool left = false, right = false;
  for (const auto &row : box) {
    left = left || row.front() == '#';
    right = right || row.back() == '#';
  }
  EXPECT_TRUE(left && right) << Joined(box);
  // The outline is closed: every outline pixel touches at least two others.
  for (int y = 0; y < static_cast<int>(box.size()); ++y)
    for (int x = 0; x < static_cast<int>(box[y].size()); ++x) {
      if (box[y][x] != '#') continue;
      // n counts the '#' pixels among the eight neighbours. An outline with a gap would leave a
      // pixel with fewer than two.
      int n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int yy = y + dy, xx = x + dx;
          if ((dx || dy) && yy >= 0 && yy < static_cast<int>(box.size()) && xx >= 0 &&
              xx < static_cast<int>(box[yy].size()) && box[yy][xx] == '#')
            ++n;
        }
      EXPECT_GE(n, 2) << x << "," << y << "\n" << Joined(box);
    }
}

// The sizes cover odd and even circles, wide and tall ellipses, tiny 5x4 and 3x3 boxes, and a very
// flat 39x2 box.
INSTANTIATE_TEST_SUITE_P(Sizes, EllipseShape,
                         ::testing::Values(Box{1, 1, 21, 21}, Box{1, 1, 22, 22}, Box{2, 3, 30, 12},
                                           Box{2, 3, 9, 28}, Box{0, 0, 5, 4}, Box{3, 3, 6, 6}, Box{1, 1, 40, 3}));

TEST(Ellipse, SmallCircleExactly) {
  Surface s(8, 8);
  Selected brush(s.dc(), CreateSolidBrush(kRed));
  Ellipse(s.dc(), 0, 0, 8, 8);
  EXPECT_EQ(Joined(s.Picture(kInk, kKey)),
            "..####..\n"
            ".#rrrr#.\n"
            "#rrrrrr#\n"
            "#rrrrrr#\n"
            "#rrrrrr#\n"
            "#rrrrrr#\n"
            ".#rrrr#.\n"
            "..####..\n");
}

TEST(Ellipse, NullPenFillsWhatTheEllipticRegionHolds) {
  // With the null pen the figure is one pixel smaller each way, the
  // region of the box one smaller.
  Surface a(30, 20), b(30, 20);
  {
    Selected pen(a.dc(), GetStockObject(NULL_PEN));
    Selected brush(a.dc(), CreateSolidBrush(kRed));
    Ellipse(a.dc(), 2, 3, 27, 19);
  }
  // The region box is one pixel smaller on the right and bottom than the Ellipse box, matching the
  // null pen fill.
  HRGN rgn = CreateEllipticRgn(2, 3, 26, 18);
  HBRUSH red = CreateSolidBrush(kRed);
  FillRgn(b.dc(), rgn, red);
  EXPECT_EQ(a.Picture(kInk, kKey), b.Picture(kInk, kKey));
  DeleteObject(HGDI(rgn));
  DeleteObject(HGDI(red));
}

TEST(Ellipse, WidePenRingAroundTheOnePixelOutline) {
  Surface thin(30, 30), wide(30, 30);
  Ellipse(thin.dc(), 5, 5, 25, 23);
  {
    Selected pen(wide.dc(), CreatePen(PS_SOLID, 3, kInk));
    Ellipse(wide.dc(), 5, 5, 25, 23);
  }
  // Every pixel of the thin outline lies under the wide one, and the wide
  // ring reaches one pixel further out on each side.
  for (auto [x, y] : thin.PixelsOf(kInk)) {
    EXPECT_EQ(wide.At(x, y), kInk) << x << "," << y;
  }
  const auto w = wide.Picture();
  EXPECT_NE(w[15].find('#'), std::string::npos);
  // The ellipse spans columns 5..24 and rows 5..22. The width-3 ring reaches x 4 and 25 and y 4,
  // but not x 3 or 26, or y 3.
  EXPECT_EQ(w[14][4], '#');
  EXPECT_EQ(w[14][3], '.');
  EXPECT_EQ(w[14][25], '#');
  EXPECT_EQ(w[14][26], '.');
  EXPECT_EQ(w[4][15], '#');
  EXPECT_EQ(w[3][15], '.');
}

TEST(RoundRect, SymmetricWithCutCornersAndStraightSides) {
  for (const Box b : {Box{1, 1, 20, 15}, Box{2, 2, 26, 12}}) {
    Surface s(30, 18);
    Selected brush(s.dc(), CreateSolidBrush(kRed));
    // The corners are rounded by an 8x6 ellipse, and the two boxes differ in shape.
    ASSERT_TRUE(RoundRect(s.dc(), b.l, b.t, b.r, b.b, 8, 6));
    std::vector<std::string> box;
    const auto pic = s.Picture(kInk, kKey);
    for (int y = b.t; y < b.b; ++y) box.push_back(pic[y].substr(b.l, b.r - b.l));
    EXPECT_EQ(Flipped(box, true, false), box) << Joined(box);
    EXPECT_EQ(Flipped(box, false, true), box) << Joined(box);
    // The box's corner pixel is cut, the middle of the top edge is outline, and the middle of the
    // left edge is outline with brush just inside it.
    EXPECT_EQ(box[0][0], '.');
    EXPECT_EQ(box[0][box[0].size() / 2], '#');
    EXPECT_EQ(box[box.size() / 2][0], '#');
    EXPECT_EQ(box[box.size() / 2][1], 'r');
  }
}

// With zero corner sizes, RoundRect draws exactly what Rectangle draws.
TEST(RoundRect, ZeroCornersAreARectangle) {
  Surface a(12, 10), b(12, 10);
  RoundRect(a.dc(), 1, 1, 10, 8, 0, 0);
  Rectangle(b.dc(), 1, 1, 10, 8);
  EXPECT_EQ(a.Picture(), b.Picture());
}

// --- Polygons -------------------------------------------------------------------------------

TEST(Polygon, PenOnBothEdgesBrushInside) {
  Surface s(8, 8);
  Selected brush(s.dc(), CreateSolidBrush(kRed));
  const POINT sq[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  ASSERT_TRUE(Polygon(s.dc(), sq, 4));
  // The outline passes through the points themselves: 1..5 both ways.
  EXPECT_EQ(Joined(s.Picture(kInk, kKey)),
            "........\n"
            ".#####..\n"
            ".#rrr#..\n"
            ".#rrr#..\n"
            ".#rrr#..\n"
            ".#####..\n"
            "........\n"
            "........\n");
}

TEST(Polygon, NullPenFillsUpToButNotIncludingRightAndBottom) {
  Surface s(8, 8);
  Selected pen(s.dc(), GetStockObject(NULL_PEN));
  Selected brush(s.dc(), CreateSolidBrush(kRed));
  // Pixel centres on or left of the slanted edge, above the bottom.
  const POINT tri[] = {{1, 1}, {7, 1}, {1, 7}};
  Polygon(s.dc(), tri, 3);
  EXPECT_EQ(Joined(s.Picture(kInk, kKey)),
            "........\n"
            ".rrrrr..\n"
            ".rrrr...\n"
            ".rrr....\n"
            ".rr.....\n"
            ".r......\n"
            "........\n"
            "........\n");
}

TEST(Polygon, FillModeDecidesTheMiddleOfAStar) {
  const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    Surface s(21, 21);
    Selected pen(s.dc(), GetStockObject(NULL_PEN));
    Selected brush(s.dc(), CreateSolidBrush(kRed));
    SetPolyFillMode(s.dc(), mode);
    Polygon(s.dc(), star, 5);
    // The centre of the star is enclosed twice, so only WINDING fills it. The top point (10,3) is
    // filled in either mode.
    EXPECT_EQ(s.At(10, 10), mode == WINDING ? kRed : RGB(255, 255, 255)) << mode;
    EXPECT_EQ(s.At(10, 3), kRed);
  }
}

TEST(Polygon, PolyPolygonFillsEachPart) {
  Surface s(12, 6);
  Selected pen(s.dc(), GetStockObject(NULL_PEN));
  Selected brush(s.dc(), CreateSolidBrush(kRed));
  // The first four points make one square and the next four make another, with counts giving how
  // many points each part takes.
  const POINT pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {6, 1}, {10, 1}, {10, 5}, {6, 5}};
  const INT counts[] = {4, 4};
  ASSERT_TRUE(PolyPolygon(s.dc(), pts, counts, 2));
  EXPECT_EQ(s.At(3, 3), kRed);
  // With the null pen, column 4 is the excluded right edge of the first square, and (5,2) lies in
  // the gap between the squares.
  EXPECT_EQ(s.At(4, 3), RGB(255, 255, 255));
  EXPECT_EQ(s.At(9, 4), kRed);
  EXPECT_EQ(s.At(5, 2), RGB(255, 255, 255));
  const INT bad[] = {4, 1};
  // A part with only one point makes the whole call fail.
  EXPECT_FALSE(PolyPolygon(s.dc(), pts, bad, 2));
}

// --- Arcs, pies and chords ---------------------------------------------------------------

TEST(Pie, AQuarterRunsCounterClockwiseFromTheFirstRay) {
  Surface s(23, 23);
  Selected brush(s.dc(), CreateSolidBrush(kRed));
  // From east to north: the top-right quarter.
  ASSERT_TRUE(Pie(s.dc(), 1, 1, 22, 22, 30, 11, 11, 0));
  EXPECT_EQ(s.At(16, 6), kRed);
  EXPECT_EQ(s.At(6, 6), RGB(255, 255, 255));
  EXPECT_EQ(s.At(6, 16), RGB(255, 255, 255));
  EXPECT_EQ(s.At(16, 16), RGB(255, 255, 255));
  // The radii along the centre row and column.
  EXPECT_EQ(s.At(15, 11), kInk);
  EXPECT_EQ(s.At(11, 5), kInk);
  // Swapped rays give the other three quarters.
  Surface t(23, 23);
  Selected brush2(t.dc(), CreateSolidBrush(kRed));
  // Going counter-clockwise from north back to east sweeps the other three quarters.
  Pie(t.dc(), 1, 1, 22, 22, 11, 0, 30, 11);
  EXPECT_EQ(t.At(16, 6), RGB(255, 255, 255));
  EXPECT_EQ(t.At(6, 6), kRed);
  EXPECT_EQ(t.At(6, 16), kRed);
  EXPECT_EQ(t.At(16, 16), kRed);
}

TEST(Chord, FillsTheSideOfTheArc) {
  Surface s(23, 23);
  Selected brush(s.dc(), CreateSolidBrush(kRed));
  // From west to east counter-clockwise: the lower half, closed by the
  // chord across the middle.
  ASSERT_TRUE(Chord(s.dc(), 1, 1, 22, 22, 0, 11, 30, 11));
  EXPECT_EQ(s.At(11, 16), kRed);
  EXPECT_EQ(s.At(11, 6), RGB(255, 255, 255));
  // The chord across the middle row is drawn in ink.
  EXPECT_EQ(s.At(11, 11), kInk);
}

TEST(Arc, DrawsOnlyTheCurve) {
  Surface s(23, 23), whole(23, 23);
  ASSERT_TRUE(Arc(s.dc(), 1, 1, 22, 22, 30, 11, 0, 11));  // the upper half
  Selected brush(whole.dc(), GetStockObject(NULL_BRUSH));
  Ellipse(whole.dc(), 1, 1, 22, 22);
  for (auto [x, y] : s.PixelsOf(kInk)) {
    // Every arc pixel lies on the full ellipse's outline. The NULL_BRUSH ellipse gives that
    // outline without a fill.
    EXPECT_EQ(whole.At(x, y), kInk) << x << "," << y;
  }
  EXPECT_EQ(s.At(11, 1), kInk);
  EXPECT_EQ(s.At(11, 21), RGB(255, 255, 255));
  EXPECT_EQ(s.At(11, 11), RGB(255, 255, 255));
  // The same point twice draws the whole ellipse.
  Surface full(23, 23);
  Arc(full.dc(), 1, 1, 22, 22, 30, 11, 30, 11);
  // When the start and end rays coincide, the arc is the whole outline, with nothing filled.
  EXPECT_EQ(full.Picture(), whole.Picture());
}

TEST(Arc, ArcToDrawsTheLeadInAndMovesTheCurrentPosition) {
  Surface s(23, 23);
  MoveToEx(s.dc(), 0, 0, nullptr);
  ASSERT_TRUE(ArcTo(s.dc(), 1, 1, 22, 22, 30, 11, 0, 11));
  // ArcTo first draws a line from the current position (0,0) to where the start ray meets the
  // ellipse.
  EXPECT_EQ(s.At(0, 0), kInk);
  POINT cp{};
  GetCurrentPositionEx(s.dc(), &cp);
  // The current position ends where the end ray through (0,11) meets the ellipse, at (1,11).
  EXPECT_EQ(cp.x, 1);
  EXPECT_EQ(cp.y, 11);
}

// --- Brushes and raster operations on figures -----------------------------------------------

TEST(Figures, HatchedBrushFollowsTheBrushOriginAndBackgroundMode) {
  Surface s(16, 16, RGB(0, 0, 255));
  Selected pen(s.dc(), GetStockObject(NULL_PEN));
  Selected brush(s.dc(), CreateHatchBrush(HS_HORIZONTAL, kRed));
  SetBkMode(s.dc(), TRANSPARENT);
  // With the null pen, the rectangle to 17 fills all of columns and rows 0..15.
  Rectangle(s.dc(), 0, 0, 17, 17);
  // HS_HORIZONTAL lines on rows 3 and 11; the rest left alone.
  EXPECT_EQ(s.At(5, 3), kRed);
  EXPECT_EQ(s.At(5, 11), kRed);
  EXPECT_EQ(s.At(5, 4), RGB(0, 0, 255));
  SetBkMode(s.dc(), OPAQUE);
  SetBkColor(s.dc(), RGB(0, 255, 0));
  // Moving the brush origin down one row moves the hatch lines to rows 4 and 12. The opaque
  // background fills the rest with green.
  SetBrushOrgEx(s.dc(), 0, 1, nullptr);
  Rectangle(s.dc(), 0, 0, 17, 17);
  EXPECT_EQ(s.At(5, 4), kRed);
  EXPECT_EQ(s.At(5, 3), RGB(0, 255, 0));
}

TEST(Figures, TheBrushTakesTheRasterOperationToo) {
  Surface s(8, 8, RGB(0x0F, 0xF0, 0x55));
  Selected pen(s.dc(), GetStockObject(NULL_PEN));
  Selected brush(s.dc(), CreateSolidBrush(RGB(0xFF, 0xFF, 0x00)));
  SetROP2(s.dc(), R2_XORPEN);
  Ellipse(s.dc(), 0, 0, 9, 9);
  // The brush also uses R2_XORPEN: 0x0F^0xFF = 0xF0, 0xF0^0xFF = 0x0F and 0x55^0x00 = 0x55.
  EXPECT_EQ(s.At(4, 4), RGB(0xF0, 0x0F, 0x55));
}

TEST(Figures, ClippedToTheDc) {
  Surface s(12, 12);
  Selected brush(s.dc(), CreateSolidBrush(kRed));
  IntersectClipRect(s.dc(), 0, 0, 6, 12);
  Ellipse(s.dc(), 1, 1, 11, 11);
  for (int y = 0; y < 12; ++y)
    for (int x = 6; x < 12; ++x) {
      EXPECT_EQ(s.At(x, y), RGB(255, 255, 255)) << x << "," << y;
    }
  // Only the left half of the ellipse shows, and its outline crosses row 5 at column 1.
  EXPECT_EQ(s.At(1, 5), kInk);
  // Partly or wholly off the surface is no fault.
  EXPECT_TRUE(Rectangle(s.dc(), -50, -50, 3, 3));
  EXPECT_TRUE(Ellipse(s.dc(), 100, 100, 140, 130));
  // The rectangle ends at 3, so (2,2) is its bottom-right outline pixel.
  EXPECT_EQ(s.At(2, 2), kInk);
}

TEST(Figures, HugeFiguresCostOnlyWhatShows) {
  Surface s(20, 20);
  Selected brush(s.dc(), CreateSolidBrush(kRed));
  ASSERT_TRUE(Ellipse(s.dc(), -1000000000, -1000000000, 1000000000, 1000000000));
  // The huge ellipse covers all 400 pixels with the brush.
  EXPECT_EQ(s.PixelsOf(kRed).size(), 400u);
  ASSERT_TRUE(Rectangle(s.dc(), INT32_MIN, 5, INT32_MAX, INT32_MAX));
  // The huge rectangle's top outline falls on row 5, with the brush below it.
  EXPECT_EQ(s.At(10, 5), kInk);
  EXPECT_EQ(s.At(10, 6), kRed);
  const POINT tri[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {0, INT32_MAX}};
  ASSERT_TRUE(Polygon(s.dc(), tri, 3));
  ASSERT_TRUE(Pie(s.dc(), -1000000000, -1000000000, 1000000000, 1000000000, INT32_MAX, 0, 0, INT32_MIN));
  ASSERT_TRUE(RoundRect(s.dc(), -1000000000, -1000000000, 1000000000, 1000000000, INT32_MIN, INT32_MAX));
  Selected pen(s.dc(), CreatePen(PS_SOLID, 7, kInk));
  ASSERT_TRUE(Ellipse(s.dc(), -1000000000, -1000000000, 1000000000, 1000000000));
  ASSERT_TRUE(Chord(s.dc(), -1000000000, -1000000000, 1000000000, 1000000000, INT32_MAX, 0, 0, INT32_MIN));
  HRGN r = CreateEllipticRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  ASSERT_NE(r, nullptr);
  // An elliptic region over the full int range is still created, and it holds the origin.
  EXPECT_TRUE(PtInRegion(r, 0, 0));
  DeleteObject(HGDI(r));
}

TEST(Figures, BadDcFails) {
  // Each figure call returns FALSE for a null DC.
  EXPECT_FALSE(Rectangle(nullptr, 0, 0, 1, 1));
  EXPECT_FALSE(Ellipse(nullptr, 0, 0, 1, 1));
  const POINT p[] = {{0, 0}, {1, 1}};
  EXPECT_FALSE(Polygon(nullptr, p, 2));
}

}  // namespace

}  // namespace shape_test
