// The editor's test of a formula: the parameter grid's rules, the compile
// with its error span, and the slow-window warning after a passed test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/formulaeditor/EditorTestSupport.h"

namespace editortestformulatest {
namespace {

using namespace editortest;

// Adds no members: each test gets its editor from NewEditor, which points the editor at the
// fixture's formula store, and fills the grid and reads the status through the fixture's helpers.
class EditorTestFormulaTest : public EditorFixture {};

TEST_F(EditorTestFormulaTest, AcceptedParametersCloseUpToTheFirstRows) {
  // The second formula lacks its closing parenthesis, yet both formulas expect the same grid
  // afterwards, so the tidying of the rows checked here does not depend on the formula text.
  for (const char *formula : {"MA(C,N1)+N7", "MA(C,N1"}) {
    auto d = NewEditor();
    // Named rows are typed at rows 1, 3 and 7, leaving gaps, and N3's minimum and N7's maximum are
    // left blank.
    d->StringGrid1->Cells[1][1] = "N1";
    d->StringGrid1->Cells[2][1] = "1";
    d->StringGrid1->Cells[3][1] = "100";
    d->StringGrid1->Cells[4][1] = "5";
    d->StringGrid1->Cells[1][3] = "N3";
    d->StringGrid1->Cells[3][3] = "2.5";
    d->StringGrid1->Cells[4][3] = "0.5";
    d->StringGrid1->Cells[1][7] = "N7";
    d->StringGrid1->Cells[2][7] = "-3";
    d->StringGrid1->Cells[4][7] = "-1";
    d->RichEdit1->Text = formula;
    d->TestFormula();
    // The three rows move up to rows 1 to 3 in their typed order, each blank bound is shown as 0
    // and row 4 is empty.
    const std::vector<std::vector<std::string>> shown = {
        {"N1", "1", "100", "5"}, {"N3", "0", "2.5", "0.5"}, {"N7", "-3", "0", "-1"}, {"", "", "", ""}};
    for (size_t r = 0; r < shown.size(); ++r) {
      for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(std::string(d->StringGrid1->Cells[c][static_cast<int>(r) + 1]), shown[r][c - 1])
            << formula << " row " << r + 1 << " column " << c;
      }
    }
    // Row 7 is cleared, so the rows are moved rather than copied.
    EXPECT_EQ(std::string(d->StringGrid1->Cells[1][7]), "") << formula;
  }
}

TEST_F(EditorTestFormulaTest, RowsAreJudgedByTheirRules) {
  struct Case {
    std::vector<ParamRow> rows;
    const char *status;
  };
  // Names with a leading digit (1N), a space (N M) or a hyphen (N-1) are refused, and Chinese
  // characters or a leading underscore are accepted. The number in the status is the 1-based row,
  // so the bad second row reports parameter 2. Equal minimum, maximum and default pass. A default
  // of 0 outside 1..10 is refused, and so is a minimum of 10 above a maximum of 1. Non-numeric x,
  // y, z still pass. The lowercase b after B counts as a repeat, which is reported for row 5.
  const Case cases[] = {
      {{{"1N", "1", "10", "5"}}, "参数 1 名称错误。参数名称只能由字母、汉字、数字和下划线组成，并且首字符不能为数字。  "},
      {{{"A", "1", "10", "5"}, {"N M", "1", "10", "5"}},
       "参数 2 名称错误。参数名称只能由字母、汉字、数字和下划线组成，并且首字符不能为数字。  "},
      {{{"N-1", "1", "10", "5"}}, "参数 1 名称错误。参数名称只能由字母、汉字、数字和下划线组成，并且首字符不能为数字。  "},
      {{{"周期12", "1", "10", "5"}}, "测试通过。"},
      {{{"_n2", "1", "10", "5"}}, "测试通过。"},
      {{{"N", "1", "1", "1"}}, "测试通过。"},
      {{{"N", "1", "10", "0"}}, "错误。参数 1 的缺省值必须介于最小值与最大值之间。  "},
      {{{"N", "10", "1", "5"}}, "错误。参数 1 的最小值必须小于等于最大值。  "},
      {{{"N", "x", "y", "z"}}, "测试通过。"},
      {{{"A", "1", "2", "1"}, {"B", "1", "2", "1"}, {"C", "1", "2", "1"}, {"D", "1", "2", "1"}, {"b", "1", "2", "1"}},
       "参数 5 名称与已有参数重复，请使用其它名称。  "},
  };
  for (const Case &c : cases) {
    auto d = NewEditor();
    FillGrid(*d, c.rows);
    // C alone passes the compile, so each expected status comes from the grid rows.
    d->RichEdit1->Text = "C";
    d->TestFormula();
    EXPECT_EQ(Status(*d), c.status) << c.rows.front().name;
  }
}

TEST_F(EditorTestFormulaTest, ARefusedRowLeavesTheGridAsTyped) {
  auto d = NewEditor();
  // The empty second row sits between an accepted row and the refused 9B row.
  FillGrid(*d, {{"A", "1", "10", "5"}, {"", "", "", ""}, {"9B", "1", "10", "5"}});
  d->RichEdit1->Text = "C";
  EXPECT_FALSE(d->TestFormula());
  // After a refusal the rows keep their typed places: the gap is not closed and 9B stays in row 3.
  EXPECT_EQ(std::string(d->StringGrid1->Cells[1][3]), "9B");
  EXPECT_EQ(std::string(d->StringGrid1->Cells[1][2]), "");
}

TEST_F(EditorTestFormulaTest, ACompileErrorIsShownAndItsSpanSelected) {
  auto d = NewEditor();
  // The first statement compiles, and the error is expected at QQQ in the second statement, after
  // the line break.
  d->RichEdit1->Text = "X:C+O;\r\nY:X*2+QQQ;";
  EXPECT_FALSE(d->TestFormula());
  // A separate CZkIndex compiles the same text, so the expected message, position and length come
  // from the compiler instead of being written out here.
  CZkIndex check;
  EXPECT_FALSE(check.Compile("X:C+O;\r\nY:X*2+QQQ;", false));
  EXPECT_EQ(Status(*d), check.errorText);
  EXPECT_FALSE(Status(*d).empty());
  // The editor selects exactly the compiler's errorPos and errorLen, and the selected text must
  // read QQQ.
  EXPECT_EQ(d->RichEdit1->SelStart(), check.errorPos);
  EXPECT_EQ(d->RichEdit1->SelLength(), check.errorLen);
  EXPECT_EQ(std::string(AnsiString(d->RichEdit1->SelText)), "QQQ");
}

TEST_F(EditorTestFormulaTest, AnEmptyFormulaIsRefused) {
  auto d = NewEditor();
  d->RichEdit1->Text = "";
  EXPECT_FALSE(d->TestFormula());
  EXPECT_EQ(Status(*d), "指标公式不能为空。");
}

TEST_F(EditorTestFormulaTest, APassedTestWarnsOfASlowWindow) {
  struct Case {
    const char *formula;
    const char *paramMax;  // of parameter N
    const char *status;
  };
  // Periods above 1024 for MA and SUM, and above 8192 for STD and VARP, are warned of, and 1024
  // and 8192 themselves are not. For a period named by N, its maximum is used, so 2000 warns.
  // Calls nested in REF or STICKLINE are found. Only the first call over its limit is named, so
  // VARP 10000 is named and the later MA 3000 is not. N*100 gives no warning even though its
  // largest value is 10000.
  const Case cases[] = {
      {"MA(C,5000)", "100", "测试通过。MA 的周期 5000 建议小于1024，否则将计算缓慢。"},
      {"STD(C,9000)", "100", "测试通过。STD 的周期 9000 建议小于8192，否则将计算缓慢。"},
      {"MA(C,N)", "100", "测试通过。"},
      {"MA(C,N);HHV(H,N);STD(C,N)", "100", "测试通过。"},
      {"MA(C,1024);STD(C,8192)", "100", "测试通过。"},
      {"STD(C,5000)", "100", "测试通过。"},
      {"MA(C,N)", "2000", "测试通过。MA 的周期 2000 建议小于1024，否则将计算缓慢。"},
      {"X:=C;Y:REF(SUM(X,1500),1)", "100", "测试通过。SUM 的周期 1500 建议小于1024，否则将计算缓慢。"},
      {"MA(C,5);VARP(C,10000);MA(C,3000)", "100", "测试通过。VARP 的周期 10000 建议小于8192，否则将计算缓慢。"},
      {"STICKLINE(C>O,C,MA(C,4096),4,0)", "100", "测试通过。MA 的周期 4096 建议小于1024，否则将计算缓慢。"},
      {"MA(C,N*100)", "100", "测试通过。"},
  };
  for (const Case &c : cases) {
    auto d = NewEditor();
    // N runs from 1 up to the case's maximum, with a default of 5.
    FillGrid(*d, {{"N", "1", c.paramMax, "5"}});
    d->RichEdit1->Text = c.formula;
    // The warning is added to the pass status, and the test still returns true.
    EXPECT_TRUE(d->TestFormula()) << c.formula;
    EXPECT_EQ(Status(*d), c.status) << c.formula;
  }
}

TEST_F(EditorTestFormulaTest, EveryParameterStartsAtItsDefault) {
  auto d = NewEditor();
  d->Edit1->Text = "DEFS";
  FillGrid(*d, {{"A", "1", "100", "12"}, {"B", "0", "1", "0.25"}});
  d->RichEdit1->Text = "MA(C,A)*B";
  // The click stores the indicator in WorkIndex, whose parameters are checked below.
  d->Button1Click(d->Button1);
  ASSERT_EQ(d->WorkIndex.paramCount, 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    const CZkIndexParam p = d->WorkIndex.params[i];
    // Each parameter's value is set from its default, and reserved is 1 for every parameter.
    EXPECT_EQ(double{p.value}, double{p.defaultValue});
    EXPECT_EQ(double{p.reserved}, 1.0);
  }
  const CZkIndexParam second = d->WorkIndex.params[1];
  // The fractional default 0.25 comes through unchanged.
  EXPECT_EQ(double{second.defaultValue}, 0.25);
}

}  // namespace
}  // namespace editortestformulatest
