// Running programs on a virtual X display for the tests that need a real
// SDL window: xvfb-run starts a private Xvfb (on a free display number, so
// tests may run side by side) for the length of one program.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/MissingPeer.h"

inline bool OnPath(const char *program) {
  const char *path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::filesystem::path p = std::filesystem::path(dirs.substr(start, end - start)) / program;
    if (access(p.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs `args` under xvfb-run (bounded to two minutes) with `env` added to
// the environment, on a screen of the given size and depth; the exit
// status, or -1.
inline int RunUnderXvfb(const std::vector<std::string> &args,
                        const std::vector<std::pair<std::string, std::string>> &env = {},
                        const std::string &screen = "1024x768x24") {
  std::vector<std::string> all = {"timeout", "120", "xvfb-run", "-a", "-s", "-screen 0 " + screen};
  all.insert(all.end(), args.begin(), args.end());
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // SDL keeps a session-bus connection for the life of the process and the
    // display libraries keep allocations of their own: a sanitizer build
    // would report them at exit. What the programs draw is leak-checked by
    // the headless tests.
    std::string asan = "detect_leaks=0";
    if (const char *old = std::getenv("ASAN_OPTIONS")) asan = std::string(old) + ":" + asan;
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    for (const auto &[name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char *> argv;
    for (const std::string &a : all) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// For a test whose body needs a display: outside Xvfb, runs this same test
// in a copy of the test program under xvfb-run and returns true (the caller
// returns then); inside, returns false and the body runs. Skips when
// xvfb-run is missing (scripts/deps.sh installs it).
#define ZK_RUN_BODY_UNDER_XVFB()                                                           \
  do {                                                                                     \
    if (std::getenv("ZK_UNDER_XVFB") != nullptr) break;                                    \
    if (!OnPath("xvfb-run")) ZK_SKIP_MISSING() << "xvfb-run is not installed";                  \
    const ::testing::TestInfo *info =                                                      \
        ::testing::UnitTest::GetInstance()->current_test_info();                           \
    std::string filter =                                                                   \
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();     \
    char self[4096] = {};                                                                  \
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);                         \
    ASSERT_GT(n, 0);                                                                       \
    EXPECT_EQ(RunUnderXvfb({self, filter}, {{"ZK_UNDER_XVFB", "1"}}), 0)                   \
        << "the test failed under Xvfb (its output is above)";                             \
    return;                                                                                \
  } while (false)
