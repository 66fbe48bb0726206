// The plain (deciphered) byte layouts of the formula store files and of the
// indicator records they share with the export files: readers that trust
// nothing they read and writers that give the same bytes back.
//
// Store layout (little-endian): "ZkIndex" (7 bytes), int32 version 1, then
// group records up to the end: a 32-byte zero-padded group name, indicator
// records, and an end byte 0.
//
// Indicator record: a marker byte (1 written, any non-zero value read), name
// (16 bytes), password (32 bytes), uint32 D and D description bytes, uint32
// P and P 72-byte parameter records, uint32 F and F formula bytes, uint32 U
// and U usage bytes, uint32 flags.
//
// Every length is bounded by the bytes left and by a cap (D <= 511, P <= 16,
// F and U <= 1 MiB); fixed-size texts get a NUL at their end and are cut at a
// character boundary. The first record that breaks a rule stops the reading;
// what came before it is kept and the reader reports where it stopped.
//
// This unit holds ASCII literals only and no platform code, so the fuzz
// build compiles it as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kStoredNameSize = 16;
inline constexpr size_t kStoredPasswordSize = 32;
inline constexpr size_t kStoredGroupNameSize = 32;
inline constexpr uint32_t kStoredMaxDescription = 511;
inline constexpr uint32_t kStoredMaxParams = 16;
inline constexpr uint32_t kStoredMaxText = 1024 * 1024;  // formula and usage texts

// One 72-byte parameter as the files hold it (the in-memory CZkIndexParam
// has the same layout).
#pragma pack(push, 1)
struct StoredParamRecord {
  char name[32];
  double min;
  double max;
  double defaultValue;
  double reserved;
  double value;
};
#pragma pack(pop)
static_assert(sizeof(StoredParamRecord) == 72);

// One indicator record as read or to be written.
struct StoredIndexRecord {
  char name[kStoredNameSize] = {};
  char password[kStoredPasswordSize] = {};  // edit lock text, kept as the files hold it
  char description[kStoredMaxDescription + 1] = {};
  uint32_t paramCount = 0;
  StoredParamRecord params[kStoredMaxParams] = {};
  std::string formula;
  std::string usage;
  uint32_t flags = 0;

  // Overwrites the lock text in memory (also on destruction).
  void WipePassword();
  ~StoredIndexRecord() { WipePassword(); }
  StoredIndexRecord() = default;
  StoredIndexRecord(const StoredIndexRecord &) = default;
  StoredIndexRecord &operator=(const StoredIndexRecord &) = default;
};

struct StoredGroupRecord {
  char name[kStoredGroupNameSize] = {};
  std::vector<StoredIndexRecord> indexes;
};

enum class StoredFileStatus {
  kOk,          // read to its end
  kBadHeader,   // tag or magic missing or wrong: nothing read
  kBadVersion,  // version other than 1: nothing read
  kDamaged,     // stopped at a bad record; the records before it are kept
};

struct StoredFile {
  StoredFileStatus status = StoredFileStatus::kOk;
  std::vector<StoredGroupRecord> groups;
  // kDamaged: byte offset of the bad record and its number among the
  // indicator records of the file (counted from 1; the record after the
  // last good one when the fault lies in a group record).
  size_t badOffset = 0;
  size_t badRecord = 0;
};

// Cuts the NUL-terminated text in buf (size bytes, the last forced to NUL)
// so that it does not end inside a double-byte character and zero-fills the
// rest of buf.
void CutAtCharBoundary(char *buf, size_t size);
// Copies at most size - 1 bytes of text, cut at a character boundary,
// zero-filled.
void CopyStoredText(char *buf, size_t size, const char *text, size_t len);

// A bounded reader over bytes held in memory.
class StoredReader {
 public:
  StoredReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  size_t Left() const { return size_ - pos_; }
  size_t Pos() const { return pos_; }
  bool Read(void *out, size_t n);
  bool ReadU32(uint32_t *value);
  bool ReadU8(uint8_t *value);

 private:
  const uint8_t *data_;
  size_t size_;
  size_t pos_ = 0;
};

// Reads the body of one indicator record (after its marker byte). False at
// the first broken rule, with the reader somewhere inside the record.
bool ReadStoredIndexRecord(StoredReader &reader, StoredIndexRecord *record);
// Appends one indicator record with marker 1. Texts longer than their caps
// are cut (at a character boundary) so that the reader takes them back.
void AppendStoredIndexRecord(std::vector<uint8_t> &out, const StoredIndexRecord &record);
void AppendU32(std::vector<uint8_t> &out, uint32_t value);

inline constexpr char kStoreTag[7] = {'Z', 'k', 'I', 'n', 'd', 'e', 'x'};
inline constexpr uint32_t kStoreVersion = 1;

// Reads a whole store image.
StoredFile ParseStoreImage(const uint8_t *data, size_t size);
// The store image of the groups, each with all its records.
std::vector<uint8_t> BuildStoreImage(const std::vector<StoredGroupRecord> &groups);
