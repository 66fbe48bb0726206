#include "platform/kernel/SafeOpener.h"

#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/kernel/PathMap.h"

extern char **environ;

namespace zk_safeopen {

constexpr size_t kMaxAddress = 2048;
constexpr const char *kOpener = "/usr/bin/xdg-open";

std::mutex g_sinkLock;
std::function<bool(const std::string &)> g_sink;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(s[i]) != prefix[i]) return false;
  }
  return true;
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (Lower(c) >= 'a' && Lower(c) <= 'f');
}

bool IsAddressChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

// The length of the scheme ("http" in "http://..."), 0 when the text does
// not begin with one. A single letter before ':' is a drive, not a scheme.
size_t SchemeLength(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '+' ||
                          s[i] == '-' || s[i] == '.'))
    ++i;
  bool letterFirst = i > 0 && std::isalpha(static_cast<unsigned char>(s[0]));
  return letterFirst && i >= 2 && i < s.size() && s[i] == ':' ? i : 0;
}

SafeOpenVerdict Refuse(DWORD error, const char *reason) {
  SafeOpenVerdict v;
  v.error = error;
  v.reason = reason;
  return v;
}

SafeOpenVerdict Accept(std::string target) {
  SafeOpenVerdict v;
  v.accepted = true;
  v.target = std::move(target);
  return v;
}

bool HasDocumentExtension(const std::string &path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext;
  for (char c : path.substr(dot + 1)) ext += Lower(c);
  return ext == "htm" || ext == "html" || ext == "pdf" || ext == "txt";
}

bool HasControlChar(const std::string &s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool Inside(const std::string &path, const std::vector<std::string> &folders) {
  for (const std::string &folder : folders) {
    if (folder.empty()) continue;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

std::string Canonical(const std::string &hostPath) {
  char *real = realpath(hostPath.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out(real);
  std::free(real);
  return out;
}

SafeOpenVerdict CheckDocument(const std::string &file, const std::vector<std::string> &folders) {
  const std::string real = Canonical(MapPathToHost(file.c_str()));
  if (real.empty()) return Refuse(ERROR_FILE_NOT_FOUND, "no such document");
  struct stat st;
  if (stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Refuse(ERROR_ACCESS_DENIED, "not a file");
  if (!HasDocumentExtension(real)) return Refuse(ERROR_ACCESS_DENIED, "not a document");
  if (HasControlChar(real)) return Refuse(ERROR_ACCESS_DENIED, "control characters in the name");
  if (!Inside(real, folders)) return Refuse(ERROR_ACCESS_DENIED, "outside the program and cfg folders");
  return Accept(real);
}

// Reaps a started opener so that it leaves no zombie behind.
void Reap(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace zk_safeopen

bool IsSafeWebAddress(std::string_view address) {
  using namespace zk_safeopen;
  size_t start;
  if (StartsWithNoCase(address, "http://"))
    start = 7;
  else if (StartsWithNoCase(address, "https://"))
    start = 8;
  else
    return false;
  if (address.size() > kMaxAddress) return false;
  // A host comes first.
  if (start >= address.size() || std::strchr("/?#", address[start]) != nullptr) return false;
  for (size_t i = 0; i < address.size(); ++i) {
    if (!IsAddressChar(address[i])) return false;
    if (address[i] == '%' &&
        (i + 2 >= address.size() || !IsHex(address[i + 1]) || !IsHex(address[i + 2])))
      return false;
  }
  return true;
}

SafeOpenVerdict CheckSafeOpenTarget(const char *file, const std::vector<std::string> &folders) {
  using namespace zk_safeopen;
  if (file == nullptr || *file == '\0') return Refuse(ERROR_FILE_NOT_FOUND, "nothing to open");
  const std::string text(file);
  if (StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://")) {
    if (!IsSafeWebAddress(text)) return Refuse(ERROR_ACCESS_DENIED, "not a plain web address");
    return Accept(text);
  }
  if (SchemeLength(text) > 0) return Refuse(ERROR_ACCESS_DENIED, "not an http or https address");
  return CheckDocument(text, folders);
}

std::vector<std::string> SafeOpenFolders() {
  std::vector<std::string> folders;
  const std::string exe = zk_safeopen::Canonical("/proc/self/exe");
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return folders;
  const std::string program = slash == 0 ? std::string("/") : exe.substr(0, slash);
  folders.push_back(program);
  const std::string cfg = zk_safeopen::Canonical(program + "/../cfg");
  if (!cfg.empty()) folders.push_back(cfg);
  return folders;
}

bool StartProgramWithOneArgument(const char *program, const std::string &argument) {
  if (program == nullptr || program[0] != '/') return false;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  const char *base = std::strrchr(program, '/') + 1;
  std::string name = base;
  std::string arg = argument;
  char *argv[] = {name.data(), arg.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  zk_safeopen::Reap(pid);
  return true;
}

bool StartSafeOpener(const std::string &target) {
  std::function<bool(const std::string &)> sink;
  {
    std::lock_guard<std::mutex> guard(zk_safeopen::g_sinkLock);
    sink = zk_safeopen::g_sink;
  }
  if (sink) return sink(target);
  return StartProgramWithOneArgument(zk_safeopen::kOpener, target);
}

void SetShellOpenSink(std::function<bool(const std::string &target)> sink) {
  std::lock_guard<std::mutex> guard(zk_safeopen::g_sinkLock);
  zk_safeopen::g_sink = std::move(sink);
}
