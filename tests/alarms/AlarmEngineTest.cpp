// The alarm check of one quote: which limits fire, what a firing queues and
// posts, and that a fired alarm stays fired until the file is loaded again.
#include <thread>

#include "core/base/WindowMessages.h"
#include "tests/alarms/AlarmTestSupport.h"

namespace alarmtest {

namespace {

// Waits until the recorded plays reach n (the player runs on its thread).
std::vector<std::string> PlaysOnceThere(RecordedPlays &record, size_t n) {
  // Polls up to 2000 times at 1 ms. The extra 20 ms lets any surplus play land in the snapshot, so
  // the comparison catches it.
  for (int i = 0; i < 2000 && record.Snapshot().size() < n; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // nothing more follows
  return record.Snapshot();
}

}  // namespace

class AlarmEngineTest : public AlarmFixture {
 protected:
  // cu1509 of SHFE, price divisor 100.
  static STKPTR Copper() { return Instrument(1, 1); }
};

// Prices use divisor 100, so a last of 3000 is 30.00 and 2999 is 29.99.
TEST_F(AlarmEngineTest, PriceLimitsFireAtTheirFloatValues) {
  struct Case {
    const char *what;
    float upper, lower;
    int32_t last;
    uint32_t bits;
  } cases[] = {
      {"no trade yet: nothing, even a lower limit above 0", kUnset, 5.0f, 0, 0},
      {"upper reached", 30.0f, kUnset, 3000, kAlarmUpper},
      {"upper not reached", 30.0f, kUnset, 2999, 0},
      {"lower reached", kUnset, 29.0f, 2900, kAlarmLower},
      {"either limit fires", 31.0f, 29.0f, 3100, kAlarmUpper},
      {"both bits when upper <= lower", 29.0f, 31.0f, 3000, kAlarmUpper | kAlarmLower},
      {"3.1 as a float is 3.0999999: no firing at 3.10", kUnset, 3.1f, 310, 0},
      {"3.1 upper fires at 3.10", 3.1f, kUnset, 310, kAlarmUpper},
  };
  for (const Case &c : cases) {
    // Each case starts with no alarm file left from an earlier case.
    ForgetAlarmFile();
    RecordedPlays record;
    TAlarm engine(window.Handle(), RecordingPlayer(&record));
    ASSERT_EQ(engine.Add(Alarm(Copper(), c.upper, c.lower)), 0);
    const StkQuoteRecord q = Quote(c.last);
    CheckAlarms(&engine, Copper(), &q);
    const AlarmData &a = engine.Alarms().GetData()[0];
    EXPECT_EQ(a.triggered, c.bits) << c.what;
    // The trigger time is set exactly when some bit fired.
    EXPECT_EQ(a.triggerTime.wYear != 0, c.bits != 0) << c.what;
  }
}

TEST_F(AlarmEngineTest, VolumeAndFifthLimitsByKind) {
  // The KIND market holds one instrument per kind type code, in the order
  // of kKindTypes.
  RecordedPlays record;
  TAlarm engine(window.Handle(), RecordingPlayer(&record));
  for (size_t k = 0; k < storetest::kKindTypes.size(); ++k) {
    const uint8_t type = storetest::kKindTypes[k];
    // Kinds of type 100-131, 201 and 204 compare open interest (600 > 500) and fire. The rest
    // compare amount (400 < 500) and stay quiet.
    const bool openInterest = (type >= 100 && type <= 131) || type == 201 || type == 204;
    AlarmData a = EmptyAlarm(Instrument(3, static_cast<int>(k)));
    a.amountOrOpenInt = 500.0f;
    // Cleared each pass, so index 0 is this kind's alarm.
    engine.Alarms().Clear();
    ASSERT_EQ(engine.Add(a), 0);
    StkQuoteRecord q = Quote(100);
    q.openInt = 600;  // over the limit
    q.amount = 400;   // under it
    CheckAlarms(&engine, Instrument(3, static_cast<int>(k)), &q);
    EXPECT_EQ(engine.Alarms().GetData()[0].triggered, openInterest ? kAlarmAmountOrOpenInt : 0u)
        << "kind type " << int{type};
  }
  // Last-trade volume and day volume over the volume factor.
  engine.Alarms().Clear();
  AlarmData a = EmptyAlarm(Copper());
  a.lastVolume = 10.0f;
  a.volume = 1000.0f;
  ASSERT_EQ(engine.Add(a), 0);
  StkQuoteRecord q = Quote(3000);
  q.curVolume = 9.0f;
  q.volume = 999.0;
  // At 9 and 999 nothing fires. At exactly 10 and 1000 both fire, so these limits are inclusive.
  CheckAlarms(&engine, Copper(), &q);
  EXPECT_EQ(engine.Alarms().GetData()[0].triggered, 0u);
  q.curVolume = 10.0f;
  q.volume = 1000.0;
  CheckAlarms(&engine, Copper(), &q);
  EXPECT_EQ(engine.Alarms().GetData()[0].triggered, kAlarmLastVolume | kAlarmVolume);
}

TEST_F(AlarmEngineTest, FiredStaysFiredUntilTheFileIsLoadedAgain) {
  RecordedPlays record;
  TAlarm engine(window.Handle(), RecordingPlayer(&record));
  ASSERT_EQ(engine.Add(Alarm(Copper(), 30.0f)), 0);
  StkQuoteRecord q = Quote(3050);
  CheckAlarms(&engine, Copper(), &q);
  const SYSTEMTIME fired = engine.Alarms().GetData()[0].triggerTime;
  // After firing, the price falls under the limit and rises again; the bit and its time must not
  // change.
  q.last = 2900;
  CheckAlarms(&engine, Copper(), &q);
  q.last = 3100;
  CheckAlarms(&engine, Copper(), &q);
  EXPECT_EQ(engine.Alarms().GetData()[0].triggered, kAlarmUpper);
  EXPECT_EQ(std::memcmp(&engine.Alarms().GetData()[0].triggerTime, &fired, sizeof fired), 0);
  // A save and load re-arms the alarm: triggered reads 0 again.
  engine.Save();
  engine.Load();
  ASSERT_EQ(engine.Alarms().GetCount(), 1);
  EXPECT_EQ(engine.Alarms().GetData()[0].triggered, 0u);
}

TEST_F(AlarmEngineTest, OneQuoteQueuesEachFileThenOneBeepAndOneDefault) {
  // Only a.wav and b.wav exist under the tree; gone.wav does not.
  tree.Write("Zenk/snd/a.wav", "RIFF");
  tree.Write("Zenk/snd/b.wav", "RIFF");
  struct Case {
    const char *what;
    bool soundOn;
    std::vector<const char *> sounds;  // per alarm, "" none
    std::vector<std::string> round;    // what one round plays
  } cases[] = {
      {"two files", true, {"..\\snd\\a.wav", "..\\snd\\b.wav"}, {"..\\snd\\a.wav", "..\\snd\\b.wav", "BEP"}},
      {"one without a usable file", true, {"..\\snd\\a.wav", "..\\snd\\gone.wav", ""},
       {"..\\snd\\a.wav", "BEP", ".\\alarm.wav"}},
      {"sound off: the beep alone", false, {"..\\snd\\a.wav", ""}, {"BEP"}},
  };
  for (const Case &c : cases) {
    ForgetAlarmFile();
    RecordedPlays record;
    TAlarm engine(window.Handle(), RecordingPlayer(&record));
    engine.SetSoundOn(c.soundOn);
    for (const char *sound : c.sounds) {
      AlarmData a = Alarm(Copper(), 30.0f);
      // Copies at most size - 1 bytes, keeping room for the terminator.
      std::strncpy(a.sound, sound, sizeof a.sound - 1);
      ASSERT_GE(engine.Add(a), 0);
    }
    const StkQuoteRecord q = Quote(3000);
    CheckAlarms(&engine, Copper(), &q);
    std::vector<std::string> expected;
    // One quote queues three rounds: each usable file in alarm order, then one BEP, then
    // .\alarm.wav once if any alarm had no usable file.
    for (int round = 0; round < 3; ++round) expected.insert(expected.end(), c.round.begin(), c.round.end());
    EXPECT_EQ(PlaysOnceThere(record, expected.size()), expected) << c.what;
  }
}

TEST_F(AlarmEngineTest, PopUpAndSubscriptionMessages) {
  struct Case {
    const char *what;
    bool popupOn;
    bool windowShown;
    std::vector<UINT> posted;
  } cases[] = {
      {"pop-up on, window hidden", true, false, {kMsgShowWarning, kMsgRebuildSubscription}},
      {"pop-up off, window hidden", false, false, {kMsgRebuildSubscription}},
      {"window shown: refreshed, not posted", true, true, {kMsgRebuildSubscription}},
  };
  for (const Case &c : cases) {
    ForgetAlarmFile();
    RecordedPlays record;
    TAlarm engine(window.Handle(), RecordingPlayer(&record));
    engine.SetPopupOn(c.popupOn);
    int refreshed = 0, listed = 0;
    // The fired window counts a refresh only when shown; its return value tells the engine the
    // window took the alarm.
    engine.WindowsToRefresh().refreshFiredWindow = [&] {
      refreshed += c.windowShown ? 1 : 0;
      return c.windowShown;
    };
    engine.WindowsToRefresh().refreshAlarmList = [&] { ++listed; };
    ASSERT_EQ(engine.Add(Alarm(Copper(), 30.0f)), 0);
    // Drops messages posted by Add, so only those from the checks are compared.
    window.Take();
    StkQuoteRecord q = Quote(2000);
    CheckAlarms(&engine, Copper(), &q);
    EXPECT_TRUE(window.Take().empty()) << c.what << ": nothing fired, nothing posted";
    q.last = 3000;
    CheckAlarms(&engine, Copper(), &q);
    // On a firing, the subscription rebuild is always posted. The warning is posted only with
    // pop-ups on and no shown window.
    EXPECT_EQ(window.Take(), c.posted) << c.what;
    EXPECT_EQ(refreshed, c.windowShown ? 1 : 0) << c.what;
    EXPECT_EQ(listed, 1) << c.what;
  }
}

TEST_F(AlarmEngineTest, AddAndRemoveKeepTheLimitOfAHundred) {
  RecordedPlays record;
  TAlarm engine(window.Handle(), RecordingPlayer(&record));
  AlarmData fired = Alarm(Copper(), 1.0f);
  fired.triggered = kAlarmUpper;
  fired.triggerTime.wYear = 2026;
  ASSERT_EQ(engine.Add(fired), 0);
  // Add re-arms: the triggered bits and trigger time passed in are cleared.
  EXPECT_EQ(engine.Alarms().GetData()[0].triggered, 0u) << "added armed";
  EXPECT_EQ(engine.Alarms().GetData()[0].triggerTime.wYear, 0);
  // Returns indices 1 to kMaxAlarms - 1; the next Add is refused with -1.
  for (int i = 1; i < kMaxAlarms; ++i) ASSERT_EQ(engine.Add(Alarm(Copper(), 1.0f)), i);
  EXPECT_EQ(engine.Add(Alarm(Copper(), 1.0f)), -1);
  // Out-of-range indices are rejected; removing one alarm frees a slot for the next Add.
  EXPECT_FALSE(engine.Remove(-1));
  EXPECT_FALSE(engine.Remove(kMaxAlarms));
  EXPECT_TRUE(engine.Remove(0));
  EXPECT_EQ(engine.Alarms().GetCount(), kMaxAlarms - 1);
  EXPECT_EQ(engine.Add(Alarm(Copper(), 1.0f)), kMaxAlarms - 1);
}

}  // namespace alarmtest
