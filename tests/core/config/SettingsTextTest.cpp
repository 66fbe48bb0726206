// The byte checks that tell a whole shared settings file from a damaged one,
// and that leave a file the user edited alone.
#include "core/config/SettingsText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> AsBytes(const std::string &s) { return {s.begin(), s.end()}; }

const std::string kBackup = "[Parameter]\r\nSortTime=30\r\nPageTime=15\r\n[Late]\r\nTail=shipped\r\n";

TEST(SettingsTextTest, BytesAnIniTextCannotHold) {
  struct Case {
    std::string text;
    bool whole;
  } cases[] = {
      {kBackup, true},
      {"[A]\nKey=\tvalue\n", true},
      {"\xEF\xBB\xBF[A]\r\nName=默认\r\n", true},  // byte order mark, GBK text
      {std::string("[A]\r\nKey=1\0\r\n", 13), false},
      {"[A]\r\nKey=\x01\r\n", false},
      {"[A]\r\nKey=\x1A", false},
      {"[A]\r\nKey=\x7F\r\n", false},
      {std::string("[\0A\0]\0", 6), false},  // UTF-16
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HoldsOnlyTextBytes(AsBytes(c.text)), c.whole);
  }
}

TEST(SettingsTextTest, CutShortOfTheBackup) {
  struct Case {
    const char *what;
    std::string defaults;
    bool cut;
  } cases[] = {
      {"empty", "", true},
      {"cut inside a name", kBackup.substr(0, 30), true},
      {"cut at a line end", kBackup.substr(0, 26), true},
      {"cut between CR and LF", kBackup.substr(0, 25), true},
      {"cut inside the last value", kBackup.substr(0, kBackup.size() - 4), true},
      {"changed file cut inside a line", "[Parameter]\r\nSortTime=20\r\nPageTi", true},
      {"changed file cut inside a value", "[Parameter]\r\nSortTime=20\r\nPageTime=1", true},
      {"the same file", kBackup, false},
      {"a value changed", "[Parameter]\r\nSortTime=20\r\nPageTime=15\r\n[Late]\r\nTail=shipped\r\n", false},
      {"the last section removed", "[Parameter]\r\nSortTime=20\r\nPageTime=15\r\n", false},
      {"a key added", kBackup + "New=1\r\n", false},
      {"the last line end dropped", kBackup.substr(0, kBackup.size() - 2), false},
      {"line feeds only", "[Parameter]\nSortTime=30\nPageTime=15\n[Late]\nTail=shipped\n", false},
      {"a changed last line without line end", "[Parameter]\r\nSortTime=30\r\nPageTime=16", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsCutShortOf(AsBytes(c.defaults), AsBytes(kBackup)), c.cut);
  }
}

}  // namespace
