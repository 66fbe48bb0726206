#include "core/config/Configure.h"

#include <gtest/gtest.h>

#include <string>

#include "core/env/UserFolder.h"
#include "tests/support/ProgramTree.h"

namespace {

class ConfigureTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUserFolder("..\\..\\ZenkUser\\"); }
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  ProgramTree tree;
};

constexpr uint8_t kSetting = 4;

TEST_F(ConfigureTest, FileKindsAndPaths) {
  struct Case {
    uint8_t kind;
    const char *file;
  } cases[] = {{0, "Setting.ini"},   {4, "Setting.ini"},   {1, "clrfont.ini"},
               {2, "clrfont.ini"},   {5, "clrfont.ini"},   {3, "defui.ini"},
               {6, "defui.ini"},     {7, "usersetting.ini"}, {8, "Trading.ini"},
               {9, "F10Info.ini"},   {10, "TraderSeat.ini"}, {11, ""},
               {255, ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(ConfigureMgr::GetFileName(c.kind), c.file);
    if (*c.file) {
      EXPECT_EQ(ConfigureMgr::GetDefaultPath(c.kind), std::string("..\\cfg\\") + c.file);
      EXPECT_EQ(ConfigureMgr::GetBackupPath(c.kind), std::string("..\\cfg\\backup\\") + c.file);
      EXPECT_EQ(ConfigureMgr::GetUserPath(c.kind), std::string("..\\..\\ZenkUser\\") + c.file);
    } else {
      EXPECT_EQ(ConfigureMgr::GetDefaultPath(c.kind), "");
      EXPECT_EQ(ConfigureMgr::GetUserPath(c.kind), "");
    }
  }
  EXPECT_EQ(ConfigureMgr::MakeCacheKey(4, "Parameter", "SortTime"),
            "..\\cfg\\Setting.ini\\Parameter\\SortTime");
}

TEST_F(ConfigureTest, ReadsPreferNonEmptyUserValue) {
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nSortTime=30\r\nName=default\r\n");
  EXPECT_EQ(cfg.GetInt(kSetting, "Parameter", "SortTime", 7), 30);
  EXPECT_EQ(cfg.GetInt(kSetting, "Parameter", "Missing", 7), 7);

  tree.Write("ZenkUser/Setting.ini", "[parameter]\r\nsorttime=10\r\nName=\r\n");
  EXPECT_EQ(cfg.GetInt(kSetting, "Parameter", "SortTime", 7), 10);
  EXPECT_EQ(cfg.GetInt(kSetting, "Parameter", "SortTime", 7, true), 30);
  // An empty user value never overrides the default.
  EXPECT_EQ(cfg.GetString(kSetting, "Parameter", "Name", "x"), "default");
  EXPECT_EQ(cfg.GetString(kSetting, "Parameter", "Nothing", "x"), "x");
  // Kind 0 names the same file as kind 4.
  EXPECT_EQ(cfg.GetInt(0, "Parameter", "SortTime", 7), 10);
}

TEST_F(ConfigureTest, WritesKeepOnlyDifferences) {
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nSortTime=30\r\nName=abc\r\n");
  cfg.SetInt(kSetting, "Parameter", "SortTime", 12);
  EXPECT_EQ(cfg.GetInt(kSetting, "Parameter", "SortTime", 0), 12);
  cfg.SetInt(kSetting, "Parameter", "SortTime", 30);
  EXPECT_EQ(tree.Read("ZenkUser/Setting.ini").find("SortTime"), std::string::npos);
  EXPECT_EQ(cfg.GetInt(kSetting, "Parameter", "SortTime", 0), 30);

  // No default for the key: the value is written even when it is the caller's default.
  cfg.SetInt(kSetting, "Parameter", "PageTime", 30);
  EXPECT_NE(tree.Read("ZenkUser/Setting.ini").find("PageTime=30"), std::string::npos);

  cfg.SetString(kSetting, "Parameter", "Name", "新名字");
  EXPECT_EQ(cfg.GetString(kSetting, "Parameter", "Name", ""), "新名字");
  cfg.SetString(kSetting, "Parameter", "Name", "abc");
  EXPECT_EQ(tree.Read("ZenkUser/Setting.ini").find("Name"), std::string::npos);

  cfg.SetString(kSetting, "Parameter", "Other", "v");
  cfg.SetString(kSetting, "Parameter", "Other", "");
  EXPECT_EQ(tree.Read("ZenkUser/Setting.ini").find("Other"), std::string::npos);
}

TEST_F(ConfigureTest, LongValueIsReadWhole) {
  std::string value(5000, 'x');
  value[4999] = 'y';
  tree.Write("Zenk/cfg/Setting.ini", "[A]\r\nKey=" + value + "\r\n");
  EXPECT_EQ(cfg.GetString(kSetting, "A", "Key", ""), value);
}

TEST_F(ConfigureTest, FirstStartCopiesDefaultsAndLeavesUserFile) {
  // usersetting.ini belongs to one kind only, so it is reconciled once.
  tree.Write("Zenk/cfg/usersetting.ini", "[Parameter]\r\nLinkport=13159\r\n");
  tree.Write("ZenkUser/usersetting.ini", "[Parameter]\r\nLinkport=13159\r\n");
  cfg.CreateDirectories();
  cfg.SyncFiles();
  EXPECT_EQ(tree.Read("Zenk/cfg/backup/usersetting.ini"), "[Parameter]\r\nLinkport=13159\r\n");
  EXPECT_NE(tree.Read("ZenkUser/usersetting.ini").find("Linkport=13159"), std::string::npos);
  // Kinds whose defaults file is missing create nothing.
  EXPECT_FALSE(tree.Exists("Zenk/cfg/backup/Trading.ini"));
  EXPECT_FALSE(tree.Exists("ZenkUser/Trading.ini"));
}

TEST_F(ConfigureTest, SharedFileIsReconciledOncePerKind) {
  // Setting.ini is kinds 0 and 4: the first pass copies the backup, the
  // second finds it equal and drops the override equal to the default.
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nSortTime=30\r\n");
  tree.Write("ZenkUser/Setting.ini", "[Parameter]\r\nSortTime=30\r\nPageTime=5\r\n");
  cfg.CreateDirectories();
  cfg.SyncFiles();
  EXPECT_EQ(tree.Read("Zenk/cfg/backup/Setting.ini"), "[Parameter]\r\nSortTime=30\r\n");
  EXPECT_EQ(tree.Read("ZenkUser/Setting.ini").find("SortTime"), std::string::npos);
  EXPECT_EQ(cfg.GetInt(kSetting, "Parameter", "PageTime", 0), 5);
}

TEST_F(ConfigureTest, ChangedDefaultDropsUserOverride) {
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nSortTime=20\r\nPageTime=15\r\n");
  tree.Write("Zenk/cfg/backup/Setting.ini", "[Parameter]\r\nSortTime=30\r\nPageTime=15\r\n");
  tree.Write("ZenkUser/Setting.ini",
             "[Parameter]\r\nSortTime=99\r\nPageTime=16\r\nOwn=1\r\n");
  cfg.SyncFiles();
  EXPECT_EQ(cfg.GetInt(kSetting, "Parameter", "SortTime", 0), 20);
  EXPECT_EQ(cfg.GetInt(kSetting, "Parameter", "PageTime", 0), 16);
  EXPECT_EQ(cfg.GetInt(kSetting, "Parameter", "Own", 0), 1);
  EXPECT_EQ(tree.Read("Zenk/cfg/backup/Setting.ini"), tree.Read("Zenk/cfg/Setting.ini"));
}

TEST_F(ConfigureTest, UnchangedDefaultDropsEqualOverrideWithoutCopy) {
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nSortTime=30\r\n");
  // The backup holds the same value written differently: not a change.
  tree.Write("Zenk/cfg/backup/Setting.ini", "[parameter]\nSORTTIME = 30\n");
  tree.Write("ZenkUser/Setting.ini", "[Parameter]\r\nSortTime=30\r\n");
  cfg.SyncFiles();
  EXPECT_EQ(tree.Read("ZenkUser/Setting.ini").find("SortTime"), std::string::npos);
  EXPECT_EQ(tree.Read("Zenk/cfg/backup/Setting.ini"), "[parameter]\nSORTTIME = 30\n");
}

TEST_F(ConfigureTest, ListsAndSectionKeys) {
  tree.Write("Zenk/cfg/Setting.ini", "[L]\r\nNums=0,1\r\nQuoted='a,b';c\r\n[K]\r\na=1\r\nc=1\r\n");
  tree.Write("ZenkUser/Setting.ini", "[K]\r\nb=1\r\na=2\r\n");
  EXPECT_EQ(cfg.GetIntList(kSetting, "L", "Nums", "", ","), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(cfg.GetStringList(kSetting, "L", "Quoted", "", ",;"),
            (std::vector<std::string>{"a,b", "c"}));
  EXPECT_EQ(cfg.GetIntList(kSetting, "L", "None", "5, x,-3", ","),
            (std::vector<int32_t>{5, 0, -3}));
  EXPECT_EQ(cfg.GetSectionKeys(kSetting, "K", ""), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(cfg.GetSectionKeys(kSetting, "K", "", true), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(cfg.GetSectionKeys(kSetting, "Absent", "x,,y"),
            (std::vector<std::string>{"x", "y"}));
}

TEST_F(ConfigureTest, CachesAnswerFromFirstRead) {
  tree.Write("Zenk/cfg/Setting.ini", "[C]\r\nList=0,1\r\nText=first\r\n");
  EXPECT_TRUE(cfg.IsInIntList(kSetting, "C", "List", "", 1, ","));
  EXPECT_FALSE(cfg.IsInIntList(kSetting, "C", "List", "", 2, ","));
  EXPECT_EQ(cfg.GetCachedString(kSetting, "C", "Text", ""), "first");
  cfg.SetString(kSetting, "C", "List", "2");
  cfg.SetString(kSetting, "C", "Text", "second");
  EXPECT_TRUE(cfg.IsInIntList(kSetting, "C", "List", "", 1, ","));
  EXPECT_FALSE(cfg.IsInIntList(kSetting, "C", "List", "", 2, ","));
  EXPECT_EQ(cfg.GetCachedString(kSetting, "C", "Text", ""), "first");
  EXPECT_EQ(cfg.GetString(kSetting, "C", "Text", ""), "second");
}

TEST_F(ConfigureTest, NamesInFileOrderAndDeleteOnMissingFile) {
  tree.Write("Zenk/cfg/x.ini", "[Zeta]\r\nb=1\r\na=2\r\n[Alpha]\r\n");
  std::vector<std::string> names;
  ConfigureMgr::GetSectionNames("..\\cfg\\x.ini", names);
  EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "Alpha"}));
  ConfigureMgr::GetKeyNames("..\\cfg\\x.ini", "zeta", names);
  EXPECT_EQ(names, (std::vector<std::string>{"b", "a"}));
  ConfigureMgr::DeleteKey("S", "K", "..\\cfg\\missing.ini");
  EXPECT_FALSE(tree.Exists("Zenk/cfg/missing.ini"));
}

TEST(ConfigureCopyToBuffer, CutsAtSizeMinusOne) {
  char buffer[4] = {'z', 'z', 'z', 'z'};
  ConfigureMgr::CopyToBuffer(buffer, 4, "abcdef");
  EXPECT_STREQ(buffer, "abc");
  ConfigureMgr::CopyToBuffer(buffer, 4, "ab");
  EXPECT_STREQ(buffer, "ab");
  ConfigureMgr::CopyToBuffer(buffer, 1, "ab");
  EXPECT_STREQ(buffer, "");
}

}  // namespace
