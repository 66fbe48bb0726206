// The chart views' side panel: its width and layout, the tabs each
// instrument and view kind offer, what each tab shows, the tab set's
// painting, and the originating quote table's block tabs across a reload
// of the blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "market/blocks/BlockGroup.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/gdi/Text.h"
#include "platform/user/User32.h"
#include "platform/user/WindowCapture.h"
#include "tests/views/dview/DviewPanelFixture.h"

namespace dviewpanel {
namespace {

using Captions = std::vector<std::string>;

// Formats a rectangle as "left,top,right,bottom", so a failed layout check prints readable values.
std::string Text(const RECT &r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST_F(DviewPanelTest, TheOptionDataListsTheCopperOption) {
  // The tab cases below rely on it.
  EXPECT_TRUE(OptionsOf(FuturesAB()).empty());
  ASSERT_EQ(OptionsOf(FuturesCu()).size(), 1u);
  EXPECT_EQ(OptionsOf(FuturesCu())[0], OptionCu());
}

TEST_F(DviewPanelTest, TabsByViewKindAndInstrument) {
  struct Case {
    const char *name;
    uint16_t kind;
    STKPTR instrument;
    bool priceTab;
    Captions tabs;
  } cases[] = {
      {"trend of a future without options", kViewTrend, FuturesAB(), true, {"笔", "价"}},
      {"K-line of the same future", kViewKLine, FuturesAB(), true, {"笔"}},
      {"trend without the price tab asked for", kViewTrend, FuturesAB(), false, {"笔"}},
      {"K-line of a bond (102)", kViewKLine, Bond102(), true, {"笔", "资"}},
      {"trend of a bond (202)", kViewTrend, Bond202(), true, {"笔", "价", "资"}},
      {"K-line of a future with options", kViewKLine, FuturesCu(), true, {"笔", "权"}},
      {"trend of a future with options", kViewTrend, FuturesCu(), true, {"笔", "价", "权"}},
      {"K-line of an option", kViewKLine, OptionCu(), true, {"笔", "资"}},
      {"K-line of an index", kViewKLine, Index000001(), true, {"笔"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ChartView *view = MakeView(c.kind, c.instrument);
    // true asks for the price tab, which these cases show only in trend views. 资 appears for the
    // two bonds and the option, and 权 for a future with options. The first tab is always selected,
    // and ShowPriceTab records the request as 1 or 0.
    view->RebuildTabs(c.priceTab);
    EXPECT_EQ(Tabs(view), c.tabs);
    EXPECT_EQ(view->TabChooser->TabIndex, 0);
    EXPECT_EQ(view->ShowPriceTab, c.priceTab ? 1 : 0);
  }
}

TEST_F(DviewPanelTest, EachTabShowsItsPage) {
  struct Case {
    const char *tab;
    bool board, priceVolume, ticks, info, options;
  } cases[] = {
      {"笔", true, false, true, false, false},
      {"价", false, true, false, false, false},
      {"资", true, false, false, true, false},
      {"权", true, false, false, false, true},
      // Any other caption stands for the tick page.
      {"其它", true, false, true, false, false},
  };
  ChartView *view = MakeView(kViewTrend, FuturesCu());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tab);
    view->TabChooser->Tabs->Clear();
    // A single tab carrying the case's caption is put in place. The change to index 0 then selects
    // it.
    view->TabChooser->Tabs->Add(c.tab);
    // Everything the tab does not show starts shown, and the reverse.
    for (TControl *control : std::vector<TControl *>{view->MsgPage, view->PriceVolume, view->StringGrid1,
                                                     view->PaintBox1, view->StringGrid2}) {
      // All five controls start visible and TickBrowse starts true, so each check proves the
      // change either hid a control or kept it.
      control->Visible = true;
    }
    view->TickBrowse = true;
    bool allow = true;
    view->TabChooserChange(view->TabChooser, 0, allow);
    EXPECT_EQ(view->MsgPage->Visible, c.board);
    EXPECT_EQ(view->PriceVolume->Visible, c.priceVolume);
    EXPECT_EQ(view->StringGrid1->Visible, c.ticks);
    EXPECT_EQ(view->PaintBox1->Visible, c.info);
    EXPECT_EQ(view->StringGrid2->Visible, c.options);
    // Every change to a real tab clears TickBrowse and allows the change.
    EXPECT_FALSE(view->TickBrowse);
    EXPECT_TRUE(allow);
  }
}

TEST_F(DviewPanelTest, ThePriceTabFillsThePanelAndAttachesTheTickDetailOnce) {
  ChartView *view = MakeView(kViewTrend, FuturesAB());
  view->RebuildTabs(true);
  ASSERT_EQ(Tabs(view), (Captions{"笔", "价"}));
  ASSERT_EQ(view->TickDetailAgent, -1);
  // Set beforehand so that its reset to -1 when 价 is shown can be seen.
  view->PvCursorPrice = 1234;
  // Setting TabIndex runs the change itself. The price-volume box then fills the panel's height
  // above the tabs.
  view->TabChooser->TabIndex = 1;
  EXPECT_EQ(view->PriceVolume->Height, view->Panel1->Height - view->TabChooser->Height);
  EXPECT_EQ(view->PvCursorPrice, -1);
  const int32_t agent = view->TickDetailAgent;
  ASSERT_GE(agent, 0);
  const CDataAgent *attached = GetDataAgent(agent);
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(attached->type, kSeriesTicks);
  const HWND *windows = attached->windows;
  const HWND *end = windows + kAgentMaxWindows;
  // The agent's window list has kAgentMaxWindows slots, and the view's handle must be in one of
  // them. The fixture's TearDown detaches the agent by that same handle.
  EXPECT_NE(std::find(windows, end, static_cast<HWND>(view->Handle)), end);
  // Back to 笔 and to 价 again: the same agent stays.
  view->TabChooser->TabIndex = 0;
  view->TabChooser->TabIndex = 1;
  EXPECT_EQ(view->TickDetailAgent, agent);
}

TEST_F(DviewPanelTest, ANegativeTabChangesNothing) {
  ChartView *view = MakeView(kViewTrend, FuturesAB());
  view->RebuildTabs(true);
  view->TickBrowse = true;
  view->StringGrid1->Visible = false;
  bool allow = true;
  // Index -1 means no tab: TickBrowse stays true and the hidden tick list stays hidden.
  view->TabChooserChange(view->TabChooser, -1, allow);
  EXPECT_TRUE(view->TickBrowse);
  EXPECT_FALSE(view->StringGrid1->Visible);
}

TEST_F(DviewPanelTest, TheSelectedTabSurvivesAnInstrumentChangeWhereItIsOffered) {
  struct Case {
    const char *name;
    uint16_t kind;
    STKPTR from;
    const char *selected;
    STKPTR to;
    Captions tabs;
    const char *after;
  } cases[] = {
      {"options to none falls back to 笔", kViewKLine, FuturesCu(), "权", FuturesAB(), {"笔"}, "笔"},
      {"价 stays 价", kViewTrend, FuturesAB(), "价", FuturesCu(), {"笔", "价", "权"}, "价"},
      {"权 to an option, which has none", kViewTrend, FuturesCu(), "权", OptionCu(), {"笔", "价", "资"}, "笔"},
      {"资 of a bond to 资 of an option", kViewKLine, Bond202(), "资", OptionCu(), {"笔", "资"}, "资"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ChartView *view = MakeView(c.kind, c.from);
    view->RebuildTabs(true);
    const Captions before = Tabs(view);
    // The selected caption is found among the tabs before the change, and its index becomes
    // TabIndex.
    const auto at = std::find(before.begin(), before.end(), std::string(c.selected));
    ASSERT_NE(at, before.end());
    view->TabChooser->TabIndex = static_cast<int>(at - before.begin());
    view->TickBrowse = true;
    // The option list is read again and the tabs are rebuilt. A caption still offered stays
    // selected; otherwise the first tab, 笔, is chosen. TickBrowse is cleared, and the visible list
    // follows the selection.
    ShowInstrument(view, c.to);
    EXPECT_EQ(Tabs(view), c.tabs);
    EXPECT_EQ(SelectedTab(view), c.after);
    EXPECT_FALSE(view->TickBrowse);
    const bool ticks = std::string(c.after) == "笔";
    EXPECT_EQ(view->StringGrid1->Visible, ticks);
    EXPECT_EQ(view->StringGrid2->Visible, std::string(c.after) == "权");
  }
}

TEST_F(DviewPanelTest, TheOptionListStartsAtItsFirstRowAfterAnInstrumentChange) {
  ChartView *view = MakeView(kViewKLine, FuturesAB());
  view->StringGrid2->RowCount = 30;
  view->StringGrid2->FixedRows = 1;
  view->StringGrid2->SetBounds(0, 0, 160, 100);
  // The list is scrolled to row 12 with row 14 selected. After the change both return to row 1,
  // the first row below the fixed one.
  view->StringGrid2->TopRow = 12;
  view->StringGrid2->Row = 14;
  ShowInstrument(view, FuturesCu());
  EXPECT_EQ(view->StringGrid2->TopRow, 1);
  EXPECT_EQ(view->StringGrid2->Row, 1);
}

TEST_F(DviewPanelTest, AClickOnATabActivatesThePaneAndSelectsIt) {
  ChartView *view = MakeView(kViewTrend, FuturesCu());
  view->RebuildTabs(true);
  ASSERT_NE(page->activePane, view);
  // With the tabs 笔, 价 and 权, index 2 is 权, and offset 5 falls inside it. The click is reported as
  // handled.
  EXPECT_TRUE(view->TabChooserLButtonDown(view->TabChooser, 2, 5));
  EXPECT_EQ(page->activePane, view);
  EXPECT_EQ(SelectedTab(view), "权");
  EXPECT_TRUE(view->StringGrid2->Visible);
  // The current tab again: still handled, nothing changes.
  view->StringGrid2->Visible = false;
  // Clicking the current tab again is still handled, but StringGrid2 stays hidden because no
  // change runs.
  EXPECT_TRUE(view->TabChooserLButtonDown(view->TabChooser, 2, 5));
  EXPECT_FALSE(view->StringGrid2->Visible);
}

// ---- Layout ------------------------------------------------------------------------------

TEST_F(DviewPanelTest, TheListsTakeWholeRowsBelowTheBoard) {
  struct Case {
    int panelHeight;
    bool tabsShown;
    int listHeight;
  } cases[] = {
      {300, true, 180},  // (300 - 100 - 16) / 20 = 9 rows
      {300, false, 200},
      {135, true, 0},    // room for less than one row
      {110, true, 0},    // lower than board and tabs together
      {40, true, 0},
  };
  ChartView *view = MakeView(kViewKLine, FuturesAB());
  // With 20-pixel rows: without tabs, 300 - 100 = 200 pixels gives 10 rows, or 200. At 135 the 19
  // pixels left hold no whole row, and at 110 and 40 the room is negative; both cases give 0.
  view->StringGrid1->DefaultRowHeight = 20;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.panelHeight << (c.tabsShown ? " with tabs" : " without tabs"));
    view->SetBounds(0, 0, 600, c.panelHeight);
    ASSERT_EQ(view->Panel1->Height, c.panelHeight);
    view->MsgPage->Height = 100;
    view->TabChooser->Visible = c.tabsShown;
    MSG msg;
    // Place-list messages already pending are drained first, so the check after Panel1Resize can
    // only see one that the resize itself posted.
    while (PeekMessageA(&msg, view->Handle, kMsgPlaceSideLists, kMsgPlaceSideLists, PM_REMOVE)) {
    }
    view->Panel1Resize(view->Panel1);
    const int width = view->Panel1->Width;
    const std::string expected1 = Text(RECT{0, 100, width + 10, 100 + c.listHeight});
    const std::string expected2 = Text(RECT{0, 100, width, 100 + c.listHeight});
    // Every list starts at the board's bottom, y 100. The tick list is 10 pixels wider than the
    // panel, while the option list and the info box match the panel's width.
    EXPECT_EQ(Text(view->StringGrid1->BoundsRect()), expected1);
    EXPECT_EQ(Text(view->StringGrid2->BoundsRect()), expected2);
    EXPECT_EQ(Text(view->PaintBox1->BoundsRect()), expected2);
    EXPECT_TRUE(PeekMessageA(&msg, view->Handle, kMsgPlaceSideLists, kMsgPlaceSideLists, PM_REMOVE));
  }
}

// The panel is one pixel wider than the tick list's five columns, whose
// widths follow the digit and character widths of the two view fonts.
TEST_F(DviewPanelTest, ThePanelIsOnePixelWiderThanTheTickColumns) {
  struct Case {
    const char *name;
    int digitFontHeight;
    int charFontHeight;
  } cases[] = {
      {"small characters", 24, 8},
      {"large characters", 8, 24},
      {"the scheme's own", 14, 12},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetFont(3, 0, c.charFontHeight, "宋体");
    SetFont(4, 0, c.digitFontHeight, "Tahoma");
    CreateViewFonts();
    HDC dc = GetDC(nullptr);
    SIZE digit{}, character{};
    // ViewFont3 gives the width of one digit and ViewFont2 the width of one character, measured as
    // two bytes just as the tab widths count it. The old font is put back before the screen DC is
    // released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ViewFont3));
    GetTextExtentPoint32A(dc, "0", 1, &digit);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(ViewFont2));
    GetTextExtentPoint32A(dc, "芝", 2, &character);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    const int dw = digit.cx, cw = character.cx;
    // Each column takes the wider of a character count and a digit count, plus one digit of
    // margin. The second column has one extra pixel, the fourth reuses the third's width, and the
    // fifth is two characters and a digit.
    const int w0 = dw + std::max(3 * cw, 5 * dw);
    const int w1 = dw + 1 + std::max(2 * cw, 9 * dw);
    const int w2 = dw + std::max(2 * cw, 5 * dw);
    const int w4 = 2 * cw + dw;
    ChartView *view = MakeView(kViewKLine, FuturesAB());
    view->ApplyColors();
    // The view is made after the fonts are set, and ApplyColors works the panel's width out from
    // them.
    EXPECT_EQ(view->Panel1->Width, w0 + w1 + w2 + w2 + w4 + 1);
  }
}

TEST_F(DviewPanelTest, ColoursComeFromTheScheme) {
  ChartView *view = MakeView(kViewKLine, FuturesAB());
  view->Color = clBlack;
  view->Panel1->Color = clBlack;
  view->StringGrid1->Color = clBlack;
  view->StringGrid2->Color = clBlack;
  // Colour(1) is the scheme's background. The view, the panel and both lists all take it in place
  // of black.
  view->ApplyColors();
  const auto background = static_cast<TColor>(Colour(1));
  EXPECT_EQ(view->Color, background);
  EXPECT_EQ(view->Panel1->Color, background);
  EXPECT_EQ(view->StringGrid1->Color, background);
  EXPECT_EQ(view->StringGrid2->Color, background);
}

// ---- Tab painting -----------------------------------------------------------------------------

TEST_F(DviewPanelTest, TabWidthsAreSixPixelsPerByteAndTwentyFour) {
  ChartView *view = MakeView(kViewTrend, FuturesAB());
  view->TabChooser->Tabs->Clear();
  for (const char *caption : {"笔", "abc", "期权列表", ""}) view->TabChooser->Tabs->Add(caption);
  // "期权列表" has 8 bytes.
  const int expected[] = {36, 42, 72, 24};
  // Width = 6 × bytes + 24. 笔 has 2 bytes, so 12 + 24 = 36; "abc" gives 18 + 24 = 42; the empty
  // caption gives just 24.
  for (int i = 0; i < 4; ++i) {
    int width = -1;
    view->TabChooserMeasureTab(view->TabChooser, i, width);
    EXPECT_EQ(width, expected[i]) << i;
  }
}

// A memory surface filled as the tab set's background paints it.
class TabSurface {
 public:
  TabSurface(ChartView *view, int width, int height)
      : pixels_(PixelBuffer::Make(width, height, 32)), dc_(CreateSurfaceDC(pixels_, POINT{0, 0}, nullptr, nullptr)) {
    RECT all{0, 0, width, height};
    view->TabChooserDrawBackGround(view->TabChooser, dc_, &all);
    SetBkMode(dc_, TRANSPARENT);
  }
  // Only the DC is deleted here; the pixel buffer goes with its shared_ptr.
  ~TabSurface() { DeleteDC(dc_); }
  // Copying is deleted so that no two surfaces delete the same DC.
  TabSurface(const TabSurface &) = delete;
  TabSurface &operator=(const TabSurface &) = delete;

  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return PixelToColor(ReadPixel(*pixels_, x, y)); }
  // The first row holding a pixel of the colour inside [left, right), -1
  // none.
  int FirstRowOf(COLORREF colour, int left, int right) const {
    // Scans rows from the top and, within each row, the columns in [left, right), returning the
    // first row that holds the colour.
    for (int y = 0; y < pixels_->height; ++y)
      for (int x = left; x < right; ++x)
        if (At(x, y) == colour) return y;
    return -1;
  }

 private:
  std::shared_ptr<PixelBuffer> pixels_;
  HDC dc_;
};

TEST_F(DviewPanelTest, TheBackgroundHasALineAlongItsTop) {
  ChartView *view = MakeView(kViewTrend, FuturesAB());
  TabSurface s(view, 80, 16);
  for (int x : {0, 40, 79}) {
    // Colour 14 draws the top line in row 0. Every row below it, from 1 to 15, is background
    // colour 1.
    EXPECT_EQ(s.At(x, 0), Colour(14)) << x;
    EXPECT_EQ(s.At(x, 1), Colour(1)) << x;
    EXPECT_EQ(s.At(x, 15), Colour(1)) << x;
  }
}

TEST_F(DviewPanelTest, TheSelectedTabOpensToThePageAbove) {
  struct Case {
    const char *name;
    int left;
    int bottomFrom;  // first pixel of the bottom line
    int cornerX;     // the lower left corner pixel
  } cases[] = {
      {"a tab inside", 10, 12, 11},
      {"the first tab at the edge", 0, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ChartView *view = MakeView(kViewTrend, FuturesAB());
    const COLORREF line = Colour(14), back = Colour(1);
    TabSurface s(view, 80, 16);
    // A tab 36 pixels wide, the measured width of 笔. For the inner tab the bottom line starts at
    // left + 2 and the corner sits at left + 1; at the edge they start at 1 and 0.
    RECT r{c.left, 0, c.left + 36, 16};
    view->TabChooserDrawItem(view->TabChooser, s.dc(), &r, "笔", true, false);
    const int right = r.right;
    // The top line is erased from left - 1 to right + 1.
    for (int x = std::max(c.left - 1, 0); x <= right + 1; ++x) EXPECT_EQ(s.At(x, 0), back) << "top " << x;
    EXPECT_EQ(s.At(right + 2, 0), line);
    // The right side from top + 2 to bottom - 3.
    EXPECT_EQ(s.At(right, 1), back);
    EXPECT_EQ(s.At(right, 2), line);
    EXPECT_EQ(s.At(right, 13), line);
    EXPECT_EQ(s.At(right, 14), back);
    // The bottom line.
    EXPECT_EQ(s.At(c.bottomFrom, 15), line);
    EXPECT_EQ(s.At(right - 2, 15), line);
    EXPECT_EQ(s.At(right - 1, 15), back);
    // At the panel's edge there is no pixel left of the tab to check, so these checks run only for
    // the inner tab.
    if (c.left != 0) {
      EXPECT_EQ(s.At(c.bottomFrom - 1, 15), back);
    }
    // The four corners.
    EXPECT_EQ(s.At(right + 1, 1), line);
    EXPECT_EQ(s.At(right - 1, 14), line);
    EXPECT_EQ(s.At(c.cornerX, 14), line);
    if (c.left != 0) {
      EXPECT_EQ(s.At(c.left - 1, 1), line);
    }
  }
}

TEST_F(DviewPanelTest, AnUnselectedTabKeepsTheTopLineAndHasNoBottomLine) {
  ChartView *view = MakeView(kViewTrend, FuturesAB());
  const COLORREF line = Colour(14), back = Colour(1);
  TabSurface s(view, 80, 16);
  RECT r{10, 0, 46, 16};
  view->TabChooserDrawItem(view->TabChooser, s.dc(), &r, "笔", false, false);
  // The top line stays across the tab and one pixel beyond each side (9 and 47). The right side
  // keeps its line at x 46, but there is no bottom line and no corner pixel in row 1.
  for (int x : {9, 20, 45, 47}) EXPECT_EQ(s.At(x, 0), line) << x;
  EXPECT_EQ(s.At(46, 2), line);
  EXPECT_EQ(s.At(20, 15), back);
  EXPECT_EQ(s.At(9, 1), back);
  EXPECT_EQ(s.At(47, 1), back);
}

TEST_F(DviewPanelTest, CaptionsSitOnePixelHigherOnTheSelectedAndTheHotTab) {
  ChartView *view = MakeView(kViewTrend, FuturesAB());
  // Colour 30 is the caption ink. Each draw goes onto a fresh surface, so rows are compared
  // between separate paintings.
  const COLORREF ink = Colour(30);
  int rows[3] = {};
  const bool states[3][2] = {{false, false}, {true, false}, {false, true}};
  for (int i = 0; i < 3; ++i) {
    TabSurface s(view, 80, 24);
    RECT r{10, 0, 46, 24};
    // The three draws are plain, selected and hot. FirstRowOf gives the caption's top row, and no
    // ink may fall left of the tab.
    view->TabChooserDrawItem(view->TabChooser, s.dc(), &r, "笔", states[i][0], states[i][1]);
    rows[i] = s.FirstRowOf(ink, 10, 46);
    ASSERT_GE(rows[i], 0) << i;
    EXPECT_EQ(s.FirstRowOf(ink, 0, 10), -1) << i;
  }
  EXPECT_EQ(rows[1], rows[0] - 1);
  EXPECT_EQ(rows[2], rows[0] - 1);
}

TEST_F(DviewPanelTest, ALongCaptionEndsWithAnEllipsisInsideItsTab) {
  ChartView *view = MakeView(kViewTrend, FuturesAB());
  const COLORREF ink = Colour(30);
  TabSurface s(view, 120, 16);
  RECT r{10, 0, 40, 16};
  // The caption is far wider than the 30-pixel tab, but its ink must stay within x 10 to 40.
  view->TabChooserDrawItem(view->TabChooser, s.dc(), &r, "一个很长很长的标签", false, false);
  EXPECT_GE(s.FirstRowOf(ink, 10, 40), 0);
  EXPECT_EQ(s.FirstRowOf(ink, 40, 120), -1);
}

// The whole tab set as the window shows it: the first tab selected and
// open at the top, the second closed, each as wide as its caption asks.
TEST_F(DviewPanelTest, TheTabSetPaintsItsTabs) {
  ChartView *view = MakeView(kViewTrend, FuturesAB());
  view->RebuildTabs(true);
  ASSERT_EQ(Tabs(view), (Captions{"笔", "价"}));
  // The tab set is invalidated and both windows are updated, so it is fully painted before the
  // capture.
  view->TabChooser->Invalidate();
  UpdateWindow(view->Handle);
  UpdateWindow(view->TabChooser->Handle);
  auto pixels = CaptureWindow(view->TabChooser->Handle);
  ASSERT_NE(pixels, nullptr);
  const auto at = [&pixels](int x, int y) { return PixelToColor(ReadPixel(*pixels, x, y)); };
  const COLORREF line = Colour(14), back = Colour(1);
  const int left = view->TabChooser->StartMargin;
  // Both tabs are 36 wide from StartMargin. The first ends at left + 36 and the second at left +
  // 72.
  const int first = left + 36, second = first + 36;
  ASSERT_LT(second + 3, pixels->width);
  EXPECT_EQ(at(left + 10, 0), back);         // the selected tab opens upwards
  EXPECT_EQ(at(first + 10, 0), line);       // the other one does not
  EXPECT_EQ(at(second + 10, 0), line);      // the background's line
  EXPECT_EQ(at(first, 5), line);            // the right sides
  EXPECT_EQ(at(second, 5), line);
  EXPECT_EQ(at(left + 10, pixels->height - 1), line);  // the selected tab's bottom line
  EXPECT_EQ(at(first + 10, pixels->height - 1), back);
}

// The first tab lies against the panel's left edge: selected, it opens to
// the page from that edge on (no piece of the strip's top line left of it)
// and its bottom line and corner reach the edge.
TEST_F(DviewPanelTest, TheFirstTabStartsAtThePanelsLeftEdge) {
  ChartView *view = MakeView(kViewTrend, FuturesAB());
  view->RebuildTabs(true);
  view->TabChooser->Invalidate();
  UpdateWindow(view->TabChooser->Handle);
  auto pixels = CaptureWindow(view->TabChooser->Handle);
  ASSERT_NE(pixels, nullptr);
  const auto at = [&pixels](int x, int y) { return PixelToColor(ReadPixel(*pixels, x, y)); };
  const COLORREF line = Colour(14), back = Colour(1);
  // The first tab starts at x 0 and is 36 wide, so its right side is at x 36.
  const int bottom = pixels->height - 1, right = 36;
  for (int x = 0; x <= right + 1; ++x) EXPECT_EQ(at(x, 0), back) << x;
  EXPECT_EQ(at(right + 2, 0), line);
  EXPECT_EQ(at(0, bottom - 1), line);  // the corner
  EXPECT_EQ(at(0, bottom), back);
  for (int x = 1; x < right - 1; ++x) EXPECT_EQ(at(x, bottom), line) << x;
  EXPECT_EQ(at(right, 5), line);  // its right side
}

// ---- Block tabs of the originating quote table -----------------------------------------------

class BlockTabsTest : public DviewPanelTest {
 protected:
  // A chart opened from a quote table showing tabs of those ids, the
  // current one given; the view's own attributes and the pane record carry
  // the same tabs.
  ChartView *ChartFromTable(std::initializer_list<int16_t> ids, int16_t current) {
    // The quote table's attributes are added to History first and an older K-line entry second.
    // Read takes entry 0 as the table's.
    ChartView *view = MakeView(kViewKLine, FuturesAB());
    VIEW_ATTR_15 table;
    DefaultViewAttr(kViewQuoteTable, table);
    table.Kind = kViewQuoteTable;
    SetTabs(table.BlockCount, table.CurrentBlock, table.Blocks, ids, current);
    SetTabs(view->Attr.BlockCount, view->Attr.CurrentBlock, view->Attr.Blocks, ids, current);
    // The same tabs are written into three places: the table's history entry, the view's Attr and
    // its Data record. A restore can then be checked on each one.
    SetTabs(view->Data->BlockCount, view->Data->CurrentBlock, view->Data->Blocks, ids, current);
    VIEW_ATTR_15 older;
    DefaultViewAttr(kViewKLine, older);
    older.Kind = kViewKLine;
    view->History->Add(table);
    view->History->Add(older);
    return view;
  }
  static void SetTabs(int32_t &count, int32_t &current, int16_t *blocks, std::initializer_list<int16_t> ids,
                      int16_t currentId) {
    // The count and the current id come from the list. blocks must have at least ids.size() slots.
    count = static_cast<int32_t>(ids.size());
    current = currentId;
    int i = 0;
    for (int16_t id : ids) blocks[i++] = id;
  }
  struct Tabs3 {
    std::vector<int> entry, own, data;
    int entryCurrent, ownCurrent, dataCurrent;
  };
  static std::vector<int> Ids(int32_t count, const int16_t *blocks) { return std::vector<int>(blocks, blocks + count); }
  static Tabs3 Read(ChartView *view) {
    const VIEW_ATTR_15 &entry = view->History->GetData()[0];
    return {Ids(entry.BlockCount, entry.Blocks),
            Ids(view->Attr.BlockCount, view->Attr.Blocks),
            Ids(view->Data->BlockCount, view->Data->Blocks),
            entry.CurrentBlock,
            view->Attr.CurrentBlock,
            view->Data->CurrentBlock};
  }
  // The blocks after a reload: names in the order given, ids from 0.
  static void ReloadAs(std::initializer_list<const char *> names) {
    // NewBlock hands out ids in order after the clear, so the i-th name given gets id i.
    ClearBlocks(true);
    for (const char *name : names) {
      BlockRecord *block = NewBlock();
      ASSERT_NE(block, nullptr);
      SetBlockName(block->name, name);
    }
  }
};

TEST_F(BlockTabsTest, RenamedBlocksDropOutAndMovedOnesKeepTheirTabs) {
  // 0 上海期货交易所, 1 大连商品期交所, 2 中金 股指, 3 空板块
  ChartView *view = ChartFromTable({0, 1, 2, 3}, 2);
  view->SaveBlockTabNames();
  const std::vector<std::string> saved{"上海期货交易所", "大连商品期交所", "中金 股指", "空板块"};
  EXPECT_EQ(view->BlockTabNames, saved);
  EXPECT_EQ(view->CurrentBlockName, "中金 股指");
  // After the reload, 空板块 is 0, 中金 股指 is 1 and 上海期货交易所 is 3. 大连商品期交所 no longer exists, so its tab
  // drops out. The saved order gives 3, 1, 0, and the current tab, 中金 股指, becomes 1.
  ReloadAs({"空板块", "中金 股指", "大商所", "上海期货交易所"});
  view->RestoreBlockTabs();
  const Tabs3 t = Read(view);
  const std::vector<int> expected{3, 1, 0};
  EXPECT_EQ(t.entry, expected);
  EXPECT_EQ(t.own, expected);
  EXPECT_EQ(t.data, expected);
  EXPECT_EQ(t.entryCurrent, 1);
  EXPECT_EQ(t.ownCurrent, 1);
  EXPECT_EQ(t.dataCurrent, 1);
  // The names stay for the next restore.
  EXPECT_EQ(view->BlockTabNames.size(), 4u);
}

TEST_F(BlockTabsTest, WhenNoNameIsFoundTheTabsStay) {
  ChartView *view = ChartFromTable({0, 1}, 1);
  view->SaveBlockTabNames();
  // None of the saved names exists after the reload, so all three records keep ids 0 and 1 and the
  // current id 1.
  ReloadAs({"甲", "乙", "丙"});
  view->RestoreBlockTabs();
  const Tabs3 t = Read(view);
  EXPECT_EQ(t.entry, (std::vector<int>{0, 1}));
  EXPECT_EQ(t.own, (std::vector<int>{0, 1}));
  EXPECT_EQ(t.data, (std::vector<int>{0, 1}));
  EXPECT_EQ(t.entryCurrent, 1);
}

TEST_F(BlockTabsTest, ACurrentBlockThatIsGoneLeavesTheCurrentIds) {
  ChartView *view = ChartFromTable({0, 1}, 1);
  view->SaveBlockTabNames();
  // Only 上海期货交易所 survives, now as id 1, so the tabs shrink to it. The current block is gone, so
  // the current ids stay at 1 as they were.
  ReloadAs({"X", "上海期货交易所"});
  view->RestoreBlockTabs();
  const Tabs3 t = Read(view);
  EXPECT_EQ(t.entry, (std::vector<int>{1}));
  EXPECT_EQ(t.entryCurrent, 1);
  EXPECT_EQ(t.ownCurrent, 1);
}

TEST_F(BlockTabsTest, TabsOfMissingBlocksAreNotSaved) {
  // Id 77 is no block of the tree, so its tab is skipped when the names are saved. Because 77 is
  // also the current id, the current name becomes empty in place of "earlier".
  ChartView *view = ChartFromTable({0, 77, 2}, 77);
  view->CurrentBlockName = "earlier";
  view->SaveBlockTabNames();
  EXPECT_EQ(view->BlockTabNames, (std::vector<std::string>{"上海期货交易所", "中金 股指"}));
  EXPECT_EQ(view->CurrentBlockName, "");
}

// The view's own attributes carry its browse list in their last tab
// slots; a long tab list leaves it alone there.
TEST_F(BlockTabsTest, ManyTabsLeaveTheViewsBrowseListInPlace) {
  ClearBlocks(true);
  std::vector<std::string> names;
  // 62 blocks named 板块0 to 板块61 get ids 0 to 61, and entry 0 lists all of them in that order.
  for (int i = 0; i < 62; ++i) {
    BlockRecord *block = NewBlock();
    ASSERT_NE(block, nullptr);
    names.push_back("板块" + std::to_string(i));
    SetBlockName(block->name, names.back());
  }
  ChartView *view = ChartFromTable({}, 0);
  VIEW_ATTR_15 &entry = view->History->GetData()[0];
  entry.BlockCount = 62;
  for (int i = 0; i < 62; ++i) entry.Blocks[i] = static_cast<int16_t>(i);
  view->Attr.SetBrowseListRef(77);
  view->Attr.SetBrowsePos(5);
  view->SaveBlockTabNames();
  ASSERT_EQ(view->BlockTabNames, names);
  ClearBlocks(true);
  // The names are added again in reverse, so name i gets id 61 - i. Entry 0 therefore becomes 61
  // and entry 61 becomes 0.
  for (int i = 61; i >= 0; --i) SetBlockName(NewBlock()->name, names[static_cast<size_t>(i)]);
  view->RestoreBlockTabs();
  const Tabs3 t = Read(view);
  ASSERT_EQ(t.entry.size(), 62u);
  EXPECT_EQ(t.entry[0], 61);
  EXPECT_EQ(t.entry[61], 0);
  EXPECT_EQ(t.data, t.entry);
  // The view's own Attr takes only the first 60 ids. Its last slots keep browse-list ref 77 and
  // position 5, which the next checks confirm.
  EXPECT_EQ(t.own, std::vector<int>(t.entry.begin(), t.entry.begin() + 60));
  EXPECT_EQ(view->Attr.BrowseListRef(), 77u);
  EXPECT_EQ(view->Attr.BrowsePos(), 5);
  // The browse-list ref is set back to 0 before the view is torn down.
  view->Attr.SetBrowseListRef(0);
}

TEST_F(BlockTabsTest, AChartNotOpenedFromAQuoteTableKeepsEverything) {
  ChartView *view = MakeView(kViewKLine, FuturesAB());
  view->BlockTabNames = {"上海期货交易所"};
  view->Attr.BlockCount = 1;
  view->Attr.Blocks[0] = 3;
  // History holds no quote-table entry, so saving leaves the names as they are and restoring
  // leaves Attr's block 3 in place.
  view->SaveBlockTabNames();
  EXPECT_EQ(view->BlockTabNames, (std::vector<std::string>{"上海期货交易所"}));
  view->RestoreBlockTabs();
  EXPECT_EQ(view->Attr.Blocks[0], 3);
}

}  // namespace
}  // namespace dviewpanel
