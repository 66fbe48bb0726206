#include "core/env/LastPageField.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/base/DamagedFiles.h"
#include "core/base/SafeFiles.h"
#include "core/env/UserFolder.h"
#include "platform/kernel/Gbk.h"

namespace {

// More than any last-page file the program writes; a larger one is damaged.
constexpr size_t kMaxLastPageFileBytes = 1u << 16;

std::string LastPageFilePath() { return std::string(UserFolder) + "LP3.DAT"; }

bool IsControlByte(uint8_t b) { return b < 0x20 || b == 0x7F; }

// The name of a whole field, or false when the bytes are no such field.
bool ParseField(const std::vector<uint8_t> &bytes, std::string *name) {
  if (bytes.size() < kLastPageFieldSize) return false;
  const auto begin = bytes.begin();
  const auto end = begin + static_cast<std::ptrdiff_t>(kLastPageFieldSize);
  const auto nul = std::find(begin, end, uint8_t{0});
  if (nul == end) return false;
  if (std::any_of(nul, end, [](uint8_t b) { return b != 0; })) return false;
  if (std::any_of(begin, nul, IsControlByte)) return false;
  name->assign(begin, nul);
  return true;
}

}  // namespace

std::string ReadLastPageField(const char *usedInstead) {
  const std::string path = LastPageFilePath();
  std::vector<uint8_t> bytes;
  const WholeFileRead read = ReadFileWhole(path.c_str(), kMaxLastPageFileBytes, &bytes);
  if (read == WholeFileRead::kUnopenable) return {};
  std::string name;
  if (read == WholeFileRead::kRead && ParseField(bytes, &name)) return name;
  SetDamagedFileAside(path.c_str(), usedInstead);
  return {};
}

bool WriteLastPageField(std::string_view pageName) {
  char field[kLastPageFieldSize] = {};
  GbkCopyToBuffer(pageName, field, sizeof field);
  return WriteFileReplacing(LastPageFilePath().c_str(), field, sizeof field);
}
