// The run tree the market loader target works in: a demo market written by
// the demo-market generator from a small description into a folder of its
// own, the files a load reads (its slots), and the load itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "market/calendar/PackedTime.h"

namespace marketfuzz {

// The day the demo market is written for and the market time of the load.
inline constexpr int kYear = 2024;
inline constexpr int kMonth = 3;
inline constexpr int kDay = 1;

// The history files of one instrument (the first of the futures market),
// after the generator's files in the slot numbering.
enum HistorySlot : int {
  kDayBars,
  kMin1Bars,
  kMin5Bars,
  kMin60Bars,
  kTicks,
  kRecentTicks,
  kTrend,
  kHistoryTrend,
  kReceivedDay,
  kHistorySlots
};
// The market index of that instrument, and the date of its received day.
inline constexpr uint32_t kHistoryMarket = 1;
inline constexpr PackedMinuteStamp kReceivedDate = PackedMinuteStamp::Make(kYear, 2, 28);

// Writes the demo market into a new folder under /tmp and enters its
// program folder; false with a message when the generator failed.
bool LayWorld(std::string *error);
// Slots: the generator's files, then the history files.
size_t GeneratorFileCount();
size_t SlotCount();
// The Windows path of a generator file, and its bytes as written.
const std::string &GeneratorPath(size_t slot);
const std::string &GeneratorBytes(size_t slot);
// Restores every generator file as written.
void RestoreGeneratorFiles();
// Loads the market tables and stores as the loader does, offline, with the
// market time of the demo day; false when mkinfo.cfg was refused.
bool LoadMarkets();
// The history file path of a slot for the history instrument; empty when
// the store or instrument is missing.
std::string HistoryPath(int slot);
// Points per day of the history instrument's multi-day trend (0 without it).
int32_t HistoryPoints();
// Deletes the stores (each writes its quotes back) and clears the tables.
void UnloadMarkets();
// Writes bytes to a Windows path, making its folder; false on failure.
bool WriteFileBytes(const std::string &winPath, const std::string &bytes);

}  // namespace marketfuzz
