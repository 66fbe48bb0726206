// The text input box, the parameter dialog and the reference-line dialog:
// preparing and reading the box, the parameter rows and their check, and
// the numbers found in reference-line cells.
#include <memory>
#include <string>

#include "formula/dialogs/Indexparam/Indexparam.h"
#include "formula/dialogs/Indexrefline/Indexrefline.h"
#include "formula/dialogs/Inputtext/Inputtext.h"
#include "tests/formuladialogs/FormulaDialogSupport.h"

namespace formuladialogs {
namespace {

class SmallDialogsTest : public ::testing::Test {
 protected:
  // Pending messages are processed before the posted actions are stopped, so nothing that one test
  // queued is still waiting when the next test starts.
  void TearDown() override {
    Application->ProcessMessages();
    later.Stop();
  }
  // Actions posted here run after a modal loop has started, which is how the ShowModal tests press
  // a button from inside the dialog.
  dialogtest::LaterActions later{kRunAction};
  // Records every message box that is shown and answers each one with the next value in `answers`;
  // the check test clears both before each case.
  ScriptedBoxes boxes;
};

// ------------------------------------------------------------------ TInputTextDlg

TEST_F(SmallDialogsTest, InputBoxIsPreparedAfreshButKeepsItsCheckBoxState) {
  // A newly built box: mode 0, the check box hidden but ticked, and the default label and
  // check-box captions.
  TInputTextDlg box(nullptr);
  EXPECT_EQ(box.Mode, 0);
  EXPECT_EQ(box.ClientWidth(), 353);
  EXPECT_EQ(box.ClientHeight(), 102);
  EXPECT_EQ(Str(box.Label1->Caption), "请输入:");
  EXPECT_FALSE(box.CheckBox1->Visible());
  EXPECT_TRUE(box.CheckBox1->Checked());
  EXPECT_EQ(Str(box.CheckBox1->Caption), "全部");

  // Mode 1 shows the check box with the third text and masks the edit with '*', and the last
  // argument (31) becomes the edit's MaxLength.
  box.Prepare("输入密码", "请输入指标 A 的密码:", "所有加密指标均使用此密码", 1, 31);
  EXPECT_EQ(Str(box.Caption), "输入密码");
  EXPECT_EQ(Str(box.Label1->Caption), "请输入指标 A 的密码:");
  EXPECT_TRUE(box.CheckBox1->Visible());
  EXPECT_EQ(Str(box.CheckBox1->Caption), "所有加密指标均使用此密码");
  EXPECT_EQ(box.Edit1->PasswordChar(), '*');
  EXPECT_EQ(box.Edit1->MaxLength(), 31);

  // The text and the tick are changed here so the next Prepare shows which of them it resets.
  box.Edit1->Text = "typed";
  box.CheckBox1->Checked = false;
  // Mode 0 with a null check-box text and -5: the edit is emptied, the check box is hidden, the
  // mask is removed and MaxLength drops to 0.
  box.Prepare("新建指标分组", "请输入指标分组名称:", nullptr, 0, -5);
  EXPECT_EQ(Str(box.Edit1->Text), "");
  EXPECT_FALSE(box.CheckBox1->Visible());
  EXPECT_EQ(box.Edit1->PasswordChar(), '\0');
  EXPECT_EQ(box.Edit1->MaxLength(), 0);  // a negative length: no limit
  // Prepare never touches the tick, so it comes back unticked as the user left it even after the
  // box was reset in between.
  box.Prepare("输入密码", "p", "所有加密指标均使用此密码", 1, 31);
  EXPECT_FALSE(box.CheckBox1->Checked());  // as the user left it
}

TEST_F(SmallDialogsTest, InputBoxClosesWithOkOnAnEmptyEditAndFocusesTheEdit) {
  TInputTextDlg box(nullptr);
  box.Prepare("任意分钟技术分析", "请输入分钟数:", nullptr, 0, 10);
  bool focused = false;
  // Runs inside the modal loop, so it reads the focus that ShowModal gave the edit and then
  // presses OK.
  later.Post(nullptr, [&] {
    focused = box.Edit1->Focused();
    box.Button1->Click();
  });
  // OK closes the box even though the edit is empty; Text() then returns an empty string.
  EXPECT_EQ(box.ShowModal(), mrOk);
  EXPECT_TRUE(focused);
  EXPECT_EQ(box.Text(), "");
}

// ------------------------------------------------------------------ TIndexParamDlg

TEST_F(SmallDialogsTest, WithoutParametersOnlyTheNoticeAndACentredOkShow) {
  // Empty parameter list; the third constructor argument 8 gives the 日线 suffix in the caption, and
  // 1 gives 1分 in the next test.
  std::unique_ptr<CZkIndex> index(MakeIndicator("VOL", "V:VOL;", 0, {}));
  TIndexParamDlg d(index.get(), nullptr, 8);
  EXPECT_EQ(Str(d.Caption), "VOL 指标参数（日线）");
  EXPECT_EQ(Str(d.Label[0]->Caption), "此指标无需设置参数。");
  EXPECT_TRUE(d.Label[0]->Visible());
  EXPECT_FALSE(d.Edit[0]->Visible());
  // The check box, the memo and the two other buttons are all hidden when there are no parameters.
  for (TControl *hidden : {static_cast<TControl *>(d.CheckBox1), static_cast<TControl *>(d.Memo1),
                           static_cast<TControl *>(d.Button2), static_cast<TControl *>(d.Button3)})
    EXPECT_FALSE(hidden->Visible());
  // OK sits 8 pixels under the notice and is centred: Left = (ClientWidth − Width) / 2, with the
  // form 40 pixels taller than OK's bottom edge.
  EXPECT_EQ(d.Button1->Top(), d.Label[0]->Top() + d.Label[0]->Height() + 8);
  EXPECT_EQ(d.Button1->Left(), (d.ClientWidth() - d.Button1->Width()) / 2);
  EXPECT_EQ(d.Button1->TabOrder(), 0);
  EXPECT_EQ(d.Height(), d.Button1->Top() + d.Button1->Height() + 40);
}

TEST_F(SmallDialogsTest, ThreeParametersFillTwoRowsWithTheCheckBoxBelowTheSecond) {
  std::unique_ptr<CZkIndex> index(
      MakeIndicator("KDJ", "K1:C*N+M1+LONGNAME;", 0, {{"N", 1, 100, 9}, {"M1", 2, 40, 3}, {"LONGNAME", 2, 40, 3.5}}));
  // Setting a stored value of 12 makes the first edit show 12 and not the default 9, which
  // Button3Click brings back further down.
  index->params[0].value = 12;
  TIndexParamDlg d(index.get(), nullptr, 1);
  EXPECT_EQ(Str(d.Caption), "KDJ 指标参数（1分）");
  // There are sixteen label/edit pairs, and only as many as there are parameters are visible.
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(d.Edit[k]->Visible(), k < 3);
    EXPECT_EQ(d.Label[k]->Visible(), k < 3);
  }
  EXPECT_EQ(Str(d.Label[2]->Caption), "LONGNAME:");
  EXPECT_EQ(Str(d.Edit[0]->Text), "12");
  EXPECT_EQ(Str(d.Edit[2]->Text), "3.5");
  // Pairs go two to a row, so the third pair starts a second row 28 pixels lower.
  EXPECT_EQ(d.Edit[0]->Top(), d.Edit[1]->Top());  // pairs 1 and 2 share the first row
  EXPECT_EQ(d.Edit[2]->Top(), d.Edit[0]->Top() + 28);
  // The edits begin 3 pixels after the widest label and keep their right edges.
  const int widest = d.Label[2]->Width();
  EXPECT_EQ(d.Edit[0]->Left(), d.Label[0]->Left() + widest + 3);
  EXPECT_EQ(d.Edit[0]->Left() + d.Edit[0]->Width(), 74 + 70);
  EXPECT_EQ(d.Edit[1]->Left() + d.Edit[1]->Width(), 242 + 70);
  // Vertical chain: check box 11 below the last edit row, memo 27 below the check box, OK 8 below
  // the memo, form bottom 40 below OK.
  EXPECT_EQ(d.CheckBox1->Top(), d.Edit[2]->Top() + d.Edit[2]->Height() + 11);
  EXPECT_EQ(d.Memo1->Top(), d.CheckBox1->Top() + 27);
  EXPECT_EQ(Str(d.Memo1->Text), "KDJ的用法");
  EXPECT_EQ(d.Button1->Top(), d.Memo1->Top() + d.Memo1->Height() + 8);
  EXPECT_EQ(d.Height(), d.Button1->Top() + d.Button1->Height() + 40);

  // Restores every edit to its parameter's default, here N's 9.
  d.Button3Click(nullptr);  // 恢复默认值
  EXPECT_EQ(Str(d.Edit[0]->Text), "9");
}

TEST_F(SmallDialogsTest, TheCheckStopsAtEmptyOrOutOfRangeValuesOrCorrectsThem) {
  struct Case {
    const char *what;
    // Holds the text and the expected outcomes for one case.
    const char *first;   // the text of parameter 1 (range 1 .. 100)
    int answer;          // to the range question
    const char *box;     // the box shown, "" none
    bool closes;
    const char *after;   // the text of parameter 1 afterwards
  };
  // Traces: 500 is above 100, answering No writes 100 and closes, Yes leaves 500 and keeps the
  // dialog open; "abc" and "nan" read as no number, so 0, which is below 1, and No corrects them
  // to 1.
  const Case cases[] = {
      {"within", "50", IDNO, "", true, "50"},
      {"empty", "", IDNO, "参数值不能留空。  ", false, ""},
      {"above, No corrects", "500", IDNO, "参数 1 超出了允许的取值范围，是否进行修改？如果点击“否”程序将自动修正。", true,
       "100"},
      {"above, Yes stays", "500", IDYES, "参数 1 超出了允许的取值范围，是否进行修改？如果点击“否”程序将自动修正。", false,
       "500"},
      {"no number is 0, below", "abc", IDNO, "参数 1 超出了允许的取值范围，是否进行修改？如果点击“否”程序将自动修正。", true,
       "1"},
      {"nan is no number", "nan", IDNO, "参数 1 超出了允许的取值范围，是否进行修改？如果点击“否”程序将自动修正。", true,
       "1"},
  };
  std::unique_ptr<CZkIndex> index(MakeIndicator("MA", "M:MA(C,N)+X;", 0, {{"N", 1, 100, 5}, {"X", 0, 10, 1}}));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TIndexParamDlg d(index.get(), nullptr, 8);
    d.Edit[0]->Text = c.first;
    // Each case begins with no recorded boxes and exactly one queued answer.
    boxes.boxes.clear();
    boxes.answers = {c.answer};
    // Calls the OK handler without a modal loop; ModalResult equal to mrOk is what shows that the
    // dialog would close.
    d.Button1Click(nullptr);
    // An empty expected text means that no box may appear.
    if (c.box[0] == '\0') {
      EXPECT_TRUE(boxes.boxes.empty());
    } else {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, c.box);
    }
    EXPECT_EQ(d.ModalResult() == mrOk, c.closes);
    EXPECT_EQ(Str(d.Edit[0]->Text), c.after);
  }
}

// ------------------------------------------------------------------ TIndexRefLineDlg

TEST(RefLineNumberTest, CellsGiveTheFirstRunOfSignDigitsAndOnePoint) {
  struct Case {
    const char *cell;
    bool found;
    double value;
    int decimals;
  };
  // Traces: "1.2.3" stops at the second point, giving 1.2 with one decimal; "5-3" gives 5 and
  // "--5" gives 0 because a sign after the run's start ends it; a lone "-" counts as found with
  // value 0; decimals count the digits after the point, so "值-0.125" has 3.
  const Case cases[] = {
      {"abc50", true, 50, 0}, {"+1.25x", true, 1.25, 2}, {"1.2.3", true, 1.2, 1},  {"-", true, 0, 0},
      {"abc", false, 0, 0},   {"", false, 0, 0},         {"--5", true, 0, 0},      {"值-0.125", true, -0.125, 3},
      {"80", true, 80, 0},    {"5-3", true, 5, 0},       {"  .5", true, 0.5, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cell);
    const std::optional<RefLineNumber> n = ReadRefLineNumber(c.cell);
    ASSERT_EQ(n.has_value(), c.found);
    // Value and decimals are only checked when a number was found.
    if (!n) continue;
    EXPECT_DOUBLE_EQ(n->value, c.value);
    EXPECT_EQ(n->decimals, c.decimals);
  }
}

TEST_F(SmallDialogsTest, RefLineGridsShowTheLinesAndOkReplacesThemFromTheCells) {
  std::unique_ptr<CZkIndex> index(MakeIndicator("RSI", "R:C;", 0, {}));
  // Three lines with no decimals, so they show as "20", "50" and "80".
  for (double v : {20.0, 50.0, 80.0}) index->AddRefLine(v, 0);
  TIndexRefLineDlg d(index.get(), nullptr);
  EXPECT_EQ(Str(d.Caption), "参考线");
  EXPECT_EQ(Str(d.StringGrid1->Cells[0][0]), " 序号");
  EXPECT_EQ(Str(d.StringGrid1->Cells[1][0]), " 值");
  EXPECT_EQ(Str(d.StringGrid1->Cells[0][1]), "   1");
  EXPECT_EQ(Str(d.StringGrid2->Cells[0][8]), "  16");
  EXPECT_EQ(Str(d.StringGrid1->Cells[1][2]), "50");
  // Rows after the last line are empty.
  EXPECT_EQ(Str(d.StringGrid1->Cells[1][4]), "");

  d.StringGrid1->Cells[1][1] = "abc50";   // the same as line 2: stored once, first place
  d.StringGrid1->Cells[1][3] = "";        // a line removed
  d.StringGrid1->Cells[1][5] = "xyz";     // no number: ignored
  d.StringGrid2->Cells[1][1] = "+1.25x";  // line 9
  d.StringGrid2->Cells[1][8] = "-";       // line 16: 0
  // OK reads grid 1 and then grid 2 from top to bottom: 50 (row 1), the duplicate 50 (row 2)
  // dropped, row 3 empty, "xyz" skipped, then 1.25 and 0, giving three lines.
  d.Button1Click(nullptr);
  EXPECT_EQ(d.ModalResult(), mrOk);
  ASSERT_EQ(index->refLineCount, 3u);
  EXPECT_EQ(index->refLines[0].value, 50);
  EXPECT_DOUBLE_EQ(index->refLines[1].value, 1.25);
  EXPECT_EQ(index->refLines[1].decimals, 2);
  EXPECT_EQ(index->refLines[2].value, 0);
}

TEST_F(SmallDialogsTest, RefLineCancelLeavesTheLinesAndEnterInACellIsOk) {
  std::unique_ptr<CZkIndex> index(MakeIndicator("RSI", "R:C;", 0, {}));
  index->AddRefLine(30, 0);
  {
    // The block ends this dialog before the second one is built on the same indicator.
    TIndexRefLineDlg d(index.get(), nullptr);
    d.StringGrid1->Cells[1][1] = "70";
    later.Post(nullptr, [&] { d.Button2->Click(); });
    // Cancel discards the edited cell, so the stored line stays 30.
    EXPECT_EQ(d.ShowModal(), mrCancel);
    ASSERT_EQ(index->refLineCount, 1u);
    EXPECT_EQ(index->refLines[0].value, 30);
  }
  TIndexRefLineDlg d(index.get(), nullptr);
  // Drops any action left over from the first dialog, so only the Enter action runs in the second
  // loop.
  later.Clear();
  later.Post(nullptr, [&] {
    d.StringGrid1->SetFocus();
    d.StringGrid1->Cells[1][1] = "70";
    // Key 13 (Enter) passed to the grid's KeyDown handler closes the dialog with OK, which stores
    // the edited 70.
    WORD key = 13;
    d.StringGrid1KeyDown(d.StringGrid1, key, TShiftState{});
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  ASSERT_EQ(index->refLineCount, 1u);
  EXPECT_EQ(index->refLines[0].value, 70);
}

}  // namespace
}  // namespace formuladialogs
