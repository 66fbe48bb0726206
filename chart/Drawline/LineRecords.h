// The two record files of the K-line chart's drawings, as bytes: linerec.dat
// ("PSL6", a count, 368-byte records of figures keyed by market folder, code
// and period) and RefLine.dat ("PSR1", a count, 176-byte records of an
// instrument's reference lines). Little-endian, packed; the count in a
// header is never trusted beyond the whole records the bytes hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr char kLineFileTag[4] = {'P', 'S', 'L', '6'};
inline constexpr char kRefLineFileTag[4] = {'P', 'S', 'R', '1'};
inline constexpr size_t kLineFileHeaderSize = 8;
inline constexpr int kRefLineSlots = 16;

#pragma pack(push, 1)
struct LKEEPER {
  char PaneIndicator[16];
  int32_t Period;
  char MarketFolder[9];
  char Code[21];
  uint16_t TypeCode;
  uint32_t Times[2];
  float Prices[2];
  char Text[256];
  int32_t FontHeight;
  uint32_t Color;
  int32_t FontStyle;
  char FontFace[32];
};

struct RefLineRecord {
  char MarketFolder[9];
  char Code[21];
  uint8_t Attributes[kRefLineSlots];
  uint8_t Unused[2];
  double Values[kRefLineSlots];  // a NaN with all bits set ends a shorter list
};
#pragma pack(pop)
static_assert(sizeof(LKEEPER) == 368);
static_assert(offsetof(LKEEPER, Period) == 16);
static_assert(offsetof(LKEEPER, MarketFolder) == 20);
static_assert(offsetof(LKEEPER, Code) == 29);
static_assert(offsetof(LKEEPER, TypeCode) == 50);
static_assert(offsetof(LKEEPER, Times) == 52);
static_assert(offsetof(LKEEPER, Prices) == 60);
static_assert(offsetof(LKEEPER, Text) == 68);
static_assert(offsetof(LKEEPER, FontHeight) == 324);
static_assert(offsetof(LKEEPER, Color) == 328);
static_assert(offsetof(LKEEPER, FontStyle) == 332);
static_assert(offsetof(LKEEPER, FontFace) == 336);
static_assert(sizeof(RefLineRecord) == 176);
static_assert(offsetof(RefLineRecord, Code) == 9);
static_assert(offsetof(RefLineRecord, Attributes) == 30);
static_assert(offsetof(RefLineRecord, Values) == 48);

// The key a chart's records are filed under.
struct LineFileKey {
  const char *marketFolder;
  const char *code;
  int32_t period;  // not part of a reference-line key
};

enum class RecordFileStatus {
  kSound,    // the tag is right; the records are those the bytes hold whole
  kDamaged,  // wrong tag or no whole header: the file must go out of the way
};

// The records of a file image: every whole record up to the header's count.
// Fixed string fields come back NUL-terminated within their size.
RecordFileStatus ParseLineFile(const uint8_t *bytes, size_t size, std::vector<LKEEPER> *records);
RecordFileStatus ParseRefLineFile(const uint8_t *bytes, size_t size, std::vector<RefLineRecord> *records);

// Whether a record belongs to a key: folder and code without regard to case
// (and, for figures, the period).
bool LineRecordMatches(const LKEEPER &record, const LineFileKey &key);
bool RefLineRecordMatches(const RefLineRecord &record, const LineFileKey &key);

// A file image of the records.
std::vector<uint8_t> BuildLineFile(const std::vector<LKEEPER> &records);
std::vector<uint8_t> BuildRefLineFile(const std::vector<RefLineRecord> &records);

// The file's records with the key's own replaced by `own` (after the
// others); the reference-line form drops only the first record of the key.
std::vector<LKEEPER> ReplaceKeyRecords(std::vector<LKEEPER> records, const LineFileKey &key,
                                       const std::vector<LKEEPER> &own);
std::vector<RefLineRecord> ReplaceRefLineRecord(std::vector<RefLineRecord> records, const LineFileKey &key,
                                                const RefLineRecord *own);

// Copies a string into a fixed field of `size` bytes, zero-filled, cut at a
// character boundary of the double-byte code page so that a NUL fits.
void CopyRecordString(char *field, size_t size, const char *text);
// The same for key fields (folder, code, indicator name), byte for byte up
// to size - 1, so that a key always matches the records made from it.
void CopyRecordKey(char *field, size_t size, const char *text);

// One reference line: its value and the low byte of its attribute.
struct RefLineEntry {
  double value;
  uint8_t attribute;
};
RefLineRecord MakeRefLineRecord(const LineFileKey &key, const std::vector<RefLineEntry> &lines);
// The lines of a record, up to the first NaN.
std::vector<RefLineEntry> RefLineEntries(const RefLineRecord &record);
