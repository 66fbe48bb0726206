// Pixel probes of the list rows: alternating backgrounds, the selected
// rows, the column colours and the text inset after the small images.
#include "trading/panel/TradeLists/TradeListPaint.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/gdi/Text.h"
#include "platform/user/SysColors.h"

namespace {

// The surface is 700 pixels wide, but the column widths in columns_ add up to only
// 60+50+40+70+60+80+0+90+90 = 540. A probe at x 600 or 699 therefore lands on row background that
// lies beyond every cell.
constexpr int kWidth = 700;
constexpr int kRowHeight = 18;

// Each test gets a fresh 32-bit pixel surface with its own device context and a 12-pixel font.
// Rows are painted into it, and the pixels are then read back with GetPixel.
class TradeListPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A negative height asks for a character height of 12 logical units rather than a cell height.
    // The face name is passed as it stands.
    font_ = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    // The previous font is kept so that TearDown can select it back before the new font is
    // deleted.
    oldFont_ = SelectObject(dc_, HGDI(font_));
  }
  // The font is selected out before DeleteObject is called, and the DC is deleted last because
  // both font calls use it.
  void TearDown() override {
    SelectObject(dc_, oldFont_);
    DeleteObject(HGDI(font_));
    DeleteDC(dc_);
  }

  // Row r covers y from r*18 up to but not including (r+1)*18. For example, row 2 is y 36..53
  // across the full 700-pixel width.
  RECT RowRect(int row) const { return RECT{0, row * kRowHeight, kWidth, (row + 1) * kRowHeight}; }

  // The row index goes into the state as well as the rectangle, because the painter alternates
  // backgrounds by it. The list text colour is always black here, and imageWidth defaults to no
  // images.
  void Paint(const TradeListRow &row, TradeListKind kind, int index, bool selected, bool focused, bool focusRow = false,
             int imageWidth = 0) {
    TradeListRowState state;
    state.row = index;
    state.selected = selected;
    state.listFocused = focused;
    state.focusRow = focusRow;
    PaintTradeListRow(dc_, RowRect(index), row, kind, columns_, imageWidth, RGB(0, 0, 0), state);
  }

  // Pixels of a colour inside a cell of a row.
  int Count(int row, int column, COLORREF colour) const {
    // A cell's left edge is the sum of the widths of the columns before it. For example, column 2
    // starts at 60+50 = 110 and spans 40 pixels. Column 6 has width 0, so a count over it is
    // always 0.
    int left = 0;
    for (int c = 0; c < column; ++c) left += columns_[static_cast<size_t>(c)].width;
    int n = 0;
    for (int y = row * kRowHeight; y < (row + 1) * kRowHeight; ++y) {
      for (int x = left; x < left + columns_[static_cast<size_t>(column)].width; ++x) {
        if (GetPixel(dc_, x, y) == colour) ++n;
      }
    }
    return n;
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

  // pixels_ is declared before dc_, so it is built first. The DC initialiser needs the buffer; the
  // buffer holds six rows of 18 pixels.
  std::shared_ptr<PixelBuffer> pixels_ = PixelBuffer::Make(kWidth, 6 * kRowHeight, 32);
  HDC dc_ = CreateSurfaceDC(pixels_, POINT{0, 0}, nullptr, nullptr);
  HFONT font_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
  // Nine cells: column 6 has width 0 and so is hidden, while columns 4, 7 and 8 are right-aligned.
  std::vector<TradeListCellLayout> columns_ = {{60, DT_LEFT}, {50, DT_LEFT}, {40, DT_LEFT},
                                               {70, DT_LEFT}, {60, DT_RIGHT}, {80, DT_LEFT},
                                               {0, DT_LEFT},  {90, DT_RIGHT}, {90, DT_RIGHT}};
};

// Cells are filled from index 0 in the order given, and later cells keep their default value.
TradeListRow Row(std::initializer_list<const char *> cells) {
  TradeListRow row;
  int i = 0;
  for (const char *cell : cells) row.cells[static_cast<size_t>(i++)] = cell;
  return row;
}

// Even rows must be white and odd rows 245 grey. The probes include the last pixel of row 3, at x
// 699 and y 71, to show the fill reaches the rectangle's far corner.
TEST_F(TradeListPaintTest, RowsAlternateWhiteAndLightGrey) {
  const TradeListRow empty;
  for (int r = 0; r < 4; ++r) Paint(empty, TradeListKind::kOrders, r, false, true);
  EXPECT_EQ(At(5, 2), RGB(255, 255, 255));
  EXPECT_EQ(At(600, kRowHeight + 2), RGB(245, 245, 245));
  EXPECT_EQ(At(300, 2 * kRowHeight + 9), RGB(255, 255, 255));
  EXPECT_EQ(At(699, 4 * kRowHeight - 1), RGB(245, 245, 245));
}

// Even rows are painted as orders and odd rows as trades, so both kinds go through the same
// direction and offset rules.
TEST_F(TradeListPaintTest, OrderAndTradeColumnsTakeTheirColours) {
  struct Case {
    const char *direction, *offset;
    COLORREF directionColour, offsetColour;
  };
  const Case cases[] = {
      {"买　", "订立", RGB(255, 0, 0), RGB(0, 0, 0)},
      {"　卖", "转让", RGB(0, 127, 0), RGB(210, 0, 210)},
      {"买　", "转今优先", RGB(255, 0, 0), RGB(255, 0, 0)},
      {"　卖", "转今", RGB(0, 127, 0), RGB(0, 0, 255)},
  };
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    const Case &c = cases[r];
    Paint(Row({"09:30:00", "cu2701", c.direction, c.offset, "86000"}), r % 2 ? TradeListKind::kTrades
                                                                              : TradeListKind::kOrders,
          r, false, true);
    // The threshold is more than 5 pixels of the exact colour, not an exact count, so the check
    // does not depend on glyph shapes.
    EXPECT_GT(Count(r, 2, c.directionColour), 5);
    EXPECT_GT(Count(r, 3, c.offsetColour), 5);
    // Columns without a rule take the list font's colour.
    EXPECT_GT(Count(r, 1, RGB(0, 0, 0)), 5);
    EXPECT_EQ(Count(r, 1, RGB(255, 0, 0)), 0);
  }
}

// Positions colour column 1 by direction, column 2 by today or earlier holdings, and columns 7 and
// 8 by sign. 7500 and 40 give red, while -120 and -200 give green.
TEST_F(TradeListPaintTest, PositionColumnsTakeTheirColours) {
  Paint(Row({"cu2701", "买　", "今仓", "3", "2", "86000", "", "7500", "-120"}), TradeListKind::kPositions, 0, false,
        true);
  Paint(Row({"sr705", "　卖", "昨仓", "2", "2", "6000", "", "-200", "40"}), TradeListKind::kPositions, 1, false, true);
  EXPECT_GT(Count(0, 1, RGB(255, 0, 0)), 5);
  EXPECT_GT(Count(0, 2, RGB(0, 0, 255)), 5);
  EXPECT_GT(Count(0, 7, RGB(255, 0, 0)), 5);
  EXPECT_GT(Count(0, 8, RGB(0, 127, 0)), 5);
  EXPECT_GT(Count(1, 1, RGB(0, 127, 0)), 5);
  EXPECT_GT(Count(1, 2, RGB(210, 0, 210)), 5);
  EXPECT_GT(Count(1, 7, RGB(0, 127, 0)), 5);
  EXPECT_GT(Count(1, 8, RGB(255, 0, 0)), 5);
}

// Row 0 is selected in a focused list and row 1 is selected in an unfocused list. Both colours
// come from the system palette, so the expectations read GetSysColor rather than fixed values.
TEST_F(TradeListPaintTest, ASelectedRowOfTheFocusedListIsAllHighlight) {
  const TradeListRow row = Row({"09:30:00", "cu2701", "买　", "转让", "86000"});
  Paint(row, TradeListKind::kOrders, 0, true, true, true);
  Paint(row, TradeListKind::kOrders, 1, true, false);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(At(300, 9), highlight);
  // No column colour in the focused list's selection: its text is the
  // highlight text colour.
  EXPECT_EQ(Count(0, 2, RGB(255, 0, 0)), 0);
  EXPECT_GT(Count(0, 2, GetSysColor(COLOR_HIGHLIGHTTEXT)), 5);
  // Unfocused: button face, and the column rules apply again.
  EXPECT_EQ(At(300, kRowHeight + 9), face);
  EXPECT_GT(Count(1, 2, RGB(255, 0, 0)), 5);
  EXPECT_GT(Count(1, 3, RGB(210, 0, 210)), 5);
}

// With imageWidth 30, the caption of column 0 has to start past the images and the inset, and
// column 6's text must leave no mark.
TEST_F(TradeListPaintTest, TheCaptionStartsAfterTheImagesAndAHiddenColumnDrawsNothing) {
  TradeListRow row = Row({"cu2701"});
  row.cells[6] = "hidden";
  Paint(row, TradeListKind::kOrders, 0, false, true, false, 30);
  // Nothing of the caption left of the images' width and the inset.
  int inked = 0;
  for (int y = 0; y < kRowHeight; ++y) {
    // Any pixel that is not white in the first 36 columns of row 0 counts as ink. Thirty of those
    // columns are the images' width and the rest is the inset.
    for (int x = 0; x < 36; ++x) inked += At(x, y) != RGB(255, 255, 255) ? 1 : 0;
  }
  EXPECT_EQ(inked, 0);
  EXPECT_GT(Count(0, 0, RGB(0, 0, 0)), 5);
}

}  // namespace
