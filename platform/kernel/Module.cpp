#include "platform/kernel/Module.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/Gbk.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/PathMap.h"

namespace {

DWORD CopyOrNeeded(const std::string &s, DWORD size, LPSTR buf) {
  if (buf == nullptr || s.size() + 1 > size) return static_cast<DWORD>(s.size() + 1);
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return static_cast<DWORD>(s.size());
}

bool HostCurrentDirectory(std::string *out) {
  std::string buf(256, '\0');
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return false;
    buf.resize(buf.size() * 2);
  }
  *out = buf.c_str();
  return true;
}

// Whether the last character of a GBK path is a backslash (and not the
// trail byte of a double-byte character).
bool EndsWithBackslash(const std::string &s) {
  bool last = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) {
      ++i;
      last = false;
    } else {
      last = s[i] == '\\';
    }
  }
  return last;
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  if (hModule != nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::string exe(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  if (n < 0 || static_cast<size_t>(n) >= exe.size()) {
    SetLastError(n < 0 ? Win32ErrorFromErrno(errno) : ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  exe.resize(static_cast<size_t>(n));
  std::string win = HostPathToWin(exe);
  if (lpFilename == nullptr || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (win.size() < nSize) {
    std::memcpy(lpFilename, win.c_str(), win.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(win.size());
  }
  // Cut to nSize - 1 bytes, never leaving half of a double-byte character.
  size_t keep = 0;
  for (size_t i = 0; i < nSize - 1;) {
    size_t step = IsDBCSLeadByte(static_cast<BYTE>(win[i])) && i + 1 < win.size() ? 2 : 1;
    if (i + step > nSize - 1) break;
    i += step;
    keep = i;
  }
  std::memcpy(lpFilename, win.data(), keep);
  lpFilename[keep] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return nSize;
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  std::string host;
  if (!HostCurrentDirectory(&host)) {
    SetLastError(Win32ErrorFromErrno(errno));
    return 0;
  }
  return CopyOrNeeded(HostPathToWin(host), nBufferLength, lpBuffer);
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  if (lpPathName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (chdir(MapPathToHost(lpPathName).c_str()) != 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND
                 : errno == ENOTDIR ? ERROR_DIRECTORY
                                    : Win32ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

namespace {

// Host form of the process's temporary folder, kept in a plain array so that
// the removal at exit depends on no other object; empty while none is made.
char tempHostFolder[PATH_MAX] = {};
bool tempRemovalRegistered = false;

// A folder (not a link) of this user that no one else may enter.
bool IsPrivateFolder(const char *host) {
  struct stat st;
  if (host == nullptr || host[0] != '/' || lstat(host, &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string TempFolderBase() {
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  if (IsPrivateFolder(runtime)) return runtime;
  const char *tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

bool MakeTempFolder() {
  if (tempHostFolder[0] != '\0' && IsPrivateFolder(tempHostFolder)) return true;
  tempHostFolder[0] = '\0';
  std::string base = TempFolderBase();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string host = base + (base == "/" ? "" : "/") + "zenk-XXXXXX";
  if (host.size() >= sizeof tempHostFolder || mkdtemp(host.data()) == nullptr) return false;
  std::memcpy(tempHostFolder, host.c_str(), host.size() + 1);
  if (!tempRemovalRegistered) {
    tempRemovalRegistered = true;
    std::atexit(DeletePrivateTempPath);
  }
  return true;
}

}  // namespace

DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  const char *tmp = std::getenv("TMPDIR");
  std::string win = HostPathToWin(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
  if (!EndsWithBackslash(win)) win += '\\';
  return CopyOrNeeded(win, nBufferLength, lpBuffer);
}

DWORD GetPrivateTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  if (!MakeTempFolder()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  std::string win = HostPathToWin(tempHostFolder);
  if (!EndsWithBackslash(win)) win += '\\';
  return CopyOrNeeded(win, nBufferLength, lpBuffer);
}

void DeletePrivateTempPath() {
  if (tempHostFolder[0] == '\0') return;
  if (DIR *dir = opendir(tempHostFolder)) {
    while (const dirent *entry = readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
  }
  rmdir(tempHostFolder);
  tempHostFolder[0] = '\0';
}
