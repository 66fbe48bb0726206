// The hand-over text parser of dropped instruments on arbitrary bytes.
//
// Besides memory errors the target checks: a text longer than the limit is
// refused; an accepted text has two non-empty fields without NULs, the
// folder is the input's first bytes followed by a NUL, and the code follows
// that NUL; a refused text leaves both fields empty.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "views/DropHandOver/DropText.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *bytes = reinterpret_cast<const char *>(data);
  DroppedInstrumentText text;
  text.folder = "stale";
  const bool ok = ParseDropText(size == 0 ? nullptr : bytes, size, text);
  if (!ok) {
    Check(text.folder.empty() && text.code.empty());
    return 0;
  }
  Check(size <= kDropTextMaxBytes);
  Check(!text.folder.empty() && !text.code.empty());
  Check(text.folder.find('\0') == std::string::npos && text.code.find('\0') == std::string::npos);
  const size_t folder = text.folder.size();
  Check(folder < size && std::memcmp(bytes, text.folder.data(), folder) == 0 && bytes[folder] == '\0');
  Check(folder + 1 + text.code.size() <= size);
  Check(std::memcmp(bytes + folder + 1, text.code.data(), text.code.size()) == 0);
  return 0;
}
