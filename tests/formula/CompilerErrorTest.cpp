// Every compiler message with the byte position and length it marks.
#include <gtest/gtest.h>

#include "tests/formula/FormulaTestSupport.h"

namespace formulatest {
namespace {

struct ErrorCase {
  const char *formula;
  const char *message;
  int32_t position;
  int32_t length;
};

void CheckErrors(const std::vector<ErrorCase> &cases, const std::vector<CZkIndexParam> &params = {}) {
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.formula);
    auto index = Compiled(c.formula, params);
    EXPECT_EQ(std::string(index->errorText), std::string(c.message));
    EXPECT_EQ(index->errorPos, c.position);
    EXPECT_EQ(index->errorLen, c.length);
    EXPECT_EQ(index->variables, nullptr);
    EXPECT_EQ(index->drawings, nullptr);
  }
}

TEST(CompilerErrorTest, Statements) {
  CheckErrors({
      {"", "指标公式不能为空。", 0, 0},
      {"  {only a comment} \t", "指标公式不能为空。", 0, 0},
      {",C", "语法错误。", 0, 1},
      {"C;  ,X", "语法错误。", 4, 1},
      {")", "语法错误。", 0, 1},
      {"C)", "语法错误。", 1, 1},
      {"ABCDEFGHIJKLMNOP:C", "变量名太长，名称最长为 15 个字符。", 0, 16},
      {"X:C;X:O", "变量名称与已有变量相同，请使用其它名称。", 4, 1},
      {"x:c;X :o", "变量名称与已有变量相同，请使用其它名称。", 4, 1},
      {"X:;", "变量的表达式不能为空。", 0, 1},
      {"LONGNAME:= {c} ,1", "变量的表达式不能为空。", 0, 8},
      {"REFLINE:1;REFLINE:2", "参考线重复定义。", 10, 7},
      {"REFLINE:1.2.3", "语法错误，数值格式不正确。", 8, 5},
      {"REFLINE:abc", "设置参考线时必须使用数值。", 8, 1},
      {"REFLINE:10,,20", "设置参考线时必须使用数值。", 11, 1},
      {"REFLINE:1 2", "语法错误，数值格式不正确。", 10, 1},
      {"REFLINE:- {x} 5x", "语法错误，数值格式不正确。", 15, 1},
  });
}

TEST(CompilerErrorTest, NamesOfParameters) {
  CheckErrors({{"N:C", "变量名称与参数名称重复，请使用其它名称。", 0, 1},
               {"X:N(C)", "不支持此函数。", 2, 1},  // not a built-in at all
               {"X:C;Y:MA(C,M1)", "变量未定义。", 11, 2}},
              {MakeParam("n", 5), MakeParam("N2", 3)});
  // A parameter named like a built-in hides it for calls.
  CheckErrors({{"X:MA(C,5)", "由于已定义了同名的参数，此函数不再可用。请更改同名参数的名称。", 2, 2}}, {MakeParam("MA", 5)});
}

TEST(CompilerErrorTest, Attributes) {
  CheckErrors({
      {"X:C,STICK ;", "语法错误。", 9, 1},
      {"X:C,STICKS", "语法错误。", 9, 1},
      {"X:C,COLOR00FF", "颜色值格式不正确。", 9, 4},
      {"X:C,COLORFFGGFF", "颜色值格式不正确。", 11, 1},
      {"X:C,COLORPINK", "颜色值格式不正确。", 9, 4},
      {"X:C,COLORSYSCOLOR64", "颜色值格式不正确。", 17, 2},
      {"X:C,COLORSYSCOLOR6A", "颜色值格式不正确。", 18, 1},
      {"X:C,COLORSYSCOLOR", "颜色值格式不正确。", 17, 0},
      {"X:C,PRECIS", "语法错误。", 10, 0},
      {"X:C,PRECIS ,", "语法错误。", 10, 1},
      {"X:C,PRECIS7", "此处需要十进制整数，取值范围 0 - 6 。", 10, 1},
      {"X:C,PRECIS3X", "此处需要十进制整数，取值范围 0 - 6 。", 11, 1},
      {"X:C,PRECIS12345678901", "数值太长。此处取值范围为 0 - 6 。", 10, 11},
      {"X:C,LINETHICK", "语法错误。此处需要十进制整数，取值范围 0 - 7 。", 13, 0},
      {"X:C,LINETHICK8;", "此处需要十进制整数，取值范围 0 - 7 。", 13, 1},
      {"X:C,LINETHICK1X", "此处需要十进制整数，取值范围 0 - 7 。", 14, 1},
      {"X:C,LINETHICK00000000001", "数值太长。此处取值范围为 0 - 7 。", 13, 11},
      {"X:C,FOO", "控制符不可识别或不可在此使用。", 4, 3},
      {"X:C, ,", "控制符不可识别或不可在此使用。", 5, 1},
      {"X:C,STICK,FONTSIZE9", "控制符不可识别或不可在此使用。", 10, 9},
      {"X:C,PRECIS2 X", "语法错误。", 12, 1},
  });
}

TEST(CompilerErrorTest, Expressions) {
  CheckErrors({
      {"2*-3", "语法错误。", 2, 1},
      {"C+*O", "语法错误。", 2, 1},
      {"C<>", "表达式意外结束。", 3, 0},
      {"C+;", "表达式意外结束。", 2, 1},
      {"X:C AND", "表达式意外结束。", 7, 0},
      {"AND C", "语法错误。", 0, 3},
      {"C >= >= O", "语法错误。", 5, 2},
      {"(C", "括号不匹配。", 2, 0},
      {"((C)+O;", "括号不匹配。", 6, 1},
      {"C{x}+O", "错误字符。", 1, 1},
      {"C+\x80", "错误字符。", 2, 1},
      {"C+\x81\x30", "错误字符。", 2, 1},
      {"C # O", "错误字符。", 2, 1},
      {"1.2.3", "语法错误，数值格式不正确。", 3, 1},
      {"1234567890123456789012345678901234", "数值太长。", 0, 34},
      {"2*.5", "运算符使用有误。", 2, 1},
      {"C .5", "语法错误。", 2, 1},
      {"C+.", "语法错误。", 2, 1},
      {"C 5", "语法错误。", 2, 1},
      {"'AB", "缺少对应的 ' 。", 0, 1},
      {"C+'AB'", "语法错误。", 2, 1},
      {"FOO", "变量未定义。", 0, 3},
      {"ABCDEFGHIJKLMNOP+1", "变量未定义。", 0, 16},
      {"FOO(1)", "不支持此函数。", 0, 3},
      {"ABCDEFGHIJKLMNOP(1)", "不支持此函数。", 0, 16},
      {"X:DRAWTEXT(C>O,H,'A')", "绘图函数应单独使用，且不能有名称。", 2, 8},
      {"MA:C;MA(C,5)", "由于已定义了同名的变量，此函数不再可用。请更改同名变量的名称。", 5, 2},
      {"MA(C)", "函数缺少参数。", 0, 2},
      {"X:C;Y:MA(C,5,1)", "函数参数过多。", 13, 1},
      {"MA(C,)", "语法错误。", 5, 1},
      {"MA(C,'AB')", "语法错误。", 5, 1},
      {"MA( ,5)", "语法错误。", 4, 1},
      {"MA(C,5", "语法错误。", 6, 0},
      {"MA(C 5)", "语法错误。", 5, 1},
      {"C C", "语法错误。", 2, 1},
      {"C MA(C,5)", "语法错误。", 2, 1},
      {"X:C;Y:MA(C,FOO)", "变量未定义。", 11, 3},
      {"MAX(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)", "函数参数过多。", 43, 2},
      {"SELFREF:SELFREF2+1", "变量未定义。", 8, 8},
  });
}

TEST(CompilerErrorTest, CrossInstrumentReferences) {
  CheckErrors({
      {"\"IF2309\"", "语法错误，目前仅支持跨品种数据调用。", 0, 1},
      {"C+\"IF2309$C", "语法错误，无与之匹配的 \" 。", 2, 1},
      {"\"$C\"", "语法错误，请指定需要引用数据的品种代码。", 1, 1},
      {"\"IF$\"", "语法错误，请指定需要引用的数据类型。", 3, 1},
      {"\"IF2309$MA\"", "语法错误，数据类型不可引用。", 8, 2},
      {"\"IF2309$FOO\"", "语法错误，指定的数据类型不存在。", 8, 3},
      {"\"IF23090$C\"", "语法错误，品种代码太长。", 1, 7},
      {"\"SX600000$C\"", "语法错误，品种代码太长。", 1, 8},
      {"C \"IF2309$C\"", "语法错误。", 2, 1},
  });
}

TEST(CompilerErrorTest, DrawingStatements) {
  CheckErrors({
      {"DRAWTEXT(C>O,H,'')", "文字不能为空。", 15, 2},
      {"DRAWBMP(C>O,H,'')", "图片路径不能为空。", 14, 2},
      {"DRAWTEXT(C>O,H,'ABC", "表达式意外结束。", 15, 4},
      {"DRAWTEXT(C>O,H,A)", "此处应使用字符串。", 15, 1},
      {"DRAWTEXT(C>O,H)", "函数缺少参数。", 14, 1},
      {"DRAWTEXT C", "语法错误。", 9, 1},
      {"DRAWTEXT(,H,'A')", "语法错误。", 9, 1},
      {"DRAWTEXT(C>O,,'A')", "语法错误。", 13, 1},
      {"DRAWTEXT(C>O,H,'A'", "语法错误。", 18, 0},
      {"DRAWTEXT(C>O,H,'A' X)", "语法错误。", 19, 1},
      {"DRAWICON(C>O,L,15)", "此处需要十进制整数，取值范围 1 - 14 。", 15, 2},
      {"DRAWICON(C>O,L,0)", "此处需要十进制整数，取值范围 1 - 14 。", 15, 1},
      {"DRAWICON(C>O,L,1A)", "此处需要十进制整数，取值范围 1 - 14 。", 16, 1},
      {"DRAWICON(C>O,L,00000000001)", "数值太长。此处取值范围为 1 - 14 。", 15, 11},
      {"DRAWTEXT(C>O,H,'A'),ALIGN3", "此处需要十进制整数，取值范围 0 - 2 。", 25, 1},
      {"DRAWTEXT(C>O,H,'A'),VALIGN", "语法错误。", 26, 0},
      {"DRAWTEXT(C>O,H,'A'),LINETHICK2", "控制符不可识别或不可在此使用。", 20, 10},
      {"DRAWTEXT(C>O,H,'A'),FONTSIZE5", "此处需要十进制整数，取值范围 8 - 72 。", 28, 1},
      {"DRAWTEXT(C>O,H,'A'),FONTSIZE", "语法错误。此处需要十进制整数，取值范围 8 - 72 。", 28, 0},
      {"DRAWTEXT(C>O,H,'A'),CIRCLEDOT", "控制符不可识别或不可在此使用。", 20, 9},
      {"PARTLINE(C>O,H),POINTDOT ", "语法错误。", 24, 1},
      {"VERTLINE(C>O),LINETHICK9", "此处需要十进制整数，取值范围 0 - 7 。", 23, 1},
      {"X:C;VERTLINE(FOO)", "变量未定义。", 13, 3},
  });
  std::string longText = "DRAWTEXT(C>O,H,'" + std::string(260, 'A') + "')";
  std::string longPath = "DRAWBKBMP(C>O,'" + std::string(260, 'A') + "')";
  CheckErrors({{longText.c_str(), "文字长度不能超过256（128个汉字）。", 16, 260},
               {longPath.c_str(), "图片路径长度不能超过 256。", 15, 260}});
}

TEST(CompilerErrorTest, FailedStatementEmptiesTheRecordEmptyFormulaKeepsIt) {
  CZkIndex index;
  std::strcpy(index.name, "MYMA");
  std::strcpy(index.description, "desc");
  index.flags = kIndexSystem | 1;
  index.AddParam(MakeParam("N", 5));
  ASSERT_TRUE(index.Compile("X:MA(C,N)", true));
  ASSERT_NE(index.variables, nullptr);

  EXPECT_FALSE(index.Compile("  ", true));  // empty: only the compiled form goes
  EXPECT_EQ(std::string(index.name), "MYMA");
  EXPECT_EQ(index.paramCount, 1u);
  EXPECT_EQ(index.flags, kIndexSystem | 1);
  EXPECT_EQ(index.variables, nullptr);

  EXPECT_FALSE(index.Compile("X:MA(C,N);Y:Q", true));  // a statement fails: the record is emptied
  EXPECT_EQ(std::string(index.errorText), "变量未定义。");
  EXPECT_EQ(index.errorPos, 12);
  EXPECT_EQ(index.errorLen, 1);
  EXPECT_EQ(std::string(index.name), "");
  EXPECT_EQ(std::string(index.FormulaText()), "");
  EXPECT_EQ(index.paramCount, 0u);
  EXPECT_EQ(index.flags, 0u);
  EXPECT_EQ(index.variables, nullptr);
}

}  // namespace
}  // namespace formulatest
