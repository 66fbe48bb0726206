// The quote strip: the price split, rows and columns, the cell frames
// shared between neighbours, the menu actions, the double-click's browse
// list and the block kept by name across reloads and deletions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "frame/strip/QuoteStripCells.h"
#include "market/blocks/BlockGroup.h"
#include "platform/kernel/Gbk.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/user/Paint.h"
#include "market/store/QuoteNotice.h"
#include "tests/frame/ColorBitmap.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "views/base/ViewEventCode.h"
#include "views/helpers/ChooseBlock.h"
#include "views/records/BrowseList.h"
#include "views/records/BrowseListTable.h"

namespace quotestriptest {
namespace {

constexpr uint8_t kSettingIni = 4;

using frametest::ColorBitmap;


TEST(StripPriceTest, HeadAndTail) {
  const struct {
    int32_t price;
    uint32_t divisor;
    int decimals;
    const char *head;
    const char *tail;
  } cases[] = {
      {12345, 10, 1, "123", "4.5"},    {123450, 100, 2, "1234.", "50"}, {0, 1, 0, "", "0"},
      {12, 1, 0, "", "12"},            {123, 1, 0, "1", "23"},          {15, 10, 1, "", "1.5"},
      {-12345, 10, 1, "-123", "4.5"},   {5, 1000, 3, "0.0", "05"},
  };
  for (const auto &c : cases) {
    const std::string text = FormatStripPrice(c.price, c.divisor, c.decimals);
    const StripPriceParts parts = SplitStripPrice(text, c.decimals);
    EXPECT_EQ(parts.head, c.head) << text;
    EXPECT_EQ(parts.tail, c.tail) << text;
  }
}

TEST(StripGridTest, RowsAndColumns) {
  // 7 instruments in 3 columns: 3 rows when 3 cells fit in height, else 2.
  const struct {
    int entries, columns, height, cell;
    bool block;
    int rows;
  } rowCases[] = {
      {7, 3, 300, 100, true, 3}, {7, 3, 299, 100, true, 2}, {7, 3, 1000, 100, true, 3},
      {0, 2, 1000, 100, true, 1}, {7, 3, 1000, 100, false, 1}, {6, 3, 1000, 100, true, 2},
  };
  for (const auto &c : rowCases)
    EXPECT_EQ(StripRowCount(c.entries, c.columns, c.height, c.cell, c.block), c.rows)
        << c.entries << " in " << c.columns << " at " << c.height;
  const struct {
    int width, cell, columns;
  } columnCases[] = {{450, 100, 3}, {299, 100, 2}, {100, 100, 1}, {99, 100, 0}, {100, 0, 0}};
  for (const auto &c : columnCases) EXPECT_EQ(StripColumnsForWidth(c.width, c.cell), c.columns) << c.width;
}

// Scheme colours and fonts that the pixel checks can tell apart.
class SchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::copy(std::begin(ColorTable), std::end(ColorTable), savedColors_);
    std::copy(std::begin(FontTable), std::end(FontTable), savedFonts_);
    for (int n = 1; n <= kColorCount; ++n) ColorTable[n - 1] = static_cast<int32_t>(RGB(n, 0, 0));
    ColorTable[31] = static_cast<int32_t>(RGB(1, 2, 3));     // COLOR32 frame
    ColorTable[55] = static_cast<int32_t>(RGB(200, 0, 0));   // COLOR56 name and price bands
    ColorTable[61] = static_cast<int32_t>(RGB(0, 200, 0));   // COLOR62 time and range bands
    for (int n : {1, 8, 11, 15}) ParseFontValue("0,12,Arial", &FontTable[n - 1]);
    ParseFontValue("1,20,Arial", &FontTable[8]);
  }
  void TearDown() override {
    std::copy(std::begin(savedColors_), std::end(savedColors_), ColorTable);
    std::copy(std::begin(savedFonts_), std::end(savedFonts_), FontTable);
  }

 private:
  int32_t savedColors_[kColorCount] = {};
  FontRecord savedFonts_[kFontCount] = {};
};

class StripBorderTest : public SchemeTest {};

// Cells (0, 0), (1, 0) and (0, 1) painted side by side: each neighbour
// pair shares one frame line.
TEST_F(StripBorderTest, NeighboursShareTheirBorders) {
  QuoteStripFonts fonts;
  HDC dc = CreateCompatibleDC(nullptr);
  const StripCellSize size = MeasureStripCell(dc, fonts);
  const int w = size.width;
  const int h = size.height;
  ASSERT_GE(w, h);
  ASSERT_GT(h, 20);
  HBITMAP bitmap = ColorBitmap(2 * w + 4, 2 * h + 4);
  HGDIOBJ old = SelectObject(dc, HGDI(bitmap));
  const RECT all{0, 0, 2 * w + 4, 2 * h + 4};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(HGDI(white));
  StripCellData data{"铜", "10:11:12", "1234.5", 1, 20, "L:1200.0", "H:1300.0"};
  for (const auto &[c, r] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}})
    PaintStripCell(dc, RECT{c * w, r * h, (c + 1) * w, (r + 1) * h}, c, r, data, fonts);
  const COLORREF frame = RGB(1, 2, 3);
  const struct {
    int x, y;
    bool line;
  } cases[] = {
      {0, h / 2, true},          // left edge of the first cell
      {w / 2, 0, true},          // its top
      {w - 1, h / 2, true},      // the line shared with the right neighbour
      {w, h / 2, false},         // the neighbour's first column is its own band
      {w - 2, h / 2, false},
      {2 * w - 1, h / 2, true},  // the right neighbour's right edge
      {w / 2, h - 1, true},      // the line shared with the cell below
      {w / 2, h, false},
      {w / 2, 2 * h - 1, true},
      {w + 3, 0, true},          // the right neighbour's top
  };
  for (const auto &c : cases) EXPECT_EQ(GetPixel(dc, c.x, c.y) == frame, c.line) << c.x << "," << c.y;
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(200, 0, 0));      // the name band
  EXPECT_EQ(GetPixel(dc, 3, h - 3), RGB(0, 200, 0));  // the low/high band
  SelectObject(dc, old);
  DeleteObject(HGDI(bitmap));
  DeleteDC(dc);
}

// A five-digit price with two decimals, the widest the markets show: the
// low and the high each stay in their half of the cell with a gap between
// them, and neither touches the cell's frame.
TEST_F(StripBorderTest, FiveDigitLowAndHighKeepAGapBetweenThem) {
  QuoteStripFonts fonts;
  HDC dc = CreateCompatibleDC(nullptr);
  const StripCellSize size = MeasureStripCell(dc, fonts);
  const int w = size.width, h = size.height;
  HBITMAP bitmap = ColorBitmap(w, h);
  HGDIOBJ old = SelectObject(dc, HGDI(bitmap));
  StripCellData data{"上证指数", "15:30:06", "12879.62", 2, 20, "L:12820.51", "H:12950.28"};
  PaintStripCell(dc, RECT{0, 0, w, h}, 0, 0, data, fonts);
  const COLORREF band = RGB(0, 200, 0), frame = RGB(1, 2, 3);
  // Columns of the low/high band's lower rows that hold ink.
  std::vector<bool> ink(static_cast<size_t>(w), false);
  for (int y = h - 8; y < h - 1; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c != band && c != frame) ink[static_cast<size_t>(x)] = true;
    }
  int first = -1, last = -1;
  for (int x = 0; x < w; ++x)
    if (ink[static_cast<size_t>(x)]) {
      if (first < 0) first = x;
      last = x;
    }
  ASSERT_GE(first, 0) << "no low/high text drawn";
  EXPECT_GT(first, 1);
  EXPECT_LT(last, w - 2);
  EXPECT_FALSE(ink[static_cast<size_t>(w / 2 - 1)] && ink[static_cast<size_t>(w / 2)]) << "the two texts run together";
  SelectObject(dc, old);
  DeleteObject(HGDI(bitmap));
  DeleteDC(dc);
}

class QuoteStripTest : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame->DrawGrid1->DefaultColWidth = 100;
    frame->DrawGrid1->DefaultRowHeight = 80;
  }
  void ShowStrip(int32_t block, int columns) {
    frame->DrawGrid1->Visible = true;
    frame->Splitter1->Visible = true;
    frame->Q1->Checked = true;
    frame->DrawGrid1->ColCount = columns;
    frame->SetQuoteStripBlock(block);
    frame->SizeQuoteStrip(1);
    Pump();
  }
  std::string StoredBlock() const {
    return ConfigureMgr::Instance()->GetString(kSettingIni, "Parameter", "QuoteBlock", "");
  }
};

TEST_F(QuoteStripTest, DraggingWiderThanFourCellsStillGivesThreeColumns) {
  ShowStrip(2, 1);
  const struct {
    int width, columns, gridWidth;
  } cases[] = {{450, 3, 450}, {250, 2, 250}, {60, 1, 100}};
  for (const auto &c : cases) {
    frame->DrawGrid1->Width = c.width;
    frame->Splitter1Moved();
    EXPECT_EQ(frame->DrawGrid1->ColCount, c.columns) << c.width;
    EXPECT_EQ(frame->DrawGrid1->Width, c.gridWidth) << c.width;
  }
}

// The window is 1200 wide: 3 columns of 400 do not fit (1200 >= 1170).
TEST_F(QuoteStripTest, ColumnCountsThatDoNotFitTheWindowAreIgnored) {
  ShowStrip(2, 1);
  frame->DrawGrid1->DefaultColWidth = 400;
  const struct {
    TMenuItem *item;
    int columns;
  } cases[] = {{frame->N210, 2}, {frame->N310, 2}, {frame->N110, 1}};
  for (const auto &c : cases) {
    c.item->Click();
    EXPECT_EQ(frame->DrawGrid1->ColCount, c.columns) << c.item->Tag;
    EXPECT_EQ(frame->DrawGrid1->Width, 400 * c.columns);
  }
}

TEST_F(QuoteStripTest, ThePopupChecksTheColumnCount) {
  for (int columns : {1, 2, 3}) {
    frame->DrawGrid1->ColCount = columns;
    frame->PopupMenu3Popup();
    EXPECT_EQ(frame->N110->Checked, columns == 1);
    EXPECT_EQ(frame->N210->Checked, columns == 2);
    EXPECT_EQ(frame->N310->Checked, columns == 3);
  }
}

TEST_F(QuoteStripTest, ThreeEntriesInTwoColumnsTakeTwoRows) {
  ShowStrip(2, 2);
  EXPECT_EQ(frame->StripEntryCount(), 3);
  EXPECT_EQ(frame->DrawGrid1->RowCount, 2);
  EXPECT_EQ(frame->DrawGrid1->Width, 200);
  frame->SetQuoteStripBlock(3);  // empty: one row for the hint
  EXPECT_EQ(frame->DrawGrid1->RowCount, 1);
}

// A block membership notice for the strip's block resizes the shown strip.
TEST_F(QuoteStripTest, TheBlockNoticeResizesTheShownStrip) {
  ShowStrip(3, 2);
  BlockRecord *block = FindBlockById(3);
  ASSERT_NE(block, nullptr);
  for (uint16_t i = 0; i < 3; ++i) ASSERT_TRUE(AppendToBlock(block, STKPTR(recordstest::kSH, i)));
  frame->NotifyViews(kEventBlockChanged, STKPTR(), 2, 0);  // another block
  EXPECT_EQ(frame->DrawGrid1->RowCount, 1);
  frame->NotifyViews(kEventBlockChanged, STKPTR(), 3, 0);
  EXPECT_EQ(frame->DrawGrid1->RowCount, 2);
}

TEST_F(QuoteStripTest, DoubleClickOpensAKLineChartThatCanStepThroughTheStrip) {
  Panes({kViewQuoteTable});
  ShowStrip(2, 2);
  frame->MenuItem94->Checked = false;
  frame->DrawGrid1->Row = 0;
  frame->DrawGrid1->Col = 1;
  frame->DrawGrid1DblClick();
  Pump();
  TMultiViewChild *chart = page->ActivePane;
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->Attr.Kind, kViewKLine);
  EXPECT_EQ(chart->Attr.Instrument, frame->StripEntry(1));
  EXPECT_EQ(chart->Attr.CurrentBlock, 2);
  const BrowseList *list = BrowseListTable::Instance().Find(chart->Attr.BrowseListRef());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(chart->Attr.BrowsePos(), 1);
  const std::vector<STKPTR> want{frame->StripEntry(0), frame->StripEntry(1), frame->StripEntry(2)};
  EXPECT_EQ(list->Items(), want);
}

TEST_F(QuoteStripTest, ClosingHidesTheGridAndTheSplitter) {
  ShowStrip(2, 2);
  frame->N41->Click();
  EXPECT_FALSE(frame->Q1->Checked);
  EXPECT_FALSE(frame->DrawGrid1->Visible);
  EXPECT_FALSE(frame->Splitter1->Visible);
  frame->Q1->Click();
  EXPECT_TRUE(frame->Q1->Checked);
  EXPECT_TRUE(frame->DrawGrid1->Visible);
  EXPECT_TRUE(frame->Splitter1->Visible);
}

// The strip's block follows its name through a reload that moves the ids,
// shown or not; a deleted block is forgotten; a chosen id that no longer
// names a block changes nothing.
TEST_F(QuoteStripTest, TheBlockIsKeptByNameWhetherShownOrNot) {
  views = std::make_unique<frametest::FakeViewHost>(*frame, *this);
  frame->SetViewHost(views.get());
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    frame->DrawGrid1->Visible = shown;
    views->stripBlock = 2;
    frame->N34->Click();
    ASSERT_EQ(frame->QuoteStripBlock, 2);
    EXPECT_EQ(StoredBlock(), "中金 股指");

    ClearBlocks(true);
    ASSERT_EQ(AddMarketBlock("中金 股指", recordstest::kSH), 0);
    ASSERT_EQ(AddMarketBlock("上海期货交易所", recordstest::kSHFE), 1);
    frame->ResolveQuoteStripBlock();
    EXPECT_EQ(frame->QuoteStripBlock, 0);
    ASSERT_NE(frame->QuoteStripBlockRecord, nullptr);
    EXPECT_STREQ(frame->QuoteStripBlockRecord->name, "中金 股指");

    views->stripBlock = 40;
    frame->N34->Click();
    EXPECT_EQ(frame->QuoteStripBlock, 0);

    SendMessageA(frame->Handle, kMsgBlockDeleted, 1, 0);  // another block
    EXPECT_EQ(frame->QuoteStripBlock, 0);
    FindBlockById(0)->inUse = 0;
    SendMessageA(frame->Handle, kMsgBlockDeleted, 0, 0);
    EXPECT_EQ(frame->QuoteStripBlock, -1);
    EXPECT_EQ(frame->QuoteStripBlockRecord, nullptr);
    EXPECT_EQ(StoredBlock(), "");

    // The old tree again for the next round.
    ClearBlocks(true);
    ASSERT_EQ(AddMarketBlock("上海期货交易所", recordstest::kSHFE), 0);
    ASSERT_EQ(AddMarketBlock("大连商品期交所", recordstest::kHK), 1);
    ASSERT_EQ(AddMarketBlock("中金 股指", recordstest::kSH), 2);
  }
}

// The snapshot shows the strip's block and the instruments of its cells.
TEST_F(QuoteStripTest, TheSnapshotListsTheShownCells) {
  ShowStrip(2, 2);
  std::string out;
  frame->AppendQuoteStripState(out);
  const std::string head = "strip\t1\t2\t" + GbkToUtf8("中金 股指") + "\t2\t2\n";
  EXPECT_EQ(out.substr(0, head.size()), head);
  size_t cells = 0;
  for (size_t at = out.find("strip_cell\t"); at != std::string::npos; at = out.find("strip_cell\t", at + 1)) ++cells;
  EXPECT_EQ(cells, 3u);
  frame->N41->Click();
  out.clear();
  frame->AppendQuoteStripState(out);
  EXPECT_EQ(out, "strip\t0\t2\t" + GbkToUtf8("中金 股指") + "\t2\t2\n");
}

// A quote repaints the cell of its instrument at once and nothing else; an
// instrument outside the shown cells repaints nothing.
class StripRepaintTest : public QuoteStripTest {
 protected:
  void SetUp() override {
    QuoteStripTest::SetUp();
    std::copy(std::begin(ColorTable), std::end(ColorTable), savedColors_);
    ColorTable[55] = static_cast<int32_t>(RGB(1, 2, 3));  // COLOR56 name band
  }
  void TearDown() override {
    std::copy(std::begin(savedColors_), std::end(savedColors_), ColorTable);
    QuoteStripTest::TearDown();
  }
  // Paints the grid over in one colour, as if nothing were drawn.
  void Blank() {
    HDC dc = GetDC(frame->DrawGrid1->Handle);
    const RECT all{0, 0, frame->DrawGrid1->Width, frame->DrawGrid1->Height};
    HBRUSH brush = CreateSolidBrush(RGB(250, 250, 250));
    FillRect(dc, &all, brush);
    DeleteObject(HGDI(brush));
    ReleaseDC(frame->DrawGrid1->Handle, dc);
  }
  // Whether the cell's name band shows (inside the frame, clear of the name).
  bool Painted(int column, int row) {
    HDC dc = GetDC(frame->DrawGrid1->Handle);
    const COLORREF c = GetPixel(dc, column * 100 + 3, row * 80 + 3);
    ReleaseDC(frame->DrawGrid1->Handle, dc);
    return c == RGB(1, 2, 3);
  }
  void Quote(STKPTR instrument) {
    ZKMSGPKG slot{instrument, kChangeLast};
    frame->FanOutQuote(&slot, false);
  }

 private:
  int32_t savedColors_[kColorCount] = {};
};

TEST_F(StripRepaintTest, OnlyTheQuotedCellIsPainted) {
  ShowStrip(2, 2);
  ASSERT_EQ(frame->DrawGrid1->RowCount, 2);
  Blank();
  ASSERT_FALSE(Painted(1, 0));
  Quote(STKPTR(recordstest::kSHFE, 0));  // not in the strip
  EXPECT_FALSE(Painted(0, 0));
  EXPECT_FALSE(Painted(1, 0));
  EXPECT_FALSE(Painted(0, 1));
  Quote(frame->StripEntry(1));
  EXPECT_TRUE(Painted(1, 0));
  EXPECT_FALSE(Painted(0, 0));
  EXPECT_FALSE(Painted(0, 1));
  // Hidden, the strip takes no quotes.
  Blank();
  frame->N41->Click();
  Quote(frame->StripEntry(2));
  EXPECT_FALSE(Painted(0, 1));
}

}  // namespace
}  // namespace quotestriptest
