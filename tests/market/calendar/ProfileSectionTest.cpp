// One section read once answers every key as the profile functions do on
// the same file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "market/calendar/ProfileSection.h"
#include "platform/kernel/Profile.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr char kIni[] =
    "[Other]\r\nkey=other\r\n"
    "[ Days ]\r\n"
    "; comment=1\r\n"
    "plain=1,2,3\r\n"
    "  Spaced  =  value with blanks  \r\n"
    "quoted=\"in quotes\"\r\n"
    "single='x'\r\n"
    "half=\"open\r\n"
    "empty=\r\n"
    "quotedEmpty=\"\"\r\n"
    "eq=a=b\r\n"
    "dup=first\r\n"
    "DUP=second\r\n"
    "neg= -42x\r\n"
    "plus=+7\r\n"
    "big=4294967301\r\n"
    "word=abc\r\n"
    "blankInt=\" 5\"\r\n"
    "long=0123456789\r\n"
    "[days]\r\nplain=from the repeated section\r\n";

TEST(ProfileSectionTest, AnswersAsTheProfileFunctions) {
  TempFolder folder;
  WriteHostFile(folder.Host("t.ini"), kIni);
  const std::string file = folder.Win("t.ini");
  const std::vector<ProfileSectionEntries> wholeFile = ReadProfileSections(file.c_str());
  // The section read alone, and found (trimmed, in any case) among the
  // sections of the file read whole.
  const ProfileSection alone(file.c_str(), "days");
  const ProfileSection found(wholeFile, " DAYS ");
  const char *keys[] = {"plain", "spaced", " Spaced ", "quoted", "single", "half",  "empty", "quotedEmpty",
                        "eq",    "dup",    "neg",      "plus",   "big",    "word",  "blankInt", "long",
                        "key",   "missing", "; comment"};
  for (const char *key : keys) {
    for (const size_t size : {1, 4, 64}) {
      std::string expected(size, '\0');
      const DWORD n = GetPrivateProfileStringA("days", key, "def  ", expected.data(), static_cast<DWORD>(size),
                                               file.c_str());
      expected.resize(n);
      for (const ProfileSection *section : {&alone, &found}) {
        EXPECT_EQ(section->String(key, "def  ", size), expected) << key << " size " << size;
      }
    }
    for (const ProfileSection *section : {&alone, &found}) {
      EXPECT_EQ(section->Int(key, -3), static_cast<int32_t>(GetPrivateProfileIntA("days", key, -3, file.c_str())))
          << key;
    }
  }
}

TEST(ProfileSectionTest, MissingFileOrSectionHasNoKeys) {
  TempFolder folder;
  WriteHostFile(folder.Host("t.ini"), kIni);
  const std::string missingFile = folder.Win("none.ini");
  const std::string file = folder.Win("t.ini");
  EXPECT_EQ(ProfileSection(missingFile.c_str(), "days").String("plain", "d", 16), "d");
  EXPECT_EQ(ProfileSection(file.c_str(), "nosuch").Int("plain", 9), 9);
  EXPECT_EQ(ProfileSection(file.c_str(), nullptr).Int("plain", 9), 9);
  const std::vector<ProfileSectionEntries> wholeFile = ReadProfileSections(file.c_str());
  EXPECT_EQ(ProfileSection(wholeFile, "nosuch").Int("plain", 9), 9);
  EXPECT_EQ(ProfileSection(wholeFile, nullptr).Int("plain", 9), 9);
  EXPECT_EQ(ProfileSection(ReadProfileSections(missingFile.c_str()), "days").String("plain", "d", 16), "d");
}

// A section longer than the first read buffer is read whole.
TEST(ProfileSectionTest, LongSectionIsReadWhole) {
  TempFolder folder;
  std::string text = "[Big]\r\n";
  for (int i = 0; i < 2000; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  WriteHostFile(folder.Host("big.ini"), text);
  const std::string file = folder.Win("big.ini");
  const ProfileSection section(file.c_str(), "Big");
  EXPECT_EQ(section.Int("k0", -1), 0);
  EXPECT_EQ(section.Int("k1999", -1), 1999);
}

}  // namespace
