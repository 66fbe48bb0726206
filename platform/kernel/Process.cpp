#include "platform/kernel/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/kernel/Gbk.h"
#include "platform/kernel/PathMap.h"

extern char **environ;

namespace zk_process {

// A started program; waited for through its handle.
class ProcessObject : public KernelObject {
 public:
  explicit ProcessObject(pid_t pid) : KernelObject(Kind::Process), pid_(pid) {}
  ~ProcessObject() override { Poll(false); }  // reaps a program that has ended

  DWORD Wait(DWORD milliseconds) override {
    if (milliseconds == INFINITE) return Poll(true) ? WAIT_OBJECT_0 : WAIT_FAILED;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
      if (Poll(false)) return WAIT_OBJECT_0;
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      const long long elapsed = (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
      if (elapsed >= milliseconds) return WAIT_TIMEOUT;
      const timespec pause{0, 2 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
  }

  // STILL_ACTIVE, or the exit code once it ended.
  DWORD ExitCode() {
    Poll(false);
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_ ? exitCode_ : STILL_ACTIVE;
  }

 private:
  // Whether the program has ended (blocking: waits for it).
  bool Poll(bool block) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_) return true;
    int status = 0;
    pid_t got;
    do {
      got = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got != pid_) return false;
    ended_ = true;
    exitCode_ = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                  : 128u + static_cast<DWORD>(WTERMSIG(status));
    return true;
  }

  pid_t pid_;
  std::mutex mutex_;
  bool ended_ = false;
  DWORD exitCode_ = 0;
};

// Windows-form folder of the running executable, without a final backslash.
std::string ProgramFolder() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  std::string host(exe, static_cast<size_t>(n));
  const size_t cut = host.find_last_of('/');
  if (cut == std::string::npos) return std::string();
  return HostPathToWin(host.substr(0, cut));
}

// Components of a Windows-form name (separated by either slash), with DBCS
// trail bytes kept inside their characters.
std::vector<std::string> Components(const std::string &name) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < name.size()) {
      parts.back() += c;
      parts.back() += name[++i];
    } else if (c == '\\' || c == '/') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

bool EndsWithExe(const std::string &name) {
  return name.size() > 4 && GbkEqualNoCase(std::string_view(name).substr(name.size() - 4), ".exe");
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// The program's host path, checked; false with the error set.
bool Resolve(LPCSTR application, std::string *host) {
  if (application == nullptr || *application == '\0') return Fail(ERROR_INVALID_PARAMETER);
  std::string name = application;
  const bool absolute = name[0] == '\\' || name[0] == '/';
  if (!absolute) {
    // Relative names stay inside the program folder.
    std::string path = ProgramFolder();
    if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND);
    for (const std::string &part : Components(name)) {
      if (part == "..") return Fail(ERROR_ACCESS_DENIED);
      if (!part.empty() && part != ".") path += "\\" + part;
    }
    name = path;
  }
  if (EndsWithExe(name)) name.resize(name.size() - 4);
  *host = MapPathToHost(name.c_str());
  struct stat st;
  if (stat(host->c_str(), &st) != 0) return Fail(ERROR_FILE_NOT_FOUND);
  if (!S_ISREG(st.st_mode) || access(host->c_str(), X_OK) != 0) return Fail(ERROR_ACCESS_DENIED);
  return true;
}

// Writes the input into the pipe and closes both ends. The read end is
// still open here, so a program that ended early cannot raise SIGPIPE; a
// program that does not read gets what the pipe holds, the rest is dropped.
void WriteInput(int ends[2], const std::string &input) {
  const int flags = fcntl(ends[1], F_GETFL);
  if (flags >= 0) fcntl(ends[1], F_SETFL, flags | O_NONBLOCK);
  size_t done = 0;
  while (done < input.size()) {
    const ssize_t n = write(ends[1], input.data() + done, input.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(ends[1]);
  close(ends[0]);
}

// posix_spawn of the checked program: default signal handling and an empty
// signal mask in the new program, only the standard files unless inherit.
// input (when given) is written once to the new program's standard input
// through a pipe that is closed afterwards.
bool Spawn(const std::string &host, const std::vector<std::string> &args, bool inherit, const char *folder,
           LPPROCESS_INFORMATION info, const std::string *input = nullptr) {
  std::vector<std::string> utf8;
  utf8.reserve(args.size() + 1);
  for (const std::string &a : args) utf8.push_back(GbkToUtf8(a));
  if (utf8.empty()) utf8.push_back(host);
  std::vector<char *> argv;
  for (std::string &a : utf8) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  int pipeEnds[2] = {-1, -1};
  if (input != nullptr && pipe2(pipeEnds, O_CLOEXEC) != 0) return Fail(Win32ErrorFromErrno(errno));
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  if (input != nullptr) posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
  if (!inherit) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::string hostFolder;
  if (folder != nullptr) {
    hostFolder = MapPathToHost(folder);
    posix_spawn_file_actions_addchdir_np(&actions, hostFolder.c_str());
  }
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, host.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (input != nullptr) WriteInput(pipeEnds, error == 0 ? *input : std::string());
  if (error != 0) return Fail(error == ENOEXEC ? ERROR_BAD_EXE_FORMAT : Win32ErrorFromErrno(error));

  auto process = std::make_shared<ProcessObject>(pid);
  if (info != nullptr) {
    *info = PROCESS_INFORMATION{};
    info->hProcess = AllocHandle(process);
    info->dwProcessId = static_cast<DWORD>(pid);
    info->dwThreadId = static_cast<DWORD>(pid);
  }
  return true;
}

}  // namespace zk_process

std::string ResolveProgramFile(LPCSTR lpApplicationName) {
  std::string host;
  return zk_process::Resolve(lpApplicationName, &host) ? host : std::string();
}

std::vector<std::string> SplitCommandLine(const char *commandLine) {
  std::vector<std::string> args;
  if (commandLine == nullptr) return args;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (const char *p = commandLine; *p != '\0'; ++p) {
    const char c = *p;
    if (IsDBCSLeadByte(static_cast<BYTE>(c)) && p[1] != '\0') {
      current += c;
      current += *++p;
      inArgument = true;
    } else if (c == '\\' && p[1] == '"') {
      current += '"';
      ++p;
      inArgument = true;
    } else if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(current);
  return args;
}

BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL bInheritHandles, DWORD, LPVOID, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA,
                    LPPROCESS_INFORMATION lpProcessInformation) {
  std::string host;
  if (!zk_process::Resolve(lpApplicationName, &host)) return FALSE;
  return zk_process::Spawn(host, SplitCommandLine(lpCommandLine), bInheritHandles != FALSE, lpCurrentDirectory,
                           lpProcessInformation)
             ? TRUE
             : FALSE;
}

BOOL CreateProcessArgv(LPCSTR lpApplicationName, const std::vector<std::string> &argv,
                       LPPROCESS_INFORMATION lpProcessInformation) {
  std::string host;
  if (!zk_process::Resolve(lpApplicationName, &host)) return FALSE;
  return zk_process::Spawn(host, argv, false, nullptr, lpProcessInformation) ? TRUE : FALSE;
}

BOOL CreateProcessArgvIn(LPCSTR lpApplicationName, const std::vector<std::string> &argv, LPCSTR folder,
                         LPPROCESS_INFORMATION lpProcessInformation) {
  std::string host;
  if (!zk_process::Resolve(lpApplicationName, &host)) return FALSE;
  return zk_process::Spawn(host, argv, false, folder, lpProcessInformation) ? TRUE : FALSE;
}

BOOL CreateProcessArgvWithInput(LPCSTR lpApplicationName, const std::vector<std::string> &argv,
                                const std::string &input, LPPROCESS_INFORMATION lpProcessInformation) {
  std::string host;
  if (!zk_process::Resolve(lpApplicationName, &host)) return FALSE;
  return zk_process::Spawn(host, argv, false, nullptr, lpProcessInformation, &input) ? TRUE : FALSE;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  auto process = LookupHandleAs<zk_process::ProcessObject>(hProcess, KernelObject::Kind::Process);
  if (!process || lpExitCode == nullptr) {
    if (process) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpExitCode = process->ExitCode();
  return TRUE;
}
