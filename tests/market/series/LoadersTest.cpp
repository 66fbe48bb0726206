// Handle-level loaders: buffers, the cache they read and the requests they
// queue through the series hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "market/series/StoreFiles.h"
#include "tests/market/series/SeriesTree.h"

namespace seriestest {
namespace {

// Installs recording hooks for every request kind, so each test can compare the exact requests a
// loader issued, in order, against the strings in `calls`.
class LoadersTest : public SeriesTest {
 protected:
  void SetUp() override {
    SeriesTest::SetUp();
    ScriptedSeriesRequests &hooks = *seriesRequests;
    // The lambda reads `clientExists` on every call, so a test can flip the field mid-test and the
    // next loader call sees the new value.
    hooks.infoClientExists = [this] { return clientExists; };
    hooks.requestRecentTicks = [this](int32_t market, int32_t index, int32_t count, uint32_t request) {
      // Records the count the loader asks for as well as market, instrument and request value; the
      // tick test shows the loader passes 50 here.
      calls.push_back("recent " + std::to_string(market) + " " + std::to_string(index) + " " + std::to_string(count) +
                      " " + std::to_string(request));
    };
    hooks.requestTicks = [this](int32_t market, int32_t index, uint32_t request) {
      calls.push_back("ticks " + std::to_string(market) + " " + std::to_string(index) + " " + std::to_string(request));
    };
    hooks.requestTrend = [this](int32_t market, int32_t index, uint32_t request) {
      calls.push_back("trend " + std::to_string(market) + " " + std::to_string(index) + " " + std::to_string(request));
    };
    hooks.requestHistoryTrend = [this](int32_t market, int32_t index, PackedMinuteStamp date, uint32_t request) {
      calls.push_back("htrend " + std::to_string(market) + " " + std::to_string(index) + " " +
                      std::to_string(date.value) + " " + std::to_string(request));
    };
    // The K-line hook's argument order (force, cycle, minutes, backfill, request) fixes the field
    // order of the expected strings in the K-line test.
    hooks.requestKLine = [this](int32_t market, int32_t index, int32_t force, int32_t cycle, int32_t minutes,
                                int32_t backfill, uint32_t request) {
      calls.push_back("kline " + std::to_string(market) + " " + std::to_string(index) + " " + std::to_string(force) +
                      " " + std::to_string(cycle) + " " + std::to_string(minutes) + " " + std::to_string(backfill) +
                      " " + std::to_string(request));
    };
  }

  // Writes a tick file: a header with a fixed creation time, then `n` records whose prices run
  // 100, 101, ..., 100 + n - 1, so the last price read back reveals how many records arrived.
  void WriteTicks(const std::string &name, int n) const {
    TickFileHeader h{};
    h.created = At(2015, 5, 12, 9, 0);
    std::vector<TickRecord> ticks(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      // Zeroing each record first keeps every field but the price, and any padding, at a known
      // value in the written bytes.
      std::memset(static_cast<void *>(&ticks[i]), 0, sizeof(TickRecord));
      ticks[i].price = 100 + i;
    }
    tree.Write(File("tick", name), Raw(h) + storetest::Bytes(ticks));
  }

  bool clientExists = true;
  std::vector<std::string> calls;
  // Futures market index 1, instrument index 1; the `1 1` in the recorded requests comes from this
  // handle.
  const STKPTR copper{kFutures, kCopper};
};

TEST_F(LoadersTest, TickLoadersReallocateSmallBuffersAndRequest) {
  WriteTicks("cu1509.tk1", 30);
  WriteTicks("cu1509.nt2", 8);
  // A 21-byte block is far smaller than 30 records, so `LoadTicks` must grow it; the size check
  // below proves it was replaced.
  auto *buffer = static_cast<TickRecord *>(MemAlloc(21));
  int32_t count = 0;
  ASSERT_TRUE(LoadTicks(buffer, copper, count, 17));
  EXPECT_EQ(count, 30);
  EXPECT_GE(MemSize(buffer), 30u * 21);
  // 100 + 29 = 129 confirms all 30 records of the `tk1` file were copied.
  EXPECT_EQ(+buffer[29].price, 129);
  // A large enough buffer is kept.
  TickRecord *same = buffer;
  // `LoadRecentTicks` reads the 8-record `nt2` file; the buffer already holds 30 records, so the
  // pointer stays the same.
  ASSERT_TRUE(LoadRecentTicks(buffer, copper, count, 18));
  EXPECT_EQ(buffer, same);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(+buffer[7].price, 107);
  EXPECT_EQ(calls, (std::vector<std::string>{"ticks 1 1 17", "recent 1 1 50 18"}));
  // The count comes from the `tk1` file, not from the last load, which left `count` at 8.
  EXPECT_EQ(CountTicksOf(copper), 30);

  // No request value or no client: no request.
  calls.clear();
  // A request value of 0 still reads the file but issues no request.
  ASSERT_TRUE(LoadTicks(buffer, copper, count, 0));
  clientExists = false;
  ASSERT_TRUE(LoadTicks(buffer, copper, count, 5));
  EXPECT_TRUE(calls.empty());

  // Nothing cached: still requested, nothing read.
  clientExists = true;
  const STKPTR other(kFutures, 0);
  // Index 0 exists as a name record but has no file: the request still goes out (`ticks 1 0 3`)
  // while the load fails and `count` is reset to 0.
  EXPECT_FALSE(LoadTicks(buffer, other, count, 3));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"ticks 1 0 3"}));
  MemFree(buffer);

  // A null buffer is allocated.
  buffer = nullptr;
  ASSERT_TRUE(LoadTicks(buffer, copper, count, 0));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(count, 30);
  MemFree(buffer);

  // A handle without a name record reads and asks nothing.
  calls.clear();
  buffer = nullptr;
  // Index 40 has no name record, so neither the read nor the request happens, and the ticks count
  // is 0.
  EXPECT_FALSE(LoadTicks(buffer, STKPTR(kFutures, 40), count, 3));
  EXPECT_FALSE(LoadRecentTicks(buffer, STKPTR(), count, 3));
  EXPECT_EQ(CountTicksOf(STKPTR(kFutures, 40)), 0);
  EXPECT_TRUE(calls.empty());
  MemFree(buffer);
}

TEST_F(LoadersTest, LoadTrend) {
  TrendHeader h;
  std::memset(static_cast<void *>(&h), 0, sizeof h);
  h.time = At(2015, 5, 12, 10, 0);
  h.prevClose = 555;
  std::vector<TrendPoint> points(20);
  for (int i = 0; i < 20; ++i) {
    std::memset(static_cast<void *>(&points[i]), 0, sizeof(TrendPoint));
    points[i].price = 10 + i;
  }
  tree.Write(File("trend", "cu1509.tr4"), Raw(h) + storetest::Bytes(points));
  TrendPoint *buffer = nullptr;
  TrendHeader got{};
  int32_t count = 0;
  // `LoadTrend` allocates the null buffer, copies the file header into `got`, and requests with
  // the trend hook.
  ASSERT_TRUE(LoadTrend(buffer, copper, count, &got, 4));
  EXPECT_EQ(count, 20);
  EXPECT_EQ(+buffer[19].price, 29);
  EXPECT_EQ(+got.prevClose, 555);
  EXPECT_EQ(calls, (std::vector<std::string>{"trend 1 1 4"}));
  MemFree(buffer);
}

TEST_F(LoadersTest, HistoryTrendRequestedWhenMissing) {
  std::vector<HistoryTrendPoint> points(kMaxHistoryTrendPoints);
  int32_t count = 0;
  int32_t reference = 0;
  // The stamp carries 09:30, yet the request below shows only the date's value, so the time of day
  // is dropped.
  EXPECT_FALSE(ReadHistoryTrend(copper, Day(2015, 5, 8, 9, 30), points.data(), count, reference, 33, nullptr));
  // Request value 0 suppresses the second request; only one call is recorded.
  EXPECT_FALSE(ReadHistoryTrend(copper, Day(2015, 5, 8), points.data(), count, reference, 0, nullptr));
  EXPECT_EQ(calls, (std::vector<std::string>{"htrend 1 1 " + std::to_string(Day(2015, 5, 8).value) + " 33"}));

  // Once the day has arrived and been merged it is read, not requested.
  TrendHeader header;
  std::memset(static_cast<void *>(&header), 0, sizeof header);
  header.time.SetDate(2015, 5, 8);
  std::vector<HistoryTrendPoint> day(kCopperPoints);
  for (HistoryTrendPoint &p : day) {
    std::memset(static_cast<void *>(&p), 0, sizeof p);
    p.price = 42;
    p.volume = 1;
  }
  // The day file is named by the instrument code followed by the date's packed value, so it
  // matches the day passed to the merge.
  tree.Write(File("htrend", "cu1509" + std::to_string(Day(2015, 5, 8).value) + ".ot4"),
             Raw(header) + storetest::Bytes(day));
  ASSERT_TRUE(MergeHistoryTrendDay(copper, Day(2015, 5, 8)));
  calls.clear();
  // After merging, the read succeeds with one point per trading minute plus one (226) and asks for
  // nothing.
  ASSERT_TRUE(ReadHistoryTrend(copper, Day(2015, 5, 8), points.data(), count, reference, 33, nullptr));
  EXPECT_EQ(count, kCopperPoints);
  EXPECT_EQ(+points[0].price, 42);
  EXPECT_TRUE(calls.empty());
  // A handle without a name record cannot be merged.
  EXPECT_FALSE(MergeHistoryTrendDay(STKPTR(kFutures, 40), Day(2015, 5, 8)));
}

// Each cycle reads the file that serves it and builds its period.
TEST_F(LoadersTest, LoadKLineSeriesChoosesTheFile) {
  WriteBars(File("day", "cu1509.da2"), DayBars(Day(2015, 3, 2), 14, 100));  // two weeks, Monday first
  std::vector<KLineRecord> min1, min5, min60;
  for (int i = 0; i < 9; ++i) min1.push_back(Bar(Day(2015, 5, 11, 9, i + 1), 1000 + i));
  for (int i = 0; i < 7; ++i) min5.push_back(Bar(Day(2015, 5, 11, 9, 5 * (i + 1)), 5000 + i));
  for (int i = 0; i < 5; ++i) min60.push_back(Bar(Day(2015, 5, 11, 10 + i, 0), 6000 + i));
  WriteBars(File("min1", "cu1509.m12"), min1);
  WriteBars(File("min5", "cu1509.mi2"), min5);
  WriteBars(File("min60", "cu1509.hr2"), min60);

  struct Case {
    int32_t cycle, n, count, lastClose;
  } cases[] = {
      {kCycleDay, 1, 14, 113},       {kCycleWeek, 1, 2, 113},       {kCycleDaysN, 4, 4, 113},
      {kCycleMin1, 1, 9, 1008},      {kCycleMin3, 1, 3, 1008},      {kCycleMinutesN, 2, 5, 1008},
      {kCycleMin5, 1, 7, 5006},      {kCycleMin15, 1, 3, 5006},     {kCycleMin30, 1, 2, 5006},
      {kCycleMinutesN, 10, 4, 5006}, {kCycleMin60, 1, 5, 6004},     {kCycleMin120, 120, 3, 6004},
      {kCycleMin240, 240, 2, 6004},  {kCycleMinutesN, 60, 5, 6004},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cycle << "/" << c.n);
    KLineRecord *output = nullptr;
    int32_t count = -1;
    int32_t incomplete = -1;
    // Request value 0 keeps every case silent; each call allocates a fresh output block.
    ASSERT_TRUE(LoadKLineSeries(output, kFutures, "cu1509", count, c.cycle, c.n, 15000, incomplete, 0, 0, 0));
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(+output[count - 1].close, c.lastClose);
    // 14 day bars in groups of 4 give 4, 4, 4 and 2, so only the N-days case leaves its last group
    // incomplete.
    EXPECT_EQ(incomplete, c.cycle == kCycleDaysN ? 1 : 0);  // 14 bars by 4
    // The output block size depends only on `MaxDataRecords`, not on the number of bars read.
    EXPECT_EQ(MemSize(output), static_cast<size_t>(MaxDataRecords) * 48 + 768);
    MemFree(output);
  }
  EXPECT_TRUE(calls.empty());

  // With a request value the K-line request carries index, cycle, N and flags.
  KLineRecord *output = nullptr;
  int32_t count = 0;
  int32_t incomplete = 0;
  // The call passes request 9, force 1 and backfill 0; the recorded string shows them in the
  // hook's order.
  ASSERT_TRUE(LoadKLineSeries(output, kFutures, "cu1509", count, kCycleMinutesN, 10, 15000, incomplete, 9, 1, 0));
  // An unknown code resolves to instrument index 0: the request is still issued, but the load
  // fails and `count` is reset to 0.
  EXPECT_FALSE(LoadKLineSeries(output, kFutures, "AB1509", count, kCycleWeek, 1, 15000, incomplete, 10, 0, 1));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"kline 1 1 1 3 10 0 9", "kline 1 0 0 9 1 1 10"}));
  MemFree(output);
  // An out-of-range market index or a null code makes the load fail.
  EXPECT_FALSE(LoadKLineSeries(output, 99, "cu1509", count, kCycleDay, 1, 15000, incomplete, 0, 0, 0));
  EXPECT_FALSE(LoadKLineSeries(output, kFutures, nullptr, count, kCycleDay, 1, 15000, incomplete, 0, 0, 0));
}

// The wanted bars reserve room for today: day files keep one bar free, minute
// files a day of bars.
TEST_F(LoadersTest, LoadKLineSeriesWantedBars) {
  const std::vector<KLineRecord> days = DayBars(Day(2000, 1, 1), 1000, 0);
  WriteBars(File("day", "cu1509.da2"), days);
  KLineRecord *output = nullptr;
  int32_t count = 0;
  int32_t incomplete = 0;
  // Day file with w - 1: c = w - 1 - (225 + 16).
  ASSERT_TRUE(LoadKLineSeries(output, kFutures, "cu1509", count, kCycleDay, 1, 500, incomplete, 0, 0, 0));
  // 500 - 1 - 241 = 258 bars, taken from the end of the file.
  EXPECT_EQ(count, 500 - 1 - 241);
  EXPECT_TRUE(SameBar(output[count - 1], days.back()));
  MemFree(output);
}

// The shared scratch buffer bounds the read when it is smaller than what is
// wanted, and a smaller output block is replaced.
TEST_F(LoadersTest, LoadKLineSeriesWithinTheScratchBuffer) {
  // Freeing first makes the next `GetKLineScratchBuffer` size the buffer from the new setting;
  // `SeriesTest::TearDown` restores the setting and frees the buffer again.
  FreeKLineScratchBuffer();
  MaxDataRecords = 50;
  size_t capacity = 0;
  ASSERT_NE(GetKLineScratchBuffer(&capacity), nullptr);
  ASSERT_EQ(capacity, 50u * 48 + 100);
  const std::vector<KLineRecord> days = DayBars(Day(2000, 1, 1), 400, 0);
  WriteBars(File("day", "cu1509.da2"), days);
  auto *output = static_cast<KLineRecord *>(MemAlloc(48));
  int32_t count = 0;
  int32_t incomplete = 0;
  // Wanted 5000 - 1 - 241 = 4758 bars exceeds the scratch capacity, so the capacity decides the
  // count.
  ASSERT_TRUE(LoadKLineSeries(output, kFutures, "cu1509", count, kCycleDay, 1, 5000, incomplete, 0, 0, 0));
  EXPECT_EQ(count, 52);  // (50 * 48 + 100) / 48 bars fit
  // 400 - 52 = 348: the newest 52 days are kept.
  EXPECT_TRUE(SameBar(output[0], days[348]));
  EXPECT_TRUE(SameBar(output[51], days[399]));
  // The one-bar output block is too small and is replaced by a larger one.
  EXPECT_GE(MemSize(output), 52u * 48);
  MemFree(output);

  // A larger setting later gets a larger buffer.
  MaxDataRecords = 300;
  output = nullptr;
  ASSERT_TRUE(LoadKLineSeries(output, kFutures, "cu1509", count, kCycleDay, 1, 5000, incomplete, 0, 0, 0));
  // The buffer regrows to 300 * 48 + 100 = 14500 bytes; 14500 / 48 = 302 bars.
  EXPECT_EQ(count, 302);
  MemFree(output);
}

}  // namespace
}  // namespace seriestest
