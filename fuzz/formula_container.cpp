// The formula-file container reader on arbitrary bytes, then the store
// reader on whatever it deciphers.
//
// Besides memory errors the target checks: a refused container leaves no
// plain bytes; an accepted one gives exactly the stored length; every text
// the store reader hands on ends with a NUL inside its field and never with
// a lone lead byte; a file read to its end is written back to the same bytes
// when read once more.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formula/store/DesEnc.h"
#include "formula/store/ZkIndexManagerFormat.h"

namespace {

// The store key of the shipped settings, kept here as a fixture so the
// seeds made by write_formula_seeds decipher.
constexpr const char *kStoreKey = "ZK7Q4M2XH9C1RT5W";

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckField(const char *field, size_t size) {
  const size_t n = strnlen(field, size);
  Check(n < size);
  size_t i = 0;
  while (i < n) i += static_cast<unsigned char>(field[i]) >= 0x81 && static_cast<unsigned char>(field[i]) <= 0xFE ? 2 : 1;
  Check(i == n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<uint8_t> plain;
  if (!DecipherContainer(kStoreKey, data, size, &plain)) {
    Check(plain.empty());
    return 0;
  }
  Check(size >= 8);
  const uint32_t stored = static_cast<uint32_t>(data[4]) | static_cast<uint32_t>(data[5]) << 8 |
                          static_cast<uint32_t>(data[6]) << 16 | static_cast<uint32_t>(data[7]) << 24;
  Check(plain.size() == stored);
  const StoredFile file = ParseStoreImage(plain.data(), plain.size());
  for (const StoredGroupRecord &g : file.groups) {
    CheckField(g.name, sizeof g.name);
    for (const StoredIndexRecord &r : g.indexes) {
      CheckField(r.name, sizeof r.name);
      CheckField(r.password, sizeof r.password);
      CheckField(r.description, sizeof r.description);
      Check(r.paramCount <= kStoredMaxParams);
      for (uint32_t i = 0; i < r.paramCount; ++i) CheckField(r.params[i].name, sizeof r.params[i].name);
      Check(r.formula.size() <= kStoredMaxText && r.usage.size() <= kStoredMaxText);
    }
  }
  if (file.status == StoredFileStatus::kOk) {
    const std::vector<uint8_t> image = BuildStoreImage(file.groups);
    const StoredFile again = ParseStoreImage(image.data(), image.size());
    Check(again.status == StoredFileStatus::kOk);
    Check(BuildStoreImage(again.groups) == image);
  }
  return 0;
}
