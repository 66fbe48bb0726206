#include "core/base/FileTimes.h"

#include "platform/kernel/FileApi.h"
#include "platform/kernel/TimeApi.h"

namespace {

HANDLE OpenForTimes(const char *path) {
  if (path == nullptr) return INVALID_HANDLE_VALUE;
  return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool GetFileWriteTimeUtc(const char *path, SYSTEMTIME *utc) {
  HANDLE file = OpenForTimes(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME written{};
  const bool ok = GetFileTime(file, nullptr, nullptr, &written) && FileTimeToSystemTime(&written, utc);
  CloseHandle(file);
  return ok;
}

bool SetFileWriteTimeUtc(const char *path, const SYSTEMTIME &utc) {
  FILETIME written{};
  if (!SystemTimeToFileTime(&utc, &written)) return false;
  HANDLE file = OpenForTimes(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = SetFileTime(file, nullptr, nullptr, &written);
  CloseHandle(file);
  return ok;
}
