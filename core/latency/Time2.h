// The microsecond clock of the latency tools.
#pragma once

#include <cstdint>

#include "platform/vcl/AnsiString.h"

class Time2 {
 public:
  // Microseconds. With `highResolution` and a working performance counter:
  // counter * 1,000,000 / frequency (time since the machine started);
  // otherwise the calendar time since 1970 at millisecond precision.
  // Throws std::runtime_error when the counter fails after it was found
  // working.
  static int64_t Now(bool highResolution);

  // "[D d ]HH:MM:SS[.mmm]": the day count only when it is not 0, hours modulo
  // 24, the milliseconds only when the microseconds within the second are
  // not 0.
  static AnsiString Format(int64_t microseconds);

  // Counts per second of the performance counter, read once at start-up;
  // 0 when it does not work.
  static double Frequency();
};
