// NextPipeField: one "|"-separated field per call, trimmed at both ends,
// cut to the buffer, and the position after the separator.
#include "core/base/PipeField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct FieldCase {
  const char *text;
  int size;
  const char *field;
  size_t next;  // offset of the returned position in text
};

TEST(PipeFieldTest, OneFieldPerCall) {
  const FieldCase cases[] = {
      {"abc|def", 32, "abc", 4},
      {"  a b  |x", 32, "a b", 8},       // inner spaces stay
      {"whole text", 32, "whole text", 10},  // no "|": the end of the text
      {"|x", 32, "", 1},
      {"", 32, "", 0},
      {"abcdef|g", 4, "abc", 7},          // cut to size - 1, still past the "|"
      {"  ab|", 4, "a", 5},              // cut before the trim
      {"x\n", 32, "x", 2},               // the line feed is a blank
  };
  for (const FieldCase &c : cases) {
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    const char *next = NextPipeField(c.text, buffer, c.size);
    EXPECT_STREQ(buffer, c.field) << c.text;
    EXPECT_EQ(static_cast<size_t>(next - c.text), c.next) << c.text;
  }
}

TEST(PipeFieldTest, WalksAReplyLine) {
  const char *line = "ignored| -1 | 旧密码错误 \n";
  char field[64];
  const char *at = NextPipeField(line, field, sizeof field);
  EXPECT_STREQ(field, "ignored");
  at = NextPipeField(at, field, sizeof field);
  EXPECT_STREQ(field, "-1");
  at = NextPipeField(at, field, sizeof field);
  EXPECT_STREQ(field, "旧密码错误");
  EXPECT_EQ(*at, '\0');
  // Past the end every further field is empty and the position stays.
  EXPECT_EQ(NextPipeField(at, field, sizeof field), at);
  EXPECT_STREQ(field, "");
}

TEST(PipeFieldTest, NoBufferRoomWritesNothing) {
  char field[4] = "zz";
  const char *text = "ab|c";
  EXPECT_EQ(NextPipeField(text, field, 0), text + 3);
  EXPECT_STREQ(field, "zz");
  EXPECT_EQ(NextPipeField(nullptr, field, sizeof field), nullptr);
  EXPECT_STREQ(field, "");
}

}  // namespace
