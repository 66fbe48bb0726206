#include "platform/kernel/TimeApi.h"

#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>

#include "platform/kernel/Handles.h"

namespace {

std::atomic<DWORD> g_tickBias{0};
std::atomic<bool> g_tickTestClock{false};
std::atomic<ULONGLONG> g_tickTestNow{0};
// The local test clock: its start (FILETIME units) and the tick count then.
std::atomic<bool> g_localTestClock{false};
std::atomic<ULONGLONG> g_localTestStart{0};
std::atomic<ULONGLONG> g_localTestTick{0};

constexpr int64_t kTicksPerSecond = 10000000;  // FILETIME units
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;
constexpr int64_t kDays1601To1970 = 134774;

int64_t MonotonicNanoseconds() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t *y, unsigned *m, unsigned *d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  *y = yoe + era * 400 + (*m <= 2);
}

bool IsLeapYear(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

void FromTm(const struct tm &tm, long nanoseconds, LPSYSTEMTIME st) {
  st->wYear = static_cast<WORD>(tm.tm_year + 1900);
  st->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st->wDay = static_cast<WORD>(tm.tm_mday);
  st->wHour = static_cast<WORD>(tm.tm_hour);
  st->wMinute = static_cast<WORD>(tm.tm_min);
  st->wSecond = static_cast<WORD>(tm.tm_sec > 59 ? 59 : tm.tm_sec);  // no leap second
  st->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

}  // namespace

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ULONGLONG GetTickCount64() {
  return g_tickTestClock.load() ? g_tickTestNow.load() : MonotonicTickCount64();
}

ULONGLONG MonotonicTickCount64() {
  return static_cast<ULONGLONG>(MonotonicNanoseconds() / 1000000) + g_tickBias.load();
}

void SetTickCountTestClock(bool on) {
  // The frozen value is in place before the clock is switched over.
  if (on && !g_tickTestClock.load()) g_tickTestNow.store(MonotonicTickCount64());
  g_tickTestClock.store(on);
}

void AdvanceTickCountTestClock(DWORD milliseconds) { g_tickTestNow.fetch_add(milliseconds); }

bool TickCountTestClockOn() { return g_tickTestClock.load(); }

void SetTickCountBiasForTesting(DWORD bias) { g_tickBias.store(bias); }

BOOL QueryPerformanceCounter(LARGE_INTEGER *lpPerformanceCount) {
  if (lpPerformanceCount == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  lpPerformanceCount->QuadPart = MonotonicNanoseconds();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER *lpFrequency) {
  if (lpFrequency == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  lpFrequency->QuadPart = 1000000000;
  return TRUE;
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm;
  gmtime_r(&ts.tv_sec, &tm);
  FromTm(tm, ts.tv_nsec, lpSystemTime);
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  if (g_localTestClock.load()) {
    const ULONGLONG elapsed = GetTickCount64() - g_localTestTick.load();
    const ULONGLONG now = g_localTestStart.load() + elapsed * 10000;
    FILETIME ft{static_cast<DWORD>(now), static_cast<DWORD>(now >> 32)};
    FileTimeToSystemTime(&ft, lpSystemTime);
    return;
  }
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm;
  localtime_r(&ts.tv_sec, &tm);
  FromTm(tm, ts.tv_nsec, lpSystemTime);
}

BOOL SetLocalTimeTestClock(const SYSTEMTIME *start) {
  if (start == nullptr) {
    g_localTestClock.store(false);
    return TRUE;
  }
  FILETIME ft;
  if (!SystemTimeToFileTime(start, &ft)) return FALSE;
  g_localTestClock.store(false);
  g_localTestStart.store(static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime);
  g_localTestTick.store(GetTickCount64());
  g_localTestClock.store(true);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME *st, LPFILETIME ft) {
  if (st == nullptr || ft == nullptr || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 ||
      st->wMonth > 12 || st->wDay < 1 || st->wDay > DaysInMonth(st->wYear, st->wMonth) ||
      st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kDays1601To1970;
  int64_t seconds = st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
  uint64_t t = static_cast<uint64_t>(days * kTicksPerDay + seconds * kTicksPerSecond +
                                     st->wMilliseconds * int64_t{10000});
  ft->dwLowDateTime = static_cast<DWORD>(t);
  ft->dwHighDateTime = static_cast<DWORD>(t >> 32);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME *ft, LPSYSTEMTIME st) {
  if (ft == nullptr || st == nullptr || (ft->dwHighDateTime & 0x80000000u) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t t = static_cast<int64_t>(static_cast<uint64_t>(ft->dwHighDateTime) << 32 | ft->dwLowDateTime);
  int64_t days = t / kTicksPerDay;
  int64_t rest = t % kTicksPerDay;
  int64_t year;
  unsigned month, day;
  CivilFromDays(days - kDays1601To1970, &year, &month, &day);
  st->wYear = static_cast<WORD>(year);
  st->wMonth = static_cast<WORD>(month);
  st->wDay = static_cast<WORD>(day);
  st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st->wHour = static_cast<WORD>(rest / (3600 * kTicksPerSecond));
  st->wMinute = static_cast<WORD>(rest / (60 * kTicksPerSecond) % 60);
  st->wSecond = static_cast<WORD>(rest / kTicksPerSecond % 60);
  st->wMilliseconds = static_cast<WORD>(rest / 10000 % 1000);
  return TRUE;
}

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) {
    sched_yield();
    return;
  }
  if (dwMilliseconds == INFINITE) {
    for (;;) {
      struct timespec hour{3600, 0};
      nanosleep(&hour, nullptr);
    }
  }
  struct timespec ts{static_cast<time_t>(dwMilliseconds / 1000),
                     static_cast<long>(dwMilliseconds % 1000) * 1000000};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}
