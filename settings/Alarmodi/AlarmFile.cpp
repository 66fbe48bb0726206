/*
 * Converts between the bytes of ALARM.SET and AlarmFileRecord values. ParseAlarmFile chooses the
 * record size from the magic and reads the switches little-endian from header bytes 6 to 9. It
 * then copies up to kMaxAlarms whole records, zero-padding the short older ones. BuildAlarmFile
 * always writes the newer magic and normalises each record, so equal alarms give equal bytes.
 * EmptyAlarmRecord supplies the all-ones unset limits that both directions share.
 */
#include "settings/Alarmodi/AlarmFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t kUnsetPattern = 0xFFFFFFFFu;

// Any NaN counts as unset; the file holds the one all-ones pattern.
void NormaliseUnset(float &limit) {
  // Rewriting every NaN to the one pattern keeps the written bytes identical for any unset limit.
  if (std::isnan(limit)) std::memcpy(&limit, &kUnsetPattern, sizeof kUnsetPattern);
}

template <size_t N>
void ForceEnd(char (&field)[N]) {
  field[N - 1] = '\0';
}

uint32_t ReadSwitches(const uint8_t *bytes) {
  return static_cast<uint32_t>(bytes[6]) | static_cast<uint32_t>(bytes[7]) << 8 |
         static_cast<uint32_t>(bytes[8]) << 16 | static_cast<uint32_t>(bytes[9]) << 24;
}

}  // namespace

AlarmFileRecord EmptyAlarmRecord() {
  AlarmFileRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  for (float *f : {&r.upper, &r.lower, &r.lastVolume, &r.volume, &r.amountOrOpenInt})
    std::memcpy(f, &kUnsetPattern, sizeof kUnsetPattern);
  return r;
}

AlarmFileContent ParseAlarmFile(const uint8_t *bytes, size_t length) {
  AlarmFileContent content;
  if (bytes == nullptr || length < kAlarmMagicSize) return content;
  size_t recordSize = 0;
  if (std::memcmp(bytes, kAlarmMagic4, kAlarmMagicSize) == 0) {
    recordSize = kAlarmRecordSize4;
    content.newLayout = true;
  } else if (std::memcmp(bytes, kAlarmMagic3, kAlarmMagicSize) == 0) {
    recordSize = kAlarmRecordSize3;
  } else {
    return content;
  }
  content.recognised = true;
  // Whole needs a known magic, a full header and a remainder that divides exactly into records;
  // for example, 10 + 2*312 + 5 bytes leaves 5 over and gives false.
  content.whole = length >= kAlarmHeaderSize && (length - kAlarmHeaderSize) % recordSize == 0;
  // Shorter than the header plus one record: the file is still recognised, but hasSwitches stays
  // false and no record is returned.
  if (length < kAlarmHeaderSize + recordSize) return content;
  content.hasSwitches = true;
  content.switches = ReadSwitches(bytes);
  const size_t count = std::min<size_t>((length - kAlarmHeaderSize) / recordSize, kMaxAlarms);
  content.records.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    AlarmFileRecord r;
    // Zeroing first matters for the 52-byte layout: the sound bytes past the copied part stay
    // zero, so the sound path reads empty.
    std::memset(static_cast<void *>(&r), 0, sizeof r);
    std::memcpy(&r, bytes + kAlarmHeaderSize + i * recordSize, recordSize);
    ForceEnd(r.folder);
    ForceEnd(r.code);
    ForceEnd(r.sound);
    content.records.push_back(r);
  }
  return content;
}

std::vector<uint8_t> BuildAlarmFile(uint32_t switches, const std::vector<AlarmFileRecord> &records) {
  std::vector<uint8_t> bytes(kAlarmHeaderSize + records.size() * kAlarmRecordSize4);
  std::memcpy(bytes.data(), kAlarmMagic4, kAlarmMagicSize);
  for (int i = 0; i < 4; ++i) bytes[6 + i] = static_cast<uint8_t>(switches >> (8 * i));
  for (size_t i = 0; i < records.size(); ++i) {
    AlarmFileRecord r = records[i];
    ForceEnd(r.folder);
    ForceEnd(r.code);
    ForceEnd(r.sound);
    for (float *f : {&r.upper, &r.lower, &r.lastVolume, &r.volume, &r.amountOrOpenInt}) NormaliseUnset(*f);
    // Zeros after each terminator.
    for (auto [field, size] : {std::pair<char *, size_t>{r.folder, sizeof r.folder},
                               {r.code, sizeof r.code},
                               {r.sound, sizeof r.sound}}) {
      const size_t used = strnlen(field, size);
      std::memset(field + used, 0, size - used);
    }
    std::memcpy(bytes.data() + kAlarmHeaderSize + i * kAlarmRecordSize4, &r, kAlarmRecordSize4);
  }
  return bytes;
}
