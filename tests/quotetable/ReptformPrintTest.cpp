// The quote table's fonts, selected-row zoom, colours, subscription list,
// tool bar and printing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/env/ColorFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PngFile.h"
#include "platform/print/PrintPicture.h"
#include "platform/gdi/Text.h"
#include "platform/user/Paint.h"
#include "tests/quotetable/ReportFixture.h"
#include "tests/quotetable/ReportPrintSupport.h"
#include "views/helpers/ViewFlags.h"

namespace reporttest {
namespace {

using reportprint::GrantMarkets;
using reportprint::PrintAnswer;
using reportprint::SetRows;

// Fixture that saves the global font table, colour table and BSZoom2 before each test and puts
// them back after it. Tests can therefore change these globals freely without affecting later
// tests.
class ReportPrint : public ReportFixture {
 protected:
  // The snapshot is taken after the base fixture's set-up, so tear-down returns the globals to
  // that state rather than to their state at program start.
  void SetUp() override {
    ReportFixture::SetUp();
    savedFonts_ = std::to_array(FontTable);
    savedColors_ = std::to_array(ColorTable);
    savedZoom_ = BSZoom2;
  }
  void TearDown() override {
    std::copy(savedFonts_.begin(), savedFonts_.end(), FontTable);
    std::copy(savedColors_.begin(), savedColors_.end(), ColorTable);
    BSZoom2 = savedZoom_;
    // SelectedRowZoom is reset to 1 rather than restored from a snapshot; 1 is what a table
    // without bid/ask enlargement leaves behind.
    SelectedRowZoom = 1.0f;
    // Zeroing the whole array undoes every GrantMarkets call made by the test.
    std::memset(MarketRights, 0, sizeof MarketRights);
    ReportFixture::TearDown();
  }

  // Entries are 1-based: entry 12 writes FontTable[11]. snprintf cuts a face that is too long to
  // fit the field and always terminates it.
  static void SetFont(int entry, uint8_t style, int height, const char *face) {
    FontRecord &font = FontTable[entry - 1];
    font.style = style;
    font.height = height;
    std::snprintf(font.face, sizeof font.face, "%s", face);
  }
  // Reads back the LOGFONTA the font handle was made from. If GetObjectA fails, the zeroed struct
  // is returned, so the expectations fail instead of reading garbage.
  static LOGFONTA Log(HFONT font) {
    LOGFONTA log{};
    GetObjectA(reinterpret_cast<HGDIOBJ>(font), sizeof log, &log);
    return log;
  }
  // Measures the text in a memory DC compatible with the screen. The old object is selected back
  // before DeleteDC so the font is not left selected in a DC that is being destroyed.
  static int Height(HFONT font, const char *text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cy;
  }

  // A table whose grid shows at least `rows` rows at once.
  TReport *TallTable(int rows) {
    TReport *report = MakeReport(PaneData({shfe}));
    // No grid lines and one-pixel rows let hundreds of rows fit in view at once, so visibility
    // never cuts the row count short.
    report->DrawGrid1->GridLineWidth = 0;
    report->DrawGrid1->DefaultRowHeight = 1;
    SetRows(*report, rows, 1, 0);
    // Only up to 300 visible rows are required; a larger request is still checked against 300.
    EXPECT_GE(report->DrawGrid1->VisibleRowCount, std::min(rows, 300));
    return report;
  }

 private:
  // Snapshots used by TearDown; they are filled in SetUp.
  std::array<FontRecord, kFontCount> savedFonts_{};
  std::array<int32_t, kColorCount> savedColors_{};
  int32_t savedZoom_ = 0;
};

// ---------------------------------------------------------------- fonts

TEST_F(ReportPrint, FontsFollowTheSchemeAndTheStep) {
  struct Case {
    const char *valueFace;
    int step;
    int zoom;
    const char *bidAskFace;
    int bidAskHeight;
  };
  // Entries 12, 13 and 14 feed the name, value and header fonts; the bid/ask font derives from the
  // value font. Its height is 12 + (step − 1) + BSZoom2, plus 3 when a System or fixedSYS face is
  // swapped for Arial. For example, fixedSYS with step 3 and zoom 2 gives 12 + 2 + 2 + 3 = 19, and
  // Tahoma with step 10 and zoom 1 keeps its face at 12 + 9 + 1 = 22.
  const Case cases[] = {
      {"System", 1, 0, "Arial", 12 + 3},
      {"fixedSYS", 3, 2, "Arial", 12 + 2 + 2 + 3},
      {"宋体", 1, 0, "宋体", 12},
      {"Tahoma", 10, 1, "Tahoma", 12 + 9 + 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.valueFace);
    // Style 1 makes the name font bold (weight 700). Style 0x0E turns on italic, underline and
    // strike-out together while the weight stays 400.
    SetFont(12, 1, 14, "黑体");
    SetFont(13, 0x0E, 12, c.valueFace);
    SetFont(14, 0, 11, "宋体");
    BSZoom2 = c.zoom;
    TReport *report = MakeReport(PaneData({shfe}));
    report->Attr.FontStep = c.step;
    // Called after FontStep is set so the fonts checked below are built with this case's step.
    report->ApplyColors();
    const LOGFONTA name = Log(report->NameFont);
    // A negative lfHeight is a character height. The step adds step − 1, so step 3 gives −(14 + 2)
    // = −16.
    EXPECT_EQ(name.lfHeight, -(14 + c.step - 1));
    EXPECT_EQ(name.lfWeight, 700);
    EXPECT_STREQ(name.lfFaceName, "黑体");
    const LOGFONTA value = Log(report->ValueFont);
    EXPECT_EQ(value.lfHeight, -(12 + c.step - 1));
    EXPECT_EQ(value.lfWeight, 400);
    EXPECT_TRUE(value.lfItalic && value.lfUnderline && value.lfStrikeOut);
    EXPECT_STREQ(value.lfFaceName, c.valueFace);
    EXPECT_EQ(Log(report->HeaderFont).lfHeight, -(11 + c.step - 1));
    const LOGFONTA bidAsk = Log(report->BidAskFont);
    EXPECT_EQ(bidAsk.lfHeight, -c.bidAskHeight);
    EXPECT_STREQ(bidAsk.lfFaceName, c.bidAskFace);
    EXPECT_EQ(bidAsk.lfPitchAndFamily, 32);
    delete report;
  }
}

TEST_F(ReportPrint, SelectedRowZoomIsOneWithoutBidAskEnlargement) {
  SetFont(13, 0, 12, "System");
  BSZoom2 = 0;
  SelectedRowZoom = 3.0f;
  TReport *report = MakeReport(PaneData({shfe}));
  // Building a table with zoom 0 and a System value face sets SelectedRowZoom back to 1 even
  // though the test left it at 3.
  EXPECT_EQ(SelectedRowZoom, 1.0f);
  report->DrawGrid1->RowCount = 5;
  report->DrawGrid1->Row = 2;
  report->ApplyColors();
  // Grid row 2 is the selected row; with zoom 1 it keeps the default height.
  EXPECT_EQ(report->DrawGrid1->RowHeights[2], report->DrawGrid1->DefaultRowHeight);
}

TEST_F(ReportPrint, SelectedRowZoomGrowsWithTheBidAskFont) {
  SetFont(12, 0, 12, "宋体");
  SetFont(13, 0, 12, "宋体");
  SetFont(14, 0, 12, "宋体");
  BSZoom2 = 6;
  TReport *report = MakeReport(PaneData({shfe}));
  // The base row height is the tallest of the three fonts' glyphs plus 6. The zoom is (bid/ask
  // digit height + 8) / base. For instance, glyphs of 16 px and a bid/ask digit of 26 px give (26
  // + 8) / 22 ≈ 1.55.
  const int row = std::max({Height(report->NameFont, "字"), Height(report->HeaderFont, "字"),
                            Height(report->ValueFont, "8")}) + 6;
  const float expected = static_cast<float>(Height(report->BidAskFont, "8") + 8) / static_cast<float>(row);
  // BSZoom2 = 6 must enlarge the bid/ask font enough for the ratio to exceed 1; otherwise the
  // check below would not tell zoom from no zoom.
  EXPECT_GT(expected, 1.0f);
  EXPECT_FLOAT_EQ(SelectedRowZoom, expected);
}

TEST_F(ReportPrint, ColoursOfTheGrid) {
  // Entry 16 colours both the grid background and Panel3, entry 33 the fixed cells, and entry 25
  // the grid canvas pen.
  ColorTable[16] = 0x112233;
  ColorTable[33] = 0x445566;
  ColorTable[25] = 0x778899;
  TReport *report = MakeReport(PaneData({shfe}));
  EXPECT_EQ(static_cast<COLORREF>(report->DrawGrid1->Color), 0x112233u);
  EXPECT_EQ(static_cast<COLORREF>(report->Panel3->Color), 0x112233u);
  EXPECT_EQ(static_cast<COLORREF>(report->DrawGrid1->FixedColor), 0x445566u);
  EXPECT_EQ(static_cast<COLORREF>(report->DrawGrid1->Canvas->Pen->Color), 0x778899u);
}

// ---------------------------------------------------------------- subscriptions

TEST_F(ReportPrint, VisibleRowsStopAt256Items) {
  // Rows of markets without a right are not collected, so the right is granted first.
  GrantMarkets({2200});
  TReport *report = TallTable(300);
  EArray<STKMS> list(16);
  report->CollectSubscriptions(&list);
  ASSERT_EQ(list.GetCount(), 256);
  // Collection runs top-down through the visible rows and stops at 256 even though 300 are in
  // sight.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(list.GetAt(i).index, i);
  // Items already in the list count toward the 256.
  EArray<STKMS> started(16);
  // Ten items already in the list leave room for only 246 more. Item 10 holding index 0 shows the
  // new items follow the old ones.
  for (int i = 0; i < 10; ++i) started.Add(STKMS(3, static_cast<short>(i)));
  report->CollectSubscriptions(&started);
  EXPECT_EQ(started.GetCount(), 256);
  EXPECT_EQ(started.GetAt(10).index, 0);
}

TEST_F(ReportPrint, OnlyRowsInSightWithMarketRightEachOnce) {
  GrantMarkets({2200});
  TReport *report = TallTable(0);
  // Zeroed rows leave every unset field at 0, so rows 0 and 2 share index 0.
  for (int i = 0; i < 6; ++i) report->Rows[i] = BLKSTKPTR{};
  report->Rows[0].market = 1;
  report->Rows[1].market = 0;  // no right
  report->Rows[2].market = 1;  // the same as row 1
  report->Rows[3].market = 1;
  report->Rows[3].index = 2;
  report->Rows[4].market = 1;
  report->Rows[4].index = 3;  // below the last row in sight
  report->RowCount = 5;
  report->DrawGrid1->DefaultRowHeight = 20;
  report->DrawGrid1->RowCount = 6;
  report->DrawGrid1->FixedRows = 1;  // the empty table had none left
  report->DrawGrid1->TopRow = 2;
  // The height fits the tool panel plus three 20-pixel grid rows; one of them is the fixed row.
  report->SetBounds(0, 0, 800, 20 * 3 + report->ToolPanel->Height);
  const int shown = report->DrawGrid1->VisibleRowCount;
  ASSERT_LE(shown, 2);
  EArray<STKMS> list(4);
  report->CollectSubscriptions(&list);
  // Rows 2 .. 2 + shown (the partly shown one included), 1-based.
  std::vector<int> expected;
  // Mirrors the rule being tested: grid rows from TopRow through TopRow + shown, skipping rows
  // without a right and repeated indexes. With shown = 2, Rows[1] is skipped (market 0), Rows[2]
  // adds 0 and Rows[3] adds 2, while Rows[4] is out of sight: expected {0, 2}.
  for (int row = 2; row <= 2 + shown && row <= 5; ++row) {
    const int market = report->Rows[row - 1].market;
    const int index = report->Rows[row - 1].index;
    if (market == 1 && std::find(expected.begin(), expected.end(), index) == expected.end()) expected.push_back(index);
  }
  std::vector<int> got;
  for (int i = 0; i < list.GetCount(); ++i) got.push_back(list.GetAt(i).index);
  EXPECT_EQ(got, expected);
  for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetAt(i).market, 1);
}

TEST_F(ReportPrint, AnotherZoomedPaneStopsTheSubscription) {
  GrantMarkets({2200});
  TReport *report = TallTable(3);
  TReport *other = MakeReport(PaneData({shfe}));
  EArray<STKMS> list(4);
  other->IsZoomed = true;
  report->CollectSubscriptions(&list);
  // While another pane is zoomed, this table adds nothing.
  EXPECT_EQ(list.GetCount(), 0);
  other->IsZoomed = false;
  report->IsZoomed = true;
  report->CollectSubscriptions(&list);
  // The first call added nothing, so all 3 items come from this call, made while this table is the
  // zoomed one.
  EXPECT_EQ(list.GetCount(), 3);
}

// ---------------------------------------------------------------- tool bar

TEST_F(ReportPrint, ActivationPressesTheQuoteButtonAfterReleasingThePeriods) {
  reportprint::ToolRecordingFrame frame;
  TReport *report = MakeReport(PaneData({shfe}));
  // Clearing the record after construction keeps tool calls made while the table was being built
  // out of the comparison.
  frame.calls.clear();
  report->SyncToolbar();
  // Order matters: the period tools are released before the quote-table tool is pressed.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"ReleasePeriodTools()", "PressQuoteTableTool()"}));
}

// ---------------------------------------------------------------- printing

class ReportPrinting : public ReportPrint {
 protected:
  std::string File(const char *name) const { return tree.Path(std::string("print/") + name).string(); }

  // A 790 x 395 table whose backgrounds are colour 17 and 34.
  TReport *WideTable() {
    TReport *report = MakeReport(PaneData({shfe}));
    report->SetBounds(0, 0, 790, 395);
    return report;
  }

  // Black and white only; white outside the frame but for the header band.
  static void ExpectBlackOnWhitePage(const PixelBuffer &page, const PrintPictureLayout &l) {
    // The frame lies one pixel outside the picture on every side. The header band is 48 rows
    // starting 56 above the top margin; with marginY = 100 it covers rows 44 to 91, from marginX
    // rightwards.
    const int left = l.marginX - 1, top = l.marginY - 1;
    const int right = l.marginX + l.width + 1, bottom = l.marginY + l.height + 1;
    const int bandTop = l.marginY - 56, bandBottom = l.marginY - 56 + 48;
    int other = 0, outside = 0, band = 0;
    for (int y = 0; y < page.height; ++y) {
      for (int x = 0; x < page.width; ++x) {
        // The top byte is masked off so only the RGB value is compared.
        const uint32_t p = ReadPixel(page, x, y) & 0xFFFFFF;
        if (p != 0 && p != 0xFFFFFF) ++other;
        // Only black pixels need placing. White needs no check, and any other colour is already
        // counted.
        if (p != 0) continue;
        const bool inFrame = x >= left && x <= right && y >= top && y <= bottom;
        if (y >= bandTop && y < bandBottom && x >= l.marginX) {
          ++band;
        } else if (!inFrame) {
          ++outside;
        }
      }
    }
    EXPECT_EQ(other, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(band, 0);
    // The frame's corners.
    EXPECT_EQ(ReadPixel(page, left, top) & 0xFFFFFF, 0u);
    EXPECT_EQ(ReadPixel(page, right, bottom) & 0xFFFFFF, 0u);
    // The pixel just beyond the top-left corner must be white, so the frame does not extend past
    // the computed bounds.
    EXPECT_EQ(ReadPixel(page, left - 1, top - 1) & 0xFFFFFF, 0xFFFFFFu);
  }
};

TEST_F(ReportPrinting, LandscapeAndPortraitPagesOfAWideView) {
  struct Case {
    TPrinterOrientation orientation;
    int width, height;
  };
  for (const Case &c : {Case{poLandscape, 1754, 1240}, Case{poPortrait, 1240, 1754}}) {
    SCOPED_TRACE(c.width);
    TReport *report = WideTable();
    const std::string file = File(c.orientation == poLandscape ? "wide.png" : "tall.png");
    // Answers the print dialog with this file and orientation; asked counts how often the dialog
    // was shown.
    PrintAnswer answer(file, c.orientation);
    report->PrintView();
    EXPECT_EQ(answer.asked, 1);
    EXPECT_FALSE(ModalDialogOpen);
    auto printed = ReadPng(file);
    ASSERT_TRUE(printed);
    ASSERT_EQ(printed->width, c.width);
    ASSERT_EQ(printed->height, c.height);
    // The layout is recomputed with the same inputs the printer used. The portrait case must turn
    // the 790 × 395 picture.
    const PrintPictureLayout layout =
        ComputePrintPictureLayout(c.width, c.height, 790, 395, PrintTurnTest::PrintArea);
    EXPECT_EQ(layout.turned, c.orientation == poPortrait);
    ExpectBlackOnWhitePage(*printed, layout);
    delete report;
  }
}

TEST_F(ReportPrinting, CancelledDialogPrintsNothing) {
  TReport *report = WideTable();
  const std::string file = File("none.png");
  // The last argument makes the dialog return cancelled.
  PrintAnswer answer(file, poLandscape, false);
  report->PrintView();
  EXPECT_EQ(answer.asked, 1);
  EXPECT_FALSE(tree.Exists("print/none.png"));
  // Cancelling must not leave the printer in a printing state.
  EXPECT_FALSE(Printer()->Printing);
}

// A printing process killed at any moment leaves the page file whole: the
// older picture (portrait) or the newer (landscape), never a torn PNG.
TEST_F(ReportPrinting, KilledWhilePrintingLeavesAWholePage) {
  TReport *report = WideTable();
  const std::string file = File("kill.png");
  {
    // A first portrait print makes sure the file exists before any kill happens.
    PrintAnswer answer(file, poPortrait);
    report->PrintView();
  }
  for (int round = 0; round < 5; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The forked child alternates orientations forever; only the kill ends it.
      for (int i = 0;; ++i) {
        PrintAnswer answer(file, i % 2 == 0 ? poLandscape : poPortrait);
        report->PrintView();
      }
    }
    ::usleep(static_cast<useconds_t>((20 + 37 * round) * 1000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    auto printed = ReadPng(file);
    ASSERT_TRUE(printed) << "round " << round;
    // Either page size is accepted, since either the newer or the older picture may have survived.
    EXPECT_TRUE((printed->width == 1240 && printed->height == 1754) || (printed->width == 1754 && printed->height == 1240));
  }
}

}  // namespace
}  // namespace reporttest
