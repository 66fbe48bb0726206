// The board's pixels on memory surfaces: backgrounds by moneyness and
// selection, the empty side of a row, the selection frame, limits and
// flashes, the titles, the strike cell, the filler right of the call
// columns, rows repainted by notices and the flash clock, and the band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/env/ColorFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/user/Presenter.h"
#include "platform/user/Window.h"
#include "quotetable/Reptform/Reptform.h"
#include "tests/optionsboard/BoardFixture.h"
#include "tests/quotetable/ReportPaintSupport.h"
#include "views/helpers/CellText.h"

namespace boardtest {
namespace {

using reportpaint::DisplayOptions;
using reportpaint::DistinctScheme;
using reportpaint::kUntouched;

constexpr COLORREF kYellow = RGB(255, 255, 0);

COLORREF C(int n) { return DistinctScheme::Of(n); }

// A surface one grid's canvas paints into while the object lives.
class Surface {
 public:
  Surface(TCustomGrid *grid, int width = 1000, int height = 300)
      : grid_(grid), pixels_(PixelBuffer::Make(width, height, 32)),
        dc_(CreateSurfaceDC(pixels_, POINT{0, 0}, nullptr, nullptr)) {
    Clear();
    // As a paint does: a window DC the canvas took for itself goes first.
    if (grid_ != nullptr) grid_->Canvas->FreeHandle();
    if (grid_ != nullptr) grid_->Canvas->Handle = dc_;
  }
  ~Surface() {
    if (grid_ != nullptr) grid_->Canvas->Handle = nullptr;
    DeleteDC(dc_);
  }
  Surface(const Surface &) = delete;
  Surface &operator=(const Surface &) = delete;

  void Clear() {
    for (int y = 0; y < pixels_->height; ++y)
      for (int x = 0; x < pixels_->width; ++x) WritePixel(*pixels_, x, y, ColorToPixel(kUntouched));
  }
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return PixelToColor(ReadPixel(*pixels_, x, y)); }
  std::set<COLORREF> Colours(const RECT &r) const {
    std::set<COLORREF> found;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) found.insert(At(x, y));
    return found;
  }
  bool Holds(const RECT &r, COLORREF c) const { return Colours(r).count(c) != 0; }
  // The leftmost x in r of colour c; -1 when there is none.
  int LeftmostOf(const RECT &r, COLORREF c) const {
    for (int x = r.left; x < r.right; ++x)
      for (int y = r.top; y < r.bottom; ++y)
        if (At(x, y) == c) return x;
    return -1;
  }

 private:
  TCustomGrid *grid_;
  std::shared_ptr<PixelBuffer> pixels_;
  HDC dc_;
};

class BoardPaintTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    if (HasFatalFailure()) return;
    scheme = std::make_unique<DistinctScheme>();
    display = std::make_unique<DisplayOptions>(0, 0);
    QuoteOf(Future(0)).last = 2950;  // calls of 2800 and 2900 in the money
    board = MakeBoard(Option(0), 1600, 400);
    board->ShowGridLines = 0;
    board->InvertDisplay = 0;
    // code, last, bid
    const int ids[] = {9, 6, 25};
    board->ColCount = 3;
    for (int c = 0; c < 3; ++c) {
      board->ColIds[c] = ids[c];
      board->ColWidths[c] = 10;
    }
    board->FixedCols = 0;
    board->LayoutGrids();
    board->CurrentRow = 1;
  }
  void TearDown() override {
    display.reset();
    scheme.reset();
    BoardFixture::TearDown();
  }

  // Every cell of the grid through its painter, then the call grid's
  // filler.
  void PaintGrid(TMsgDrawGrid *grid) {
    for (int r = 0; r < grid->RowCount; ++r)
      for (int c = 0; c < grid->ColCount; ++c) {
        const RECT rect = grid->CellRect(c, r);
        if (rect.right > rect.left && rect.bottom > rect.top) grid->OnDrawCell(grid, c, r, rect, TGridDrawState{});
      }
    if (grid == board->DrawGrid1) grid->OnPainted(grid);
  }
  // The background probe of a cell: its top-left corner inside.
  static COLORREF Corner(const Surface &s, TMsgDrawGrid *grid, int c, int r) {
    const RECT rect = grid->CellRect(c, r);
    return s.At(rect.left + 1, rect.top + 2);
  }

  std::unique_ptr<DistinctScheme> scheme;
  std::unique_ptr<DisplayOptions> display;
  TReportTStl *board = nullptr;
};

// Call and put backgrounds by moneyness, the title row, the put-less row.
TEST_F(BoardPaintTest, BackgroundsByMoneyness) {
  struct Case {
    int32_t underlying;
    int call[5];  // colour numbers, rows 0-4
    int put[5];
  };
  const Case cases[] = {
      {2950, {34, 65, 65, 67, 67}, {34, 67, 67, 65, 17}},
      {3000, {34, 65, 65, 66, 67}, {34, 67, 67, 66, 17}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.underlying);
    QuoteOf(Future(0)).last = c.underlying;
    for (int side = 0; side < 2; ++side) {
      TMsgDrawGrid *grid = side == 0 ? board->DrawGrid1 : board->DrawGrid2;
      Surface s(grid);
      PaintGrid(grid);
      for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 3; ++col)
          EXPECT_EQ(Corner(s, grid, col, r), C(side == 0 ? c.call[r] : c.put[r])) << "side " << side << " row " << r
                                                                                 << " col " << col;
    }
  }
  // The put-less row shows nothing but its background.
  Surface s(board->DrawGrid2);
  PaintGrid(board->DrawGrid2);
  for (int col = 0; col < 3; ++col)
    EXPECT_EQ(s.Colours(board->DrawGrid2->CellRect(col, 4)), std::set<COLORREF>{C(17)}) << col;
}

// The selected row takes COLOR64 in both side grids; the cell of the view's
// instrument has its blue byte raised by 50 modulo 256; the strike cell of
// the row is COLOR64 unchanged.
TEST_F(BoardPaintTest, SelectedRowBackground) {
  DisplayOptions selected(1, 0);
  ColorTable[63] = static_cast<int32_t>(RGB(10, 20, 230));
  board->Attr.Instrument = Option(2);  // the call of row 2
  board->CurrentRow = 2;
  struct Case {
    TMsgDrawGrid *grid;
    int row;
    COLORREF want;
  };
  const Case cases[] = {
      {board->DrawGrid1, 2, RGB(10, 20, 24)},
      {board->DrawGrid2, 2, RGB(10, 20, 230)},
      {board->DrawGrid1, 1, C(65)},
      {board->DrawGrid2, 3, C(65)},
  };
  for (const Case &c : cases) {
    Surface s(c.grid);
    PaintGrid(c.grid);
    for (int col = 0; col < 3; ++col) EXPECT_EQ(Corner(s, c.grid, col, c.row), c.want) << c.row << "," << col;
  }
  Surface s(board->DrawMidGrid1);
  PaintGrid(board->DrawMidGrid1);
  EXPECT_EQ(Corner(s, board->DrawMidGrid1, 0, 2), RGB(10, 20, 230));
  EXPECT_EQ(Corner(s, board->DrawMidGrid1, 0, 1), C(34));
}

// Down moves the selection: the strike cell of the new row takes the
// selection colour and that of the old row loses it, straight on the canvas.
TEST_F(BoardPaintTest, MovingTheSelectionRepaintsBothStrikeCells) {
  DisplayOptions selected(1, 0);
  ColorTable[63] = static_cast<int32_t>(RGB(10, 20, 230));
  board->SelectRow(2, board->DrawGrid1, false);
  Surface strikes(board->DrawMidGrid1);
  WORD down = VK_DOWN;
  board->DrawGrid1KeyDown(board->DrawGrid1, down, {});
  ASSERT_EQ(board->CurrentRow, 3);
  EXPECT_EQ(Corner(strikes, board->DrawMidGrid1, 0, 3), RGB(10, 20, 230));
  EXPECT_EQ(Corner(strikes, board->DrawMidGrid1, 0, 2), C(34));
}

// A display that only keeps the parts of each top-level window it is told
// have changed, joined into one rectangle until taken.
class ChangedParts : public Presenter {
 public:
  void WindowShown(HWND) override {}
  void WindowHidden(HWND) override {}
  void WindowMoved(HWND) override {}
  void WindowTextChanged(HWND) override {}
  void WindowDestroyed(HWND) override {}
  void SurfaceChanged(HWND hwnd, const RECT &dirty) override {
    RECT &r = changed_[hwnd];
    r = r.right <= r.left ? dirty
                          : RECT{std::min(r.left, dirty.left), std::min(r.top, dirty.top),
                                 std::max(r.right, dirty.right), std::max(r.bottom, dirty.bottom)};
  }
  void Idle() override {}
  DWORD PollInterval() override { return INFINITE; }
  void SetCursorShape(HCURSOR) override {}
  void WarpMouse(POINT) override {}
  void ClipMouse(const RECT *) override {}
  RECT TakeDirty(HWND hwnd) {
    const RECT r = changed_[hwnd];
    changed_.erase(hwnd);
    return r;
  }

 private:
  std::map<HWND, RECT> changed_;
};

// Outside a paint the moved selection reaches the screen: the display is
// told of the strike cells of the old and the new row (the canvases let go
// of the window DCs they painted the rows through).
TEST_F(BoardPaintTest, MovingTheSelectionTellsTheScreenOfBothStrikeCells) {
  ChangedParts presenter;
  Presenter *before = SetPresenter(&presenter);
  board->SelectRow(2, board->DrawGrid1, false);
  HWND top = GetAncestor(board->DrawMidGrid1->Handle, GA_ROOT);
  ASSERT_NE(top, nullptr);
  presenter.TakeDirty(top);
  WORD down = VK_DOWN;
  board->DrawGrid1KeyDown(board->DrawGrid1, down, {});
  ASSERT_EQ(board->CurrentRow, 3);
  const RECT dirty = presenter.TakeDirty(top);
  SetPresenter(before);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  for (const int row : {2, 3}) {
    const RECT cell = board->DrawMidGrid1->CellRect(0, row);
    POINT middle{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ClientToScreen(board->DrawMidGrid1->Handle, &middle);
    middle.x -= origin.x;
    middle.y -= origin.y;
    EXPECT_TRUE(middle.x >= dirty.left && middle.x < dirty.right && middle.y >= dirty.top && middle.y < dirty.bottom)
        << "row " << row << " at " << middle.x << "," << middle.y << "; told of " << dirty.left << "," << dirty.top
        << "," << dirty.right << "," << dirty.bottom;
  }
}

// Decimals of the strikes and of the band's prices are kept within 10: a
// name record asking for 200 paints as one asking for 10.
TEST_F(BoardPaintTest, StrikeAndBandDecimalsKeptWithinTen) {
  StkNameRecord &underlying = GetMarketData(kFuturesMarket)->names[0];
  const uint8_t saved = underlying.nameFlags;
  struct Painted {
    std::vector<COLORREF> strike, band;
  };
  auto paint = [&](uint8_t decimals) {
    underlying.nameFlags = decimals;
    Painted out;
    const RECT rect{0, 20, 990, 40};  // room for far more than ten decimals
    {
      Surface s(board->DrawMidGrid1);
      board->DrawMidGrid1DrawCell(board->DrawMidGrid1, 0, 1, rect, TGridDrawState{});
      for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x) out.strike.push_back(s.At(x, y));
    }
    Surface band(nullptr, 1600, 40);
    board->PaintHeaderBandOn(band.dc());
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 1600; ++x) out.band.push_back(band.At(x, y));
    return out;
  };
  const Painted ten = paint(10);
  const Painted many = paint(200);
  underlying.nameFlags = saved;
  EXPECT_TRUE(ten.strike == many.strike);
  EXPECT_TRUE(ten.band == many.band);
  EXPECT_FALSE(ten.band == paint(2).band);  // the band does show the decimals
  underlying.nameFlags = saved;
}

// Frame only: the row keeps its moneyness; a yellow bracket open towards
// the strikes on the call side, closed at the put grid's far right.
TEST_F(BoardPaintTest, SelectionFrameBrackets) {
  DisplayOptions frame(2, 0);
  board->CurrentRow = 2;
  Surface calls(board->DrawGrid1);
  PaintGrid(board->DrawGrid1);
  const RECT first = board->DrawGrid1->CellRect(0, 2);
  const int mid = (first.top + first.bottom) / 2;
  EXPECT_EQ(calls.At(first.left + 1, mid), kYellow);           // the bracket's upright
  EXPECT_EQ(calls.At(first.left + 5, first.top), kYellow);     // its top
  EXPECT_EQ(calls.At(first.left + 5, first.bottom - 1), kYellow);
  EXPECT_EQ(Corner(calls, board->DrawGrid1, 1, 2), C(65));     // moneyness kept inside
  const RECT last = board->DrawGrid1->CellRect(2, 2);
  EXPECT_NE(calls.At(last.right - 1, mid), kYellow);           // open towards the strikes
  EXPECT_EQ(calls.At(last.left + 5, last.top), kYellow);
  Surface puts(board->DrawGrid2);
  PaintGrid(board->DrawGrid2);
  const RECT putLast = board->DrawGrid2->CellRect(2, 2);
  EXPECT_EQ(puts.At(putLast.right - 2, mid), kYellow);         // closed at the far right
  EXPECT_NE(puts.At(board->DrawGrid2->CellRect(0, 2).left + 1, mid), kYellow);
  EXPECT_EQ(Corner(puts, board->DrawGrid2, 1, 2), C(67));
  const RECT other = board->DrawGrid2->CellRect(0, 1);
  EXPECT_FALSE(puts.Holds(other, kYellow));
}

// A last price at its limit up with the highlight on: COLOR21 under
// COLOR42 text and no inverse flash; colour and inverse flashes of the bid;
// the last price always inverse.
TEST_F(BoardPaintTest, LimitsAndFlashes) {
  StkQuoteRecord &q = QuoteOf(Option(0));
  q.limitUp = 500;
  q.limitDown = 100;
  q.last = 500;
  q.bid[0].price = 0;  // a flat bid
  BLKSTKPTR &cell = board->RowAt(1)->Call;
  struct Case {
    const char *what;
    int32_t display;
    uint32_t invert;
    uint32_t mask;
    int col;
    int background;        // colour number of the cell's corner
    std::set<int> text;    // colour numbers found in the cell
    std::set<int> absent;  // colour numbers not found
  };
  const Case cases[] = {
      {"limit up", 4, 0, 0, 1, 21, {42}, {25}},
      {"limit up does not flash", 4, 0, 0x01, 1, 21, {42}, {25}},
      {"last flashes inverse without the highlight", 0, 0, 0x01, 1, 25, {42}, {21}},
      {"bid flashes by colour", 0, 0, 0x08, 2, 65, {37}, {20, 25}},
      {"bid flashes inverse with InvertDisplay", 0, 1, 0x08, 2, 25, {42}, {37}},
      {"no flash: plain bid", 0, 0, 0, 2, 65, {20}, {37, 25}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DisplayOptions options(c.display, 0);
    board->InvertDisplay = c.invert;
    board->CurrentRow = 2;
    cell.ChangeMask = c.mask;
    cell.ChangeTick = board->FlashTick;
    Surface s(board->DrawGrid1);
    PaintGrid(board->DrawGrid1);
    const RECT rect = board->DrawGrid1->CellRect(c.col, 1);
    EXPECT_EQ(Corner(s, board->DrawGrid1, c.col, 1), C(c.background));
    for (int n : c.text) EXPECT_TRUE(s.Holds(rect, C(n))) << n;
    for (int n : c.absent) EXPECT_FALSE(s.Holds(rect, C(n))) << n;
  }
}

// A change stamped 9 ticks before the clock wraps from 64999 to 0 still
// flashes one tick after the wrap (age 10); at age 16 it has expired, its
// mask is cleared and the clock repaints that side once.
TEST_F(BoardPaintTest, FlashAgeAcrossTheWrap) {
  BLKSTKPTR &cell = board->RowAt(1)->Call;
  board->FlashTick = 64999;
  cell.ChangeTick = 64990;
  cell.ChangeMask = 0x08;
  board->Timer1Timer(nullptr);
  EXPECT_EQ(board->FlashTick, 0);
  EXPECT_TRUE(board->IsCellFlashing(25, cell));
  EXPECT_FALSE(board->IsCellFlashing(26, cell));
  struct Step {
    int tick;
    bool flashing;
    int repaints;
  };
  const Step steps[] = {{5, true, 0}, {6, false, 1}, {7, false, 0}};
  for (const Step &step : steps) {
    SCOPED_TRACE(step.tick);
    const int before = board->RowRepaints[0];
    while (board->FlashTick < step.tick) board->Timer1Timer(nullptr);
    EXPECT_EQ(cell.ChangeMask != 0, step.flashing);
    EXPECT_EQ(board->RowRepaints[0] - before, step.repaints);
  }
}

// Titles: COLOR22, the sorted column COLOR23 with an arrow (the title then
// starts further left); the strike title likewise by the working sort.
TEST_F(BoardPaintTest, TitlesAndTheSortArrow) {
  board->SavedSortCol = 6;
  board->SavedSortSide = 0;
  board->SortSide = 0;
  Surface calls(board->DrawGrid1);
  PaintGrid(board->DrawGrid1);
  Surface puts(board->DrawGrid2);
  PaintGrid(board->DrawGrid2);
  const RECT title = board->DrawGrid1->CellRect(1, 0);
  EXPECT_TRUE(calls.Holds(title, C(23)));
  EXPECT_FALSE(calls.Holds(title, C(22)));
  EXPECT_TRUE(puts.Holds(title, C(22)));
  EXPECT_FALSE(puts.Holds(title, C(23)));
  EXPECT_LT(calls.LeftmostOf(title, C(23)), puts.LeftmostOf(title, C(22)));
  EXPECT_TRUE(calls.Holds(board->DrawGrid1->CellRect(0, 0), C(22)));
  Surface strikes(board->DrawMidGrid1);
  PaintGrid(board->DrawMidGrid1);
  const RECT strikeTitle = board->DrawMidGrid1->CellRect(0, 0);
  EXPECT_TRUE(strikes.Holds(strikeTitle, C(22)));
  EXPECT_FALSE(strikes.Holds(strikeTitle, C(23)));
  board->SortSide = 2;
  strikes.Clear();
  PaintGrid(board->DrawMidGrid1);
  EXPECT_TRUE(strikes.Holds(strikeTitle, C(23)));
  EXPECT_TRUE(strikes.Holds(board->DrawMidGrid1->CellRect(0, 1), C(22)));  // the strike text
}

// The strike cell's background reaches one pixel right of its rectangle.
TEST_F(BoardPaintTest, StrikeCellOnePixelWider) {
  Surface s(board->DrawMidGrid1);
  const RECT rect{0, 20, 50, 40};
  board->DrawMidGrid1DrawCell(board->DrawMidGrid1, 0, 2, rect, TGridDrawState{});
  EXPECT_EQ(s.At(50, 30), C(34));
  EXPECT_EQ(s.At(51, 30), kUntouched);
  EXPECT_EQ(s.At(0, 20), C(34));
  EXPECT_EQ(s.At(0, 40), kUntouched);
}

// The strike text: the key in the option's price units over the option's
// divisor (10 here, the underlying's is 1), centred in the title font.
TEST_F(BoardPaintTest, StrikeTexts) {
  struct Case {
    int row;
    const char *text;
  };
  const Case cases[] = {{1, "2800"}, {4, "3100"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const RECT rect = board->DrawMidGrid1->CellRect(0, c.row);
    Surface painted(board->DrawMidGrid1);
    board->DrawMidGrid1DrawCell(board->DrawMidGrid1, 0, c.row, rect, TGridDrawState{});
    Surface drawn(nullptr);
    HBRUSH brush = CreateSolidBrush(C(34));
    const RECT wider{rect.left, rect.top, rect.right + 1, rect.bottom};
    FillRect(drawn.dc(), &wider, brush);
    DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
    HGDIOBJ old = SelectObject(drawn.dc(), reinterpret_cast<HGDIOBJ>(board->TitleFont));
    SetBkMode(drawn.dc(), TRANSPARENT);
    SetTextColor(drawn.dc(), C(22));
    DrawCellText(drawn.dc(), rect, c.text, kCellAlignCentre, kCellAlignCentre);
    SelectObject(drawn.dc(), old);
    EXPECT_TRUE(painted.Holds(rect, C(22)));
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x <= rect.right; ++x) ASSERT_EQ(painted.At(x, y), drawn.At(x, y)) << x << "," << y;
  }
}

// Right of the last call column the rows are filled by the call's
// moneyness (or the selection), the title row COLOR34.
TEST_F(BoardPaintTest, FillerRightOfTheCallColumns) {
  DisplayOptions selected(1, 0);
  ColorTable[63] = static_cast<int32_t>(RGB(10, 20, 100));
  board->CurrentRow = 3;
  board->Attr.Instrument = Option(5);  // the put of row 3: the call's filler keeps blue
  int columns = 0;
  for (int c = 0; c < 3; ++c) columns += board->DrawGrid1->ColWidths[c];
  board->DrawGrid1->Width = columns + 60;
  Surface s(board->DrawGrid1);
  board->DrawGrid1Painted(board->DrawGrid1);
  const int x = columns + 30;
  const COLORREF want[5] = {C(34), C(65), C(65), RGB(10, 20, 100), C(67)};
  for (int r = 0; r < 5; ++r) {
    const RECT rect = board->DrawGrid1->CellRect(0, r);
    EXPECT_EQ(s.At(x, rect.top + 1), want[r]) << r;
  }
  EXPECT_EQ(s.At(columns - 1, board->DrawGrid1->CellRect(0, 1).top + 1), kUntouched);
}

// A notice on a visible option repaints its row side straight onto the
// canvas: a flashing last price shows without any paint cycle.
TEST_F(BoardPaintTest, NoticeRepaintsTheRowOnTheCanvas) {
  Surface s(board->DrawGrid2);
  board->NotifyEvent(0, Option(3), 0, 0x01);  // the put of row 2
  const RECT rect = board->DrawGrid2->CellRect(1, 2);
  EXPECT_EQ(s.At(rect.left + 1, rect.top + 2), C(25));
  EXPECT_EQ(Corner(s, board->DrawGrid2, 0, 2), C(67));
  EXPECT_EQ(s.At(rect.left + 1, board->DrawGrid2->CellRect(1, 1).top + 2), kUntouched);
}

// A row repainted on its own lies where the grid would draw it: below a
// taller current row it moves down by the extra height; the current row
// itself is drawn taller.
TEST_F(BoardPaintTest, RepaintedRowGeometry) {
  const float saved = SelectedRowZoom;
  SelectedRowZoom = 2.0f;
  const int h = board->DrawGrid1->DefaultRowHeight;
  struct Case {
    int current, row;
    int top, height;  // in default row heights
  };
  const Case cases[] = {
      {1, 3, 4, 1},   // below the taller row 1
      {3, 3, 3, 2},   // the current row itself
      {4, 3, 3, 1},   // the taller row lies below
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "current " << c.current << ", row " << c.row);
    board->CurrentRow = c.current;
    Surface s(board->DrawGrid1);
    board->RepaintRow(c.row, 0);
    EXPECT_EQ(s.At(1, c.top * h - 1), kUntouched);
    EXPECT_EQ(s.At(1, c.top * h + 1), C(67));
    EXPECT_EQ(s.At(1, (c.top + c.height) * h - 1), C(67));
    EXPECT_EQ(s.At(1, (c.top + c.height) * h), kUntouched);
  }
  SelectedRowZoom = saved;
}

// The band: COLOR68 over the header height, labels and values drawn, the
// boxes placed after the first label.
TEST_F(BoardPaintTest, HeaderBand) {
  Surface s(nullptr, 1600, 60);
  board->PaintHeaderBandOn(s.dc());
  EXPECT_EQ(s.At(2, 2), C(68));
  EXPECT_EQ(s.At(1590, 39), C(68));
  EXPECT_EQ(s.At(2, 40), kUntouched);
  EXPECT_TRUE(s.Holds(RECT{0, 0, 1600, 40}, C(22)));
  EXPECT_TRUE(s.Holds(RECT{board->XPComboBox1->Left + board->XPComboBox1->Width, 0, 1600, 40}, C(49)));
  EXPECT_GT(board->XPComboBox2->Left, 0);
  EXPECT_GT(board->XPComboBox1->Left, board->XPComboBox2->Left + board->XPComboBox2->Width);
  EXPECT_EQ(board->XPComboBox1->Top, (40 - board->XPComboBox1->Height) / 2);
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

class BoardHeaderTest : public BoardFixture {};

// The band's items by the underlying: the amount for 000300, volume and
// open interest otherwise; without a last price the settlement-priced
// futures show 昨结 (2), the index 昨收 (45) where 最新 would stand.
TEST_F(BoardHeaderTest, ItemsByTheUnderlying) {
  struct Case {
    const char *what;
    STKPTR instrument;
    STKPTR underlying;
    int32_t last;
    std::vector<int> items;
  };
  const Case cases[] = {
      {"futures with a last price", Option(0), Future(0), 2950, {1, 76, 9, 6, 10, 11, 7, 59}},
      {"futures without one", Option(0), Future(0), 0, {1, 76, 9, 2, 10, 11, 7, 59}},
      {"000300 with a last price", IndexOption(0), Share(3), 3550, {1, 76, 9, 6, 10, 11, 8}},
      {"000300 without one", IndexOption(0), Share(3), 0, {1, 76, 9, 45, 10, 11, 8}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QuoteOf(c.underlying).last = c.last;
    TReportTStl *board = MakeBoard(c.instrument);
    EXPECT_EQ(board->HeaderBandItems(), c.items);
    delete board;
  }
}

// The underlying box stands after "标的名称: " (10 bytes of half a "测"
// each, from 5 halves in); the month box after it and half a "测".
TEST_F(BoardHeaderTest, BoxesPlacedAfterTheLabel) {
  DistinctScheme scheme;
  TReportTStl *board = MakeBoard(Option(0), 1600, 400);
  Surface s(nullptr, 1600, 60);
  board->PaintHeaderBandOn(s.dc());
  HGDIOBJ old = SelectObject(s.dc(), reinterpret_cast<HGDIOBJ>(board->TitleFont));
  SIZE wide{};
  GetTextExtentPoint32A(s.dc(), "测", static_cast<int>(std::strlen("测")), &wide);
  SelectObject(s.dc(), old);
  const int half = wide.cx / 2;
  EXPECT_EQ(board->XPComboBox2->Left, 5 * half + 10 * half);
  EXPECT_EQ(board->XPComboBox1->Left, board->XPComboBox2->Left + board->XPComboBox2->Width + half);
  EXPECT_EQ(s.At(1, 1), C(68));
  delete board;
}

// The band's line for the index (its amount last, in the hundreds of
// millions) shows whole on a board half a 1920-pixel screen wide, left of
// the pane's command box at the top right.
TEST_F(BoardHeaderTest, LineFitsABoardHalfTheScreenWide) {
  constexpr int kHalfScreen = 960, kCommandBox = 24;
  DistinctScheme scheme;
  // As the demo market shows it: 4576.47, -25.84, -0.56, 859.94亿.
  QuoteOf(Share(3)).preClose = 460231;
  QuoteOf(Share(3)).last = 457647;
  QuoteOf(Share(3)).amount = 85994000000.0;
  TReportTStl *board = MakeBoard(IndexOption(0), kHalfScreen, 400);
  Surface s(nullptr, 1600, 60);
  board->PaintHeaderBandOn(s.dc());
  int inkEnd = -1;
  for (int x = 0; x < 1600; ++x)
    for (int y = 0; y < 40; ++y)
      if (s.At(x, y) == C(49)) inkEnd = x;
  EXPECT_GT(inkEnd, board->XPComboBox1->Left + board->XPComboBox1->Width);
  EXPECT_LT(inkEnd, kHalfScreen - kCommandBox);
  delete board;
}

// The band keeps the month's expiry it showed; a month without one keeps
// the previous date.
TEST_F(BoardHeaderTest, ExpiryShownIsKept) {
  TReportTStl *board = MakeBoard(Option(0), 1600, 400);
  Surface s(nullptr, 1600, 60);
  struct Case {
    const char *what;
    PackedMinuteStamp month;  // the expiry of every option of the month
    PackedMinuteStamp before, after;
  };
  const PackedMinuteStamp sept = PackedMinuteStamp::Make(2015, 9, 14);
  const PackedMinuteStamp old = PackedMinuteStamp::Make(2015, 8, 17);
  const Case cases[] = {
      {"a month with an expiry", sept, old, sept},
      {"a month without one", PackedMinuteStamp{}, old, old},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 7; ++i) Record(i)->expiryDate = c.month;
    board->HeaderExpiry = c.before;
    board->PaintHeaderBandOn(s.dc());
    EXPECT_EQ(board->HeaderExpiry.value, c.after.value);
  }
  delete board;
}

}  // namespace
}  // namespace boardtest
