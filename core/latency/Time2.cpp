#include "core/latency/Time2.h"

#include <time.h>

#include <cstdio>
#include <stdexcept>

#include "platform/kernel/Handles.h"
#include "platform/kernel/TimeApi.h"

namespace {

// Counts per second of the performance counter; 0 when the counter does not
// work. Read once, before main.
int64_t ReadCounterFrequency() {
  LARGE_INTEGER frequency{};
  LARGE_INTEGER probe{};
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0 || !QueryPerformanceCounter(&probe)) {
    return 0;
  }
  return frequency.QuadPart;
}

const int64_t g_counterFrequency = ReadCounterFrequency();

}  // namespace

double Time2::Frequency() { return static_cast<double>(g_counterFrequency); }

int64_t Time2::Now(bool highResolution) {
  if (highResolution && g_counterFrequency > 0) {
    LARGE_INTEGER counter{};
    if (!QueryPerformanceCounter(&counter)) {
      char text[96];
      std::snprintf(text, sizeof text, "Time2.cpp, line %d: performance counter failed, error %u", __LINE__,
                    static_cast<unsigned>(GetLastError()));
      throw std::runtime_error(text);
    }
    // Split so that the product cannot overflow and no precision is lost.
    const int64_t count = counter.QuadPart;
    return count / g_counterFrequency * 1000000 + count % g_counterFrequency * 1000000 / g_counterFrequency;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + static_cast<int64_t>(now.tv_nsec / 1000000) * 1000;
}

AnsiString Time2::Format(int64_t microseconds) {
  uint64_t value = static_cast<uint64_t>(microseconds);
  if (microseconds < 0) value = 0 - value;
  const uint64_t seconds = value / 1000000;
  const uint64_t fraction = value % 1000000;
  const uint64_t days = seconds / 86400;
  // One formatting call into one buffer: "-", "Nd ", "hh:mm:ss", ".mmm".
  char dayText[32] = "";
  if (days != 0) std::snprintf(dayText, sizeof dayText, "%llud ", static_cast<unsigned long long>(days));
  char fractionText[8] = "";
  if (fraction != 0) std::snprintf(fractionText, sizeof fractionText, ".%03u", static_cast<unsigned>(fraction / 1000));
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%s%s%02u:%02u:%02u%s", microseconds < 0 ? "-" : "", dayText,
                static_cast<unsigned>(seconds / 3600 % 24), static_cast<unsigned>(seconds / 60 % 60),
                static_cast<unsigned>(seconds % 60), fractionText);
  return AnsiString(buffer);
}
