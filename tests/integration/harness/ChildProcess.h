// A program the harness starts: by absolute path with an argument vector,
// in a process group of its own, in a given folder, with variables added to
// the environment and its output (both streams) in a log file. The
// destructor ends the whole group (SIGTERM, then SIGKILL after 5 s), so a
// failing test leaves nothing running; should the test program itself die,
// the program gets SIGTERM from the system (parent-death signal).
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace harness {

using EnvList = std::vector<std::pair<std::string, std::string>>;

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const std::string &program, const std::vector<std::string> &args, const std::string &folder,
               const EnvList &env, const std::string &log, int passFd = -1);
  // passFd, when not -1, is the program's descriptor 3.
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess &) = delete;
  ChildProcess &operator=(const ChildProcess &) = delete;
  ChildProcess(ChildProcess &&other) noexcept { *this = std::move(other); }
  ChildProcess &operator=(ChildProcess &&other) noexcept;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  const std::string &LogPath() const { return log_; }
  std::string Log() const;

  // True once the program has ended; its wait status in *status. The group
  // is still ended by Stop (a program may leave helpers).
  bool Ended(int *status = nullptr);
  // Sends a signal to the program alone.
  bool Signal(int number) const;
  // Ends the process group: SIGTERM, then SIGKILL after 5 s.
  void Stop();

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string log_;
};

}  // namespace harness
