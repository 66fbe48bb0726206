// The function browser: its lists per category, the entries' texts, the
// help of the chosen entry and SelectedFunction; the table of the
// language's other words it lists after the built-ins.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "formula/dialogs/Indexeditor/EditorSymbolTable.h"
#include "formula/dialogs/Indexfunction/Indexfunction.h"
#include "formula/functions/BuiltinTable.h"

namespace functionbrowsertest {
namespace {

// Rows of both tables of a category (0: all).
int RowsOf(int category) {
  // Counts rows that the two tables report for the category: first the built-in functions, then
  // the editor symbols. A row whose getter returns false is skipped, and category 0 counts every
  // row.
  int n = 0;
  BuiltinFunctionRow row;
  for (int i = 0; i < GetBuiltinFunctionCount(); ++i) {
    if (GetBuiltinFunction(i, &row) && (category == 0 || row.category == category)) ++n;
  }
  for (int i = 0; i < kEditorSymbolCount; ++i) {
    if (GetEditorSymbol(i, &row) && (category == 0 || row.category == category)) ++n;
  }
  return n;
}

TEST(FunctionBrowserTest, ListsEveryEntryOfTheChosenCategory) {
  // A new dialog shows index 0 of the category list with 143 entries. Its 11 categories are index
  // 0 for every entry plus the 10 categories tried below.
  TIndexFunctionDlg d(nullptr);
  EXPECT_EQ(d.Caption(), "指标函数");
  ASSERT_EQ(d.ListBox1->Count, 11);
  EXPECT_EQ(d.ListBox2->Count(), 143) << "全部";
  // Each category's list must match RowsOf counted over both tables.
  for (int category = 1; category <= 10; ++category) {
    d.ListBox1->ItemIndex = category;
    d.ListBox1Click(d.ListBox1);
    EXPECT_EQ(d.ListBox2->Count(), RowsOf(category)) << category;
  }
  // Index 9 lists 15 entries, which the test labels as operators.
  d.ListBox1->ItemIndex = 9;
  d.ListBox1Click(d.ListBox1);
  EXPECT_EQ(d.ListBox2->Count(), 15) << "运算符";
}

TEST(FunctionBrowserTest, EntriesAreSortedAndTheFirstIsChosen) {
  TIndexFunctionDlg d(nullptr);
  // The list is sorted. Its first entry is chosen on opening, so SelectedFunction and the help
  // memo are filled before any click.
  EXPECT_TRUE(d.ListBox2->Sorted());
  ASSERT_GT(d.ListBox2->Count, 1);
  EXPECT_EQ(d.ListBox2->ItemIndex(), 0);
  EXPECT_NE(d.SelectedFunction.name[0], '\0');
  EXPECT_FALSE(AnsiString(d.Memo1->Text).empty());
  std::set<std::string> names;
  for (int i = 0; i < d.ListBox2->Count; ++i) {
    const AnsiString entry = d.ListBox2->Items()->Strings[i];
    // No entry is longer than 63 bytes.
    EXPECT_LE(entry.size(), 63u) << entry;
    names.insert(FunctionEntryName(entry));
  }
  // The 143 distinct names equal the entry count, so FunctionEntryName takes a different word from
  // every entry.
  EXPECT_EQ(names.size(), 143u) << "every entry names its own word";
}

TEST(FunctionBrowserTest, ChoosingAnEntryShowsItsWholeHelp) {
  struct Case {
    const char *name;
    int maxArgs;
    const char *helpStart;
  };
  // A null helpStart skips the help check for MAX. REFLINE and the two operator entries take no
  // arguments.
  const Case cases[] = {
      {"MA", 2, "求简单移动平均。\r\n用法：MA(X,N)"},
      {"MAX", 16, nullptr},
      {"REFLINE", 0, "设定指标参考线。\r\n用法：REFLINE:A,B,C..."},
      {"()", 0, "括号。"},
      {"\"\"", 0, "跨品种引用数据。"},
  };
  TIndexFunctionDlg d(nullptr);
  for (const Case &c : cases) {
    int at = -1;
    // The whole list is searched by name, and the last match is kept, so -1 means the name is not
    // listed.
    for (int i = 0; i < d.ListBox2->Count; ++i) {
      if (FunctionEntryName(d.ListBox2->Items()->Strings[i]) == c.name) at = i;
    }
    ASSERT_GE(at, 0) << c.name;
    d.ListBox2->ItemIndex = at;
    d.ListBox2Click(d.ListBox2);
    EXPECT_STREQ(d.SelectedFunction.name, c.name);
    EXPECT_EQ(d.SelectedFunction.maxArgs, c.maxArgs) << c.name;
    if (c.helpStart != nullptr) {
      // rfind with a start of 0 returns 0 only when the memo text begins with helpStart.
      EXPECT_EQ(AnsiString(d.Memo1->Text).rfind(c.helpStart, 0), 0u) << c.name;
    }
  }
  // Switching to category index 4 chooses that list's first entry, which must be a drawing entry.
  d.ListBox1->ItemIndex = 4;
  d.ListBox1Click(d.ListBox1);
  EXPECT_EQ(d.SelectedFunction.category, kCatDrawing) << "a new category chooses its first entry";
}

TEST(FunctionBrowserTest, AnEntryCutsALongSummaryOnACharacterBoundary) {
  // The zeroed row ends the help text after the memcpy, because the memcpy copies no terminator.
  BuiltinFunctionRow row{};
  std::strcpy(row.name, "LONG");
  std::string help;
  for (int i = 0; i < 40; ++i) help += "长";
  help += "\n用法：LONG";
  std::memcpy(row.help, help.data(), help.size());
  const AnsiString entry = FunctionListEntry(row);
  EXPECT_EQ(entry.substr(0, 16), "LONG            ");
  // The name is padded to 16 columns. The summary before the line feed is then cut at whole
  // characters: 23 characters of 2 bytes make 16 + 46 = 62, while 24 would make 64.
  EXPECT_EQ(entry.size(), 62u) << "16 + 23 characters of 2 bytes; the 24th would pass 63";
  EXPECT_EQ(FunctionEntryName(entry), "LONG");
}

TEST(EditorSymbolTableTest, RowsFollowTheLanguageTable) {
  struct Case {
    const char *name;
    uint8_t category;
    int args;
    int32_t flags;
    const char *firstLines;
  };
  const Case cases[] = {
      {"DRAWTEXT", kCatDrawing, 3, 0, "输出文字。\n用法：DRAWTEXT(CON,P,T)\n"},
      {"DRAWGBK", kCatDrawing, 4, 0, "设置渐变背景色。\n用法：DRAWGBK(CON,C1,C2,D)\n"},
      {"POLYLINE", kCatDrawing, 2, kBuiltinWholeSeries, "绘制折线。\n用法：POLYLINE(CON,P)\n"},
      {"DRAWLINE", kCatDrawing, 5, kBuiltinWholeSeries, "绘制直线。\n用法：DRAWLINE(CON1,P1,CON2,P2,EXP)\n"},
      {"COLOR", kCatDrawing, 0, 0, "指定指标线的颜色。\n用法：COLORBBGGRR 或 COLORSYSCOLORX\n"},
      {"<>", kCatOperator, 0, 0, "不等。\n"},
      {"\"\"", kCatOperator, 0, 0, "跨品种引用数据。\n"},
  };
  for (const Case &c : cases) {
    BuiltinFunctionRow row;
    // Each symbol must have equal minimum and maximum argument counts, the given flags and no
    // implementation, and its help must begin with the listed lines.
    ASSERT_TRUE(FindEditorSymbol(c.name, &row)) << c.name;
    EXPECT_EQ(row.category, c.category) << c.name;
    EXPECT_EQ(row.minArgs, c.args) << c.name;
    EXPECT_EQ(row.maxArgs, c.args) << c.name;
    EXPECT_EQ(row.flags, c.flags) << c.name;
    EXPECT_EQ(row.implementation, nullptr);
    EXPECT_EQ(std::string(row.help).rfind(c.firstLines, 0), 0u) << c.name;
  }
  BuiltinFunctionRow row;
  // Lookup ignores case. MA is not an editor symbol, and index 43 returns false.
  EXPECT_TRUE(FindEditorSymbol("drawtext", &row)) << "names without regard to case";
  EXPECT_FALSE(FindEditorSymbol("MA", &row));
  EXPECT_FALSE(GetEditorSymbol(43, &row));
}

// Every help text: a summary, then lines of the four kinds, and further
// lines beyond the syntax for every row.
TEST(EditorSymbolTableTest, HelpTextsHaveTheirLines) {
  // Every line after the summary must start with one of these four labels.
  const char *const kinds[] = {"用法：", "参数：", "说明：", "示例："};
  for (int i = 0; i < kEditorSymbolCount; ++i) {
    BuiltinFunctionRow row;
    ASSERT_TRUE(GetEditorSymbol(i, &row));
    const std::string help = row.help;
    // The first line feed ends the summary, and a help text without one fails.
    size_t start = help.find('\n');
    ASSERT_NE(start, std::string::npos) << row.name;
    int further = 0;
    while (start != std::string::npos) {
      // On the last line find gives npos, so the length wraps to a huge number and substr stops at
      // the end of the text.
      const std::string line = help.substr(start + 1, help.find('\n', start + 1) - start - 1);
      bool known = false;
      for (const char *k : kinds) known = known || line.rfind(k, 0) == 0;
      EXPECT_TRUE(known) << row.name << ": " << line;
      // Lines other than the syntax line are counted, and every symbol needs at least one.
      if (line.rfind("用法：", 0) != 0) ++further;
      start = help.find('\n', start + 1);
    }
    EXPECT_GT(further, 0) << row.name;
  }
}

}  // namespace
}  // namespace functionbrowsertest
