/*
 * Table text is checked byte by byte. IsGbkFieldText walks lead and trail pairs, and
 * IsCodeFieldText allows only printable ASCII, each stopping at the first NUL or the end of the
 * field. Market checks go from the record to its kinds to their sessions and stop at the first
 * failure. Name and mapped-code checks read only the first kKeptCodeBytes of each field.
 * IsValidMarketInfoImage copies the header and each record out of the raw image, then applies the
 * same record check as IsValidMarketInfo.
 */
#include "market/store/TableChecks.h"

#include <cstring>

namespace {

bool IsGbkLeadByte(uint8_t b) { return b >= 0x81 && b <= 0xFE; }
bool IsGbkTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
bool IsControlByte(uint8_t b) { return b < 0x20 || b == 0x7F || b == 0xFF; }

// A code or name as the store keeps it: the last byte of its field is
// always made its NUL at load.
constexpr size_t kKeptCodeBytes = kCodeSize - 1;

// Blank when nothing but spaces comes before the first NUL.
bool IsBlankField(const char *field, size_t size) {
  // A field whose first byte is NUL counts as blank, so an empty code is refused like an all-space
  // one.
  const size_t n = strnlen(field, size);
  for (size_t i = 0; i < n; ++i) {
    if (field[i] != ' ') return false;
  }
  return true;
}

bool AreValidSessions(const MarketKindRecord &kind) {
  for (int s = 0; s < kind.sessionCount; ++s) {
    if (!IsHhmmValue(kind.sessionOpen[s]) || !IsHhmmValue(kind.sessionClose[s])) return false;
  }
  return true;
}

bool IsValidKindRecord(const MarketKindRecord &kind) {
  // The count is tested first, and the && stops there, so AreValidSessions reads no session past
  // kMaxSessionsPerKind.
  return kind.sessionCount <= kMaxSessionsPerKind && AreValidSessions(kind) &&
         IsGbkFieldText(kind.name, sizeof kind.name);
}

}  // namespace

bool IsGbkFieldText(const char *field, size_t size) {
  // A field with no NUL is read to its full size.
  const size_t n = strnlen(field, size);
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<uint8_t>(field[i]);
    if (IsControlByte(b)) return false;
    // A lead byte that ends the text passes only when the text runs to the field's last byte. In a
    // 20-byte field, a lead byte at index 18 (n = 19) passes, but one at index 4 of a 5-byte text
    // fails.
    if (!IsGbkLeadByte(b)) continue;
    // A character cut off where the text fills its field.
    if (i + 1 == n) return n + 1 >= size;
    // The trail byte lies before the NUL, since i + 1 < n here, and ++i skips it.
    if (!IsGbkTrailByte(static_cast<uint8_t>(field[i + 1]))) return false;
    ++i;
  }
  return true;
}

bool IsCodeFieldText(const char *field, size_t size) {
  const size_t n = strnlen(field, size);
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<uint8_t>(field[i]);
    if (b < 0x20 || b > 0x7E) return false;
  }
  return true;
}

// A negative value fails. 2359 passes, 4800 fails on the hour and 1260 fails on the minute.
bool IsHhmmValue(int16_t value) { return value >= 0 && value / 100 <= 47 && value % 100 <= 59; }

bool IsValidMarketRecord(const MarketInfoRecord &record) {
  // The kind count is bounded before the loop below reads record.kinds.
  if (record.kindCount > kMaxKindsPerMarket || !IsHhmmValue(record.dayOpen) ||
      !IsHhmmValue(record.dayClose) || !IsGbkFieldText(record.name, sizeof record.name) ||
      !IsGbkFieldText(record.folder, sizeof record.folder) ||
      !IsGbkFieldText(record.ext, sizeof record.ext)) {
    return false;
  }
  for (int k = 0; k < record.kindCount; ++k) {
    if (!IsValidKindRecord(record.kinds[k])) return false;
  }
  return true;
}

bool IsValidMarketInfo(const MarketInfoFileHeader &header, const MarketInfoRecord *slots) {
  // The market count is bounded before the first count slots are read.
  if (header.marketCount > kMaxMarkets) return false;
  for (int i = 0; i < header.marketCount; ++i) {
    if (!IsValidMarketRecord(slots[i])) return false;
  }
  return true;
}

bool IsValidMarketInfoImage(const void *bytes, size_t size) {
  // An image of any other length is refused before its header is read.
  if (bytes == nullptr || size != static_cast<size_t>(kMarketInfoFileSize)) return false;
  MarketInfoFileHeader header;
  std::memcpy(&header, bytes, sizeof header);
  // The records are copied out: the image need not be aligned for them.
  const auto *at = static_cast<const uint8_t *>(bytes) + sizeof header;
  // The image path does not go through IsValidMarketInfo, so the count bound is checked again
  // here.
  if (header.marketCount > kMaxMarkets) return false;
  for (int i = 0; i < header.marketCount; ++i) {
    MarketInfoRecord record;
    std::memcpy(static_cast<void *>(&record), at + static_cast<size_t>(i) * sizeof record, sizeof record);
    if (!IsValidMarketRecord(record)) return false;
  }
  return true;
}

bool IsValidNameRecord(const StkNameRecord &record, uint32_t kindCount) {
  // The field's last byte is not examined, since the store makes it the NUL at load. A raw record
  // whose last code byte is not NUL still passes.
  return record.kindIndex < kindCount && IsCodeFieldText(record.code, kKeptCodeBytes) &&
         !IsBlankField(record.code, kKeptCodeBytes) && IsGbkFieldText(record.name, kKeptCodeBytes);
}

bool IsValidNameTable(const StkNameRecord *records, size_t count, uint32_t kindCount) {
  for (size_t i = 0; i < count; ++i) {
    if (!IsValidNameRecord(records[i], kindCount)) return false;
  }
  return true;
}

bool IsValidMappedCodes(const MappedCodeRecord *records, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Blank and empty codes are allowed here, unlike in IsValidNameRecord.
    if (!IsCodeFieldText(records[i].code, kKeptCodeBytes)) return false;
  }
  return true;
}
