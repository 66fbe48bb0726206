#include "platform/kernel/Module.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/kernel/Handles.h"
#include "platform/kernel/PathMap.h"
#include "tests/support/EnvVar.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(ModuleTest, ModuleFileNameAndTruncation) {
  char full[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, full, sizeof full);
  ASSERT_GT(n, 0u);
  ASSERT_EQ(std::strlen(full), n);
  EXPECT_EQ(full[0], '\\');
  EXPECT_EQ(std::strchr(full, '/'), nullptr);
  EXPECT_NE(std::strstr(full, "test_platform_kernel"), nullptr);

  char small[8];
  std::memset(small, 'x', sizeof small);
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), std::string(full, sizeof small - 1));

  // Exactly one byte short of the NUL is also a cut.
  std::string exact(n, 'x');
  EXPECT_EQ(GetModuleFileNameA(nullptr, exact.data(), n), n);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// Each test runs in a fresh current folder, dir_.
class CurrentDirectoryTest : public ::testing::Test {
 protected:
  TempFolder folder_{"zk_kernel"};
  CurrentFolder current_{folder_.Host()};
  const std::string dir_ = folder_.Host().string();
};

TEST_F(CurrentDirectoryTest, GetAndSetInWindowsForm) {
  MakeHostDir(U8(u8"数据"));
  MakeHostDir(U8(u8"数据/Bin"));
  ASSERT_TRUE(SetCurrentDirectoryA(".\\数据\\BIN"));
  std::string expected = dir_ + "\\数据\\Bin";
  for (char &c : expected)
    if (c == '/') c = '\\';

  char buf[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  EXPECT_EQ(std::string(buf), expected);
  EXPECT_EQ(n, expected.size());
  // Too small: the size needed, NUL included; the buffer is left alone.
  char tiny[4] = "abc";
  EXPECT_EQ(GetCurrentDirectoryA(sizeof tiny, tiny), expected.size() + 1);
  EXPECT_STREQ(tiny, "abc");
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), expected.size() + 1);

  EXPECT_FALSE(SetCurrentDirectoryA("missing"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(TempPathTest, EndsWithBackslash) {
  const char *old = std::getenv("TMPDIR");
  std::string saved = old != nullptr ? old : "";
  struct Case {
    const char *tmpdir;
    const char *win;
  } cases[] = {{"/var/tmp", "\\var\\tmp\\"}, {"/var/tmp/", "\\var\\tmp\\"}, {nullptr, "\\tmp\\"}};
  for (const Case &c : cases) {
    if (c.tmpdir != nullptr)
      setenv("TMPDIR", c.tmpdir, 1);
    else
      unsetenv("TMPDIR");
    char buf[MAX_PATH];
    DWORD n = GetTempPathA(sizeof buf, buf);
    EXPECT_STREQ(buf, c.win);
    EXPECT_EQ(n, std::strlen(c.win));
  }
  // A folder name ending in a double-byte character whose trail byte is 0x5C
  // still gets its separator.
  setenv("TMPDIR", reinterpret_cast<const char *>(u8"/t/運"), 1);
  char buf[MAX_PATH];
  EXPECT_EQ(GetTempPathA(sizeof buf, buf), 6u);
  EXPECT_STREQ(buf, "\\t\\運\\");
  if (old != nullptr)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

// The private temporary folder: one per process, owner-only, inside a
// private runtime folder, else inside TMPDIR; removed with its files.
TEST(PrivateTempPathTest, OwnerOnlyFolderOfTheProcess) {
  TempFolder runtime("zkrun");  // made 0700, as a session's runtime folder is
  TempFolder tmp("zktmp");
  const std::string runtimeHost = runtime.Host().string();
  const std::string tmpHost = tmp.Host().string();
  chmod(tmpHost.c_str(), 0755);
  EnvVar tmpdir("TMPDIR", tmpHost.c_str());
  struct Case {
    const char *what;
    const char *xdg;
    mode_t runtimeMode;
    std::filesystem::path parent;
  } cases[] = {
      {"private runtime folder", runtimeHost.c_str(), 0700, runtime.Host()},
      {"shared runtime folder", runtimeHost.c_str(), 0755, tmp.Host()},
      {"no runtime folder", nullptr, 0700, tmp.Host()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DeletePrivateTempPath();
    chmod(runtimeHost.c_str(), c.runtimeMode);
    EnvVar xdg("XDG_RUNTIME_DIR", c.xdg);
    char buf[MAX_PATH];
    const DWORD n = GetPrivateTempPathA(sizeof buf, buf);
    ASSERT_GT(n, 0u);
    ASSERT_EQ(buf[n - 1], '\\');
    const std::filesystem::path folder = MapPathToHost(std::string(buf, n - 1).c_str());
    EXPECT_EQ(folder.parent_path(), c.parent);
    struct stat st;
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The same folder for the rest of the process.
    char again[MAX_PATH];
    EXPECT_EQ(GetPrivateTempPathA(sizeof again, again), n);
    EXPECT_STREQ(again, buf);
    char tiny[4] = "abc";
    EXPECT_EQ(GetPrivateTempPathA(sizeof tiny, tiny), n + 1);
    EXPECT_STREQ(tiny, "abc");
    WriteHostFile(folder / "left.tmp", "x");
    DeletePrivateTempPath();
    EXPECT_FALSE(std::filesystem::exists(folder));
  }
  chmod(runtimeHost.c_str(), 0700);
}

}  // namespace
