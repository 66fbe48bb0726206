// Module start-up and exit of the process-wide environment: the current
// stamp, the time-zone references, the trading-day calendars and the user
// environment (TUtilData), each constructed at most once per process.
#pragma once

#include "market/calendar/PackedTime.h"

// The process-wide current time in UTC: set at start-up and replaced by each
// market time the real-time server sends.
extern PackedMinuteStamp CurrentStamp;

// Sets CurrentStamp from the system time in UTC (year, month, day, hour,
// minute). Also run by the reconnect command.
void ResetCurrentStampToUtc();

// In this order, each only the first time: resets CurrentStamp to the
// all-zero stamp, constructs the time-zone references and the trading-day
// calendar, then TUtilData (whose start-up sets CurrentStamp from the clock
// and loads the holiday tables through its hooks, filled in here). The
// market stores' clock reads CurrentStamp unless another source was set.
// Run before the main window is created.
void InitCoreGlobals();

// Destroys what InitCoreGlobals constructed, in reverse order.
void ExitCoreGlobals();
