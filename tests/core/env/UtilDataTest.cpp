// The start-up sequence in a throw-away program tree: program folder, user
// folder resolution and its fallback, seeded user files, the settings and
// switches it loads, the hooks' order; the bar scratch buffer and the price
// colour rule.
#include "core/env/UtilData.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/DamagedFiles.h"
#include "core/env/ColorFont.h"
#include "core/env/CycleOrder.h"
#include "core/env/UserFolder.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "tests/support/DamagedFileCases.h"
#include "tests/support/ProgramTree.h"
#include "tests/support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

// The executable the start-up is told it runs as.
std::string g_exePath;

// As GetModuleFileNameA: a path that does not fit is cut to size - 1 bytes
// and the result is size.
DWORD FakeProgramPath(HMODULE, LPSTR buffer, DWORD size) {
  if (g_exePath.size() >= size) {
    std::memcpy(buffer, g_exePath.c_str(), size - 1);
    buffer[size - 1] = '\0';
    return size;
  }
  std::memcpy(buffer, g_exePath.c_str(), g_exePath.size() + 1);
  return static_cast<DWORD>(g_exePath.size());
}

struct Box {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};

const std::string kBlocksSeed("[FileInfo]\r\nVersion=1\r\n\r\n[我的板块]\r\n");

std::string PageField(const std::string &path) {
  std::string field(260, '\0');
  field.replace(0, path.size(), path);
  return field;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_exePath = HostPathToWin(tree.Path("Zenk/bin").string()) + "\\zenk";
    GetUtilDataHooks() = UtilDataHooks{};
    GetUtilDataHooks().programPath = FakeProgramPath;
    SetMessageBoxSink([this](HWND owner, const char *text, const char *caption, UINT type) {
      boxes.push_back({owner, text, caption, type});
      return IDOK;
    });
  }
  void TearDown() override {
    for (const fs::path &p : locked) fs::permissions(p, fs::perms::owner_all);
    SetMessageBoxSink(nullptr);
    GetUtilDataHooks() = UtilDataHooks{};
    FreeKLineScratchBuffer();
    SetUserFolder(kDefaultUserFolder);
  }

  std::string StoredUserPath() {
    char value[300] = {};
    GetPrivateProfileStringA("Path", "UserPath", "", value, sizeof value, "..\\cfg\\UserPath.ini");
    return value;
  }

  ProgramTree tree;
  std::vector<Box> boxes;
  std::vector<fs::path> locked;
};

TEST_F(StartupTest, FirstStartCreatesAndSeedsTheUserFolder) {
  fs::remove_all(tree.Path("ZenkUser"));
  {
    CurrentFolder elsewhere(tree.Path(""));
    TUtilData start;
    EXPECT_TRUE(IsProgramFolderEntered());
    EXPECT_TRUE(fs::equivalent(fs::current_path(), tree.Path("Zenk/bin")));
  }
  EXPECT_STREQ(UserFolder, "..\\..\\ZenkUser\\");
  EXPECT_EQ(tree.Read("Zenk/cfg/UserPath.ini").find("UserPath=..\\..\\ZenkUser\\") != std::string::npos, true);
  EXPECT_TRUE(fs::is_directory(tree.Path("ZenkUser")));
  EXPECT_TRUE(fs::is_directory(tree.Path("Zenk/cfg/backup")));
  EXPECT_EQ(tree.Read("ZenkUser/blocks.ini"), kBlocksSeed);
  EXPECT_EQ(tree.Read("ZenkUser/blocks.ini").size(), 37u);
  EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT"), PageField("..\\cfg\\derare0.diz"));
  // The default page file is missing: reported once, without an owner.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].text, "文件 Derare0.diz 不存在，页面无法正常显示。  ");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_TOPMOST);
  // No probe file is left behind.
  EXPECT_FALSE(tree.Exists("ZenkUser/___wt___.dat"));
}

TEST_F(StartupTest, UnusableProgramPathLeavesTheCurrentFolder) {
  for (const char *path : {"", "zenk"}) {
    SCOPED_TRACE(path);
    g_exePath = path;
    CurrentFolder elsewhere(tree.Path("Zenk/cfg"));
    EXPECT_FALSE(EnterProgramFolder());
    EXPECT_TRUE(fs::equivalent(fs::current_path(), tree.Path("Zenk/cfg")));
  }
  g_exePath = std::string(1100, 'a');
  EXPECT_FALSE(EnterProgramFolder());
}

TEST_F(StartupTest, ExistingUserFilesAreKept) {
  tree.Write("ZenkUser/blocks.ini", "[FileInfo]\r\nVersion=1\r\n[A]\r\n");
  tree.Write("Zenk/cfg/page1.diz", "page");
  tree.Write("ZenkUser/LP3.DAT", PageField("..\\cfg\\page1.diz"));
  { TUtilData start; }
  EXPECT_EQ(tree.Read("ZenkUser/blocks.ini"), "[FileInfo]\r\nVersion=1\r\n[A]\r\n");
  EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT"), PageField("..\\cfg\\page1.diz"));
  // The last page exists, so the missing default page is not reported.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(StartupTest, LastPageNamingNoFileIsReplaced) {
  struct Case {
    const char *name;
    std::string content;  // of LP3.DAT
    bool damaged;         // set aside as LP3.DAT.bad
  } cases[] = {
      {"missing page", PageField("..\\cfg\\gone.diz"), false},
      {"empty path", std::string(260, '\0'), false},
      {"short file", "..\\cfg\\gone", true},
      // 300 bytes without a NUL: only the 260-byte field is read.
      {"unterminated", std::string(300, 'x'), true},
  };
  tree.Write("Zenk/cfg/derare0.diz", "page");
  TakeDamagedFileNotices();  // none of an earlier test's counts here
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(tree.Path("ZenkUser/LP3.DAT.bad"));
    tree.Write("ZenkUser/LP3.DAT", c.content);
    { TUtilData start; }
    EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT"), PageField("..\\cfg\\derare0.diz"));
    EXPECT_EQ(TakeDamagedFileNotices().size(), c.damaged ? 1u : 0u);
    EXPECT_EQ(tree.Exists("ZenkUser/LP3.DAT.bad"), c.damaged);
  }
  EXPECT_TRUE(boxes.empty());
}

// A damaged LP3.DAT (cut to half, random bytes, empty) is kept as
// LP3.DAT.bad with one notice, and the start page is named in its place;
// the page the cut file named is not taken from its half field.
TEST_F(StartupTest, ADamagedLastPageFileIsSetAsideForTheStartPage) {
  tree.Write("Zenk/cfg/derare0.diz", "page");
  tree.Write("Zenk/cfg/page1.diz", "page");
  const std::string good = PageField("..\\cfg\\page1.diz");
  for (const zktest::Damage damage : zktest::kEveryDamage) {
    SCOPED_TRACE(zktest::DamageName(damage));
    const std::string damaged = zktest::Damaged(good, damage);
    fs::remove(tree.Path("ZenkUser/LP3.DAT.bad"));
    tree.Write("ZenkUser/LP3.DAT", damaged);
    { TUtilData start; }
    const std::vector<std::string> notices = TakeDamagedFileNotices();
    EXPECT_TRUE(zktest::OneNoticeOf(notices, "..\\..\\ZenkUser\\LP3.DAT"));
    if (!notices.empty()) {
      EXPECT_NE(notices[0].find("已改用起始页面"), std::string::npos) << notices[0];
    }
    EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT.bad"), damaged);
    EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT"), PageField("..\\cfg\\derare0.diz"));
    // The field written reads back whole.
    { TUtilData start; }
    EXPECT_TRUE(TakeDamagedFileNotices().empty());
  }
  EXPECT_TRUE(boxes.empty());
}

// The seed replaces the file whole: a start cut off while writing it (its
// file size limited, as a crash part way would) leaves the old field.
TEST_F(StartupTest, ACutReplacementOfTheLastPageLeavesTheOldField) {
  tree.Write("Zenk/cfg/derare0.diz", "page");
  const std::string old = PageField("..\\cfg\\gone.diz");
  for (rlim_t limit : {0, 1, 20, 259}) {
    SCOPED_TRACE(limit);
    tree.Write("ZenkUser/LP3.DAT", old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rlimit size{limit, limit};
      setrlimit(RLIMIT_FSIZE, &size);
      { TUtilData start; }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT"), old);
  }
}

struct UserPathCase {
  const char *value;       // UserPath as configured
  const char *blocked;     // tree folder that cannot be written, or null
  const char *folder;      // UserFolder afterwards
  const char8_t *created;  // tree folder that must exist afterwards
  const char *stored;      // UserPath.ini afterwards
};

const UserPathCase kUserPathCases[] = {
    {"", nullptr, "..\\..\\ZenkUser\\", u8"ZenkUser", "..\\..\\ZenkUser\\"},
    {"D:\\Data\\Me", nullptr, "D:\\Data\\Me\\", u8"Zenk/bin/D:/Data/Me", "D:\\Data\\Me"},
    {"..\\..\\Other\\", nullptr, "..\\..\\Other\\", u8"Other", "..\\..\\Other\\"},
    // Folders that cannot be written fall back to the folder of the same
    // last name two levels above the program folder.
    {"X:\\Locked\\Me\\", "Zenk/bin/X:/Locked/Me", "..\\..\\Me\\", u8"Me", "..\\..\\Me\\"},
    {"X:\\Locked\\You\\\\\\", "Zenk/bin/X:/Locked/You", "..\\..\\You\\", u8"You", "..\\..\\You\\"},
    // No backslash at all: two levels up, nothing of the old name.
    {"Locked3", "Zenk/bin/Locked3", "..\\..\\", u8"", "..\\..\\"},
    // The last name ends with a 0x5C trail byte, which is no separator.
    {"Locked4\\淺", "Zenk/bin/Locked4/淺", "..\\..\\淺\\", u8"淺", "..\\..\\淺\\"},
};

// Blocks a folder of the tree: a regular file in its place (which no one
// can create files in), or the folder itself without write permission.
enum class Block { File, ReadOnly };

class UserPathTest : public StartupTest {
 protected:
  // False when the block does not hold for this process (root can write a
  // read-only folder).
  bool BlockFolder(const UserPathCase &c, Block how) {
    const fs::path p = tree.Path(GbkToUtf8(c.blocked));
    fs::create_directories(p.parent_path());
    if (how == Block::File) {
      WriteHostFile(p, "not a folder");
      return true;
    }
    fs::create_directories(p);
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec);
    locked.push_back(p);
    return access(p.c_str(), W_OK) != 0;
  }

  void Run(const UserPathCase &c) {
    tree.Write("Zenk/cfg/UserPath.ini", std::string("[Path]\r\nUserPath=") + c.value + "\r\n");
    { TUtilData start; }
    EXPECT_STREQ(UserFolder, c.folder);
    EXPECT_TRUE(fs::is_directory(tree.Path(U8(c.created))));
    EXPECT_EQ(StoredUserPath(), c.stored);
    // The configuration store and the seeds use the resolved folder.
    EXPECT_EQ(ReadHostFile(MapPathToHost((std::string(c.folder) + "blocks.ini").c_str())), kBlocksSeed);
  }
};

TEST_F(UserPathTest, WritableFolders) {
  for (const UserPathCase &c : kUserPathCases) {
    if (c.blocked != nullptr) continue;
    SCOPED_TRACE(c.value);
    Run(c);
  }
}

TEST_F(UserPathTest, FolderThatCannotBeCreatedFallsBack) {
  for (const UserPathCase &c : kUserPathCases) {
    if (c.blocked == nullptr) continue;
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(BlockFolder(c, Block::File));
    Run(c);
  }
}

// Folder modes do not bind root: the cases run as an unprivileged user.
TEST_F(UserPathTest, ReadOnlyFolderFallsBack) {
  zktest::RunUnprivileged(tree.Path(""), [&] {
    for (const UserPathCase &c : kUserPathCases) {
      if (c.blocked == nullptr) continue;
      SCOPED_TRACE(c.value);
      ASSERT_TRUE(BlockFolder(c, Block::ReadOnly)) << "a read-only folder is writable";
      Run(c);
      // The probe left nothing in the folder.
      EXPECT_TRUE(fs::is_empty(locked.back()));
    }
  });
}

TEST_F(StartupTest, SettingsAndSwitches) {
  // Defaults without any file (the tree starts with the formula keys' file).
  fs::remove(tree.Path("Zenk/cfg/Setting.ini"));
  ThemeIndex = MaxDataRecords = OnlineSrvMode = GrapPriceMode = BeginMinute = -7;
  ResortTrade = 9;
  { TUtilData start; }
  EXPECT_EQ(ThemeIndex, 0);
  EXPECT_EQ(MaxDataRecords, 15000);
  EXPECT_EQ(OnlineSrvMode, 3);
  EXPECT_EQ(GrapPriceMode, 0);
  EXPECT_EQ(ResortTrade, 1);
  EXPECT_EQ(BeginMinute, 1200);
  EXPECT_EQ(CycleCount, 15);
  EXPECT_EQ(FontTable[0].height, 12);
  EXPECT_STREQ(FontTable[16].face, "宋体");

  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nLastTheme=1\r\nMaxDataRecords=800\r\n");
  tree.Write("ZenkUser/Setting.ini", "[Parameter]\r\nLastTheme=2\r\n");
  tree.Write("Zenk/cfg/clrfont.ini",
             "[Color2]\r\nCOLOR19=12345\r\n[Color1]\r\nCOLOR19=1\r\n[Font2]\r\nFONT01=1,14,Arial\r\n");
  tree.Write("Zenk/cfg/usersetting.ini", "[Parameter]\r\nOnlineSrvMode=1\r\n");
  tree.Write("Zenk/cfg/Trading.ini", "[Option]\r\nGrapPriceMode=2\r\n");
  tree.Write("Zenk/cfg/NightTrade.ini", "[Option]\r\nResortTrade=5\r\nBeginMinute=1260\r\n");
  { TUtilData start; }
  EXPECT_EQ(ThemeIndex, 2);
  EXPECT_EQ(MaxDataRecords, 800);
  EXPECT_EQ(ColorTable[18], 12345);
  EXPECT_EQ(FontTable[0].style, 1);
  EXPECT_STREQ(FontTable[0].face, "Arial");
  EXPECT_EQ(OnlineSrvMode, 1);
  EXPECT_EQ(GrapPriceMode, 2);
  EXPECT_EQ(ResortTrade, 1);  // any non-zero value
  EXPECT_EQ(BeginMinute, 1260);

  tree.Write("Zenk/cfg/NightTrade.ini", "[Option]\r\nResortTrade=0\r\n");
  { TUtilData start; }
  EXPECT_EQ(ResortTrade, 0);
  EXPECT_EQ(BeginMinute, 1200);
}

// What the hooks saw, in the order they ran.
std::vector<std::string> g_calls;
std::atomic<bool> g_clockCheckRan{false};

TEST_F(StartupTest, HooksRunInOrder) {
  g_calls.clear();
  g_clockCheckRan = false;
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nMaxDataRecords=321\r\n");
  OnlineSrvMode = -1;
  UtilDataHooks &hooks = GetUtilDataHooks();
  hooks.clockCheckThread = [](LPVOID) -> DWORD {
    g_clockCheckRan = true;
    return 0;
  };
  hooks.resetCurrentStamp = [] {
    // The user folder is resolved and seeded; settings are not read yet.
    g_calls.push_back(std::string("stamp ") + UserFolder + " " + std::to_string(MaxDataRecords) + " " +
                      (HostExists("../../ZenkUser/blocks.ini") ? "seeded" : "unseeded"));
  };
  hooks.loadHolidayTables = [] {
    // The user settings are loaded; the service switches come last.
    g_calls.push_back("holidays " + std::to_string(MaxDataRecords) + " " + std::to_string(OnlineSrvMode));
  };
  MaxDataRecords = -1;
  { TUtilData start; }
  EXPECT_EQ(g_calls, (std::vector<std::string>{"stamp ..\\..\\ZenkUser\\ -1 seeded", "holidays 321 -1"}));
  EXPECT_EQ(OnlineSrvMode, 3);
  // The clock check runs detached; wait until it has run (no time limit
  // is asserted).
  for (int i = 0; i < 1000 && !g_clockCheckRan; ++i) Sleep(10);
  EXPECT_TRUE(g_clockCheckRan);
}

TEST(UserFolderTest, ClosingBackslashAndCut) {
  const std::string longPath(300, 'a');
  // 258 single bytes, then a double-byte character that would pass 259.
  const std::string cutInside = std::string(258, 'b') + "淺" + "c";
  struct Case {
    std::string path;
    std::string folder;
  } cases[] = {
      {"", "..\\..\\ZenkUser\\"},
      {"x", "x\\"},
      {"x\\", "x\\"},
      {"x/", "x/"},
      {"淺", "淺\\"},  // its trail byte is 0x5C
      {longPath, std::string(259, 'a') + "\\"},
      {cutInside, std::string(258, 'b') + "\\"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path.substr(0, 20));
    SetUserFolder(c.path.c_str());
    EXPECT_EQ(std::string(UserFolder), c.folder);
  }
  SetUserFolder(UserFolder);  // its own value: unchanged
  EXPECT_EQ(std::string(UserFolder), std::string(258, 'b') + "\\");
  SetUserFolder(kDefaultUserFolder);
}

TEST(ScratchBufferTest, CapacityFollowsTheSetting) {
  FreeKLineScratchBuffer();
  const int32_t saved = MaxDataRecords;
  size_t capacity = 0;

  MaxDataRecords = 10;
  auto *first = static_cast<unsigned char *>(GetKLineScratchBuffer(&capacity));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(capacity, 10u * 48 + 100);
  for (size_t i = 0; i < capacity; ++i) ASSERT_EQ(first[i], 0) << i;
  EXPECT_EQ(GetKLineScratchBuffer(), first);

  // A larger setting gets a buffer that holds it, zero-filled; the whole
  // capacity is writable (the sanitizer catches an overrun).
  MaxDataRecords = 1000;
  auto *second = static_cast<unsigned char *>(GetKLineScratchBuffer(&capacity));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(capacity, 1000u * 48 + 100);
  for (size_t i = 0; i < capacity; ++i) ASSERT_EQ(second[i], 0) << i;
  std::memset(second, 0x5A, capacity);

  // A smaller setting keeps the larger buffer and says so.
  MaxDataRecords = 5;
  EXPECT_EQ(GetKLineScratchBuffer(&capacity), second);
  EXPECT_EQ(capacity, 1000u * 48 + 100);

  // A negative setting counts as no records.
  FreeKLineScratchBuffer();
  MaxDataRecords = -3;
  EXPECT_NE(GetKLineScratchBuffer(&capacity), nullptr);
  EXPECT_EQ(capacity, 100u);

  FreeKLineScratchBuffer();
  MaxDataRecords = saved;
}

TEST(PriceColorTest, Rule) {
  constexpr int32_t kInvalid = static_cast<int32_t>(0x80000000u);
  struct Case {
    int32_t price;
    int32_t reference;
    int32_t index;
  } cases[] = {
      {0, 5, 19},       {0, -5, 19},      {0, kInvalid, 19}, {7, 7, 19},
      {8, 7, 20},       {6, 7, 18},       {-1, 0, 18},       {1, -1, 20},
      {5, kInvalid, 20}, {-5, kInvalid, 18}, {kInvalid, 3, 19},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.price << " " << c.reference);
    EXPECT_EQ(GetPriceColorIndex(c.price, c.reference), c.index);
  }
}

}  // namespace
