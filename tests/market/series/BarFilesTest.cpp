// Bar files: reading the newest bars, the day-bar lookup and the merge of
// received bars.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "market/calendar/ReferMgr.h"
#include "market/series/StoreFiles.h"
#include "tests/market/series/SeriesTree.h"

namespace seriestest {
namespace {

class BarFilesTest : public SeriesTest {
 protected:
  const std::string dayFile = File("day", "cu1509.da2");
  const std::string minFile = File("min1", "cu1509.m12");
  // longest day + 16 of the futures market
  const int32_t extra = 225 + 16;
};

TEST_F(BarFilesTest, ReadKLineFileTakesTheNewestBars) {
  ASSERT_EQ(store->longestDay, 225);
  const std::vector<KLineRecord> bars = DayBars(Day(2014, 1, 1), 500, 1000);
  WriteBars(dayFile, bars);
  struct Case {
    int32_t wanted, count;
  } cases[] = {
      {0, 500},        // everything
      {extra, 0},      // exactly the reserve: nothing
      {extra - 1, 0},  // below the reserve: nothing
      {extra + 1, 1}, {extra + 100, 100}, {extra + 499, 499}, {extra + 500, 500}, {extra + 5000, 500},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.wanted);
    KLineRecord *buffer = nullptr;
    int32_t count = -1;
    ASSERT_TRUE(ReadKLineFile(*store, buffer, "cu1509", count, kBarFileDay, c.wanted));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(count, c.count);
    // A day of minute bars and 16 more fit behind the bars read.
    EXPECT_EQ(MemSize(buffer), static_cast<size_t>(extra + c.count) * 48);
    for (int32_t i = 0; i < count; ++i) {
      ASSERT_TRUE(SameBar(buffer[i], bars[500 - count + i])) << i;
    }
    MemFree(buffer);
  }
  // A torn bar at the end is not read.
  tree.Write(dayFile, storetest::Bytes(bars) + "torn");
  KLineRecord *buffer = nullptr;
  int32_t count = 0;
  ASSERT_TRUE(ReadKLineFile(*store, buffer, "cu1509", count, kBarFileDay, 0));
  EXPECT_EQ(count, 500);
  MemFree(buffer);
}

TEST_F(BarFilesTest, ReadKLineFileWithoutFile) {
  KLineRecord *buffer = nullptr;
  int32_t count = 7;
  EXPECT_FALSE(ReadKLineFile(*store, buffer, "cu1509", count, kBarFileMin5, 1000));
  EXPECT_EQ(count, 0);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(MemSize(buffer), static_cast<size_t>(extra) * 48);
  MemFree(buffer);
  buffer = nullptr;
  EXPECT_FALSE(ReadKLineFile(*store, buffer, "cu1509", count, 2, 0));  // not a bar file kind
  MemFree(buffer);
}

// A given buffer bounds the read by its real size: the newest bars that fit.
TEST_F(BarFilesTest, ReadKLineFileBoundedByTheBuffer) {
  const std::vector<KLineRecord> bars = DayBars(Day(2014, 1, 1), 300, 1000);
  WriteBars(dayFile, bars);
  auto *buffer = static_cast<KLineRecord *>(MemAlloc(50 * 48 + 20));
  int32_t count = 0;
  ASSERT_TRUE(ReadKLineFile(*store, buffer, "cu1509", count, kBarFileDay, 0));
  EXPECT_EQ(count, 50);
  EXPECT_TRUE(SameBar(buffer[0], bars[250]));
  EXPECT_TRUE(SameBar(buffer[49], bars[299]));
  MemFree(buffer);
}

TEST_F(BarFilesTest, ReadDayBar) {
  std::vector<KLineRecord> bars = DayBars(Day(2015, 3, 2), 10, 1000);
  bars.erase(bars.begin() + 4);  // a gap on 6 March
  WriteBars(dayFile, bars);

  KLineRecord out[2];
  ASSERT_TRUE(ReadDayBar(*store, "cu1509", Day(2015, 3, 8), out));
  EXPECT_TRUE(SameBar(out[1], bars[5]));
  EXPECT_TRUE(SameBar(out[0], bars[4]));
  ASSERT_TRUE(ReadDayBar(*store, "cu1509", Day(2015, 3, 11), out));
  EXPECT_TRUE(SameBar(out[1], bars[8]));
  EXPECT_TRUE(SameBar(out[0], bars[7]));

  // The first bar: the previous one is made of its open.
  ASSERT_TRUE(ReadDayBar(*store, "cu1509", Day(2015, 3, 2), out));
  EXPECT_TRUE(SameBar(out[1], bars[0]));
  EXPECT_EQ(+out[0].close, +bars[0].open);
  EXPECT_EQ(+out[0].settle, +bars[0].open);
  EXPECT_EQ(+out[0].volume, 0.0);

  // Only an exact time is found.
  for (PackedMinuteStamp missing : {Day(2015, 3, 6), Day(2015, 3, 1), Day(2015, 3, 12), Day(2015, 3, 8, 9, 1)}) {
    EXPECT_FALSE(ReadDayBar(*store, "cu1509", missing, out)) << missing.value;
  }
  EXPECT_FALSE(ReadDayBar(*store, "AB1509", Day(2015, 3, 8), out));  // no file
  EXPECT_TRUE(ReadDayBarOf(kFutures, "cu1509", Day(2015, 3, 8), out));
  EXPECT_FALSE(ReadDayBarOf(kFutures, "", Day(2015, 3, 8), out));
  EXPECT_FALSE(ReadDayBarOf(kFutures, nullptr, Day(2015, 3, 8), out));
  EXPECT_FALSE(ReadDayBarOf(kFutures, "cu1509", Day(2015, 3, 8), nullptr));
  EXPECT_FALSE(ReadDayBarOf(99, "cu1509", Day(2015, 3, 8), out));
}

// The merge rules as a table. Stored bars carry tags 1000 + n, received
// bars 2000 + n, where n is the bar's day number; the expected list names
// each resulting bar by its day and its origin.
TEST_F(BarFilesTest, MergeRules) {
  struct Expect {
    int day;
    bool received;
  };
  struct Case {
    const char *name;
    std::vector<int> stored, received;
    std::vector<Expect> result;
  } cases[] = {
      {"1-5 into 3-8",
       {3, 4, 5, 6, 7, 8},
       {1, 2, 3, 4, 5},
       {{1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, false}, {7, false}, {8, false}}},
      {"all before", {5, 6, 7}, {1, 2}, {{1, true}, {2, true}, {5, false}, {6, false}, {7, false}}},
      {"all after", {1, 2}, {5, 6}, {{1, false}, {2, false}, {5, true}, {6, true}}},
      {"interleaved", {1, 3, 5, 7}, {2, 3, 6}, {{1, false}, {2, true}, {3, true}, {5, false}, {6, true}, {7, false}}},
      {"into nothing", {}, {4, 5}, {{4, true}, {5, true}}},
      {"out-of-order runs keep the first",
       {},
       {1, 2, 5, 3, 4, 6, 6, 7},
       {{1, true}, {2, true}, {5, true}, {6, true}, {7, true}}},
      {"a run back into stored days",
       {1, 2, 3, 4},
       {3, 1, 2, 5},
       {{1, false}, {2, false}, {3, true}, {4, false}, {5, true}}},
      {"the same bars", {1, 2}, {1, 2}, {{1, true}, {2, true}}},
  };
  auto bar = [](int day, int32_t base) { return Bar(Day(2015, 1, day), base + day); };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tree.Write(dayFile, "");
    std::vector<KLineRecord> stored;
    for (int d : c.stored) stored.push_back(bar(d, 1000));
    if (!c.stored.empty()) {
      WriteBars(dayFile, stored);
    } else {
      std::filesystem::remove(tree.Path(dayFile));
    }
    std::vector<KLineRecord> received;
    for (int d : c.received) received.push_back(bar(d, 2000));
    const std::vector<WireBar> wire = ToWire(received);
    ASSERT_TRUE(MergeKLineBars("..\\data\\SHFE\\day\\cu1509.da2", wire.data(), kCycleDay,
                               static_cast<int32_t>(wire.size()), store));
    const std::vector<KLineRecord> got = ReadBars(dayFile);
    ASSERT_EQ(got.size(), c.result.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      KLineRecord want = bar(c.result[i].day, c.result[i].received ? 2000 : 1000);
      if (c.result[i].received) {
        want.otherVolume = static_cast<float>(want.volume - want.sideVolume);
      }
      EXPECT_TRUE(SameBar(got[i], want)) << +got[i].close;
    }
  }
}

TEST_F(BarFilesTest, MergeConvertsTheWireBar) {
  KLineRecord b = Bar(Day(2015, 5, 12, 9, 31), 3000);
  b.volume = 1234.5;
  b.sideVolume = 234.25f;
  std::string wire = "\x01\x02" + Raw(b).substr(0, 44);  // 2 unused bytes, the time, bytes 4-43
  ASSERT_EQ(wire.size(), sizeof(WireBar));
  WireBar w;
  std::memcpy(&w, wire.data(), sizeof w);
  ASSERT_TRUE(MergeKLineBars("..\\data\\SHFE\\min1\\cu1509.m12", &w, kCycleMin1, 1, store));
  const std::vector<KLineRecord> got = ReadBars(minFile);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(Raw(got[0]).substr(0, 44), Raw(b).substr(0, 44));
  EXPECT_EQ(+got[0].otherVolume, 1000.25f);
  EXPECT_EQ(got[0].time, Day(2015, 5, 12, 9, 31));  // minute bars keep their minute
}

TEST_F(BarFilesTest, MergeYearZeroLeavesTheFileUnchanged) {
  WriteBars(dayFile, DayBars(Day(2015, 1, 1), 5, 1000));
  const std::string before = tree.Read(dayFile);
  std::vector<KLineRecord> received = DayBars(Day(2015, 1, 10), 3, 2000);
  received[1].time = PackedMinuteStamp::Make(0, 1, 11);
  const std::vector<WireBar> wire = ToWire(received);
  EXPECT_FALSE(MergeKLineBars("..\\data\\SHFE\\day\\cu1509.da2", wire.data(), kCycleDay, 3, store));
  EXPECT_EQ(tree.Read(dayFile), before);
  // Nothing is created for a file that was absent either.
  EXPECT_FALSE(MergeKLineBars("..\\data\\SHFE\\day\\AB1509.da2", wire.data(), kCycleDay, 3, store));
  EXPECT_FALSE(tree.Exists(File("day", "AB1509.da2")));
}

TEST_F(BarFilesTest, MergeDayBarsLoseHourAndMinute) {
  for (int32_t kind : {8, 9, 10, 11, 12}) {
    SCOPED_TRACE(kind);
    std::filesystem::remove(tree.Path(dayFile));
    const std::vector<KLineRecord> received = {Bar(Day(2015, 5, 11, 15, 0), 1), Bar(Day(2015, 5, 12, 9, 30), 2),
                                               Bar(Day(2015, 5, 12, 15, 0), 3)};
    const std::vector<WireBar> wire = ToWire(received);
    ASSERT_TRUE(MergeKLineBars("..\\data\\SHFE\\day\\cu1509.da2", wire.data(), kind, 3, store));
    const std::vector<KLineRecord> got = ReadBars(dayFile);
    ASSERT_EQ(got.size(), 2u);  // the second bar of 12 May is not later than the first
    EXPECT_EQ(got[0].time, Day(2015, 5, 11));
    EXPECT_EQ(got[1].time, Day(2015, 5, 12));
    EXPECT_EQ(+got[1].close, 2);
  }
  // Minute kinds keep them.
  const std::vector<WireBar> wire = ToWire(std::vector<KLineRecord>{Bar(Day(2015, 5, 12, 9, 30), 2)});
  ASSERT_TRUE(MergeKLineBars("..\\data\\SHFE\\min60\\cu1509.hr2", wire.data(), 7, 1, store));
  EXPECT_EQ(ReadBars(File("min60", "cu1509.hr2"))[0].time, Day(2015, 5, 12, 9, 30));
}

TEST_F(BarFilesTest, MergeKeepsAtMostMaxDataRecordsStoredBars) {
  MaxDataRecords = 15000;
  const std::vector<KLineRecord> stored = DayBars(Day(1950, 1, 1), 20000, 0);
  WriteBars(dayFile, stored);
  const std::vector<KLineRecord> received = DayBars(NextDay(stored.back().time), 7, 50000);
  const std::vector<WireBar> wire = ToWire(received);
  ASSERT_TRUE(MergeKLineBars("..\\data\\SHFE\\day\\cu1509.da2", wire.data(), kCycleDay, 7, store));
  const std::vector<KLineRecord> got = ReadBars(dayFile);
  ASSERT_EQ(got.size(), 15007u);
  EXPECT_TRUE(SameBar(got[0], stored[5000]));
  EXPECT_TRUE(SameBar(got[14999], stored[19999]));
  EXPECT_EQ(+got[15006].close, 50006);

  // Bars received before the kept ones go in front; the oldest stored ones
  // beyond MaxDataRecords are dropped again.
  const std::vector<WireBar> early = ToWire(DayBars(Day(1900, 1, 1), 3, 70000));
  ASSERT_TRUE(MergeKLineBars("..\\data\\SHFE\\day\\cu1509.da2", early.data(), kCycleDay, 3, store));
  const std::vector<KLineRecord> again = ReadBars(dayFile);
  ASSERT_EQ(again.size(), 15003u);
  EXPECT_EQ(+again[0].close, 70000);
  EXPECT_TRUE(SameBar(again[3], got[7]));
}

// The file's last-write time is the market's current time in UTC, to the
// minute; a night-hours time is first folded to its calendar day.
TEST_F(BarFilesTest, MergeSetsTheLastWriteTime) {
  struct Case {
    DateTimeRecord market;
    PackedMinuteStamp folded;
  } cases[] = {
      {At(2015, 5, 12, 10, 30, 45), Day(2015, 5, 12, 10, 30)},
      {At(2015, 5, 12, 25, 30, 0), Day(2015, 5, 13, 1, 30)},
  };
  for (const Case &c : cases) {
    store->SetMarketTime(c.market);
    const std::vector<WireBar> wire = ToWire(std::vector<KLineRecord>{Bar(Day(2015, 5, 12), 1)});
    ASSERT_TRUE(MergeKLineBars("..\\data\\SHFE\\day\\cu1509.da2", wire.data(), kCycleDay, 1, store));
    const PackedMinuteStamp utc = CReferMgr::Instance()->MarketToUtcStamp(kFutures, c.folded);
    struct tm parts {};
    parts.tm_year = static_cast<int>(utc.Year()) - 1900;
    parts.tm_mon = static_cast<int>(utc.Month()) - 1;
    parts.tm_mday = static_cast<int>(utc.Day());
    parts.tm_hour = static_cast<int>(utc.Hour());
    parts.tm_min = static_cast<int>(utc.Minute());
    struct stat st {};
    ASSERT_EQ(stat(tree.Path(dayFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, timegm(&parts));
  }
}

// A write that cannot be done keeps the old file (the cache is not lost).
TEST_F(BarFilesTest, FailedMergeKeepsTheOldFile) {
  WriteBars(dayFile, DayBars(Day(2015, 1, 1), 5, 1000));
  const std::string before = tree.Read(dayFile);
  // The temporary file cannot be created where a folder of its name stands.
  std::filesystem::create_directories(tree.Path(dayFile + ".~new"));
  const std::vector<WireBar> wire = ToWire(DayBars(Day(2015, 2, 1), 3, 2000));
  EXPECT_FALSE(MergeKLineBars("..\\data\\SHFE\\day\\cu1509.da2", wire.data(), kCycleDay, 3, store));
  EXPECT_EQ(tree.Read(dayFile), before);
  // Nothing to merge, or no path: nothing happens.
  EXPECT_FALSE(MergeKLineBars("..\\data\\SHFE\\day\\cu1509.da2", wire.data(), kCycleDay, 0, store));
  EXPECT_FALSE(MergeKLineBars("", wire.data(), kCycleDay, 3, store));
  EXPECT_FALSE(MergeKLineBars(nullptr, wire.data(), kCycleDay, 3, store));
  EXPECT_EQ(tree.Read(dayFile), before);
}

TEST_F(BarFilesTest, MergeCreatesTheFolder) {
  const std::vector<WireBar> wire = ToWire(std::vector<KLineRecord>{Bar(Day(2015, 5, 12, 9, 35), 1)});
  ASSERT_TRUE(MergeKLineBars("..\\data\\SHFE\\min5\\cu1509.mi2", wire.data(), kCycleMin5, 1, nullptr));
  EXPECT_EQ(ReadBars(File("min5", "cu1509.mi2")).size(), 1u);
}

}  // namespace
}  // namespace seriestest
