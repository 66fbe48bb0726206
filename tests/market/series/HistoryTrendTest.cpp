// The multi-day history trend file: merging received days and reading them
// back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "market/series/StoreFiles.h"
#include "tests/market/series/SeriesTree.h"

namespace seriestest {
namespace {

class HistoryTrendTest : public SeriesTest {
 protected:
  static constexpr size_t kBlock = kCopperPoints * 52 + 49;
  const std::string allFile = File("htrend", "cu1509.ot4");

  static TrendHeader DayHeader(PackedMinuteStamp date, int32_t tag) {
    TrendHeader h;
    std::memset(static_cast<void *>(&h), 0, sizeof h);
    h.time.SetDate(static_cast<int32_t>(date.Year()), static_cast<int32_t>(date.Month()),
                   static_cast<int32_t>(date.Day()));
    h.pointFormat = 3;
    h.prevClose = tag;
    h.prevSettle = tag + 1;
    h.prevOpenInt = static_cast<uint32_t>(tag + 2);
    return h;
  }
  static HistoryTrendPoint Point(int32_t price, double volume, int32_t openInt = 500) {
    HistoryTrendPoint p;
    std::memset(static_cast<void *>(&p), 0, sizeof p);
    p.price = price;
    p.avgPrice = price - 1;
    p.openInt = openInt;
    p.volume = volume;
    p.amount = volume * 10;
    p.counter1 = 11;
    p.counter2 = 12;
    p.counter3 = 13;
    p.otherVolume = volume / 2;
    p.sideVolume = volume / 2;
    return p;
  }
  // A full day whose prices carry the tag.
  static std::vector<HistoryTrendPoint> FullDay(int32_t tag) {
    std::vector<HistoryTrendPoint> points;
    for (int i = 0; i < kCopperPoints; ++i) points.push_back(Point(tag + i, 1.0 + i));
    return points;
  }
  std::string DayFile(PackedMinuteStamp date) const {
    return File("htrend", "cu1509" +
                              std::to_string(Day(static_cast<int>(date.Year()), static_cast<int>(date.Month()),
                                                 static_cast<int>(date.Day()))
                                                 .value) +
                              ".ot4");
  }
  // Writes the received day file and merges it.
  bool Receive(PackedMinuteStamp date, const std::vector<HistoryTrendPoint> &points, int32_t tag,
               const std::string &tail = "") {
    tree.Write(DayFile(date), Raw(DayHeader(date, tag)) + storetest::Bytes(points) + tail);
    return MergeHistoryTrendDay(*store, kCopper, date);
  }
  std::vector<HistoryTrendPoint> Read(PackedMinuteStamp date, bool expectFound = true, TrendHeader *header = nullptr,
                                      int32_t *reference = nullptr) {
    std::vector<HistoryTrendPoint> points(kMaxHistoryTrendPoints);
    int32_t count = -1;
    int32_t ref = -1;
    const bool found = ReadHistoryTrend(*store, kCopper, date, points.data(), count, ref, header);
    EXPECT_EQ(found, expectFound);
    if (!found) {
      EXPECT_EQ(count, 0);
      return {};
    }
    EXPECT_EQ(count, kCopperPoints);
    if (reference != nullptr) *reference = ref;
    points.resize(static_cast<size_t>(count));
    return points;
  }
  // Dates of the blocks as stored.
  std::vector<int> Dates() const {
    const std::string bytes = tree.Read(allFile);
    std::vector<int> dates;
    int32_t p = 0;
    std::memcpy(&p, bytes.data(), 4);
    EXPECT_EQ(p, kCopperPoints);
    EXPECT_EQ((bytes.size() - 4) % kBlock, 0u);
    for (size_t at = 4; at + kBlock <= bytes.size(); at += kBlock) {
      TrendHeader h;
      std::memcpy(&h, bytes.data() + at, sizeof h);
      dates.push_back(h.time.month * 100 + h.time.day);
    }
    return dates;
  }
};

TEST_F(HistoryTrendTest, RoundTrip) {
  const std::vector<HistoryTrendPoint> day = FullDay(3000);
  ASSERT_TRUE(Receive(Day(2015, 5, 8), day, 2900));
  EXPECT_EQ(tree.Read(allFile).size(), 4 + kBlock);
  TrendHeader header{};
  int32_t reference = 0;
  const std::vector<HistoryTrendPoint> got = Read(Day(2015, 5, 8, 10, 15), true, &header, &reference);
  EXPECT_EQ(storetest::Bytes(got), storetest::Bytes(day));
  EXPECT_EQ(Raw(header), Raw(DayHeader(Day(2015, 5, 8), 2900)));
  EXPECT_EQ(reference, 2901);  // futures are settlement-priced: the previous settlement

  // Without a point buffer only the header and count come back.
  int32_t count = 0;
  TrendHeader only{};
  ASSERT_TRUE(ReadHistoryTrend(*store, kCopper, Day(2015, 5, 8), nullptr, count, reference, &only));
  EXPECT_EQ(count, kCopperPoints);
  EXPECT_EQ(+only.prevClose, 2900);
  EXPECT_TRUE(ReadTrendHeaderOf(kFutures, "cu1509", Day(2015, 5, 8), &only));
  EXPECT_FALSE(ReadTrendHeaderOf(kFutures, "cu1509", Day(2015, 5, 9), &only));

  // Dates outside or between the cached days.
  Read(Day(2015, 5, 7), false);
  Read(Day(2015, 5, 9), false);
  // The handle form reads the same.
  std::vector<HistoryTrendPoint> points(kMaxHistoryTrendPoints);
  ASSERT_TRUE(ReadHistoryTrend(STKPTR(kFutures, kCopper), Day(2015, 5, 8), points.data(), count, reference, 0, nullptr));
  EXPECT_EQ(+points[5].price, 3005);
}

TEST_F(HistoryTrendTest, DaysAreInsertedInOrderAndReplacedInPlace) {
  ASSERT_TRUE(Receive(Day(2015, 5, 10), FullDay(1000), 1));
  ASSERT_TRUE(Receive(Day(2015, 5, 14), FullDay(1400), 1));
  ASSERT_TRUE(Receive(Day(2015, 5, 12), FullDay(1200), 1));  // between
  ASSERT_TRUE(Receive(Day(2015, 5, 2), FullDay(200), 1));    // before all
  ASSERT_TRUE(Receive(Day(2015, 5, 20), FullDay(2000), 1));  // after all
  ASSERT_TRUE(Receive(Day(2015, 5, 11), FullDay(1100), 1));
  EXPECT_EQ(Dates(), (std::vector<int>{502, 510, 511, 512, 514, 520}));
  const size_t size = tree.Read(allFile).size();

  // A day already cached is replaced where it is; the file does not grow.
  ASSERT_TRUE(Receive(Day(2015, 5, 12), FullDay(7200), 9));
  EXPECT_EQ(tree.Read(allFile).size(), size);
  EXPECT_EQ(Dates(), (std::vector<int>{502, 510, 511, 512, 514, 520}));
  TrendHeader header{};
  EXPECT_EQ(Read(Day(2015, 5, 12), true, &header)[0].price, 7200);
  EXPECT_EQ(+header.prevClose, 9);
  for (int d : {2, 10, 11, 14, 20}) {
    SCOPED_TRACE(d);
    const int32_t expect = d == 2 ? 200 : d * 100;
    EXPECT_EQ(Read(Day(2015, 5, d))[1].price, expect + 1);
  }
  Read(Day(2015, 5, 13), false);
  Read(Day(2015, 5, 1), false);
  Read(Day(2015, 5, 21), false);
}

// Minutes without a trade at the start show the first traded price, later
// ones their predecessor's, with zero volumes; a short day is completed from
// its last point.
TEST_F(HistoryTrendTest, MissingMinutesAreFilled) {
  std::vector<HistoryTrendPoint> points;
  for (int i = 0; i < 3; ++i) points.push_back(Point(0, 0, 0));
  points.push_back(Point(3100, 40, 700));
  points.push_back(Point(0, 55, 0));  // no trade in the middle
  points.push_back(Point(3120, 60, 720));
  ASSERT_TRUE(Receive(Day(2015, 5, 8), points, 1));
  const std::vector<HistoryTrendPoint> got = Read(Day(2015, 5, 8));
  ASSERT_EQ(got.size(), static_cast<size_t>(kCopperPoints));
  for (int i : {0, 1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(+got[i].price, 3100);
    EXPECT_EQ(+got[i].avgPrice, 3099);
    EXPECT_EQ(+got[i].volume, 0.0);
    EXPECT_EQ(+got[i].amount, 0.0);
    EXPECT_EQ(+got[i].sideVolume, 0.0);
  }
  EXPECT_EQ(+got[3].volume, 40.0);
  EXPECT_EQ(+got[4].price, 3100);
  EXPECT_EQ(+got[4].volume, 0.0);
  EXPECT_EQ(+got[5].price, 3120);
  // The tail after the six points read copies the last one, volumes 0.
  for (int i : {6, 100, kCopperPoints - 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(+got[i].price, 3120);
    EXPECT_EQ(+got[i].avgPrice, 3119);
    EXPECT_EQ(+got[i].openInt, 720);
    EXPECT_EQ(+got[i].counter1, 11);
    EXPECT_EQ(+got[i].counter3, 13);
    EXPECT_EQ(+got[i].volume, 0.0);
    EXPECT_EQ(+got[i].otherVolume, 0.0);
  }
}

// Futures markets: the minutes before the first volume take the open
// interest of their successor when read.
TEST_F(HistoryTrendTest, OpenInterestBeforeTheFirstVolume) {
  std::vector<HistoryTrendPoint> points = FullDay(3000);
  for (int i = 0; i < 4; ++i) {
    points[i].volume = 0;
    points[i].openInt = 100 + i;
  }
  points[4].openInt = 999;
  ASSERT_TRUE(Receive(Day(2015, 5, 8), points, 1));
  const std::vector<HistoryTrendPoint> got = Read(Day(2015, 5, 8));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i].openInt, 999) << i;
  EXPECT_EQ(+got[5].openInt, +points[5].openInt);
}

// A received day without a whole point is skipped: the cached days stay.
TEST_F(HistoryTrendTest, BadDayIsSkipped) {
  ASSERT_TRUE(Receive(Day(2015, 5, 8), FullDay(3000), 1));
  const std::string before = tree.Read(allFile);
  EXPECT_FALSE(Receive(Day(2015, 5, 9), {}, 1, std::string(51, '\x01')));  // 100 bytes
  EXPECT_EQ(tree.Read(allFile), before);
  EXPECT_FALSE(Receive(Day(2015, 5, 9), {}, 1));  // a header alone
  EXPECT_EQ(Dates(), (std::vector<int>{508}));
  // 101 bytes hold one whole point: the day is taken.
  tree.Write(DayFile(Day(2015, 5, 9)), Raw(DayHeader(Day(2015, 5, 9), 1)) + std::string(52, '\0'));
  EXPECT_TRUE(MergeHistoryTrendDay(*store, kCopper, Day(2015, 5, 9)));
  EXPECT_EQ(Dates(), (std::vector<int>{508, 509}));
  // No day file at all.
  EXPECT_FALSE(MergeHistoryTrendDay(*store, kCopper, Day(2015, 6, 1)));
  EXPECT_FALSE(MergeHistoryTrendDay(*store, 500, Day(2015, 5, 8)));
}

// A multi-day file of another points-per-day is restarted by the next day.
TEST_F(HistoryTrendTest, OtherPointsPerDayRestarts) {
  ASSERT_TRUE(Receive(Day(2015, 5, 8), FullDay(3000), 1));
  ASSERT_TRUE(Receive(Day(2015, 5, 11), FullDay(3000), 1));
  std::string bytes = tree.Read(allFile);
  const int32_t other = 241;
  std::memcpy(bytes.data(), &other, 4);
  tree.Write(allFile, bytes);
  ASSERT_TRUE(Receive(Day(2015, 5, 12), FullDay(5000), 1));
  EXPECT_EQ(Dates(), (std::vector<int>{512}));
  EXPECT_EQ(Read(Day(2015, 5, 12))[0].price, 5000);
}

TEST_F(HistoryTrendTest, CorruptFilesAreCutBack) {
  // Another points-per-day: emptied.
  ASSERT_TRUE(Receive(Day(2015, 5, 8), FullDay(3000), 1));
  std::string bytes = tree.Read(allFile);
  const int32_t other = 100;
  std::memcpy(bytes.data(), &other, 4);
  tree.Write(allFile, bytes);
  Read(Day(2015, 5, 8), false);
  EXPECT_EQ(tree.Read(allFile).size(), 0u);

  // Only P and a piece of a header: cut to P.
  const int32_t p = kCopperPoints;
  tree.Write(allFile, Raw(p) + std::string(30, '\0'));
  Read(Day(2015, 5, 8), false);
  EXPECT_EQ(tree.Read(allFile).size(), 4u);

  // A torn last block: the whole blocks are still read; the date of the
  // torn block is not found.
  ASSERT_TRUE(Receive(Day(2015, 5, 8), FullDay(3000), 1));
  ASSERT_TRUE(Receive(Day(2015, 5, 11), FullDay(3100), 1));
  bytes = tree.Read(allFile);
  tree.Write(allFile, bytes + Raw(DayHeader(Day(2015, 5, 12), 1)) + std::string(100, '\0'));
  EXPECT_EQ(Read(Day(2015, 5, 11))[0].price, 3100);
  Read(Day(2015, 5, 12), false);
  // The next merge drops the torn tail.
  ASSERT_TRUE(Receive(Day(2015, 5, 12), FullDay(3200), 1));
  EXPECT_EQ(Dates(), (std::vector<int>{508, 511, 512}));
  Read(Day(2015, 5, 1), false);
}

TEST_F(HistoryTrendTest, ReadTrendHeaderOfToday) {
  TrendHeader today;
  std::memset(static_cast<void *>(&today), 0, sizeof today);
  today.time = At(2015, 5, 12, 10, 29);
  today.prevClose = 4321;
  tree.Write(File("trend", "cu1509.tr4"), Raw(today));
  TrendHeader got{};
  ASSERT_TRUE(ReadTrendHeaderOf(kFutures, "CU1509", Day(2015, 5, 12), &got));  // codes without regard to case
  EXPECT_EQ(+got.prevClose, 4321);
  EXPECT_FALSE(ReadTrendHeaderOf(kFutures, "zz", Day(2015, 5, 12), &got));
  EXPECT_FALSE(ReadTrendHeaderOf(kFutures, "cu1509", Day(2015, 5, 12), nullptr));
  EXPECT_FALSE(ReadTrendHeaderOf(77, "cu1509", Day(2015, 5, 12), &got));
}

// The points per day follow the kind's minutes, clamped so that a day never
// outgrows the 1444-record buffers.
TEST_F(HistoryTrendTest, PointsPerDayAreClamped) {
  MarketKindRecord &kind = store->info.kinds[0];
  kind.sessionCount = 2;
  kind.sessionOpen[0] = 0;
  kind.sessionClose[0] = 1440;
  kind.sessionOpen[1] = 1440;
  kind.sessionClose[1] = 2880;
  EXPECT_EQ(HistoryPointsPerDay(*store, kCopper), kMaxHistoryTrendPoints);
  kind.sessionCount = 1;
  kind.sessionClose[0] = 1443;
  EXPECT_EQ(HistoryPointsPerDay(*store, kCopper), 1444);
  kind.sessionClose[0] = 0;
  kind.sessionOpen[0] = 100;
  EXPECT_EQ(HistoryPointsPerDay(*store, kCopper), 1);
  // Such a day still fits the largest buffer.
  kind.sessionOpen[0] = 0;
  kind.sessionClose[0] = 5000;
  std::vector<HistoryTrendPoint> day(kMaxHistoryTrendPoints + 10, Point(10, 1));
  ASSERT_TRUE(Receive(Day(2015, 5, 8), day, 1));
  std::vector<HistoryTrendPoint> out(kMaxHistoryTrendPoints);
  int32_t count = 0;
  int32_t reference = 0;
  ASSERT_TRUE(ReadHistoryTrend(*store, kCopper, Day(2015, 5, 8), out.data(), count, reference, nullptr));
  EXPECT_EQ(count, kMaxHistoryTrendPoints);
}

}  // namespace
}  // namespace seriestest
