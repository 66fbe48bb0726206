// The trade event logger library, loaded by the terminal at run time by the
// name zudivaze.dll. It keeps a table of open logs and appends one line per
// record to each; only its six entry points are visible.
//
// A log is code page 936 text, one record a line:
//
//   2024-01-02 09:30:01.123<TAB>3011<TAB>IF2401|2|0|1|3500.000|1|手动<LF>
//
// the local time with milliseconds, the record code in decimal, then each of
// the record's texts after a tab (an empty text leaves an empty field). Inside
// a text every byte below 0x20, 0x7F and '%' are written as %HH (two upper
// case hex digits), so that a record stays on one line and its texts stay
// apart; none of these bytes is ever the second byte of a GBK character, so
// the characters themselves are written unchanged.
//
// Each record is appended with one write call as it arrives: nothing waits in
// the process, so a crash loses no record already logged.
//
// Paths come in the terminal's Windows form (GBK, backslashes, any case) and
// are mapped to the file system as the terminal maps its own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

#include "platform/kernel/PathMap.h"

#define ZK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Results of Open, Log and Logs; GetErrorMsg gives their texts.
enum Result : int {
  kOk = 0,
  kBadArgument = 1,
  kNoFolder = 2,
  kDenied = 3,
  kNotAFile = 4,
  kOpenFailed = 5,
  kTooManyLogs = 6,
  kBadHandle = 7,
  kWriteFailed = 8,
};

// The only open mode: append to the file, creating it when missing.
constexpr int kModeAppend = 1;
constexpr size_t kMaxOpenLogs = 256;
// Logs takes at most this many texts in one record.
constexpr int kMaxTexts = 16;

std::mutex &TableLock() {
  static std::mutex lock;
  return lock;
}

// Open logs: handle -> file descriptor. Handles are never 0 and are not
// reused soon, so a stale handle does not write into another log.
std::map<int, int> &Table() {
  static std::map<int, int> table;
  return table;
}

int nextHandle = 1;

int TakeHandle() {
  const std::map<int, int> &table = Table();
  for (;;) {
    const int handle = nextHandle;
    nextHandle = nextHandle == INT_MAX ? 1 : nextHandle + 1;
    if (table.count(handle) == 0) return handle;
  }
}

int OpenError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return kNoFolder;
    case EACCES:
    case EPERM:
    case EROFS:
      return kDenied;
    case EISDIR:
      return kNotAFile;
    default:
      return kOpenFailed;
  }
}

std::string TimeStamp() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03ld", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, now.tv_nsec / 1000000);
  return text;
}

void AppendText(std::string &line, const char *text) {
  static const char kHex[] = "0123456789ABCDEF";
  line += '\t';
  if (text == nullptr) return;
  for (const char *p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F || c == '%') {
      line += '%';
      line += kHex[c >> 4];
      line += kHex[c & 0x0F];
    } else {
      line += static_cast<char>(c);
    }
  }
}

bool WriteAll(int fd, const std::string &data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

int WriteRecord(int handle, int code, const char *const *texts, int count) {
  std::string line = TimeStamp() + '\t' + std::to_string(code);
  for (int i = 0; i < count; ++i) AppendText(line, texts[i]);
  line += '\n';
  std::lock_guard<std::mutex> guard(TableLock());
  const auto it = Table().find(handle);
  if (it == Table().end()) return kBadHandle;
  return WriteAll(it->second, line) ? kOk : kWriteFailed;
}

}  // namespace

// The interface version the terminal accepts.
ZK_EXPORT int GetDllVersion() { return 1; }

// Opens the log at path for appending (mode 1), creating the file but not its
// folders. 0 with the handle stored, or an error code with the handle set to 0.
ZK_EXPORT int Open(const char *path, int mode, int *handle) {
  if (handle == nullptr) return kBadArgument;
  *handle = 0;
  if (path == nullptr || *path == '\0' || mode != kModeAppend) return kBadArgument;
  const std::string host = MapPathToHost(path);
  if (host.empty() || host.back() == '/') return kNotAFile;

  std::lock_guard<std::mutex> guard(TableLock());
  if (Table().size() >= kMaxOpenLogs) return kTooManyLogs;
  // Trade logs are the user's own: no one else may read them.
  const int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return OpenError(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kNotAFile;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const int newHandle = TakeHandle();
  Table()[newHandle] = fd;
  *handle = newHandle;
  return kOk;
}

// Closes an open log; any other handle (0 among them) is ignored.
ZK_EXPORT void Close(int handle) {
  std::lock_guard<std::mutex> guard(TableLock());
  const auto it = Table().find(handle);
  if (it == Table().end()) return;
  close(it->second);
  Table().erase(it);
}

ZK_EXPORT const char *GetErrorMsg(int code) {
  switch (code) {
    case kOk:
      return "操作成功";
    case kBadArgument:
      return "参数无效";
    case kNoFolder:
      return "日志目录不存在";
    case kDenied:
      return "没有写入日志的权限";
    case kNotAFile:
      return "日志路径不是文件";
    case kOpenFailed:
      return "无法打开日志文件";
    case kTooManyLogs:
      return "打开的日志过多";
    case kBadHandle:
      return "日志未打开";
    case kWriteFailed:
      return "写入日志失败";
    default:
      return "未知错误";
  }
}

// One record of one text (null is taken as empty). The last two arguments
// are reserved and ignored. A handle that is not open (0 among them) writes
// nothing.
ZK_EXPORT int Log(int handle, int code, const char *text, int, int) {
  const char *const texts[1] = {text};
  return WriteRecord(handle, code, texts, 1);
}

// One record of count texts (0 to 16; a null text is taken as empty). The
// last two arguments are reserved and ignored.
ZK_EXPORT int Logs(int handle, int code, const char *const *texts, int count, int, int) {
  if (count < 0 || count > kMaxTexts || (texts == nullptr && count > 0)) return kBadArgument;
  return WriteRecord(handle, code, texts, count);
}
