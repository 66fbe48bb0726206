/*
 * Tests a Windows-style INI profile API: how it reads values, lists section and key names, writes,
 * deletes and replaces whole sections. Each test writes exact bytes to a file in a temporary
 * folder with the raw helpers, calls the profile functions with the Windows-form path, and
 * compares return counts and buffer bytes. The Get helper fills an oversized buffer with 'x' so
 * both the NUL-cut text and the untouched tail can be checked. The concurrency tests run a reader
 * thread against writer threads on one file and count any read that sees a half-written state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Profile.h"
#include "tests/support/TempFolder.h"

namespace {

// The bytes of a literal that may hold NULs, without the closing NUL.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
  // N counts the literal's closing NUL, so N - 1 drops only that one; Bytes("a\0b") has N = 4 and
  // yields the three bytes a, NUL, b, where the std::string constructor from a pointer would stop
  // at the first NUL.
  return std::string(s, N - 1);
}

// Each test runs in its own empty folder; INI files are named by absolute
// paths in the Windows form (\tmp\zk_profile_XXXXXX\a.ini).
class ProfileTest : public ::testing::Test {
 protected:
  // Windows-form path of a file in the test folder.
  std::string P(const char *name) const { return folder_.Win(name); }
  // The same file on disk (the test folder's name is plain ASCII).
  static std::string Host(std::string win) {
    // Only separators change and no case matching is done, so the name must be spelled as it is on
    // disk.
    std::replace(win.begin(), win.end(), '\\', '/');
    return win;
  }
  static void WriteRaw(const std::string &win, const std::string &bytes) {
    // trunc replaces any earlier contents so each case starts from exactly these bytes; binary
    // mode keeps "\r\n" and embedded NULs as written.
    std::ofstream f(Host(win), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string ReadRaw(const std::string &win) {
    std::ifstream f(Host(win), std::ios::binary);
    // A missing file leaves the stream unopened and gives an empty string, which the tests use for
    // comparison only.
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  static bool Exists(const std::string &win) { return std::filesystem::exists(Host(win)); }

  struct Result {
    // The count the profile call returned, compared against the byte counts below.
    DWORD n;
    std::string text;  // the buffer up to the first NUL
    std::string raw;   // the whole buffer
  };
  static Result Get(const char *section, const char *key, const char *def, DWORD size,
                    const char *file) {
    // One byte more than the size handed to the call, all preset to 'x', so bytes the call did not
    // write stay visible in raw.
    std::vector<char> buf(size + 1, 'x');
    const DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), size, file);
    // strnlen is bounded by size, so text stays within the region the call was allowed to write
    // even if it wrote no NUL.
    return {n, std::string(buf.data(), strnlen(buf.data(), size)), std::string(buf.data(), size)};
  }
  static std::string GetValue(const char *section, const char *key, const char *file) {
    return Get(section, key, "<none>", 4096, file).text;
  }
  static int GetInt(const char *section, const char *key, int def, const char *file) {
    // The call's result is cast back to int so negative values such as -5 and defaults such as -3
    // compare as signed.
    return static_cast<int>(GetPrivateProfileIntA(section, key, def, file));
  }

  TempFolder folder_{"zk_profile"};
};

// Byte order mark, comments, a key before any section, blanks, quotes,
// duplicates, GBK names (including double-byte characters whose trail byte is
// a letter or ']').
const std::string kFixture =
    "\xEF\xBB\xBF; leading comment\r\n"
    "orphan=outside\r\n"
    "[Main]\r\n"
    "Key1=Value1\r\n"
    "  Spaced Key  =   spaced value   \r\n"
    "Empty=\r\n"
    "DQ=\"  quoted  \"\r\n"
    "SQ='single'\r\n"
    "Unmatched=\"abc\r\n"
    "Eq=a=b\r\n"
    ";Commented=yes\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "[main]\r\n"
    "Other=second section\r\n"
    "[行情A]\r\n"
    "名称=值\r\n"
    "[\x81\x41]\r\n"
    "k=upperTrail\r\n"
    "[\x81\x61]\r\n"
    "k=lowerTrail\r\n"
    "[\x81\x5D]\r\n"
    "k=bracketTrail\r\n";

TEST_F(ProfileTest, ReadsValuesAsWindowsDoes) {
  WriteRaw(P("fix.ini"), kFixture);
  struct Case {
    const char *section, *key, *def, *expected;
  };
  // "Unmatched" keeps its quote because only a matching pair at both ends is removed; the default
  // "dflt  " is returned as "dflt".
  const Case cases[] = {
      {"Main", "Key1", "d", "Value1"},
      {"MAIN", "KEY1", "d", "Value1"},       // case-insensitive names
      {" Main ", "  key1 ", "d", "Value1"},  // names trimmed
      {"main", "spaced key", "d", "spaced value"},
      {"Main", "Empty", "d", ""},         // empty value, not the default
      {"Main", "DQ", "d", "  quoted  "},  // matching quotes removed
      {"Main", "SQ", "d", "single"},
      {"Main", "Unmatched", "d", "\"abc"},
      {"Main", "Eq", "d", "a=b"},       // split at the first '='
      {"Main", "Commented", "d", "d"},  // comment line
      {"Main", ";Commented", "d", "d"},
      {"Main", "Dup", "d", "first"},          // first duplicate key wins
      {"Main", "Other", "d", "d"},            // second [main] is not read
      {"Main", "orphan", "d", "d"},           // key before any section
      {"Main", "Missing", "dflt  ", "dflt"},  // default loses trailing blanks
      {"Main", "Missing", nullptr, ""},       // null default
      {"Missing", "Key1", "d", "d"},          // missing section
      {"行情a", "名称", "d", "值"},           // GBK names, ASCII part folded
      {"\x81\x41", "k", "d", "upperTrail"},   // trail bytes never folded
      {"\x81\x61", "k", "d", "lowerTrail"},
      {"\x81\x5D", "k", "d", "bracketTrail"},  // trail byte ']' inside a name
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    // 256 bytes never cuts these values, so n must equal the full length of the expected text.
    const Result r = Get(c.section, c.key, c.def, 256, P("fix.ini").c_str());
    EXPECT_EQ(r.text, c.expected);
    EXPECT_EQ(r.n, std::strlen(c.expected));
  }
  // A missing file reads as an empty file.
  EXPECT_EQ(Get("Main", "Key1", "dd", 256, P("absent.ini").c_str()).text, "dd");
  // A path through a folder that does not exist also reads as empty rather than failing.
  EXPECT_EQ(Get("Main", "Key1", "dd", 256, P("nofolder\\absent.ini").c_str()).text, "dd");
}

TEST_F(ProfileTest, ListsNamesInFileOrder) {
  WriteRaw(P("fix.ini"), kFixture);
  // Names are listed in file order, each ended by a NUL, with one more NUL closing the list;
  // [Main] and [main] both appear, and the key before any section adds no name.
  const std::string sections = Bytes("Main\0main\0行情A\0\x81\x41\0\x81\x61\0\x81\x5D\0\0");
  Result r = Get(nullptr, "ignored", "d", 256, P("fix.ini").c_str());
  EXPECT_EQ(r.raw.substr(0, sections.size()), sections);
  // The count covers every byte up to, but not including, the list's final NUL.
  EXPECT_EQ(r.n, sections.size() - 1);

  char buf[256];
  EXPECT_EQ(GetPrivateProfileSectionNamesA(buf, sizeof buf, P("fix.ini").c_str()),
            sections.size() - 1);
  EXPECT_EQ(std::string(buf, sections.size()), sections);

  // Only the first [Main] is listed; the comment line adds no key, and Dup appears twice even
  // though a value read returns the first.
  const std::string keys = Bytes("Key1\0Spaced Key\0Empty\0DQ\0SQ\0Unmatched\0Eq\0Dup\0Dup\0\0");
  r = Get("MAIN", nullptr, "d", 256, P("fix.ini").c_str());
  EXPECT_EQ(r.raw.substr(0, keys.size()), keys);
  EXPECT_EQ(r.n, keys.size() - 1);

  // Missing section or file: an empty list.
  for (const std::string &file : {P("fix.ini"), P("absent.ini")}) {
    // Even an empty list writes its two NUL bytes.
    r = Get("Nothing", nullptr, "d", 8, file.c_str());
    EXPECT_EQ(r.n, 0u);
    EXPECT_EQ(r.raw.substr(0, 2), Bytes("\0\0"));
  }
  EXPECT_EQ(GetPrivateProfileSectionNamesA(buf, sizeof buf, P("absent.ini").c_str()), 0u);
  EXPECT_EQ(std::string(buf, 2), Bytes("\0\0"));
}

TEST_F(ProfileTest, SectionEntries) {
  // Section entries come back trimmed (" a = 1 " becomes "a=1") with the comment line dropped,
  // while the quotes around q stay, unlike a value read.
  WriteRaw(P("s.ini"), "[A]\r\n a = 1 \r\n;c=2\r\nb=\"q\"\r\n[B]\r\nc=3\r\n");
  char buf[64];
  const std::string all = Bytes("a=1\0b=\"q\"\0\0");
  EXPECT_EQ(GetPrivateProfileSectionA("a", buf, sizeof buf, P("s.ini").c_str()), all.size() - 1);
  EXPECT_EQ(std::string(buf, all.size()), all);
  // The full list needs 11 bytes; with 8 the second entry is cut to "b=", two NULs close the
  // buffer and the count is 8 - 2 = 6.
  EXPECT_EQ(GetPrivateProfileSectionA("a", buf, 8, P("s.ini").c_str()), 6u);  // cut: size - 2
  EXPECT_EQ(std::string(buf, 8), Bytes("a=1\0b=\0\0"));
  EXPECT_EQ(GetPrivateProfileSectionA("none", buf, 8, P("s.ini").c_str()), 0u);
  EXPECT_EQ(std::string(buf, 2), Bytes("\0\0"));
}

// One read of the whole file lists what the section calls list one at a
// time: every section name, each with the entries of the first section of
// that name.
TEST_F(ProfileTest, AllSectionsInOneRead) {
  // "[ B ]" is listed as "B" after trimming, and the section with the empty name "[]" is missing
  // both from the name list and from the one-read result.
  WriteRaw(P("s.ini"), "[A]\r\n a = 1 \r\n;c=2\r\nb=\"q\"\r\n[ B ]\r\n[a]\r\nx=9\r\n[]\r\nz=0\r\n[C]\r\nc=3");
  const std::vector<ProfileSectionEntries> sections = ReadProfileSections(P("s.ini").c_str());
  char names[128];
  const DWORD length = GetPrivateProfileSectionNamesA(names, sizeof names, P("s.ini").c_str());
  std::vector<std::string> listed;
  // Each step skips a name and its NUL; length excludes the closing NUL, so the loop stops at the
  // end of the list.
  for (const char *p = names; p < names + length; p += std::strlen(p) + 1) listed.emplace_back(p);
  ASSERT_EQ(sections.size(), listed.size());
  ASSERT_EQ(listed, (std::vector<std::string>{"A", "B", "a", "C"}));
  for (size_t i = 0; i < sections.size(); ++i) {
    EXPECT_EQ(sections[i].name, listed[i]);
    char entries[128];
    const DWORD n = GetPrivateProfileSectionA(listed[i].c_str(), entries, sizeof entries, P("s.ini").c_str());
    std::vector<std::string> expected;
    for (const char *p = entries; p < entries + n; p += std::strlen(p) + 1) expected.emplace_back(p);
    EXPECT_EQ(sections[i].entries, expected) << listed[i];
  }
  // The name "a" fetches the entries of [A], so x=9 under the later [a] never appears.
  EXPECT_EQ(sections[2].entries, (std::vector<std::string>{"a=1", "b=\"q\""}));  // [a] reads as [A]
  EXPECT_TRUE(ReadProfileSections(P("absent.ini").c_str()).empty());
}

TEST_F(ProfileTest, CutValueReturnsSizeMinusOne) {
  WriteRaw(P("t.ini"), "[A]\r\nv=Value1\r\n");
  struct Case {
    const char *key, *def;
    DWORD size;
    DWORD n;
    const char *text;
  };
  const Case cases[] = {
      {"v", "", 8, 6, "Value1"}, {"v", "", 7, 6, "Value1"}, {"v", "", 6, 5, "Value"},
      {"v", "", 2, 1, "V"},      {"v", "", 1, 0, ""},       {"x", "abcdef", 4, 3, "abc"},
      {"x", "abc", 4, 3, "abc"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.key) + " size " + std::to_string(c.size));
    const Result r = Get("A", c.key, c.def, c.size, P("t.ini").c_str());
    EXPECT_EQ(r.n, c.n);
    EXPECT_EQ(r.text, c.text);
    // Every case writes a NUL at position n, cut or not.
    EXPECT_EQ(r.raw[c.n], '\0');
  }
  // Size 0 writes nothing.
  char buf[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(GetPrivateProfileStringA("A", "v", "", buf, 0, P("t.ini").c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buf, 0, P("t.ini").c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileSectionNamesA(buf, 0, P("t.ini").c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileSectionA("A", buf, 0, P("t.ini").c_str()), 0u);
  // No call with size 0 touches the buffer, so all four 'x' bytes remain.
  EXPECT_EQ(std::string(buf, 4), "xxxx");
}

TEST_F(ProfileTest, CutNameListReturnsSizeMinusTwoWithDoubleNul) {
  WriteRaw(P("n.ini"), "[AB]\r\nk1=1\r\nk2=2\r\n[CD]\r\n");
  struct Case {
    DWORD size;
    DWORD n;
    std::string bytes;
  };
  // "AB\0CD\0\0" needs 7 bytes and returns 6; every smaller size returns size - 2 with a cut last
  // name and two closing NULs. Size 5 gives "AB" and three NULs, n = 3; size 2 gives only the two
  // NULs.
  const Case cases[] = {
      {7, 6, Bytes("AB\0CD\0\0")},  // fits exactly
      {6, 4, Bytes("AB\0C\0\0")},  {5, 3, Bytes("AB\0\0\0")},
      {3, 1, Bytes("A\0\0")},      {2, 0, Bytes("\0\0")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    Result r = Get(nullptr, nullptr, "", c.size, P("n.ini").c_str());
    EXPECT_EQ(r.n, c.n);
    EXPECT_EQ(r.raw, c.bytes);
    // Exactly size bytes, with no spare byte, so a write past the end would be caught by the
    // memory checks of the test build, not by this comparison.
    std::vector<char> buf(c.size);
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buf.data(), c.size, P("n.ini").c_str()), c.n);
    EXPECT_EQ(std::string(buf.data(), c.size), c.bytes);
  }
  Result r = Get("ab", nullptr, "", 6, P("n.ini").c_str());  // "k1\0k2\0\0" needs 7
  EXPECT_EQ(r.n, 4u);
  // With 6 bytes, the second key is cut to "k" and the count is 6 - 2 = 4.
  EXPECT_EQ(r.raw, Bytes("k1\0k\0\0"));
}

TEST_F(ProfileTest, IntegerValues) {
  WriteRaw(P("i.ini"),
           "[N]\r\nlead=\"  42abc\"\r\nneg=-5\r\nplus=+7\r\ntext=abc\r\nempty=\r\n"
           "two=12 34\r\nquoted='8'\r\nsign=-\r\nbig=2147483647\r\n");
  struct Case {
    const char *key;
    int def;
    int expected;
  };
  // Leading digits are taken after the quotes and blanks go ("  42abc" gives 42, "12 34" gives
  // 12); text and a lone "-" give 0, not the default, while only an empty or missing value gives
  // the default.
  const Case cases[] = {
      {"lead", 99, 42},       {"neg", 99, -5},     {"plus", 99, 7},     {"text", 99, 0},
      {"empty", 99, 99},      {"two", 99, 12},     {"quoted", 99, 8},   {"sign", 99, 0},
      {"big", 0, 2147483647}, {"missing", 99, 99}, {"missing", -3, -3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(GetInt("n", c.key, c.def, P("i.ini").c_str()), c.expected);
  }
  // A missing file or a missing section both give the default.
  EXPECT_EQ(GetInt("N", "neg", 1, P("absent.ini").c_str()), 1);
  EXPECT_EQ(GetInt("Other", "neg", 1, P("i.ini").c_str()), 1);
}

TEST_F(ProfileTest, WriteCreatesFileSectionAndKey) {
  // A new file is created with "\r\n" line ends; the later write to "sec" finds [Sec] without
  // regard to case and adds K2 after its last entry.
  ASSERT_TRUE(WritePrivateProfileStringA("Sec", "Key", "Val", P("new.ini").c_str()));
  EXPECT_EQ(ReadRaw(P("new.ini")), "[Sec]\r\nKey=Val\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("sec", "K2", "", P("new.ini").c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Two", "a", "1", P("new.ini").c_str()));
  EXPECT_EQ(ReadRaw(P("new.ini")), "[Sec]\r\nKey=Val\r\nK2=\r\n[Two]\r\na=1\r\n");
  // An empty value reads as an empty string: absent for a presence test.
  EXPECT_EQ(Get("Sec", "K2", "", 20, P("new.ini").c_str()).n, 0u);
  EXPECT_EQ(GetValue("SEC", "key", P("new.ini").c_str()), "Val");
}

TEST_F(ProfileTest, WriteKeepsOtherLinesByteForByte) {
  WriteRaw(P("p.ini"),
           "; header comment\r\n"
           "\r\n"
           "[A]\r\n"
           "  x = 1 \r\n"
           "; inner comment\r\n"
           "y=2\r\n"
           "\r\n"
           "[B]\r\n"
           "z=3");  // no line break at the end
  ASSERT_TRUE(WritePrivateProfileStringA("A", "y", "20", P("p.ini").c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("a", "X", "10", P("p.ini").c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("A", "new", "n", P("p.ini").c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("B", "w", "4", P("p.ini").c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("C", "c", "5", P("p.ini").c_str()));
  // A rewritten key keeps its indent and its spelling in the file ("  x" stays, not "X") but loses
  // the blanks around '='; a new key goes after the section's last entry, before the blank line,
  // and a last line without a break gets one before anything is added after it.
  EXPECT_EQ(ReadRaw(P("p.ini")),
            "; header comment\r\n"
            "\r\n"
            "[A]\r\n"
            "  x=10\r\n"
            "; inner comment\r\n"
            "y=20\r\n"
            "new=n\r\n"
            "\r\n"
            "[B]\r\n"
            "z=3\r\n"
            "w=4\r\n"
            "[C]\r\n"
            "c=5\r\n");
}

TEST_F(ProfileTest, WriteKeepsLineFeedStyleAndByteOrderMark) {
  WriteRaw(P("lf.ini"), "[A]\nx=1\n");
  ASSERT_TRUE(WritePrivateProfileStringA("A", "y", "2", P("lf.ini").c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("N", "k", "v", P("lf.ini").c_str()));
  // The line-end style is taken from the file, so a file using "\n" gets "\n" on added lines, and
  // a byte order mark at the start survives a rewrite.
  EXPECT_EQ(ReadRaw(P("lf.ini")), "[A]\nx=1\ny=2\n[N]\nk=v\n");

  WriteRaw(P("bom.ini"), "\xEF\xBB\xBF[A]\r\nx=1\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "2", P("bom.ini").c_str()));
  EXPECT_EQ(ReadRaw(P("bom.ini")), "\xEF\xBB\xBF[A]\r\nx=2\r\n");
}

TEST_F(ProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection) {
  const std::string original = "[A]\r\nx=1\r\n;c\r\ny=2\r\n[B]\r\nX=3\r\n[a]\r\nx=4\r\n";
  WriteRaw(P("d.ini"), original);
  // Nothing to delete: the file stays as it is; a missing file is not made.
  ASSERT_TRUE(WritePrivateProfileStringA("A", "none", nullptr, P("d.ini").c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("None", nullptr, nullptr, P("d.ini").c_str()));
  EXPECT_EQ(ReadRaw(P("d.ini")), original);
  // Deleting from a missing file still reports success without creating it.
  ASSERT_TRUE(WritePrivateProfileStringA("A", "x", nullptr, P("absent.ini").c_str()));
  EXPECT_FALSE(Exists(P("absent.ini")));

  // The key is matched without regard to case and only in the first [A]; x=4 under the later [a]
  // stays.
  ASSERT_TRUE(WritePrivateProfileStringA("a", "X", nullptr, P("d.ini").c_str()));
  EXPECT_EQ(ReadRaw(P("d.ini")), "[A]\r\n;c\r\ny=2\r\n[B]\r\nX=3\r\n[a]\r\nx=4\r\n");
  EXPECT_EQ(GetValue("A", "x", P("d.ini").c_str()), "<none>");
  // Every section of that name goes, with its comments and entries.
  ASSERT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, P("d.ini").c_str()));
  // Section deletion removes both [A] and [a] along with the comment line inside [A].
  EXPECT_EQ(ReadRaw(P("d.ini")), "[B]\r\nX=3\r\n");
}

TEST_F(ProfileTest, WriteRefusesWhatAnIniLineCannotHold) {
  // Each refusal leaves w.ini uncreated: a missing folder, a null section or file, a key holding a
  // line break or '=', a blank key, or a section name holding ']'.
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", P("nofolder\\x.ini").c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", P("w.ini").c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", nullptr));
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k\r\nx", "v", P("w.ini").c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k=x", "v", P("w.ini").c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A", "  ", "v", P("w.ini").c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A]x", "k", "v", P("w.ini").c_str()));
  EXPECT_FALSE(Exists(P("w.ini")));
  // A value ends at a line break, so it cannot add sections or keys.
  ASSERT_TRUE(WritePrivateProfileStringA("A", "k", "v1\r\n[Evil]\r\nx=1", P("w.ini").c_str()));
  // Only the text before the first line break is stored, so "[Evil]" and the key after it never
  // reach the file.
  EXPECT_EQ(ReadRaw(P("w.ini")), "[A]\r\nk=v1\r\n");
  // GBK names whose trail byte is ']' or '\' are fine.
  ASSERT_TRUE(WritePrivateProfileStringA("\x81\x5D", "\x81\x5C", "g", P("w.ini").c_str()));
  EXPECT_EQ(GetValue("\x81\x5D", "\x81\x5C", P("w.ini").c_str()), "g");
}

TEST_F(ProfileTest, FileNamesMatchWithoutRegardToCase) {
  std::filesystem::create_directory(Host(P("Cfg")));
  WriteRaw(P("Cfg\\Setting.ini"), "[Parameter]\r\nSortTime=30\r\n");
  const std::string other = P("CFG\\setting.INI");
  EXPECT_EQ(GetInt("parameter", "sorttime", 0, other.c_str()), 30);
  ASSERT_TRUE(WritePrivateProfileStringA("Parameter", "SortTime", "20", other.c_str()));
  // The write goes to the existing Setting.ini despite the other spelling, so the folder still
  // holds exactly one file.
  EXPECT_EQ(ReadRaw(P("Cfg\\Setting.ini")), "[Parameter]\r\nSortTime=20\r\n");
  int files = 0;
  for (const auto &e : std::filesystem::directory_iterator(Host(P("Cfg")))) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(ProfileTest, LongValueReadWhole) {
  std::string value;
  for (int i = 0; i < 5000; ++i) value += static_cast<char>('a' + i % 26);
  ASSERT_TRUE(WritePrivateProfileStringA("L", "v", value.c_str(), P("long.ini").c_str()));
  EXPECT_EQ(Get("L", "v", "", 5001, P("long.ini").c_str()).text, value);
  EXPECT_EQ(Get("L", "v", "", 5001, P("long.ini").c_str()).n, 5000u);
  // The growth loop of a caller: double the buffer while the result is cut.
  std::vector<char> buf(1024);
  DWORD n;
  // A count of size - 1 can mean a cut or an exact fit, so the buffer doubles each time: 1024,
  // 2048, 4096, then 8192, where n = 5000 ends the loop.
  while ((n = GetPrivateProfileStringA("L", "v", "", buf.data(), static_cast<DWORD>(buf.size()),
                                       P("long.ini").c_str())) == buf.size() - 1)
    buf.resize(buf.size() * 2);
  EXPECT_EQ(std::string(buf.data(), n), value);
}

TEST_F(ProfileTest, MalformedFilesNeverCrash) {
  const std::string huge(1 << 20, 'a');
  const std::string contents[] = {
      "",
      "[",
      "[\r\n",
      "[A\r\nx=1",
      Bytes("\0\0\0[A]\0"),
      Bytes("[A]\r\nx=1\0junk\r\n"),
      "=\r\n=x\r\n[]\r\n=y\r\n",
      "\r\r\r\n\n\n",
      "\x81",
      "[\x81]",
      "[A]\r\nk=\x81",
      "[A]\r\nk=\"",
      huge,
      "[A]\r\n" + huge + "=" + huge,
      "\xEF\xBB",
  };
  int i = 0;
  for (const std::string &c : contents) {
    SCOPED_TRACE(i++);
    WriteRaw(P("m.ini"), c);
    char buf[16];
    // Read results here are ignored; these calls only have to return without crashing on each
    // content.
    GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, P("m.ini").c_str());
    GetPrivateProfileStringA("A", nullptr, "", buf, sizeof buf, P("m.ini").c_str());
    GetPrivateProfileStringA("", nullptr, "", buf, sizeof buf, P("m.ini").c_str());
    GetPrivateProfileStringA("A", "k", "", buf, 8, P("m.ini").c_str());
    GetPrivateProfileStringA("", "", "", buf, 8, P("m.ini").c_str());
    GetPrivateProfileSectionA("A", buf, sizeof buf, P("m.ini").c_str());
    GetPrivateProfileIntA("A", "k", 0, P("m.ini").c_str());
    // After any malformed content a write must still succeed and read back, and deleting [A] must
    // make the key read as the default 0.
    ASSERT_TRUE(WritePrivateProfileStringA("A", "w", "1", P("m.ini").c_str()));
    EXPECT_EQ(GetInt("A", "w", 0, P("m.ini").c_str()), 1);
    ASSERT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, P("m.ini").c_str()));
    EXPECT_EQ(GetInt("A", "w", 0, P("m.ini").c_str()), 0);
  }
  // The line "[A" opens section "A", and x=1 on the next line belongs to it.
  WriteRaw(P("m.ini"), "[A\r\nx=1");  // no ']': the rest of the line is the name
  EXPECT_EQ(GetValue("A", "x", P("m.ini").c_str()), "1");
  // The NUL cuts "junk" from the x line, but the next line still starts a fresh entry, so y=2 is
  // found.
  WriteRaw(P("m.ini"), Bytes("[A]\r\nx=1\0junk\r\ny=2"));  // NUL ends the line's text
  EXPECT_EQ(GetValue("A", "x", P("m.ini").c_str()), "1");
  EXPECT_EQ(GetValue("A", "y", P("m.ini").c_str()), "2");
}

TEST_F(ProfileTest, ConcurrentWritersLoseNothing) {
  // 8 threads writing 50 keys each make 400 writes; the check afterwards needs every one of them,
  // so no write may overwrite another thread's change.
  constexpr int kThreads = 8;
  constexpr int kKeys = 50;
  const std::string file = P("conc.ini");
  ASSERT_TRUE(WritePrivateProfileStringA("Fixed", "Sentinel", "ok", file.c_str()));
  std::atomic<bool> done{false};
  std::atomic<int> readerFaults{0};
  std::thread reader([&] {
    // A reader never sees a half-written file.
    while (!done.load()) {
      char buf[8];
      GetPrivateProfileStringA("Fixed", "Sentinel", "", buf, sizeof buf, file.c_str());
      // The buffer of 8 fits "ok"; anything else means the reader saw the file without its
      // sentinel.
      if (std::string(buf) != "ok") ++readerFaults;
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([t, &file] {
      for (int k = 0; k < kKeys; ++k) {
        const std::string key = "T" + std::to_string(t) + "K" + std::to_string(k);
        const std::string value = "v" + std::to_string(t * 1000 + k);
        // Half of the keys go to a section of the thread's own, half to a shared one.
        const std::string section = k % 2 ? "Shared" : "Own" + std::to_string(t);
        WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str());
      }
    });
  }
  for (std::thread &w : writers) w.join();
  done = true;
  reader.join();
  EXPECT_EQ(readerFaults.load(), 0);
  int missing = 0;
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "T" + std::to_string(t) + "K" + std::to_string(k);
      const std::string section = k % 2 ? "Shared" : "Own" + std::to_string(t);
      if (GetValue(section.c_str(), key.c_str(), file.c_str()) !=
          "v" + std::to_string(t * 1000 + k))
        ++missing;
    }
  }
  EXPECT_EQ(missing, 0);
  // No temporary files are left behind.
  int files = 0;
  for (const auto &e : std::filesystem::directory_iterator(folder_.Host())) {
    (void)e;
    ++files;
  }
  // conc.ini must be the only entry left in the test folder.
  EXPECT_EQ(files, 1);
}

TEST_F(ProfileTest, SectionWriteReplacesEntriesInOneWrite) {
  struct Case {
    const char *name;
    std::string before;  // empty: no file
    std::string entries;
    std::string after;
  };
  const Case cases[] = {
      {"creates file and section", "", Bytes("A=1\0b=2\0\0"), "[S]\r\nA=1\r\nb=2\r\n"},
      {"replaces entries, keeps comments, header and other sections",
       "; top\r\n[s]\r\n; servers\r\nx=1\r\n;c\r\ny=2\r\n\r\n[B]\r\nz=3\r\n", Bytes("a=1\0b=2\0\0"),
       "; top\r\n[s]\r\n; servers\r\na=1\r\nb=2\r\n;c\r\n\r\n[B]\r\nz=3\r\n"},
      {"section without entries", "[S]\r\n; c\r\n[T]\r\nt=1\r\n", Bytes("k=v\0\0"),
       "[S]\r\nk=v\r\n; c\r\n[T]\r\nt=1\r\n"},
      {"header without a line break", "[A]\r\nq=1\r\n[S]", Bytes("k=v\0\0"),
       "[A]\r\nq=1\r\n[S]\r\nk=v\r\n"},
      {"new section after a last line without a break", "[A]\r\nq=1", Bytes("k=v\0\0"),
       "[A]\r\nq=1\r\n[S]\r\nk=v\r\n"},
      {"empty list empties the section", "[S]\r\nx=1\r\ny=2\r\n[T]\r\n", Bytes("\0"),
       "[S]\r\n[T]\r\n"},
      {"line feed style kept", "[S]\nx=1\n", Bytes("k=v\0\0"), "[S]\nk=v\n"},
      {"first of duplicate sections", "[S]\r\nx=1\r\n[s]\r\ny=2\r\n", Bytes("k=v\0\0"),
       "[S]\r\nk=v\r\n[s]\r\ny=2\r\n"},
      {"keys trimmed, values end at a line break", "",
       Bytes(" k = v \0e=\0w=a\r\n[Evil]\r\nx=1\0\xB9\xFA=\xBC\xD2\0\0"),
       "[S]\r\nk= v \r\ne=\r\nw=a\r\n\xB9\xFA=\xBC\xD2\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Removing first makes an empty "before" mean that no file exists.
    std::filesystem::remove(Host(P("sec.ini")));
    if (!c.before.empty()) WriteRaw(P("sec.ini"), c.before);
    ASSERT_TRUE(WritePrivateProfileSectionA("S", c.entries.c_str(), P("sec.ini").c_str()));
    EXPECT_EQ(ReadRaw(P("sec.ini")), c.after);
  }
  // What is written reads back as entries.
  char buf[64];
  // Reading back trims the value " v " to "v", as entry reads trim both sides.
  const std::string expected = Bytes("k=v\0e=\0w=a\0\xB9\xFA=\xBC\xD2\0\0");
  EXPECT_EQ(GetPrivateProfileSectionA("s", buf, sizeof buf, P("sec.ini").c_str()),
            expected.size() - 1);
  EXPECT_EQ(std::string(buf, expected.size()), expected);
}

TEST_F(ProfileTest, SectionWriteRefusesWhatAnIniLineCannotHold) {
  const std::string original = "[S]\r\nx=1\r\n";
  WriteRaw(P("r.ini"), original);
  // Refused lists: an entry without '=', an empty or blank key, and a key starting with ';' or
  // '['.
  const std::string bad[] = {
      Bytes("k=v\0novalue\0\0"), Bytes("=v\0\0"),   Bytes(" \t=v\0\0"),
      Bytes(";c=v\0\0"),         Bytes("[x=v\0\0"),
  };
  for (const std::string &entries : bad) {
    SCOPED_TRACE(entries);
    EXPECT_FALSE(WritePrivateProfileSectionA("S", entries.c_str(), P("r.ini").c_str()));
  }
  EXPECT_FALSE(WritePrivateProfileSectionA("S", nullptr, P("r.ini").c_str()));
  // The literal's own closing NUL supplies the second NUL that ends the list.
  EXPECT_FALSE(WritePrivateProfileSectionA("S]x", "k=v\0", P("r.ini").c_str()));
  EXPECT_FALSE(WritePrivateProfileSectionA(nullptr, "k=v\0", P("r.ini").c_str()));
  EXPECT_FALSE(WritePrivateProfileSectionA("S", "k=v\0", P("nofolder\\r.ini").c_str()));
  // Every refused call leaves the file byte for byte as it was.
  EXPECT_EQ(ReadRaw(P("r.ini")), original);
}

TEST_F(ProfileTest, ReadersNeverSeeHalfAWrittenSection) {
  const std::string file = P("whole.ini");
  std::string listA, listB;
  for (int k = 0; k < 32; ++k) {
    listA += "k" + std::to_string(k) + "=a" + '\0';
    listB += "k" + std::to_string(k) + "=b" + '\0';
  }
  // List B is one entry longer, so its length alone tells it apart from list A.
  listB += "extra=b";
  listB += '\0';
  ASSERT_TRUE(WritePrivateProfileStringA("Other", "Keep", "ok", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileSectionA("List", listA.c_str(), file.c_str()));
  std::atomic<bool> done{false};
  std::atomic<int> mixed{0};
  std::thread reader([&] {
    std::vector<char> buf(4096);
    while (!done.load()) {
      const DWORD n = GetPrivateProfileSectionA("List", buf.data(), 4096, file.c_str());
      const std::string all(buf.data(), n);
      // The returned count excludes only the final extra NUL, so a whole list A is exactly
      // listA.size() bytes, NUL after each entry included.
      const bool isA = all.find("=b") == std::string::npos && all.size() == listA.size();
      const bool isB = all.find("=a") == std::string::npos && all.size() == listB.size();
      if (!isA && !isB) ++mixed;
    }
  });
  for (int i = 0; i < 100; ++i)
    WritePrivateProfileSectionA("List", (i % 2 ? listA : listB).c_str(), file.c_str());
  done = true;
  reader.join();
  EXPECT_EQ(mixed.load(), 0);
  EXPECT_EQ(GetValue("Other", "Keep", file.c_str()), "ok");
  EXPECT_EQ(GetValue("List", "extra", file.c_str()), "<none>");  // last write was list A
}

}  // namespace
