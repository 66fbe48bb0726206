/*
 * Gives a monotonic millisecond clock and the one polling loop that every harness wait goes
 * through.
 */
#include "tests/integration/harness/Poll.h"

#include <time.h>

namespace harness {

long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Whole seconds times 1000 plus truncated nanoseconds; 2 s and 999999 ns give 2000 ms.
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

std::string PollUntil(int timeoutMs, const std::function<std::string()> &check, int intervalMs) {
  const long long start = NowMs();
  for (;;) {
    std::string failure = check();
    if (failure.empty()) return {};
    const long long waited = NowMs() - start;
    // The check runs before the deadline is tested, so it runs at least once even with a zero
    // timeout.
    if (waited >= timeoutMs) return failure + " (still so after " + std::to_string(waited) + " ms)";
    timespec pause{0, static_cast<long>(intervalMs) * 1000000L};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace harness
