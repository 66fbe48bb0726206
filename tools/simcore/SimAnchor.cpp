/*
 * Implements the anchor's arithmetic. Valid checks the date, the time of day and the step length,
 * StepAt and WallAtStep convert between wall-clock seconds and step numbers, MarketSecondsAtStart
 * turns the HHMMSS market time into seconds, and FormatAnchor writes the four fields on one line.
 */
#include "tools/simcore/SimAnchor.h"

#include <cinttypes>
#include <cstdio>

namespace quotesim {

bool SimAnchor::Valid() const {
  const uint32_t month = quoteDay / 100 % 100;
  const uint32_t day = quoteDay % 100;
  const bool date = quoteDay >= 19700101 && quoteDay <= 99991231 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
  const bool time = marketTime / 10000 < 24 && marketTime / 100 % 100 < 60 && marketTime % 100 < 60;
  return date && time && secondsPerStep >= 1 && secondsPerStep <= 86400;
}

uint64_t SimAnchor::StepAt(int64_t unixSeconds) const {
  // An instant at or before wallStart is step 0. A zero step length, which Valid rejects, also
  // gives 0 rather than a division by zero. With wallStart 1000 and 5 seconds a step, 1012 gives
  // 12 / 5 = 2.
  if (unixSeconds <= wallStart || secondsPerStep == 0) return 0;
  return static_cast<uint64_t>(unixSeconds - wallStart) / secondsPerStep;
}

int64_t SimAnchor::WallAtStep(uint64_t step) const {
  return wallStart + static_cast<int64_t>(step) * static_cast<int64_t>(secondsPerStep);
}

int64_t SimAnchor::MarketSecondsAtStart() const {
  // For example, 093000 gives 9 x 3600 + 30 x 60 + 0 = 34200.
  return static_cast<int64_t>(marketTime / 10000) * 3600 + marketTime / 100 % 100 * 60 + marketTime % 100;
}

std::string FormatAnchor(const SimAnchor &anchor) {
  char text[64];
  std::snprintf(text, sizeof text, "%08u %06u %" PRId64 " %u", static_cast<unsigned>(anchor.quoteDay),
                static_cast<unsigned>(anchor.marketTime), anchor.wallStart, static_cast<unsigned>(anchor.secondsPerStep));
  return text;
}

}  // namespace quotesim
