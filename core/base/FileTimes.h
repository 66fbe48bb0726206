// Last-write times of files by name, in UTC: the history and download code
// keep the time a file was last brought up to date there and read it back to
// decide what to ask the servers for.
#pragma once

#include "platform/kernel/WinTypes.h"

// False when the file cannot be opened; wDayOfWeek is filled.
bool GetFileWriteTimeUtc(const char *path, SYSTEMTIME *utc);

// Sets the last-write time (the access time stays). False when the file
// cannot be opened or the time is not a valid one.
bool SetFileWriteTimeUtc(const char *path, const SYSTEMTIME &utc);
