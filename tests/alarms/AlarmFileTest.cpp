// ALARM.SET: the bytes written and read against files laid out field by
// field, the older layout, the caps, records of instruments not loaded, a
// failed save and a save killed midway.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/base/DamagedFiles.h"
#include "platform/user/MessageBox.h"
#include "tests/alarms/AlarmTestSupport.h"
#include "tests/support/DamagedFileCases.h"

namespace alarmtest {

namespace {

// One field of a record: its text or its float, in a little-endian layout.
std::string Text(const char *text, size_t size) {
  std::string field(size, '\0');
  std::memcpy(field.data(), text, std::min(std::strlen(text), size - 1));
  return field;
}
std::string Float(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if (std::isnan(value)) bits = 0xFFFFFFFFu;
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(bits >> (8 * i));
  return b;
}
std::string Header(const char *magic, uint32_t switches) {
  std::string h(magic, 6);
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>(switches >> (8 * i)));
  return h;
}
struct Row {
  const char *folder, *code;
  float upper, lower, lastVolume, volume, fifth;
  const char *sound;
};
std::string Record(const Row &r, bool withSound) {
  std::string b = Text(r.folder, 9) + Text(r.code, 23) + Float(r.upper) + Float(r.lower) + Float(r.lastVolume) +
                  Float(r.volume) + Float(r.fifth);
  if (withSound) b += Text(r.sound, 260);
  return b;
}

}  // namespace

class AlarmFileTest : public AlarmFixture {};

TEST_F(AlarmFileTest, SaveWritesTheNewerLayoutFieldByField) {
  tree.Write("Zenk/snd/a.wav", "RIFF");
  {
    RecordedPlays record;
    TAlarm engine(window.Handle(), RecordingPlayer(&record));
    engine.SetPopupOn(false);
    AlarmData copper = Alarm(Instrument(1, 1), 30.5f, 29.25f);
    std::strncpy(copper.sound, "..\\snd\\a.wav", sizeof copper.sound - 1);
    AlarmData bank = Alarm(Instrument(0, 1));
    bank.lastVolume = 100.0f;
    bank.volume = 2000.0f;
    bank.amountOrOpenInt = 1.5e6f;
    ASSERT_EQ(engine.Add(copper), 0);
    ASSERT_EQ(engine.Add(bank), 1);
  }  // the engine saves as it goes
  const std::string expected =
      Header("ZKAS04", kAlarmSoundOn) +
      Record({"SHFE", "cu1509", 30.5f, 29.25f, kUnset, kUnset, kUnset, "..\\snd\\a.wav"}, true) +
      Record({"SH", "600000", kUnset, kUnset, 100.0f, 2000.0f, 1.5e6f, ""}, true);
  EXPECT_EQ(AlarmFile(), expected);
}

TEST_F(AlarmFileTest, LoadReadsBothLayoutsWithinTheirLimits) {
  tree.Write("Zenk/snd/a.wav", "RIFF");
  const Row copper{"shfe", "CU1509", 30.0f, kUnset, kUnset, kUnset, kUnset, "..\\snd\\a.wav"};
  const Row gone{"SHFE", "zz9999", 1.0f, kUnset, kUnset, kUnset, kUnset, ""};
  const Row lostSound{"SH", "600000", 2.0f, kUnset, kUnset, kUnset, kUnset, "..\\snd\\gone.wav"};
  std::string many = Header("ZKAS04", 0);
  for (int i = 0; i < 150; ++i) many += Record(i % 2 == 0 ? copper : gone, true);
  struct Case {
    const char *what;
    std::string file;
    int alarms;
    bool soundOn, popupOn;
    const char *firstSound;
    bool setAside;  // not whole: kept as ALARM.SET.bad with a notice
  } cases[] = {
      {"older layout of 3", Header("ZKAS03", kAlarmPopupOn) + Record(copper, false) + Record(copper, false) +
                                Record(lostSound, false),
       3, false, true, "", false},
      {"newer layout, a vanished sound cleared", Header("ZKAS04", 3) + Record(lostSound, true) + Record(copper, true),
       2, true, true, "", false},
      {"150 records: the first 100 read, unresolved ones kept aside", many, 50, false, false, "..\\snd\\a.wav",
       false},
      {"header only: switches as they were", Header("ZKAS04", 0), 0, true, true, nullptr, false},
      {"foreign magic", Header("ZKAS05", 0) + Record(copper, true), 0, true, true, nullptr, true},
      {"a short last record is not read", Header("ZKAS04", 1) + Record(copper, true) + "SHFE", 1, true, false,
       "..\\snd\\a.wav", true},
  };
  TakeDamagedFileNotices();  // none of an earlier test's counts here
  for (const Case &c : cases) {
    tree.Write("ZenkUser/ALARM.SET", c.file);
    RecordedPlays record;
    TAlarm engine(window.Handle(), RecordingPlayer(&record));
    EXPECT_EQ(TakeDamagedFileNotices().size(), c.setAside ? 1u : 0u) << c.what;
    ASSERT_EQ(engine.Alarms().GetCount(), c.alarms) << c.what;
    EXPECT_EQ(engine.SoundOn(), c.soundOn) << c.what;
    EXPECT_EQ(engine.PopupOn(), c.popupOn) << c.what;
    if (c.firstSound != nullptr) {
      const AlarmData &first = engine.Alarms().GetData()[0];
      EXPECT_STREQ(first.sound, c.firstSound) << c.what;
      EXPECT_EQ(first.triggered, 0u) << c.what;
    }
    engine.Alarms().Clear();  // leaves the file's unresolved records alone
  }
}

// A damaged ALARM.SET (cut to half, random bytes, empty) is kept as
// ALARM.SET.bad with one notice; the alarms it holds whole are loaded and
// are what the save at exit writes.
TEST_F(AlarmFileTest, ADamagedFileIsSetAsideAndItsWholeAlarmsKept) {
  const Row copper{"SHFE", "cu1509", 30.0f, kUnset, kUnset, kUnset, kUnset, ""};
  const Row bank{"SH", "600000", 12.5f, 9.0f, kUnset, kUnset, kUnset, ""};
  const Row missing{"SHFE", "ni1601", 1.0f, kUnset, kUnset, kUnset, kUnset, ""};
  const std::string good =
      Header("ZKAS04", kAlarmSoundOn) + Record(copper, true) + Record(bank, true) + Record(missing, true);
  for (const zktest::Damage damage : zktest::kEveryDamage) {
    SCOPED_TRACE(zktest::DamageName(damage));
    const std::string damaged = zktest::Damaged(good, damage);
    const bool cut = damage == zktest::Damage::kCutToHalf;  // the header and the first record whole
    std::filesystem::remove(tree.Path("ZenkUser/ALARM.SET.bad"));
    tree.Write("ZenkUser/ALARM.SET", damaged);
    {
      RecordedPlays record;
      TAlarm engine(window.Handle(), RecordingPlayer(&record));
      EXPECT_TRUE(zktest::OneNoticeOf(TakeDamagedFileNotices(), "..\\..\\ZenkUser\\ALARM.SET"));
      EXPECT_EQ(tree.Read("ZenkUser/ALARM.SET.bad"), damaged);
      ASSERT_EQ(engine.Alarms().GetCount(), cut ? 1 : 0);
      if (cut) {
        EXPECT_EQ(engine.Alarms().GetData()[0].upper, 30.0f);
      }
      EXPECT_EQ(engine.SoundOn(), true);
      EXPECT_EQ(engine.PopupOn(), !cut);
    }  // the save at exit
    EXPECT_EQ(AlarmFile(), cut ? Header("ZKAS04", kAlarmSoundOn) + Record(copper, true) : Header("ZKAS04", 3));
    EXPECT_EQ(tree.Read("ZenkUser/ALARM.SET.bad"), damaged);
    // The file written reads back whole: no second notice.
    {
      RecordedPlays record;
      TAlarm engine(window.Handle(), RecordingPlayer(&record));
      EXPECT_EQ(engine.Alarms().GetCount(), cut ? 1 : 0);
    }
    EXPECT_TRUE(TakeDamagedFileNotices().empty());
  }
}

TEST_F(AlarmFileTest, UnresolvedRecordsSurviveAReloadAndASave) {
  const Row copper{"SHFE", "cu1509", 30.0f, kUnset, kUnset, kUnset, kUnset, ""};
  const Row missing{"SHFE", "ni1601", 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, "..\\snd\\n.wav"};
  tree.Write("ZenkUser/ALARM.SET", Header("ZKAS04", 3) + Record(copper, true) + Record(missing, true));
  RecordedPlays record;
  TAlarm engine(window.Handle(), RecordingPlayer(&record));
  ASSERT_EQ(engine.Alarms().GetCount(), 1);
  EXPECT_EQ(engine.UnresolvedCount(), 1u);
  // A code-table reload: save before, load after.
  engine.Save();
  engine.Load();
  EXPECT_EQ(engine.Alarms().GetCount(), 1);
  engine.Save();
  EXPECT_EQ(AlarmFile(), Header("ZKAS04", 3) + Record(copper, true) + Record(missing, true));
  // They count towards the hundred.
  for (int i = 1; i < kMaxAlarms - 1; ++i) ASSERT_GE(engine.Add(Alarm(Instrument(1, 1), 1.0f)), 0);
  EXPECT_EQ(engine.Add(Alarm(Instrument(1, 1), 1.0f)), -1);
}

TEST_F(AlarmFileTest, AFailedSaveIsReportedOnce) {
  struct Box {
    std::string text, caption;
  };
  std::vector<Box> boxes;
  const MessageBoxSink previous = SetMessageBoxSink([&](HWND, const char *text, const char *caption, UINT) {
    boxes.push_back({text, caption});
    return IDOK;
  });
  {
    RecordedPlays record;
    TAlarm engine(window.Handle(), RecordingPlayer(&record));
    // A folder in the file's place: no rename can replace it, not even as
    // root.
    tree.Write("ZenkUser/ALARM.SET/keep", "x");
    engine.Add(Alarm(Instrument(0, 1), 1.0f));
    engine.Save();
    engine.Save();
  }  // and once more on the way out
  SetMessageBoxSink(previous);
  EXPECT_EQ(tree.Read("ZenkUser/ALARM.SET/keep"), "x");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "预警文件保存失败。  ");
  EXPECT_EQ(boxes[0].caption, "错误");
}

TEST_F(AlarmFileTest, AKilledSaveLeavesOneWholeFile) {
  RecordedPlays record;
  {
    TAlarm first(window.Handle(), RecordingPlayer(&record));
    for (int i = 0; i < 60; ++i) first.Add(Alarm(Instrument(1, 1), 1.0f));
  }
  int seen[2] = {0, 0};
  for (int round = 0; round < 30; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Two whole lists in turn, the bank's first: 60 alarms each.
      TAlarm engine(window.Handle(), RecordingPlayer(&record));
      engine.StopSoundThread();
      for (unsigned k = 0;; ++k) {
        engine.Alarms().Clear();
        for (int i = 0; i < 60; ++i) engine.Add(Alarm(k % 2 == 0 ? Instrument(0, 1) : Instrument(1, 1), 1.0f));
        engine.Save();
      }
    }
    // Once the child has saved (the bank's list shows), kill it at some
    // moment of its saves.
    for (int wait = 0; wait < 2000 && AlarmFile().substr(kAlarmHeaderSize, 3) != std::string("SH\0", 3); ++wait)
      usleep(5000);
    usleep(static_cast<useconds_t>(round * 1777 % 20000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string bytes = AlarmFile();
    ASSERT_EQ(bytes.size(), kAlarmHeaderSize + 60 * kAlarmRecordSize4) << "round " << round;
    const std::string first = bytes.substr(kAlarmHeaderSize, 9);
    const bool copper = first.rfind("SHFE", 0) == 0;
    ASSERT_TRUE(copper || first.rfind("SH", 0) == 0);
    for (int i = 0; i < 60; ++i)
      ASSERT_EQ(bytes.substr(kAlarmHeaderSize + i * kAlarmRecordSize4, 9), first) << "round " << round;
    ++seen[copper ? 0 : 1];
  }
  EXPECT_GT(seen[1], 0);
}

}  // namespace alarmtest
