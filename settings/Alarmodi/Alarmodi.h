// The price-alarm engine: up to 100 alarms, each on one instrument with up
// to five limits and a sound, tested on every quote; a fired alarm stays
// fired until it is edited or the file is loaded again. The alarms and the
// two switches persist in ALARM.SET in the user folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/containers/EArray.h"
#include "market/store/MarketRecords.h"
#include "market/store/STKPTR.h"
#include "platform/kernel/WinTypes.h"
#include "settings/AlarmSound/AlarmSound.h"
#include "settings/Alarmodi/AlarmFile.h"

// Trigger bits of an alarm, each the limit that fired.
inline constexpr uint32_t kAlarmUpper = 0x01;
inline constexpr uint32_t kAlarmLower = 0x02;
inline constexpr uint32_t kAlarmLastVolume = 0x10;
inline constexpr uint32_t kAlarmVolume = 0x20;
inline constexpr uint32_t kAlarmAmountOrOpenInt = 0x40;

// The default sound, the file alarm.wav in the program folder.
inline constexpr char kDefaultAlarmSound[] = ".\\alarm.wav";

// One alarm. A limit is unset when it is NaN.
struct AlarmData {
  STKPTR instrument;
  uint32_t triggered;  // 0 while armed
  float upper;
  float lower;
  float lastVolume;
  float volume;
  float amountOrOpenInt;
  char sound[kAlarmSoundPathSize];  // empty: the default sound
  SYSTEMTIME triggerTime;           // all zero while armed
};
static_assert(std::is_trivially_copyable_v<AlarmData>);

// An armed alarm with every limit unset and no sound.
AlarmData EmptyAlarm(STKPTR instrument);
bool LimitSet(float limit);

class TAlarm {
 public:
  // What a firing refreshes besides the main window's messages: the
  // fired-alarm window (true when it exists and is visible, and was
  // refreshed) and the alarm list form (when shown). Either may be empty.
  struct Windows {
    std::function<bool()> refreshFiredWindow;
    std::function<void()> refreshAlarmList;
  };

  // Loads ALARM.SET and starts the sound player. mainWindow gets 2530 and
  // 2626; the player is the platform's unless a test gives its own.
  explicit TAlarm(HWND mainWindow,
                  const AlarmSoundPlayerMaker &makePlayer = PlatformSoundPlayer);
  // Stops the player, then saves.
  ~TAlarm();
  TAlarm(const TAlarm &) = delete;
  TAlarm &operator=(const TAlarm &) = delete;

  // The alarm list in list order, used directly by the alarm forms.
  EArray<AlarmData> &Alarms() { return alarms_; }
  const EArray<AlarmData> &Alarms() const { return alarms_; }
  Windows &WindowsToRefresh() { return windows_; }
  // The main window that gets 2530 and 2626.
  HWND MainWindow() const { return mainWindow_; }

  bool SoundOn() const { return soundOn_ != 0; }
  bool PopupOn() const { return popupOn_ != 0; }
  void SetSoundOn(bool on) { soundOn_ = on ? 1 : 0; }
  void SetPopupOn(bool on) { popupOn_ = on ? 1 : 0; }

  // Appends an armed copy; -1 when 100 alarms (those the file holds for
  // instruments not loaded count too) are there or the list cannot grow.
  int Add(const AlarmData &alarm);
  // Removes the alarm at index; false for an index out of range.
  bool Remove(int index);
  // Reads ALARM.SET: every alarm starts armed. Records whose market or
  // instrument is not loaded are kept aside unchanged and written back. A
  // file that is not whole (empty, another magic, a cut header or record)
  // is set aside as "ALARM.SET.bad" with a notice; the whole records it
  // holds are taken.
  void Load();
  // Writes ALARM.SET whole through a temporary file; the first failure is
  // reported once.
  void Save();
  // The main window's one-second timer; nothing to do.
  void Tick() {}

  // The sound queue: null when it could not be allocated.
  AlarmSoundQueue *Sounds() { return sounds_.get(); }
  void StartSoundThread();
  void StopSoundThread();
  // Empties the sound queue (the fired-alarm window's 中止声音).
  void StopSounds();

  // Tests one quote of an instrument against the armed alarms.
  void Check(STKPTR instrument, const StkQuoteRecord &quote);

  // Records of the file kept aside at the last load. For tests.
  size_t UnresolvedCount() const { return unresolved_.size(); }

 private:
  // Sets the trigger bits of one alarm for the quote; 0 when none fired.
  uint32_t Test(const AlarmData &alarm, const StkQuoteRecord &quote, const StkNameRecord &name,
                uint8_t kindType) const;
  // Queues the sounds of the alarms that fired on one quote.
  void QueueFiredSounds(const std::vector<int> &fired);
  void AnnounceFiring();
  AlarmFileRecord ToRecord(const AlarmData &alarm) const;
  bool FromRecord(const AlarmFileRecord &record, bool withSound, AlarmData *alarm) const;
  // The switches and the alarms of a parsed file.
  void TakeRecords(const AlarmFileContent &content);

  HWND mainWindow_;
  uint8_t soundOn_ = 1;
  uint8_t popupOn_ = 1;
  std::unique_ptr<AlarmSoundQueue> sounds_;
  EArray<AlarmData> alarms_{kMaxAlarms};
  std::vector<AlarmFileRecord> unresolved_;
  Windows windows_;
  bool saveFailureShown_ = false;
};

// The one engine of the process; null before the main window makes it and
// after exit.
extern TAlarm *AlarmEngine;

// The alarm check of one quote notice; nothing without an engine or quote.
void CheckAlarms(TAlarm *engine, STKPTR instrument, const StkQuoteRecord *quote);
