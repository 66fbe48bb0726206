// The export-file reader on an arbitrary deciphered image.
//
// Besides memory errors the target checks: every text it hands on ends with
// a NUL inside its field and never with a lone lead byte; lengths stay
// within their caps; a damaged file names a record after the ones it kept;
// a file read to its end is written back to bytes that read the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formula/store/IndexExportFormat.h"

namespace {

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

std::vector<uint8_t> Write(const StoredFile &file) {
  IndexExportImage image;
  for (const StoredGroupRecord &g : file.groups) {
    image.AddGroup(g.name);
    for (const StoredIndexRecord &r : g.indexes) image.AddIndex(r);
  }
  return image.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const StoredFile file = ParseExportImage(data, size);
  size_t records = 0;
  for (const StoredGroupRecord &g : file.groups) {
    CheckField(g.name, sizeof g.name);
    for (const StoredIndexRecord &r : g.indexes) {
      ++records;
      CheckField(r.name, sizeof r.name);
      CheckField(r.password, sizeof r.password);
      CheckField(r.description, sizeof r.description);
      Check(r.paramCount <= kStoredMaxParams);
      for (uint32_t i = 0; i < r.paramCount; ++i) CheckField(r.params[i].name, sizeof r.params[i].name);
      Check(r.formula.size() <= kStoredMaxText && r.usage.size() <= kStoredMaxText);
    }
  }
  if (file.status == StoredFileStatus::kDamaged) Check(file.badRecord == records + 1 && file.badOffset < size);
  if (file.status == StoredFileStatus::kOk && !file.groups.empty()) {
    const std::vector<uint8_t> image = Write(file);
    const StoredFile again = ParseExportImage(image.data(), image.size());
    Check(again.status == StoredFileStatus::kOk);
    Check(Write(again) == image);
  }
  return 0;
}
