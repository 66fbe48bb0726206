// Trading-day steps over a market's calendar, bounded: at most 400
// calendar days are tried, and a calendar step that leaves the date
// unchanged (an invalid date) ends the walk. On failure the date is kept.
#pragma once

#include <cstdint>

#include "market/calendar/PackedTime.h"

inline constexpr int32_t kMaxCalendarSteps = 400;

// Whether the date is a trading day of the market whose start is not a
// weekend night (the night session of a Friday counts for Monday).
bool IsShownTradingDay(uint8_t market, const DateTimeRecord &date);
// The trading day before date; false (date unchanged) when none is found.
bool StepBackTradingDay(uint8_t market, DateTimeRecord &date);
// The trading day after date; false (date unchanged) when none is found.
bool StepForwardTradingDay(uint8_t market, DateTimeRecord &date);
