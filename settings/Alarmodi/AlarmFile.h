// The alarm file ALARM.SET: a 10-byte header ("ZKAS04" or the older
// "ZKAS03", then the two switches) and fixed records of 312 bytes (52 in
// "ZKAS03", without the sound path). Instruments are kept by market folder
// and code, so the file outlives changes of the code tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr char kAlarmMagic4[] = "ZKAS04";
inline constexpr char kAlarmMagic3[] = "ZKAS03";
inline constexpr size_t kAlarmMagicSize = 6;
inline constexpr size_t kAlarmHeaderSize = 10;
inline constexpr int kMaxAlarms = 100;
inline constexpr size_t kAlarmSoundPathSize = 260;

// Switch bits of the header.
inline constexpr uint32_t kAlarmSoundOn = 0x1;
inline constexpr uint32_t kAlarmPopupOn = 0x2;

// One stored alarm, in the newer layout; the older one is its first 52
// bytes. Limits are float32, NaN (written all ones) when unset. The fields
// fall on their natural alignment, so the struct needs no packing.
struct AlarmFileRecord {
  char folder[9];  // market folder, NUL-terminated
  char code[23];   // instrument code, NUL-terminated
  float upper;
  float lower;
  float lastVolume;
  float volume;
  float amountOrOpenInt;
  char sound[kAlarmSoundPathSize];  // empty: the default sound
};
static_assert(sizeof(AlarmFileRecord) == 312);
static_assert(offsetof(AlarmFileRecord, code) == 9);
static_assert(offsetof(AlarmFileRecord, upper) == 32);
static_assert(offsetof(AlarmFileRecord, amountOrOpenInt) == 48);
static_assert(offsetof(AlarmFileRecord, sound) == 52);
inline constexpr size_t kAlarmRecordSize3 = 52;
inline constexpr size_t kAlarmRecordSize4 = sizeof(AlarmFileRecord);

struct AlarmFileContent {
  bool recognised = false;  // a known magic
  bool newLayout = false;   // "ZKAS04": records carry sound paths
  bool hasSwitches = false; // at least one whole record: the switches count
  bool whole = false;       // a known magic, the header and whole records only
  uint32_t switches = 0;
  std::vector<AlarmFileRecord> records;  // the first 100 whole records
};

// Parses the bytes of an alarm file. Every text field of a record comes out
// NUL-terminated within its size; an older record has an empty sound path.
AlarmFileContent ParseAlarmFile(const uint8_t *bytes, size_t length);

// The bytes of a "ZKAS04" file of the switches and records.
std::vector<uint8_t> BuildAlarmFile(uint32_t switches, const std::vector<AlarmFileRecord> &records);

// A record with every limit unset, every text empty.
AlarmFileRecord EmptyAlarmRecord();
