#include "core/base/SplitString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;

}  // namespace

TEST(ValidValueTest, MarkerBecomesZero) {
  EXPECT_EQ(kInvalidValue, INT32_MIN);
  EXPECT_EQ(ValidValue(static_cast<int32_t>(0x80000000u)), 0);
  EXPECT_EQ(ValidValue(-1), -1);
  EXPECT_EQ(ValidValue(0), 0);
  EXPECT_EQ(ValidValue(INT32_MIN + 1), INT32_MIN + 1);
  EXPECT_EQ(ValidValue(INT32_MAX), INT32_MAX);
  EXPECT_EQ(ValidValue(123456), 123456);
}

TEST(SplitStringTest, Cases) {
  struct Case {
    const char *text;
    const char *delimiters;
    Tokens tokens;
    bool result;
  } cases[] = {
      {"a,,b", ",", {"a", "b"}, true},
      {",,a,b,,", ",", {"a", "b"}, true},
      {"\"x,y\",z", ",", {"x,y", "z"}, true},
      {"'abc", ",", {"abc"}, false},
      {"a\\\"b", ",", {"a\"b"}, true},
      {"a\\'b", ",", {"a'b"}, true},
      {"", ",", {}, true},
      {",,,", ",", {}, true},
      {"2015-05-12", "-", {"2015", "05", "12"}, true},
      {"a b\tc", " \t", {"a", "b", "c"}, true},
      {"a\\b", ",", {"a\\b"}, true},              // a lone backslash is an ordinary character
      {"a\\", ",", {"a\\"}, true},                // also at the end
      {"'it\\'s',x", ",", {"it's", "x"}, true},   // escaped run quote inside the run
      {"\"a\\'b\"", ",", {"a\\'b"}, true},        // only the run's own quote is escaped
      {"\"a'b\",c", ",", {"a'b", "c"}, true},     // the other quote is ordinary in a run
      {"ab\"cd\"ef", ",", {"abcdef"}, true},      // a run inside an item
      {"\"\",x", ",", {"x"}, true},               // an empty run yields no token
      {"\"a,b", ",", {"a,b"}, false},             // unfinished run still appended
      {"\"\"", ",", {}, true},
      {"\"", ",", {}, false},
      {"x,\"", ",", {"x"}, false},
      {"a_b_c", "_", {"a", "b", "c"}, true},
      {"abc", "", {"abc"}, true},                 // no delimiters
      {"a,b;c", ",;", {"a", "b", "c"}, true},
  };
  for (const Case &c : cases) {
    Tokens tokens;
    EXPECT_EQ(SplitString(c.text, c.delimiters, tokens), c.result) << c.text;
    EXPECT_EQ(tokens, c.tokens) << c.text;
  }
}

TEST(SplitStringTest, AppendsToExistingTokens) {
  Tokens tokens = {"old"};
  EXPECT_TRUE(SplitString("a,b", ",", tokens));
  EXPECT_EQ(tokens, (Tokens{"old", "a", "b"}));
}

TEST(SplitStringTest, NullArguments) {
  Tokens tokens;
  EXPECT_TRUE(SplitString(nullptr, ",", tokens));
  EXPECT_TRUE(tokens.empty());
  EXPECT_TRUE(SplitString("a,b", nullptr, tokens));
  EXPECT_EQ(tokens, (Tokens{"a,b"}));
}

TEST(SplitStringTest, DoubleByteTrailBytesAreNotSyntax) {
  // GBK characters whose trail byte is '\\' (0x5C), '_' (0x5F) or '|' (0x7C).
  const std::string slashTrail = "\x81\x5C";
  const std::string underscoreTrail = "\x81\x5F";
  const std::string barTrail = "\x81\x7C";
  Tokens tokens;
  EXPECT_TRUE(SplitString((slashTrail + "\"x\"").c_str(), ",", tokens));
  EXPECT_EQ(tokens, (Tokens{slashTrail + "x"}));

  tokens.clear();
  EXPECT_TRUE(SplitString(("a" + underscoreTrail + "_b").c_str(), "_", tokens));
  EXPECT_EQ(tokens, (Tokens{"a" + underscoreTrail, "b"}));

  tokens.clear();
  EXPECT_TRUE(SplitString(("\"" + barTrail + "\"|" + barTrail).c_str(), "|", tokens));
  EXPECT_EQ(tokens, (Tokens{barTrail, barTrail}));

  // Chinese text written in the source is GBK in the program.
  tokens.clear();
  EXPECT_TRUE(SplitString("上海,大连", ",", tokens));
  EXPECT_EQ(tokens, (Tokens{"上海", "大连"}));

  // A lead byte at the very end is kept as one byte.
  tokens.clear();
  EXPECT_TRUE(SplitString("a,\x81", ",", tokens));
  EXPECT_EQ(tokens, (Tokens{"a", "\x81"}));
}
