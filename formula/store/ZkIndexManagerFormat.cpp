/*
 * Reads and writes the plain store image and its indicator records through a bounded reader that
 * fails instead of reading past the end. ParseStoreImage checks the tag and the version, then
 * reads groups and their records up to each 0 marker, and stops at the first record that breaks a
 * length or cap rule. BuildStoreImage writes the same layout, cutting every text so that the
 * parser takes it back.
 */
#include "formula/store/ZkIndexManagerFormat.h"

#include <algorithm>
#include <cstring>

namespace {

// A lead byte of a double-byte character of code page 936.
bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace

// The stores go through a volatile pointer, so each one is observable behaviour and is not dropped
// as a write to memory about to be freed.
void StoredIndexRecord::WipePassword() {
  volatile char *p = password;
  for (size_t i = 0; i < sizeof password; ++i) p[i] = 0;
}

// Walks the text a character at a time, and a lead byte takes the byte after it along. Example,
// size 3 holding 'a', 0xB0, 0xA1: the last byte is forced to NUL, 'a' moves i to 1, and the lead
// 0xB0 meets that NUL and stops the walk, so only "a" remains and bytes 1 and 2 are zeroed.
void CutAtCharBoundary(char *buf, size_t size) {
  if (size == 0) return;
  buf[size - 1] = '\0';
  size_t i = 0;
  while (i < size && buf[i] != '\0') {
    if (IsLead(static_cast<unsigned char>(buf[i]))) {
      if (i + 1 >= size || buf[i + 1] == '\0') break;  // a lead byte without its trail byte
      i += 2;
    } else {
      ++i;
    }
  }
  std::memset(buf + i, 0, size - i);
}

void CopyStoredText(char *buf, size_t size, const char *text, size_t len) {
  if (size == 0) return;
  std::memset(buf, 0, size);
  // Copying at most size - 1 bytes leaves room for the terminating NUL; a null text leaves buf all
  // zero.
  if (text != nullptr) std::memcpy(buf, text, std::min(len, size - 1));
  CutAtCharBoundary(buf, size);
}

bool StoredReader::Read(void *out, size_t n) {
  // Checked against the bytes left before anything is copied or pos_ moves, so a failed read
  // leaves the position unchanged; a read of 0 bytes always succeeds.
  if (n > Left()) return false;
  if (n > 0) std::memcpy(out, data_ + pos_, n);
  pos_ += n;
  return true;
}

bool StoredReader::ReadU32(uint32_t *value) {
  uint8_t b[4];
  if (!Read(b, 4)) return false;
  *value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  return true;
}

bool StoredReader::ReadU8(uint8_t *value) { return Read(value, 1); }

namespace {

bool ReadText(StoredReader &reader, uint32_t cap, std::string *text) {
  uint32_t len = 0;
  // The length is checked against the bytes left before resize, so a forged length cannot make the
  // string allocate more than the image holds.
  if (!reader.ReadU32(&len) || len > cap || len > reader.Left()) return false;
  text->resize(len);
  if (!reader.Read(text->data(), len)) return false;
  // The texts are used as NUL-terminated strings: an embedded NUL ends them.
  text->resize(strnlen(text->data(), len));
  return true;
}

}  // namespace

bool ReadStoredIndexRecord(StoredReader &reader, StoredIndexRecord *record) {
  if (!reader.Read(record->name, sizeof record->name) || !reader.Read(record->password, sizeof record->password)) {
    return false;
  }
  CutAtCharBoundary(record->name, sizeof record->name);
  CutAtCharBoundary(record->password, sizeof record->password);
  uint32_t d = 0;
  // d is at most 511, so the 512-byte description, zeroed first, still has a NUL after the bytes
  // read.
  if (!reader.ReadU32(&d) || d > kStoredMaxDescription || d > reader.Left()) return false;
  std::memset(record->description, 0, sizeof record->description);
  if (!reader.Read(record->description, d)) return false;
  CutAtCharBoundary(record->description, sizeof record->description);
  uint32_t p = 0;
  // Comparing p with Left() / 72 instead of p * 72 with Left() keeps the product from overflowing;
  // 16 parameters need 1152 bytes left.
  if (!reader.ReadU32(&p) || p > kStoredMaxParams || p > reader.Left() / sizeof(StoredParamRecord)) return false;
  record->paramCount = p;
  for (uint32_t i = 0; i < p; ++i) {
    if (!reader.Read(&record->params[i], sizeof(StoredParamRecord))) return false;
    CutAtCharBoundary(record->params[i].name, sizeof record->params[i].name);
  }
  if (!ReadText(reader, kStoredMaxText, &record->formula)) return false;
  if (!ReadText(reader, kStoredMaxText, &record->usage)) return false;
  return reader.ReadU32(&record->flags);
}

void AppendU32(std::vector<uint8_t> &out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

namespace {

void AppendBytes(std::vector<uint8_t> &out, const void *data, size_t n) {
  const auto *p = static_cast<const uint8_t *>(data);
  out.insert(out.end(), p, p + n);
}

// Writes a text with its length, capped; a cut falls on a character
// boundary. An embedded NUL ends the text, as it does for the reader.
void AppendText(std::vector<uint8_t> &out, const std::string &text) {
  size_t len = std::min(strnlen(text.c_str(), text.size()), static_cast<size_t>(kStoredMaxText));
  size_t i = 0;
  while (i < len) {
    // When the text was cut, by the cap or by an embedded NUL, and a lead byte sits at the last
    // kept position, the walk stops before that byte so no half character is written. An uncut
    // text keeps a final lone lead byte.
    if (IsLead(static_cast<unsigned char>(text[i])) && len < text.size() && i + 1 >= len) break;
    i += IsLead(static_cast<unsigned char>(text[i])) && i + 1 < len ? 2 : 1;
  }
  len = std::min(i, len);
  AppendU32(out, static_cast<uint32_t>(len));
  AppendBytes(out, text.data(), len);
}

}  // namespace

void AppendStoredIndexRecord(std::vector<uint8_t> &out, const StoredIndexRecord &record) {
  out.push_back(1);
  char name[kStoredNameSize];
  CopyStoredText(name, sizeof name, record.name, strnlen(record.name, sizeof record.name));
  AppendBytes(out, name, sizeof name);
  char password[kStoredPasswordSize];
  CopyStoredText(password, sizeof password, record.password, strnlen(record.password, sizeof record.password));
  AppendBytes(out, password, sizeof password);
  // The local copy of the lock text is zeroed through a volatile pointer once its bytes are in
  // out.
  volatile char *wipe = password;
  for (size_t i = 0; i < sizeof password; ++i) wipe[i] = 0;
  char description[kStoredMaxDescription + 1];
  CopyStoredText(description, sizeof description, record.description,
                 strnlen(record.description, sizeof record.description));
  const size_t d = std::strlen(description);
  AppendU32(out, static_cast<uint32_t>(d));
  AppendBytes(out, description, d);
  const uint32_t p = std::min(record.paramCount, kStoredMaxParams);
  AppendU32(out, p);
  AppendBytes(out, record.params, p * sizeof(StoredParamRecord));
  AppendText(out, record.formula);
  AppendText(out, record.usage);
  AppendU32(out, record.flags);
}

StoredFile ParseStoreImage(const uint8_t *data, size_t size) {
  StoredFile file;
  StoredReader reader(data, size);
  char tag[sizeof kStoreTag];
  uint32_t version = 0;
  if (!reader.Read(tag, sizeof tag) || std::memcmp(tag, kStoreTag, sizeof tag) != 0) {
    file.status = StoredFileStatus::kBadHeader;
    return file;
  }
  if (!reader.ReadU32(&version) || version != kStoreVersion) {
    file.status = StoredFileStatus::kBadVersion;
    return file;
  }
  size_t records = 0;
  // Returns a copy of file holding the groups and records read so far. badRecord is the number of
  // the record being read, e.g. 3 after two good records.
  auto damaged = [&](size_t offset) {
    file.status = StoredFileStatus::kDamaged;
    file.badOffset = offset;
    file.badRecord = records + 1;
    return file;
  };
  // An image that ends right after the version has no groups and is kOk. Each group must end with
  // its 0 marker, or the image counts as damaged.
  while (reader.Left() > 0) {
    const size_t groupOffset = reader.Pos();
    StoredGroupRecord group;
    if (!reader.Read(group.name, sizeof group.name)) return damaged(groupOffset);
    CutAtCharBoundary(group.name, sizeof group.name);
    // The group is kept as soon as its name is read, so a damaged image still lists it with the
    // records read before the fault.
    file.groups.push_back(std::move(group));
    for (;;) {
      const size_t offset = reader.Pos();
      uint8_t marker = 0;
      if (!reader.ReadU8(&marker)) return damaged(offset);  // no end marker
      if (marker == 0) break;
      StoredIndexRecord record;
      if (!ReadStoredIndexRecord(reader, &record)) return damaged(offset);
      file.groups.back().indexes.push_back(record);
      ++records;
    }
  }
  return file;
}

std::vector<uint8_t> BuildStoreImage(const std::vector<StoredGroupRecord> &groups) {
  std::vector<uint8_t> out(kStoreTag, kStoreTag + sizeof kStoreTag);
  AppendU32(out, kStoreVersion);
  for (const StoredGroupRecord &group : groups) {
    char name[kStoredGroupNameSize];
    CopyStoredText(name, sizeof name, group.name, strnlen(group.name, sizeof group.name));
    AppendBytes(out, name, sizeof name);
    for (const StoredIndexRecord &record : group.indexes) AppendStoredIndexRecord(out, record);
    out.push_back(0);
  }
  return out;
}
