// The chart-view base: taking over the browse list, the side panel's
// threshold, the interval values of trend records, the XOR cross-hair, the
// own position and order marks, the quote events that repaint the side
// panel, and the chart placeholder of the main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "market/series/DataAgent.h"
#include "platform/user/Cursor.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "tests/views/dview/DviewFixture.h"
#include "views/ChartPlaceholder/ChartPlaceholder.h"
#include "views/base/EventAttr.h"
#include "views/base/ViewEventCode.h"
#include "views/page/PlaceholderView.h"
#include "views/records/BrowseListTable.h"

namespace dviewtest {
namespace {

using viewtest::PumpMessages;

BrowseListTable &Lists() { return BrowseListTable::Instance(); }

// A list as the page hands it on: made by a quote table, counted once for
// the view it goes to.
uint32_t HandedList(int holders = 1) {
  // The list is made with two instruments, and each Take adds one holder; the tests below expect
  // the handed list's count to equal holders once a view has taken it over.
  const uint32_t handle = Lists().Create({STKPTR(0, 0), STKPTR(0, 1)});
  for (int i = 0; i < holders; ++i) Lists().Take(handle);
  return handle;
}

// Returns -1 when the handle names no list any more, so a released list can be told apart from a
// list whose count has fallen to zero.
int32_t RefCountOf(uint32_t handle) {
  const BrowseList *list = Lists().Find(handle);
  return list != nullptr ? list->RefCount() : -1;
}

// ------------------------------------------------------------------ construction

using DviewCreateTest = DviewFixture;

// The view takes the list and its position straight from the attribute record, and the record is
// cleared rather than copied.
TEST_F(DviewCreateTest, TakesTheBrowseListOverFromTheAttributes) {
  const uint32_t handle = HandedList();
  VIEW_ATTR_15 attr = ChartAttr(kViewKLine, H(1, 0));
  attr.SetBrowseListRef(handle);
  attr.SetBrowsePos(1);
  TDrawView *view = MakeView(&attr, kViewKLine);
  EXPECT_EQ(view->BrowseListRef, handle);
  EXPECT_EQ(view->BrowsePos, 1);
  // The reference moved: the caller's record no longer names the list.
  EXPECT_EQ(attr.BrowseListRef(), 0u);
  EXPECT_EQ(attr.BrowsePos(), 0);
  // Taking the list over adds no holder: the count stays at the one the page handed on.
  EXPECT_EQ(RefCountOf(handle), 1);
  CloseView(view);
  // Closing releases the view's single holder, so the shared table drops the list entirely.
  EXPECT_EQ(Lists().Find(handle), nullptr);
}

TEST_F(DviewCreateTest, ClosingLeavesAListOtherHoldersStillHold) {
  // Two holders: closing the view releases only its own, leaving one that the test must release
  // itself.
  const uint32_t handle = HandedList(2);
  VIEW_ATTR_15 attr = ChartAttr(kViewTrend, H(1, 0));
  attr.SetBrowseListRef(handle);
  TDrawView *view = MakeView(&attr);
  CloseView(view);
  EXPECT_EQ(RefCountOf(handle), 1);
  Lists().Release(handle);
  EXPECT_EQ(Lists().Find(handle), nullptr);
}

TEST_F(DviewCreateTest, AViewWithoutAttributesHoldsNoListAndReleasesNothing) {
  // This unrelated list checks that a view built without attributes releases nothing on close; the
  // final Release keeps the shared table empty for later tests.
  const uint32_t other = HandedList();
  TDrawView *view = MakeView(nullptr, kViewKLine);
  EXPECT_EQ(view->BrowseListRef, 0u);
  EXPECT_EQ(view->Attr.Kind, kViewKLine);
  CloseView(view);
  EXPECT_EQ(RefCountOf(other), 1);
  Lists().Release(other);
}

TEST_F(DviewCreateTest, ShowingWithTheListItHoldsCountsItOnce) {
  const uint32_t handle = HandedList();
  VIEW_ATTR_15 attr = ChartAttr(kViewTrend, H(1, 0));
  attr.SetBrowseListRef(handle);
  TDrawView *view = MakeView(&attr);
  // A linked broadcast counts the view once more for each list it hands.
  Lists().Take(handle);
  // Taking the list the view already holds gives back the extra count from the broadcast, so the
  // count falls from 2 to 1.
  view->TakeBrowseList(handle, 0);
  EXPECT_EQ(RefCountOf(handle), 1);
  const uint32_t next = HandedList();
  // Taking a different list releases the old one completely and holds the new one once.
  view->TakeBrowseList(next, 1);
  EXPECT_EQ(Lists().Find(handle), nullptr);
  EXPECT_EQ(RefCountOf(next), 1);
  CloseView(view);
  EXPECT_EQ(Lists().Find(next), nullptr);
}

TEST_F(DviewCreateTest, StartsWithItsSeriesDetachedAndItsBigOrderRows) {
  TDrawView *view = MakeView(nullptr);
  // An agent index of -1 means no data series is attached yet.
  EXPECT_EQ(view->TickDetailAgent, -1);
  EXPECT_EQ(view->TickAgent, -1);
  EXPECT_EQ(view->TrendAgent, -1);
  EXPECT_EQ(view->BigOrderCapacity, kBigOrderRowsStart);
  ASSERT_NE(view->BigOrderRows, nullptr);
  // The colours' refresh at the end refills the tick list: without a
  // series it holds its header alone.
  EXPECT_EQ(view->StringGrid1->RowCount, 1);
  // The instrument has no options: the option list holds its header alone.
  EXPECT_EQ(view->StringGrid2->RowCount, 1);
  EXPECT_EQ(view->ChartCmdBox, nullptr);
  EXPECT_FALSE(view->CrossHairOn);
  // The mouse position starts at 5,5 before any move is seen.
  EXPECT_EQ(view->MouseX, 5);
  EXPECT_EQ(view->MouseY, 5);
}

// The side panel follows the pane record's InfoVisible; its side follows
// bit 2 of the settings' Property flags.
TEST_F(DviewCreateTest, SidePanelFromThePaneRecordAndTheProperty) {
  struct Case {
    uint8_t infoVisible;
    int property;
    bool shown;
    TAlign align;
  };
  // Bit 2 is the value 4, so Property 4 (100b) and 5 (101b) both put the panel on the left and 0
  // keeps it on the right; the panel is hidden whenever InfoVisible is 0, whatever its side.
  const Case cases[] = {
      {0, 0, false, alRight},
      {1, 0, true, alRight},
      {1, 4, true, alLeft},
      {0, 5, false, alLeft},
  };
  for (const Case &c : cases) {
    // The settings file is rewritten before each view is made, because the expected results change
    // with it from case to case.
    tree.Write("ZenkUser/defui.ini", "[UI]\r\nProperty=" + std::to_string(c.property) + "\r\n");
    auto *data = new MVCDATA_16{};
    data->InfoVisible = c.infoVisible;
    TDrawView *view = MakeView(nullptr, kViewTrend, data);
    // N5 is the menu item that mirrors the panel, so its check follows InfoVisible too.
    EXPECT_EQ(view->Panel1->Visible, c.shown) << int(c.infoVisible) << " " << c.property;
    EXPECT_EQ(view->N5->Checked, c.shown) << int(c.infoVisible) << " " << c.property;
    EXPECT_EQ(view->Panel1->Align, c.align) << int(c.infoVisible) << " " << c.property;
    CloseView(view);
  }
}

TEST_F(DviewCreateTest, PopupMenuInItsOrder) {
  TDrawView *view = MakeView(nullptr);
  std::vector<std::string> captions;
  TMenuItem *root = view->PopupMenu1->Items;
  // Only the top-level items are collected; the list of views is checked on its own below.
  for (int i = 0; i < root->Count; ++i) captions.push_back(root->Items[i]->Caption.c_str());
  const std::vector<std::string> expected{"后退          ESC", "变换画面(&G)", "变更商品(&T)", "加入自选      Ctrl+Z",
                                          "加入预警(&A)",       "-",            "技术分析(&R)", "视图组合(&N)",
                                          "-",                  "信息窗口      Ctrl+L", "大单提取(&F)", "-",
                                          "联动(&S)",           "打印(&P)",     "属性(&O)"};
  // Entries captioned "-" are separators, so their places in the order are checked as well.
  EXPECT_EQ(captions, expected);
  std::vector<std::string> views;
  for (int i = 0; i < view->Changeform->Count; ++i) views.push_back(view->Changeform->Items[i]->Caption.c_str());
  const std::vector<std::string> expectedViews{"报价画面(&P)", "期权报价(&O)",     "闪电图        0",
                                               "分时图(&M)",   "K线图         F5", "新闻资讯      F9",
                                               "-",            "成交报表      F1", "价量分布      F2"};
  EXPECT_EQ(views, expectedViews);
  // These are the menu states a freshly made chart view starts with.
  EXPECT_FALSE(view->prt->Visible);
  EXPECT_TRUE(view->N9->Checked);
  EXPECT_FALSE(view->N3->Enabled);
}

TEST_F(DviewCreateTest, BigOrderThresholdAndPriceVolumeLimitsFromTheSettings) {
  struct Case {
    const char *ui;
    int32_t bigOrderMin;
  };
  // BigOrderMin takes BigVol only when BVEnabled=1; with BVEnabled=0 or missing it is 0, while the
  // PVStatistic limits are read either way.
  const Case cases[] = {
      {"BVEnabled=1\r\nBigVol=10\r\n", 10},
      {"BVEnabled=0\r\nBigVol=10\r\n", 0},
      {"BigVol=10\r\n", 0},
  };
  for (const Case &c : cases) {
    tree.Write("ZenkUser/defui.ini", std::string("[UI]\r\n") + c.ui +
                                         "[PVStatistic]\r\nVolLimit=5\r\nTimeLimit=2\r\nTimeParam1=540\r\n"
                                         "TimeParam2=600\r\n");
    TDrawView *view = MakeView(nullptr);
    EXPECT_EQ(view->BigOrderMin, c.bigOrderMin) << c.ui;
    EXPECT_EQ(view->PvVolLimit, 5);
    EXPECT_EQ(view->PvTimeMode, 2);
    EXPECT_EQ(view->PvTimeParam1, 540);
    EXPECT_EQ(view->PvTimeParam2, 600);
    CloseView(view);
  }
}

// ------------------------------------------------------------------ window procedure

using DviewMessageTest = DviewFixture;

// The tick list's live place: newest first at the top, else the last row
// at the bottom of the rows in sight; the option list at its first row.
TEST_F(DviewMessageTest, PlacingTheSideListsMovesThemToTheirLivePositions) {
  struct Case {
    int property;
    bool browsing;
    int top;
    int row;
  };
  // Worked example: 200 pixels at 20 per row show 10 rows, one of them the fixed header, so 9 data
  // rows fit; to end at the last row, 49, the top must be 49-9+1=41. Property 1 puts the newest
  // tick first, at the first data row.
  const Case cases[] = {
      {0, false, 41, 49},
      {1, false, 1, 1},
      {0, true, 5, 7},  // browse mode keeps the tick list where it is
  };
  for (const Case &c : cases) {
    tree.Write("ZenkUser/defui.ini", "[UI]\r\nProperty=" + std::to_string(c.property) + "\r\n");
    auto *data = new MVCDATA_16{};
    data->InfoVisible = 1;
    TDrawView *view = MakeView(nullptr, kViewTrend, data);
    TStringGrid *ticks = view->StringGrid1;
    ticks->RowCount = 50;
    // With one fixed row, the first data row is row 1, which is why the newest-first case expects
    // 1.
    ticks->FixedRows = 1;  // a list with ticks has its header row fixed
    ticks->DefaultRowHeight = 20;
    ticks->SetBounds(0, 0, 150, 200);
    ticks->TopRow = 5;
    ticks->Row = 7;
    TStringGrid *options = view->StringGrid2;
    options->RowCount = 30;
    options->FixedRows = 1;
    options->DefaultRowHeight = 20;
    options->SetBounds(0, 0, 150, 200);
    options->TopRow = 6;
    options->Row = 9;
    view->TickBrowse = c.browsing;
    int topLeftChanges = 0;
    // Placing the lists must not run the grids' scroll handlers; both counters are expected to
    // stay at zero.
    ticks->OnTopLeftChanged = [&](TObject *) { ++topLeftChanges; };
    options->OnTopLeftChanged = [&](TObject *) { ++topLeftChanges; };
    // SendMessageA runs the handler at once, so the rows can be checked right after it.
    SendMessageA(view->Handle, kMsgPlaceSideLists, 0, 0);
    EXPECT_EQ(ticks->TopRow, c.top) << c.property << c.browsing;
    EXPECT_EQ(ticks->Row, c.row) << c.property << c.browsing;
    // The option list always goes back to its first data row, whatever the Property value or
    // browse mode.
    EXPECT_EQ(options->TopRow, 1);
    EXPECT_EQ(options->Row, 1);
    EXPECT_EQ(topLeftChanges, 0);
    CloseView(view);
  }
}

TEST_F(DviewMessageTest, TheListsStayWhileThePanelIsHidden) {
  auto *data = new MVCDATA_16{};
  data->InfoVisible = 0;
  TDrawView *view = MakeView(nullptr, kViewTrend, data);
  view->StringGrid1->RowCount = 50;
  view->StringGrid1->SetBounds(0, 0, 150, 200);
  view->StringGrid1->TopRow = 5;
  SendMessageA(view->Handle, kMsgPlaceSideLists, 0, 0);
  // With InfoVisible 0 the panel is hidden and the placing message leaves the tick list's top row
  // at 5.
  EXPECT_EQ(view->StringGrid1->TopRow, 5);
}

TEST_F(DviewMessageTest, ActivationTellsTheMainWindowAndASizeUnreadiesTheMouse) {
  TDrawView *view = MakeView(nullptr);
  SendMessageA(view->Handle, WM_MDIACTIVATE, 0, 0);
  // The host's count is read only after the queue has been pumped.
  PumpMessages();
  EXPECT_EQ(host->Count(kMsgChartViewActivated), 1);
  view->MouseReady = true;
  view->SetBounds(0, 0, 700, 500);
  // A change of size clears MouseReady, so the cross-hair is not drawn until the mouse is ready
  // again.
  EXPECT_FALSE(view->MouseReady);
  // Pumping again keeps messages from the resize from running into the next test.
  PumpMessages();
}

TEST_F(DviewMessageTest, TheCursorIsConfinedInTheControlsCoordinates) {
  TDrawView *view = MakeView(nullptr);
  view->SetBounds(30, 40, 600, 400);
  POINT origin{0, 0};
  ClientToScreen(view->Handle, &origin);
  // The rectangle is given in the view's client coordinates; the clip seen on screen is that
  // rectangle shifted by the client origin.
  TDrawView::ClipCursorToControl(view, 10, 20, 110, 220);
  RECT clip{};
  GetClipCursor(&clip);
  EXPECT_EQ(clip.left, origin.x + 10);
  EXPECT_EQ(clip.top, origin.y + 20);
  EXPECT_EQ(clip.right, origin.x + 110);
  EXPECT_EQ(clip.bottom, origin.y + 220);
  // A null rectangle lifts the clip, which must then be wider than the 100 pixels that were set.
  TDrawView::ClipCursorToControlRect(view, nullptr);
  RECT free{};
  GetClipCursor(&free);
  EXPECT_GT(free.right - free.left, 110 - 10);
}

// ------------------------------------------------------------------ side panel threshold

using DviewResizeTest = DviewFixture;

TEST_F(DviewResizeTest, ThePanelHidesWhileThePaneIsNotMoreThan100PixelsWider) {
  auto *data = new MVCDATA_16{};
  data->InfoVisible = 1;
  TDrawView *view = MakeView(nullptr, kViewTrend, data);
  view->AfterShow();
  // The panel's own width is the base of the threshold; the pane must be more than 100 pixels
  // wider than the panel for it to show.
  const int panel = view->Panel1->Width;
  struct Step {
    int width;
    bool shown;
  };
  // panel+100 is exactly at the threshold and hides; panel+101 shows; shrinking to panel+60 hides
  // again.
  const Step steps[] = {{panel + 100, false}, {panel + 101, true}, {panel + 60, false}, {panel + 300, true}};
  for (const Step &s : steps) {
    view->SetBounds(0, 0, s.width, 400);
    EXPECT_EQ(view->Panel1->Visible, s.shown) << s.width - panel;
    // Hiding for lack of room leaves N5 checked, so the panel comes back once the pane is wide
    // enough again.
    EXPECT_TRUE(view->N5->Checked) << s.width - panel;
  }
  // The price-volume page fills the panel below the tab chooser.
  EXPECT_EQ(view->PriceVolume->Height, view->Panel1->Height - view->TabChooser->Height);
}

TEST_F(DviewResizeTest, AnUncheckedPanelStaysHiddenWhenThePaneGrows) {
  auto *data = new MVCDATA_16{};
  data->InfoVisible = 0;
  TDrawView *view = MakeView(nullptr, kViewTrend, data);
  view->AfterShow();
  const int panel = view->Panel1->Width;
  // Growing past the threshold does not bring back a panel whose menu item is unchecked.
  view->SetBounds(0, 0, panel + 50, 400);
  view->SetBounds(0, 0, panel + 400, 400);
  EXPECT_FALSE(view->Panel1->Visible);
  EXPECT_FALSE(view->N5->Checked);
}

TEST_F(DviewResizeTest, TheCommandStripSitsLeftOfTheShownPanel) {
  auto *data = new MVCDATA_16{};
  data->InfoVisible = 1;
  TDrawView *view = MakeView(nullptr, kViewKLine, data);
  view->AfterShow();
  ASSERT_NE(view->ChartCmdBox, nullptr);
  // A K-line view with the panel shown gets a command strip with 5 buttons.
  EXPECT_EQ(view->ChartCmdBox->ButtonCount(), 5);
  RECT strip{};
  GetWindowRect(view->ChartCmdBox->GetHandle(), &strip);
  POINT origin{0, 0};
  ClientToScreen(view->Handle, &origin);
  // The strip's right edge ends one pixel short of the panel's left edge, one pixel below the
  // view's top.
  EXPECT_EQ(strip.left - origin.x, view->Panel1->Left - view->ChartCmdBox->StripWidth() - 1);
  EXPECT_EQ(strip.top - origin.y, 1);
}

// ------------------------------------------------------------------ interval values

struct TrendBytes {
  // A raw trend record of 56 bytes; only the two doubles at offsets 4 and 16 are read as values.
  uint8_t bytes[56];
};

// The volume goes at offset 4 and the amount at offset 16; every other byte is set to fill, so the
// copy of the untouched bytes can be checked.
TrendBytes TrendRecord(double volume, double amount, uint8_t fill) {
  TrendBytes r;
  std::memset(r.bytes, fill, sizeof r.bytes);
  std::memcpy(r.bytes + 4, &volume, sizeof volume);
  std::memcpy(r.bytes + 16, &amount, sizeof amount);
  return r;
}

double FieldAt(const TrendBytes &r, size_t offset) {
  double v = 0;
  // memcpy reads the double whatever the alignment of the byte array.
  std::memcpy(&v, r.bytes + offset, sizeof v);
  return v;
}

TEST(DviewIntervalTest, CumulativeValuesBecomeIncrementsAndDecreasesGiveZero) {
  const std::vector<TrendBytes> source{TrendRecord(10, 100, 1), TrendRecord(15, 160, 2), TrendRecord(15, 150, 3),
                                       TrendRecord(12, 170, 4), TrendRecord(20, 200, 5)};
  std::vector<TrendBytes> target(source.size());
  // The return value is the number of records written.
  ASSERT_EQ(TDrawView::ToIntervalValues(source.data(), 5, target.data()), 5);
  // Each value is the difference from the previous source record, and a fall gives 0: volumes
  // 10,15,15,12,20 give 10, 5, 0, 0 (12<15) and 8 (20-12). The first record is kept as it is.
  const double volumes[] = {10, 5, 0, 0, 8};
  // Amounts 100,160,150,170,200 give 100, 60, 0 (150<160), 20 (170-150) and 30.
  const double amounts[] = {100, 60, 0, 20, 30};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(FieldAt(target[i], 4), volumes[i]) << i;
    EXPECT_EQ(FieldAt(target[i], 16), amounts[i]) << i;
    // The other bytes are copied as they are.
    EXPECT_EQ(target[i].bytes[0], source[i].bytes[0]) << i;
    EXPECT_EQ(target[i].bytes[55], source[i].bytes[55]) << i;
  }
}

TEST(DviewIntervalTest, NoRecordsGiveZero) {
  TrendBytes one = TrendRecord(7, 8, 0);
  TrendBytes out = TrendRecord(0, 0, 9);
  // A count of zero or below writes nothing and returns 0.
  for (int count : {0, -3}) EXPECT_EQ(TDrawView::ToIntervalValues(&one, count, &out), 0) << count;
  // The output keeps its own zero volume rather than taking the source's 7.
  EXPECT_EQ(FieldAt(out, 4), 0.0);
  // A single record has nothing before it, so its values are copied unchanged.
  ASSERT_EQ(TDrawView::ToIntervalValues(&one, 1, &out), 1);
  EXPECT_EQ(FieldAt(out, 4), 7.0);
  EXPECT_EQ(FieldAt(out, 16), 8.0);
}

// ------------------------------------------------------------------ cross-hair

class DviewCrossHairTest : public DviewFixture {
 protected:
  void SetUp() override {
    DviewFixture::SetUp();
    // The colour table is global; saving it here lets TearDown put it back for later tests.
    std::memcpy(saved_, ColorTable, sizeof saved_);
    ColorTable[15] = static_cast<int32_t>(RGB(0x0F, 0xF0, 0x33));  // COLOR16
    view = MakeView(nullptr);
    // The surface wraps the view's canvas so its pixels can be read back.
    surface = std::make_unique<CanvasSurface>(view->Canvas, 400, 300);
    for (int y = 0; y < surface->Height(); ++y)
      for (int x = 0; x < surface->Width(); ++x) surface->Set(x, y, RGB(x % 256, y % 256, (x + y) % 256));
    original = surface->Snapshot();
    // The cross-hair lines are drawn only inside this rectangle.
    view->ChartRect = RECT{10, 10, 300, 200};
  }
  void TearDown() override {
    // The surface is dropped before the colours are restored and the fixture closes the view.
    surface.reset();
    std::memcpy(ColorTable, saved_, sizeof saved_);
    DviewFixture::TearDown();
  }

  // The snapshot is stored row by row, width pixels to a row.
  COLORREF Original(int x, int y) const { return original[static_cast<size_t>(y * surface->Width() + x)]; }
  // A marked pixel is the original XORed with the colour set in slot 15.
  bool Marked(int x, int y) const { return surface->At(x, y) == (Original(x, y) ^ RGB(0x0F, 0xF0, 0x33)); }
  bool Untouched(int x, int y) const { return surface->At(x, y) == Original(x, y); }

  TDrawView *view = nullptr;
  std::unique_ptr<CanvasSurface> surface;
  std::vector<COLORREF> original;

 private:
  int32_t saved_[kColorCount];
};

TEST_F(DviewCrossHairTest, DrawnTwiceLeavesThePixels) {
  // The horizontal line runs through y=60 and the vertical line through x=50.
  view->DrawCrossHair(50, 60, true);
  EXPECT_TRUE(Marked(20, 60));
  EXPECT_TRUE(Marked(50, 150));
  EXPECT_TRUE(Untouched(20, 61));
  EXPECT_TRUE(Untouched(350, 60));  // beyond the chart rectangle
  // Drawing with the flag true a second time at the same point XORs the same pixels again and
  // restores the picture.
  view->DrawCrossHair(50, 60, true);
  EXPECT_EQ(surface->Snapshot(), original);
}

TEST_F(DviewCrossHairTest, MovingErasesTheLastLinesAndOutsideDrawsNone) {
  view->DrawCrossHair(50, 60, true);
  // With the flag false the last lines are erased before the new ones are drawn, so the lines at
  // 50,60 are gone.
  view->DrawCrossHair(80, 90, false);
  EXPECT_TRUE(Untouched(20, 60));
  EXPECT_TRUE(Untouched(50, 150));
  EXPECT_TRUE(Marked(20, 90));
  EXPECT_TRUE(Marked(80, 30));
  // The edges of the chart rectangle count as inside.
  view->DrawCrossHair(300, 200, false);
  EXPECT_TRUE(Marked(100, 200));
  // A point outside the rectangle erases the last lines and draws none, leaving the original
  // picture.
  view->DrawCrossHair(350, 250, false);
  EXPECT_EQ(surface->Snapshot(), original);
}

TEST_F(DviewCrossHairTest, MouseMovesDrawItAndHidingRestoresThePicture) {
  view->CrossHairOn = true;
  view->MouseReady = true;
  // The cross-hair is drawn only when both CrossHairOn and MouseReady are set.
  view->FormMouseMove(nullptr, TShiftState{}, 50, 60);
  EXPECT_TRUE(view->CrossHairShown);
  view->FormMouseMove(nullptr, TShiftState{}, 80, 90);
  EXPECT_TRUE(Untouched(20, 60));
  EXPECT_TRUE(Marked(20, 90));
  // Hiding XORs away the shown lines and clears CrossHairShown.
  view->HideCrossHair();
  EXPECT_FALSE(view->CrossHairShown);
  EXPECT_EQ(surface->Snapshot(), original);
}

TEST_F(DviewCrossHairTest, NothingIsDrawnUntilTheMouseIsReady) {
  view->CrossHairOn = true;
  view->FormMouseMove(nullptr, TShiftState{}, 50, 60);
  EXPECT_FALSE(view->CrossHairShown);
  // The position is still recorded while the mouse is not ready, but nothing is drawn.
  EXPECT_EQ(view->MouseX, 50);
  EXPECT_EQ(surface->Snapshot(), original);
}

// ------------------------------------------------------------------ own orders

using DviewOrdersTest = DviewFixture;

TEST(DviewShortCodeTest, MarketsOfTheSixCharacterCodes) {
  struct Case {
    uint16_t market;
    const char *mapped;
    const char *shortCode;
  };
  // Markets 2200 and 2201 turn the six-character code "SR1509" into "SR509" by dropping its third
  // character; market 2300 gives no short code, and so does any code that is not six characters
  // long.
  const Case cases[] = {
      {2200, "SR1509", "SR509"}, {2201, "SR1509", "SR509"}, {2300, "TF1506", ""},
      {2200, "SR509", ""},       {2200, "SR15090", ""},     {2200, "", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TDrawView::ShortTradeCode(c.market, c.mapped), c.shortCode) << c.market << " " << c.mapped;
}

TEST_F(DviewOrdersTest, AsksTheMainWindowByMappedAndShortCode) {
  struct Case {
    STKPTR instrument;
    std::string call;  // empty: no call
  };
  // The expected call carries the mapped code, the short code (empty where the market gives none)
  // and the instrument as an integer.
  const Case cases[] = {
      {H(1, 0), "CollectChartTradeMarks(,SR1509,SR509,4,4," + std::to_string(H(1, 0).ToInt()) + ")"},
      {H(1, 1), "CollectChartTradeMarks(,CF509,,4,4," + std::to_string(H(1, 1).ToInt()) + ")"},
      {H(2, 0), "CollectChartTradeMarks(,TF1506,,4,4," + std::to_string(H(2, 0).ToInt()) + ")"},
      {H(1, 2), ""},  // no mapped code
      {H(0, 1), ""},  // not a futures kind
  };
  for (const Case &c : cases) {
    VIEW_ATTR_15 attr = ChartAttr(kViewKLine, c.instrument);
    host->calls.clear();
    TDrawView *view = MakeView(&attr, kViewKLine);
    std::vector<std::string> expected;
    if (!c.call.empty()) expected.push_back(c.call);
    std::vector<std::string> asked;
    // rfind with position 0 only matches at the start, so this keeps the calls whose names begin
    // with the prefix.
    for (const std::string &call : host->calls)
      if (call.rfind("CollectChartTradeMarks", 0) == 0) asked.push_back(call);
    EXPECT_EQ(asked, expected) << c.instrument.ToInt();
    CloseView(view);
  }
}

TEST_F(DviewOrdersTest, MarksOfAnotherInstrumentAreCleared) {
  ChartPositionMark position{};
  std::strcpy(position.Code, "SR1509");
  position.Volume = 3;
  ChartOrderMark order{};
  order.OrderNumber = 77;
  // The host hands these marks to the view when it collects the chart's trade marks.
  host->markPositions = &position;
  host->markOrders = &order;
  VIEW_ATTR_15 attr = ChartAttr(kViewKLine, H(1, 0));
  TDrawView *view = MakeView(&attr, kViewKLine);
  EXPECT_EQ(view->PositionMarks[0].Volume, 3);
  EXPECT_STREQ(view->PositionMarks[0].Code, "SR1509");
  EXPECT_EQ(view->OrderMarks[0].OrderNumber, 77);
  view->Attr.Instrument = H(0, 1);
  // Loading for an instrument that is not a futures kind clears the marks already held.
  view->LoadOwnOrders();
  EXPECT_EQ(view->PositionMarks[0].Volume, 0);
  EXPECT_EQ(view->OrderMarks[0].OrderNumber, 0);
}

// ------------------------------------------------------------------ quote events

class DviewQuoteEventTest : public DviewOptionsFixture {
 protected:
  // A view with its side panel shown and the information page visible.
  TDrawView *ShownView(STKPTR instrument) {
    // The base fixture's view is taken as it is, and only the information page is set up so its
    // paints can be counted.
    TDrawView *view = DviewOptionsFixture::ShownView(instrument);
    view->PaintBox1->SetBounds(0, 0, 100, 100);
    view->PaintBox1->Visible = true;
    view->PaintBox1->OnPaint = [this](TObject *) { ++infoPaints; };
    return view;
  }

  // Whether the event made the information page paint again.
  bool InfoRepainted(TDrawView *view, STKPTR changed, uint32_t mask) {
    // Painting what is already pending first means only the event's own invalidation is counted.
    UpdateWindow(view->Panel1->Handle);
    infoPaints = 0;
    // NotifyEvent returns 1 for each of these quote events.
    EXPECT_EQ(view->NotifyEvent(kEventQuote, changed, 0, static_cast<int32_t>(mask)), 1);
    UpdateWindow(view->Panel1->Handle);
    return infoPaints > 0;
  }

  int infoPaints = 0;
};

TEST_F(DviewQuoteEventTest, TheInformationPageOfAnOptionRepaints) {
  struct Case {
    const char *what;
    STKPTR changed;
    uint32_t mask;
    bool repainted;
  };
  // For a shown option, a change of its computed values (0x10000) or of the underlying's last
  // price (0x1) repaints; its last price alone, another option or another underlying does not.
  const Case cases[] = {
      {"the option's computed values", call, 0x10000, true},
      {"the option's last price only", call, 0x1, false},
      {"another option", put, 0x10000, false},
      {"the underlying's last price", underlying, 0x1, true},
      {"the underlying without its last price", underlying, 0x10000, false},
      {"another underlying", other, 0x1, false},
  };
  TDrawView *view = ShownView(call);
  for (const Case &c : cases) EXPECT_EQ(InfoRepainted(view, c.changed, c.mask), c.repainted) << c.what;
}

TEST_F(DviewQuoteEventTest, OtherCodesRepaintNothing) {
  TDrawView *view = ShownView(call);
  UpdateWindow(view->Panel1->Handle);
  infoPaints = 0;
  // The same instrument and mask under a refresh event repaint nothing.
  EXPECT_EQ(view->NotifyEvent(kEventRefresh, call, 0, 0x10000), 1);
  UpdateWindow(view->Panel1->Handle);
  EXPECT_EQ(infoPaints, 0);
}

TEST_F(DviewQuoteEventTest, TheOptionListRepaintsForItsOwnOptions) {
  struct Case {
    const char *what;
    STKPTR changed;
    uint32_t mask;
    bool repainted;
  };
  // For a listed option, only the last-price bit (0x1) or the bid-or-ask bit (0x800) marks the
  // list dirty; an instrument not in OptionList is ignored even with both bits set.
  const Case cases[] = {
      {"a listed option's last price", call, 0x1, true},
      {"a listed option's bid or ask", put, 0x800, true},
      {"a listed option's other fields", call, 0x2, false},
      {"an instrument not listed", other, 0x801, false},
  };
  TDrawView *view = ShownView(underlying);
  view->OptionList = {call, put};
  view->StringGrid2->SetBounds(0, 0, 150, 100);
  view->StringGrid2->Visible = true;
  for (const Case &c : cases) {
    // The grid is painted first, so the update rectangle that follows comes from the event alone.
    UpdateWindow(view->StringGrid2->Handle);
    view->NotifyEvent(kEventQuote, c.changed, 0, static_cast<int32_t>(c.mask));
    RECT dirty{};
    // GetUpdateRect returns nonzero when part of the grid is waiting to be painted.
    EXPECT_EQ(GetUpdateRect(view->StringGrid2->Handle, &dirty, FALSE) != 0, c.repainted) << c.what;
  }
}

// ------------------------------------------------------------------ the chart placeholder

class ChartPlaceholderTest : public DviewFixture {
 protected:
  void SetUp() override {
    DviewFixture::SetUp();
    // The factory is shared, so the chart kinds are registered for each test here and unregistered
    // in TearDown.
    RegisterChartPlaceholderViews();
  }
  void TearDown() override {
    // Registering nullptr takes both kinds off the factory again for tests outside this fixture.
    ViewFactory::Instance().Register(kViewTrend, nullptr);
    ViewFactory::Instance().Register(kViewKLine, nullptr);
    DviewFixture::TearDown();
    // Data agents are freed after the fixture's own teardown has closed its views.
    FreeDataAgents();
  }

  TChartPlaceholder *Make(uint16_t kind, STKPTR instrument) {
    VIEW_ATTR_15 attr = ChartAttr(kind, instrument);
    PaneViewArgs args;
    args.page = page.get();
    args.attr = &attr;
    TMultiViewChild *made = ViewFactory::Instance().CreateForPane(kind, args);
    auto *chart = dynamic_cast<TChartPlaceholder *>(made);
    EXPECT_NE(chart, nullptr) << kind;
    // The chart is given a size at once, so it does not stay at an empty size.
    if (chart != nullptr) chart->SetBounds(0, 0, 800, 600);
    return chart;
  }
};

TEST_F(ChartPlaceholderTest, TheFactoryMakesItForBothChartKinds) {
  for (uint16_t kind : {kViewTrend, kViewKLine}) {
    EXPECT_TRUE(ViewFactory::Instance().Registered(kind)) << kind;
    TChartPlaceholder *chart = Make(kind, H(1, 0));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Attr.Kind, kind);
    EXPECT_TRUE(chart->prt->Visible);
    // Only the trend kind shows the price tab.
    EXPECT_EQ(chart->ShowPriceTab, kind == kViewTrend ? 1 : 0);
    EXPECT_GE(chart->TickAgent, 0);
    EXPECT_GE(chart->TrendAgent, 0);
    const std::vector<std::string> lines = chart->Lines();
    // The first text line names the chart kind; the last is the same for both kinds.
    EXPECT_EQ(lines.front(), kind == kViewTrend ? "分时图" : "K线图");
    EXPECT_EQ(lines.back(), "图表尚在开发中");
  }
  // The other kinds keep the placeholder of a view not built yet.
  PaneViewArgs args;
  args.page = page.get();
  // Kinds that are not registered here still come back as the generic placeholder view.
  EXPECT_NE(dynamic_cast<TPlaceholderView *>(ViewFactory::Instance().CreateForPane(kViewF10, args)), nullptr);
}

TEST_F(ChartPlaceholderTest, CountsTheQuotesOfItsInstrumentOnly) {
  TChartPlaceholder *chart = Make(kViewKLine, H(1, 0));
  ASSERT_NE(chart, nullptr);
  chart->NotifyEvent(kEventQuote, H(1, 0), 0, 1);
  chart->NotifyEvent(kEventQuote, H(1, 1), 0, 1);
  chart->NotifyEvent(kEventQuote, H(1, 0), 0, 1);
  // Only the two quotes for H(1,0) are counted; the one for H(1,1) is ignored.
  EXPECT_EQ(chart->QuoteNotices, 2u);
  const std::vector<std::string> lines = chart->Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "行情 2"), lines.end());
}

TEST_F(ChartPlaceholderTest, ShowingAnotherInstrumentMovesItsSeriesAndAsksForQuotes) {
  TChartPlaceholder *chart = Make(kViewTrend, H(1, 0));
  ASSERT_NE(chart, nullptr);
  chart->NotifyEvent(kEventQuote, H(1, 0), 0, 1);
  PumpMessages();
  // Messages from the first quote are cleared, so the count below covers only the switch of
  // instrument.
  host->messages.clear();
  chart->NotifyEvent(kEventShowInstrument, H(2, 0), 0, 0);
  PumpMessages();
  EXPECT_TRUE(chart->Attr.Instrument == H(2, 0));
  // Switching instrument resets the quote count, asks the host once to rebuild its subscriptions
  // and moves both data agents to the new instrument.
  EXPECT_EQ(chart->QuoteNotices, 0u);
  EXPECT_EQ(host->Count(kMsgRebuildSubscription), 1);
  ASSERT_GE(chart->TickAgent, 0);
  ASSERT_GE(chart->TrendAgent, 0);
  EXPECT_TRUE(GetDataAgent(chart->TickAgent)->handle == H(2, 0));
  EXPECT_TRUE(GetDataAgent(chart->TrendAgent)->handle == H(2, 0));
}

TEST_F(ChartPlaceholderTest, AShownInstrumentBringsItsBrowseList) {
  TChartPlaceholder *chart = Make(kViewKLine, H(1, 0));
  ASSERT_NE(chart, nullptr);
  const uint32_t handle = HandedList();
  VIEW_ATTR_15 with = ChartAttr(kViewKLine, H(1, 1));
  with.SetBrowseListRef(handle);
  with.SetBrowsePos(1);
  {
    // The loan hands the attributes to the event through a token that is valid only inside this
    // scope.
    EventAttrLoan loan(with);
    chart->NotifyEvent(kEventShowInstrument, H(1, 1), 0, loan.Token());
  }
  // The chart takes the list and position from the lent attributes, just as a view does from its
  // own on creation.
  EXPECT_EQ(chart->BrowseListRef, handle);
  EXPECT_EQ(chart->BrowsePos, 1);
  CloseView(chart);
  // Closing releases the chart's only holder, so the list is gone.
  EXPECT_EQ(Lists().Find(handle), nullptr);
}

TEST_F(ChartPlaceholderTest, TheTrendChartsPriceScaleIsTheDaysRange) {
  Q(1, 0).high = 5230;
  Q(1, 0).low = 5100;
  TChartPlaceholder *chart = Make(kViewTrend, H(1, 0));
  ASSERT_NE(chart, nullptr);
  // The trend price scale starts at the day's high and low from the quote.
  EXPECT_EQ(chart->TrendPriceMax, 5230);
  EXPECT_EQ(chart->TrendPriceMin, 5100);
  EXPECT_FLOAT_EQ(chart->PvPaneShare, 1.0f);
  Q(1, 0).high = 5300;
  // A quote event for the instrument reads the new high again.
  chart->NotifyEvent(kEventQuote, H(1, 0), 0, 1);
  EXPECT_EQ(chart->TrendPriceMax, 5300);
}

TEST_F(ChartPlaceholderTest, SubscribesItsInstrumentOnce) {
  TChartPlaceholder *chart = Make(kViewKLine, H(1, 0));
  ASSERT_NE(chart, nullptr);
  EArray<STKMS> list(8);
  chart->CollectSubscriptions(&list);
  list.Add(STKMS(H(2, 0)));
  // The second call adds nothing, because the instrument is already in the list; the count of 2 is
  // its entry plus H(2,0).
  chart->CollectSubscriptions(&list);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(list.GetAt(0).Equals(STKMS(H(1, 0))));
}

TEST_F(ChartPlaceholderTest, ClosingDetachesItsSeries) {
  TChartPlaceholder *chart = Make(kViewTrend, H(1, 0));
  ASSERT_NE(chart, nullptr);
  const int32_t tick = chart->TickAgent;
  const int32_t trend = chart->TrendAgent;
  CloseView(chart);
  // Closing leaves both agents inactive; their indices are read before the close and checked
  // afterwards.
  EXPECT_FALSE(GetDataAgent(tick)->IsActive());
  EXPECT_FALSE(GetDataAgent(trend)->IsActive());
}

}  // namespace
}  // namespace dviewtest
