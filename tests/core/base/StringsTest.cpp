#include "core/base/Strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

TEST(StringsTest, AnsiStringToBufferCopiesAtMostSizeMinusOne) {
  struct Case {
    const char *text;
    int size;
    int result;
    const char *buffer;  // null: the buffer is left untouched
  } cases[] = {
      {"abcdef", 4, 3, "abc"},  {"abcdef", 7, 6, "abcdef"}, {"abcdef", 100, 6, "abcdef"},
      {"abcdef", 1, 0, ""},     {"", 5, 0, ""},             {"abcdef", 0, 0, nullptr},
      {"abcdef", -1, 0, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " size " + std::to_string(c.size));
    char buffer[16];
    std::memset(buffer, 'X', sizeof(buffer));
    EXPECT_EQ(AnsiStringToBuffer(AnsiString(c.text), buffer, c.size), c.result);
    if (c.buffer != nullptr) {
      EXPECT_STREQ(buffer, c.buffer);
      EXPECT_EQ(buffer[c.result + 1], 'X');  // nothing written past the NUL
    } else {
      EXPECT_EQ(std::string(buffer, sizeof(buffer)), std::string(sizeof(buffer), 'X'));
    }
  }
}

TEST(StringsTest, TempBufferHoldsAtMost511Characters) {
  const std::string longText(600, 'q');
  const char *p = AnsiStringToTempBuffer(longText);
  EXPECT_EQ(std::strlen(p), 511u);
  EXPECT_STREQ(AnsiStringToTempBuffer("短文本"), "短文本");
}

TEST(StringsTest, TempBufferIsPerThread) {
  char *mine = AnsiStringToTempBuffer("main thread");
  char *theirs = nullptr;
  std::thread worker([&theirs] { theirs = AnsiStringToTempBuffer("worker thread"); });
  worker.join();
  EXPECT_NE(mine, theirs);
  EXPECT_STREQ(mine, "main thread");
}

TEST(StringsTest, TrimsBlanksButNeverDoubleByteCharacters) {
  struct Case {
    const char *input;
    const char *left;
    const char *right;
    const char *both;
  } cases[] = {
      {"  中文  ", "中文  ", "  中文", "中文"},
      {"\t\r\n \x7f", "", "", ""},
      {"", "", "", ""},
      {"a b", "a b", "a b", "a b"},
      {"\x01x\x1f", "x\x1f", "\x01x", "x"},
      // 0xA1A1 is the full-width space: double-byte, so not a blank.
      {"\xa1\xa1 x \xa1\xa1", "\xa1\xa1 x \xa1\xa1", "\xa1\xa1 x \xa1\xa1", "\xa1\xa1 x \xa1\xa1"},
      {" \x80\xff ", "\x80\xff ", " \x80\xff", "\x80\xff"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.input);
    char buffer[32];
    std::strcpy(buffer, c.input);
    TrimLeft(buffer);
    EXPECT_STREQ(buffer, c.left);
    std::strcpy(buffer, c.input);
    TrimRight(buffer);
    EXPECT_STREQ(buffer, c.right);
    std::strcpy(buffer, c.input);
    TrimString(buffer);
    EXPECT_STREQ(buffer, c.both);
  }
}

TEST(StringsTest, TrimStringOfTwoChineseCharactersKeepsBothBytesEach) {
  char buffer[] = "  \xd6\xd0\xce\xc4  ";  // two blanks, 中文 in code page 936, two blanks
  TrimString(buffer);
  EXPECT_EQ(std::strlen(buffer), 4u);
  EXPECT_STREQ(buffer, "中文");
}

TEST(StringsTest, EscapeAmpersandsDoublesEachAmpersand) {
  struct Case {
    const char *input;
    const char *output;
  } cases[] = {{"A&B&&C", "A&&B&&&&C"}, {"", ""}, {"&", "&&"}, {"abc", "abc"}, {"买&卖", "买&&卖"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.input);
    AnsiString text = c.input;
    EscapeAmpersands(text);
    EXPECT_EQ(text, c.output);
  }
}

}  // namespace
