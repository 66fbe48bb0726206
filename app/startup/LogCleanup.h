// Clean-up of old log files in the program folder: VAVedazU2Z<YYYYMMDD>.klg
// files whose date lies more than 30 days before today are deleted.
#pragma once

#include <string>

#include "core/time/CTime64.h"

// The date in a log file name (any case): the characters between
// "VAVEDAZU2Z" and the ".KLG" after it, exactly eight digits of a real
// calendar date. False for any other name: such files are left alone.
bool ParseLogDate(const std::string &fileName, CTime64 *date);

// Whether a log of that date is due: its date plus 30 days lies before
// today (a log of exactly 30 days ago stays).
bool IsLogExpired(CTime64 date, CTime64 today);

// Deletes the expired logs of the current folder (directories skipped).
void CleanOldLogs(CTime64 today);
