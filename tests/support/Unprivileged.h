// Runs a test body as an unprivileged user, for tests of what file modes
// forbid: root may read and write whatever it likes, and the test script runs
// as root. As root the body runs in a child process that first hands the
// given folder (with everything in it) to the user "nobody" and then drops to
// that user; the child's failures are printed as usual and fail the parent.
// Without root the body simply runs here.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace zktest {

inline bool HandOver(const std::filesystem::path &folder, uid_t uid, gid_t gid) {
  std::error_code ec;
  if (lchown(folder.c_str(), uid, gid) != 0) return false;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (lchown(it->path().c_str(), uid, gid) != 0) return false;
  }
  return !ec;
}

inline bool DropTo(uid_t uid, gid_t gid) {
  return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0 && geteuid() == uid;
}

inline void RunUnprivileged(const std::filesystem::path &owned, const std::function<void()> &body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  const passwd *nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr) << "no user \"nobody\" to drop to";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!HandOver(owned, uid, gid) || !DropTo(uid, gid)) {
      std::fprintf(stderr, "could not drop to the user nobody\n");
      _exit(2);
    }
    body();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged run ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed (its messages are above)";
}

}  // namespace zktest
