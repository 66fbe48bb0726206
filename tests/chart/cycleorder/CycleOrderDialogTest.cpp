// The period-cycle dialog: its lines from the in-memory cycle, moving
// selected lines up and down, and 确定 with too few and with enough checked
// periods (the in-memory cycle and Setting.ini change only on success).
#include "chart/Cycleorderdlg/Cycleorderdlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/config/Configure.h"
#include "core/env/CycleOrder.h"
#include "core/env/UserFolder.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/ProgramTree.h"

namespace cycleorder_test {

using controls_test::Press;
using controls_test::Pump;
using controls_test::Release;

// The warning expected at 确定 whenever fewer than two lines are checked;
// FewerThanTwoCheckedChangesNothing shows it both for one checked line and for none.
constexpr const char *kTooFew = "请至少勾选 2 种周期，以实现周期的循环。";

// MessageBoxRecorder supplies boxes, which holds the text, caption and type of each message box
// raised while the test runs.
class CycleOrderDialogTest : public ::testing::Test, protected dialogtest::MessageBoxRecorder {
 protected:
  // The cycle is global state (CyclePeriods, CycleEnabled), so each test reloads it here to start
  // from kDefaultLines.
  void SetUp() override {
    SetUserFolder(kDefaultUserFolder);
    LoadCycleOrder();  // the default cycle
  }
  // Messages are pumped before and after the dialog is destroyed, so those queued by the clicks
  // and those queued by its destruction are both handled before the next test.
  void TearDown() override {
    Pump();
    dialog_.reset();
    Pump();
  }

  // Assigning dialog_ destroys any dialog opened earlier; the pump handles the messages from
  // showing it before a test reads the list.
  TCycleOrder &Open() {
    dialog_ = std::make_unique<TCycleOrder>(nullptr);
    dialog_->Show();
    Pump();
    return *dialog_;
  }

  // The lines as "id" or "id*" (checked).
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < dialog_->XPCheckListBox1->Count; ++i) {
      out.push_back(std::to_string(dialog_->LinePeriod(i)) + (dialog_->XPCheckListBox1->Checked[i] ? "*" : ""));
    }
    return out;
  }
  // The line indices that are selected, compared after moves to show that the selection travels
  // with the moved lines.
  std::set<int> SelectedLines() const {
    std::set<int> out;
    for (int i = 0; i < dialog_->XPCheckListBox1->Count; ++i)
      if (dialog_->XPCheckListBox1->Selected[i]) out.insert(i);
    return out;
  }
  // Every line is set, so lines selected earlier and missing from the set are deselected.
  void Select(const std::set<int> &lines) {
    for (int i = 0; i < dialog_->XPCheckListBox1->Count; ++i)
      dialog_->XPCheckListBox1->Selected[i] = lines.count(i) != 0;
  }
  // A click with the mouse on one of the dialog's buttons.
  static void Click(TXPButton *button) {
    // Pressing and releasing at (10, 10) inside the button's window goes through the button's own
    // mouse handling.
    Press(button->Handle, 10, 10);
    Release(button->Handle, 10, 10);
  }
  // The in-memory cycle as "id" or "id*" (taking part).
  static std::vector<std::string> Cycle() {
    std::vector<std::string> out;
    // The same "id" or "id*" form as Lines(), so the global cycle can be compared with
    // kDefaultLines directly.
    for (int i = 0; i < kCyclePeriodCount; ++i)
      out.push_back(std::to_string(CyclePeriods[i]) + (CycleEnabled[i] != 0 ? "*" : ""));
    return out;
  }
  // The empty default means a missing key and an unchanged key both compare equal to the value
  // captured before a test.
  static std::string StoredCycle() { return ConfigureMgr::Instance()->GetString(4, "Parameter", "CycleOrder", ""); }

  // The tree that ASettingWithARepeatedPeriod writes ZenkUser/Setting.ini into.
  ProgramTree tree;
  std::unique_ptr<TCycleOrder> dialog_;
};

// The default cycle in display order: ids 0, 3 and 12 are unchecked, and the 15 entries match the
// 15 captions checked below.
const std::vector<std::string> kDefaultLines = {"0",  "1*", "2*", "4*", "5*", "6*", "7*", "13*",
                                                "14*", "3",  "8*", "9*", "10*", "11*", "12"};

TEST_F(CycleOrderDialogTest, TheFormAndItsLines) {
  TCycleOrder &d = Open();
  EXPECT_EQ(d.Caption(), "周期循环次序");
  EXPECT_EQ(d.Label1->Caption(), "按下 F8 键后，周期将按以下次序（由上至下）循环。其中未勾选的周期将被跳过。");
  EXPECT_EQ(d.XPButton1->Caption(), "上移");
  EXPECT_EQ(d.XPButton2->Caption(), "下移");
  EXPECT_EQ(d.XPButton3->Caption(), "确定");
  EXPECT_TRUE(d.XPButton3->Default());
  EXPECT_EQ(d.XPButton4->Caption(), "取消");
  EXPECT_EQ(d.XPButton4->ModalResult, mrCancel);
  EXPECT_TRUE(d.XPCheckListBox1->MultiSelect());
  EXPECT_EQ(Lines(), kDefaultLines);
  const std::vector<std::string> texts = {"闪电图", "1分钟", "3分钟", "5分钟", "15分钟", "30分钟", "60分钟", "120分钟",
                                          "240分钟", "任意分", "日线",  "周线",  "月线",  "季线",   "任意天"};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(d.XPCheckListBox1->Items->Strings[i], texts[i]) << i;
  // Ids outside 0 .. 14 have no caption.
  EXPECT_EQ(CyclePeriodText(15), nullptr);
  EXPECT_EQ(CyclePeriodText(-1), nullptr);
}

TEST_F(CycleOrderDialogTest, ASettingWithARepeatedPeriod) {
  // "1D,1D,0W": 日线 taking part, 周线 not, the rest appended in id order.
  tree.Write("ZenkUser/Setting.ini", "[Parameter]\r\nCycleOrder=1D,1D,0W\r\n");
  LoadCycleOrder();
  Open();
  // The periods missing from the setting follow, all unchecked.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"8*", "9", "0", "1", "2", "3", "4", "5", "6", "7", "10", "11", "12",
                                               "13", "14"}));
}

TEST_F(CycleOrderDialogTest, MovingSelectedLines) {
  struct Case {
    const char *what;
    std::set<int> selected;
    bool up;
    int presses;
    std::vector<std::string> lines;  // the first six lines afterwards, or the last six moving down
    std::set<int> selectedAfter;
  };
  const Case cases[] = {
      {"the first two up: nothing moves", {0, 1}, true, 1, {"0", "1*", "2*", "4*", "5*", "6*"}, {0, 1}},
      {"lines 2 and 3 up by one", {1, 2}, true, 1, {"1*", "2*", "0", "4*", "5*", "6*"}, {0, 1}},
      {"a selected first line stays, the other moves up", {0, 2}, true, 1, {"0", "2*", "1*", "4*", "5*", "6*"},
       {0, 1}},
      {"one line up three times", {4}, true, 3, {"0", "5*", "1*", "2*", "4*", "6*"}, {1}},
      {"the last two down: nothing moves", {13, 14}, false, 1, {"3", "8*", "9*", "10*", "11*", "12"}, {13, 14}},
      {"two lines down by one", {11, 12}, false, 1, {"3", "8*", "11*", "9*", "10*", "12"}, {12, 13}},
      {"a selected last line stays, the other moves down", {12, 14}, false, 1,
       {"3", "8*", "9*", "11*", "10*", "12"}, {13, 14}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reloads the cycle and opens a fresh dialog, so one case's moves never reach the
    // next.
    LoadCycleOrder();
    Open();
    Select(c.selected);
    for (int n = 0; n < c.presses; ++n) Click(c.up ? dialog_->XPButton1 : dialog_->XPButton2);
    const std::vector<std::string> lines = Lines();
    // The size is checked first because the slice takes six lines from one end.
    ASSERT_EQ(lines.size(), 15u);
    const std::vector<std::string> part = c.up ? std::vector<std::string>(lines.begin(), lines.begin() + 6)
                                               : std::vector<std::string>(lines.end() - 6, lines.end());
    EXPECT_EQ(part, c.lines);
    EXPECT_EQ(SelectedLines(), c.selectedAfter);
    // Moving changes only the dialog.
    EXPECT_EQ(Cycle(), kDefaultLines);
    dialog_.reset();
  }
}

TEST_F(CycleOrderDialogTest, FewerThanTwoCheckedChangesNothing) {
  const std::string stored = StoredCycle();
  TCycleOrder &d = Open();
  Select({3});
  Click(d.XPButton1);
  for (int i = 0; i < d.XPCheckListBox1->Count; ++i) d.XPCheckListBox1->Checked[i] = i == 5;
  Click(d.XPButton3);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kTooFew);
  EXPECT_EQ(boxes[0].caption, "错误");
  // Only the icon and topmost bits are compared, so other flags in the type do not matter.
  EXPECT_EQ(boxes[0].type & (MB_ICONMASK | MB_TOPMOST), static_cast<UINT>(MB_ICONWARNING | MB_TOPMOST));
  // The dialog stays open with no result, leaving the user to correct the check marks.
  EXPECT_EQ(d.ModalResult, mrNone);
  EXPECT_TRUE(d.Visible());
  // Neither the cycle in memory nor the setting took the refused lines.
  EXPECT_EQ(Cycle(), kDefaultLines);
  EXPECT_EQ(StoredCycle(), stored);

  // None checked: the same.
  d.XPCheckListBox1->Checked[5] = false;
  Click(d.XPButton3);
  // The warning is raised again at every refused 确定.
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(Cycle(), kDefaultLines);

  // Then 取消 closes it, still without a change.
  Click(d.XPButton4);
  EXPECT_EQ(d.ModalResult, mrCancel);
  EXPECT_EQ(Cycle(), kDefaultLines);
  EXPECT_EQ(StoredCycle(), stored);
}

TEST_F(CycleOrderDialogTest, TwoCheckedBecomeTheCycle) {
  TCycleOrder &d = Open();
  Select({10, 11});  // 日线 and 周线 to the top
  for (int n = 0; n < 10; ++n) Click(d.XPButton1);
  for (int i = 0; i < d.XPCheckListBox1->Count; ++i) d.XPCheckListBox1->Checked[i] = i < 2;
  Click(d.XPButton3);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(d.ModalResult, mrOk);
  EXPECT_EQ(Cycle(), (std::vector<std::string>{"8*", "9*", "0", "1", "2", "4", "5", "6", "7", "13", "14", "3", "10",
                                               "11", "12"}));
  // One entry per line in dialog order, prefixed 1 when checked and 0 otherwise, e.g. "1D" for id
  // 8 checked and "0T" for id 0 unchecked.
  EXPECT_EQ(StoredCycle(), "1D,1W,0T,01,03,05,015,030,060,0120,0240,0Y,0M,0S,0X");
  // Read back as the program reads it at start.
  LoadCycleOrder();
  EXPECT_EQ(Cycle()[0], "8*");
  EXPECT_EQ(Cycle()[1], "9*");
  EXPECT_EQ(Cycle()[2], "0");
}

TEST_F(CycleOrderDialogTest, CancelKeepsTheCycle) {
  const std::string stored = StoredCycle();
  TCycleOrder &d = Open();
  Select({14});
  for (int n = 0; n < 14; ++n) Click(d.XPButton1);
  d.XPCheckListBox1->Checked[0] = true;
  Click(d.XPButton4);
  EXPECT_EQ(d.ModalResult, mrCancel);
  EXPECT_EQ(Cycle(), kDefaultLines);
  EXPECT_EQ(StoredCycle(), stored);
}

}  // namespace cycleorder_test
