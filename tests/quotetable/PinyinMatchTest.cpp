// Pinyin initials: the first-level boundaries (I, U and V empty, the end
// mark outside), the second-level table from Setting.ini, and the match of
// typed letters against names.
#include "quotetable/Pinyin/Pinyin.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FormulaKeySettings.h"
#include "tests/support/ProgramTree.h"

namespace {

// Lower bounds of A-Z and the end mark, as the pinyin order of the first
// level puts them.
constexpr uint16_t kBounds[27] = {0xB0A1, 0xB0C5, 0xB2C1, 0xB4EE, 0xB6EA, 0xB7A2, 0xB8C1, 0xB9FE, 0xBBF7,
                                  0xBBF7, 0xBFA6, 0xC0AC, 0xC2E8, 0xC4C3, 0xC5B6, 0xC5BE, 0xC6DA, 0xC8BB,
                                  0xC8F6, 0xCBFA, 0xCDDA, 0xCDDA, 0xCDDA, 0xCEF4, 0xD1B9, 0xD4D1, 0xD7F9};

TEST(PinyinMatchTest, FirstLevelBoundaries) {
  for (int letter = 0; letter < 26; ++letter) {
    const uint16_t low = kBounds[letter];
    const uint16_t high = kBounds[letter + 1];
    if (low == high) continue;
    EXPECT_EQ(PinyinInitialOf(low), letter) << char('A' + letter);
    EXPECT_EQ(PinyinInitialOf(static_cast<uint16_t>(high - 1)), letter) << char('A' + letter);
  }
  EXPECT_EQ(PinyinInitialOf(0xB0A0), -1);
  EXPECT_EQ(PinyinInitialOf(0xD7F9), -1);  // 座, the end mark
  EXPECT_EQ(PinyinInitialOf(0xD8A1), -1);  // second level
  EXPECT_EQ(PinyinInitialOf('A'), -1);
  // I, U and V have no characters at all.
  for (uint32_t c = 0xB0A1; c < 0xD7F9; ++c) {
    const int letter = PinyinInitialOf(static_cast<uint16_t>(c));
    ASSERT_TRUE(letter != 'I' - 'A' && letter != 'U' - 'A' && letter != 'V' - 'A') << std::hex << c;
  }
}

TEST(PinyinMatchTest, TypedTextAgainstNames) {
  const PinyinLevel2 none;
  struct Case {
    const char *name;
    const char *typed;
    bool match;
  };
  const Case cases[] = {
      {"沪深300", "hs", true},
      {"沪深300", "HS3", true},     // letters, then a digit against a digit
      {"沪深300", "s30", true},     // at any position
      {"沪深300", "h.3", true},     // "." stands for one unit of any kind
      {"沪深300", "h.", true},
      {"沪深300", "300", false},    // digits alone never use the initials
      {"沪深300", ".", false},      // no letter
      {"沪深300", "hs3001", false}, // longer than the name
      {"沪深300", "sh", false},
      {"沪深300", "h深", false},    // a typed double-byte character
      {"螺纹钢", "lwg", true},
      {"AB股份", "abg", true},      // letters are units, either case
      {"ab-c", "abc", true},        // other bytes are skipped
      {"ab-c", "b-c", false},
      {"Ａ股", "ag", true},         // full-width capital
      {"一号", "yh", true},
      {"一号", "ih", false},        // nothing has the initial I
      {"", "a", false},
      {"沪深", "", false},
  };
  for (const Case &c : cases) EXPECT_EQ(MatchPinyin(c.name, c.typed, none), c.match) << c.name << " " << c.typed;
}

TEST(PinyinMatchTest, OnlyTheFirstTwentyOneUnitsCount) {
  const PinyinLevel2 none;
  const std::string twenty(20, 'a');
  EXPECT_TRUE(MatchPinyin(twenty + "xy", "ax", none));
  EXPECT_FALSE(MatchPinyin(twenty + "xy", "xy", none));
  // A lead byte at the very end is read no further than the name.
  EXPECT_FALSE(MatchPinyin(std::string("a\xC8", 2), "ar", none));
}

TEST(PinyinMatchTest, SecondLevelTableTakesPairsOfHighBytes) {
  PinyinLevel2 table;
  EXPECT_FALSE(table.any);
  table.SetLetter('X' - 'A', "鑫a鑫");  // pairs: 鑫, "a" and half of 鑫
  EXPECT_TRUE(table.any);
  EXPECT_TRUE(table.Holds('X' - 'A', 0xF6CE));
  EXPECT_EQ(table.chars['X' - 'A'][1], 0);
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += static_cast<char>(0xD8) + std::string(1, static_cast<char>(0xA1 + i));
  table.SetLetter('Z' - 'A', seventeen);
  EXPECT_TRUE(table.Holds('Z' - 'A', 0xD8B0));   // the 16th
  EXPECT_FALSE(table.Holds('Z' - 'A', 0xD8B1));  // the 17th is ignored

  EXPECT_FALSE(MatchPinyin("鑫科", "xk", PinyinLevel2{}));
  EXPECT_TRUE(MatchPinyin("鑫科", "xk", table));
  EXPECT_FALSE(MatchPinyin("鑫科", "zk", table));
}

TEST(PinyinMatchTest, SecondLevelTableFromSettings) {
  ProgramTree tree;
  tree.Write("Zenk/cfg/Setting.ini", std::string(formulakeys::kSection) + "[PYLEVEL2]\r\nX=鑫\r\nB=\r\n");
  PinyinLevel2 table;
  table.SetLetter(0, "啊");  // replaced by the load
  LoadPinyinLevel2(table);
  EXPECT_TRUE(table.any);
  EXPECT_TRUE(table.Holds('X' - 'A', 0xF6CE));
  EXPECT_FALSE(table.Holds(0, 0xB0A1));
  EXPECT_TRUE(MatchPinyin("鑫科", "xk", table));
}

}  // namespace
