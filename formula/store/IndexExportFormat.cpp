/*
 * Reads and writes the deciphered image of a .zio export file. ParseExportImage checks the magic
 * and the version, then walks the marker bytes, collecting each group name with the indicator
 * records that follow it into a StoredFile. IndexExportImage builds the same layout by appending
 * to one byte vector: the constructor writes the magic and the version, so AddGroup has to come
 * before the first AddIndex or a later parse reads no groups.
 */
#include "formula/store/IndexExportFormat.h"

#include <cstring>

StoredFile ParseExportImage(const uint8_t *data, size_t size) {
  StoredFile file;
  StoredReader reader(data, size);
  char magic[sizeof kExportMagic];
  uint32_t version = 0;
  if (!reader.Read(magic, sizeof magic) || std::memcmp(magic, kExportMagic, sizeof magic) != 0) {
    file.status = StoredFileStatus::kBadHeader;
    return file;
  }
  if (!reader.ReadU32(&version) || version != kExportVersion) {
    file.status = StoredFileStatus::kBadVersion;
    return file;
  }
  uint8_t marker = 0;
  // A non-zero first marker, or an image that ends right after the version, returns the file
  // untouched, with no groups and no damage.
  if (!reader.ReadU8(&marker) || marker != 0) return file;  // no group record first: nothing
  size_t records = 0;
  // badRecord counts indicator records from 1. After three good records, a bad one is reported as
  // 4, and so is a group name that is cut short.
  auto damaged = [&](size_t offset) {
    file.status = StoredFileStatus::kDamaged;
    file.badOffset = offset;
    file.badRecord = records + 1;
    return file;
  };
  for (;;) {
    const size_t groupOffset = reader.Pos();
    // A marker 0 as the very last byte announces a group whose name is absent, and it ends the
    // parse without damage.
    if (reader.Left() == 0) return file;  // a marker 0 at the very end: nothing follows
    StoredGroupRecord group;
    if (!reader.Read(group.name, sizeof group.name)) return damaged(groupOffset);
    CutAtCharBoundary(group.name, sizeof group.name);
    file.groups.push_back(std::move(group));
    for (;;) {
      const size_t offset = reader.Pos();
      // Running out of data between records ends the parse normally; running out inside a record
      // counts as damage.
      if (!reader.ReadU8(&marker)) return file;  // end of the file
      if (marker == 0) break;
      StoredIndexRecord record;
      if (!ReadStoredIndexRecord(reader, &record)) return damaged(offset);
      file.groups.back().indexes.push_back(record);
      ++records;
    }
  }
}

IndexExportImage::IndexExportImage() : bytes_(kExportMagic, kExportMagic + sizeof kExportMagic) {
  AppendU32(bytes_, kExportVersion);
}

void IndexExportImage::AddGroup(const char *name) {
  bytes_.push_back(0);
  char field[kStoredGroupNameSize];
  // strnlen stops at the field size, so the source is never read past 32 bytes; a null name gives
  // an empty, zeroed field.
  CopyStoredText(field, sizeof field, name, name != nullptr ? strnlen(name, sizeof field) : 0);
  bytes_.insert(bytes_.end(), field, field + sizeof field);
}

void IndexExportImage::AddIndex(const StoredIndexRecord &record) { AppendStoredIndexRecord(bytes_, record); }

void IndexExportImage::Wipe() {
  volatile uint8_t *p = bytes_.data();
  for (size_t i = 0; i < bytes_.size(); ++i) p[i] = 0;
  bytes_.clear();
}
