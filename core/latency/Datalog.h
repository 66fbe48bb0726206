// The test-instrument latency log. With "/latency" on the command line, the
// real-time client records for each quote of the latency test instrument the
// server's sending time (carried in its ask level 1) next to the local
// receiving time, in the day's file ".\LtYYYYMMDD.csv". Quotes of kinds 1-4
// are appended to the file at once (AppendLatencyLine); quotes of kinds 5-6
// are kept in memory (AddLatencyLog) until the menu saves them
// (WriteLatencyLog). GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/AnsiString.h"
#include "platform/kernel/WinTypes.h"

// One logged test quote (16 bytes).
struct DataLogUnit {
  uint32_t serverTime;  // HHMMSSmmm: ask level 1 price * 1000 + ask level 1 volume
  uint32_t localTime;   // HHMMSSmmm of the local receiving time
  int32_t bidPrice;     // bid level 1
  int32_t bidVolume;
};
static_assert(sizeof(DataLogUnit) == 16);

// Builds the unit of a test quote received at `local`.
DataLogUnit MakeDataLogUnit(const SYSTEMTIME &local, int32_t bidPrice, int32_t bidVolume, int32_t askPrice,
                            uint32_t askVolume);

// True when one of the program parameters contains "/latency". The caller
// looks this up once and hands the answer to SetLatencyLogging.
bool HasLatencySwitch(int argc, const char *const *argv);
void SetLatencyLogging(bool on);
bool LatencyLogging();

// ".\LtYYYYMMDD.csv" of the given local date.
AnsiString LatencyLogFileName(const SYSTEMTIME &local);
// The CSV line of one unit, "\r\n" included.
AnsiString FormatLatencyLine(const DataLogUnit &unit);

// Appends the unit's line to the day's file of today's local date (one open
// per line). Failures are ignored.
void AppendLatencyLine(const DataLogUnit &unit);

// The in-memory log.
void AddLatencyLog(const DataLogUnit &unit);
void ClearLatencyLog();
const std::vector<DataLogUnit> &LatencyLog();

// Appends the units logged since the last WriteLatencyLog (or ClearLatencyLog)
// to today's file, after the lines already there. A file that cannot be
// opened is skipped and the units stay pending.
void WriteLatencyLog();
