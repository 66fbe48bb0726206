/*
 * Reads and writes the two drawing record files. Each file is a header holding a four-byte tag,
 * with a little-endian record count in bytes 4 to 7, followed by raw fixed-size records copied
 * byte for byte. Parse checks the tag and size, caps the count at the whole records the buffer
 * holds, and forces a NUL at the end of every string field; Build writes the same layout back. A
 * record belongs to a chart when its market folder and code match the key without regard to case,
 * and, for line records, its period matches too. The Replace functions swap one key's records
 * inside a loaded list, and the Copy and Make helpers fill the string fields and value slots of
 * new records.
 */
#include "chart/Drawline/LineRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// An all-ones bit pattern is a NaN under IEEE 754. It is written into the slot after the last used
// value so that RefLineEntries knows where the list ends.
constexpr uint64_t kNanBits = 0xFFFFFFFFFFFFFFFFull;

// The count is stored little-endian in bytes 4 to 7, right after the tag, so bytes[4] is its
// lowest byte.
uint32_t ReadCount(const uint8_t *bytes) {
  return static_cast<uint32_t>(bytes[4]) | static_cast<uint32_t>(bytes[5]) << 8 |
         static_cast<uint32_t>(bytes[6]) << 16 | static_cast<uint32_t>(bytes[7]) << 24;
}

// Forces a NUL at the end of a fixed field.
template <size_t N>
void Terminate(char (&field)[N]) {
  field[N - 1] = '\0';
}

void TerminateStrings(LKEEPER &r) {
  Terminate(r.PaneIndicator);
  Terminate(r.MarketFolder);
  Terminate(r.Code);
  Terminate(r.Text);
  Terminate(r.FontFace);
}

void TerminateStrings(RefLineRecord &r) {
  Terminate(r.MarketFolder);
  Terminate(r.Code);
}

template <typename Record>
RecordFileStatus Parse(const uint8_t *bytes, size_t size, const char (&tag)[4], std::vector<Record> *records) {
  records->clear();
  // The vector is already cleared here, so a damaged buffer always leaves the caller with no
  // records: no buffer, one too short for the header, or a wrong tag.
  if (bytes == nullptr || size < kLineFileHeaderSize || std::memcmp(bytes, tag, 4) != 0) {
    return RecordFileStatus::kDamaged;
  }
  // Never more records than the bytes hold whole (64-bit arithmetic).
  const uint64_t whole = (static_cast<uint64_t>(size) - kLineFileHeaderSize) / sizeof(Record);
  // The header's count is only trusted up to what the bytes hold. If the header says 1000 but the
  // buffer holds 3 whole records after the header, 3 are read, and a partial trailing record is
  // ignored.
  const uint64_t count = std::min<uint64_t>(ReadCount(bytes), whole);
  records->resize(static_cast<size_t>(count));
  if (count > 0) std::memcpy(records->data(), bytes + kLineFileHeaderSize, static_cast<size_t>(count) * sizeof(Record));
  // The raw bytes may lack terminators, so every string field is cut at its last byte before
  // anyone reads it as a C string.
  for (Record &r : *records) TerminateStrings(r);
  return RecordFileStatus::kSound;
}

template <typename Record>
std::vector<uint8_t> Build(const std::vector<Record> &records, const char (&tag)[4]) {
  std::vector<uint8_t> bytes(kLineFileHeaderSize + records.size() * sizeof(Record));
  std::memcpy(bytes.data(), tag, 4);
  const uint32_t count = static_cast<uint32_t>(records.size());
  // This writes the count low byte first, matching the layout ReadCount expects.
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(count >> (8 * i));
  if (!records.empty()) {
    std::memcpy(bytes.data() + kLineFileHeaderSize, records.data(), records.size() * sizeof(Record));
  }
  return bytes;
}

// Case-blind comparison of a fixed field with a key string, both bounded.
bool SameText(const char *field, size_t size, const char *text) {
  // A null key never matches. If the key's length reaches the field size, it could not have been
  // stored in the field, so it is rejected too.
  if (text == nullptr) return false;
  const size_t a = strnlen(field, size);
  const size_t b = strnlen(text, size);
  if (a != b || b == size) return false;
  for (size_t i = 0; i < a; ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(field[i]) != lower(text[i])) return false;
  }
  return true;
}

// A byte in this range is taken to start a two-byte character, which must never be split from its
// trail byte.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace

RecordFileStatus ParseLineFile(const uint8_t *bytes, size_t size, std::vector<LKEEPER> *records) {
  return Parse(bytes, size, kLineFileTag, records);
}

RecordFileStatus ParseRefLineFile(const uint8_t *bytes, size_t size, std::vector<RefLineRecord> *records) {
  return Parse(bytes, size, kRefLineFileTag, records);
}

bool LineRecordMatches(const LKEEPER &r, const LineFileKey &key) {
  return r.Period == key.period && SameText(r.MarketFolder, sizeof r.MarketFolder, key.marketFolder) &&
         SameText(r.Code, sizeof r.Code, key.code);
}

bool RefLineRecordMatches(const RefLineRecord &r, const LineFileKey &key) {
  return SameText(r.MarketFolder, sizeof r.MarketFolder, key.marketFolder) &&
         SameText(r.Code, sizeof r.Code, key.code);
}

std::vector<uint8_t> BuildLineFile(const std::vector<LKEEPER> &records) { return Build(records, kLineFileTag); }

std::vector<uint8_t> BuildRefLineFile(const std::vector<RefLineRecord> &records) {
  return Build(records, kRefLineFileTag);
}

std::vector<LKEEPER> ReplaceKeyRecords(std::vector<LKEEPER> records, const LineFileKey &key,
                                       const std::vector<LKEEPER> &own) {
  // Every record with the key is dropped, and the caller's own records are then appended at the
  // end, so the order of other keys' records is kept.
  std::erase_if(records, [&](const LKEEPER &r) { return LineRecordMatches(r, key); });
  records.insert(records.end(), own.begin(), own.end());
  return records;
}

std::vector<RefLineRecord> ReplaceRefLineRecord(std::vector<RefLineRecord> records, const LineFileKey &key,
                                                const RefLineRecord *own) {
  // Only the first record with the key is removed. A null own only removes it and adds nothing.
  for (auto it = records.begin(); it != records.end(); ++it) {
    if (RefLineRecordMatches(*it, key)) {
      records.erase(it);
      break;
    }
  }
  if (own != nullptr) records.push_back(*own);
  return records;
}

void CopyRecordString(char *field, size_t size, const char *text) {
  std::memset(field, 0, size);
  if (text == nullptr || size == 0) return;
  const size_t length = strnlen(text, size);
  size_t used = 0;
  // Whole characters only: a lead byte takes its trail byte with it.
  while (used < length && used < size - 1) {
    const size_t step = IsLeadByte(static_cast<unsigned char>(text[used])) ? 2 : 1;
    if (used + step > size - 1 || used + step > length) break;
    used += step;
  }
  std::memcpy(field, text, used);
}

void CopyRecordKey(char *field, size_t size, const char *text) {
  std::memset(field, 0, size);
  if (text == nullptr || size == 0) return;
  // Unlike CopyRecordString, this cuts at a plain byte count of size - 1. The zero fill keeps the
  // field terminated either way.
  std::memcpy(field, text, strnlen(text, size - 1));
}

RefLineRecord MakeRefLineRecord(const LineFileKey &key, const std::vector<RefLineEntry> &lines) {
  RefLineRecord r{};
  CopyRecordKey(r.MarketFolder, sizeof r.MarketFolder, key.marketFolder);
  CopyRecordKey(r.Code, sizeof r.Code, key.code);
  // Entries beyond kRefLineSlots are dropped without notice.
  const size_t n = std::min<size_t>(lines.size(), kRefLineSlots);
  for (size_t i = 0; i < n; ++i) {
    r.Values[i] = lines[i].value;
    r.Attributes[i] = lines[i].attribute;
  }
  // A full table gets no marker, and RefLineEntries then reads every slot.
  if (n < kRefLineSlots) std::memcpy(&r.Values[n], &kNanBits, sizeof kNanBits);
  return r;
}

std::vector<RefLineEntry> RefLineEntries(const RefLineRecord &record) {
  std::vector<RefLineEntry> lines;
  for (int i = 0; i < kRefLineSlots; ++i) {
    double value = 0;
    // The value is copied by bytes from the record's Values offset. Reading stops at the first
    // NaN, so a table with a marker at slot 2 yields two entries.
    std::memcpy(&value, reinterpret_cast<const uint8_t *>(&record) + offsetof(RefLineRecord, Values) + i * 8, 8);
    if (std::isnan(value)) break;
    lines.push_back(RefLineEntry{value, record.Attributes[i]});
  }
  return lines;
}
