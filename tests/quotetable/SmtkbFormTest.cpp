// The keyboard wizard's form: as built, the column fit, the cells' colours,
// and its keys shown modally (the focus, Enter on each kind of row, Escape,
// the blank row, a double click, typing while the list has the focus).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/quotetable/SmtkbFixture.h"
#include "tests/support/DialogTestSupport.h"

namespace {

using controls_test::Pump;
// Message number in the WM_APP range that `later` posts to the form's window to run each queued
// action.
constexpr UINT kRunAction = WM_APP + 93;

class SmtkbFormTest : public smtkbtest::SmtkbFixture {
 protected:
  void SetUp() override {
    SmtkbFixture::SetUp();
    // Clears simulated key state, so a key left down by an earlier test cannot change this one.
    ResetSimulatedInput();
  }
  void TearDown() override {
    // Queued actions are stopped before the last pump, and the focus and simulated keys are
    // cleared before the fixture's own teardown.
    later.Stop();
    Pump();
    ::SetFocus(nullptr);
    ResetSimulatedInput();
    SmtkbFixture::TearDown();
  }

  // The action runs when a message loop dispatches the posted message. Inside Run that loop is the
  // wizard's modal loop, so the steps act while the wizard is shown.
  void Later(std::function<void()> action) { later.Post(form->Handle, std::move(action)); }
  static void Press(UINT vk) {
    SimulateKeyDown(vk);
    SimulateKeyUp(vk);
  }
  // Opens the wizard as the key router does: the first character posted to
  // the edit, then a modal run while `steps` act in it.
  void Run(char first, std::function<void()> steps) {
    KeyboardWizard &w = form->Wizard();
    // The edit is emptied first, so the posted character becomes the whole search text rather than
    // being added to an earlier one.
    w.ClearEdit();
    // Posted before the steps, so it is dispatched first; the cast keeps a character above 127
    // from sign-extending into the WPARAM.
    PostMessageA(w.EditWindow(), WM_CHAR, static_cast<uint8_t>(first), 0);
    Later(std::move(steps));
    // Blocks until a step ends the modal run, as Enter on a row or Escape does.
    w.ShowModal();
  }
  // Scans the cell's rectangle in the grid's client DC and stops at the first matching pixel;
  // CellRect takes the column first, so the arguments are swapped here.
  bool AnyPixel(int row, int column, COLORREF colour) {
    const RECT r = form->DrawGrid1->CellRect(column, row);
    HDC dc = GetDC(form->DrawGrid1->Handle);
    bool found = false;
    for (int y = r.top; y < r.bottom && !found; ++y)
      for (int x = r.left; x < r.right && !found; ++x) found = GetPixel(dc, x, y) == colour;
    ReleaseDC(form->DrawGrid1->Handle, dc);
    return found;
  }

  dialogtest::LaterActions later{kRunAction};
};

TEST_F(SmtkbFormTest, TheFormAsItIsBuilt) {
  TSmartKB &kb = Make();
  EXPECT_EQ(std::string(kb.Caption), "智能键盘");
  EXPECT_EQ(kb.ClientWidth, 151);
  EXPECT_EQ(kb.ClientHeight, 167);
  EXPECT_EQ(kb.Edit1->MaxLength, 8);
  EXPECT_EQ(kb.DrawGrid1->ColCount, 2);
  EXPECT_EQ(kb.DrawGrid1->FixedRows, 0);
  EXPECT_EQ(kb.DrawGrid1->FixedCols, 0);
  EXPECT_EQ(kb.DrawGrid1->DefaultRowHeight, 18);
  // The two widths add up to 151, the client width checked above.
  EXPECT_EQ(kb.DrawGrid1->ColWidths[0], 50);
  EXPECT_EQ(kb.DrawGrid1->ColWidths[1], 101);
  EXPECT_FALSE(kb.DrawGrid1->Enabled);
  EXPECT_FALSE(kb.Chosen());
}

TEST_F(SmtkbFormTest, ColumnsFitTheVisibleTextsAndTheRightEdgeStays) {
  otherNames.push_back(storetest::MakeName(0, "LONGNAME12345", "一二三四五六七八九十"));
  WriteNames(4, otherNames);
  TSmartKB &kb = Make();
  kb.Left = 400;
  const int right = kb.Left + kb.Width;
  kb.Edit1->Text = "hs";  // 000300 | 沪深300: both columns at their least
  // The code column grows from 50 to 60 while the name column keeps 101; 60 + 101 = 161 is then
  // the width of the grid, the edit and the client area, and the form widens to the left.
  EXPECT_EQ(kb.DrawGrid1->ColWidths[0], 60);
  EXPECT_EQ(kb.DrawGrid1->ColWidths[1], 101);
  EXPECT_EQ(kb.DrawGrid1->Width, 161);
  EXPECT_EQ(kb.Edit1->Width, 161);
  EXPECT_EQ(kb.ClientWidth, 161);
  EXPECT_EQ(kb.Left + kb.Width, right);
  kb.Edit1->Text = "longname";
  ASSERT_TRUE(kb.DrawGrid1->Enabled);
  const int code = kb.Canvas->TextWidth("LONGNAME12345");
  const int name = kb.Canvas->TextWidth("一二三四五六七八九十");
  ASSERT_GT(code, 50);
  ASSERT_GT(name, 101);
  // Each column is its widest visible text plus 10, and the client area is both columns together:
  // code + name + 20.
  EXPECT_EQ(kb.DrawGrid1->ColWidths[0], code + 10);
  EXPECT_EQ(kb.DrawGrid1->ColWidths[1], name + 10);
  EXPECT_EQ(kb.ClientWidth, code + name + 20);
  EXPECT_EQ(kb.Left + kb.Width, right);
}

TEST_F(SmtkbFormTest, CellColours) {
  SetCommand(0, "C1");
  AddIndicators({"CCI"});
  TSmartKB &kb = Make();
  kb.Show();
  kb.Edit1->Text = "c";  // command C1, indicator CCI, CU09, cu1601
  controls_test::PaintNow(kb.DrawGrid1->Handle);
  ASSERT_EQ(kb.RowCount(), 4);
  const COLORREF grey = RGB(128, 128, 128), yellow = RGB(255, 255, 0), white = RGB(255, 255, 255);
  // Row 0 is selected at first: grey in its code cell, yellow in its name cell, and no red yet.
  EXPECT_TRUE(AnyPixel(0, 0, grey));
  EXPECT_TRUE(AnyPixel(0, 1, yellow));
  EXPECT_FALSE(AnyPixel(0, 1, RGB(255, 0, 0)));
  EXPECT_TRUE(AnyPixel(1, 0, RGB(0, 0, 0)));
  EXPECT_TRUE(AnyPixel(1, 1, RGB(0, 128, 0)));  // indicator
  EXPECT_TRUE(AnyPixel(2, 1, RGB(0, 0, 255)));  // instrument
  EXPECT_TRUE(AnyPixel(2, 0, white));
  EXPECT_FALSE(AnyPixel(2, 0, grey));
  // Moving the selection to row 2 repaints row 0 in its own colour, red for a command.
  kb.DrawGrid1->Row = 2;
  controls_test::PaintNow(kb.DrawGrid1->Handle);
  EXPECT_TRUE(AnyPixel(0, 1, RGB(255, 0, 0)));  // the command, no longer selected
  kb.Hide();
}

TEST_F(SmtkbFormTest, TypingGoesOnInTheShownWizardAndEnterTakesTheRow) {
  TSmartKB &kb = Make();
  std::string typed;
  Run('c', [&] {
    Press('U');  // the wizard has the keyboard focus
    // Posted from inside the step, so it runs after the messages that the typed U queued ahead of
    // it.
    Later([&] {
      typed = std::string(kb.Edit1->Text);
      Press(VK_DOWN);
      Press(VK_RETURN);
    });
  });
  EXPECT_EQ(typed, "cu");
  KeyboardWizard &w = kb.Wizard();
  ASSERT_TRUE(w.Chosen());
  EXPECT_EQ(w.ResultKind(), KeyboardWizard::kInstrument);
  EXPECT_EQ(w.ResultClass(), 1);
  EXPECT_EQ(w.Instrument(), STKPTR(2, 3));  // cu1601, the second row
  EXPECT_EQ(std::string(kb.Edit1->Text), "");
}

TEST_F(SmtkbFormTest, EnterOnIndicatorPageAndCommandRows) {
  SetCommand(7, "88");
  AddIndicators({"MA", "MACD"});
  pages.Append("起始", "");
  pages.Append("甲", "a.ppg");
  TSmartKB &kb = Make();
  KeyboardWizard &w = kb.Wizard();
  w.SetViewKind(4098);
  Run('m', [&] {
    // With the posted m the search text is "mac", which MACD matches and MA does not; Enter takes
    // the first row.
    Press('A');
    Press('C');
    Press(VK_RETURN);
  });
  ASSERT_TRUE(w.Chosen());
  EXPECT_EQ(w.ResultKind(), KeyboardWizard::kIndicator);
  EXPECT_STREQ(w.IndicatorName(), "MACD");
  EXPECT_EQ(w.ViewKind(), 4098);

  // The dot lists the pages; Down then Enter takes the second page, index 1.
  Run('.', [&] { Press(VK_DOWN), Press(VK_RETURN); });
  ASSERT_TRUE(w.Chosen());
  EXPECT_EQ(w.ResultClass(), KeyboardWizard::kPage);
  EXPECT_EQ(kb._op_rlt_.index, 1);
  EXPECT_EQ(kb.PendingPage, 1);

  Run('8', [&] { Press(VK_RETURN); });
  ASSERT_TRUE(w.Chosen());
  EXPECT_EQ(w.ResultClass(), KeyboardWizard::kCommand);
  EXPECT_EQ(w.CommandIndex(), 7);
}

TEST_F(SmtkbFormTest, EscapeLeavesWithoutAChoice) {
  TSmartKB &kb = Make();
  // The first run leaves a choice, so the second run shows that Escape clears it and hides the
  // form.
  Run('c', [&] { Press(VK_RETURN); });
  ASSERT_TRUE(kb.Wizard().Chosen());
  Run('c', [&] { Press(VK_ESCAPE); });
  EXPECT_FALSE(kb.Wizard().Chosen());
  EXPECT_FALSE(kb.Visible);
}

TEST_F(SmtkbFormTest, NoMatchShowsABlankRowThatEnterOnlyClears) {
  TSmartKB &kb = Make();
  bool stillModal = false;
  std::string blank;
  Run('q', [&] {
    // "qq" matches nothing, which leaves one disabled row of blank cells.
    Press('Q');
    Later([&] {
      blank = kb.CellText(0, 0) + "|" + kb.CellText(1, 0);
      EXPECT_FALSE(kb.DrawGrid1->Enabled);
      EXPECT_EQ(kb.RowCount(), 1);
      EXPECT_EQ(kb.DrawGrid1->RowCount, 1);
      Press(VK_RETURN);
      // Runs after Enter has been handled: the wizard is still modal and only the edit was
      // cleared, so Escape ends the run.
      Later([&] {
        stillModal = kb.Modal();
        EXPECT_EQ(std::string(kb.Edit1->Text), "");
        Press(VK_ESCAPE);
      });
    });
  });
  EXPECT_EQ(blank, "    |    ");
  EXPECT_TRUE(stillModal);
  EXPECT_FALSE(kb.Wizard().Chosen());
}

TEST_F(SmtkbFormTest, DoubleClickChoosesAndTypingInTheListGoesToTheEdit) {
  TSmartKB &kb = Make();
  std::string typed;
  bool focusOnList = false;
  Run('c', [&] {
    const RECT cell = kb.DrawGrid1->CellRect(0, 0);
    // A click on row 0 moves the keyboard focus to the list without choosing the row.
    controls_test::Press(kb.DrawGrid1->Handle, cell.left + 5, cell.top + 5);
    controls_test::Release(kb.DrawGrid1->Handle, cell.left + 5, cell.top + 5);
    focusOnList = GetFocus() == kb.DrawGrid1->Handle;
    Press('U');
    // The list hands the character on to the edit with a message of its own.
    Later([&] {
      // Two posts deep: the first waits for the typed U, the second for the message that passes it
      // on.
      Later([&] {
        typed = std::string(kb.Edit1->Text);
        const RECT second = kb.DrawGrid1->CellRect(1, 1);
        // CellRect(1, 1) is column 1 of row 1, the second row, which is cu1601.
        controls_test::DoubleClick(kb.DrawGrid1->Handle, second.left + 5, second.top + 5);
      });
    });
  });
  EXPECT_TRUE(focusOnList);
  EXPECT_EQ(typed, "cu");
  ASSERT_TRUE(kb.Wizard().Chosen());
  EXPECT_EQ(kb.Wizard().Instrument(), STKPTR(2, 3));
}

}  // namespace
