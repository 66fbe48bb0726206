#include "core/base/Directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::filesystem::path Utf8(const char8_t *name) { return std::filesystem::path(name); }

void Touch(const fs::path &p) { std::ofstream(p) << "x"; }

// A path of exactly `length` characters below base: components of up to
// 200 characters separated by backslashes.
std::string PathOfLength(const std::string &base, size_t length) {
  std::string path = base;
  char letter = 'a';
  while (path.size() < length) {
    path += '\\';
    const size_t room = length - path.size();
    // Avoid a last component of a single character left over after a cut.
    const size_t take = room > 200 ? (room - 200 < 2 ? 190 : 200) : room;
    path.append(take, letter++);
  }
  return path;
}

TEST(DirectoryTest, CreateDirectoryPathMakesEveryMissingComponent) {
  TempFolder dir;
  struct Case {
    std::string path;
    fs::path made;  // host path that must exist afterwards
  } cases[] = {
      {dir.Win("a\\b\\c"), dir.Host("a/b/c")},          // no trailing backslash: c too
      {dir.Win("a\\b\\d\\"), dir.Host("a/b/d")},
      {dir.Win("x"), dir.Host("x")},
      {dir.Win("数据\\日线"), dir.Host() / Utf8(u8"数据") / Utf8(u8"日线")},
      // The second byte of 乗 in code page 936 is 0x5C, a backslash.
      {dir.Win("乗\\乗"), dir.Host() / Utf8(u8"乗") / Utf8(u8"乗")},
      {dir.Win("末乗"), dir.Host() / Utf8(u8"末乗")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_TRUE(CreateDirectoryPath(c.path.c_str()));
    EXPECT_TRUE(fs::is_directory(c.made));
    EXPECT_TRUE(DirectoryExists(c.path.c_str()));
    EXPECT_TRUE(CreateDirectoryPath(c.path.c_str()));  // exists already
  }
  // Nothing stray was made from a cut inside a double-byte character.
  int entries = 0;
  for ([[maybe_unused]] const auto &e : fs::directory_iterator(dir.Host())) ++entries;
  EXPECT_EQ(entries, 5);  // a, x, 数据, 乗, 末乗
}

TEST(DirectoryTest, CreateDirectoryPathLengthLimit) {
  TempFolder dir;
  const std::string accepted = PathOfLength(dir.Win(), 1019);
  ASSERT_EQ(accepted.size(), 1019u);
  EXPECT_TRUE(CreateDirectoryPath(accepted.c_str()));
  EXPECT_TRUE(DirectoryExists(accepted.c_str()));

  TempFolder other;
  const std::string refused = PathOfLength(other.Win(), 1020);
  ASSERT_EQ(refused.size(), 1020u);
  EXPECT_FALSE(CreateDirectoryPath(refused.c_str()));
  EXPECT_TRUE(fs::is_empty(other.Host()));
  EXPECT_FALSE(CreateDirectoryPath(PathOfLength(other.Win(), 3000).c_str()));
  EXPECT_FALSE(CreateDirectoryPath(nullptr));
  // An existing path is accepted whatever its length.
  std::string longExisting = dir.Win();
  while (longExisting.size() < 1100) longExisting += "\\.";
  EXPECT_TRUE(CreateDirectoryPath(longExisting.c_str()));
}

TEST(DirectoryTest, CreateDirectoryPathDoesNotReportFailure) {
  TempFolder dir;
  Touch(dir.Host("file"));
  const std::string path = dir.Win("file\\sub");
  EXPECT_TRUE(CreateDirectoryPath(path.c_str()));
  EXPECT_FALSE(DirectoryExists(path.c_str()));
}

TEST(DirectoryTest, DirectoryExists) {
  TempFolder dir;
  fs::create_directory(dir.Host("empty"));
  fs::create_directory(dir.Host("Full"));
  Touch(dir.Host("Full/f.txt"));
  Touch(dir.Host("plain.txt"));
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {dir.Win(), true},          {dir.Win("empty"), true},      {dir.Win("Full"), true},
      {dir.Win("full"), true},    {dir.Win("empty\\"), true},    {dir.Win("plain.txt"), false},
      {dir.Win("missing"), false}, {dir.Win("missing\\x"), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DirectoryExists(c.path.c_str()), c.exists);
  }
  EXPECT_FALSE(DirectoryExists(nullptr));
}

TEST(DirectoryTest, DeleteDirectoryTreeRemovesEverythingBelow) {
  TempFolder dir;
  fs::create_directories(dir.Host("tree/sub/deeper"));
  fs::create_directories(dir.Host("tree/empty"));
  fs::create_directories(dir.Host() / "tree" / Utf8(u8"中文目录"));
  Touch(dir.Host("tree/top.txt"));
  Touch(dir.Host("tree/sub/a.dat"));
  Touch(dir.Host("tree/sub/deeper/b.dat"));
  Touch(dir.Host() / "tree" / Utf8(u8"中文目录") / Utf8(u8"文件.txt"));
  Touch(dir.Host("keep.txt"));

  const std::string tree = dir.Win("tree");
  testing::internal::CaptureStdout();
  EXPECT_EQ(DeleteDirectoryTree(tree.c_str()), 1);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::exists(dir.Host("tree")));
  EXPECT_TRUE(fs::exists(dir.Host("keep.txt")));
  // Each directory met is announced with the literal "/n", not a line break.
  for (const std::string &entry :
       {tree + "//sub", tree + "//sub//deeper", tree + "//empty", tree + "//中文目录"}) {
    EXPECT_NE(printed.find("目录为:" + entry + "/n"), std::string::npos) << entry;
  }
  EXPECT_EQ(printed.find('\n'), std::string::npos);
}

TEST(DirectoryTest, DeleteDirectoryTreeRemovesLinksNotTheirTargets) {
  TempFolder dir;
  TempFolder outside;
  fs::create_directories(outside.Host("folder"));
  Touch(outside.Host("folder/precious.txt"));
  Touch(outside.Host("alone.txt"));
  fs::create_directories(dir.Host("tree/sub"));
  Touch(dir.Host("tree/sub/a.dat"));
  fs::create_directory_symlink(outside.Host("folder"), dir.Host("tree/outlink"));
  fs::create_directory_symlink(outside.Host("folder"), dir.Host("tree/sub/deeplink"));
  fs::create_symlink(outside.Host("alone.txt"), dir.Host("tree/filelink"));
  fs::create_symlink(outside.Host("gone"), dir.Host("tree/dangling"));

  testing::internal::CaptureStdout();
  EXPECT_EQ(DeleteDirectoryTree(dir.Win("tree").c_str()), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Host("tree"))));
  EXPECT_TRUE(fs::exists(outside.Host("folder/precious.txt")));
  EXPECT_TRUE(fs::exists(outside.Host("alone.txt")));
}

TEST(DirectoryTest, DeleteDirectoryTreeFailures) {
  TempFolder dir;
  Touch(dir.Host("plain.txt"));
  EXPECT_EQ(DeleteDirectoryTree(dir.Win("missing").c_str()), 0);

  const std::string file = dir.Win("plain.txt");
  testing::internal::CaptureStdout();
  EXPECT_EQ(DeleteDirectoryTree(file.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "删除" + file + "目录失败！/n");
  EXPECT_TRUE(fs::exists(dir.Host("plain.txt")));
}

}  // namespace
