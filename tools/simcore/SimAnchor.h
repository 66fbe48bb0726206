// The one anchor the quote simulator and the simulated broker take the step
// of the price process from: the quote day, the market time of step 0, the
// wall-clock instant of step 0 and the seconds per step. Both count the
// steps that have passed on the wall clock since step 0, so the broker's
// last, bid and ask are the ones the terminal is shown (within one step).
// The market clock runs with the wall clock: step k is k x seconds-per-step
// after the anchor's market time, on wall clock and market clock alike.
#pragma once

#include <cstdint>
#include <string>

namespace quotesim {

struct SimAnchor {
  uint32_t quoteDay = 0;        // YYYYMMDD, a trading day of the demo market
  uint32_t marketTime = 0;      // HHMMSS of step 0
  int64_t wallStart = 0;        // Unix seconds of step 0
  uint32_t secondsPerStep = 1;  // at least 1

  // A date, a time of day and a step length that can be used.
  bool Valid() const;
  // The step at a wall-clock instant (Unix seconds); 0 up to step 0's.
  uint64_t StepAt(int64_t unixSeconds) const;
  // The wall-clock instant a step begins.
  int64_t WallAtStep(uint64_t step) const;
  // Seconds of the market time of step 0 from the quote day's midnight.
  int64_t MarketSecondsAtStart() const;
};

// "YYYYMMDD HHMMSS <Unix seconds> <seconds per step>".
std::string FormatAnchor(const SimAnchor &anchor);

}  // namespace quotesim
