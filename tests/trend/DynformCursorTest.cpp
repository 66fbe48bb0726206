// The intraday chart's cursor overlay: the XOR cross-hair on ChartBitmap,
// the labels on the window and the strips that take them away again, Home.
#include <iterator>
#include <memory>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/user/Input.h"
#include "platform/user/WindowCapture.h"
#include "tests/trend/DynformFixture.h"
#include "trend/Dynform/DynformPaint.h"

namespace dynformtest {
namespace cursortest {

using trendtest::kDayFuture;
using trendtest::kFutures;

// The window is painted in this colour before a draw, so any pixel that still shows it afterwards
// was not repainted by that draw.
constexpr COLORREF kMarker = RGB(255, 0, 255);

class CursorTest : public DynformTest {
 protected:
  // A view showing today's minutes, painted.
  TRendForm *Painted() {
    // Sets the quote's last price to 3011900 (3000000 plus 119 steps of 100), so it agrees with
    // the last of the 120 minutes.
    TRendForm *view = Shown(H(kFutures, kDayFuture));
    const std::vector<TrendMinuteRecord> cumulative = Cumulative(Minutes(120, 3000000, 100));
    Quote(view->Attr.Instrument).last = 3000000 + 100 * 119;
    // Earlier days are dropped so that only today's minutes are laid out and painted.
    view->Trend.DeleteAllDays();
    view->Trend.SetTodayData(cumulative.data(), static_cast<int32_t>(cumulative.size()), view->Attr);
    EXPECT_TRUE(view->LayoutChart());
    view->PaintTrendChart();
    // Painting goes only into ChartBitmap; copying it to the window makes the window and the
    // bitmap start out equal, which the later comparisons rely on.
    ShowWholeChart(view);
    return view;
  }
  static void ShowWholeChart(TRendForm *view) {
    HDC dc = GetDC(view->Handle);
    HDC memory = CreateCompatibleDC(dc);
    // The previous object is restored before DeleteDC so that ChartBitmap is not left selected in
    // a device context that is being deleted.
    HGDIOBJ old = SelectObject(memory, HGDI(view->ChartBitmap));
    BitBlt(dc, 0, 0, view->ChartRect.right, view->ChartRect.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(view->Handle, dc);
  }
  // A copy of a bitmap's pixels as they are now.
  static std::shared_ptr<PixelBuffer> Snapshot(HBITMAP bitmap) {
    // BitmapPixels gives the bitmap's pixels as they are while it changes; copying them into a new
    // 32-bit buffer freezes the picture, so later drawing cannot alter a snapshot. A bitmap
    // without pixels gives null.
    const std::shared_ptr<PixelBuffer> live = BitmapPixels(bitmap);
    if (live == nullptr) return nullptr;
    auto copy = PixelBuffer::Make(live->width, live->height, 32);
    for (int y = 0; y < live->height; ++y)
      for (int x = 0; x < live->width; ++x) WritePixel(*copy, x, y, ReadPixel(*live, x, y));
    return copy;
  }
  // The pixels are flattened row by row, so two equal vectors mean two identical pictures of the
  // same size.
  static std::vector<uint32_t> Bytes(const std::shared_ptr<PixelBuffer> &p) {
    std::vector<uint32_t> out;
    for (int y = 0; y < p->height; ++y)
      for (int x = 0; x < p->width; ++x) out.push_back(ReadPixel(*p, x, y));
    return out;
  }
  static COLORREF At(const std::shared_ptr<PixelBuffer> &p, int x, int y) {
    // A point outside the picture reads as CLR_INVALID instead of being read out of range.
    return p->Contains(x, y) ? PixelToColor(ReadPixel(*p, x, y)) : CLR_INVALID;
  }
  // A rectangle of the window painted in the marker colour.
  static void Mark(TRendForm *view, const RECT &r) {
    // Marking draws on the window only; ChartBitmap is untouched, so a marked pixel goes away only
    // where the code under test redraws that part of the window.
    HDC dc = GetDC(view->Handle);
    HBRUSH brush = CreateSolidBrush(kMarker);
    FillRect(dc, &r, brush);
    DeleteObject(HGDI(brush));
    ReleaseDC(view->Handle, dc);
  }
  // The rows and columns in which two pictures differ.
  static void Differences(const std::shared_ptr<PixelBuffer> &a, const std::shared_ptr<PixelBuffer> &b,
                          std::vector<int> &rows, std::vector<int> &columns) {
    // Each differing row and column is listed once, in the order it is first met.
    rows.clear();
    columns.clear();
    for (int y = 0; y < a->height; ++y)
      for (int x = 0; x < a->width; ++x) {
        if (ReadPixel(*a, x, y) == ReadPixel(*b, x, y)) continue;
        if (std::find(rows.begin(), rows.end(), y) == rows.end()) rows.push_back(y);
        if (std::find(columns.begin(), columns.end(), x) == columns.end()) columns.push_back(x);
      }
  }
};

TEST_F(CursorTest, TheCrossHairDrawnTwiceAtOnePlaceShowsOnce) {
  TRendForm *view = Painted();
  const RECT plot = view->Trend.GetInnerRect();
  const auto clean = Snapshot(view->ChartBitmap);
  const int x = (plot.left + plot.right) / 2;
  const int y = (plot.top + plot.bottom) / 2;
  const int right = view->ChartRect.right;
  const int bottom = view->ChartRect.bottom - kTrendAxisHeight;
  view->DrawCrossHairWithLabels(x, y, "3000.0", "12-14 10:00", right, bottom);
  const auto once = Snapshot(view->ChartBitmap);
  view->DrawCrossHairWithLabels(x, y, "3000.0", "12-14 10:00", right, bottom);
  const auto twice = Snapshot(view->ChartBitmap);
  // The second draw at the same place leaves the bitmap unchanged and does not XOR the lines away
  // again.
  EXPECT_EQ(Bytes(once), Bytes(twice));
  // Only the two lines differ from the clean chart, across the plot.
  std::vector<int> rows;
  std::vector<int> columns;
  Differences(clean, twice, rows, columns);
  EXPECT_NE(std::find(rows.begin(), rows.end(), y), rows.end());
  EXPECT_NE(std::find(columns.begin(), columns.end(), x), columns.end());
  // Every changed row is either the horizontal line's row or lies inside the plot, where the
  // vertical line runs.
  for (int r : rows) EXPECT_TRUE(r == y || (r >= plot.top && r < plot.bottom)) << r;
  // A pixel three columns into the plot on row y has changed, which shows that the horizontal line
  // reaches the plot's left side.
  EXPECT_NE(At(clean, plot.left + 3, y), At(twice, plot.left + 3, y));
  // The drawn position is kept in CrossX and CrossY; the next draw or erase uses it to remove the
  // old lines.
  EXPECT_EQ(view->CrossX, x);
  EXPECT_EQ(view->CrossY, y);
}

TEST_F(CursorTest, DrawnAndErasedLeavesTheChartAndTheWindowAsBefore) {
  TRendForm *view = Painted();
  const RECT plot = view->Trend.GetInnerRect();
  const auto bitmap = Snapshot(view->ChartBitmap);
  const auto window = CaptureWindow(view->Handle);
  const int right = view->ChartRect.right;
  const int bottom = view->ChartRect.bottom - kTrendAxisHeight;
  view->DrawCrossHairWithLabels(plot.left + 40, plot.top + 50, "3001.0", "12-14 10:01", right, bottom);
  view->DrawCrossHairWithLabels(plot.left + 90, plot.top + 120, "3002.0", "12-14 10:02", right, bottom);
  // The two draws change the window, since the labels are drawn there as well as the lines in the
  // bitmap.
  EXPECT_NE(Bytes(CaptureWindow(view->Handle)), Bytes(window));
  // Erasing XORs the last lines out of the bitmap and restores the label strips on the window; it
  // also zeroes the stored position.
  view->EraseCrossHair();
  EXPECT_EQ(Bytes(Snapshot(view->ChartBitmap)), Bytes(bitmap));
  EXPECT_EQ(Bytes(CaptureWindow(view->Handle)), Bytes(window));
  EXPECT_EQ(view->CrossX, 0);
  EXPECT_EQ(view->CrossY, 0);
}

// Moves near and far, along a row and along a column: afterwards the
// window shows across the plot what ChartBitmap holds, and that is the
// clean chart with the last two lines only (their crossing XORed twice).
TEST_F(CursorTest, NoOldLineStaysAfterMoves) {
  TRendForm *view = Painted();
  const RECT plot = view->Trend.GetInnerRect();
  const auto clean = Snapshot(view->ChartBitmap);
  const int right = view->ChartRect.right;
  const int bottom = view->ChartRect.bottom - kTrendAxisHeight;
  struct Move {
    int dx;
    int dy;
  };
  // The moves include short and long steps, a move along one row and along one column, and one
  // repeated position, {161, 60} twice.
  const Move moves[] = {{40, 50}, {47, 53}, {47, 120}, {160, 121}, {161, 60}, {161, 60}, {60, 61}, {59, 30}};
  for (const Move &m : moves)
    view->DrawCrossHairWithLabels(plot.left + m.dx, plot.top + m.dy, "3000.0", "12-14 10:00", right, bottom);
  const int x = plot.left + moves[std::size(moves) - 1].dx;
  const int y = plot.top + moves[std::size(moves) - 1].dy;
  const auto chart = Snapshot(view->ChartBitmap);
  const auto window = CaptureWindow(view->Handle);
  int wrongChart = 0;
  int wrongWindow = 0;
  for (int row = plot.top; row < plot.bottom; ++row)
    for (int column = plot.left; column < plot.right; ++column) {
      // A pixel on exactly one of the two lines has changed; the crossing is XORed twice and comes
      // back clean. For example, at (x, y) both tests are true, so onLine is false.
      const bool onLine = (row == y) != (column == x);
      // This counts the pixels whose change from the clean chart disagrees with lying on the last
      // lines.
      if ((At(chart, column, row) != At(clean, column, row)) != onLine) ++wrongChart;
      // Across the plot, the window must show exactly what the bitmap holds.
      if (At(window, column, row) != At(chart, column, row)) ++wrongWindow;
    }
  EXPECT_EQ(wrongChart, 0);
  EXPECT_EQ(wrongWindow, 0);
}

// A double click turns the cross-hair on where the plain read-out showed
// its labels: they go with it, so that the cross-hair's first labels, drawn
// elsewhere, leave none of them behind.
TEST_F(CursorTest, TheCrossHairTurnedOnTakesThePlainLabelsAway) {
  TRendForm *view = Painted();
  const RECT plot = view->Trend.GetInnerRect();
  const auto window = CaptureWindow(view->Handle);
  const int right = view->ChartRect.right;
  const int bottom = view->ChartRect.bottom - kTrendAxisHeight;
  // The plain read-out draws its labels on the window alone.
  view->DrawCursorLabels(plot.left + 40, plot.top + 50, "3001.0", "12/14 10:01", right, bottom);
  EXPECT_NE(Bytes(CaptureWindow(view->Handle)), Bytes(window));
  // The double click turns the cross-hair on and takes the plain labels away, so the window
  // matches its first capture and no position is stored.
  view->FormDblClick(view);
  ASSERT_TRUE(view->CrossHair);
  EXPECT_EQ(Bytes(CaptureWindow(view->Handle)), Bytes(window));
  EXPECT_EQ(view->CrossX, 0);
  EXPECT_EQ(view->CrossY, 0);
}

// x or y 0 is nothing drawn: the next cross-hair does not XOR the old one
// away.
TEST_F(CursorTest, AZeroCoordinateCountsAsNothingDrawn) {
  TRendForm *view = Painted();
  const RECT plot = view->Trend.GetInnerRect();
  const auto clean = Snapshot(view->ChartBitmap);
  // CrossX 0 with a non-zero CrossY counts as nothing drawn, so the row at plot.top + 30 must not
  // be XORed by the next draw.
  view->CrossX = 0;
  view->CrossY = plot.top + 30;
  const int x = plot.left + 60;
  const int y = plot.top + 80;
  view->DrawCrossHairWithLabels(x, y, "", "", view->ChartRect.right, view->ChartRect.bottom - kTrendAxisHeight);
  std::vector<int> rows;
  std::vector<int> columns;
  Differences(clean, Snapshot(view->ChartBitmap), rows, columns);
  // Every changed column is either the new x or lies inside the plot, where the new horizontal
  // line runs.
  for (int c : columns) EXPECT_TRUE(c == x || (c >= plot.left && c < plot.right)) << c;
  EXPECT_NE(At(clean, plot.left + 10, y), At(Snapshot(view->ChartBitmap), plot.left + 10, y));
  // The old row is still clean, which shows that nothing was XORed there.
  EXPECT_EQ(At(clean, plot.left + 10, plot.top + 30), At(Snapshot(view->ChartBitmap), plot.left + 10, plot.top + 30));
}

// The old value label's strip: 80 pixels, or the axis labels' width and 5
// when that is wider and fits.
TEST_F(CursorTest, TheValueStripRestoredByTheAxisLabelWidth) {
  TRendForm *view = Painted();
  struct Case {
    int32_t axis;
    int limit;
    int strip;
  };
  // Axis 90 with limit 600 gives 90 + 5 = 95. Axis 70 gives 80, because 75 is narrower. Axis 90
  // with limit 85 gives 80, because 95 would not fit.
  const Case cases[] = {{90, 600, 95}, {70, 600, 80}, {90, 85, 80}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.axis);
    const int crossY = 200;
    // The whole window is marked, so any pixel that is not restored still shows the marker.
    Mark(view, RECT{0, 0, view->ChartRect.right, view->ChartRect.bottom});
    view->AxisLabelWidth = c.axis;
    // The previous cross at (300, 200) makes the next label draw restore the old value label's
    // strip from the bitmap.
    view->CrossX = 300;
    view->CrossY = crossY;
    view->DrawCursorLabels(310, 250, "", "", c.limit, 500);
    const auto window = CaptureWindow(view->Handle);
    const auto bitmap = Snapshot(view->ChartBitmap);
    // The strip covers columns limit - strip to limit - 1 and rows crossY - 30 to crossY - 1. In
    // the first case those are columns 505 to 599; the checks below confirm that the pixels just
    // outside it still show the marker.
    EXPECT_EQ(At(window, c.limit - c.strip, crossY - 15), At(bitmap, c.limit - c.strip, crossY - 15));
    EXPECT_EQ(At(window, c.limit - 1, crossY - 30), At(bitmap, c.limit - 1, crossY - 30));
    EXPECT_EQ(At(window, c.limit - c.strip - 1, crossY - 15), kMarker);
    EXPECT_EQ(At(window, c.limit - 1, crossY - 31), kMarker);
    EXPECT_EQ(At(window, c.limit - 1, crossY), kMarker);
  }
}

TEST_F(CursorTest, ATimeLabelNearTheRightEdgeEndsFourPixelsBeforeIt) {
  TRendForm *view = Painted();
  const int right = view->ChartRect.right;
  const int bottom = view->ChartRect.bottom - kTrendAxisHeight;
  Mark(view, RECT{0, bottom + 1, right, view->ChartRect.bottom});
  // With no earlier position stored, no old strip is restored, so only the new time label can
  // change the marked axis strip.
  view->CrossX = view->CrossY = 0;
  view->DrawCursorLabels(right - 10, 100, "", "12-14 10:00", right, bottom);
  const auto window = CaptureWindow(view->Handle);
  // The label's frame: the last column 5 pixels before the limit.
  const COLORREF frame = At(window, right - 5, bottom + 1);
  EXPECT_NE(frame, kMarker);
  EXPECT_EQ(At(window, right - 4, bottom + 1), kMarker);
  // The frame column keeps the same colour three rows further down.
  EXPECT_EQ(At(window, right - 5, bottom + 4), frame);
  // Away from the edge the label starts at x.
  Mark(view, RECT{0, bottom + 1, right, view->ChartRect.bottom});
  view->CrossX = view->CrossY = 0;
  view->DrawCursorLabels(100, 100, "", "12-14 10:00", right, bottom);
  const auto left = CaptureWindow(view->Handle);
  // Away from the edge the label's first column is x itself, and the column to its left is
  // untouched.
  EXPECT_EQ(At(left, 99, bottom + 1), kMarker);
  EXPECT_NE(At(left, 100, bottom + 1), kMarker);
}

// The label images are drawn again only when what they show changes: a
// text that comes back after another shows as itself, and a scheme whose
// background turns from light to dark (or back) turns the labels' fill
// with it though their texts stay.
TEST_F(CursorTest, LabelsShowTheirTextsAndTheSchemeAfterAnyMoves) {
  TRendForm *view = Painted();
  const RECT plot = view->Trend.GetInnerRect();
  const int right = view->ChartRect.right;
  const int bottom = view->ChartRect.bottom - kTrendAxisHeight;
  const int x = plot.left + 60;
  const int y = plot.top + 80;
  // No earlier position is stored, so only the labels themselves change the window.
  view->CrossX = view->CrossY = 0;
  view->DrawCursorLabels(x, y, "3001.0", "12-14 10:01", right, bottom);
  const auto first = Bytes(CaptureWindow(view->Handle));
  view->DrawCursorLabels(x + 30, y + 40, "3002.5", "12-14 10:07", right, bottom);
  EXPECT_NE(Bytes(CaptureWindow(view->Handle)), first);
  view->DrawCursorLabels(x, y, "3002.5", "12-14 10:01", right, bottom);
  view->DrawCursorLabels(x, y, "3001.0", "12-14 10:01", right, bottom);
  // Going back to the first texts at the first position reproduces the first picture, so a label
  // text that comes back is drawn as itself.
  EXPECT_EQ(Bytes(CaptureWindow(view->Handle)), first);

  const COLORREF blue = RGB(0, 97, 255);
  const COLORREF white = RGB(255, 255, 255);
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn);
    // Whether the background counts as dark is read from the current scheme colour on each turn.
    const bool dark = IsDarkBackground(dynform_paint::Colour(dynform_paint::kBackground));
    const auto before = CaptureWindow(view->Handle);
    // On a dark background the label fill is blue; on a light one it is white.
    EXPECT_EQ(At(before, x + 1, bottom + 2), dark ? blue : white);
    // The background entry is flipped to the opposite brightness, so the two turns cover both
    // directions of the change.
    ColorTable[dynform_paint::kBackground - 1] = static_cast<int32_t>(dark ? white : RGB(0, 0, 0));
    view->DrawCursorLabels(x, y, "3001.0", "12-14 10:01", right, bottom);
    const auto after = CaptureWindow(view->Handle);
    EXPECT_EQ(At(after, x + 1, bottom + 2), dark ? white : blue);
    // The frame takes the colour the fill had before the flip.
    EXPECT_EQ(At(after, x, bottom + 1), dark ? blue : white);  // the frame takes the ink
  }
}

TEST_F(CursorTest, HomeWithoutACursorDayOnlyTurnsTheCrossHairOn) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  // With every day deleted there is no cursor day to move to.
  view->Trend.DeleteAllDays();
  const auto before = Snapshot(view->ChartBitmap);
  SimulateMouseMove(view->Handle, 33, 44);
  POINT pointer{};
  GetCursorPos(&pointer);
  view->CrossHair = false;
  // With no day, Home only turns the cross-hair on: no position is stored, the pointer does not
  // move, no mouse move is set to be ignored, and the bitmap stays as it was.
  view->CursorToFirst();
  EXPECT_TRUE(view->CrossHair);
  EXPECT_EQ(view->CrossX, 0);
  EXPECT_EQ(view->CrossY, 0);
  EXPECT_FALSE(view->IgnoreNextMouseMove);
  POINT after{};
  GetCursorPos(&after);
  EXPECT_EQ(after.x, pointer.x);
  EXPECT_EQ(after.y, pointer.y);
  EXPECT_EQ(Bytes(Snapshot(view->ChartBitmap)), Bytes(before));
  // The simulated input is reset so that the moved pointer does not carry over into other tests.
  ResetSimulatedInput();
}

TEST_F(CursorTest, HomeAndEndPutTheCursorOnTheFirstAndLastMinute) {
  TRendForm *view = Painted();
  const CTickData &day = *view->Trend.Day(0);
  struct Case {
    bool last;
    int32_t point;
  };
  // Home must land on minute 0 and End on the day's last minute, MinuteCount() - 1.
  for (const Case c : {Case{false, 0}, Case{true, day.MinuteCount() - 1}}) {
    SCOPED_TRACE(c.last);
    if (c.last) {
      view->CursorToLast();
    } else {
      view->CursorToFirst();
    }
    EXPECT_EQ(view->Trend.CursorPoint(), c.point);
    // The cursor's row and the cross-hair's column are taken from that minute's price point.
    EXPECT_EQ(view->MouseY, day.PricePoints()[c.point].y);
    EXPECT_EQ(view->CrossX, day.PricePoints()[c.point].x);
    // The pointer is moved onto the point (checked below), and the move that results is marked to
    // be ignored.
    EXPECT_TRUE(view->IgnoreNextMouseMove);
    POINT pointer{};
    GetCursorPos(&pointer);
    // The pointer is read in screen coordinates and converted to client coordinates before its x
    // is compared with the point's.
    ScreenToClient(view->Handle, &pointer);
    EXPECT_EQ(pointer.x, day.PricePoints()[c.point].x);
    // The flag is cleared so the second case starts from the same state as the first.
    view->IgnoreNextMouseMove = false;
  }
  ResetSimulatedInput();
}

}  // namespace cursortest
}  // namespace dynformtest
