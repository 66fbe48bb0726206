// A fresh temporary folder per test, made the current folder for the test's
// duration and removed afterwards.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace kernel_test {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldCwd_ = cwd;
    char tmpl[] = "/tmp/zk_kernel_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }

  void TearDown() override {
    EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
    nftw(
        dir_.c_str(), [](const char *p, const struct stat *, int, struct FTW *) { return remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }

  // Host-side helpers, independent of the code under test. Names are UTF-8.
  static void WriteHostFile(const std::string &path, const std::string &content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::string ReadHostFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static bool HostExists(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
  }
  static void MakeHostDir(const std::string &path) { ASSERT_EQ(mkdir(path.c_str(), 0777), 0) << path; }

  std::string dir_;

 private:
  std::string oldCwd_;
};

// A UTF-8 literal as a std::string.
inline std::string U8(const char8_t *s) { return std::string(reinterpret_cast<const char *>(s)); }

}  // namespace kernel_test
