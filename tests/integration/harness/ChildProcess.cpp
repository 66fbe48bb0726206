/*
 * Starts a program as a child in its own process group, with stdin from /dev/null, stdout and
 * stderr appended to a log file, an optional descriptor handed on as fd 3, and the parent's
 * environment overlaid with given variables. The constructor builds argv and envp as owned strings
 * and pointer arrays before fork, so the child does no allocation before execve. Ended polls
 * without blocking and keeps the exit status once seen. Stop signals the whole group, waits up to
 * five seconds, then kills what remains and reaps the child. Move assignment stops any child this
 * object holds before taking over the other's.
 */
#include "tests/integration/harness/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/integration/harness/Poll.h"
#include "tests/support/TempFolder.h"

extern char **environ;

namespace harness {

namespace childprocess {

// The parent's environment with `env` put over it.
std::vector<std::string> MergedEnvironment(const EnvList &env) {
  std::vector<std::string> out;
  for (char **e = environ; *e != nullptr; ++e) {
    const char *eq = std::strchr(*e, '=');
    const std::string name = eq != nullptr ? std::string(*e, static_cast<size_t>(eq - *e)) : std::string(*e);
    bool replaced = false;
    // A name given in env drops the parent's entry of that name, so the given value wins; an entry
    // without '=' is compared whole.
    for (const auto &[n, v] : env) replaced |= n == name;
    if (!replaced) out.emplace_back(*e);
  }
  for (const auto &[n, v] : env) out.push_back(n + "=" + v);
  return out;
}

// The pointers point into strings, which must outlive the array and not be resized; the trailing
// null ends the array as execve needs.
std::vector<char *> Pointers(std::vector<std::string> &strings) {
  std::vector<char *> out;
  for (std::string &s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// In the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void ExecChild(const char *program, char *const argv[], char *const envp[], const char *folder,
                            int log, int passFd, pid_t parent) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // If the parent died before prctl took effect, no death signal would come, so the parent pid is
  // checked after it.
  if (getppid() != parent) _exit(126);  // the test program is already gone
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const int in = open("/dev/null", O_RDONLY);
  if (in < 0 || log < 0 || dup2(in, 0) < 0 || dup2(log, 1) < 0 || dup2(log, 2) < 0) _exit(126);
  // dup2 of fd 3 onto itself would leave close-on-exec set, so the flag is cleared instead.
  if (passFd == 3) fcntl(3, F_SETFD, 0);
  else if (passFd >= 0 && dup2(passFd, 3) < 0) _exit(126);
  if (*folder != '\0' && chdir(folder) != 0) _exit(126);
  execve(program, argv, envp);
  // 127 means execve failed, apart from 126 for setup failures.
  _exit(127);
}

}  // namespace childprocess

ChildProcess::ChildProcess(const std::string &program, const std::vector<std::string> &args,
                           const std::string &folder, const EnvList &env, const std::string &log, int passFd)
    : log_(log) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = childprocess::MergedEnvironment(env);
  std::vector<char *> argvPointers = childprocess::Pointers(argv);
  std::vector<char *> envPointers = childprocess::Pointers(envp);
  // In the child, dup2 onto 1 and 2 makes copies without the close-on-exec flag, so only the log
  // stays open across exec.
  const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0)
    childprocess::ExecChild(program.c_str(), argvPointers.data(), envPointers.data(), folder.c_str(), logFd, passFd,
                            parent);
  if (pid_ > 0) setpgid(pid_, pid_);  // also here, so that no signal to the group comes too early
  if (logFd >= 0) close(logFd);
}

ChildProcess &ChildProcess::operator=(ChildProcess &&other) noexcept {
  if (this == &other) return *this;
  Stop();
  pid_ = other.pid_;
  ended_ = other.ended_;
  status_ = other.status_;
  log_ = std::move(other.log_);
  other.pid_ = -1;
  return *this;
}

std::string ChildProcess::Log() const { return ReadHostFile(log_); }

bool ChildProcess::Ended(int *status) {
  if (pid_ <= 0) return true;
  if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  if (ended_ && status != nullptr) *status = status_;
  return ended_;
}

bool ChildProcess::Signal(int number) const { return pid_ > 0 && !ended_ && kill(pid_, number) == 0; }

void ChildProcess::Stop() {
  if (pid_ <= 0) return;
  // A negative pid signals every process of the child's group.
  kill(-pid_, SIGTERM);
  PollUntil(5000, [this] { return Ended() ? std::string() : std::string("running"); });
  kill(-pid_, SIGKILL);  // what is left of the group
  // The blocking waitpid reaps the child if it is still not seen as ended after SIGKILL.
  if (!Ended()) {
    waitpid(pid_, &status_, 0);
    ended_ = true;
  }
  pid_ = -1;
}

}  // namespace harness
