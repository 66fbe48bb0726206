// Paths of the history files and the shared file helpers.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/base/FileIO.h"
#include "core/base/SafeFiles.h"
#include "market/series/HistoryFileIO.h"
#include "market/series/HistoryFiles.h"
#include "market/series/HistoryRecords.h"
#include "market/series/StoreFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"

std::string InstrumentFilePath(const TMarketData &store, const char *subFolder, const char *code,
                               const char *extension) {
  // An empty string means no path. That is the result when the store's files are unusable, when
  // any argument is null, or when the code or the full name fails the component check.
  if (!store.FilesUsable() || subFolder == nullptr || code == nullptr || extension == nullptr) {
    return std::string();
  }
  const std::string name = std::string(code) + extension;
  // The code alone must be a safe component, and so must the whole name.
  if (!IsSafePathComponent(code) || !IsSafePathComponent(name)) {
    return std::string();
  }
  return store.DataFolder() + "\\" + subFolder + "\\" + name;
}

bool InstrumentFilePath(const TMarketData &store, const char *subFolder, std::string_view code, const char *extension,
                        char *out, size_t size) {
  if (out == nullptr || size == 0) {
    return false;
  }
  out[0] = '\0';
  if (!store.FilesUsable() || subFolder == nullptr || extension == nullptr) {
    return false;
  }
  // A code taken from a fixed-width record can carry NUL padding. The view is cut at the first
  // NUL, so "ABC\0\0" formats as "ABC".
  code = code.substr(0, code.find('\0'));
  const int n = std::snprintf(out, size, "..\\data\\%s\\%s\\%.*s%s", store.Folder().c_str(), subFolder,
                              static_cast<int>(code.size()), code.data(), extension);
  // A formatting error or a truncated path empties out and fails rather than returning a shortened
  // path.
  if (n < 0 || static_cast<size_t>(n) >= size) {
    out[0] = '\0';
    return false;
  }
  // The code alone must be a safe component, and so must the whole name.
  const std::string_view name(out + n - code.size() - std::strlen(extension), code.size() + std::strlen(extension));
  if (!IsSafePathComponent(code) || !IsSafePathComponent(name)) {
    out[0] = '\0';
    return false;
  }
  return true;
}

std::string BarFilePath(const TMarketData &store, const char *code, int32_t fileKind) {
  BarFileKind kind;
  if (!BarFileKindOf(fileKind, kind)) {
    return std::string();
  }
  return InstrumentFilePath(store, kind.folder, code, kind.extension);
}

std::string HistoryDayFilePath(const TMarketData &store, const char *code, PackedMinuteStamp date) {
  // The time is dropped so that every stamp of one day maps to the same file, named by the code,
  // the day's stamp value and ".ot4".
  const PackedMinuteStamp day = PackedMinuteStamp::Make(date.Year(), date.Month(), date.Day());
  return InstrumentFilePath(store, "htrend", code, (std::to_string(day.value) + ".ot4").c_str());
}

int32_t HistoryPointsPerDay(const TMarketData &store, uint32_t index) {
  const int32_t total = store.TotalMinutes(store.GetKindIndex(index));
  // One point more than the kind's total minutes, with the total clamped to [0, kMaxTotalMinutes].
  // For example, 240 minutes gives 241 points and a negative total gives 1.
  return std::clamp<int32_t>(total, 0, kMaxTotalMinutes) + 1;
}

namespace historyio {

std::string CodeOf(const TMarketData &store, uint32_t index) {
  // A missing name table or an index past the instrument count yields an empty code rather than a
  // read out of range.
  if (store.names == nullptr || index >= store.instrumentCount) {
    return std::string();
  }
  return std::string(RecordCode(store.names[index]));
}

int32_t OpenExisting(const std::string &path, bool write) { return OpenExisting(path.c_str(), write); }

int32_t OpenExisting(const char *path, bool write) {
  // A missing path fails here, and the modes "rb" and "r+b" never create a file.
  if (path == nullptr || *path == '\0' || PathAccess(path, 0) != 0) {
    return -1;
  }
  return FileOpen(path, write ? "r+b" : "rb", 64);
}

bool ReadAt(int32_t handle, int64_t offset, void *buffer, size_t length) {
  // The offset must fit the int32 seek, and the seek must land exactly on it. A zero length
  // succeeds only after a successful seek.
  if (handle <= 0 || offset < 0 || offset > INT32_MAX) {
    return false;
  }
  if (FileSeek(handle, static_cast<int32_t>(offset), 0) != offset) {
    return false;
  }
  if (length == 0) {
    return true;
  }
  return FileRead(handle, buffer, 1, length) == static_cast<int32_t>(length);
}

bool ReadWholeFile(const std::string &path, std::vector<unsigned char> &bytes) {
  bytes.clear();
  const int32_t h = OpenExisting(path, false);
  if (h <= 0) {
    return false;
  }
  // A negative size is a failure. A size of 0 is a success with empty bytes.
  const int32_t size = FileSize(h);
  bool ok = size >= 0;
  if (ok && size > 0) {
    bytes.resize(static_cast<size_t>(size));
    ok = ReadAt(h, 0, bytes.data(), bytes.size());
  }
  FileClose(h);
  // On any failure the bytes are cleared, so a caller never sees a partial file.
  if (!ok) {
    bytes.clear();
  }
  return ok;
}

int64_t DateKey(int32_t year, int32_t month, int32_t day) {
  // The keys sort in date order because month * 100 + day always stays below 10000, so the year
  // term decides first.
  return static_cast<int64_t>(year) * 10000 + static_cast<int64_t>(month) * 100 + day;
}

}  // namespace historyio
