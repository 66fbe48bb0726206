#include "platform/kernel/Module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/Handles.h"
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

}  // namespace
