// The plain (deciphered) layout of the indicator export files (.zio):
// "ZiOutprt" (8 bytes), uint32 version 1, then records, each starting with
// a marker byte: 0 and a 32-byte group name, or a non-zero marker and an
// indicator record (ZkIndexManagerFormat.h) that belongs to the group record
// before it. The first record must be a group record.
//
// ASCII literals only and no platform code: the fuzz build compiles it.
#pragma once

#include "formula/store/ZkIndexManagerFormat.h"

inline constexpr char kExportMagic[8] = {'Z', 'i', 'O', 'u', 't', 'p', 'r', 't'};
inline constexpr uint32_t kExportVersion = 1;

// Reads a whole export image. A file whose first record is not a group
// record reads as kOk with no groups (it imports nothing).
StoredFile ParseExportImage(const uint8_t *data, size_t size);

// Writes an export image piece by piece.
class IndexExportImage {
 public:
  IndexExportImage();
  void AddGroup(const char *name);
  void AddIndex(const StoredIndexRecord &record);
  const std::vector<uint8_t> &Bytes() const { return bytes_; }
  // Overwrites the bytes (they hold lock texts) and empties the image.
  void Wipe();
  ~IndexExportImage() { Wipe(); }
  IndexExportImage(const IndexExportImage &) = delete;
  IndexExportImage &operator=(const IndexExportImage &) = delete;

 private:
  std::vector<uint8_t> bytes_;
};
