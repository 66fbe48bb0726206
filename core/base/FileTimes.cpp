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

FileStamp StampOfFile(const char *path) {
  FileStamp stamp;
  if (path == nullptr) return stamp;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(path, &data);
  if (find == INVALID_HANDLE_VALUE) return stamp;
  FindClose(find);
  stamp.present = true;
  stamp.written = static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
  stamp.size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  return stamp;
}
