// The safe opener's check: which web addresses pass, and which documents,
// by their canonical place and kind, in a small tree of a program folder, a
// cfg folder beside it and a folder outside both.
#include "platform/kernel/SafeOpener.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/Handles.h"
#include "platform/kernel/TimeApi.h"

namespace {

TEST(SafeOpenerTest, OnlyPlainWebAddressesPass) {
  struct Case {
    std::string address;
    bool safe;
  } cases[] = {
      {"http://example.com", true},
      {"HTTPS://example.com/a?b=c&d=%20#top", true},
      {"http://127.0.0.1:8080/path/", true},
      {"https://a.example/~u/(x);y,z*+!$'=@[]", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.com", false},
      {"mailto:a@example.com", false},
      {"", false},
      {"http://", false},
      {"https:///etc/passwd", false},
      {"http://?q", false},
      {"http://a b", false},
      {"http://a\tb", false},
      {"http://a\nb", false},
      {std::string("http://a\0b", 10), false},
      {"http://a\x7f", false},
      {"http://a\"b", false},
      {"http://a<b>", false},
      {"http://a`id`", false},
      {"http://a\\b", false},
      {"http://a|b", false},
      {"http://a%2", false},
      {"http://a%zz", false},
      {"http://\xD6\xD0\xCE\xC4.cn", false},
      {"http://" + std::string(2041, 'a'), true},  // 2048 bytes
      {"http://" + std::string(2042, 'a'), false},
      {" http://example.com", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.address.substr(0, 40));
    EXPECT_EQ(IsSafeWebAddress(c.address), c.safe);
    // The target check takes an address as it stands, or refuses it (a C
    // string ends at its NUL).
    if (c.address.find('\0') != std::string::npos) continue;
    SafeOpenVerdict v = CheckSafeOpenTarget(c.address.c_str(), {});
    if (c.safe) {
      EXPECT_TRUE(v.accepted);
      EXPECT_EQ(v.target, c.address);
    } else {
      EXPECT_FALSE(v.accepted);
      EXPECT_LE(v.error, 32u);
    }
  }
}

// <tmp>/bin is the program folder, <tmp>/cfg the cfg folder, <tmp>/other
// lies outside both.
class SafeOpenerTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zk-safeopen-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char *dir : {"bin", "bin/dir.txt", "cfg", "other"})
      std::filesystem::create_directory(root_ + "/" + dir);
    for (const char *file : {"bin/readme.txt", "bin/Help.HTM", "bin/manual.pdf", "cfg/f10.html",
                             "bin/tool.exe", "bin/run.sh", "bin/notes", "other/outside.txt"})
      std::ofstream(root_ + "/" + file) << "x";
    std::filesystem::create_symlink("../other/outside.txt", root_ + "/bin/out.txt");
    std::filesystem::create_symlink("../cfg/f10.html", root_ + "/bin/in.htm");
    std::filesystem::create_symlink("run.sh", root_ + "/bin/script.txt");
    folders_ = {Real("bin"), Real("cfg")};
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string Real(const std::string &rel) const {
    return std::filesystem::canonical(root_ + "/" + rel).string();
  }
  // The path in the Windows form the program uses.
  std::string Win(const std::string &rel) const {
    std::string s = root_ + "/" + rel;
    for (char &c : s) {
      if (c == '/') c = '\\';
    }
    return s;
  }

  std::string root_;
  std::vector<std::string> folders_;
};

TEST_F(SafeOpenerTreeTest, DocumentsInsideTheFoldersPassAndNothingElse) {
  struct Case {
    std::string file;
    const char *opened;  // the canonical path relative to the tree, or null: refused
    DWORD error;
  } cases[] = {
      {Win("bin/readme.txt"), "bin/readme.txt", 0},
      {Win("BIN/README.TXT"), "bin/readme.txt", 0},  // names match in any case
      {Win("bin/Help.HTM"), "bin/Help.HTM", 0},
      {Win("bin/manual.pdf"), "bin/manual.pdf", 0},
      {Win("cfg/f10.html"), "cfg/f10.html", 0},
      {Win("bin/../cfg/f10.html"), "cfg/f10.html", 0},
      {Win("bin/in.htm"), "cfg/f10.html", 0},  // a link that stays inside
      {Win("other/outside.txt"), nullptr, ERROR_ACCESS_DENIED},
      {Win("bin/../other/outside.txt"), nullptr, ERROR_ACCESS_DENIED},
      {Win("bin/out.txt"), nullptr, ERROR_ACCESS_DENIED},     // a link out
      {Win("bin/script.txt"), nullptr, ERROR_ACCESS_DENIED},  // a link to a script
      {Win("bin/tool.exe"), nullptr, ERROR_ACCESS_DENIED},
      {Win("bin/run.sh"), nullptr, ERROR_ACCESS_DENIED},
      {Win("bin/notes"), nullptr, ERROR_ACCESS_DENIED},
      {Win("bin/dir.txt"), nullptr, ERROR_ACCESS_DENIED},
      {Win("bin"), nullptr, ERROR_ACCESS_DENIED},
      {Win("bin/missing.txt"), nullptr, ERROR_FILE_NOT_FOUND},
      {"IEXPLORE.EXE", nullptr, ERROR_FILE_NOT_FOUND},
      {"file:" + Win("bin/readme.txt"), nullptr, ERROR_ACCESS_DENIED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    SafeOpenVerdict v = CheckSafeOpenTarget(c.file.c_str(), folders_);
    EXPECT_EQ(v.accepted, c.opened != nullptr) << v.reason;
    if (c.opened != nullptr) {
      EXPECT_EQ(v.target, Real(c.opened));
    } else {
      EXPECT_EQ(v.error, c.error);
      EXPECT_STRNE(v.reason, "");
    }
  }
  EXPECT_FALSE(CheckSafeOpenTarget(nullptr, folders_).accepted);
  EXPECT_FALSE(CheckSafeOpenTarget("", folders_).accepted);
}

TEST_F(SafeOpenerTreeTest, RelativeNamesCountFromTheCurrentFolder) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir((root_ + "/bin").c_str()), 0);
  SafeOpenVerdict cfg = CheckSafeOpenTarget("..\\cfg\\F10.HTML", folders_);
  SafeOpenVerdict here = CheckSafeOpenTarget("readme.txt", folders_);
  SafeOpenVerdict out = CheckSafeOpenTarget("..\\other\\outside.txt", folders_);
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_TRUE(cfg.accepted);
  EXPECT_EQ(cfg.target, Real("cfg/f10.html"));
  EXPECT_TRUE(here.accepted);
  EXPECT_FALSE(out.accepted);
}

// The target reaches the started program as one argument, untouched by a
// shell: touch makes exactly one file of the whole name.
TEST_F(SafeOpenerTreeTest, TheTargetIsOneArgumentWithoutAShell) {
  const std::string name = root_ + "/other/a b;touch c $(id)";
  ASSERT_TRUE(StartProgramWithOneArgument("/usr/bin/touch", name));
  const ULONGLONG deadline = MonotonicTickCount64() + 5000;
  while (!std::filesystem::exists(name) && MonotonicTickCount64() < deadline) Sleep(5);
  EXPECT_TRUE(std::filesystem::exists(name));
  std::vector<std::string> made;
  for (const auto &e : std::filesystem::directory_iterator(root_ + "/other"))
    made.push_back(e.path().filename().string());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"a b;touch c $(id)", "outside.txt"}));
  EXPECT_FALSE(StartProgramWithOneArgument("touch", name));  // never looked up
  EXPECT_FALSE(StartProgramWithOneArgument("/no/such/program", name));
}

TEST(SafeOpenerFoldersTest, TheProgramFolderHoldsTheExecutable) {
  std::vector<std::string> folders = SafeOpenFolders();
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders[0], std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

TEST(SafeOpenerSinkTest, TheSinkTakesTheTargetInsteadOfTheDesktop) {
  std::vector<std::string> seen;
  SetShellOpenSink([&](const std::string &target) {
    seen.push_back(target);
    return target != "http://refuse.example";
  });
  EXPECT_TRUE(StartSafeOpener("http://a.example"));
  EXPECT_FALSE(StartSafeOpener("http://refuse.example"));
  SetShellOpenSink(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"http://a.example", "http://refuse.example"}));
}

}  // namespace
