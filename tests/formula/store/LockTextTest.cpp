// The comparison of a typed lock text with a protected formula's.
#include <gtest/gtest.h>

#include <string>

#include "formula/store/LockText.h"

namespace {

// Folding applies to ASCII letters only, and the lengths must be equal, so a missing or extra
// character, even a trailing space, fails. Each typed size counts the NUL.
TEST(LockTextTest, MatchesIgnoringTheCaseOfAsciiLettersOnly) {
  const char stored[32] = "Secret1";
  struct Case {
    std::string typed;
    bool matches;
  };
  const Case cases[] = {
      {"Secret1", true}, {"SECRET1", true}, {"secret1", true}, {"Secret", false},   {"Secret12", false},
      {"", false},       {"Secret1 ", false}, {"Secre11", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(LockTextMatches(c.typed.c_str(), c.typed.size() + 1, stored, sizeof stored), c.matches) << c.typed;
}

TEST(LockTextTest, TheSecondByteOfADoubleByteCharacterKeepsItsCase) {
  // 0x81 0x61 and 0x81 0x41 are two different characters.
  const char stored[32] = "\x81\x61x";
  // The final ASCII letter still folds, so X matches the stored x.
  EXPECT_TRUE(LockTextMatches("\x81\x61X", 4, stored, sizeof stored));
  EXPECT_FALSE(LockTextMatches("\x81\x41x", 4, stored, sizeof stored));
}

// A stored buffer without a NUL is read for all 4 bytes. A null typed text of size 0 matches only
// an empty stored text.
TEST(LockTextTest, AStoredTextWithoutItsEndIsTakenUpToItsSize) {
  char stored[4] = {'a', 'b', 'c', 'd'};
  EXPECT_TRUE(LockTextMatches("ABCD", 5, stored, sizeof stored));
  EXPECT_FALSE(LockTextMatches("ABCDE", 6, stored, sizeof stored));
  EXPECT_FALSE(LockTextMatches(nullptr, 0, stored, sizeof stored));
  EXPECT_TRUE(LockTextMatches(nullptr, 0, "", 1));
}

TEST(LockTextTest, WipingEmptiesTheText) {
  std::string text = "secret";
  WipeLockText(text);
  EXPECT_TRUE(text.empty());
}

}  // namespace
