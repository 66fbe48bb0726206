// TAlarm: reading and writing ALARM.SET.
#include <cstring>
#include <string>

#include "core/base/DamagedFiles.h"
#include "core/base/FileIO.h"
#include "core/base/SafeFiles.h"
#include "core/env/UserFolder.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/user/MessageBox.h"
#include "settings/Alarmodi/Alarmodi.h"

namespace {

// An alarm file is small: 10 + 100 records of 312 bytes.
constexpr size_t kMaxAlarmFileBytes = 1u << 20;

std::string AlarmFilePath() { return std::string(UserFolder) + "ALARM.SET"; }

// What the notice of a damaged file says was used instead of it.
std::string WhatWasRead(const AlarmFileContent &content) {
  if (content.records.empty()) return "预警列表为空";
  return "已读入其中完整的 " + std::to_string(content.records.size()) + " 条预警";
}

template <size_t N>
void CopyField(char (&field)[N], const char *text) {
  std::memset(field, 0, N);
  std::memcpy(field, text, strnlen(text, N - 1));
}

}  // namespace

bool TAlarm::FromRecord(const AlarmFileRecord &r, bool withSound, AlarmData *alarm) const {
  TMarketData *market = FindMarketByFolder(r.folder);
  if (market == nullptr) return false;
  const StkNameRecord *name = market->FindByCode(r.code);
  if (name == nullptr) return false;
  *alarm = EmptyAlarm(STKPTR(name));
  alarm->upper = r.upper;
  alarm->lower = r.lower;
  alarm->lastVolume = r.lastVolume;
  alarm->volume = r.volume;
  alarm->amountOrOpenInt = r.amountOrOpenInt;
  // A sound file that has gone is forgotten: the default sound plays.
  if (withSound && r.sound[0] != '\0' && PathAccess(r.sound, 0) == 0) CopyField(alarm->sound, r.sound);
  return true;
}

AlarmFileRecord TAlarm::ToRecord(const AlarmData &a) const {
  AlarmFileRecord r = EmptyAlarmRecord();
  const MarketInfoRecord *info = GetMarketInfo(a.instrument.market);
  const StkNameRecord *name = a.instrument.GetNameRecord();
  if (info != nullptr) CopyField(r.folder, info->folder);
  if (name != nullptr) CopyField(r.code, name->code);
  r.upper = a.upper;
  r.lower = a.lower;
  r.lastVolume = a.lastVolume;
  r.volume = a.volume;
  r.amountOrOpenInt = a.amountOrOpenInt;
  CopyField(r.sound, a.sound);
  return r;
}

void TAlarm::Load() {
  alarms_.Clear();
  unresolved_.clear();
  const std::string path = AlarmFilePath();
  std::vector<uint8_t> bytes;
  const WholeFileRead read = ReadFileWhole(path.c_str(), kMaxAlarmFileBytes, &bytes);
  if (read == WholeFileRead::kUnopenable) return;
  const AlarmFileContent content = read == WholeFileRead::kRead ? ParseAlarmFile(bytes.data(), bytes.size())
                                                                : AlarmFileContent{};
  TakeRecords(content);
  // A file that did not read back whole is kept for the user; the next save
  // writes the alarms that could be read.
  if (!content.whole) SetDamagedFileAside(path.c_str(), WhatWasRead(content).c_str());
}

void TAlarm::TakeRecords(const AlarmFileContent &content) {
  if (!content.hasSwitches) return;
  soundOn_ = (content.switches & kAlarmSoundOn) != 0 ? 1 : 0;
  popupOn_ = (content.switches & kAlarmPopupOn) != 0 ? 1 : 0;
  for (const AlarmFileRecord &r : content.records) {
    AlarmData alarm;
    if (FromRecord(r, content.newLayout, &alarm)) {
      alarms_.Add(alarm);
    } else {
      // Kept as read, so that an instrument missing for a while (a code
      // table being reloaded) does not lose its alarm at the next save.
      AlarmFileRecord kept = r;
      if (!content.newLayout) kept.sound[0] = '\0';
      unresolved_.push_back(kept);
    }
  }
}

void TAlarm::Save() {
  std::vector<AlarmFileRecord> records;
  records.reserve(static_cast<size_t>(alarms_.GetCount()) + unresolved_.size());
  for (int i = 0; i < alarms_.GetCount(); ++i) records.push_back(ToRecord(alarms_.GetData()[i]));
  records.insert(records.end(), unresolved_.begin(), unresolved_.end());
  const uint32_t switches = (soundOn_ != 0 ? kAlarmSoundOn : 0) | (popupOn_ != 0 ? kAlarmPopupOn : 0);
  const std::vector<uint8_t> bytes = BuildAlarmFile(switches, records);
  if (WriteFileReplacing(AlarmFilePath().c_str(), bytes.data(), bytes.size())) return;
  if (saveFailureShown_) return;
  saveFailureShown_ = true;
  MessageBoxA(nullptr, "预警文件保存失败。  ", "错误", MB_ICONERROR | MB_TOPMOST);
}
