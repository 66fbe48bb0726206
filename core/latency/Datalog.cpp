#include "core/latency/Datalog.h"

#include <cstdio>
#include <cstring>

#include "core/base/FileIO.h"
#include "platform/kernel/TimeApi.h"

namespace {

std::vector<DataLogUnit> g_latencyLog;
// Units of g_latencyLog already written to the day's file.
size_t g_latencyLogWritten = 0;
bool g_latencyLogging = false;

// Appends text to the file of today's local date; false when it cannot be
// opened.
bool AppendToTodaysFile(const AnsiString &text) {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  const int32_t file = FileOpen(LatencyLogFileName(local).c_str(), "ab", 0);
  if (file < 0) return false;
  FileWrite(file, text.data(), 1, text.size());
  FileClose(file);
  return true;
}

}  // namespace

DataLogUnit MakeDataLogUnit(const SYSTEMTIME &local, int32_t bidPrice, int32_t bidVolume, int32_t askPrice,
                            uint32_t askVolume) {
  DataLogUnit unit;
  unit.serverTime = static_cast<uint32_t>(askPrice) * 1000u + askVolume;
  unit.localTime = local.wHour * 10000000u + local.wMinute * 100000u + local.wSecond * 1000u + local.wMilliseconds;
  unit.bidPrice = bidPrice;
  unit.bidVolume = bidVolume;
  return unit;
}

bool HasLatencySwitch(int argc, const char *const *argv) {
  // The program's own path (argv[0]) is not a parameter: a folder of that
  // name must not switch the log on.
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr && std::strstr(argv[i], "/latency") != nullptr) return true;
  }
  return false;
}

void SetLatencyLogging(bool on) { g_latencyLogging = on; }

bool LatencyLogging() { return g_latencyLogging; }

AnsiString LatencyLogFileName(const SYSTEMTIME &local) {
  char name[32];
  std::snprintf(name, sizeof name, ".\\Lt%04u%02u%02u.csv", static_cast<unsigned>(local.wYear),
                static_cast<unsigned>(local.wMonth), static_cast<unsigned>(local.wDay));
  return name;
}

AnsiString FormatLatencyLine(const DataLogUnit &unit) {
  const uint32_t local = unit.localTime;
  const uint32_t server = unit.serverTime;
  char line[128];
  std::snprintf(line, sizeof line, "%02u, %02u, %02u, %03u, %04u, %04d, %02u, %02u, %02u, %03u\r\n",
                local / 10000000u, local / 100000u % 100u, local / 1000u % 100u, local % 1000u,
                static_cast<uint32_t>(unit.bidPrice), unit.bidVolume, server / 10000000u, server / 100000u % 100u,
                server / 1000u % 100u, server % 1000u);
  return line;
}

void AppendLatencyLine(const DataLogUnit &unit) { AppendToTodaysFile(FormatLatencyLine(unit)); }

void AddLatencyLog(const DataLogUnit &unit) { g_latencyLog.push_back(unit); }

void ClearLatencyLog() {
  g_latencyLog.clear();
  g_latencyLog.shrink_to_fit();
  g_latencyLogWritten = 0;
}

const std::vector<DataLogUnit> &LatencyLog() { return g_latencyLog; }

void WriteLatencyLog() {
  // Appended, never replaced: the day's file also holds the lines the quote
  // handlers wrote directly. Units saved before are not written twice.
  AnsiString text;
  for (size_t i = g_latencyLogWritten; i < g_latencyLog.size(); ++i) {
    text += FormatLatencyLine(g_latencyLog[i]);
  }
  if (text.empty()) return;
  if (AppendToTodaysFile(text)) g_latencyLogWritten = g_latencyLog.size();
}
