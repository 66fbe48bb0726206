#include "core/base/SafeFiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

TEST(SafeFilesTest, PathComponents) {
  struct Case {
    std::string name;
    bool safe;
  } cases[] = {
      {"IF2412", true},
      {"rb2501-C-3500", true},
      {"hs300w.ini", true},
      {"SHFE_cu_option.xml", true},
      {"a..b", false},
      {"\xC9\xCF\xBA\xA3", false},  // code page 936 text
      {"", false},
      {".", false},
      {"..", false},
      {".hidden", false},
      {"../x", false},
      {"a/b", false},
      {"a\\b", false},
      {"a b", false},
      {"a:b", false},
      {std::string("a\0b", 3), false},
      {"tab\there", false},
      {std::string(255, 'a'), true},
      {std::string(256, 'a'), false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(IsSafePathComponent(c.name), c.safe) << c.name;
  }
}

TEST(SafeFilesTest, ReplacesWholeAndKeepsOldOnFailure) {
  TempFolder dir;
  const std::string path = dir.Win("file.dat");
  WriteHostFile(dir.Host("file.dat"), "old contents");
  ASSERT_TRUE(WriteFileReplacing(path.c_str(), "new", 3));
  EXPECT_EQ(ReadHostFile(dir.Host("file.dat")), "new");

  // A missing folder fails and leaves nothing behind.
  const std::string missing = dir.Win("nofolder\\file.dat");
  EXPECT_FALSE(WriteFileReplacing(missing.c_str(), "x", 1));

  // A folder in the way of the rename fails; the temporary file is gone.
  std::filesystem::create_directory(dir.Host("taken"));
  const std::string taken = dir.Win("taken");
  EXPECT_FALSE(WriteFileReplacing(taken.c_str(), "x", 1));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Host("taken")));
  EXPECT_FALSE(std::filesystem::exists(dir.Host("taken.~new")));

  // A link planted at the temporary name is not written through.
  WriteHostFile(dir.Host("victim"), "keep");
  std::filesystem::create_symlink(dir.Host("victim"), dir.Host("file.dat.~new"));
  ASSERT_TRUE(WriteFileReplacing(path.c_str(), "newer", 5));
  EXPECT_EQ(ReadHostFile(dir.Host("victim")), "keep");
  EXPECT_EQ(ReadHostFile(dir.Host("file.dat")), "newer");

  const std::string copy = dir.Win("copy.dat");
  ASSERT_TRUE(CopyFileReplacing(path.c_str(), copy.c_str()));
  EXPECT_EQ(ReadHostFile(dir.Host("copy.dat")), "newer");
  EXPECT_FALSE(CopyFileReplacing(dir.Win("absent").c_str(), copy.c_str()));
  EXPECT_EQ(ReadHostFile(dir.Host("copy.dat")), "newer");
}

// Written with or without waiting for the disk, a replacement and a copy
// are whole and leave no temporary file; a failed one leaves the old file.
TEST(SafeFilesTest, ReplacesWholeWithEitherSync) {
  for (const ReplaceSync sync : {ReplaceSync::kToDisk, ReplaceSync::kRegenerated}) {
    TempFolder dir;
    const std::string path = dir.Win("toji.txt");
    WriteHostFile(dir.Host("toji.txt"), "an older and longer report");
    ASSERT_TRUE(WriteFileReplacing(path.c_str(), "report", 6, sync));
    EXPECT_EQ(ReadHostFile(dir.Host("toji.txt")), "report");
    EXPECT_FALSE(std::filesystem::exists(dir.Host("toji.txt.~new")));
    const std::string copy = dir.Win("toji.html");
    ASSERT_TRUE(CopyFileReplacing(path.c_str(), copy.c_str(), sync));
    EXPECT_EQ(ReadHostFile(dir.Host("toji.html")), "report");
    EXPECT_FALSE(std::filesystem::exists(dir.Host("toji.html.~new")));
    std::filesystem::create_directory(dir.Host("taken"));
    EXPECT_FALSE(WriteFileReplacing(dir.Win("taken").c_str(), "x", 1, sync));
    EXPECT_FALSE(std::filesystem::exists(dir.Host("taken.~new")));
  }
}

// A writer killed at any moment leaves the old contents or the new ones.
TEST(SafeFilesTest, KilledWriterNeverLeavesATornFile) {
  TempFolder dir;
  const std::string path = dir.Win("bars.dat");
  const std::string a(1 << 20, 'A');
  const std::string b(1 << 20, 'B');
  WriteHostFile(dir.Host("bars.dat"), a);
  for (int round = 0; round < 20; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) {
        const std::string &next = (i % 2 == 0) ? b : a;
        WriteFileReplacing(path.c_str(), next.data(), next.size());
      }
    }
    usleep(static_cast<useconds_t>(2000 + round * 1500));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string now = ReadHostFile(dir.Host("bars.dat"));
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
}

}  // namespace
