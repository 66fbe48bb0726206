#include "core/base/FileIO.h"

#include "platform/kernel/FileApi.h"

namespace {

HANDLE ToHandle(int32_t handle) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)); }

// size * count as a 32-bit byte count; false when it does not fit.
bool ByteCount(size_t size, size_t count, DWORD &bytes) {
  if (size != 0 && count > static_cast<size_t>(INT32_MAX) / size) {
    return false;
  }
  bytes = static_cast<DWORD>(size * count);
  return true;
}

}  // namespace

FileOpenMode ParseOpenMode(const char *mode) {
  FileOpenMode result{FileAccess::Read, false, false};
  if (mode == nullptr || mode[0] == '\0') {
    return result;
  }
  switch (mode[0]) {
    case 'w':
    case 'W':
      result.access = FileAccess::Write;
      break;
    case 'a':
    case 'A':
      result.access = FileAccess::Write;
      result.append = true;
      break;
    default:
      break;
  }
  if (mode[1] == '\0') {
    return result;
  }
  if (mode[1] == 'b' || mode[1] == 'B') {
    result.binary = true;
  } else if (mode[1] == '+') {
    result.access = FileAccess::ReadWrite;
  }
  if (mode[2] == 'b' || mode[2] == 'B') {
    result.binary = true;
  }
  return result;
}

int32_t FileOpen(const char *path, const char *mode, int /*share*/) {
  if (path == nullptr || path[0] == '\0' || mode == nullptr) {
    return -1;
  }
  const FileOpenMode parsed = ParseOpenMode(mode);
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  if (parsed.access == FileAccess::Write) {
    access = GENERIC_WRITE;
    disposition = OPEN_ALWAYS;
  } else if (parsed.access == FileAccess::ReadWrite) {
    access = GENERIC_READ | GENERIC_WRITE;
    disposition = OPEN_ALWAYS;
  }
  HANDLE h = CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) {
    return -1;
  }
  const auto value = reinterpret_cast<intptr_t>(h);
  if (value <= 0 || value > INT32_MAX) {
    CloseHandle(h);
    return -1;
  }
  if (parsed.append) {
    SetFilePointer(h, 0, nullptr, FILE_END);
  }
  return static_cast<int32_t>(value);
}

void FileClose(int32_t handle) {
  if (handle > 0) {
    CloseHandle(ToHandle(handle));
  }
}

int32_t FileSeek(int32_t handle, int32_t offset, int origin) {
  const DWORD position = SetFilePointer(ToHandle(handle), offset, nullptr, static_cast<DWORD>(origin));
  if (position == INVALID_SET_FILE_POINTER) {
    return -1;
  }
  return static_cast<int32_t>(position);
}

int32_t FileTell(int32_t handle) { return FileSeek(handle, 0, FILE_CURRENT); }

int32_t FileRead(int32_t handle, void *buffer, size_t size, size_t count) {
  DWORD bytes = 0;
  if (!ByteCount(size, count, bytes) || (buffer == nullptr && bytes != 0)) {
    return 0;
  }
  DWORD done = 0;
  try {
    if (!ReadFile(ToHandle(handle), buffer, bytes, &done, nullptr)) {
      return static_cast<int32_t>(done);
    }
  } catch (...) {
    return 0;
  }
  return static_cast<int32_t>(done);
}

int32_t FileWrite(int32_t handle, const void *buffer, size_t size, size_t count) {
  DWORD bytes = 0;
  if (!ByteCount(size, count, bytes) || (buffer == nullptr && bytes != 0)) {
    return 0;
  }
  DWORD done = 0;
  if (!WriteFile(ToHandle(handle), buffer, bytes, &done, nullptr)) {
    return 0;
  }
  return static_cast<int32_t>(done);
}

int32_t FileSize(int32_t handle) {
  const DWORD size = GetFileSize(ToHandle(handle), nullptr);
  if (size == INVALID_FILE_SIZE) {
    return 0;
  }
  return static_cast<int32_t>(size);
}

int32_t FileTruncate(int32_t handle, int32_t length) {
  const int32_t position = FileSeek(handle, length, 0);
  if (position >= 0) {
    SetEndOfFile(ToHandle(handle));
  }
  return position;
}

int PathAccess(const char *path, int mode) {
  if (path == nullptr) {
    return -1;
  }
  return _access(path, mode);
}
