// The one wait of the real-program scenarios: a check is repeated until it
// passes or the deadline ends. Every step of a scenario waits this way, on
// the state dump, the screen or a log, never by a fixed sleep.
#pragma once

#include <functional>
#include <string>

namespace harness {

// Milliseconds of the monotonic clock.
long long NowMs();

// Runs `check` until it returns an empty text (passed) or `timeoutMs` has
// gone by, pausing `intervalMs` between tries. Empty when it passed; else
// the last failure, with the time waited.
std::string PollUntil(int timeoutMs, const std::function<std::string()> &check, int intervalMs = 50);

}  // namespace harness
