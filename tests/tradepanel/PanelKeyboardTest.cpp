// The keyboard page's and the key pad's rules as case tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trading/panel/PanelKeyboard/PanelKeyboard.h"

namespace {

using namespace panelkeyboard;

// Each case joins a nonzero letter to the word with a full stop between them, so '1' and the word
// give "1." followed by the word. Letter 0 returns the word as it is.
TEST(PanelKeyboardTest, ItemTextsFromTheKeyLetters) {
  struct Case {
    char letter;
    const char *word;
    const char *want;
  };
  const Case cases[] = {
      {'1', "买入", "1.买入"},
      {'3', "卖出", "3.卖出"},
      {0, "卖出", "卖出"},  // letter 0: the bare word
      {'a', "转让", "a.转让"},
  };
  for (const Case &c : cases) EXPECT_EQ(ItemText(c.letter, c.word), c.want) << c.want;
}

TEST(PanelKeyboardTest, OffsetFlagOfEachItem) {
  // The table is indexed with item + 1, so item -1 reads index 0. Items -1 and 3 both expect '0',
  // item 1 expects '3' and item 2 expects '1'.
  const char want[] = {'0', '0', '3', '1', '0'};  // items -1 to 3
  for (int item = -1; item < 4; ++item) EXPECT_EQ(OffsetOfItem(item), want[item + 1]) << item;
}

// SteppedPrice moves the price by step ticks but never below one tick: 0.2 stepped down with tick
// 0.2 stays 0.2, and 5 with tick 5 stays 5. An off-tick price lands on the grid: 0.3 down gives
// 0.2, and 3500.1 up gives 3500.2.
TEST(PanelKeyboardTest, PriceSteps) {
  struct Case {
    double price, tick;
    int step;
    double want;
  };
  const Case cases[] = {
      {3500.0, 0.2, -1, 3499.8}, {3500.0, 0.2, 1, 3500.2},  {0.2, 0.2, -1, 0.2},   // the one-tick floor
      {0.3, 0.2, -1, 0.2},       {3500.1, 0.2, 1, 3500.2},  {35010, 10, -1, 35000},
      {35010, 10, 1, 35020},     {1.0, 0.001, -1, 0.999},   {5, 5, -1, 5},
  };
  for (const Case &c : cases) {
    // EXPECT_NEAR with 1e-9 absorbs binary rounding in sums such as 3500.0 - 0.2 and 1.0 - 0.001,
    // which an exact compare could reject.
    EXPECT_NEAR(SteppedPrice(c.price, c.tick, c.step), c.want, 1e-9) << c.price << " " << c.tick << " " << c.step;
  }
}

// The cases expect a price of zero or less, or a zero tick, to be BadPrice. A price equal to a
// 0.0001 tick is BadPrice too. A price off the tick grid is OffTick, and a volume of zero or less
// is BadVolume. When both price and volume are wrong, the price refusal wins.
TEST(PanelKeyboardTest, OrderChecks) {
  struct Case {
    double price, tick;
    int volume;
    Refusal want;
  };
  const Case cases[] = {
      {35010, 10, 1, Refusal::None},      {0, 10, 1, Refusal::BadPrice},        {0.0001, 0.0001, 1, Refusal::BadPrice},
      {-5, 10, 1, Refusal::BadPrice},     {35015, 10, 1, Refusal::OffTick},     {35010, 10, 0, Refusal::BadVolume},
      {35010, 10, -3, Refusal::BadVolume}, {35010, 0, 1, Refusal::BadPrice},    {3499.8, 0.2, 2, Refusal::None},
      {3499.9, 0.2, 2, Refusal::OffTick},  {35015, 10, 0, Refusal::OffTick},    // the price is checked first
  };
  for (const Case &c : cases) {
    EXPECT_EQ(CheckOrder(c.price, c.tick, c.volume), c.want) << c.price << " " << c.tick << " " << c.volume;
  }
}

// Only BadPrice and OffTick produce text. The tick is printed as given, 10 or 0.2, and every
// message ends in two spaces. BadVolume and None both give an empty string.
TEST(PanelKeyboardTest, RefusalTexts) {
  EXPECT_EQ(RefusalText(Refusal::BadPrice, 10, 0), "请填入正确的下单价格。  ");
  EXPECT_EQ(RefusalText(Refusal::OffTick, 10, 0), "下单价格应为 10 的倍数。  ");
  EXPECT_EQ(RefusalText(Refusal::OffTick, 0.2, 1), "下单价格应为 0.2 的倍数。  ");
  EXPECT_EQ(RefusalText(Refusal::BadVolume, 10, 0), "");
  EXPECT_EQ(RefusalText(Refusal::None, 10, 0), "");
}

// The colour is chosen by the item's word whether or not a "n." prefix is present. The bare word
// case matches like the prefixed ones. A word with no colour expects 0.
TEST(PanelKeyboardTest, ItemColours) {
  struct Case {
    const char *item;
    uint32_t want;
  };
  const Case cases[] = {{"1.买入", 0x0000FF}, {"卖出", 0x008000},   {"1.订立", 0},
                        {"2.转今", 0xFF0000}, {"3.转让", 0xD200D2}};
  for (const Case &c : cases) EXPECT_EQ(ItemTextColor(c.item), c.want) << c.item;
}

// ButtonFill returns whether a fill applies and writes the colour through the pointer. orderColor
// 1 and 2 each have a pressed and an unpressed fill. Colours 0 and 3 give no fill, so their colour
// value is not checked.
TEST(PanelKeyboardTest, ButtonFills) {
  struct Case {
    int orderColor;
    bool pressed;
    bool fills;
    uint32_t want;
  };
  const Case cases[] = {{1, true, true, 0xF3E2DC},  {1, false, true, 0xF9EFEC}, {2, true, true, 0xD2D1D3},
                        {2, false, true, 0xD7D6D8}, {0, false, false, 0},       {3, true, false, 0}};
  for (const Case &c : cases) {
    uint32_t colour = 0;
    EXPECT_EQ(ButtonFill(c.orderColor, c.pressed, &colour), c.fills) << c.orderColor;
    if (c.fills) {
      EXPECT_EQ(colour, c.want) << c.orderColor << " " << c.pressed;
    }
  }
}

// The rows of a name written downwards: a two-character name gets a blank
// in the middle.
TEST(PanelKeyboardTest, NameRowsByStrnCopy) {
  // bytes is what NameRowBytes must report for the name. It is also how far the row loop walks,
  // two bytes at a time. A name of four bytes reports 6, which gives three rows. An empty name
  // reports 0 and gives no rows.
  struct Case {
    std::string name;
    int bytes;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"\xD5\xC5", 2, {"\xD5\xC5"}},
      {"\xD5\xC5\xC8\xFD", 6, {"\xD5\xC5", " ", "\xC8\xFD"}},
      {"\xD5\xC5\xC8\xFD\xB7\xE1", 6, {"\xD5\xC5", "\xC8\xFD", "\xB7\xE1"}},
      {"ab", 2, {"ab"}},
      {"", 0, {}},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(NameRowBytes(c.name), c.bytes) << c.name;
    std::vector<std::string> rows;
    for (int i = 0; i < c.bytes; i += 2) {
      // The buffer starts filled with 'x' rather than zeros. If StrnCopy left a row unterminated,
      // the stray letters would show up in the pushed string.
      char row[4] = {'x', 'x', 'x', 'x'};
      // The last argument is the byte offset into the name, and 2 is the most bytes to copy, so
      // each row holds one two-byte character.
      StrnCopy(row, c.name.c_str(), 2, i);
      rows.push_back(row);
    }
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

// StrnCopy returns how many bytes it copied and stops at the end of the text. From offset 2 of
// "abc" only "c" is left, so it returns 1. From offset 5 nothing is left, so it returns 0 but
// still writes an empty string over the old "c".
TEST(PanelKeyboardTest, StrnCopyCopiesAtMostTheText) {
  char out[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(StrnCopy(out, "abc", 2, 2), 1);
  EXPECT_STREQ(out, "c");
  EXPECT_EQ(StrnCopy(out, "abc", 2, 5), 0);
  EXPECT_STREQ(out, "");
}

// The cases treat start and end as 1-based and inclusive: end 3 and start 2 of "abcdef" give "bc"
// with count 2. A start after the end, an end past the text or a start of 0 gives count 0 and an
// empty string.
TEST(PanelKeyboardTest, StrnCutRanges) {
  struct Case {
    const char *source;
    int end, start;
    int count;
    const char *want;
  };
  const Case cases[] = {{"abcdef", 3, 2, 2, "bc"}, {"abcdef", 6, 1, 6, "abcdef"}, {"abcdef", 2, 3, 0, ""},
                        {"abc", 5, 1, 0, ""},      {"abc", 1, 0, 0, ""}};
  for (const Case &c : cases) {
    // The buffer is zero-filled so that a cut that writes nothing still reads as an empty string.
    char out[16] = {};
    EXPECT_EQ(StrnCut(out, c.source, c.end, c.start), c.count) << c.source << c.end << c.start;
    EXPECT_STREQ(out, c.want);
  }
}

TEST(PanelKeyboardTest, NameRowsEndAboveTheBottom) {
  // n = 6: rows at bottom - 3, 2, 1 times 14, less 36 side by side, 18 stacked.
  EXPECT_EQ(NameRowY(200, 6, 0, true), 200 - 42 - 36);
  // Row offset 4 is the third of three rows, so it sits one row of 14 above the base rather than
  // three.
  EXPECT_EQ(NameRowY(200, 6, 4, true), 200 - 14 - 36);
  EXPECT_EQ(NameRowY(200, 6, 2, false), 200 - 28 - 18);
  // A name of two bytes has a single row, so its only row is 14 above the stacked base.
  EXPECT_EQ(NameRowY(200, 2, 0, false), 200 - 14 - 18);
}

}  // namespace
