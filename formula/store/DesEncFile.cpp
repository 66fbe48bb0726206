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
  return ReadFileWhole(path, kMaxWholeFile, bytes) == WholeFileRead::kRead;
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
