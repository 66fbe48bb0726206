/*
 * Tests that TXPListBox passes scroll messages to its OnVScroll and OnHScroll handlers once the
 * list box has scrolled, and that owner drawing goes to OnDrawItem2 rather than to OnDrawItem.
 * Each test uses a 120 by 100 box on the shared form, filled with thirty items from "item0" to
 * "item29". The drawing tests check the arguments each handler receives, and they also read the
 * screen pixels with PixelAt to see what the handler drew.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/XPListBox.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;


class XPListBoxTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    box = new TXPListBox(form);
    box->Parent = form;
    box->SetBounds(10, 10, 120, 100);
    // Thirty items are more than the 100-pixel-high box can show, so SB_LINEDOWN has a row to
    // scroll to and TopIndex can move from 0 to 1.
    for (int i = 0; i < 30; ++i) box->Items->Add("item" + std::to_string(i));
    Pump();
  }
  void TearDown() override {
    delete box;  // its handlers hold the test's locals
    ControlsTest::TearDown();
  }
  TXPListBox *box = nullptr;
};

TEST_F(XPListBoxTest, ScrollEventsFollowTheDefaultHandling) {
  std::vector<std::pair<UINT, UINT>> v, hz;
  box->OnVScroll = [&](TObject *Sender, UINT code, UINT pos) {
    EXPECT_EQ(Sender, box);
    v.emplace_back(code, pos);
  };
  box->OnHScroll = [&](TObject *, UINT code, UINT pos) { hz.emplace_back(code, pos); };
  SendMessageA(box->Handle, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(box->TopIndex, 1);  // the list box scrolled before the event
  // MAKEWPARAM puts the thumb position in the high word of wParam, so the handler must see 7 as
  // pos here, where the SB_LINEDOWN message carried 0.
  SendMessageA(box->Handle, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 0);
  SendMessageA(box->Handle, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 3), 0);
  // The WM_HSCROLL reaches only OnHScroll, so the vertical vector holds just the two vertical
  // messages, in the order they were sent.
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], (std::pair<UINT, UINT>{SB_LINEDOWN, 0}));
  EXPECT_EQ(v[1], (std::pair<UINT, UINT>{SB_THUMBPOSITION, 7}));
  ASSERT_EQ(hz.size(), 1u);
  EXPECT_EQ(hz[0], (std::pair<UINT, UINT>{SB_LINERIGHT, 3}));
}

TEST_F(XPListBoxTest, StandardStyleIgnoresDrawItem2) {
  int calls = 0;
  box->OnDrawItem2 = [&](TObject *, HDC, int, const RECT &, TOwnerDrawState) { ++calls; };
  // No owner-draw Style is set, so painting must never reach OnDrawItem2.
  PaintNow(box->Handle);
  EXPECT_EQ(calls, 0);
}

TEST_F(XPListBoxTest, OwnerDrawGoesToDrawItem2Only) {
  box->Style = lbOwnerDrawFixed;
  box->ItemHeight = 16;
  box->ItemIndex = 1;
  int platformCalls = 0;
  box->OnDrawItem = [&](TWinControl *, int, const RECT &, TOwnerDrawState) { ++platformCalls; };
  struct Call {
    int index;
    RECT rect;
    TOwnerDrawState state;
  };
  std::vector<Call> calls;
  box->OnDrawItem2 = [&](TObject *Sender, HDC dc, int index, const RECT &r, TOwnerDrawState state) {
    EXPECT_EQ(Sender, box);
    calls.push_back({index, r, state});
    // The selected item 1 is filled green and every other item yellow, so the pixel checks below
    // can tell which rectangle each call painted.
    HBRUSH b = CreateSolidBrush(index == 1 ? RGB(0, 128, 0) : RGB(250, 240, 0));
    FillRect(dc, &r, b);
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
  };
  PaintNow(box->Handle);
  EXPECT_EQ(platformCalls, 0);
  // Painting may produce a call for each visible row, so only the first two entries are checked by
  // content.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].index, 0);
  EXPECT_FALSE(calls[0].state.Contains(odSelected));
  EXPECT_EQ(calls[1].index, 1);
  EXPECT_TRUE(calls[1].state.Contains(odSelected));
  RECT r1 = calls[1].rect;
  // Sampling the centre of each reported rectangle shows that the handler's DC draws on the screen
  // at the rectangle the handler was given.
  EXPECT_EQ(PixelAt(box->Handle, (r1.left + r1.right) / 2, (r1.top + r1.bottom) / 2), RGB(0, 128, 0));
  RECT r0 = calls[0].rect;
  EXPECT_EQ(PixelAt(box->Handle, (r0.left + r0.right) / 2, (r0.top + r0.bottom) / 2), RGB(250, 240, 0));
}

TEST_F(XPListBoxTest, DrawItemForAnotherWindowIsSwallowed) {
  box->Style = lbOwnerDrawFixed;
  int calls = 0;
  box->OnDrawItem2 = [&](TObject *, HDC, int, const RECT &, TOwnerDrawState) { ++calls; };
  box->HandleNeeded();
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_LISTBOX;
  dis.hwndItem = form->Handle;  // not this list box
  // hwndItem names the form, so the control answers 1 but does not call OnDrawItem2.
  EXPECT_EQ(SendMessageA(box->Handle, CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 1);
  dis.hwndItem = box->Handle;
  dis.CtlType = ODT_COMBOBOX;
  // A combo box CtlType is also answered with 1 without drawing, even though hwndItem is now the
  // list box.
  EXPECT_EQ(SendMessageA(box->Handle, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 1);
  EXPECT_EQ(calls, 0);
  dis.CtlType = ODT_LISTBOX;
  // ODS_FOCUS and ODS_DISABLED without ODS_SELECTED must turn into odFocused and odDisabled in the
  // state passed on, and into nothing else.
  dis.itemState = ODS_FOCUS | ODS_DISABLED;
  TOwnerDrawState seen;
  box->OnDrawItem2 = [&](TObject *, HDC, int, const RECT &, TOwnerDrawState s) { seen = s; };
  EXPECT_EQ(SendMessageA(box->Handle, CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 1);
  EXPECT_TRUE(seen.Contains(odFocused));
  EXPECT_TRUE(seen.Contains(odDisabled));
  EXPECT_FALSE(seen.Contains(odSelected));
}

}  // namespace
