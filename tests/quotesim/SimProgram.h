// The simulator program run with some arguments, its output read line by
// line, for the tests of its command line.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quotesim_test {

class SimProgram {
 public:
  // Starts `program` (the simulator's path) with `args`.
  SimProgram(const std::string &program, const std::vector<std::string> &args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // A test that aborts takes the simulator with it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      dup2(fds[1], STDOUT_FILENO);
      dup2(fds[1], STDERR_FILENO);
      close(fds[0]);
      std::string path = program;
      std::vector<std::string> copies = args;
      std::vector<char *> argv{path.data()};
      for (std::string &a : copies) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
  }
  ~SimProgram() { Stop(0); }
  SimProgram(const SimProgram &) = delete;
  SimProgram &operator=(const SimProgram &) = delete;

  // The next line of output; empty at its end.
  std::string Line() {
    char line[256] = {};
    if (out_ == nullptr || std::fgets(line, sizeof line, out_) == nullptr) return "";
    return line;
  }
  // The port of the next line that starts with `head` ("listening on
  // 127.0.0.1:"); 0 when the line is another.
  uint16_t PortAfter(const std::string &head) {
    const std::string line = Line();
    if (line.rfind(head, 0) != 0) return 0;
    return static_cast<uint16_t>(std::stoi(line.substr(head.size())));
  }
  // Waits up to `graceMs` for it to end, then stops it; its exit status,
  // -1 when it did not exit.
  int Stop(int graceMs) {
    if (pid_ > 0) {
      int status = 0;
      bool ended = false;
      for (int waited = 0; !ended; waited += 10) {
        ended = waitpid(pid_, &status, WNOHANG) == pid_;
        if (ended || waited >= graceMs) break;
        usleep(10000);
      }
      if (!ended) {
        kill(pid_, SIGTERM);
        waitpid(pid_, &status, 0);
      }
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pid_ = -1;
    }
    if (out_ != nullptr) std::fclose(out_);
    out_ = nullptr;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  FILE *out_ = nullptr;
  int status_ = -1;
};

}  // namespace quotesim_test
