/*
 * Drives a combo box on a shown form with simulated clicks, keys and its own CB_ messages, then
 * checks where the list opens, which item gets chosen and which events fire in what order. The
 * fixture fills five items and counts OnChange in `changes`. It also logs the drop-down, close-up
 * and click events in `events`, so each test can read the sequence after Pump has delivered the
 * input. ListWindow and ClickButton both ask the box for its COMBOBOXINFO: one needs the list
 * window, the other the button rectangle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/vcl/ComboBoxes.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class ComboBoxesTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    // A 300 x 250 form leaves room under the 21-pixel-high box for the five-item list to open
    // downward.
    form.reset(MakeForm(300, 250));
    combo = new TComboBox(form.get());
    combo->Parent = form.get();
    combo->SetBounds(10, 10, 150, 21);
    for (const char *s : {"一月", "二月", "三月", "四月", "五月"}) combo->Items->Add(s);
    // Each handler only records, so the tests can compare both counts and the exact order of drop,
    // close and click.
    combo->OnChange = [this](TObject *) { ++changes; };
    combo->OnDropDown = [this](TObject *) { events.push_back("drop"); };
    combo->OnCloseUp = [this](TObject *) { events.push_back("close"); };
    combo->OnClick = [this](TObject *) { events.push_back("click"); };
    form->Show();
    // The form must be shown and its messages handled before any test simulates input at window
    // coordinates.
    Pump();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  HWND ListWindow() const {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    SendMessageA(combo->Handle, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info.hwndList;
  }
  void ClickButton() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    SendMessageA(combo->Handle, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // Clicks the centre of the button rectangle, in the box's client coordinates, so the hit lands
    // on the button whatever its width.
    Click(combo->Handle, (info.rcButton.left + info.rcButton.right) / 2, (info.rcButton.top + info.rcButton.bottom) / 2);
  }
  std::unique_ptr<TForm> form;
  TComboBox *combo = nullptr;
  int changes = 0;
  std::vector<std::string> events;
};

TEST_F(ComboBoxesTest, ButtonOpensTheListBelowAndAChoiceClosesIt) {
  combo->Style = csDropDownList;
  ClickButton();
  ASSERT_TRUE(combo->DroppedDown);
  HWND list = ListWindow();
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_TRUE(combo->Focused());  // the list never takes the focus
  RECT lr, cr;
  GetWindowRect(list, &lr);
  GetWindowRect(combo->Handle, &cr);
  // The list opens flush under the box and shares its left edge.
  EXPECT_EQ(lr.top, cr.bottom);
  EXPECT_EQ(lr.left, cr.left);
  EXPECT_EQ(events, (std::vector<std::string>{"drop"}));

  // Over the third item and click: it is chosen, the list closes, one change.
  RECT c;
  GetClientRect(list, &c);
  int rowH = static_cast<int>(SendMessageA(combo->Handle, CB_GETITEMHEIGHT, 0, 0));
  // The point is one pixel down, then two full rows, then half a row: with 14-pixel rows, y = 1 +
  // 28 + 7 = 36, which is inside the row of index 2.
  int y = 1 + rowH * 2 + rowH / 2;
  // The mouse moves first so the row under it becomes the hot item before the click chooses it.
  SimulateMouseMove(list, 20, y);
  Pump();
  Click(list, 20, y);
  EXPECT_FALSE(combo->DroppedDown);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(combo->ItemIndex, 2);
  EXPECT_EQ(combo->Text(), AnsiString("三月"));
  EXPECT_EQ(changes, 1);
  // Close-up fires before the click event, and nothing holds the mouse capture once the list has
  // gone.
  EXPECT_EQ(events, (std::vector<std::string>{"drop", "close", "click"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboBoxesTest, ClickOutsideOrEscCancels) {
  combo->Style = csDropDownList;
  combo->ItemIndex = 1;
  ClickButton();
  ASSERT_TRUE(combo->DroppedDown);
  // With 14-pixel rows, y = 43 lies on the fourth row. That row becomes hot, but a hot row alone
  // is not a choice.
  SimulateMouseMove(ListWindow(), 20, 1 + 3 * 14);  // hot item follows the mouse
  Pump();
  // The point (250, 200) is below the open list and right of the box, so it hits the form.
  Click(form->Handle, 250, 200);  // outside: closes, nothing chosen
  EXPECT_FALSE(combo->DroppedDown);
  EXPECT_EQ(combo->ItemIndex, 1);
  EXPECT_EQ(changes, 0);
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown);
  Key(VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown);
  EXPECT_TRUE(form->Showing());  // Esc went to the list, not to the form
  EXPECT_EQ(changes, 0);
}

TEST_F(ComboBoxesTest, KeyboardChoosesWithAndWithoutTheList) {
  combo->Style = csDropDownList;
  combo->SetFocus();
  Pump();
  // With no item chosen yet (index -1), Down moves to index 0 and fires one change.
  Key(VK_DOWN);  // closed: the next item is chosen at once
  EXPECT_EQ(combo->ItemIndex, 0);
  EXPECT_EQ(changes, 1);
  SimulateKeyDown(VK_MENU);
  Pump();
  Key(VK_DOWN);  // Alt+Down opens
  SimulateKeyUp(VK_MENU);
  Pump();
  ASSERT_TRUE(combo->DroppedDown);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown);
  EXPECT_EQ(combo->ItemIndex, 2);
  // The count rises from 1 to 3 across the two arrows and Enter, while the list is open.
  EXPECT_EQ(changes, 3);
  PostMessageA(combo->Handle, WM_CHAR, static_cast<BYTE>(AnsiString("五")[0]), 1);  // no type-ahead on a lead byte
  Pump();
  // After the lone lead byte, a plain 'z' still finds "Zebra", so the match ignores case.
  combo->Items->Add("Zebra");
  PostMessageA(combo->Handle, WM_CHAR, 'z', 1);
  Pump();
  EXPECT_EQ(combo->Text(), AnsiString("Zebra"));
}

TEST_F(ComboBoxesTest, OnSelectReplacesOnChangeForAChoice) {
  combo->Style = csDropDownList;
  int selects = 0;
  combo->OnSelect = [&](TObject *) { ++selects; };
  combo->SetFocus();
  Pump();
  Key(VK_DOWN);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(changes, 0);
  // Setting ItemIndex from code fires neither OnSelect nor OnChange, but the field text still
  // follows the new index.
  combo->ItemIndex = 3;  // from code: nothing
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(combo->Text(), AnsiString("四月"));
}

TEST_F(ComboBoxesTest, DropDownEditsTextAndFindsItsItem) {
  combo->SetFocus();
  Pump();
  // The posted bytes pair up into characters, so two characters give two changes, not one per
  // byte.
  for (char c : AnsiString("二月")) PostMessageA(combo->Handle, WM_CHAR, static_cast<BYTE>(c), 1);
  Pump();
  EXPECT_EQ(combo->Text(), AnsiString("二月"));
  EXPECT_EQ(combo->ItemIndex, 1);
  EXPECT_EQ(changes, 2);  // one per character typed
  EXPECT_EQ(SendMessageA(combo->Handle, EM_GETLINECOUNT, 0, 0), 1);  // an edit
  // Left-aligned, whatever the CBS_* bits of the style read as ES_* bits.
  EXPECT_LT(static_cast<SHORT>(LOWORD(SendMessageA(combo->Handle, EM_POSFROMCHAR, 0, 0))), 6);
  // Text set from code matches no item, so the index becomes -1 and no change is counted.
  combo->Text = "六月";
  EXPECT_EQ(combo->ItemIndex, -1);
  EXPECT_EQ(changes, 2);
  Key(VK_DOWN);
  EXPECT_EQ(combo->Text(), AnsiString("一月"));
  // SelLength counts bytes: the two double-byte characters of "一月" give 4.
  EXPECT_EQ(combo->SelLength, 4);  // the chosen text is selected
  // A drop-down list is no edit.
  combo->Style = csDropDownList;
  EXPECT_EQ(SendMessageA(combo->Handle, EM_GETLINECOUNT, 0, 0), 0);
}

TEST_F(ComboBoxesTest, MessagesWorkOnTheItems) {
  SendMessageA(combo->Handle, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(combo->Items->Count, 0);
  SendMessageA(combo->Handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("IF"));
  SendMessageA(combo->Handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("IC"));
  SendMessageA(combo->Handle, CB_SETITEMDATA, 1, 42);
  EXPECT_EQ(combo->Items->Objects[1], reinterpret_cast<TObject *>(42));
  // Searching from -1 means searching from the start. "ic" finds "IC" at index 1, so the exact
  // match ignores case.
  EXPECT_EQ(SendMessageA(combo->Handle, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ic")), 1);
  EXPECT_EQ(SendMessageA(combo->Handle, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(SendMessageA(combo->Handle, CB_GETCURSEL, 0, 0), 1);
  // Index 7 is past the two items, so the call fails and returns CB_ERR.
  EXPECT_EQ(SendMessageA(combo->Handle, CB_SETCURSEL, 7, 0), CB_ERR);
  char buf[8] = {};
  // The return value is the item's length without the terminator.
  EXPECT_EQ(SendMessageA(combo->Handle, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buf)), 2);
  EXPECT_STREQ(buf, "IF");
  SendMessageA(combo->Handle, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_EQ(SendMessageA(combo->Handle, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  SendMessageA(combo->Handle, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_FALSE(combo->DroppedDown);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  SendMessageA(combo->Handle, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.hwndCombo, combo->Handle);
  // The box is 150 wide and the button ends 2 pixels short of that edge, at 148.
  EXPECT_EQ(info.rcButton.right, 148);  // inside the 2-pixel edge
  // The button begins at or after the right edge of the item field, so the two never overlap.
  EXPECT_GT(info.rcButton.left, info.rcItem.right - 1);
}

TEST_F(ComboBoxesTest, OwnerDrawnItemsComeToTheBox) {
  combo->Style = csOwnerDrawFixed;
  combo->ItemHeight = 18;
  std::vector<int> drawn;
  std::vector<bool> inField;
  combo->OnDrawItem = [&](TWinControl *c, int index, const RECT &r, TOwnerDrawState state) {
    EXPECT_EQ(c, combo);
    drawn.push_back(index);
    inField.push_back(state.Contains(odComboBoxEdit));
    combo->Canvas->FillRect(r);
  };
  combo->ItemIndex = 4;
  combo->Repaint();
  // Repainting the closed box draws only the chosen item, and draws it flagged as the field.
  EXPECT_EQ(drawn, (std::vector<int>{4}));
  EXPECT_TRUE(inField[0]);
  drawn.clear();
  combo->DropDownCount = 3;
  combo->DroppedDown = true;
  HWND list = ListWindow();
  RECT lr;
  GetWindowRect(list, &lr);
  // Three rows of 18 pixels plus 2 pixels of border: 3 * 18 + 2 = 56.
  EXPECT_EQ(lr.bottom - lr.top, 3 * 18 + 2);
  UpdateWindow(list);
  // The list scrolled to show the selected last item: items 2, 3, 4.
  EXPECT_EQ(drawn, (std::vector<int>{2, 3, 4}));
  // inField was not cleared with drawn, so index 1 is the first item drawn inside the list, and
  // the list does not flag it as the field.
  EXPECT_FALSE(inField[1]);
  combo->DroppedDown = false;
}

}  // namespace
