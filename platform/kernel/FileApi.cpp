/*
 * Implements Windows-style file, directory and search calls on top of POSIX calls. Names are
 * turned into host paths by MapPathToHost, and errno values become Windows errors through
 * Win32ErrorFromErrno or PathError, stored with SetLastError. Open files and searches are
 * KernelObjects placed in the handle table by AllocHandle and found again by kind with
 * LookupHandleAs. Calls that can create, delete or rename a name hold a FolderChangeNote, so the
 * path mapping reads its folder listings again once the call returns. A search reads the whole
 * folder at FindFirstFileA, turns names into GBK, filters them by the wildcard pattern and sorts
 * them; FindNextFileA then hands out entries from that fixed list.
 */
#include "platform/kernel/FileApi.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Gbk.h"
#include "platform/kernel/PathMap.h"

namespace {

// Owns one descriptor and closes it in its destructor. Callers hold it through a shared_ptr, so
// the descriptor stays open until the last holder lets it go.
class FileObject : public KernelObject {
 public:
  explicit FileObject(int fd) : KernelObject(Kind::File), fd_(fd) {}
  ~FileObject() override { close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

class FindObject : public KernelObject {
 public:
  // The entries are fixed when the object is built; later changes to the folder do not show in
  // them.
  explicit FindObject(std::vector<WIN32_FIND_DATAA> entries)
      : KernelObject(Kind::Find), entries_(std::move(entries)) {}

  // Copies the next entry out; false when there is none.
  bool Next(WIN32_FIND_DATAA *out) {
    // The lock makes two threads that call Next on the same search each get a different entry.
    std::lock_guard<std::mutex> lock(mutex_);
    if (next_ >= entries_.size()) return false;
    *out = entries_[next_++];
    return true;
  }

 private:
  std::mutex mutex_;
  std::vector<WIN32_FIND_DATAA> entries_;
  size_t next_ = 0;
};

// Returns null when the handle is not a file object; every caller then returns at once.
std::shared_ptr<FileObject> LookupFile(HANDLE h) {
  return LookupHandleAs<FileObject>(h, KernelObject::Kind::File);
}

// stat follows links, so a link to a directory counts as a directory here.
bool IsDirectory(const std::string &host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow links, so a link whose target is missing still counts as existing.
bool Exists(const std::string &host) {
  struct stat st;
  return lstat(host.c_str(), &st) == 0;
}

// The error for a failed call on `host`: a missing name is
// ERROR_FILE_NOT_FOUND when its folder exists, else ERROR_PATH_NOT_FOUND.
DWORD PathError(int err, const std::string &host) {
  // Only ENOENT needs the folder test; every other errno is converted directly.
  if (err != ENOENT) return Win32ErrorFromErrno(err);
  size_t end = host.size();
  while (end > 1 && host[end - 1] == '/') --end;
  // Trailing slashes are skipped before the parent is found. For example, "/a/b/" gives end 4 and
  // a slash at index 2, so the parent is "/a"; "/x" gives "/", and a bare "name" gives ".".
  size_t slash = host.rfind('/', end - 1);
  std::string parent = slash == std::string::npos ? std::string(".")
                                                  : host.substr(0, slash == 0 ? 1 : slash);
  return IsDirectory(parent) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Sets the last error and returns FALSE, so that failing paths can end in one return statement.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Tells the path mapping, when the call that holds it returns, that a
// folder may have changed: folder listings it keeps are read again.
struct FolderChangeNote {
  // Copying is deleted so each note announces exactly one change, when its holder's scope ends.
  FolderChangeNote() = default;
  FolderChangeNote(const FolderChangeNote &) = delete;
  FolderChangeNote &operator=(const FolderChangeNote &) = delete;
  ~FolderChangeNote() { NoteFolderChanged(); }
};

// Retries an open that a signal interrupted and always adds O_CLOEXEC; mode matters only when
// flags include O_CREAT.
int OpenNoInterrupt(const char *path, int flags, mode_t mode = 0666) {
  int fd;
  do fd = open(path, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

FILETIME ToFileTime(const struct timespec &ts) {
  // 100-nanosecond intervals since 1601-01-01 UTC.
  int64_t t = (static_cast<int64_t>(ts.tv_sec) + 11644473600LL) * 10000000LL + ts.tv_nsec / 100;
  // Times before 1601 would be negative, so they are clamped to 0.
  if (t < 0) t = 0;
  return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(static_cast<uint64_t>(t) >> 32)};
}

struct timespec ToTimespec(const FILETIME &ft) {
  // This is the inverse of ToFileTime. For example, t = 116444736000000000 gives tv_sec 0 and
  // tv_nsec 0, the start of the Unix epoch.
  const int64_t t = static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  struct timespec ts;
  ts.tv_sec = static_cast<time_t>(t / 10000000LL - 11644473600LL);
  ts.tv_nsec = static_cast<long>(t % 10000000LL) * 100;
  return ts;
}

// One character of a GBK name for matching: a double-byte character, or a
// single byte with ASCII letters folded to lower case.
std::vector<uint16_t> MatchChars(const char *s) {
  std::vector<uint16_t> out;
  for (size_t i = 0; s[i] != '\0'; ++i) {
    BYTE c = static_cast<BYTE>(s[i]);
    // A lead byte takes the byte after it as its trail, and the pair becomes one value that is not
    // case-folded. A lead byte at the end of the string stays a single byte.
    if (IsDBCSLeadByte(c) && s[i + 1] != '\0') {
      out.push_back(static_cast<uint16_t>(c << 8 | static_cast<BYTE>(s[i + 1])));
      ++i;
    } else {
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c - 'A' + 'a') : c);
    }
  }
  return out;
}

// Wildcard match: * any run of characters, ? one character.
bool WildcardMatch(const std::vector<uint16_t> &pat, const std::vector<uint16_t> &name) {
  // Matches with backtracking: starP is the last '*' seen, and starN is how far into the name that
  // star reaches. On a mismatch the star takes one more character and matching resumes after it.
  // For example, "*.txt" against "a.b.txt" first fails at "b", then moves on until ".txt" lines
  // up.
  size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pat.size() && (pat[p] == '?' || pat[p] == name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

bool PatternMatches(const std::string &pattern, const char *name) {
  std::vector<uint16_t> pat = MatchChars(pattern.c_str());
  std::vector<uint16_t> chars = MatchChars(name);
  // A pattern that ends in ".*" is retried without those two characters. For example, "x.*" first
  // fails against "x" because it needs a '.', then matches as "x".
  if (WildcardMatch(pat, chars)) return true;
  // As on Windows, "x.*" also matches "x" (and "*.*" every name).
  if (pat.size() >= 2 && pat[pat.size() - 2] == '.' && pat.back() == '*') {
    pat.resize(pat.size() - 2);
    return WildcardMatch(pat, chars);
  }
  return false;
}

bool FillFindData(const std::string &dir, const std::string &hostName, const std::string &gbkName,
                  WIN32_FIND_DATAA *fd) {
  // The name must leave room for a terminating NUL in cFileName; the memset supplies that NUL.
  if (gbkName.size() >= MAX_PATH) return false;
  std::memset(fd, 0, sizeof *fd);
  // dir may or may not end with a separator, so one is added only when it is missing.
  std::string full = dir.back() == '/' ? dir + hostName : dir + "/" + hostName;
  struct stat st;
  // An entry that vanished between readdir and lstat gives false, and the caller drops it.
  if (lstat(full.c_str(), &st) != 0) return false;
  const bool link = S_ISLNK(st.st_mode);
  // A link describes its target where there is one, with the reparse-point
  // mark added so that a tree walk can tell it from a real directory.
  struct stat target;
  // A dangling link keeps its own lstat data, so it is reported with the reparse-point attribute
  // alone.
  if (link && stat(full.c_str(), &target) == 0) st = target;
  if (S_ISDIR(st.st_mode)) {
    fd->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY | (link ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
  } else {
    fd->dwFileAttributes = link ? FILE_ATTRIBUTE_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL;
  }
  // Creation time is filled from st_mtim because struct stat carries no creation time.
  fd->ftCreationTime = ToFileTime(st.st_mtim);
  fd->ftLastAccessTime = ToFileTime(st.st_atim);
  fd->ftLastWriteTime = ToFileTime(st.st_mtim);
  // Directories always report a size of 0.
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  fd->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  fd->nFileSizeLow = static_cast<DWORD>(size);
  std::memcpy(fd->cFileName, gbkName.data(), gbkName.size());
  return true;
}

// Copies the bytes of `in` to `out`; 0 or an errno value.
int CopyBytes(int in, int out) {
  // Each read is written out in full: partial writes continue from where they stopped, and EINTR
  // is retried for both read and write.
  std::vector<char> buf(64 * 1024);
  for (;;) {
    ssize_t r = read(in, buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return errno;
    if (r == 0) return 0;
    for (ssize_t done = 0; done < r;) {
      ssize_t w = write(out, buf.data() + done, static_cast<size_t>(r - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      done += w;
    }
  }
}

}  // namespace

// The share mode, security attributes, flags and template arguments are ignored. Access without
// either GENERIC bit opens the file read-only.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE) {
  if (lpFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  bool canRead = (dwDesiredAccess & GENERIC_READ) != 0;
  bool canWrite = (dwDesiredAccess & GENERIC_WRITE) != 0;
  int access = canRead && canWrite ? O_RDWR : canWrite ? O_WRONLY : O_RDONLY;
  std::string host = MapPathToHost(lpFileName);

  std::optional<FolderChangeNote> creating;
  // The note is emplaced only for dispositions that may create a file. Its destructor then runs on
  // every return that follows.
  if (dwCreationDisposition != OPEN_EXISTING && dwCreationDisposition != TRUNCATE_EXISTING) creating.emplace();
  int fd = -1;
  bool existed = false;
  switch (dwCreationDisposition) {
    case CREATE_NEW:
      // Only EEXIST becomes ERROR_FILE_EXISTS here; any other failure reaches PathError below.
      fd = OpenNoInterrupt(host.c_str(), access | O_CREAT | O_EXCL);
      if (fd < 0 && errno == EEXIST) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
      }
      break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      // Create exclusively first so that we know whether the file existed.
      for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        fd = OpenNoInterrupt(host.c_str(), access | O_CREAT | O_EXCL);
        if (fd >= 0 || errno != EEXIST) break;
        int extra = dwCreationDisposition == CREATE_ALWAYS ? O_TRUNC : 0;
        fd = OpenNoInterrupt(host.c_str(), access | extra);
        existed = fd >= 0;
        if (fd < 0 && errno != ENOENT) break;  // ENOENT: removed meanwhile, retry
      }
      break;
    case OPEN_EXISTING:
      fd = OpenNoInterrupt(host.c_str(), access);
      break;
    case TRUNCATE_EXISTING:
      if (!canWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      fd = OpenNoInterrupt(host.c_str(), access | O_TRUNC);
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  // PathError takes errno as its first argument, so the value from the failing open is the one
  // converted.
  if (fd < 0) {
    SetLastError(PathError(errno, host));
    return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  // Opening a directory read-only succeeds on POSIX, so directories are refused here, after the
  // open.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = AllocHandle(std::make_shared<FileObject>(fd));
  if (h == nullptr) return INVALID_HANDLE_VALUE;  // the object closed fd
  // ERROR_ALREADY_EXISTS comes with a valid handle; it tells OPEN_ALWAYS and CREATE_ALWAYS callers
  // that the file was already there.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  // The count is cleared first, so every failure reports either 0 or the bytes read before the
  // error.
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  if (!file) return FALSE;
  // Overlapped I/O is refused; a null buffer is accepted only when zero bytes are asked for.
  if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToRead > 0))
    return Fail(ERROR_INVALID_PARAMETER);
  char *p = static_cast<char *>(lpBuffer);
  DWORD done = 0;
  // Loops until the full count is read, since a pipe or terminal may return fewer bytes per read.
  while (done < nNumberOfBytesToRead) {
    ssize_t r = read(file->fd(), p + done, nNumberOfBytesToRead - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = done;
      // The handle is valid, so EBADF means it was not opened for reading.
      return Fail(errno == EBADF ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(errno));
    }
    if (r == 0) break;  // end of file: success with fewer bytes
    done += static_cast<DWORD>(r);
  }
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  if (!file) return FALSE;
  if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToWrite > 0))
    return Fail(ERROR_INVALID_PARAMETER);
  const char *p = static_cast<const char *>(lpBuffer);
  DWORD done = 0;
  // Loops until every byte is written, because write may accept fewer bytes than asked.
  while (done < nNumberOfBytesToWrite) {
    ssize_t w = write(file->fd(), p + done, nNumberOfBytesToWrite - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) {
      if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = done;
      return Fail(errno == EBADF ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(errno));
    }
    done += static_cast<DWORD>(w);
  }
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                     DWORD dwMoveMethod) {
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  if (!file) return INVALID_SET_FILE_POINTER;
  // With a high part, the distance is high:low as one 64-bit value, with the low word taken
  // unsigned. For example, high 0 and low -1 give 4294967295. Without a high part, low -1 means
  // -1.
  int64_t distance = lpDistanceToMoveHigh != nullptr
                         ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                                static_cast<DWORD>(lDistanceToMove))
                         : static_cast<int64_t>(lDistanceToMove);
  int64_t base;
  if (dwMoveMethod == FILE_BEGIN) {
    base = 0;
  } else if (dwMoveMethod == FILE_CURRENT) {
    // A failed lseek or fstat leaves base at -1, with errno set for the check below.
    base = lseek(file->fd(), 0, SEEK_CUR);
  } else if (dwMoveMethod == FILE_END) {
    struct stat st;
    base = fstat(file->fd(), &st) == 0 ? st.st_size : -1;
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  // Only a positive distance can overflow, because base is never negative at this point.
  if ((distance > 0 && base > INT64_MAX - distance)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  int64_t target = base + distance;
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the new position must fit in 32 bits.
  if (lpDistanceToMoveHigh == nullptr && target > 0xFFFFFFFELL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (lseek(file->fd(), static_cast<off_t>(target), SEEK_SET) < 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  // The high part is written back only after the seek has succeeded.
  if (lpDistanceToMoveHigh != nullptr)
    *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
  // A low part equal to INVALID_SET_FILE_POINTER is told apart by NO_ERROR.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(target);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  if (!file) return INVALID_FILE_SIZE;
  struct stat st;
  if (fstat(file->fd(), &st) != 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return INVALID_FILE_SIZE;
  }
  // Only the low 32 bits are returned. The NO_ERROR below lets a caller tell a low part that
  // equals INVALID_FILE_SIZE from a real failure.
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(size);
}

BOOL SetEndOfFile(HANDLE hFile) {
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  if (!file) return FALSE;
  // Truncates or extends the file at the current position. ftruncate gives EBADF or EINVAL for a
  // descriptor not open for writing, so both become access denied.
  off_t pos = lseek(file->fd(), 0, SEEK_CUR);
  if (pos < 0) return Fail(Win32ErrorFromErrno(errno));
  if (ftruncate(file->fd(), pos) != 0)
    return Fail(errno == EBADF || errno == EINVAL ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(errno));
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  if (!file) return FALSE;
  if (fsync(file->fd()) != 0) return Fail(Win32ErrorFromErrno(errno));
  return TRUE;
}

BOOL GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
  // A null name means the current folder. Block counts are multiplied by the fragment size
  // f_frsize. f_bavail counts the blocks an unprivileged caller may use, while f_bfree counts all
  // free blocks.
  const std::string host = lpDirectoryName != nullptr ? MapPathToHost(lpDirectoryName) : std::string(".");
  struct statvfs fs;
  if (host.empty() || statvfs(host.c_str(), &fs) != 0) return Fail(PathError(errno, host));
  if (lpFreeBytesAvailableToCaller != nullptr) {
    lpFreeBytesAvailableToCaller->QuadPart = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  }
  if (lpTotalNumberOfBytes != nullptr) {
    lpTotalNumberOfBytes->QuadPart = static_cast<unsigned long long>(fs.f_blocks) * fs.f_frsize;
  }
  if (lpTotalNumberOfFreeBytes != nullptr) {
    lpTotalNumberOfFreeBytes->QuadPart = static_cast<unsigned long long>(fs.f_bfree) * fs.f_frsize;
  }
  return TRUE;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime) {
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  if (!file) return FALSE;
  struct stat st;
  if (fstat(file->fd(), &st) != 0) return Fail(Win32ErrorFromErrno(errno));
  // The creation time comes from st_ctim, the inode's last status change.
  if (lpCreationTime != nullptr) *lpCreationTime = ToFileTime(st.st_ctim);
  if (lpLastAccessTime != nullptr) *lpLastAccessTime = ToFileTime(st.st_atim);
  if (lpLastWriteTime != nullptr) *lpLastWriteTime = ToFileTime(st.st_mtim);
  return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME * /*lpCreationTime*/, const FILETIME *lpLastAccessTime,
                 const FILETIME *lpLastWriteTime) {
  std::shared_ptr<FileObject> file = LookupFile(hFile);
  if (!file) return FALSE;
  // UTIME_OMIT leaves a time unchanged when its pointer is null; the creation time is never set.
  struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
  if (lpLastAccessTime != nullptr) times[0] = ToTimespec(*lpLastAccessTime);
  if (lpLastWriteTime != nullptr) times[1] = ToTimespec(*lpLastWriteTime);
  if (futimens(file->fd(), times) != 0) return Fail(Win32ErrorFromErrno(errno));
  return TRUE;
}

BOOL DeleteFileA(LPCSTR lpFileName) {
  if (lpFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // The note is built before the unlink, so the change is announced on both the success and the
  // failure path.
  const FolderChangeNote note;
  std::string host = MapPathToHost(lpFileName);
  if (unlink(host.c_str()) != 0) return Fail(PathError(errno, host));
  return TRUE;
}

namespace {

// Renames a file or directory. With copyAcrossDevices, a file that cannot be
// renamed onto another file system is copied there and then deleted.
BOOL MoveImpl(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, bool replace, bool copyAcrossDevices) {
  if (lpExistingFileName == nullptr || lpNewFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const FolderChangeNote note;
  std::string from = MapPathToHost(lpExistingFileName);
  std::string to = MapPathToHost(lpNewFileName);
  struct stat st;
  // The source is checked first, so a missing source is reported as not found before anything
  // about the target.
  if (lstat(from.c_str(), &st) != 0) return Fail(PathError(errno, from));
  // Two names that map to the same host path mean a move of the file onto itself, which succeeds
  // without doing anything.
  if (from == to) return TRUE;  // the new name matched the file itself
  int rc;
  if (replace) {
    // A directory is never replaced.
    if (IsDirectory(to)) return Fail(ERROR_ACCESS_DENIED);
    rc = rename(from.c_str(), to.c_str());
  } else {
    // RENAME_NOREPLACE makes the existence check and the rename a single step. Where a file system
    // refuses the flag with EINVAL, a separate check followed by rename takes its place.
    rc = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EINVAL) {  // file system without RENAME_NOREPLACE
      if (Exists(to)) return Fail(ERROR_ALREADY_EXISTS);
      rc = rename(from.c_str(), to.c_str());
    }
  }
  // Only regular files are copied across file systems. CopyFileA takes the caller's original names
  // and maps them again itself. The source is removed only after the copy succeeds.
  if (rc != 0 && errno == EXDEV && copyAcrossDevices && S_ISREG(st.st_mode)) {
    if (!replace && Exists(to)) return Fail(ERROR_ALREADY_EXISTS);
    if (!CopyFileA(lpExistingFileName, lpNewFileName, replace ? FALSE : TRUE)) return FALSE;
    if (unlink(from.c_str()) != 0) return Fail(Win32ErrorFromErrno(errno));
    return TRUE;
  }
  // The source existed at the lstat above, so ENOENT here points to a missing target folder.
  if (rc != 0) return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
  return TRUE;
}

}  // namespace

// MoveFileA moves a file across file systems; MoveFileExA, without the
// copy flag (not supported), does not.
BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  return MoveImpl(lpExistingFileName, lpNewFileName, (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0, false);
}

BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  // MoveFileA never replaces an existing target but may copy across file systems.
  return MoveImpl(lpExistingFileName, lpNewFileName, false, true);
}

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  if (lpExistingFileName == nullptr || lpNewFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const FolderChangeNote note;
  std::string from = MapPathToHost(lpExistingFileName);
  std::string to = MapPathToHost(lpNewFileName);
  int in = OpenNoInterrupt(from.c_str(), O_RDONLY);
  if (in < 0) return Fail(PathError(errno, from));
  struct stat src;
  if (fstat(in, &src) != 0 || S_ISDIR(src.st_mode)) {
    close(in);
    return Fail(ERROR_ACCESS_DENIED);
  }
  // Copying a file onto itself would truncate it before reading.
  struct stat dst;
  // Equal device and inode numbers mean the same file, even when it is reached by another name or
  // through a link.
  if (stat(to.c_str(), &dst) == 0 && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
    close(in);
    return Fail(bFailIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
  }
  // O_EXCL makes bFailIfExists an atomic check. The new file takes the source's permission bits,
  // reduced by the process umask.
  int flags = O_WRONLY | O_CREAT | O_TRUNC | (bFailIfExists ? O_EXCL : 0);
  int out = OpenNoInterrupt(to.c_str(), flags, src.st_mode & 0777);
  if (out < 0) {
    int err = errno;
    close(in);
    if (err == EEXIST) return Fail(ERROR_FILE_EXISTS);
    return Fail(err == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(err));
  }
  int err = CopyBytes(in, out);
  close(in);
  // A failure from closing the target is reported only when the copy itself succeeded, so the
  // first error is the one the caller sees.
  if (close(out) != 0 && err == 0) err = errno;
  if (err != 0) return Fail(Win32ErrorFromErrno(err));
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  if (lpPathName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const FolderChangeNote note;
  std::string host = MapPathToHost(lpPathName);
  // The directory is created with mode 0777, reduced by the process umask; ENOENT means a parent
  // folder is missing.
  if (mkdir(host.c_str(), 0777) != 0)
    return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR lpPathName) {
  if (lpPathName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const FolderChangeNote note;
  std::string host = MapPathToHost(lpPathName);
  // A link to a directory is unlinked (rmdir refuses a link). The trailing
  // separator goes first, else lstat would look through the link.
  std::string bare = host;
  while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  struct stat st;
  // For example, "d/" becomes "d" before the lstat, so a link named d is seen as a link.
  if (lstat(bare.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && IsDirectory(bare)) {
    if (unlink(bare.c_str()) != 0) return Fail(PathError(errno, bare));
    return TRUE;
  }
  if (rmdir(host.c_str()) != 0)
    return Fail(errno == ENOTDIR ? ERROR_DIRECTORY : PathError(errno, host));
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR lpFileName) {
  if (lpFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  std::string host = MapPathToHost(lpFileName);
  struct stat st;
  // stat follows links. Only two attributes are ever returned: directory or normal.
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(PathError(errno, host));
    return INVALID_FILE_ATTRIBUTES;
  }
  return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  if (lpFileName == nullptr || lpFindFileData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Split at the last separator that is not a trail byte.
  size_t cut = std::string::npos;
  // In GBK a trail byte can equal '\\', so the byte after a lead byte is skipped and is never
  // taken for a separator.
  for (size_t i = 0; lpFileName[i] != '\0'; ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(lpFileName[i])) && lpFileName[i + 1] != '\0')
      ++i;
    else if (lpFileName[i] == '\\' || lpFileName[i] == '/')
      cut = i;
  }
  // The folder keeps its trailing separator before it is mapped; the pattern is everything after
  // that separator.
  std::string folder = cut == std::string::npos ? std::string() : std::string(lpFileName, cut + 1);
  std::string pattern = cut == std::string::npos ? std::string(lpFileName) : std::string(lpFileName + cut + 1);
  // A name that ends in a separator has no pattern, so the search fails with ERROR_FILE_NOT_FOUND.
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string dir = folder.empty() ? std::string(".") : MapPathToHost(folder.c_str());
  DIR *d = opendir(dir.c_str());
  if (d == nullptr) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  std::vector<std::pair<std::string, std::string>> names;  // GBK, host
  // readdir also returns "." and "..", so a pattern such as "*" lists them too.
  while (struct dirent *e = readdir(d)) {
    std::string gbk = Utf8ToGbk(e->d_name);
    if (PatternMatches(pattern, gbk.c_str())) names.emplace_back(std::move(gbk), e->d_name);
  }
  closedir(d);
  // Sorts by the case-folded characters, with ties broken by the raw bytes. For example, "A" sorts
  // before "b" because 'a' < 'b', and the order never depends on readdir.
  std::sort(names.begin(), names.end(), [](const auto &a, const auto &b) {
    std::vector<uint16_t> x = MatchChars(a.first.c_str()), y = MatchChars(b.first.c_str());
    return x != y ? x < y : a.first < b.first;
  });
  std::vector<WIN32_FIND_DATAA> entries;
  for (const auto &n : names) {
    entries.emplace_back();
    // Entries whose details cannot be filled in are dropped, such as names too long for cFileName
    // or files removed since readdir.
    if (!FillFindData(dir, n.second, n.first, &entries.back())) entries.pop_back();
  }
  if (entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<FindObject>(std::move(entries));
  // The first entry is handed out here, so the first FindNextFileA returns the second entry.
  find->Next(lpFindFileData);
  HANDLE h = AllocHandle(find);
  if (h == nullptr) return INVALID_HANDLE_VALUE;
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  auto find = LookupHandleAs<FindObject>(hFindFile, KernelObject::Kind::Find);
  if (!find) return FALSE;
  if (lpFindFileData == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (!find->Next(lpFindFileData)) return Fail(ERROR_NO_MORE_FILES);
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  // Only search handles are closed here; any other handle returns FALSE and stays open.
  if (!LookupHandleAs<FindObject>(hFindFile, KernelObject::Kind::Find)) return FALSE;
  return CloseHandle(hFindFile);
}

int _access(const char *path, int mode) {
  // Mode 0 tests existence, 2 write access, 4 read access and 6 both.
  if (path == nullptr || (mode != 0 && mode != 2 && mode != 4 && mode != 6)) {
    errno = EINVAL;
    return -1;
  }
  int how = mode == 0 ? F_OK : (mode & 2 ? W_OK : 0) | (mode & 4 ? R_OK : 0);
  // A fixed buffer: probing for a file allocates nothing.
  char host[PATH_MAX];
  // A mapped path longer than PATH_MAX bytes fails with ENAMETOOLONG.
  if (!MapPathToHost(path, host, sizeof host)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // On failure, errno is whatever access set.
  return access(host, how) == 0 ? 0 : -1;
}
