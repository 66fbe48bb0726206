/*
 * Tests the single shared TimeRecorder. Start clears all stamps and begins recording. Stamp(key,
 * newItem, stage) appends a timed stamp to that key, and a true flag opens the next item number of
 * that key. SetItem puts an instrument code on that key's newest stamp, and Stop ends recording.
 * SaveResults writes one Data_<key>.csv per stamped key, and ExpectedLines rebuilds the text each
 * file must hold from the stamps kept. Because every test shares one instance, each test calls
 * Start before stamping.
 */
#include "core/latency/TimeRecorder.h"

#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/latency/Time2.h"
#include "market/store/MarketRecords.h"
#include "tests/support/TempFolder.h"

namespace {

// The legend is expected at the top of key 0's file only; other keys' files hold just their lines.
const char kLegend[] =
    "节点说明:\r\n"
    "(S)数据所属品种。\r\n"
    "(0)发生时间: 本机收到此笔数据的时间。表现形式为距离上次启动的时间，供参考。\r\n"
    "(1)网络层处理: 从能判断出接收到的数据属于实时行情数据开始，将数据放入内存后通知界面开始处理为止。\r\n"
    "(2)报价界面显示: 在报价界面上显示出此笔数据的变化。\r\n"
    "(3)止损止盈计算: 完成止损止盈的相关判断，不包括触发后的下单时间。\r\n"
    "(4)疾风盘最新价更新: 更新疾风盘中的下单按钮上的价格，以及重新计算持仓的浮动盈亏等等。\r\n"
    "(5)预警检测: 遍历所有预警条件，确定是否报警，以及完成报警。\r\n"
    "(6)走势/闪电/K线界面显示: 完成个股走势/闪电/K线界面上的所有信息更新操作。\r\n"
    "(7)状态栏/报价排刷新: 主界面底部三个指标，以及报价排窗口的所有信息更新操作。\r\n"
    "\r\n";

// The record is zero-initialised, so every byte after the copied code stays zero.
StkNameRecord Instrument(const char *code) {
  StkNameRecord rec{};
  std::strncpy(rec.code, code, sizeof rec.code);
  return rec;
}

// The duration is given in nanoseconds, so `us` must stay below 1,000,000 to keep tv_nsec under
// 10^9.
void SleepMicroseconds(long us) {
  timespec pause{0, us * 1000};
  nanosleep(&pause, nullptr);
}

// The stamps of a key as the recorder must write them, built from the times
// it kept.
std::string ExpectedLines(const std::vector<TimeRecorder::NodeTimestamp> &stamps) {
  // Each stamp with a new item number starts a line, with CRLF between lines but none after the
  // last. That line has the code as "(S)code, " when one is set, then "(stage)" with the absolute
  // time formatted. Later stamps of the same item show "(stage)" with microseconds since the
  // previous stamp. For stamps at t, t+310 and t+920 the line reads "(S)IF2406, (0)<Format(t)>,
  // (1)310, (2)610".
  std::string text;
  int32_t item = -1;
  int64_t base = 0;
  for (const TimeRecorder::NodeTimestamp &s : stamps) {
    if (s.item != item) {
      if (item != -1) text += "\r\n";
      if (s.code[0] != '\0') text += std::string("(S)") + s.code + ", ";
      text += "(" + std::to_string(s.stage) + ")" + Time2::Format(s.time);
      item = s.item;
    } else {
      text += ", (" + std::to_string(s.stage) + ")" + std::to_string(s.time - base);
    }
    // The base moves to every stamp, so each duration is measured from the stamp just before it,
    // not from the item's first stamp.
    base = s.time;
  }
  return text;
}

}  // namespace

TEST(TimeRecorderTest, StagesOfTheQuoteKeyGiveTheDurationsBetweenStages) {
  TimeRecorder &rec = TimeRecorder::Instance();
  EXPECT_EQ(&rec, &TimeRecorder::Instance());
  const StkNameRecord first = Instrument("IF2406");
  const StkNameRecord second = Instrument("cu2407");

  rec.Start();
  rec.Stamp(kQuoteLatencyKey, true, kStageReceived);  // first stamp: item 0 even with the flag
  rec.SetItem(kQuoteLatencyKey, first.code, sizeof first.code);
  SleepMicroseconds(300);
  rec.Stamp(kQuoteLatencyKey, false, kStageNoticeStart);
  SleepMicroseconds(600);
  rec.Stamp(kQuoteLatencyKey, false, kStageQuoteViews);
  // A true flag opens item 1; the next SetItem goes onto this stamp.
  rec.Stamp(kQuoteLatencyKey, true, kStageReceived);
  rec.SetItem(kQuoteLatencyKey, second.code, sizeof second.code);
  rec.Stamp(kQuoteLatencyKey, false, kStageNoticeStart);
  rec.Stamp(kQuoteLatencyKey, true, kStageReceived);  // a record with no instrument
  rec.Stop();

  const auto *stamps = rec.StampsOf(kQuoteLatencyKey);
  ASSERT_NE(stamps, nullptr);
  // Three stamps for item 0, two for item 1 and one for item 2 make six.
  ASSERT_EQ(stamps->size(), 6u);
  const struct {
    int32_t item, stage;
    const char *code;
  } want[] = {{0, 0, "IF2406"}, {0, 1, ""}, {0, 2, ""}, {1, 0, "cu2407"}, {1, 1, ""}, {2, 0, ""}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ((*stamps)[i].item, want[i].item) << i;
    EXPECT_EQ((*stamps)[i].stage, want[i].stage) << i;
    EXPECT_STREQ((*stamps)[i].code, want[i].code) << i;
    if (i > 0) {
      EXPECT_GE((*stamps)[i].time, (*stamps)[i - 1].time) << i;
    }
  }
  // The sleeps lie between the stages they separate.
  EXPECT_GE((*stamps)[1].time - (*stamps)[0].time, 300);
  EXPECT_GE((*stamps)[2].time - (*stamps)[1].time, 600);

  TempFolder tmp("zk_latency");
  // SaveResults takes the folder in the program's backslash form; key 0's file is Data_0.csv
  // inside it.
  rec.SaveResults(tmp.Win("SpeedTest").c_str());
  const std::string file = ReadHostFile(tmp.Host("SpeedTest/Data_0.csv"));
  const std::string lines = ExpectedLines(*stamps);
  EXPECT_EQ(file, kLegend + lines);

  // The first line spelled out: code, time of day, then the two durations.
  const std::string firstLine = lines.substr(0, lines.find("\r\n"));
  const std::string head = "(S)IF2406, (0)" + Time2::Format((*stamps)[0].time) + ", (1)" +
                           std::to_string((*stamps)[1].time - (*stamps)[0].time) + ", (2)" +
                           std::to_string((*stamps)[2].time - (*stamps)[1].time);
  EXPECT_EQ(firstLine, head);
  EXPECT_NE(file.substr(file.size() - 2), "\r\n") << "no line end after the last line";
}

// Data_7.csv already exists with 4000 bytes and must end up holding only the new, shorter text.
// Data_3.csv is a folder, so key 3 cannot be written, yet key 7 still is.
TEST(TimeRecorderTest, SaveWritesOneFilePerKeyAndReplacesOldFiles) {
  TimeRecorder &rec = TimeRecorder::Instance();
  TempFolder tmp("zk_latency");
  MakeHostDir(tmp.Host("SpeedTest"));
  WriteHostFile(tmp.Host("SpeedTest/Data_7.csv"), std::string(4000, 'x'));
  MakeHostDir(tmp.Host("SpeedTest/Data_3.csv"));  // cannot be created: skipped

  rec.Start();
  // The first stamp of key 7 gets item 0 without the flag, and the unflagged second stamp stays on
  // item 0.
  rec.Stamp(7, false, 4);
  rec.Stamp(7, false, 5);  // same item without the flag
  rec.Stamp(3, true, 0);
  rec.Stop();
  rec.SaveResults(tmp.Win("SpeedTest").c_str());

  const auto *stamps = rec.StampsOf(7);
  ASSERT_NE(stamps, nullptr);
  ASSERT_EQ(stamps->size(), 2u);
  EXPECT_EQ((*stamps)[1].item, 0);
  // No legend for other keys; the longer old file is replaced whole.
  EXPECT_EQ(ReadHostFile(tmp.Host("SpeedTest/Data_7.csv")), ExpectedLines(*stamps));
  // Start cleared key 0's stamps from the earlier test, so no file is written for it.
  EXPECT_FALSE(HostExists(tmp.Host("SpeedTest/Data_0.csv")));
}

TEST(TimeRecorderTest, StopKeepsTheStampsStartClearsThemAndIdleStampsWriteNothing) {
  TimeRecorder &rec = TimeRecorder::Instance();
  const StkNameRecord stk = Instrument("ag2412");
  rec.Start();
  rec.Stamp(kQuoteLatencyKey, true, kStageReceived);
  rec.Stop();

  // Not recording: stamps and instruments are ignored.
  for (int i = 0; i < 100; ++i) {
    rec.Stamp(kQuoteLatencyKey, true, kStageStatusBar);
    rec.Stamp(5, true, kStageReceived);
    rec.SetItem(kQuoteLatencyKey, stk.code, sizeof stk.code);
  }
  ASSERT_NE(rec.StampsOf(kQuoteLatencyKey), nullptr);
  EXPECT_EQ(rec.StampsOf(kQuoteLatencyKey)->size(), 1u);
  EXPECT_STREQ(rec.StampsOf(kQuoteLatencyKey)->front().code, "");
  EXPECT_EQ(rec.StampsOf(5), nullptr);

  // Stop then save writes what was recorded.
  TempFolder tmp("zk_latency");
  {
    CurrentFolder cwd(tmp.Host());
    // The relative path resolves against the current folder, which the scope restores before the
    // file is read.
    rec.SaveResults(".\\SpeedTest");
  }
  EXPECT_EQ(ReadHostFile(tmp.Host("SpeedTest/Data_0.csv")), kLegend + ExpectedLines(*rec.StampsOf(0)));

  // Start clears; nothing stamped means nothing written.
  rec.Start();
  EXPECT_TRUE(rec.IsRecording());
  // After Start a key with no stamps has no list at all; it does not have an empty one.
  EXPECT_EQ(rec.StampsOf(kQuoteLatencyKey), nullptr);
  // With no stamp on the key, SetItem has nothing to attach to and creates nothing.
  rec.SetItem(kQuoteLatencyKey, stk.code, sizeof stk.code);  // no stamp to attach to
  EXPECT_EQ(rec.StampsOf(kQuoteLatencyKey), nullptr);
  rec.Stop();
  EXPECT_FALSE(rec.IsRecording());
  TempFolder empty("zk_latency");
  rec.SaveResults(empty.Win("SpeedTest").c_str());
  EXPECT_TRUE(std::filesystem::is_empty(empty.Host("SpeedTest")));
}

// Stamps of two keys taken in turn: each stamp, item number and code goes to
// its own key, also when the other key was stamped in between.
TEST(TimeRecorderTest, KeysStampedInTurnKeepTheirItemsAndCodesApart) {
  TimeRecorder &rec = TimeRecorder::Instance();
  const StkNameRecord a = Instrument("IF2406");
  const StkNameRecord b = Instrument("cu2407");
  rec.Start();
  rec.Stamp(kQuoteLatencyKey, true, kStageReceived);
  rec.Stamp(9, true, 4);
  rec.SetItem(kQuoteLatencyKey, a.code, sizeof a.code);  // to key 0's newest stamp
  rec.Stamp(kQuoteLatencyKey, true, kStageReceived);
  // Key 9 moves to item 1 even though key 0 was stamped in between, because item numbers are
  // counted per key.
  rec.Stamp(9, true, 5);
  rec.SetItem(9, b.code, sizeof b.code);
  rec.Stamp(9, false, 6);
  rec.Stop();

  struct Want {
    int32_t item, stage;
    const char *code;
  };
  const struct {
    uint32_t key;
    std::vector<Want> stamps;
  } keys[] = {
      {kQuoteLatencyKey, {{0, 0, "IF2406"}, {1, 0, ""}}},
      {9, {{0, 4, ""}, {1, 5, "cu2407"}, {1, 6, ""}}},
  };
  for (const auto &k : keys) {
    SCOPED_TRACE(k.key);
    const auto *stamps = rec.StampsOf(k.key);
    ASSERT_NE(stamps, nullptr);
    ASSERT_EQ(stamps->size(), k.stamps.size());
    for (size_t i = 0; i < k.stamps.size(); ++i) {
      EXPECT_EQ((*stamps)[i].item, k.stamps[i].item) << i;
      EXPECT_EQ((*stamps)[i].stage, k.stamps[i].stage) << i;
      EXPECT_STREQ((*stamps)[i].code, k.stamps[i].code) << i;
    }
  }
}
