// What the tests of the two alarm forms share: the engine over the standard
// test markets as the process's one engine, message boxes recorded and the
// window loop pumped.
#pragma once

#include <memory>

#include "platform/vcl/Forms.h"
#include "tests/alarms/AlarmTestSupport.h"
#include "tests/support/DialogTestSupport.h"

namespace alarmtest {

class AlarmFormFixture : public AlarmFixture, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    AlarmFixture::SetUp();
    ForgetAlarmFile();
    engine = std::make_unique<TAlarm>(window.Handle(), RecordingPlayer(&record));
    AlarmEngine = engine.get();
  }
  // The forms go first, as at the main window's close.
  void TearDown() override {
    DropForms();
    AlarmEngine = nullptr;
    engine.reset();
    AlarmFixture::TearDown();
  }
  virtual void DropForms() {}

  static void Pump() { Application->ProcessMessages(); }

  // cu1509 of SHFE (price divisor 100) and the other two of its market.
  static STKPTR Copper() { return Instrument(1, 1); }
  static STKPTR Second() { return Instrument(1, 2); }
  static STKPTR Third() { return Instrument(1, 0); }
  static std::string NameOf(STKPTR instrument) { return instrument.GetNameRecord()->name; }
  static std::string CodeOf(STKPTR instrument) { return instrument.GetNameRecord()->code; }

  // Adds an alarm, fired when bits are given (with a trigger time).
  int AddAlarm(STKPTR instrument, float upper = 30.0f, uint32_t fired = 0) {
    const int index = engine->Add(Alarm(instrument, upper));
    if (index >= 0 && fired != 0) {
      AlarmData &a = engine->Alarms().GetData()[index];
      a.triggered = fired;
      a.triggerTime = SYSTEMTIME{2026, 12, 1, 14, 9, 35, 7, 0};
    }
    return index;
  }
  // The instruments of the engine's list in list order.
  std::vector<STKPTR> Listed() const {
    std::vector<STKPTR> out;
    for (int i = 0; i < engine->Alarms().GetCount(); ++i) out.push_back(engine->Alarms().GetAt(i).instrument);
    return out;
  }

  RecordedPlays record;
  std::unique_ptr<TAlarm> engine;
};

}  // namespace alarmtest
