// Records, paths, and the files of the current day: ticks, recent ticks and
// trend, with the stale rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "market/series/StoreFiles.h"
#include "tests/market/series/SeriesTree.h"

namespace seriestest {
namespace {

// Hours up to 24 pass through unchanged, while larger ones lose 24. For example, 25 becomes 1 and
// 47 becomes 23. The seconds are dropped and the leading field of the minute stamp is 0.
TEST(HistoryRecordsTest, SecondStampToMinuteStamp) {
  struct Case {
    uint32_t hour, expectHour;
  } cases[] = {{0, 0}, {9, 9}, {23, 23}, {24, 24}, {25, 1}, {30, 6}, {47, 23}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.hour);
    // The same day, minute and second in every case, so only the hour varies; the 59 seconds must
    // vanish from the result.
    const PackedMinuteStamp m = SecondStampToMinuteStamp(PackedSecondStamp::Make(5, 12, c.hour, 41, 59));
    EXPECT_EQ(m, PackedMinuteStamp::Make(0, 5, 12, c.expectHour, 41));
  }
}

// A request stamp is six raw bytes: two bytes of the unused field, then the four-byte stamp.
TEST(HistoryRecordsTest, RequestStampAndFileKinds) {
  RequestStamp r = MakeRequestStamp(Day(2015, 5, 12, 9, 30));
  EXPECT_EQ(r.unused, 0);
  EXPECT_EQ(r.stamp, Day(2015, 5, 12, 9, 30));
  const std::string bytes = Raw(r);
  uint32_t stamp = 0;
  // Reads the stamp straight out of the raw bytes at offset 2, pinning the layout rather than just
  // the field access.
  std::memcpy(&stamp, bytes.data() + 2, 4);
  EXPECT_EQ(stamp, Day(2015, 5, 12, 9, 30).value);
  r.unused = 7;
  // The unused field is set to 7 first, so the all-zero result proves clearing covers it too, not
  // only the stamp.
  ClearRequestStamp(r);
  EXPECT_EQ(Raw(r), std::string(6, '\0'));

  struct Kind {
    int32_t code;
    const char *folder, *extension;
  } kinds[] = {{1, "min1", ".m12"}, {4, "min5", ".mi2"}, {7, "min60", ".hr2"}, {8, "day", ".da2"}};
  // Each known kind code yields both its folder name and its file extension.
  for (const Kind &k : kinds) {
    BarFileKind out;
    ASSERT_TRUE(BarFileKindOf(k.code, out));
    EXPECT_STREQ(out.folder, k.folder);
    EXPECT_STREQ(out.extension, k.extension);
  }
  // Only codes 1, 4, 7 and 8 are known; neighbours, larger codes and a negative code are all
  // refused.
  for (int32_t bad : {0, 2, 3, 5, 9, 12, -1}) {
    BarFileKind out;
    EXPECT_FALSE(BarFileKindOf(bad, out)) << bad;
  }
}

// Builds raw file images (header bytes followed by record bytes) and writes them into the
// fixture's tree, so the readers see exactly these bytes.
class DayFilesTest : public SeriesTest {
 protected:
  // The `extra` bytes of 'x' form a torn final record that is shorter than a whole tick.
  static std::string TickFile(const TickFileHeader &h, const std::vector<TickRecord> &ticks, size_t extra = 0) {
    return Raw(h) + storetest::Bytes(ticks) + std::string(extra, 'x');
  }
  // Tick i sits at 09:30 plus i seconds, with price 3000+i and volume 100*(i+1). Tick 6 therefore
  // has price 3006 and volume 700, as checked below.
  static std::vector<TickRecord> Ticks(int n) {
    std::vector<TickRecord> ticks;
    for (int i = 0; i < n; ++i) {
      TickRecord t;
      t.time = PackedSecondStamp::Make(5, 12, 9, 30 + i / 60, i % 60);
      t.direction = static_cast<uint8_t>(i % 3);
      t.price = 3000 + i;
      t.volume = 100.0 * (i + 1);
      t.secondQuantity = static_cast<float>(i);
      ticks.push_back(t);
    }
    return ticks;
  }
  // A header with `announced` left at 0 unless given.
  static TickFileHeader TickHeader(const DateTimeRecord &created, int32_t announced = 0) {
    TickFileHeader h;
    h.created = created;
    h.announced = announced;
    return h;
  }
  // Zeroing the whole header first keeps padding bytes fixed, so headers can be compared byte for
  // byte with Raw.
  static TrendHeader TrendHead(const DateTimeRecord &written) {
    TrendHeader h;
    std::memset(static_cast<void *>(&h), 0, sizeof h);
    h.time = written;
    h.pointFormat = 2;
    h.prevClose = 2990;
    h.prevSettle = 2995;
    h.prevOpenInt = 1234;
    h.secondSideVolume = 5.5f;
    h.firstSideVolume = 6.5f;
    h.dayVolume = 777;
    return h;
  }
  // Points are zeroed for the same reason: the test compares them as raw bytes.
  static std::vector<TrendPoint> Points(int n) {
    std::vector<TrendPoint> points(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      std::memset(static_cast<void *>(&points[i]), 0, sizeof(TrendPoint));
      points[i].price = 3000 + i;
      points[i].volume = 10.0 * i;
      points[i].amount = 1000.0 * i;
      points[i].counter1 = i;
      points[i].avgPrice = 2999;
    }
    return points;
  }
};

TEST_F(DayFilesTest, TickFilesRoundTrip) {
  const std::vector<TickRecord> ticks = Ticks(40);
  // The main tick file carries 13 stray bytes after its 40 records; the recent file (.nt2) is
  // separate and holds 7 records.
  tree.Write(File("tick", "cu1509.tk1"), TickFile(TickHeader(At(2015, 5, 12, 9, 0), 900), ticks, 13));
  tree.Write(File("tick", "cu1509.nt2"), TickFile(TickHeader(At(2015, 5, 12, 9, 5)), Ticks(7)));

  EXPECT_EQ(CountTicks(*store, kCopper), 40);  // the torn tail record is not counted
  EXPECT_EQ(CountRecentTicks(*store, kCopper), 7);

  // `count` goes in as the buffer's capacity in records and comes back as the number of records
  // read.
  std::vector<TickRecord> read(64);
  int32_t count = 64;
  ASSERT_TRUE(ReadTicks(*store, read.data(), kCopper, count));
  ASSERT_EQ(count, 40);
  EXPECT_EQ(storetest::Bytes(std::vector<TickRecord>(read.begin(), read.begin() + 40)), storetest::Bytes(ticks));

  count = 5;  // the buffer holds 5: the first 5 records
  // Six slots for a capacity of 5, so the zero price in slot 5 shows nothing was written past the
  // count.
  read.assign(6, TickRecord{});
  ASSERT_TRUE(ReadTicks(*store, read.data(), kCopper, count));
  EXPECT_EQ(count, 5);
  EXPECT_EQ(+read[4].price, 3004);
  EXPECT_EQ(+read[5].price, 0);

  count = 64;
  read.assign(64, TickRecord{});
  ASSERT_TRUE(ReadRecentTicks(*store, read.data(), kCopper, count));
  EXPECT_EQ(count, 7);
  EXPECT_EQ(+read[6].price, 3006);
  EXPECT_EQ(+read[6].volume, 700.0);

  // Other instruments have no files.
  EXPECT_EQ(CountTicks(*store, 0), 0);
  // A failed read also resets the count to 0 instead of leaving the caller's 10.
  count = 10;
  EXPECT_FALSE(ReadTicks(*store, read.data(), 0, count));
  EXPECT_EQ(count, 0);
  // Indexes beyond the instruments read nothing.
  EXPECT_EQ(CountTicks(*store, 500), 0);
}

// The trailing "abc" is less than a whole point and is not counted.
TEST_F(DayFilesTest, TrendFileRoundTrip) {
  const std::vector<TrendPoint> points = Points(30);
  const TrendHeader header = TrendHead(At(2015, 5, 12, 10, 29, 7));
  tree.Write(File("trend", "cu1509.tr4"), Raw(header) + storetest::Bytes(points) + "abc");
  EXPECT_EQ(CountTrendPoints(*store, kCopper), 30);

  std::vector<TrendPoint> read(40);
  TrendHeader got{};
  int32_t count = 40;
  ASSERT_TRUE(ReadTrend(*store, read.data(), kCopper, count, &got));
  ASSERT_EQ(count, 30);
  EXPECT_EQ(Raw(got), Raw(header));
  EXPECT_EQ(storetest::Bytes(std::vector<TrendPoint>(read.begin(), read.begin() + 30)), storetest::Bytes(points));

  // Header only: no point buffer, the count still bounded by the file.
  count = 1000;
  // With no point buffer only the header is filled, but the count is still cut from 1000 to the
  // file's 30.
  ASSERT_TRUE(ReadTrend(*store, nullptr, kCopper, count, &got));
  EXPECT_EQ(count, 30);
  count = 12;
  // A null header pointer is accepted, and the count of 12 limits how many points are copied.
  ASSERT_TRUE(ReadTrend(*store, read.data(), kCopper, count, nullptr));
  EXPECT_EQ(count, 12);

  // A file of 48 bytes holds no header.
  tree.Write(File("trend", "cu1509.tr4"), Raw(header).substr(0, 48));
  // A short file fails the read and zeroes the count.
  count = 10;
  EXPECT_FALSE(ReadTrend(*store, read.data(), kCopper, count, &got));
  EXPECT_EQ(count, 0);
}

// The stale rule over all three files: which headers survive a count.
TEST_F(DayFilesTest, StaleRule) {
  // Each case fixes the header's creation time and the market state, and whether files with that
  // header should survive.
  struct Case {
    const char *name;
    DateTimeRecord created;
    uint8_t state;
    bool kept;
  } cases[] = {
      {"today after the open", At(2015, 5, 12, 9, 0), kMarketTrading, true},
      {"today, trading, before the open", At(2015, 5, 12, 8, 59), kMarketTrading, false},
      {"today, dormant, before the open", At(2015, 5, 12, 8, 0), kMarketDormant, false},
      {"today, initialising, before the open", At(2015, 5, 12, 8, 0), kMarketInitializing, true},
      {"yesterday", At(2015, 5, 11, 14, 0), kMarketTrading, false},
      {"yesterday while initialising", At(2015, 5, 11, 14, 0), kMarketInitializing, false},
      {"another month", At(2015, 4, 12, 10, 0), kMarketTrading, false},
      {"another year", At(2014, 5, 12, 10, 0), kMarketTrading, false},
      // A damaged header whose minutes of day do not fit 32 bits.
      {"today, an hour far before the open", At(2015, 5, 12, -40000000, 0), kMarketTrading, false},
  };
  // All three files are rewritten for each case because a stale count deletes them.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    store->marketState = c.state;
    const std::string tk1 = File("tick", "cu1509.tk1");
    const std::string nt2 = File("tick", "cu1509.nt2");
    const std::string tr4 = File("trend", "cu1509.tr4");
    tree.Write(tk1, TickFile(TickHeader(c.created), Ticks(3)));
    tree.Write(nt2, TickFile(TickHeader(c.created), Ticks(2)));
    tree.Write(tr4, Raw(TrendHead(c.created)) + storetest::Bytes(Points(4)));

    // A stale file counts as 0 and is also removed from the tree; a kept file stays.
    EXPECT_EQ(CountTicks(*store, kCopper), c.kept ? 3 : 0);
    EXPECT_EQ(tree.Exists(tk1), c.kept);
    EXPECT_EQ(CountRecentTicks(*store, kCopper), c.kept ? 2 : 0);
    EXPECT_EQ(tree.Exists(nt2), c.kept);
    EXPECT_EQ(CountTrendPoints(*store, kCopper), c.kept ? 4 : 0);
    EXPECT_EQ(tree.Exists(tr4), c.kept);

    // The readers apply the same rule.
    tree.Write(tk1, TickFile(TickHeader(c.created), Ticks(3)));
    std::vector<TickRecord> read(8);
    int32_t count = 8;
    // ReadTicks returns false for a stale file and deletes it just as the count does.
    EXPECT_EQ(ReadTicks(*store, read.data(), kCopper, count), c.kept);
    EXPECT_EQ(count, c.kept ? 3 : 0);
    EXPECT_EQ(tree.Exists(tk1), c.kept);

    tree.Write(tr4, Raw(TrendHead(c.created)) + storetest::Bytes(Points(4)));
    // The Drop functions apply the rule alone, removing a stale file without reading it.
    DropStaleTrend(*store, kCopper);
    EXPECT_EQ(tree.Exists(tr4), c.kept);
    tree.Write(nt2, TickFile(TickHeader(c.created), Ticks(2)));
    DropStaleRecentTicks(*store, kCopper);
    EXPECT_EQ(tree.Exists(nt2), c.kept);
    tree.Write(tk1, TickFile(TickHeader(c.created), Ticks(2)));
    DropStaleTicks(*store, kCopper);
    EXPECT_EQ(tree.Exists(tk1), c.kept);
  }
  // A file too short for its header is dropped.
  store->marketState = kMarketTrading;
  // Twenty zero bytes cannot hold a tick header, so the file is deleted even though the market is
  // trading.
  tree.Write(File("tick", "cu1509.tk1"), std::string(20, '\0'));
  EXPECT_EQ(CountTicks(*store, kCopper), 0);
  EXPECT_FALSE(tree.Exists(File("tick", "cu1509.tk1")));
}

// A night market's file written at 21:00 belongs to the day whose market
// time runs on past midnight in the night-hours form.
TEST_F(DayFilesTest, StaleRuleUsesTheMarketTimesDate) {
  // 1260 minutes is 21:00. A file is fresh from that minute of the market day on, even though the
  // market clock reads 25:30 on the 11th.
  store->info.dayOpen = 1260;
  store->SetMarketTime(At(2015, 5, 11, 25, 30));  // Tuesday 01:30 as Monday 25:30
  // Created at 21:00 on the 11th, exactly at the open, so it is kept. The 20:00 file below is
  // before the open and is dropped.
  tree.Write(File("tick", "cu1509.tk1"), TickFile(TickHeader(At(2015, 5, 11, 21, 0)), Ticks(3)));
  EXPECT_EQ(CountTicks(*store, kCopper), 3);
  tree.Write(File("tick", "cu1509.tk1"), TickFile(TickHeader(At(2015, 5, 11, 20, 0)), Ticks(3)));
  EXPECT_EQ(CountTicks(*store, kCopper), 0);
}

// Paths are built with backslashes under the exchange's data folder; an unknown kind code such as
// 3 gives an empty path.
TEST_F(DayFilesTest, PathsRefuseUnsafeCodes) {
  EXPECT_EQ(BarFilePath(*store, "cu1509", kBarFileDay), "..\\data\\SHFE\\day\\cu1509.da2");
  EXPECT_EQ(BarFilePath(*store, "cu1509", kBarFileMin1), "..\\data\\SHFE\\min1\\cu1509.m12");
  EXPECT_EQ(BarFilePath(*store, "cu1509", 3), "");
  // Only the date goes into the history day file name: the 10:30 time is ignored.
  EXPECT_EQ(HistoryDayFilePath(*store, "cu1509", Day(2015, 5, 12, 10, 30)),
            "..\\data\\SHFE\\htrend\\cu1509" + std::to_string(Day(2015, 5, 12).value) + ".ot4");
  EXPECT_EQ(InstrumentFilePath(*store, "weight", "cu1509", ".wgt"), "..\\data\\SHFE\\weight\\cu1509.wgt");
  // Refused codes include empty ones, codes starting with a dot, codes with either slash, a space
  // or a control character. Each path builder returns an empty string for all of them.
  for (const char *bad : {"", "..", ".hidden", "..\\..\\cfg\\x", "a/b", "a\\b", "a b", "x\x01"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(BarFilePath(*store, bad, kBarFileDay), "");
    EXPECT_EQ(HistoryDayFilePath(*store, bad, Day(2015, 5, 12)), "");
    EXPECT_EQ(InstrumentFilePath(*store, "tick", bad, ".tk1"), "");
  }

  // An instrument whose code cannot be a file name reads and writes nothing:
  // a file planted where its path would lead is never touched.
  std::strcpy(store->names[kCopper].code, "..");
  // The file that the ".." code would name if it were allowed (".." plus ".tk1").
  tree.Write("Zenk/data/SHFE/tick/...tk1", TickFile(TickHeader(At(2014, 1, 1)), Ticks(3)));
  EXPECT_EQ(CountTicks(*store, kCopper), 0);
  // Counting neither read this file nor deleted it as stale, though its 2014 header would be
  // stale.
  EXPECT_TRUE(tree.Exists("Zenk/data/SHFE/tick/...tk1"));
  KLineRecord *buffer = nullptr;
  int32_t count = 0;
  // A code containing separators makes the kline read fail with a zero count.
  EXPECT_FALSE(ReadKLineFile(*store, buffer, "../../x", count, kBarFileDay, 0));
  EXPECT_EQ(count, 0);
  MemFree(buffer);
}

}  // namespace
}  // namespace seriestest
