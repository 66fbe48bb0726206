// Cutting GBK text to a byte count never leaves half a double-byte
// character at the end.
#include "platform/kernel/Gbk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// "\xD6\xD0" and "\xCE\xC4" are two double-byte characters; "\x95\x5C" is
// one whose trail byte is a backslash.
TEST(GbkTest, CutLengthEndsOnACharacterBoundary) {
  struct Case {
    const char *name;
    std::string text;
    size_t max;
    size_t length;
  } cases[] = {
      {"single bytes cut anywhere", "abcdef", 3, 3},
      {"room for all", "a\xD6\xD0", 10, 3},
      {"exactly the whole text", "\xD6\xD0\xCE\xC4", 4, 4},
      {"inside the second character", "\xD6\xD0\xCE\xC4", 3, 2},
      {"inside the first character", "\xD6\xD0\xCE\xC4", 1, 0},
      {"after a single byte", "a\xD6\xD0", 2, 1},
      {"nothing allowed", "abc", 0, 0},
      {"a backslash trail stays with its lead", "\x95\x5Cx", 1, 0},
      {"a backslash trail counted whole", "\x95\x5Cx", 2, 2},
      {"a lead byte at the end stands alone", "ab\x81", 3, 3},
      {"a lead byte before a byte that trails nothing", "\x81 x", 1, 1},
      {"a lead byte before DEL", "\x81\x7F", 1, 1},
      {"empty text", "", 5, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GbkCutLength(c.text, c.max), c.length);
  }
}

TEST(GbkTest, CopyToBufferCutsOnABoundaryAndEndsWithNul) {
  struct Case {
    const char *name;
    const char *text;
    size_t size;
    size_t copied;
    const char *buffer;  // null: the buffer is left untouched
  } cases[] = {
      {"fits", "a\xD6\xD0", 4, 3, "a\xD6\xD0"},
      {"the character that does not fit is left out", "a\xD6\xD0", 3, 1, "a"},
      {"only the NUL fits", "\xD6\xD0", 2, 0, ""},
      {"size 1", "abc", 1, 0, ""},
      {"size 0", "abc", 0, 0, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(GbkCopyToBuffer(c.text, buffer, c.size), c.copied);
    if (c.buffer != nullptr) {
      EXPECT_STREQ(buffer, c.buffer);
      EXPECT_EQ(buffer[c.copied + 1], 'X');  // nothing written past the NUL
    } else {
      EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'X'));
    }
  }
  EXPECT_EQ(GbkCopyToBuffer("abc", nullptr, 4), 0u);
}

}  // namespace
