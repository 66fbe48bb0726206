// Small file helpers shared by the history file readers and writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TMarketData;

namespace historyio {

// The code of instrument index of the store; empty when the index is at or
// above the instrument count or the store has no names.
std::string CodeOf(const TMarketData &store, uint32_t index);

// Opens an existing file for reading (or reading and writing); -1 when it
// does not exist or cannot be opened. Never creates a file.
int32_t OpenExisting(const std::string &path, bool write);
int32_t OpenExisting(const char *path, bool write);

// Reads length bytes at offset; true only when all of them were read.
bool ReadAt(int32_t handle, int64_t offset, void *buffer, size_t length);

// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string &path, std::vector<unsigned char> &bytes);

// Year * 10000 + month * 100 + day of a date-time record or a stamp; the
// order of dates with time 0.
int64_t DateKey(int32_t year, int32_t month, int32_t day);

}  // namespace historyio
