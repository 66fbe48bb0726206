/*
 * Sets up, at install time, everything a crash handler needs in fixed static buffers: the dump
 * folder, the executable name, the viewer path, the zone offset and an alternate stack. On a fatal
 * signal, OnCrashSignal builds the dump path from a hand-formatted stamp and writes the signal,
 * the fault address, a backtrace and /proc/self/maps into it. It then forks the viewer on that
 * path, restores the default action and raises the signal again. The entered flag lets only the
 * first entry do this; any later entry re-raises at once.
 */
#include "app/startup/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

extern char **environ;

namespace zk_crash {

// Each of these five signals gets the same handler, and ResetAndRaise restores only the one that
// arrived.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kNameSize = 256;
// Fourteen digits plus the NUL, the size FormatCrashStamp fills.
constexpr size_t kStampSize = 15;
constexpr int kMaxFrames = 64;
constexpr const char *kViewerOption = "--crash-report";
// Room for the handler's own frames and the backtrace's unwinding.
constexpr size_t kAltStackSize = 256 * 1024;

// Everything the handler uses is prepared here at install time.
char dumpFolder[PATH_MAX];
char exeName[kNameSize];
char viewer[PATH_MAX];
long utcOffset = 0;
alignas(16) unsigned char altStack[kAltStackSize];
// Set by the first entry into OnCrashSignal and never cleared, so only one report is ever written
// per process.
volatile sig_atomic_t entered = 0;

bool CopyInto(char *buffer, size_t size, const std::string &text) {
  // A text whose size equals the buffer's fails, because its NUL needs one more byte; an embedded
  // NUL would cut the C string short, so it is refused too.
  if (text.size() >= size || text.find('\0') != std::string::npos) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

// --- Async-signal-safe pieces ---

void WriteAll(int fd, const char *data, size_t n) {
  while (n > 0) {
    const ssize_t done = write(fd, data, n);
    // The first error or zero-byte write ends the copy, and the report is simply cut short there.
    if (done <= 0) return;
    data += done;
    n -= static_cast<size_t>(done);
  }
}

void WriteText(int fd, const char *text) { WriteAll(fd, text, strlen(text)); }

void WriteNumber(int fd, unsigned long value, unsigned base) {
  char digits[24];
  size_t n = 0;
  do {
    // Digits fill the buffer from its end backwards: 255 in base 16 stores 'f' twice, leaves n at
    // 2, and only those last two bytes are written; 24 bytes hold the 20 decimal digits of a
    // 64-bit value.
    digits[sizeof digits - 1 - n++] = "0123456789abcdef"[value % base];
    value /= base;
  } while (value != 0);
  WriteAll(fd, digits + sizeof digits - n, n);
}

// Appends text at *end of a buffer of size bytes, always NUL-terminated.
void Append(char *buffer, size_t size, size_t *end, const char *text) {
  while (*text != '\0' && *end + 1 < size) buffer[(*end)++] = *text++;
  // Text past size - 1 bytes is dropped, so an over-long folder gives a truncated path rather than
  // an overflow.
  buffer[*end] = '\0';
}

void PutDigits(char *out, long value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    // Digits above the width are dropped and missing ones become zeros: 123 at width 2 gives "23",
    // 7 gives "07".
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// dump/<exe>_<stamp>.dmp
void BuildDumpPath(char *path, size_t size) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char stamp[kStampSize];
  // The offset computed at install time replaces localtime, which the handler may not call.
  FormatCrashStamp(now.tv_sec, utcOffset, stamp);
  size_t end = 0;
  path[0] = '\0';
  Append(path, size, &end, dumpFolder);
  Append(path, size, &end, "/");
  Append(path, size, &end, exeName);
  Append(path, size, &end, "_");
  Append(path, size, &end, stamp);
  Append(path, size, &end, ".dmp");
}

void CopyModuleList(int fd) {
  // The mappings are copied raw in 4 KB reads; if /proc cannot be opened, the modules section
  // stays empty.
  const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return;
  char chunk[4096];
  ssize_t n;
  while ((n = read(maps, chunk, sizeof chunk)) > 0) WriteAll(fd, chunk, static_cast<size_t>(n));
  close(maps);
}

void WriteReport(int fd, int sig, const siginfo_t *info) {
  WriteText(fd, "signal: ");
  WriteNumber(fd, static_cast<unsigned long>(sig), 10);
  WriteText(fd, "\naddress: 0x");
  WriteNumber(fd, reinterpret_cast<unsigned long>(info != nullptr ? info->si_addr : nullptr), 16);
  WriteText(fd, "\nbacktrace:\n");
  void *frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  // Writes the symbols straight to the descriptor, without the heap buffer that backtrace_symbols
  // would need.
  backtrace_symbols_fd(frames, count, fd);
  WriteText(fd, "modules:\n");
  CopyModuleList(fd);
}

void StartViewer(const char *reportPath) {
  if (viewer[0] == '\0') return;
  char *argv[] = {viewer, const_cast<char *>(kViewerOption), const_cast<char *>(reportPath), nullptr};
  // The child skips the fork handlers and execs the viewer, exiting with 127 if exec fails; the
  // parent does not wait for it.
  if (_Fork() == 0) {
    execve(viewer, argv, environ);
    _exit(127);
  }
}

void ResetAndRaise(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // delivered when the handler returns
}

void OnCrashSignal(int sig, siginfo_t *info, void *) {
  if (entered) {  // a second fault, or another thread's: end at once
    ResetAndRaise(sig);
    return;
  }
  entered = 1;
  // Room for the folder, "/", the name, "_", the stamp and ".dmp".
  char path[PATH_MAX + kNameSize + 32];
  BuildDumpPath(path, sizeof path);
  // Run on every crash; when the folder already exists the call just fails and open goes ahead.
  mkdir(dumpFolder, 0700);
  // O_NOFOLLOW refuses a symbolic link at the path, and O_TRUNC empties an earlier report that has
  // the same stamp.
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    // The mode given to open applies only to a new file, so an existing file is set to 0600 here.
    fchmod(fd, 0600);
    WriteReport(fd, sig, info);
    close(fd);
  } else {
    // An empty path tells the viewer that no report was written; it is still started.
    path[0] = '\0';
  }
  StartViewer(path);
  ResetAndRaise(sig);
}

}  // namespace zk_crash

// Worked case: utc 0 with offset 28800 gives local 28800, days 0, seconds 28800, z 719468, era 4,
// doe 135080, yoe 369, doy 306, mp 10, so day 1, month 1, year 1970 and hour 08.
void FormatCrashStamp(time_t utc, long offset, char out[15]) {
  const long long local = static_cast<long long>(utc) + offset;
  long long days = local / 86400;
  long long seconds = local % 86400;
  // The % operator truncates toward zero, so local -1 first gives days 0 and seconds -1; this step
  // corrects it to day -1 at second 86399.
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  // Civil date from days since 1970-01-01 (proleptic Gregorian).
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  zk_crash::PutDigits(out, static_cast<long>(year), 4);
  zk_crash::PutDigits(out + 4, static_cast<long>(month), 2);
  zk_crash::PutDigits(out + 6, static_cast<long>(day), 2);
  zk_crash::PutDigits(out + 8, static_cast<long>(seconds / 3600), 2);
  zk_crash::PutDigits(out + 10, static_cast<long>(seconds / 60 % 60), 2);
  zk_crash::PutDigits(out + 12, static_cast<long>(seconds % 60), 2);
  out[14] = '\0';
}

// For "/a/b/app.x" this gives folder "/a/b/dump", name "app" and viewer "/a/b/app.x"; a name whose
// only dot is its first character keeps that dot.
CrashReportSetup DefaultCrashReportSetup() {
  CrashReportSetup setup;
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  // On failure every field stays empty, and InstallCrashHandler then refuses the empty folder and
  // name.
  if (n <= 0) return setup;
  const std::string path(exe, static_cast<size_t>(n));
  const size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  setup.dumpFolder = path.substr(0, slash) + "/dump";
  setup.exeName = name;
  setup.viewer = path;
  return setup;
}

bool InstallCrashHandler(const CrashReportSetup &setup) {
  // The viewer may be empty; StartViewer then starts nothing.
  if (!zk_crash::CopyInto(zk_crash::dumpFolder, sizeof zk_crash::dumpFolder, setup.dumpFolder) ||
      !zk_crash::CopyInto(zk_crash::exeName, sizeof zk_crash::exeName, setup.exeName) ||
      !zk_crash::CopyInto(zk_crash::viewer, sizeof zk_crash::viewer, setup.viewer) || setup.dumpFolder.empty() ||
      setup.exeName.empty())
    return false;

  // The zone's offset now: the handler cannot ask for the local time.
  const time_t now = time(nullptr);
  tm local{};
  // The offset is fixed here, so a later change of zone or daylight time does not show in the
  // stamps.
  zk_crash::utcOffset = localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0;
  // The first backtrace loads the unwinder, which the handler then finds
  // loaded.
  void *frame[1];
  backtrace(frame, 1);
  // The report replaces a core file.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);

  stack_t stack{};
  stack.ss_sp = zk_crash::altStack;
  stack.ss_size = sizeof zk_crash::altStack;
  // The alternate stack belongs to the calling thread only; SA_ONSTACK makes the handler use it
  // there, so even a stack overflow on that thread can still be reported.
  if (sigaltstack(&stack, nullptr) != 0) return false;
  struct sigaction action {};
  action.sa_sigaction = zk_crash::OnCrashSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const int sig : zk_crash::kSignals) sigaction(sig, &action, nullptr);
  return true;
}
