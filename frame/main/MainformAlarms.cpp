// TMFrame: the price-alarm engine, made after the login and deleted at the
// close, with the quote check, the subscription's armed instruments and the
// save and load around a code-table reload.
#include <cstring>
#include <vector>

#include "frame/main/Mainform.h"
#include "settings/Alarmodi/Alarmodi.h"

void TMFrame::ConnectAlarms() {
  Seams.createAlarm = [this] {
    if (AlarmEngine == nullptr) AlarmEngine = new TAlarm(Handle);
  };
  checkAlarms = [](STKPTR instrument, const StkQuoteRecord &quote) { CheckAlarms(AlarmEngine, instrument, &quote); };
  // A new day arms every alarm again.
  rearmAlarms = [] {
    if (AlarmEngine == nullptr) return;
    EArray<AlarmData> &alarms = AlarmEngine->Alarms();
    for (int i = 0; i < alarms.GetCount(); ++i) {
      AlarmData &a = alarms.GetData()[i];
      a.triggered = 0;
      std::memset(&a.triggerTime, 0, sizeof a.triggerTime);
    }
  };
  armedAlarmInstruments = [](std::vector<STKPTR> &instruments) {
    if (AlarmEngine == nullptr) return;
    const EArray<AlarmData> &alarms = AlarmEngine->Alarms();
    for (int i = 0; i < alarms.GetCount(); ++i) {
      if (alarms.GetData()[i].triggered == 0) instruments.push_back(alarms.GetData()[i].instrument);
    }
  };
  saveAlarms = [] {
    if (AlarmEngine != nullptr) AlarmEngine->Save();
  };
  loadAlarms = [] {
    if (AlarmEngine != nullptr) AlarmEngine->Load();
  };
  closeAlarms = [this] { EndAlarms(); };
}

void TMFrame::EndAlarms() {
  delete AlarmEngine;
  AlarmEngine = nullptr;
}
