/*
 * Runs the alarm engine: TAlarm keeps the armed and fired alarms in alarms_ and tests each
 * incoming quote against them. A quote enters through CheckAlarms and goes to Check. Check calls
 * Test for each matching armed alarm, then QueueFiredSounds and AnnounceFiring for the batch. The
 * constructor loads the file before making the sound queue, and starts the sound thread only when
 * both the queue and the list storage exist. The destructor stops the thread before saving.
 */
#include "settings/Alarmodi/Alarmodi.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/base/FileIO.h"
#include "core/base/WindowMessages.h"
#include "market/store/MarketData.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"

TAlarm *AlarmEngine = nullptr;

namespace {

// Kind type codes whose fifth limit is the open interest; all others
// compare the amount.
bool ComparesOpenInterest(uint8_t kindType) {
  return (kindType >= 100 && kindType <= 131) || kindType == 201 || kindType == 204;
}

// An empty path counts as missing without touching the disk.
bool SoundFileExists(const char *path) { return path[0] != '\0' && PathAccess(path, 0) == 0; }

}  // namespace

bool LimitSet(float limit) { return !std::isnan(limit); }

AlarmData EmptyAlarm(STKPTR instrument) {
  AlarmData a;
  // Zeroing the whole struct leaves triggered 0, triggerTime all zero (the armed state) and the
  // sound path empty.
  std::memset(static_cast<void *>(&a), 0, sizeof a);
  a.instrument = instrument;
  const AlarmFileRecord unset = EmptyAlarmRecord();
  a.upper = unset.upper;
  a.lower = unset.lower;
  a.lastVolume = unset.lastVolume;
  a.volume = unset.volume;
  a.amountOrOpenInt = unset.amountOrOpenInt;
  return a;
}

TAlarm::TAlarm(HWND mainWindow,
               const AlarmSoundPlayerMaker &makePlayer)
    : mainWindow_(mainWindow) {
  Load();
  sounds_.reset(new (std::nothrow) AlarmSoundQueue(makePlayer));
  // Either failure leaves sounds_ null, so every sound method below does nothing and the thread is
  // never started.
  if (sounds_ == nullptr || alarms_.GetData() == nullptr) {
    sounds_.reset();
    MessageBoxA(nullptr, "内存不足，价格预警系统无法正常运行。  ", "警告", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  StartSoundThread();
}

TAlarm::~TAlarm() {
  StopSoundThread();
  Save();
}

int TAlarm::Add(const AlarmData &alarm) {
  // Records kept aside for unloaded instruments count as well, because Save writes them after the
  // list.
  if (alarms_.GetCount() + static_cast<int>(unresolved_.size()) >= kMaxAlarms) return -1;
  AlarmData copy = alarm;
  copy.triggered = 0;
  std::memset(&copy.triggerTime, 0, sizeof copy.triggerTime);
  copy.instrument.Resolve();
  copy.sound[sizeof copy.sound - 1] = '\0';
  return alarms_.Add(copy);
}

bool TAlarm::Remove(int index) {
  if (index < 0 || index >= alarms_.GetCount()) return false;
  alarms_.RemoveAt(index, 1);
  return true;
}

void TAlarm::StartSoundThread() {
  if (sounds_ != nullptr) sounds_->StartSoundThread();
}

void TAlarm::StopSoundThread() {
  if (sounds_ != nullptr) sounds_->StopSoundThread();
}

void TAlarm::StopSounds() {
  if (sounds_ != nullptr) sounds_->StopSounds();
}

uint32_t TAlarm::Test(const AlarmData &a, const StkQuoteRecord &quote, const StkNameRecord &name,
                      uint8_t kindType) const {
  uint32_t bits = 0;
  if (LimitSet(a.upper) || LimitSet(a.lower)) {
    // A zero divisor is read as 1. For example, last 12345 with divisor 100 compares the price
    // 123.45 against the limits.
    const double divisor = name.priceDivisor != 0 ? name.priceDivisor : 1;
    const double price = static_cast<double>(quote.last) / divisor;
    if (LimitSet(a.upper) && price >= static_cast<double>(a.upper)) bits |= kAlarmUpper;
    if (LimitSet(a.lower) && price <= static_cast<double>(a.lower)) bits |= kAlarmLower;
  }
  const float lastVolume = quote.curVolume;
  if (LimitSet(a.lastVolume) && lastVolume >= a.lastVolume) bits |= kAlarmLastVolume;
  if (LimitSet(a.volume)) {
    // Volume is compared in trade units: for example, volume 50000 with tradeUnit 100 compares 500
    // against the limit.
    const double factor = name.tradeUnit != 0 ? name.tradeUnit : 1;
    const double volume = quote.volume;
    if (volume / factor >= static_cast<double>(a.volume)) bits |= kAlarmVolume;
  }
  if (LimitSet(a.amountOrOpenInt)) {
    const double value = ComparesOpenInterest(kindType) ? static_cast<double>(quote.openInt) : double{quote.amount};
    if (value >= static_cast<double>(a.amountOrOpenInt)) bits |= kAlarmAmountOrOpenInt;
  }
  return bits;
}

void TAlarm::Check(STKPTR instrument, const StkQuoteRecord &quote) {
  const int32_t last = quote.last;
  // A zero last price returns before any alarm is tested, so no limit fires on it.
  if (last == 0) return;
  const StkNameRecord *name = instrument.GetNameRecord();
  if (name == nullptr) return;
  const MarketKindRecord *kind = TMarketData::GetKindRecord(name);
  const uint8_t kindType = kind != nullptr ? kind->type : 0;
  std::vector<int> fired;
  AlarmData *alarms = alarms_.GetData();
  for (int i = 0; i < alarms_.GetCount(); ++i) {
    AlarmData &a = alarms[i];
    // Fired alarms are skipped, so each fires once until it is re-armed. Matching uses the market
    // and index, not the code.
    if (a.triggered != 0 || a.instrument.market != instrument.market || a.instrument.index != instrument.index)
      continue;
    const uint32_t bits = Test(a, quote, *name, kindType);
    if (bits == 0) continue;
    a.triggered = bits;
    GetLocalTime(&a.triggerTime);
    fired.push_back(i);
  }
  if (fired.empty()) return;
  QueueFiredSounds(fired);
  AnnounceFiring();
}

void TAlarm::QueueFiredSounds(const std::vector<int> &fired) {
  if (sounds_ == nullptr) return;
  bool defaultNeeded = false;
  if (soundOn_ != 0) {
    for (int i : fired) {
      const AlarmData &a = alarms_.GetData()[i];
      // A missing or empty sound path falls back to the default sound, queued once per batch
      // however many alarms lacked their own.
      if (!SoundFileExists(a.sound)) {
        defaultNeeded = true;
        continue;
      }
      std::lock_guard<std::mutex> guard(sounds_->Lock());
      sounds_->QueueSound(a.sound);
    }
  }
  // The beep sounds whether the sound switch is on or off.
  std::lock_guard<std::mutex> guard(sounds_->Lock());
  sounds_->QueueSound(kBeepMarker);
  if (defaultNeeded) sounds_->QueueSound(kDefaultAlarmSound);
}

void TAlarm::AnnounceFiring() {
  // The warning popup is posted only when the fired-alarm window was not refreshed and the popup
  // switch is on.
  const bool windowShown = windows_.refreshFiredWindow && windows_.refreshFiredWindow();
  if (!windowShown && popupOn_ != 0) PostMessageA(mainWindow_, kMsgShowWarning, 0, 0);
  if (windows_.refreshAlarmList) windows_.refreshAlarmList();
  PostMessageA(mainWindow_, kMsgRebuildSubscription, 0, 0);
}

void CheckAlarms(TAlarm *engine, STKPTR instrument, const StkQuoteRecord *quote) {
  if (engine == nullptr || quote == nullptr) return;
  engine->Check(instrument, *quote);
}
