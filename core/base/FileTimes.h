// Last-write times of files by name, in UTC: the history and download code
// keep the time a file was last brought up to date there and read it back to
// decide what to ask the servers for.
#pragma once

#include <cstdint>

#include "platform/kernel/WinTypes.h"

// False when the file cannot be opened; wDayOfWeek is filled.
bool GetFileWriteTimeUtc(const char *path, SYSTEMTIME *utc);

// Sets the last-write time (the access time stays). False when the file
// cannot be opened or the time is not a valid one.
bool SetFileWriteTimeUtc(const char *path, const SYSTEMTIME &utc);

// What tells a rewritten file from the one seen before: whether it exists,
// its last-write time (100 ns units) and its size.
struct FileStamp {
  bool present = false;
  uint64_t written = 0;
  uint64_t size = 0;
  bool operator==(const FileStamp &) const = default;
};

// The file's stamp now; not present when it cannot be found.
FileStamp StampOfFile(const char *path);
