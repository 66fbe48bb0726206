#include "core/base/SafeFiles.h"

#include <memory>
#include <string>

#include "platform/kernel/FileApi.h"

bool IsSafePathComponent(std::string_view name) {
  if (name.empty() || name.size() > 255 || name[0] == '.') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
    if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') return false;
  }
  return true;
}

namespace {

// The temporary file sits beside the target so that the rename stays on one
// file system.
std::string TemporaryPathFor(const char *path) { return std::string(path) + ".~new"; }

// Creates the temporary file afresh: a leftover of an interrupted write is
// removed first, and CREATE_NEW never opens what another name points to.
HANDLE CreateTemporary(const std::string &temp) {
  DeleteFileA(temp.c_str());
  return CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

bool WriteAll(HANDLE file, const void *data, size_t length) {
  const auto *p = static_cast<const unsigned char *>(data);
  while (length > 0) {
    const DWORD chunk = length > 0x40000000 ? 0x40000000 : static_cast<DWORD>(length);
    DWORD written = 0;
    if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    length -= written;
  }
  return true;
}

// Flushes (when asked), closes and renames the temporary file over the
// target; on any failure the temporary file goes and the target stays.
bool Commit(HANDLE file, bool ok, ReplaceSync sync, const std::string &temp, const char *path) {
  ok = ok && (sync != ReplaceSync::kToDisk || FlushFileBuffers(file));
  ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileA(temp.c_str());
  return ok;
}

}  // namespace

bool WriteFileReplacing(const char *path, const void *data, size_t length, ReplaceSync sync) {
  if (path == nullptr || (data == nullptr && length > 0)) return false;
  const std::string temp = TemporaryPathFor(path);
  HANDLE file = CreateTemporary(temp);
  if (file == INVALID_HANDLE_VALUE) return false;
  return Commit(file, WriteAll(file, data, length), sync, temp, path);
}

bool CopyFileReplacing(const char *from, const char *to, ReplaceSync sync) {
  if (from == nullptr || to == nullptr) return false;
  HANDLE in = CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  const std::string temp = TemporaryPathFor(to);
  HANDLE out = CreateTemporary(temp);
  if (out == INVALID_HANDLE_VALUE) {
    CloseHandle(in);
    return false;
  }
  bool ok = true;
  static constexpr DWORD kChunk = 65536;
  auto buffer = std::make_unique<unsigned char[]>(kChunk);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, buffer.get(), kChunk, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    if (!WriteAll(out, buffer.get(), got)) {
      ok = false;
      break;
    }
  }
  CloseHandle(in);
  return Commit(out, ok, sync, temp, to);
}

WholeFileRead ReadFileWhole(const char *path, size_t maxSize, std::vector<uint8_t> *bytes) {
  bytes->clear();
  if (path == nullptr) return WholeFileRead::kUnopenable;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return WholeFileRead::kUnopenable;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  const uint64_t size = (static_cast<uint64_t>(high) << 32) | low;
  bool ok = !(low == INVALID_FILE_SIZE && high == 0xFFFFFFFFu) && size <= maxSize;
  if (ok && size != 0) {
    bytes->resize(static_cast<size_t>(size));
    size_t done = 0;
    while (ok && done < size) {
      const size_t left = static_cast<size_t>(size) - done;
      const DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
      DWORD got = 0;
      ok = ReadFile(file, bytes->data() + done, chunk, &got, nullptr) && got > 0;
      done += got;
    }
  }
  CloseHandle(file);
  if (!ok) {
    bytes->clear();
    return WholeFileRead::kFailed;
  }
  return WholeFileRead::kRead;
}
