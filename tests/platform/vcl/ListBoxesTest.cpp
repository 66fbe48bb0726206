/*
 * Exercises TListBox and TCheckListBox through their Items property, raw LB_ messages, simulated
 * mouse and keys, and painting. The fixture builds a 300 x 300 form holding one 150 x 100 list box
 * and pumps messages so the window exists before each test runs. Tests that need more controls
 * create them with the same form as owner, so resetting the form in TearDown frees them too. Fill
 * adds items named item0, item1 and so on, and At turns an index into the centre of its ItemRect
 * for clicks. Several tests override WndProc to watch or intercept WM_VSCROLL or CN_DRAWITEM
 * before the list box handles them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ListBoxes.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class ListBoxesTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(300, 300));
    // The form owns the box, so the box is never deleted separately; resetting the form frees it.
    box = new TListBox(form.get());
    box->Parent = form.get();
    box->SetBounds(10, 10, 150, 100);
    form->Show();
    Pump();
  }
  void TearDown() override {
    // The form and every control it owns are released before the base class tears down.
    form.reset();
    VclTest::TearDown();
  }
  void Fill(int n) {
    for (int i = 0; i < n; ++i) box->Items->Add("item" + IntToStr(i));
  }
  // A client point in the middle of an item.
  POINT At(int index) const {
    RECT r = box->ItemRect(index);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  std::unique_ptr<TForm> form;
  TListBox *box = nullptr;
};

TEST_F(ListBoxesTest, ItemsAndMessagesShareOneList) {
  box->Items->AddObject("甲", reinterpret_cast<TObject *>(7));
  // Strings sent by message land in the same list as Items, so after inserting at 0 the order is
  // 首, 甲, 乙.
  SendMessageA(box->Handle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("乙"));
  SendMessageA(box->Handle, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("首"));
  EXPECT_EQ(box->Items->Count, 3);
  EXPECT_EQ(SendMessageA(box->Handle, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(box->Items->Strings[0], AnsiString("首"));
  // The object given to AddObject is read back as item data; the insert has moved 甲 from index 0
  // to 1.
  EXPECT_EQ(SendMessageA(box->Handle, LB_GETITEMDATA, 1, 0), 7);
  EXPECT_EQ(box->Items->Objects[1], reinterpret_cast<TObject *>(7));
  char buf[16] = {};
  // LB_GETTEXT copies the text into buf and returns its length, 2 here.
  EXPECT_EQ(SendMessageA(box->Handle, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buf)), 2);
  EXPECT_STREQ(buf, "乙");
  // A wParam of -1 searches from the start of the whole list.
  EXPECT_EQ(SendMessageA(box->Handle, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("甲")), 1);
  // Index 9 is past the three items, so the call fails with LB_ERR and leaves buf alone.
  EXPECT_EQ(SendMessageA(box->Handle, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(buf)), LB_ERR);
  box->ItemIndex = 2;
  EXPECT_EQ(SendMessageA(box->Handle, LB_GETCURSEL, 0, 0), 2);
  box->Items->Delete(0);
  EXPECT_EQ(box->ItemIndex, 1);  // the selection follows its item
  box->Clear();
  EXPECT_EQ(box->ItemIndex, -1);
  // Reading an index of the now empty list throws instead of giving an empty string.
  EXPECT_THROW(static_cast<void>(static_cast<AnsiString>(box->Items->Strings[0])), EStringListError);
}

TEST_F(ListBoxesTest, SortedInsertsInOrder) {
  box->Sorted = true;
  for (const char *s : {"pear", "Apple", "fig", "apple2"}) box->Items->Add(s);
  std::vector<AnsiString> got;
  for (int i = 0; i < box->Items->Count; ++i) got.push_back(box->Items->Strings[i]);
  EXPECT_EQ(got, (std::vector<AnsiString>{"Apple", "apple2", "fig", "pear"}));
}

TEST_F(ListBoxesTest, ClickAndKeysSelectAndClickFiresOnce) {
  Fill(20);
  int clicks = 0;
  box->OnClick = [&](TObject *) { ++clicks; };
  POINT p = At(2);
  Click(box->Handle, p.x, p.y);
  EXPECT_TRUE(box->Focused());
  EXPECT_EQ(box->ItemIndex, 2);
  EXPECT_EQ(clicks, 1);
  Key(VK_DOWN);
  EXPECT_EQ(box->ItemIndex, 3);
  // A key that moves the selection fires OnClick too, so the count reaches 2.
  EXPECT_EQ(clicks, 2);
  Key(VK_END);
  EXPECT_EQ(box->ItemIndex, 19);
  EXPECT_GT(box->TopIndex, 0);  // scrolled to show it
  Key(VK_HOME);
  EXPECT_EQ(box->ItemIndex, 0);
  EXPECT_EQ(box->TopIndex, 0);
  int before = clicks;
  box->ItemIndex = 5;  // from code: no event
  EXPECT_EQ(clicks, before);
  // Every item starts with 'i', so type-ahead moves one past the current index 5, to 6.
  PostMessageA(box->Handle, WM_CHAR, 'i', 1);  // type-ahead to the next "i..."
  Pump();
  EXPECT_EQ(box->ItemIndex, 6);
}

TEST_F(ListBoxesTest, ExtendedMultiSelectWithShiftAndCtrl) {
  Fill(10);
  box->MultiSelect = true;
  POINT a = At(0), b = At(2), c = At(4);
  // A plain click anchors at 0, Shift-click at 2 selects 0 to 2, and Ctrl-click at 4 adds 4 alone,
  // leaving 3 unselected: four in all.
  Click(box->Handle, a.x, a.y);
  SimulateKeyDown(VK_SHIFT);
  SimulateMouseButton(box->Handle, WM_LBUTTONDOWN, b.x, b.y);
  SimulateMouseButton(box->Handle, WM_LBUTTONUP, b.x, b.y);
  Pump();
  SimulateKeyUp(VK_SHIFT);
  SimulateKeyDown(VK_CONTROL);
  SimulateMouseButton(box->Handle, WM_LBUTTONDOWN, c.x, c.y);
  SimulateMouseButton(box->Handle, WM_LBUTTONUP, c.x, c.y);
  Pump();
  SimulateKeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(box->SelCount, 4);
  for (int i : {0, 1, 2, 4}) EXPECT_TRUE(box->Selected[i]) << i;
  EXPECT_FALSE(box->Selected[3]);
  int items[10] = {};
  // The selected indexes come back in order 0, 1, 2, 4, so the fourth slot holds 4.
  EXPECT_EQ(SendMessageA(box->Handle, LB_GETSELITEMS, 10, reinterpret_cast<LPARAM>(items)), 4);
  EXPECT_EQ(items[3], 4);
  // The last clicked item becomes the current one.
  EXPECT_EQ(box->ItemIndex, 4);
}

TEST_F(ListBoxesTest, OwnerDrawIsCalledForEachVisibleItemThroughTheParent) {
  Fill(30);
  // Owner-draw fixed gives every item the same height and sends each item's painting through
  // OnDrawItem.
  box->Style = lbOwnerDrawFixed;
  box->ItemHeight = 20;
  std::vector<int> drawn;
  std::vector<bool> selected;
  box->OnDrawItem = [&](TWinControl *c, int index, const RECT &r, TOwnerDrawState state) {
    EXPECT_EQ(c, box);
    EXPECT_EQ(r.bottom - r.top, 20);
    drawn.push_back(index);
    selected.push_back(state.Contains(odSelected));
    // The list box prepares its canvas brush before calling OnDrawItem, so a plain FillRect paints
    // item 1 in the highlight colour.
    static_cast<TListBox *>(c)->Canvas->FillRect(r);
  };
  box->ItemIndex = 1;
  box->Repaint();
  // 96 pixels inside the edge: four whole items and a part of the fifth.
  EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(selected[1]);
  EXPECT_FALSE(selected[0]);
  // The selected item is painted in the highlight colour by the canvas
  // the list box prepared.
  RECT r = box->ItemRect(1);
  EXPECT_EQ(PixelAt(box->Handle, r.left + 5, r.top + 5), GetSysColor(COLOR_HIGHLIGHT));

  // A control that takes the reflected notice over gets it instead.
  struct Taker : TListBox {
    using TListBox::TListBox;
    int taken = 0;
    void WndProc(TMessage &m) override {
      if (m.Msg == CN_DRAWITEM) {
        ++taken;
        // Returning here skips TListBox::WndProc, so OnDrawItem never runs; the two items give two
        // notices.
        m.Result = 1;
        return;
      }
      TListBox::WndProc(m);
    }
  };
  auto *taker = new Taker(form.get());
  taker->Parent = form.get();
  taker->SetBounds(170, 10, 100, 100);
  taker->Style = lbOwnerDrawFixed;
  int events = 0;
  taker->OnDrawItem = [&](TWinControl *, int, const RECT &, TOwnerDrawState) { ++events; };
  taker->Items->Add("a");
  taker->Items->Add("b");
  taker->Repaint();
  EXPECT_EQ(taker->taken, 2);
  EXPECT_EQ(events, 0);
}

TEST_F(ListBoxesTest, VariableHeightsAreMeasuredOnce) {
  box->Style = lbOwnerDrawVariable;
  int measured = 0;
  box->OnMeasureItem = [&](TWinControl *, int index, int &h) {
    ++measured;
    // Heights come out as 10, 15, 20 and 25 for items 0 to 3.
    h = 10 + index * 5;
  };
  box->OnDrawItem = [](TWinControl *, int, const RECT &, TOwnerDrawState) {};
  Fill(4);
  box->Repaint();
  EXPECT_EQ(measured, 4);
  RECT r = box->ItemRect(2);
  EXPECT_EQ(r.bottom - r.top, 20);
  // Item 2 starts after a 2-pixel edge and items 0 and 1, which take 10 + 15 pixels.
  EXPECT_EQ(r.top, 2 + 10 + 15);
  // The second paint asks for no heights, so measured stays at 4.
  box->Repaint();
  EXPECT_EQ(measured, 4);
}

TEST_F(ListBoxesTest, ScrollBarArrowsAndPagesMoveTheTopIndex) {
  Fill(40);
  struct Spy : TListBox {
    using TListBox::TListBox;
    std::vector<WORD> codes;
    void WndProc(TMessage &m) override {
      // Each scroll code is recorded before the list box acts on it.
      if (m.Msg == WM_VSCROLL) codes.push_back(LOWORD(m.WParam));
      TListBox::WndProc(m);
    }
  };
  auto *spy = new Spy(form.get());
  spy->Parent = form.get();
  spy->SetBounds(170, 10, 100, 100);
  for (int i = 0; i < 40; ++i) spy->Items->Add(IntToStr(i));
  spy->Repaint();
  RECT c;
  GetClientRect(spy->Handle, &c);
  // The clicks aim 8 pixels in from the client's right side, where the vertical bar is expected.
  int x = c.right - 8;
  Click(spy->Handle, x, c.bottom - 6);  // lower arrow
  EXPECT_EQ(spy->TopIndex, 1);
  Click(spy->Handle, x, c.bottom - 30);  // the track below the thumb
  EXPECT_GT(spy->TopIndex, 3);
  Click(spy->Handle, x, 5);  // upper arrow
  EXPECT_EQ(spy->codes.front(), SB_LINEDOWN);
  // Each of the three clicks ends with SB_ENDSCROLL after its line or page code.
  EXPECT_EQ(std::count(spy->codes.begin(), spy->codes.end(), SB_ENDSCROLL), 3);
  // The top index stops where the last item shows whole at the bottom.
  spy->TopIndex = 1000;
  RECT last = spy->ItemRect(39);
  EXPECT_LE(last.bottom, c.bottom - 2);
  // c.bottom - 2 is the inner edge: item 39 ends above it, and one more item height would go past
  // it.
  EXPECT_GT(last.bottom + spy->ItemHeight, c.bottom - 2);
}

TEST_F(ListBoxesTest, ColumnsFlowDownThenAcross) {
  box->Columns = 2;
  box->ItemHeight = 16;
  Fill(30);
  RECT r0 = box->ItemRect(0), r1 = box->ItemRect(1);
  EXPECT_EQ(r1.left, r0.left);
  EXPECT_EQ(r1.top, r0.bottom);
  // The first item of the second column sits right of the first.
  int perColumn = 0;
  while (box->ItemRect(perColumn).left == r0.left) ++perColumn;
  // perColumn counts the items that share the first column's left edge, which is how many fit down
  // one column.
  EXPECT_GT(perColumn, 2);
  RECT rc = box->ItemRect(perColumn);
  EXPECT_EQ(rc.top, r0.top);
  EXPECT_GT(rc.left, r0.left);
  POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  EXPECT_EQ(box->ItemAtPos(p, true), perColumn);
  box->ItemIndex = 0;
  box->SetFocus();
  Pump();
  // VK_RIGHT moves one column across, perColumn items ahead.
  Key(VK_RIGHT);
  EXPECT_EQ(box->ItemIndex, perColumn);
}

TEST_F(ListBoxesTest, CheckListBoxTogglesByBoxClickAndSpace) {
  auto *list = new TCheckListBox(form.get());
  list->Parent = form.get();
  list->SetBounds(170, 10, 120, 100);
  list->Items->Add("日线");
  list->Items->Add("周线");
  int checks = 0;
  list->OnClickCheck = [&](TObject *) { ++checks; };
  list->Repaint();
  RECT r = list->ItemRect(1);
  // A point 6 pixels in from the item's left lands in its check box, so the click toggles the
  // check and fires OnClickCheck.
  Click(list->Handle, r.left + 6, (r.top + r.bottom) / 2);
  EXPECT_TRUE(list->Checked[1]);
  EXPECT_EQ(list->ItemIndex, 1);
  EXPECT_EQ(checks, 1);
  Click(list->Handle, r.left + 60, (r.top + r.bottom) / 2);  // on the text: selects only
  EXPECT_TRUE(list->Checked[1]);
  Key(VK_SPACE);
  EXPECT_FALSE(list->Checked[1]);
  EXPECT_EQ(checks, 2);
  list->AllowGrayed = true;
  Key(VK_SPACE);
  // With AllowGrayed, Space steps the now unchecked item to grayed and fires OnClickCheck a third
  // time.
  EXPECT_EQ(list->State[1], cbGrayed);
  list->ItemEnabled[0] = false;
  RECT r0 = list->ItemRect(0);
  Click(list->Handle, r0.left + 6, (r0.top + r0.bottom) / 2);
  EXPECT_FALSE(list->Checked[0]);
  // The disabled item ignores the box click: checks stays at the 3 reached by the two Space
  // presses.
  EXPECT_EQ(checks, 3);
  // The tick is painted: dark pixels inside the box of a checked item.
  list->Checked[0] = true;
  list->Repaint();
  int dark = 0;
  for (int y = r0.top; y < r0.bottom; ++y)
    for (int x = r0.left + 3; x < r0.left + 14; ++x)
      if (PixelAt(list->Handle, x, y) == GetSysColor(COLOR_GRAYTEXT)) ++dark;
  EXPECT_GT(dark, 10);  // a disabled item's tick is grey
}

}  // namespace
