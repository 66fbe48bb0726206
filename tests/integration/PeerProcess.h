// Real peers for the integration tests: a program of a Debian package (a
// proxy) started in the foreground on a free loopback port, with its output
// in a log file, and ended at the end of the test.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/TimeApi.h"
#include "platform/net/WinSock.h"
#include "tests/support/TempFolder.h"

extern char **environ;

namespace integration {

// The path of an installed program: PATH first, then the system folders
// that a user's PATH may lack. Empty when it is not installed.
inline std::string FindProgram(const std::string &name) {
  std::vector<std::string> folders;
  if (const char *path = std::getenv("PATH")) {
    std::string all = path;
    size_t at = 0;
    while (at <= all.size()) {
      const size_t end = all.find(':', at);
      folders.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  for (const char *f : {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}) folders.push_back(f);
  for (const std::string &folder : folders) {
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// A loopback port that nothing listens on right now.
inline int FreeLoopbackPort() {
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
    int length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr *>(&a), &length);
    port = ntohs(a.sin_port);
  }
  closesocket(s);
  return port;
}

// True once something accepts connections on 127.0.0.1:port.
inline bool AcceptsConnections(int port) {
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<USHORT>(port));
  const bool ok = connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  closesocket(s);
  return ok;
}

// One started program, in a process group of its own (a proxy may fork
// helpers), its output in `log`. The destructor ends the group: SIGTERM,
// then SIGKILL when it has not ended within 5 seconds.
class PeerProcess {
 public:
  PeerProcess(const std::string &program, const std::vector<std::string> &args,
              const std::string &log)
      : log_(log) {
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~PeerProcess() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        kill(-pid_, SIGKILL);  // helpers the program left behind
        return;
      }
      Sleep(50);
    }
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  PeerProcess(const PeerProcess &) = delete;
  PeerProcess &operator=(const PeerProcess &) = delete;

  // Waits until the program accepts connections on the port (at most 10 s);
  // false when it ended or did not get there.
  bool WaitListening(int port) {
    if (pid_ <= 0) return false;
    for (int i = 0; i < 200; ++i) {
      if (AcceptsConnections(port)) return true;
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      Sleep(50);
    }
    return false;
  }

  std::string Log() const { return ReadHostFile(log_); }

 private:
  std::string log_;
  pid_t pid_ = -1;
};

}  // namespace integration
