#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "platform/vcl/Grids.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

using Cell = std::pair<int, int>;  // column, row

// A draw grid that logs the cells it is asked to draw and its width
// notices.
class TLogGrid : public TDrawGrid {
 public:
  explicit TLogGrid(TComponent *AOwner) : TDrawGrid(AOwner) {
    OnDrawCell = [this](TObject *, int c, int r, const RECT &rect, TGridDrawState s) {
      drawn.insert({c, r});
      if (s.Contains(gdFixed)) fixed.insert({c, r});
      if (s.Contains(gdSelected)) selected.insert({c, r});
      rects[{c, r}] = rect;
    };
  }
  std::set<Cell> drawn, fixed, selected;
  std::map<Cell, RECT> rects;
  int widthNotices = 0;
  void Clear() {
    drawn.clear();
    fixed.clear();
    selected.clear();
    rects.clear();
  }

 protected:
  void ColWidthsChanged() override {
    TDrawGrid::ColWidthsChanged();
    ++widthNotices;
  }
};

std::set<Cell> Block(std::vector<int> cols, std::vector<int> rows) {
  std::set<Cell> s;
  for (int c : cols)
    for (int r : rows) s.insert({c, r});
  return s;
}

class GridsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(400, 300));
    grid = new TLogGrid(form.get());
    grid->Parent = form.get();
    // No border and no bars: cells of 40 + 1 and 20 + 1 pixels fill the
    // 205 x 105 client area with five whole columns and five whole rows.
    grid->BorderStyle = bsNone;
    grid->ScrollBars = ssNone;
    grid->ColCount = 10;
    grid->RowCount = 50;
    grid->DefaultColWidth = 40;
    grid->DefaultRowHeight = 20;
    grid->SetBounds(10, 10, 205, 105);
    form->Show();
    Pump();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  void Repaint() {
    grid->Clear();
    grid->Repaint();
  }
  POINT Centre(int c, int r) const {
    RECT rc = grid->CellRect(c, r);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  std::unique_ptr<TForm> form;
  TLogGrid *grid = nullptr;
};

TEST_F(GridsTest, PaintsExactlyTheCellsItShowsAndKeepsFixedOnesWhileScrolling) {
  Repaint();
  EXPECT_EQ(grid->drawn, Block({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}));
  std::set<Cell> fixed = Block({0, 1, 2, 3, 4}, {0});
  for (int r = 1; r <= 4; ++r) fixed.insert({0, r});
  EXPECT_EQ(grid->fixed, fixed);
  EXPECT_EQ(grid->VisibleColCount, 4);
  EXPECT_EQ(grid->VisibleRowCount, 4);
  EXPECT_EQ(grid->rects[Cell(2, 3)].left, 82);
  EXPECT_EQ(grid->rects[Cell(2, 3)].top, 63);

  int moves = 0;
  grid->OnTopLeftChanged = [&](TObject *) { ++moves; };
  grid->TopRow = 10;
  grid->LeftCol = 3;
  EXPECT_EQ(moves, 2);
  Repaint();
  EXPECT_EQ(grid->drawn, Block({0, 3, 4, 5, 6}, {0, 10, 11, 12, 13}));
  EXPECT_TRUE(grid->fixed.count({0, 0}) && grid->fixed.count({5, 0}) && grid->fixed.count({0, 12}));
  // The scrolled cells sit right after the fixed ones.
  EXPECT_EQ(grid->rects[Cell(3, 10)].left, 41);
  EXPECT_EQ(grid->rects[Cell(3, 10)].top, 21);

  // A repaint of one cell asks for that cell only.
  grid->Clear();
  grid->InvalidateCell(4, 11);
  grid->Update();
  EXPECT_EQ(grid->drawn, (std::set<Cell>{{4, 11}}));

  // Code may put the top row past the last page; scrolling stops there.
  grid->TopRow = 49;
  EXPECT_EQ(grid->TopRow, 49);
  Repaint();
  EXPECT_EQ(grid->drawn, Block({0, 3, 4, 5, 6}, {0, 49}));
  SendMessageA(grid->Handle, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(grid->TopRow, 49);
  SendMessageA(grid->Handle, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(grid->TopRow, 48);
  SendMessageA(grid->Handle, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(grid->TopRow, 46);
  grid->TopRow = 60;
  EXPECT_EQ(grid->TopRow, 49);
}

TEST_F(GridsTest, KeysMoveTheCurrentCellAndScrollIt) {
  grid->SetFocus();
  Pump();
  int moves = 0, clicks = 0;
  grid->OnTopLeftChanged = [&](TObject *) { ++moves; };
  grid->OnClick = [&](TObject *) { ++clicks; };
  EXPECT_EQ(grid->Row, 1);
  EXPECT_EQ(grid->Col, 1);
  for (int i = 0; i < 3; ++i) Key(VK_DOWN);
  EXPECT_EQ(grid->Row, 4);
  EXPECT_EQ(grid->TopRow, 1);
  Key(VK_DOWN);  // row 5 is below the page: the grid scrolls by one
  EXPECT_EQ(grid->Row, 5);
  EXPECT_EQ(grid->TopRow, 2);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(clicks, 4);
  Key(VK_NEXT);
  EXPECT_EQ(grid->Row, 9);
  EXPECT_EQ(grid->TopRow, 6);
  Key(VK_PRIOR);
  EXPECT_EQ(grid->Row, 5);
  EXPECT_EQ(grid->TopRow, 2);
  Key(VK_END);
  EXPECT_EQ(grid->Col, 9);
  EXPECT_EQ(grid->LeftCol, 6);
  Key(VK_HOME);
  EXPECT_EQ(grid->Col, 1);
  EXPECT_EQ(grid->LeftCol, 1);
  SimulateKeyDown(VK_CONTROL);
  Key(VK_END);
  SimulateKeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(grid->Row, 49);
  EXPECT_EQ(grid->TopRow, 46);
  // Shift with arrows stretches a range from the anchor.
  SimulateKeyDown(VK_SHIFT);
  Key(VK_UP);
  Key(VK_RIGHT);
  SimulateKeyUp(VK_SHIFT);
  Pump();
  TGridRect sel = grid->Selection;
  EXPECT_EQ(sel, (TGridRect{1, 48, 2, 49}));
  // The wheel moves the current row.
  SendMessageA(grid->Handle, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(grid->Row, 49);
  SendMessageA(grid->Handle, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(grid->Row, 48);
}

TEST_F(GridsTest, ScrollBarsMoveTheTopRowAndLeftColumn) {
  grid->ScrollBars = ssBoth;
  grid->Repaint();
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  // The down arrow of the vertical bar is the bar's last square.
  Click(grid->Handle, 205 - cx / 2, 105 - cy - cx / 2);
  EXPECT_EQ(grid->TopRow, 2);
  SendMessageA(grid->Handle, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(grid->TopRow, 2 + grid->VisibleRowCount);
  SendMessageA(grid->Handle, WM_VSCROLL, SB_BOTTOM, 0);
  int last = grid->TopRow;
  EXPECT_GT(last, 40);
  SendMessageA(grid->Handle, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(grid->TopRow, last);
  // Without thumb tracking a dragged thumb moves at the release only.
  SendMessageA(grid->Handle, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3), 0);
  EXPECT_EQ(grid->TopRow, last);
  SendMessageA(grid->Handle, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), 0);
  EXPECT_EQ(grid->TopRow, 4);
  grid->Options = TGridOptions{goFixedVertLine, goFixedHorzLine, goThumbTracking};
  SendMessageA(grid->Handle, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7), 0);
  EXPECT_EQ(grid->TopRow, 8);
  // The right arrow of the horizontal bar.
  Click(grid->Handle, 205 - cx - cy / 2, 105 - cy / 2);
  EXPECT_EQ(grid->LeftCol, 2);
  // Fixed cells still come first after scrolling.
  Repaint();
  EXPECT_TRUE(grid->drawn.count({0, 0}));
  EXPECT_TRUE(grid->drawn.count({2, 8}));
  EXPECT_FALSE(grid->drawn.count({1, 8}));
}

// The vertical bar's range, page and position as GetScrollInfo reads them.
struct BarValues {
  int min, max;
  UINT page;
  int pos;
  bool operator==(const BarValues &) const = default;
};

std::ostream &operator<<(std::ostream &os, const BarValues &v) {
  return os << "{" << v.min << ", " << v.max << ", " << v.page << ", " << v.pos << "}";
}

BarValues VertBar(HWND h) {
  SCROLLINFO si{sizeof si, SIF_ALL, -1, -1, 0, -1, 0};
  EXPECT_TRUE(GetScrollInfo(h, SB_VERT, &si));
  return BarValues{si.nMin, si.nMax, si.nPage, si.nPos};
}

TEST_F(GridsTest, TheWindowHoldsTheBarThatGetAndSetScrollInfoWorkOn) {
  grid->ScrollBars = ssVertical;
  HWND h = grid->Handle;
  // The grid's own values, before any paint: a step per row, a page of
  // the four rows that show under the fixed one.
  EXPECT_EQ(VertBar(h), (BarValues{0, 48, 4, 0}));
  SCROLLINFO horz{sizeof horz, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GetScrollInfo(h, SB_HORZ, &horz));
  grid->TopRow = 10;
  EXPECT_EQ(VertBar(h), (BarValues{0, 48, 4, 9}));

  // A point of the track just above the down arrow: the thumb is far above.
  grid->Repaint();
  int cx = GetSystemMetrics(SM_CXVSCROLL);
  POINT probe{205 - cx / 2, 105 - cx - 4};
  const COLORREF thumb = GetSysColor(COLOR_BTNFACE);
  EXPECT_NE(PixelAt(h, probe.x, probe.y), thumb);

  // Set from outside in a scale of 20 per row, at the end: the grid is
  // asked to repaint and shows the window's values, which its own painting
  // leaves alone.
  SCROLLINFO scaled{sizeof scaled, SIF_ALL, 0, 979, 80, 900, 0};
  EXPECT_EQ(SetScrollInfo(h, SB_VERT, &scaled, TRUE), 900);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(h, &update, FALSE));
  grid->Update();
  EXPECT_EQ(PixelAt(h, probe.x, probe.y), thumb);
  EXPECT_EQ(VertBar(h), (BarValues{0, 979, 80, 900}));

  // The grid scrolls: only the position is handed over, in the bar's scale.
  grid->TopRow = 20;
  EXPECT_EQ(VertBar(h), (BarValues{0, 979, 80, 380}));
  // A thumb dropped on the bar's scale lands on the row it stands for.
  SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 400), 0);
  EXPECT_EQ(grid->TopRow, 21);
  EXPECT_EQ(VertBar(h), (BarValues{0, 979, 80, 400}));

  // The grid's own range changes: all its values are handed over again.
  grid->RowCount = 30;
  EXPECT_EQ(VertBar(h), (BarValues{0, 28, 4, 20}));
  grid->ScrollBars = ssNone;
  SCROLLINFO vert{sizeof vert, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GetScrollInfo(h, SB_VERT, &vert));
}

TEST_F(GridsTest, CellRectAndMouseToCellAgree) {
  grid->TopRow = 5;
  grid->LeftCol = 2;
  struct Case {
    int col, row;
    bool shown;
  } cases[] = {{0, 0, true}, {0, 5, true}, {2, 0, true}, {3, 7, true}, {5, 8, true},
               {1, 5, false}, {2, 3, false}, {9, 5, false}, {3, 40, false}};
  for (const Case &k : cases) {
    RECT r = grid->CellRect(k.col, k.row);
    bool shown = r.right > r.left && r.bottom > r.top;
    EXPECT_EQ(shown, k.shown) << k.col << "," << k.row;
    if (!shown) continue;
    int c = -2, rw = -2;
    grid->MouseToCell((r.left + r.right) / 2, (r.top + r.bottom) / 2, c, rw);
    EXPECT_EQ(c, k.col);
    EXPECT_EQ(rw, k.row);
    grid->MouseToCell(r.left, r.top, c, rw);
    EXPECT_EQ(c, k.col);
    EXPECT_EQ(rw, k.row);
  }
  int c = 0, r = 0;
  grid->MouseToCell(-1, 5, c, r);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(r, -1);
  grid->MouseToCell(5, 300, c, r);
  EXPECT_EQ(r, -1);
}

TEST_F(GridsTest, AClickSelectsTheCellUnlessRefused) {
  int clicks = 0;
  std::vector<Cell> asked;
  bool allow = true;
  grid->OnClick = [&](TObject *) { ++clicks; };
  grid->OnSelectCell = [&](TObject *, int c, int r, bool &can) {
    asked.push_back({c, r});
    can = allow;
  };
  POINT p = Centre(3, 2);
  Click(grid->Handle, p.x, p.y);
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ(grid->Col, 3);
  EXPECT_EQ(grid->Row, 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(asked, (std::vector<Cell>{{3, 2}}));
  allow = false;
  p = Centre(4, 4);
  Click(grid->Handle, p.x, p.y);
  EXPECT_EQ(grid->Col, 3);
  EXPECT_EQ(grid->Row, 2);
  // A click on a fixed cell selects nothing.
  allow = true;
  asked.clear();
  p = Centre(0, 3);
  Click(grid->Handle, p.x, p.y);
  EXPECT_TRUE(asked.empty());
  // Shift stretches the range; the painter marks it selected.
  SimulateKeyDown(VK_SHIFT);
  p = Centre(4, 4);
  SimulateMouseButton(grid->Handle, WM_LBUTTONDOWN, p.x, p.y);
  SimulateMouseButton(grid->Handle, WM_LBUTTONUP, p.x, p.y);
  Pump();
  SimulateKeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(grid->Selection(), (TGridRect{3, 2, 4, 4}));
  Repaint();
  EXPECT_EQ(grid->selected, Block({3, 4}, {2, 3, 4}));
  // With whole-row selection the row is the selection.
  grid->Options = TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect};
  p = Centre(2, 3);
  Click(grid->Handle, p.x, p.y);
  EXPECT_EQ(grid->Row, 3);
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 3, 9, 3}));
}

TEST_F(GridsTest, ColumnSizingAndMovingInTheFixedRow) {
  grid->Options = TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goColMoving};
  int before = grid->widthNotices;
  // The line after column 1 ends at 81.
  RECT r = grid->CellRect(1, 0);
  int y = (r.top + r.bottom) / 2;
  SimulateMouseButton(grid->Handle, WM_LBUTTONDOWN, r.right, y);
  SimulateMouseMove(grid->Handle, r.right + 20, y);
  SimulateMouseButton(grid->Handle, WM_LBUTTONUP, r.right + 20, y);
  Pump();
  EXPECT_EQ(grid->ColWidths[1], 60);
  EXPECT_GT(grid->widthNotices, before);
  // A drag from one header cell to another moves the column.
  std::vector<Cell> moved;
  grid->OnColumnMoved = [&](TObject *, int from, int to) { moved.push_back({from, to}); };
  grid->ColWidths[2] = 30;
  POINT a = Centre(2, 0), b = Centre(4, 0);
  SimulateMouseButton(grid->Handle, WM_LBUTTONDOWN, a.x, a.y);
  SimulateMouseMove(grid->Handle, b.x, b.y);
  SimulateMouseButton(grid->Handle, WM_LBUTTONUP, b.x, b.y);
  Pump();
  EXPECT_EQ(moved, (std::vector<Cell>{{2, 4}}));
  EXPECT_EQ(grid->ColWidths[4], 30);
  EXPECT_EQ(grid->ColWidths[2], 40);
}

TEST_F(GridsTest, AControlThatSubclassesKeepsKeysAndMouseFromTheGrid) {
  struct Swallow : TDrawGrid {
    using TDrawGrid::TDrawGrid;
    bool swallow = true;
    void WndProc(TMessage &m) override {
      if (swallow && (m.Msg == WM_KEYDOWN || m.Msg == WM_LBUTTONDOWN)) {
        m.Result = 0;
        return;
      }
      TDrawGrid::WndProc(m);
    }
  };
  auto *g = new Swallow(form.get());
  g->Parent = form.get();
  g->SetBounds(220, 10, 150, 150);
  g->SetFocus();
  Pump();
  Key(VK_DOWN);
  EXPECT_EQ(g->Row, 1);
  g->swallow = false;
  Key(VK_DOWN);
  EXPECT_EQ(g->Row, 2);
}

class StringGridTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(400, 300));
    grid = new TStringGrid(form.get());
    grid->Parent = form.get();
    grid->SetBounds(10, 10, 300, 200);
    form->Show();
    Pump();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  std::unique_ptr<TForm> form;
  TStringGrid *grid = nullptr;
};

TEST_F(StringGridTest, CellsColsRowsAndObjects) {
  grid->Cells[1][2] = "甲";
  grid->Cells[0][0] = "名称";
  grid->Objects[1][2] = reinterpret_cast<TObject *>(9);
  EXPECT_EQ(grid->Cells[1][2](), AnsiString("甲"));
  EXPECT_EQ(grid->Cols[1]->Strings[2], AnsiString("甲"));
  EXPECT_EQ(grid->Rows[2]->Strings[1], AnsiString("甲"));
  EXPECT_EQ(grid->Rows[2]->Objects[1], reinterpret_cast<TObject *>(9));
  grid->Rows[3]->CommaText = "a,b,c";  // cleared, then filled from the left
  EXPECT_EQ(grid->Cells[1][3](), AnsiString("b"));
  EXPECT_EQ(grid->Rows[3]->Count, 5);
  EXPECT_EQ(grid->Cells[9][9](), AnsiString());  // outside: empty
  EXPECT_THROW(grid->Cells[9][9] = "x", EStringListError);
  // Shrinking and growing keeps what stays inside.
  grid->RowCount = 3;
  grid->RowCount = 6;
  EXPECT_EQ(grid->Cells[1][2](), AnsiString("甲"));
  EXPECT_EQ(grid->Cells[2][3](), AnsiString());
  // Fixed rows are fewer than rows.
  EXPECT_THROW(grid->FixedRows = 6, std::invalid_argument);
  grid->RowCount = 1;
  EXPECT_EQ(grid->FixedRows, 0);
}

TEST_F(StringGridTest, DefaultDrawingShowsFixedSelectedAndPlainCells) {
  grid->Repaint();
  RECT fixed = grid->CellRect(0, 0), sel = grid->CellRect(2, 1), plain = grid->CellRect(2, 2);
  EXPECT_EQ(PixelAt(grid->Handle, (fixed.left + fixed.right) / 2, (fixed.top + fixed.bottom) / 2),
            GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(PixelAt(grid->Handle, (plain.left + plain.right) / 2, (plain.top + plain.bottom) / 2),
            GetSysColor(COLOR_WINDOW));
  // The focused current cell keeps the window colour (with its focus
  // rectangle); the rest of a range is highlighted.
  grid->SetFocus();
  grid->Selection = TGridRect{1, 1, 2, 1};
  grid->Repaint();
  EXPECT_EQ(grid->Col, 2);  // the current cell is the range's bottom right
  RECT other = grid->CellRect(1, 1);
  EXPECT_EQ(PixelAt(grid->Handle, (sel.left + sel.right) / 2, (sel.top + sel.bottom) / 2), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(PixelAt(grid->Handle, (other.left + other.right) / 2, (other.top + other.bottom) / 2),
            GetSysColor(COLOR_HIGHLIGHT));
  // A fixed cell has its raised edge: light at the top left.
  EXPECT_EQ(PixelAt(grid->Handle, fixed.left, fixed.top), GetSysColor(COLOR_BTNHIGHLIGHT));
  // Text goes on top of the fill.
  grid->Cells[2][2] = "WWWW";
  grid->Repaint();
  int dark = 0;
  for (int x = plain.left + 2; x < plain.right; ++x)
    for (int y = plain.top + 2; y < plain.bottom; ++y)
      dark += PixelAt(grid->Handle, x, y) == GetSysColor(COLOR_WINDOWTEXT) ? 1 : 0;
  EXPECT_GT(dark, 10);
}

TEST_F(StringGridTest, TheEditorWritesTheCellAndFollowsTheCurrentCell) {
  grid->Options = TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing};
  std::vector<AnsiString> set;
  grid->OnSetEditText = [&](TObject *, int, int, const AnsiString &v) { set.push_back(v); };
  grid->SetFocus();
  Pump();
  PostMessageA(grid->Handle, WM_CHAR, 'a', 1);
  Pump();
  EXPECT_TRUE(grid->EditorMode);
  Key('B');  // typed into the editor
  EXPECT_EQ(grid->Cells[1][1](), AnsiString("ab"));
  EXPECT_FALSE(set.empty());
  Key(VK_DOWN);  // the editor hands the key to the grid
  EXPECT_EQ(grid->Row, 2);
  EXPECT_FALSE(grid->EditorMode);
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ(grid->Cells[1][1](), AnsiString("ab"));
  Key(VK_F2);
  EXPECT_TRUE(grid->EditorMode);
  Key(VK_ESCAPE);
  EXPECT_FALSE(grid->EditorMode);
  // Tab leaves the editor for the next control (no goTabs).
  auto *next = new TProbe(form.get());
  next->Parent = form.get();
  next->SetBounds(320, 10, 50, 50);
  Key(VK_F2);
  ASSERT_TRUE(grid->EditorMode);
  Key(VK_TAB);
  EXPECT_TRUE(next->Focused());
}

TEST_F(StringGridTest, AnEditorAlwaysShownFollowsTheCurrentCell) {
  grid->Options = TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing,
                               goAlwaysShowEditor, goTabs};
  grid->Cells[1][1] = "11";
  grid->Cells[2][1] = "21";
  grid->SetFocus();
  Pump();
  ASSERT_TRUE(grid->EditorMode);
  HWND editor = GetFocus();
  EXPECT_NE(editor, grid->Handle());
  char text[16] = {};
  GetWindowTextA(editor, text, sizeof(text));
  EXPECT_STREQ(text, "11");
  Key(VK_TAB);  // to the next cell, still editing
  EXPECT_EQ(grid->Col, 2);
  EXPECT_TRUE(grid->EditorMode);
  GetWindowTextA(GetFocus(), text, sizeof(text));
  EXPECT_STREQ(text, "21");
  RECT cell = grid->CellRect(2, 1), r{};
  GetWindowRect(GetFocus(), &r);
  POINT origin{0, 0};
  ClientToScreen(grid->Handle, &origin);
  EXPECT_EQ(r.left - origin.x, cell.left);
  EXPECT_EQ(r.top - origin.y, cell.top);
}

}  // namespace

