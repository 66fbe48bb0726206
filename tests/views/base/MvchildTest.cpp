/*
 * Exercises the pane views built on the ViewBaseTest fixture, which supplies a page, a frame that
 * records calls and commands, and a file tree. The tests cover view id numbering, sharing pane
 * records between views, the one-time first-show handling and activation. Activation both
 * announces the pane to the main window and manages focus and key routing. Other tests check hover
 * tracking, the popup menu's posted commands and its setting-driven items, placement of the
 * command strip and painting of the empty-pane hint. The last test covers a concrete TChildView
 * and how it closes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowCapture.h"
#include "tests/views/base/ViewBaseTest.h"
#include "views/base/Cview.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/helpers/ViewFlags.h"
#include "views/records/ViewKinds.h"

namespace viewtest {
namespace {

class MvchildTest : public ViewBaseTest {};

// Ids are handed out as 1, 17, 33 and then 49, each 16 above the last. TakeOverPane copies the
// replaced pane's id (17) and its Linked flag onto the replacement, but the counter is not
// rewound.
TEST_F(MvchildTest, ViewIdsGrowBySixteenAndAReplacementKeepsThePanesTag) {
  auto *first = new CountingView(page, kViewQuoteTable);
  auto *second = new CountingView(page, kViewKLine);
  auto *third = new CountingView(page, kViewTrend);
  EXPECT_EQ(first->ViewId, 1);
  EXPECT_EQ(second->ViewId, 17);
  EXPECT_EQ(third->ViewId, 33);

  second->Linked = true;
  auto *replacement = new CountingView(page, kViewTrend);
  EXPECT_EQ(replacement->ViewId, 49);
  replacement->TakeOverPane(*second);
  EXPECT_EQ(replacement->ViewId, 17);
  EXPECT_TRUE(replacement->Linked);
  delete second;
  // Four views were allocated, so the counter stands at 1 + 4*16 = 65, and deleting a view does
  // not lower it.
  EXPECT_EQ(ViewIdCounter, 65);
}

// With null History and Data the view builds its own records, starting with the UI property and
// two trend panes. It is then registered in page->views.
TEST_F(MvchildTest, ANewViewIsAnEmptyChildOfThePageWithThePanesRecords) {
  auto *view = new TMultiViewChild(page, nullptr, nullptr, nullptr);
  EXPECT_EQ(view->Attr.Kind, 0);
  EXPECT_EQ(view->Attr.Property, recordstest::kUiProperty);
  ASSERT_NE(view->Data, nullptr);
  EXPECT_EQ(view->Data->Property, recordstest::kUiProperty);
  EXPECT_EQ(view->Data->TrendPaneCount, 2);
  ASSERT_NE(view->History, nullptr);
  EXPECT_EQ(view->History->GetCount(), 0);
  EXPECT_EQ(GetParent(view->Handle), page->Handle);
  // The style is compared as raw bits.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(view->Handle, GWL_STYLE)), 0x52000000u);
  ASSERT_EQ(page->views.size(), 1u);
  EXPECT_EQ(page->views[0], view);

  // A view made for the same pane shares its records and takes its link.
  view->Data->Linked = 1;
  // Passing the existing History and Data pointers makes both views refer to the same records. The
  // new view's Linked flag comes from Data->Linked.
  auto *next = new TMultiViewChild(page, nullptr, view->History, view->Data);
  EXPECT_EQ(next->History, view->History);
  EXPECT_EQ(next->Data, view->Data);
  EXPECT_TRUE(next->Linked);
  // Deleting the first view unregisters only that view, and the view that shares its records stays
  // in page->views.
  delete view;
  ASSERT_EQ(page->views.size(), 1u);
  EXPECT_EQ(page->views[0], next);
}

TEST_F(MvchildTest, OnlyTheFirstFirstShowRunsAfterShowAndAsksForASubscription) {
  auto *view = new CountingView(page, kViewQuoteTable);
  EXPECT_FALSE(view->Ready);
  // Both first-show messages are queued before any is pumped, so the second tests the guard
  // against a repeat. Only one AfterShow and one subscription rebuild request may result.
  PostMessageA(view->Handle, kMsgPaneFirstShow, 0, 0);
  PostMessageA(view->Handle, kMsgPaneFirstShow, 0, 0);
  PumpMessages();
  EXPECT_TRUE(view->Ready);
  EXPECT_EQ(view->afterShows, 1);
  EXPECT_EQ(frame->Count(kMsgRebuildSubscription), 1);

  // A first-show arriving after the view is Ready is ignored as well.
  PostMessageA(view->Handle, kMsgPaneFirstShow, 0, 0);
  PumpMessages();
  EXPECT_EQ(view->afterShows, 1);
  EXPECT_EQ(frame->Count(kMsgRebuildSubscription), 1);
}

TEST_F(MvchildTest, ActivatingAnActivePaneOnlyResendsAChartsInstrumentAndTakesTheFocus) {
  struct Case {
    uint16_t kind;
    bool sendsInstrument;
    bool takesFocus;
  };
  // The active pane is activated again. The K-line and trend charts resend their instrument and
  // take the focus, ranking only takes the focus, and the quote table does neither.
  for (const Case &c : std::vector<Case>{{kViewKLine, true, true},
                                         {kViewTrend, true, true},
                                         {kViewRanking, false, true},
                                         {kViewQuoteTable, false, false}}) {
    SCOPED_TRACE(c.kind);
    auto *view = new CountingView(page, c.kind);
    view->Attr.Instrument = Handle(recordstest::kSHFE, 1);
    page->SetActivePane(view);
    SetFocus(page->Handle);
    frame->calls.clear();
    // Set beforehand so that the test can show Activate clears it.
    KeyRouterPaused = true;

    view->Activate();

    std::vector<std::string> expected;
    if (c.sendsInstrument)
      expected.push_back("SetOrderPanelFromQuote(" + std::to_string(view->Attr.Instrument.ToInt()) + ",1)");
    EXPECT_EQ(frame->calls, expected);
    EXPECT_EQ(GetFocus() == view->Handle, c.takesFocus);
    EXPECT_EQ(view->activations, 1);
    EXPECT_FALSE(KeyRouterPaused);
    delete view;
  }
}

// Switching from another pane sends five tool calls chosen by kind, then ReleasePeriodTools, then
// the instrument. F10 and kind 0 differ from the option board only in ShowViewTools(0,2) and in
// sending no instrument.
TEST_F(MvchildTest, ActivatingAnotherPaneSetsTheMainWindowsToolsForItsKind) {
  struct Case {
    uint16_t kind;
    std::vector<std::string> tools;
    bool sendsInstrument;
  };
  const std::vector<Case> cases = {
      {kViewKLine,
       {"ShowViewTools(1,0)", "ShowViewTools(0,3)", "ShowDrawingToolsItem(1)", "UpdateLineToolBox(1)",
        "ShowViewTools(1,2)"},
       true},
      {kViewQuoteTable,
       {"ShowViewTools(0,0)", "ShowViewTools(1,3)", "ShowDrawingToolsItem(0)", "UpdateLineToolBox(0)",
        "ShowViewTools(1,2)"},
       true},
      {kViewOptionBoard,
       {"ShowViewTools(0,0)", "ShowViewTools(0,3)", "ShowDrawingToolsItem(0)", "UpdateLineToolBox(0)",
        "ShowViewTools(1,2)"},
       true},
      {kViewF10,
       {"ShowViewTools(0,0)", "ShowViewTools(0,3)", "ShowDrawingToolsItem(0)", "UpdateLineToolBox(0)",
        "ShowViewTools(0,2)"},
       false},
      {0,
       {"ShowViewTools(0,0)", "ShowViewTools(0,3)", "ShowDrawingToolsItem(0)", "UpdateLineToolBox(0)",
        "ShowViewTools(0,2)"},
       false},
  };
  auto *previous = new CountingView(page, kViewQuoteTable);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    auto *view = new CountingView(page, c.kind);
    view->Attr.Instrument = Handle(recordstest::kSH, 1);
    page->SetActivePane(previous);
    frame->calls.clear();
    const int deactivations = previous->deactivations;
    KeyRouterPaused = true;

    view->Activate();

    std::vector<std::string> expected = c.tools;
    expected.push_back("ReleasePeriodTools()");
    if (c.sendsInstrument)
      expected.push_back("SetOrderPanelFromQuote(" + std::to_string(view->Attr.Instrument.ToInt()) + ",1)");
    EXPECT_EQ(frame->calls, expected);
    EXPECT_EQ(page->activePane, view);
    EXPECT_TRUE(view->IsActive);
    EXPECT_EQ(previous->deactivations, deactivations + 1);
    EXPECT_FALSE(KeyRouterPaused);
    delete view;
  }
}

TEST_F(MvchildTest, ALeftClickMakesThePaneActive) {
  auto *view = new CountingView(page, kViewTrend);
  // SendMessage is synchronous, so activation has already happened when the call returns and no
  // pumping is needed.
  SendMessageA(view->Handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(page->activePane, view);
  EXPECT_EQ(view->activations, 1);
}

TEST_F(MvchildTest, TheMouseIsTrackedUntilItLeavesThePane) {
  // Simulated cursor state is reset at both ends so that this test cannot affect others.
  ResetSimulatedInput();
  auto *view = new CountingView(page, kViewTrend);
  view->SetBounds(0, 0, 200, 100);
  ASSERT_TRUE(SimulateMouseMove(view->Handle, 5, 50));
  PumpMessages();
  EXPECT_TRUE(view->Hovering);
  // TME_QUERY reports which window currently has mouse tracking armed.
  TRACKMOUSEEVENT query{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
  ASSERT_TRUE(TrackMouseEvent(&query));
  EXPECT_EQ(query.hwndTrack, view->Handle);

  // The point (300,250) on the page lies outside the pane's 200x100 bounds, so hovering ends.
  // Moving back inside re-arms tracking.
  ASSERT_TRUE(SimulateMouseMove(page->Handle, 300, 250));
  PumpMessages();
  EXPECT_FALSE(view->Hovering);
  ASSERT_TRUE(SimulateMouseMove(view->Handle, 6, 50));
  PumpMessages();
  EXPECT_TRUE(view->Hovering);
  ResetSimulatedInput();
}

// Clicking a menu item posts its command rather than sending it, so each click is followed by a
// pump. The page must then hold exactly one command with wParam 0 and the view pointer in lParam.
TEST_F(MvchildTest, EveryMenuItemPostsItsCommandToThePageWithTheView) {
  auto *view = new TMultiViewChild(page, nullptr, nullptr, nullptr);
  const std::vector<std::pair<TMenuItem *, UINT>> items = {
      {view->NMVCReport, kMsgPaneQuoteTable}, {view->N1TStlReport, kMsgPaneOptionBoard},
      {view->NMVCTick, kMsgPaneTickChart},    {view->NMVCMin, kMsgPaneMinuteChart},
      {view->NMVCDay, kMsgPaneKLineChart},    {view->NMVCBG, kMsgPaneF10},
      {view->NMVCNEWS, kMsgPaneNews},         {view->NMVCWeb, kMsgPaneWebPage},
      {view->NMVCZoom, kMsgPaneZoom},         {view->NHMVCSplit, kMsgPaneSplitHorizontal},
      {view->NVMVCSplit, kMsgPaneSplitVertical},     {view->NMVCClose, kMsgPaneClose},
  };
  for (const auto &[item, message] : items) {
    SCOPED_TRACE(message);
    page->commands.clear();
    item->Click();
    PumpMessages();
    ASSERT_EQ(page->commands.size(), 1u);
    EXPECT_EQ(page->commands[0].message, message);
    EXPECT_EQ(page->commands[0].wParam, 0u);
    EXPECT_EQ(page->commands[0].lParam, reinterpret_cast<LPARAM>(view));
  }
  page->commands.clear();
  // While zoomed, the zoom item posts kMsgPaneRestore instead of kMsgPaneZoom.
  view->IsZoomed = true;
  view->NMVCZoom->Click();
  PumpMessages();
  ASSERT_EQ(page->commands.size(), 1u);
  EXPECT_EQ(page->commands[0].message, kMsgPaneRestore);

  int count = 0;
  // The walk counts items recursively, so the total of 17 includes nested items as well as the 12
  // checked above.
  std::function<void(TMenuItem *)> walk = [&](TMenuItem *item) {
    for (int i = 0; i < item->Count; ++i) {
      ++count;
      walk(item->Items[i]);
    }
  };
  walk(view->MVCPM1->Items);
  EXPECT_EQ(count, 17);
}

TEST_F(MvchildTest, ThePopupNamesTheZoomAndShowsTheWebItemOnlyForSettingOne) {
  struct Case {
    const char *line;
    bool web;
  };
  auto *view = new TMultiViewChild(page, nullptr, nullptr, nullptr);
  // Only the value 1 shows and enables the web item, while a missing line, 0, 2 and -1 all hide
  // it. The setting is rewritten before each call, so MVCPM1Popup must read it again every time.
  for (const Case &c : std::vector<Case>{{"", false},
                                         {"EnableCreateWebPage=0\r\n", false},
                                         {"EnableCreateWebPage=1\r\n", true},
                                         {"EnableCreateWebPage=2\r\n", false},
                                         {"EnableCreateWebPage=-1\r\n", false}}) {
    SCOPED_TRACE(c.line);
    tree.Write("Zenk/cfg/Setting.ini", std::string(formulakeys::kSection) + "[Option]\r\n" + c.line);
    view->MVCPM1Popup(view->MVCPM1);
    EXPECT_EQ(view->NMVCWeb->Visible, c.web);
    EXPECT_EQ(view->NMVCWeb->Enabled, c.web);
  }
  // The zoom item's caption switches according to IsZoomed whenever the popup opens.
  EXPECT_EQ(view->NMVCZoom->Caption, "放大");
  view->IsZoomed = true;
  view->MVCPM1Popup(view->MVCPM1);
  EXPECT_EQ(view->NMVCZoom->Caption, "还原");
}

TEST_F(MvchildTest, APageClosingAndDeletingAViewLeavesNothingBehind) {
  auto *view = new CountingView(page, kViewQuoteTable);
  auto *other = new CountingView(page, kViewKLine);
  // Closing the window frees the command box at once, before the view object itself is deleted.
  SendMessageA(view->Handle, WM_CLOSE, 0, 0);
  EXPECT_EQ(view->CmdBox, nullptr);
  delete view;
  PumpMessages();
  ASSERT_EQ(page->views.size(), 1u);
  EXPECT_EQ(page->views[0], other);
}

TEST_F(MvchildTest, TheStripKeepsToTheTopRightCornerAndZoomsThePaneItActivates) {
  auto *other = new CountingView(page, kViewQuoteTable);
  page->SetActivePane(other);
  auto *view = new CountingView(page, kViewKLine);
  // The strip is placed again on every resize: its client x is the width minus StripWidth and its
  // y is 1, at both 300x200 and 151x80.
  for (const SIZE size : {SIZE{300, 200}, SIZE{151, 80}}) {
    view->SetBounds(10, 20, size.cx, size.cy);
    RECT strip;
    GetWindowRect(view->CmdBox->GetHandle(), &strip);
    POINT at{strip.left, strip.top};
    ScreenToClient(view->Handle, &at);
    EXPECT_EQ(at.x, size.cx - view->CmdBox->StripWidth());
    EXPECT_EQ(at.y, 1);
  }
  page->commands.clear();
  // A click on the strip activates the pane synchronously. The zoom command is posted and appears
  // only after pumping.
  SendMessageA(view->CmdBox->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_EQ(page->activePane, view);
  PumpMessages();
  ASSERT_EQ(page->commands.size(), 1u);
  EXPECT_EQ(page->commands[0].message, kMsgPaneZoom);
  EXPECT_EQ(page->commands[0].lParam, reinterpret_cast<LPARAM>(view));
}

TEST_F(MvchildTest, AnEmptyPanePaintsItsFramedHintAndAViewOfAKindDoesNot) {
  const int32_t saved = ColorTable[0];
  // With a black background the frame ink is the inverse, white.
  ColorTable[0] = 0x000000;
  const COLORREF ink = 0xFFFFFF;
  // The first column right of the frame, by client width.
  struct Case {
    int width;
    // This is the same bound as the painter's textRight + 5 (70+5 or 150+5) plus one, so columns
    // from here onward must be background.
    int beyondFrame;
    // At width 100 the text wraps into more lines, so the frame's left edge is still ink at y=60.
    bool reachesY60;  // the narrow hint wraps into more lines
  };
  auto *view = new TMultiViewChild(page, nullptr, nullptr, nullptr);
  for (const Case &c : {Case{100, 76, true}, Case{181, 156, false}, Case{390, 156, false}}) {
    SCOPED_TRACE(c.width);
    view->SetBounds(0, 0, c.width, 120);
    UpdateWindow(view->Handle);
    auto pixels = CaptureWindow(view->Handle);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(PixelToColor(ReadPixel(*pixels, 10, 10)), ink);
    EXPECT_EQ(PixelToColor(ReadPixel(*pixels, 10, 60)) == ink, c.reachesY60);
    EXPECT_EQ(PixelToColor(ReadPixel(*pixels, 5, 5)), 0u);
    // The scan stops 20 px short of the right edge.
    for (int x = c.beyondFrame; x < c.width - 20; ++x) EXPECT_EQ(PixelToColor(ReadPixel(*pixels, x, 30)), 0u) << x;
  }
  // Once the view has a kind, the hint is not painted, so (10,10) must no longer be ink.
  view->Attr.Kind = kViewQuoteTable;
  view->Invalidate();
  UpdateWindow(view->Handle);
  auto pixels = CaptureWindow(view->Handle);
  ASSERT_NE(pixels, nullptr);
  EXPECT_NE(PixelToColor(ReadPixel(*pixels, 10, 10)), ink);
  // This test changed ColorTable[0] itself, so it restores the value by hand.
  ColorTable[0] = saved;
}

// A concrete view has no pane popup, starts at text zoom 1 with font height -12, and FormClose
// turns caHide into caFree and drops its command box.
TEST_F(MvchildTest, AConcreteViewHasNoPaneMenuAndStartsAtTextStepOne) {
  auto *view = new TChildView(page, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(view->PopupMenu, nullptr);
  EXPECT_EQ(view->TextZoom, 1);
  EXPECT_EQ(view->Font->Height, -12);
  TCloseAction action = caHide;
  view->FormClose(view, action);
  EXPECT_EQ(action, caFree);
  EXPECT_EQ(view->CmdBox, nullptr);
}

}  // namespace
}  // namespace viewtest
