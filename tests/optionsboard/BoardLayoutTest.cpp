// The board's geometry: column widths from the fonts, which scroll bars
// show for which sizes, where the grids go, and the first scrolled column
// and top row pulled back when the board grows.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "quotetable/ColumnValue.h"
#include "quotetable/Reptform/Reptform.h"
#include "tests/optionsboard/BoardFixture.h"

namespace boardtest {
namespace {

class BoardLayoutTest : public BoardFixture {
 protected:
  // Columns of the given ids and widths in characters, `fixed` of them
  // fixed, laid out again at the board's size.
  static void SetColumns(TReportTStl *board, std::initializer_list<std::pair<int, int>> columns, int fixed) {
    board->ColCount = 0;
    for (const auto &[id, width] : columns) {
      board->ColIds[board->ColCount] = id;
      board->ColWidths[board->ColCount] = width;
      ++board->ColCount;
    }
    board->FixedCols = fixed;
    board->LeftCol = fixed;
    board->LayoutGrids();
  }
  static void Resize(TReportTStl *board, int width, int height) {
    board->SetBounds(0, 0, width, height);
    board->LayoutGrids();
  }
  static int TextWidth(TReportTStl *board, HFONT font, const char *text) {
    HDC dc = board->DrawGrid1->Canvas->Handle;
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    SelectObject(dc, old);
    return size.cx;
  }
  static int ColumnsWidth(const TMsgDrawGrid *grid, int from = 0) {
    int w = 0;
    for (int c = from; c < grid->ColCount; ++c) w += grid->ColWidths[c];
    return w;
  }
  static int RowsHeight(const TMsgDrawGrid *grid) {
    int h = 0;
    for (int r = 0; r < grid->RowCount; ++r) h += grid->RowHeights[r];
    return h;
  }
  // Ten columns of eight digits, the first fixed.
  static void TenColumns(TReportTStl *board) {
    SetColumns(board, {{9, 8}, {6, 8}, {7, 8}, {3, 8}, {4, 8}, {5, 8}, {10, 8}, {11, 8}, {59, 8}, {27, 8}}, 1);
  }
};

// Which bars show for which client sizes, and how wide the grids are: the
// natural width without a horizontal bar, the whole client width with it.
TEST_F(BoardLayoutTest, ScrollBarsAndGridWidthsBySize) {
  TReportTStl *board = MakeBoard(Option(0), 800, 400);
  TenColumns(board);
  const int w = ColumnsWidth(board->DrawGrid1);
  const int strike = board->StrikeColWidth;
  const int h = RowsHeight(board->DrawGrid1);
  ASSERT_GT(w, 100);
  const int vb = board->Panel1->Width;
  const int hb = board->ScrollBar1->Height;
  struct Case {
    const char *what;
    int width, height;
    bool horizontal, vertical;
  };
  const int roomy = 2 * w + strike + vb + 40;
  const Case cases[] = {
      {"everything fits", roomy, 40 + h + hb + 10, false, false},
      {"too low: vertical only", roomy, 40 + h - 5, false, true},
      {"too narrow: horizontal only", 2 * w + strike - 10, 40 + h + hb + 10, true, false},
      {"both", 2 * w + strike - 10, 40 + h, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Resize(board, c.width, c.height);
    EXPECT_EQ(board->ScrollBar1->Visible, c.horizontal);
    EXPECT_EQ(board->Panel1->Visible, c.vertical);
    int total = 2 * w + strike;
    if (c.horizontal) total = c.vertical ? c.width - vb : c.width;
    const int side = (total - strike) / 2;
    EXPECT_EQ(board->DrawGrid1->Left, 0);
    EXPECT_EQ(board->DrawGrid1->Width, side);
    EXPECT_EQ(board->DrawMidGrid1->Left, side);
    EXPECT_EQ(board->DrawMidGrid1->Width, total - 2 * side);
    EXPECT_EQ(board->DrawMidGrid1->ColWidths[0], total - 2 * side);
    EXPECT_EQ(board->DrawGrid2->Left, side + board->StrikeColWidth);
    EXPECT_EQ(board->DrawGrid2->Width, side);
    EXPECT_GE(board->StrikeColWidth, strike);
    const int gridHeight = c.height - 40 - (c.horizontal ? hb : 0);
    for (const TMsgDrawGrid *grid : {board->DrawGrid1, board->DrawMidGrid1, board->DrawGrid2}) {
      EXPECT_EQ(grid->Top, 40);
      EXPECT_EQ(grid->Height, gridHeight);
    }
    if (c.horizontal) {
      const int fixedWidth = board->DrawGrid1->ColWidths[0];
      EXPECT_EQ(board->ScrollBar1->Max, w - fixedWidth);
      EXPECT_EQ(board->ScrollBar1->PageSize, side - fixedWidth);
      EXPECT_EQ(board->ScrollBar1->LargeChange, side - fixedWidth);
    }
    if (c.vertical) {
      const int fixedHeight = board->DrawGrid1->RowHeights[0];
      EXPECT_EQ(board->ScrollBar2->Max, h - fixedHeight);
      EXPECT_EQ(board->ScrollBar2->PageSize, gridHeight - fixedHeight);
      EXPECT_EQ(board->ScrollBar2->SmallChange, board->DrawGrid1->DefaultRowHeight);
    }
  }
}

// A column's pixel width: name columns count two digits per "字", the
// others digits of their font; the title wins when it is wider.
TEST_F(BoardLayoutTest, ColumnWidthsFromCharactersAndTitles) {
  TReportTStl *board = MakeBoard(Option(0), 800, 400);
  struct Case {
    int id, chars;
    bool byTitle;
  };
  const Case cases[] = {
      {1, 8, false},  // 4 x "字"
      {1, 7, false},  // (7 + 1) / 2 = 4 x "字"
      {1, 1, true},   // "名称": (4 + 3) / 2 = 3 x "字" in the title font
      {6, 10, false},
      {6, 1, true},
      {8, 1, true},   // sized for "额/仓"
      {2, 1, true},   // sized for "昨收/昨结"
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << ", " << c.chars << " chars");
    SetColumns(board, {{c.id, c.chars}}, 0);
    const char *title = c.id == 2 ? "昨收/昨结" : c.id == 8 ? "额/仓" : ReportColumnTitle[c.id];
    const int titleWidth =
        static_cast<int>((std::strlen(title) + 3) / 2) * TextWidth(board, board->TitleFont, "字");
    const int content = c.id == 1 ? ((c.chars + 1) / 2) * TextWidth(board, board->NameFont, "字")
                                  : c.chars * TextWidth(board, board->NumberFont, "8");
    EXPECT_EQ(board->DrawGrid1->ColWidths[0], (c.byTitle ? titleWidth : content) + 6);
    EXPECT_EQ(board->DrawGrid2->ColWidths[0], board->DrawGrid1->ColWidths[0]);
    EXPECT_EQ(c.byTitle, titleWidth > content);
    EXPECT_EQ(board->DrawGrid1->Tag, 0);
  }
  EXPECT_EQ(board->StrikeColWidth >= TextWidth(board, board->TitleFont, "购<行权价格>沽↓") + 20, true);
}

// Narrowing scrolls both side grids together; widening after the last
// column came into view pulls columns back in from the left until the last
// column reaches the right edge; a wide board shows from the first.
TEST_F(BoardLayoutTest, ScrolledColumnsFollowTheWidth) {
  TReportTStl *board = MakeBoard(Option(0), 800, 400);
  TenColumns(board);
  const int w = ColumnsWidth(board->DrawGrid1);
  const int strike = board->StrikeColWidth;
  Resize(board, w + strike, 400);
  ASSERT_TRUE(board->ScrollBar1->Visible);
  board->SetLeftCol(9);
  board->LayoutGrids();
  const int room = board->DrawGrid1->Width - board->DrawGrid1->ColWidths[0];
  const int leftAtEnd = board->DrawGrid1->LeftCol;
  EXPECT_LE(ColumnsWidth(board->DrawGrid1, leftAtEnd), room);
  EXPECT_GT(ColumnsWidth(board->DrawGrid1, leftAtEnd - 1), room);
  EXPECT_EQ(board->DrawGrid2->LeftCol, leftAtEnd);
  EXPECT_EQ(board->LeftCol, leftAtEnd);
  EXPECT_EQ(board->ScrollBar1->Position, ColumnsWidth(board->DrawGrid1, 1) - ColumnsWidth(board->DrawGrid1, leftAtEnd));
  EXPECT_EQ(static_cast<int>(board->HScrollPos), board->ScrollBar1->Position);
  struct Case {
    const char *what;
    int width;
  };
  const Case cases[] = {{"wider", 2 * w - 100 + strike}, {"wider still", 2 * w - 20 + strike}};
  int previous = leftAtEnd;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Resize(board, c.width, 400);
    ASSERT_TRUE(board->ScrollBar1->Visible);
    const int left = board->DrawGrid1->LeftCol;
    const int wider = board->DrawGrid1->Width - board->DrawGrid1->ColWidths[0];
    EXPECT_LE(left, previous);
    EXPECT_LT(left, leftAtEnd);
    EXPECT_LE(ColumnsWidth(board->DrawGrid1, left), wider);
    if (left > 1) {
      EXPECT_GT(ColumnsWidth(board->DrawGrid1, left - 1), wider);
    }
    EXPECT_EQ(board->DrawGrid2->LeftCol, left);
    previous = left;
  }
  Resize(board, 2 * w + strike + 60, 400);
  EXPECT_FALSE(board->ScrollBar1->Visible);
  EXPECT_EQ(board->DrawGrid1->LeftCol, 1);
  EXPECT_EQ(board->DrawGrid2->LeftCol, 1);
  EXPECT_EQ(board->ScrollBar1->Position, 0);
}

// The first scrolled column is kept in the column set's version word with
// the saved sort.
TEST_F(BoardLayoutTest, FirstScrolledColumnGoesIntoTheColumnSet) {
  TReportTStl *board = MakeBoard(Option(0), 300, 400);
  TenColumns(board);
  board->SavedSortCol = 6;
  board->SavedSortSide = 1;
  board->SavedDescending = 1;
  board->SetLeftCol(3);
  ASSERT_NE(TStlColumnSets, nullptr);
  EXPECT_EQ(TStlColumnSets->ver[0], PackTStlVer(6, true, 1, 3));
  EXPECT_EQ(TStlColumnSets->ver[0], static_cast<int32_t>((6 | 256) | ((1 | 3 << 8) << 16)));
  EXPECT_EQ(board->DrawGrid1->LeftCol, 3);
  EXPECT_EQ(board->DrawGrid2->LeftCol, 3);
}

// A board whose rows no longer all show after being scrolled down pulls
// its top row back up when it grows; with no rows only the header row is
// left and no vertical bar.
TEST_F(BoardLayoutTest, TopRowAndEmptyBoard) {
  TReportTStl *board = MakeBoard(Option(0), 1600, 100);
  TenColumns(board);
  ASSERT_TRUE(board->Panel1->Visible);
  board->SetTopRow(2);
  EXPECT_EQ(board->DrawMidGrid1->TopRow, 2);
  EXPECT_EQ(board->DrawGrid2->TopRow, 2);
  EXPECT_EQ(board->ScrollBar2->Position, board->DrawGrid1->RowHeights[1]);
  Resize(board, 1600, 400);
  EXPECT_FALSE(board->Panel1->Visible);
  for (const TMsgDrawGrid *grid : {board->DrawGrid1, board->DrawMidGrid1, board->DrawGrid2})
    EXPECT_EQ(grid->TopRow, 1);
  board->Rows.clear();
  board->RowOrder.clear();
  board->LayoutGrids();
  for (const TMsgDrawGrid *grid : {board->DrawGrid1, board->DrawMidGrid1, board->DrawGrid2}) {
    EXPECT_EQ(grid->RowCount, 1);
    EXPECT_EQ(grid->FixedRows, 0);
  }
  EXPECT_FALSE(board->Panel1->Visible);
}

// The view instrument's row is drawn taller by the selected-row factor in
// all three grids and becomes the current row.
TEST_F(BoardLayoutTest, InstrumentRowIsTheTallOne) {
  const float saved = SelectedRowZoom;
  TReportTStl *board = MakeBoard(Option(5), 1600, 400);
  SelectedRowZoom = 1.5f;
  TenColumns(board);
  const int h = board->DrawGrid1->DefaultRowHeight;
  EXPECT_EQ(board->CurrentRow, 3);
  for (const TMsgDrawGrid *grid : {board->DrawGrid1, board->DrawMidGrid1, board->DrawGrid2}) {
    EXPECT_EQ(grid->DefaultRowHeight, h);
    EXPECT_EQ(grid->RowHeights[3], static_cast<int>(h * 1.5f));
    EXPECT_EQ(grid->RowHeights[2], h);
  }
  SelectedRowZoom = saved;
}

}  // namespace
}  // namespace boardtest
