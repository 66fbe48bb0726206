// What the price-volume page and its settings dialog read of an instrument
// and its market, and the page's stored default settings (defui.ini,
// section PVStatistic).
#pragma once

#include <cstdint>

#include "market/calendar/PackedTime.h"
#include "market/store/STKPTR.h"
#include "views/PriceVolume/PriceVolumeStats.h"

// The hours of an instrument's market and kind.
struct PriceVolumeHours {
  bool resolved = false;          // the instrument, its market and its kind were found
  DateTimeRecord marketTime{};    // the market's current date-time
  bool endsAfterMidnight = false;
  int32_t dayOpen = 0;            // minute of the market's day open
  int32_t firstOpen = 0;          // open minute of the kind's first session
  int32_t lastClose = 0;          // close minute of its last session (1440 and more after midnight)
  int32_t totalMinutes = 0;       // the kind's trading minutes
};

// The hours; resolved false (and the rest zero) when the instrument does
// not resolve.
PriceVolumeHours PriceVolumeHoursOf(const STKPTR &instrument);

// The facts the statistics need; zero facts (divisor 1) when the
// instrument does not resolve.
PriceVolumeFacts PriceVolumeFactsOf(const STKPTR &instrument);

// The stored defaults: keys VolLimit, TimeLimit (the mode), TimeParam1 and
// TimeParam2, each 0 when missing.
PriceVolumeSettings ReadPriceVolumeDefaults();
void WritePriceVolumeDefaults(const PriceVolumeSettings &settings);
