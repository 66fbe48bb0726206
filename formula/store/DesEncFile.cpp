// The file forms of the container: the whole source file is read into
// memory, converted there, and the target replaced whole, so no plain copy
// of a formula file is ever written beside the program and a failure
// leaves the target as it was.
#include <cstring>

#include "core/base/SafeFiles.h"
#include "formula/store/DesEnc.h"
#include "platform/kernel/FileApi.h"

namespace {

// Formula and export files are small; anything beyond this is not one.
constexpr uint64_t kMaxWholeFile = 256u * 1024u * 1024u;

bool ReadWhole(const char *path, std::vector<uint8_t> *bytes) {
  bytes->clear();
  if (path == nullptr) return false;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  const uint64_t size = (static_cast<uint64_t>(high) << 32) | low;
  bool ok = !(low == INVALID_FILE_SIZE && high == 0xFFFFFFFFu) && size <= kMaxWholeFile;
  if (ok && size != 0) {
    bytes->resize(static_cast<size_t>(size));
    DWORD read = 0;
    ok = ReadFile(file, bytes->data(), static_cast<DWORD>(size), &read, nullptr) != FALSE &&
         read == size;
  }
  CloseHandle(file);
  if (!ok) bytes->clear();
  return ok;
}

}  // namespace

int CDesEnc::EncryptFile(const char *plainFile, const char *containerFile) const {
  if (!hasKey_ || containerFile == nullptr) return 0;
  std::vector<uint8_t> plain;
  if (!ReadWhole(plainFile, &plain)) return 0;
  std::vector<uint8_t> container;
  if (!EncryptBuffer(plain.data(), plain.size(), &container)) return 0;
  return WriteFileReplacing(containerFile, container.data(), container.size()) ? 1 : 0;
}

int CDesEnc::DecryptFile(const char *containerFile, const char *plainFile) const {
  if (!hasKey_ || plainFile == nullptr) return 0;
  std::vector<uint8_t> container;
  if (!ReadWhole(containerFile, &container)) return 0;
  std::vector<uint8_t> plain;
  if (!DecryptBuffer(container.data(), container.size(), &plain)) return 0;
  return WriteFileReplacing(plainFile, plain.data(), plain.size()) ? 1 : 0;
}
