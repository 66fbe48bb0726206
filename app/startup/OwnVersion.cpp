/*
 * Reads the executable's own fixed version record and folds its first three parts into one number
 * kept in ClientVersionNumber.
 */
#include "app/startup/OwnVersion.h"

#include <cstring>
#include <vector>

#include "net/info/NormalClnt.h"
#include "platform/kernel/Module.h"

// Example: file version 3.2.105.x gives 3 × 10,000,000 + 2 × 10,000 + 105 = 30,020,105.
int32_t VersionNumberOf(const VS_FIXEDFILEINFO &record) {
  const int64_t major = HIWORD(record.dwFileVersionMS);
  const int64_t minor = LOWORD(record.dwFileVersionMS);
  const int64_t build = HIWORD(record.dwFileVersionLS);
  return static_cast<int32_t>(major * 10000000 + minor * 10000 + build);
}

bool ReadOwnVersion() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A result equal to the buffer size means the path was cut short, so it fails like an empty one.
  if (n == 0 || n >= sizeof path) return false;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return false;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoA(path, handle, size, block.data())) return false;
  LPVOID root = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), "\\", &root, &length) || length < sizeof(VS_FIXEDFILEINFO)) return false;
  VS_FIXEDFILEINFO record;
  std::memcpy(&record, root, sizeof record);
  ClientVersionNumber = VersionNumberOf(record);
  return true;
}
