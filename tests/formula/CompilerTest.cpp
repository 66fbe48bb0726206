// What the compilers make of accepted formulas: variables and their
// attributes, reverse Polish items, reference lines, drawings.
#include <gtest/gtest.h>

#include "core/env/ColorFont.h"
#include "formula/compiler/FormulaText.h"
#include "tests/formula/FormulaTestSupport.h"

namespace formulatest {
namespace {

const CZkIndexVariable &Var(const CZkIndex &index, int n) {
  const CZkIndexVariable *v = index.GetVariable(n);
  EXPECT_NE(v, nullptr);
  static CZkIndexVariable empty;
  return v != nullptr ? *v : empty;
}

TEST(CompilerTest, ReversePolishOrder) {
  const std::vector<CZkIndexParam> params = {MakeParam("A", 1), MakeParam("B", 2), MakeParam("C1", 3),
                                             MakeParam("D", 4), MakeParam("E", 5)};
  struct Case {
    const char *formula;
    const char *rpn;
  } cases[] = {
      {"A+B*C1-D", "A B C1 * + D -"},
      {"A>B AND C1<D OR E", "A B > C1 D < AND E OR"},
      {"(A+B)*C1", "A B + C1 *"},
      {"-A*B", "0 A B * -"},
      {"10-4-3", "10 4 - 3 -"},
      {"A=B<>C1", "A B = C1 <>"},
      {"A OR B AND C1", "A B C1 AND OR"},
      {"A<=B=C1>=D", "A B <= C1 D >= ="},
      {"2*(-3)", "2 0 3 - *"},
      {"A>-3", "A 0 3 - >"},
      {"+A", "A"},
      {".5+A", "0.5 A +"},
      {"A AND(B)", "A B AND"},
      {"A OR -B", "A 0 B - OR"},
      {"MA(C,5)", "MA"},
      {"C {comment} +O", "C O +"},
      {"'ABCDEFGHI'", "'ABCDEFG'"},
      {"\"IF2309$CLOSE\"", "IF2309$"},
      {"\"sh600000$C\"+1", "600000$ 1 +"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    auto index = Compiled(c.formula, params);
    ASSERT_EQ(std::string(index->errorText), "");
    const CZkIndexVariable &v = Var(*index, 0);
    ASSERT_NE(v.expression, nullptr);
    EXPECT_EQ(RpnText(*index, *v.expression), c.rpn);
  }
}

TEST(CompilerTest, FunctionArgumentsAreTheirOwnExpressions) {
  auto index = Compiled("X:MA(C+1,5*2)");
  ASSERT_NE(index->variables, nullptr);
  const CZkIndexExpression &e = *index->variables->expression;
  ASSERT_EQ(e.count, 1u);
  EXPECT_EQ(e.items[0].kind, kRpnFunction);
  const CZkIndexExpressionFunction *f = e.GetFunction(0);
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->name, "MA");
  EXPECT_NE(f->implementation, nullptr);
  ASSERT_NE(f->arguments, nullptr);
  EXPECT_EQ(RpnText(*index, *f->arguments), "C 1 +");
  ASSERT_NE(f->arguments->next, nullptr);
  EXPECT_EQ(RpnText(*index, *f->arguments->next), "5 2 *");
  EXPECT_EQ(f->arguments->next->next, nullptr);
}

TEST(CompilerTest, StatementsAndNames) {
  auto index = Compiled("X:C;Y:=X*2;X+Y");
  ASSERT_EQ(std::string(index->errorText), "");
  EXPECT_STREQ(Var(*index, 0).name, "X");
  EXPECT_EQ(Var(*index, 0).flags & kVarOutput, kVarOutput);
  EXPECT_STREQ(Var(*index, 1).name, "Y");
  EXPECT_EQ(Var(*index, 1).flags & kVarOutput, 0u);
  EXPECT_STREQ(Var(*index, 2).name, "");
  EXPECT_EQ(Var(*index, 2).flags & kVarOutput, kVarOutput);
  EXPECT_EQ(index->GetVariable(3), nullptr);
  EXPECT_EQ(RpnText(*index, *Var(*index, 1).expression), "X 2 *");
  EXPECT_EQ(index->FindVariable("y"), 1);
  EXPECT_EQ(std::string(index->FormulaText()), "X:C;Y:=X*2;X+Y");

  // Lower case is read as upper case; GBK names keep both bytes; blanks may
  // stand before the colon; empty statements are allowed.
  index = Compiled(" x :c;;均线:ma(c,5);均线*2;");
  ASSERT_EQ(std::string(index->errorText), "");
  EXPECT_STREQ(Var(*index, 0).name, "X");
  EXPECT_STREQ(Var(*index, 1).name, "均线");
  EXPECT_EQ(RpnText(*index, *Var(*index, 2).expression), "均线 2 *");
  EXPECT_EQ(std::string(index->FormulaText()), " X :C;;均线:MA(C,5);均线*2;");

  // A 15-byte name is the longest; a statement may name itself.
  index = Compiled("ABCDEFGHIJKLMNO:C;S:S+1");
  ASSERT_EQ(std::string(index->errorText), "");
  EXPECT_STREQ(Var(*index, 0).name, "ABCDEFGHIJKLMNO");
  EXPECT_EQ(RpnText(*index, *Var(*index, 1).expression), "SELF 1 +");

  // A variable named like a built-in hides it as a bare name, a parameter
  // comes first.
  index = Compiled("C:O;C+1", {});
  ASSERT_EQ(std::string(index->errorText), "");
  EXPECT_EQ(Var(*index, 1).expression->items[0].kind, kRpnVariable);
  index = Compiled("X:VOL;H", {MakeParam("VOL", 7), MakeParam("H", 1)});
  ASSERT_EQ(std::string(index->errorText), "");
  EXPECT_EQ(Var(*index, 0).expression->items[0].kind, kRpnParameter);
  EXPECT_EQ(Var(*index, 1).expression->items[0].kind, kRpnParameter);
}

TEST(CompilerTest, UpperCasingKeepsDoubleByteCharacters) {
  // 0x81 0x61 is one character whose trail byte is a lower-case letter.
  char text[] = "ab\x81\x61z";
  UpperCaseFormula(text);
  EXPECT_STREQ(text, "AB\x81\x61Z");
}

TEST(CompilerTest, Attributes) {
  auto index = Compiled(
      "A:C,STICK;B:C,COLORRED ;C1:C,COLOR0000FF,LINETHICK3 {x},PRECIS2;D:C,COLORSYSCOLOR7;E:C,COLORSYSCOLOR07;"
      "F:C,COLORBLUE,COLORSYSCOLOR0,KSTICK;G:C,COLORSTICK;H1:C,POINTFIGURE;I:C,SSL_ZENKINTERNAL,CROSSDOT");
  ASSERT_EQ(std::string(index->errorText), "");
  EXPECT_EQ(Var(*index, 0).style, kStyleStick);
  EXPECT_EQ(Var(*index, 0).precision, 4u);
  EXPECT_EQ(Var(*index, 0).lineThick, 1u);
  EXPECT_EQ(Var(*index, 1).colour, 0x0000FFu);
  EXPECT_EQ(Var(*index, 1).flags & (kVarHasColor | kVarSchemeColor), kVarHasColor);
  EXPECT_EQ(Var(*index, 2).colour, 0x0000FFu);
  EXPECT_EQ(Var(*index, 2).lineThick, 3u);
  EXPECT_EQ(Var(*index, 2).precision, 2u);
  EXPECT_EQ(Var(*index, 3).flags & kVarSchemeColor, kVarSchemeColor);
  EXPECT_EQ(Var(*index, 3).colourEntry, &ColorTable[7]);
  EXPECT_EQ(Var(*index, 4).colourEntry, &ColorTable[7]);
  EXPECT_FALSE(Var(*index, 3).UsesSchemeColor0());
  EXPECT_TRUE(Var(*index, 5).UsesSchemeColor0());
  EXPECT_EQ(Var(*index, 5).style, kStyleKStick);
  EXPECT_EQ(Var(*index, 6).style, kStyleColorStick);
  EXPECT_EQ(Var(*index, 7).style, kStylePointFigure);
  EXPECT_EQ(Var(*index, 8).style, kStyleCrossDot);  // the last given wins

  // A scheme colour follows the scheme.
  const int32_t saved = ColorTable[7];
  ColorTable[7] = 0x123456;
  EXPECT_EQ(Var(*index, 3).GetColor(), 0x123456u);
  ColorTable[7] = saved;

  struct Colour {
    const char *word;
    uint32_t value;
  } colours[] = {{"RED", 0x0000FF},   {"GREEN", 0x00FF00},  {"LIGREEN", 0x00FF84}, {"MAGENTA", 0xFF00FF},
                 {"FUCHSIA", 0xFF00FF}, {"BROWN", 0x000084}, {"LIBLUE", 0xFFFF00}, {"123ABC", 0x123ABC},
                 {"yellow", 0x00FFFF}};
  for (const Colour &c : colours) {
    auto one = Compiled(std::string("X:C,COLOR") + c.word);
    ASSERT_EQ(std::string(one->errorText), "") << c.word;
    EXPECT_EQ(Var(*one, 0).colour, c.value) << c.word;
  }
}

TEST(CompilerTest, ReferenceLines) {
  auto index = Compiled("REFLINE:20,50,80;C");
  ASSERT_EQ(index->refLineCount, 3u);
  EXPECT_EQ(index->GetRefLine(1)->value, 50);
  EXPECT_EQ(index->GetRefLine(1)->decimals, 0);

  index = Compiled("REFLINE:1.25,+3, - {c} .5,1.250,-0.5");
  ASSERT_EQ(std::string(index->errorText), "");
  ASSERT_EQ(index->refLineCount, 3u);  // 1.250 equals 1.25, -0.5 comes twice
  EXPECT_EQ(index->refLines[0].value, 1.25);
  EXPECT_EQ(index->refLines[0].decimals, 2);
  EXPECT_EQ(index->refLines[1].value, 3);
  EXPECT_EQ(index->refLines[1].decimals, 0);
  EXPECT_EQ(index->refLines[2].value, -0.5);
  EXPECT_EQ(index->refLines[2].decimals, 1);
  EXPECT_EQ(index->variables, nullptr);

  std::string many = "REFLINE:";
  for (int i = 1; i <= 20; ++i) many += std::to_string(i) + (i < 20 ? "," : "");
  index = Compiled(many);
  ASSERT_EQ(std::string(index->errorText), "");
  EXPECT_EQ(index->refLineCount, 16u);  // the rest are dropped
  EXPECT_EQ(index->refLines[15].value, 16);

  index = Compiled("REFLINE:;C");
  ASSERT_EQ(std::string(index->errorText), "");
  EXPECT_EQ(index->refLineCount, 0u);
  EXPECT_NE(index->variables, nullptr);
}

TEST(CompilerTest, DrawingStatements) {
  auto index = Compiled(
      "DRAWTEXT(C>O,H,'Up'),ALIGN2,VALIGN3,COLORRED,FONTSIZE12;DRAWICON(C<O,L,14);"
      "PARTLINE(C>O,C),CIRCLEDOT,LINETHICK2;DRAWKLINE(H,O,L,C);DRAWBKBMP(1,'BG')");
  ASSERT_EQ(std::string(index->errorText), "");
  EXPECT_EQ(index->variables, nullptr);
  const CZkIndexDraw *d = index->drawings;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, kDrawText);
  EXPECT_STREQ(d->text, "UP");  // the whole text is upper-cased before compiling
  EXPECT_EQ(d->alignment, 0x00030002u);
  EXPECT_EQ(d->color, 0x0000FFu);
  EXPECT_EQ(d->fontSize, 12);
  EXPECT_EQ(RpnText(*index, *d->condition), "C O >");
  EXPECT_EQ(RpnText(*index, *d->args[0]), "H");
  d = d->next;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, kDrawIcon);
  int32_t icon = 0;
  std::memcpy(&icon, d->text, sizeof icon);
  EXPECT_EQ(icon, 14);
  EXPECT_EQ(d->color, 0xFFFFFFFFu);
  EXPECT_EQ(d->alignment, 0x00010001u);
  d = d->next;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, kPartLine);
  EXPECT_EQ(d->lineStyle, kStyleCircleDot);
  EXPECT_EQ(d->lineThick, 2);
  d = d->next;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, kDrawKLine);
  EXPECT_EQ(d->condition, nullptr);
  EXPECT_EQ(RpnText(*index, *d->args[3]), "C");
  d = d->next;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, kDrawBkBmp);
  EXPECT_STREQ(d->text, "BG");
  EXPECT_EQ(d->next, nullptr);
  EXPECT_EQ(index->flags & kIndexWholeSeries, 0u);

  // 259 bytes is the longest text.
  index = Compiled("DRAWTEXT(1,H,'" + std::string(259, 'x') + "')");
  ASSERT_EQ(std::string(index->errorText), "");
  EXPECT_EQ(std::strlen(index->drawings->text), 259u);
}

TEST(CompilerTest, WholeSeriesFlag) {
  struct Case {
    const char *formula;
    bool whole;
  } cases[] = {
      {"MA(C,5)", false},         {"ZIG(3,5)", true},       {"X:C;Y:1+REFX(C,2)", true},
      {"SAR(10,2,20)", true},     {"MA(FILTER(C>O,3),2)", true}, {"DRAWLINE(C>O,H,C<O,L,0)", true},
      {"POLYLINE(C>O,C)", true},  {"DRAWTEXT(BACKSET(C>O,2),H,'A')", true}, {"REF(C,1)", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    auto index = Compiled(c.formula);
    ASSERT_EQ(std::string(index->errorText), "");
    EXPECT_EQ((index->flags & kIndexWholeSeries) != 0, c.whole);
  }
  auto index = Compiled("X:C;Y:SAR(10,2,20)");
  EXPECT_EQ(Var(*index, 0).flags & kVarWholeSeries, 0u);
  EXPECT_EQ(Var(*index, 1).flags & kVarWholeSeries, kVarWholeSeries);
}

TEST(CompilerTest, RecordOperations) {
  CZkIndex index;
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(index.AddParam(MakeParam(("P" + std::to_string(i)).c_str(), i)));
  }
  EXPECT_FALSE(index.AddParam(MakeParam("EXTRA", 1)));
  EXPECT_EQ(index.FindParam("p15"), 15);
  EXPECT_EQ(index.GetParam(16), nullptr);

  CZkIndex other;
  other.AddParam(MakeParam("N", 1));
  EXPECT_FALSE(other.AddParam(MakeParam("n", 2)));  // names compare without case
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(other.AddRefLine(i, 0));
  EXPECT_TRUE(other.AddRefLine(3, 1));  // equal value: accepted, nothing added
  EXPECT_FALSE(other.AddRefLine(99, 0));
  EXPECT_EQ(other.refLineCount, 16u);

  // Assign copies texts and parameters but neither compiled form nor lines.
  other.SetUsageText("usage");
  std::strcpy(other.name, "SRC");
  ASSERT_TRUE(other.Compile("X:C*N;REFLINE:5", true));
  CZkIndex copy;
  copy.Assign(other);
  EXPECT_STREQ(copy.name, "SRC");
  EXPECT_STREQ(copy.usage, "usage");
  EXPECT_EQ(std::string(copy.FormulaText()), "X:C*N;REFLINE:5");
  EXPECT_EQ(copy.variables, nullptr);
  EXPECT_EQ(copy.refLineCount, 0u);
  EXPECT_EQ(copy.paramCount, 1u);

  CZkIndex compiled;
  EXPECT_TRUE(compiled.AssignAndCompile(other));
  EXPECT_NE(compiled.variables, nullptr);
  EXPECT_EQ(compiled.refLineCount, 1u);

  // A name cut to 15 bytes never splits a double-byte character.
  CZkIndexVariable v;
  v.SetName("ABCDEFGHIJKLMN均线");
  EXPECT_STREQ(v.name, "ABCDEFGHIJKLMN");
  v.SetName("ABCDEFGHIJKLM均线");
  EXPECT_STREQ(v.name, "ABCDEFGHIJKLM均");
}

TEST(CompilerTest, InstrumentCheckWithoutMarkets) {
  CZkIndex index;
  EXPECT_FALSE(index.Compile("\"IF2309$C\"", false));
  EXPECT_EQ(std::string(index.errorText), "错误，指定的品种不存在。");
  EXPECT_EQ(index.errorPos, 1);
  EXPECT_EQ(index.errorLen, 6);
  EXPECT_TRUE(index.Compile("\"IF2309$C\"", true));
}

}  // namespace
}  // namespace formulatest
