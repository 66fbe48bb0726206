#include "platform/kernel/PathMap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/FileApi.h"
#include "platform/kernel/Gbk.h"
#include "tests/support/TempFolder.h"

namespace {

class PathMapTest : public ::testing::Test {
 protected:
  // The program's layout in a fresh folder dir_: the current folder is bin,
  // cfg beside it.
  void SetUp() override {
    MakeHostDir("bin");
    MakeHostDir("cfg");
    WriteHostFile("cfg/Setting.ini", "x");
    ASSERT_EQ(chdir("bin"), 0);
  }

  TempFolder folder_{"zk_kernel"};
  CurrentFolder current_{folder_.Host()};  // the previous current folder comes back at the end
  const std::string dir_ = folder_.Host().string();
};

TEST_F(PathMapTest, SeparatorsDotsAndMissingComponents) {
  struct Case {
    const char *win;
    const char *host;
  } cases[] = {
      {"..\\CFG\\Setting.INI", "../cfg/Setting.ini"},      // existing components found whatever the case
      {"../cfg/SETTING.ini", "../cfg/Setting.ini"},        // forward slashes too
      {"..\\\\cfg//\\Setting.ini", "../cfg/Setting.ini"},  // repeated separators collapse
      {"..\\CFG\\", "../cfg/"},                            // a trailing separator is kept
      {".\\New.TXT", "./New.TXT"},                         // a missing name keeps its spelling
      {"..\\Cfg\\NewDir\\Sub\\A.b", "../cfg/NewDir/Sub/A.b"},
      {"..\\cfg\\.\\..\\CFG\\setting.ini", "../cfg/./../cfg/Setting.ini"},
      {"", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(MapPathToHost(c.win), c.host) << c.win;
}

TEST_F(PathMapTest, AbsolutePathsStartAtTheRoot) {
  std::string upper = dir_;
  for (char &ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  std::string win = upper + "\\CFG\\SETTING.INI";
  for (char &ch : win)
    if (ch == '/') ch = '\\';
  EXPECT_EQ(MapPathToHost(win.c_str()), dir_ + "/cfg/Setting.ini");
  EXPECT_EQ(MapPathToHost("\\"), "/");
}

TEST_F(PathMapTest, TrailByte5CIsNotASeparator) {
  // The GBK form of this character ends with the byte 0x5C.
  const std::string name = "運";
  ASSERT_EQ(name.size(), 2u);
  ASSERT_EQ(name[1], '\\');
  std::string win = "..\\cfg\\" + name + "\\" + name + ".ini";
  EXPECT_EQ(MapPathToHost(win.c_str()), U8(u8"../cfg/運/運.ini"));
  // A path ending with the character has no trailing separator.
  EXPECT_EQ(MapPathToHost(("..\\cfg\\" + name).c_str()), U8(u8"../cfg/運"));
}

TEST_F(PathMapTest, GbkNamesAreUtf8OnDisk) {
  const std::string gbk = "..\\cfg\\数据\\行情.DAT";
  ASSERT_TRUE(CreateDirectoryA("..\\cfg\\数据", nullptr));
  HANDLE h = CreateFileA(gbk.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(HostExists(U8(u8"../cfg/数据/行情.DAT")));
  // Found again through another ASCII case.
  EXPECT_EQ(MapPathToHost("..\\CFG\\数据\\行情.dat"), U8(u8"../cfg/数据/行情.DAT"));
}

TEST_F(PathMapTest, ExactNameWinsOverOtherCases) {
  WriteHostFile("../cfg/setting.ini", "y");  // a second file differing in case only
  EXPECT_EQ(MapPathToHost("..\\cfg\\setting.ini"), "../cfg/setting.ini");
  EXPECT_EQ(MapPathToHost("..\\cfg\\Setting.ini"), "../cfg/Setting.ini");
}

TEST_F(PathMapTest, AFixedBufferGetsTheSamePathOrNothingWhenTooSmall) {
  WriteHostFile("../cfg/setting.ini", "y");
  const std::string gbk = "..\\cfg\\運\\行情.dat";
  const char *paths[] = {"..\\CFG\\Setting.INI", "..\\cfg\\setting.ini", "..\\CFG\\", ".\\New.TXT",
                         "..\\cfg\\.\\..\\CFG\\SETTING.ini", "\\", "", gbk.c_str()};
  for (const char *win : paths) {
    const std::string expected = MapPathToHost(win);
    char out[64];
    ASSERT_TRUE(MapPathToHost(win, out, sizeof out)) << win;
    EXPECT_EQ(std::string(out), expected) << win;
    // One byte short of the NUL: refused.
    if (!expected.empty()) {
      EXPECT_FALSE(MapPathToHost(win, out, expected.size())) << win;
    }
  }
  // A path longer than any the host takes is mapped all the same.
  const std::string longName(5000, 'a');
  EXPECT_EQ(MapPathToHost(("..\\cfg\\" + longName).c_str()), "../cfg/" + longName);
  EXPECT_EQ(_access(("..\\cfg\\" + longName).c_str(), 0), -1);
  EXPECT_EQ(_access("..\\CFG\\SETTING.INI", 0), 0);
}

// The part of a path that exists as spelled is taken whole; what lies below
// it is matched a component at a time, as the disk is at that moment.
TEST_F(PathMapTest, PathsAreMatchedAsTheDiskIsAtEachCall) {
  MakeHostDir("../cfg/Block");
  WriteHostFile("../cfg/Block/1.dat", "x");
  struct Case {
    const char *win;
    const char *host;
  } cases[] = {
      {"..\\cfg\\Block\\1.dat", "../cfg/Block/1.dat"},    // exists as spelled
      {"..\\cfg\\BLOCK\\1.dat", "../cfg/Block/1.dat"},    // a folder in the middle in another case
      {"..\\cfg\\block\\2.dat", "../cfg/Block/2.dat"},    // below it a missing name keeps its spelling
      {"..\\cfg\\Setting.ini\\..\\x", "../cfg/Setting.ini/../x"},  // nothing lies below a file
      {"..\\cfg\\Nope\\..\\setting.INI", "../cfg/Nope/../setting.INI"},
  };
  for (const Case &c : cases) EXPECT_EQ(MapPathToHost(c.win), c.host) << c.win;

  // A file created after a first look is found at the next, in any case.
  EXPECT_EQ(MapPathToHost("..\\cfg\\BLOCK\\New.dat"), "../cfg/Block/New.dat");
  WriteHostFile("../cfg/Block/new.DAT", "y");
  EXPECT_EQ(MapPathToHost("..\\cfg\\BLOCK\\New.dat"), "../cfg/Block/new.DAT");
  EXPECT_EQ(MapPathToHost("..\\cfg\\Block\\new.DAT"), "../cfg/Block/new.DAT");
  // And a file gone is no longer matched.
  ASSERT_EQ(unlink("../cfg/Block/new.DAT"), 0);
  EXPECT_EQ(MapPathToHost("..\\cfg\\BLOCK\\New.dat"), "../cfg/Block/New.dat");

  // A path of very many components is matched all the same.
  std::string deep = "..\\CFG";
  std::string host = "../cfg";
  for (int i = 0; i < 80; ++i) {
    deep += "\\.";
    host += "/.";
  }
  EXPECT_EQ(MapPathToHost((deep + "\\block\\1.DAT").c_str()), host + "/Block/1.dat");
}

// Within a scope that keeps folder listings, paths map as without one;
// a file the platform creates, renames or deletes meanwhile is seen at the
// next look.
TEST_F(PathMapTest, KeptListingsMapAsTheDiskIs) {
  WriteHostFile("../cfg/usersetting.ini", "x");
  const char *paths[] = {"..\\cfg\\SETTING.ini", "..\\CFG\\Trading.ini", "..\\cfg\\UserSetting.INI",
                         "..\\cfg\\daylight.ini", ".\\New.TXT", "..\\cfg\\Sub\\x.ini"};
  std::vector<std::string> unscoped;
  for (const char *win : paths) unscoped.push_back(MapPathToHost(win));
  {
    const FolderListingScope scope;
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < std::size(paths); ++i) EXPECT_EQ(MapPathToHost(paths[i]), unscoped[i]) << paths[i];
    }
    EXPECT_EQ(MapPathToHost("..\\cfg\\TRADING.ini"), "../cfg/TRADING.ini");
    HANDLE made = CreateFileA("..\\cfg\\trading.INI", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    EXPECT_EQ(MapPathToHost("..\\cfg\\TRADING.ini"), "../cfg/trading.INI");
    ASSERT_TRUE(MoveFileExA("..\\cfg\\trading.INI", "..\\cfg\\Trading2.ini", 0));
    EXPECT_EQ(MapPathToHost("..\\cfg\\TRADING.ini"), "../cfg/TRADING.ini");
    EXPECT_EQ(MapPathToHost("..\\cfg\\trading2.INI"), "../cfg/Trading2.ini");
    ASSERT_TRUE(DeleteFileA("..\\cfg\\Trading2.ini"));
    EXPECT_EQ(MapPathToHost("..\\cfg\\trading2.INI"), "../cfg/trading2.INI");
    ASSERT_TRUE(CreateDirectoryA("..\\cfg\\Sub", nullptr));
    EXPECT_EQ(MapPathToHost("..\\cfg\\SUB\\x.ini"), "../cfg/Sub/x.ini");
    {
      const FolderListingScope inner;  // scopes nest
      EXPECT_EQ(MapPathToHost("..\\cfg\\sub"), "../cfg/Sub");
    }
    EXPECT_EQ(MapPathToHost("..\\cfg\\SETTING.ini"), "../cfg/Setting.ini");
  }
  EXPECT_EQ(MapPathToHost("..\\cfg\\SUB"), "../cfg/Sub");
}

TEST(HostPathToWinTest, SlashesAndEncoding) {
  EXPECT_EQ(HostPathToWin("/srv/x"), "\\srv\\x");
  EXPECT_EQ(HostPathToWin(U8(u8"/tmp/数据/運.ini")), "\\tmp\\数据\\運.ini");
  EXPECT_EQ(HostPathToWin("../cfg/"), "..\\cfg\\");
}

TEST(GbkTest, RoundTripAndLeadBytes) {
  const std::string gbk = "上海期货交易所 rb2405 運";
  const std::string utf8 = U8(u8"上海期货交易所 rb2405 運");
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
  EXPECT_EQ(Utf8ToGbk(utf8), gbk);
  EXPECT_EQ(GbkToUtf8(""), "");
  EXPECT_FALSE(IsDBCSLeadByte(0x80));
  EXPECT_TRUE(IsDBCSLeadByte(0x81));
  EXPECT_TRUE(IsDBCSLeadByte(0xFE));
  EXPECT_FALSE(IsDBCSLeadByte(0xFF));
  EXPECT_FALSE(IsDBCSLeadByte('\\'));
}

TEST(GbkTest, InvalidInputBecomesQuestionMarks) {
  struct Case {
    std::string in;
    std::string out;
    bool toUtf8;
  } cases[] = {
      {"a\xFF" "b", "a?b", true},                 // not a GBK byte
      {"a\xB1", "a?", true},                      // lead byte cut at the end
      {"\xB1\x20x", "? x", true},                 // lead byte with a bad trail: the trail is kept
      {"a\xC3" "b", "a?b", false},                // stray UTF-8 lead byte
      {"x\xE2\x82", "x?" "?", false},             // truncated sequence
      {U8(u8"a€b"), "a\x80" "b", false},          // the euro sign of code page 936
      {U8(u8"a😀b"), "a?b", false},               // no GBK form: one '?' for the character
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.toUtf8 ? GbkToUtf8(c.in) : Utf8ToGbk(c.in), c.out) << c.in;
}

}  // namespace
