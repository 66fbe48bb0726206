// The request operations against the local files of the standard test
// markets: which request each one sends (read from the server's end of the
// loopback connection), and what it does to the files first.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "core/env/UtilData.h"
#include "market/series/HistoryRecords.h"
#include "market/series/KLineRecord.h"
#include "market/series/SeriesHooks.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "net/info/RequestRing.h"
#include "tests/net/info/RequestTestSupport.h"

namespace requesttest {
namespace {

using storetest::Bytes;

// Reads a 32-bit field at any byte offset of a frame body; memcpy avoids an unaligned read and
// keeps host byte order.
uint32_t U32(const infotest::Bytes &b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
// The 16-bit counterpart of U32, used for the market code and the trend's last index.
uint16_t U16(const infotest::Bytes &b, size_t at) {
  uint16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

// Hour and minute default to zero, so M(y, mo, d) is the day stamp that day bars carry.
PackedMinuteStamp M(uint32_t y, uint32_t mo, uint32_t d, uint32_t h = 0, uint32_t mi = 0) {
  return PackedMinuteStamp::Make(y, mo, d, h, mi);
}

// A bar with only time and close set; every other field is zero.
KLineRecord Bar(PackedMinuteStamp t) {
  KLineRecord r{};
  r.time = t;
  r.close = 100;
  return r;
}

// One bar per listed day of 2024, in March unless month is given, in the order listed.
std::vector<KLineRecord> DayBars(const std::vector<uint32_t> &days, uint32_t month = 3) {
  std::vector<KLineRecord> bars;
  for (uint32_t d : days) bars.push_back(Bar(M(2024, month, d)));
  return bars;
}

// Bars on consecutive minutes from a start (no day change).
void AddMinutes(std::vector<KLineRecord> &bars, PackedMinuteStamp start, int n) {
  for (int i = 0; i < n; ++i) {
    // Minute of the day counted on from the start: from 09:30 with i = 31 it is 601, which gives
    // 10:01. The hour wraps at 24 but the date stays the start's.
    const uint32_t minute = start.Hour() * 60 + start.Minute() + static_cast<uint32_t>(i);
    bars.push_back(Bar(M(start.Year(), start.Month(), start.Day(), (minute / 60) % 24, minute % 60)));
  }
}

// timegm reads the fields as UTC, so the result does not depend on the time zone of the machine
// running the test.
time_t Utc(int y, int mo, int d, int h, int mi) {
  tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  return timegm(&t);
}

// Market 0 ("SH", code 1000, UTC+8, opens 09:30): Friday 2024-03-15 10:00.
// A file written at 02:00 UTC was written today; at 07:00 UTC the day
// before, on the previous trading day.
const time_t kToday = Utc(2024, 3, 15, 2, 0);
const time_t kYesterday = Utc(2024, 3, 14, 7, 0);

class RequestOpsTest : public RequestTest {
 protected:
  // Fixes the market clock at 10:00 on Friday 15 March, derives the trade date from it and sets
  // the market to trading, so every test judges file dates against the same day.
  void SetUp() override {
    RequestTest::SetUp();
    // Stops when the base fixture failed, before GetMarketData is used.
    if (HasFatalFailure()) return;
    store = GetMarketData(0);
    ASSERT_NE(store, nullptr);
    DateTimeRecord now{};
    now.Set(2024, 3, 15, 10, 0, 0);
    store->SetMarketTime(now);
    store->ComputeTradeDate();
    store->marketState = kMarketTrading;
    // MaxDataRecords is global; it is raised to 15000 so no planning case reaches the limit, and
    // TearDown restores it for other tests.
    savedMaxRecords = MaxDataRecords;
    MaxDataRecords = 15000;
  }
  void TearDown() override {
    MaxDataRecords = savedMaxRecords;
    RequestTest::TearDown();
  }

  static std::string DataPath(const std::string &relative) { return "Zenk/data/SH/" + relative; }

  // The last-write time is set after the write, since writing the file would otherwise stamp it
  // with the current time.
  void WriteFile(const std::string &relative, const std::string &bytes, time_t written) {
    tree.Write(DataPath(relative), bytes);
    SetWritten(relative, written);
  }
  void SetWritten(const std::string &relative, time_t written) {
    // UTIME_OMIT leaves the access time alone; the write time gets 123 ms past the second so a
    // later check can see whether the sub-second part was kept.
    const timespec times[2] = {{0, UTIME_OMIT}, {written, 123000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, tree.Path(DataPath(relative)).c_str(), times, 0), 0);
  }
  timespec Written(const std::string &relative) {
    // A missing file leaves st zeroed, so its time reads as 0.
    struct stat st {};
    stat(tree.Path(DataPath(relative)).c_str(), &st);
    return st.st_mtim;
  }

  // The one request sent, or an incomplete frame when none was.
  ReadFrame OneSent() {
    std::vector<ReadFrame> frames = Sent();
    EXPECT_LE(frames.size(), 1u);
    return frames.empty() ? ReadFrame{} : frames[0];
  }

  // The store of market 0, whose instrument 1 goes out as 600000 and instrument 2 as 600519.
  TMarketData *store = nullptr;
  int32_t savedMaxRecords = 0;
};

// The codes name the files the planning uses: 1 the one-minute file (min1, .m12), 4 the
// five-minute file (min5, .mi2), 7 the sixty-minute file (min60, .hr2), 8 the day file (day,
// .da2). Period 3 chooses by minutes: 7 gives 1, 10 and 15 give 4, 60 and 120 give 7; other
// periods ignore minutes, as 12 with 3 shows.
TEST(PeriodFileCodeTest, PeriodsToFiles) {
  const struct {
    int32_t period;
    int32_t minutes;
    uint32_t code;
  } cases[] = {
      {0, 0, 1},   {1, 0, 1},    {2, 0, 1},     {3, 7, 1},   {3, 15, 4},  {3, 10, 4}, {3, 120, 7},
      {3, 60, 7},  {4, 0, 4},    {5, 0, 4},     {6, 0, 4},   {7, 0, 7},   {8, 0, 8},  {9, 0, 8},
      {10, 0, 8},  {11, 0, 8},   {12, 3, 8},    {13, 0, 7},  {14, 0, 7},  {15, 0, 4}, {127, 0, 4},
      {128, 0, 1}, {255, 0, 1},  {256, 0, 4},   {-1, 0, 4},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(PeriodFileCode(c.period, c.minutes), c.code) << c.period << "/" << c.minutes;
  }
}

// One call of RequestKLineData and its outcome: force, period, minutes and backfill are its
// arguments; start and end are the stamps the frame must carry, and barsAfter the file's length in
// bars afterwards.
struct PlanCase {
  const char *name;
  const char *file;  // under the market folder; null: no file
  std::vector<KLineRecord> bars;
  time_t written;
  int32_t force;
  int32_t period;
  int32_t minutes;
  int32_t backfill;
  bool sent;
  uint32_t start;
  uint32_t end;
  size_t barsAfter;  // bars the file holds afterwards
};

// Three bars from 09:30 on the 13th and four on the 14th; the stale file loses the 14th's four and
// asks forward from 09:33, the minute after the kept 09:32.
std::vector<KLineRecord> MinuteFileOfTwoDays() {
  std::vector<KLineRecord> bars;
  AddMinutes(bars, M(2024, 3, 13, 9, 30), 3);
  AddMinutes(bars, M(2024, 3, 14, 9, 30), 4);
  return bars;
}

std::vector<KLineRecord> OneDayOfMinutes() {
  std::vector<KLineRecord> bars;
  AddMinutes(bars, M(2024, 3, 14, 9, 30), 5);
  return bars;
}

// More than a day of bars on the last bar's day (a damaged file).
std::vector<KLineRecord> OverfullLastDay() {
  // 1441 bars dated the 14th exceed the 1440 minutes of a day, so the whole file is emptied, not
  // just its last day.
  std::vector<KLineRecord> bars;
  AddMinutes(bars, M(2024, 3, 13, 9, 30), 3);
  for (int i = 0; i < 1441; ++i) bars.push_back(Bar(M(2024, 3, 14, 9, static_cast<uint32_t>(i % 60))));
  return bars;
}

// 1500 bars: the last day's 100 after 1400 of earlier days.
std::vector<KLineRecord> LongMinuteFile() {
  // 680 bars from 00:00 on the 12th end at 11:19, the 13th's 720 run from 00:00 to 11:59, and the
  // 14th's 100 from 09:00 to 10:39. Cutting the last day keeps 1400 bars and asks from 12:00 on
  // the 13th.
  std::vector<KLineRecord> bars;
  AddMinutes(bars, M(2024, 3, 12, 0, 0), 1400 - 720);
  AddMinutes(bars, M(2024, 3, 13, 0, 0), 720);
  AddMinutes(bars, M(2024, 3, 14, 9, 0), 100);
  return bars;
}

// Without force or backfill, a file written on the current trading day gets no request, even with
// gaps. A stale day file loses its last 5 bars, and one of only 5 is emptied; a stale minute file
// loses its last bar's day, and is emptied when nothing would remain or a day is overfull. Forward
// requests start one day or minute after the last kept bar; backward ones end one before the
// first, across hours, days and the leap day.
TEST_F(RequestOpsTest, KLinePlanning) {
  const std::vector<PlanCase> cases = {
      {"no file: the latest bars", nullptr, {}, 0, 0, 1, 0, 0, true, 0, 0, 0},
      {"no file, 15-minute period: the 5-minute file", nullptr, {}, 0, 0, 3, 15, 0, true, 0, 0, 0},
      {"empty day file", "day/600000.da2", {}, kToday, 0, 8, 0, 0, true, 0, 0, 0},
      {"day file up to date: nothing", "day/600000.da2", DayBars({11, 12, 13, 14}), kToday, 0, 8, 0, 0, false, 0,
       0, 4},
      {"forward with force", "day/600000.da2", DayBars({11, 12, 13, 14}), kToday, 1, 9, 0, 0, true,
       M(2024, 3, 15).value, 0, 4},
      {"forward across the month end", "day/600000.da2", DayBars({28, 29}, 2), kToday, 1, 8, 0, 0, true,
       M(2024, 3, 1).value, 0, 2},
      {"gap, but the file was written today: nothing", "day/600000.da2", DayBars({1, 4, 5, 6, 7}), kToday, 0, 8,
       0, 0, false, 0, 0, 5},
      {"stale day file loses 5 bars, then forward", "day/600000.da2",
       DayBars({1, 4, 5, 6, 7, 8, 11, 12, 13, 14}), kYesterday, 0, 8, 0, 0, true, M(2024, 3, 8).value, 0, 5},
      {"stale day file of 5 bars is emptied", "day/600000.da2", DayBars({8, 11, 12, 13, 14}), kYesterday, 0, 8,
       0, 0, true, 0, 0, 0},
      {"backward fill of a day file", "day/600000.da2", DayBars({11, 12, 13, 14}), kToday, 0, 8, 0, 1, true, 0,
       M(2024, 3, 10).value, 4},
      {"stale minute file loses its last day", "min1/600000.m12", MinuteFileOfTwoDays(), kYesterday, 0, 1, 0, 0,
       true, M(2024, 3, 13, 9, 33).value, 0, 3},
      {"stale minute file of one day is emptied", "min1/600000.m12", OneDayOfMinutes(), kYesterday, 0, 0, 0, 0, true, 0,
       0, 0},
      {"stale minute file of one bar is emptied", "min5/600000.mi2", DayBars({13}), kYesterday, 0, 4, 0, 0, true, 0,
       0, 0},
      {"stale minute file with a day too full is emptied", "min1/600000.m12", OverfullLastDay(), kYesterday, 0, 1,
       0, 0, true, 0, 0, 0},
      {"stale long minute file loses its last 100 bars", "min1/600000.m12", LongMinuteFile(), kYesterday, 0, 1, 0,
       0, true, M(2024, 3, 13, 12, 0).value, 0, 1400},
      {"forward from minute 59", "min60/600000.hr2", {Bar(M(2024, 3, 14, 10, 59))}, kToday, 1, 7, 0, 0, true,
       M(2024, 3, 14, 11, 0).value, 0, 1},
      {"forward from 23:59", "min5/600000.mi2", {Bar(M(2024, 3, 14, 23, 59))}, kToday, 1, 5, 0, 0, true,
       M(2024, 3, 15, 0, 0).value, 0, 1},
      {"backward from minute 0", "min5/600000.mi2", {Bar(M(2024, 3, 14, 10, 0)), Bar(M(2024, 3, 14, 10, 5))},
       kToday, 0, 4, 0, 1, true, 0, M(2024, 3, 14, 9, 59).value, 2},
      {"backward from 00:00", "min1/600000.m12", {Bar(M(2024, 3, 1, 0, 0))}, kToday, 0, 2, 0, 1, true, 0,
       M(2024, 2, 29, 23, 59).value, 1},
  };
  for (const PlanCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case resets the request queue and removes the K-line folders, so an earlier case's
    // request or file cannot hide this one.
    ResetRequestQueue();
    std::filesystem::remove_all(tree.Path("Zenk/data/SH/day"));
    std::filesystem::remove_all(tree.Path("Zenk/data/SH/min1"));
    std::filesystem::remove_all(tree.Path("Zenk/data/SH/min5"));
    std::filesystem::remove_all(tree.Path("Zenk/data/SH/min60"));
    if (c.file != nullptr) WriteFile(c.file, Bytes(c.bars), c.written);

    // Market 0, instrument 1, which is 600000; the window handle is an arbitrary non-null value.
    RequestKLineData(0, 1, c.force, c.period, c.minutes, c.backfill, reinterpret_cast<HWND>(5));
    const ReadFrame f = OneSent();
    ASSERT_EQ(f.complete, c.sent);
    if (c.sent) {
      EXPECT_EQ(f.header.type, 12);
      // Body layout: period code at 0, market code at 1, the code from 3 to 23, count at 24, the
      // start stamp at 30 and the end stamp at 36, each stamp after a 16-bit zero.
      ASSERT_EQ(f.body.size(), 40u);
      EXPECT_EQ(f.body[0], PeriodFileCode(c.period, c.minutes));
      EXPECT_EQ(U16(f.body, 1), 1000);
      EXPECT_STREQ(reinterpret_cast<const char *>(f.body.data()) + 3, "600000");
      // Only a forward request, with a start and no end, asks for 500 bars; latest and backward
      // requests ask for 200.
      EXPECT_EQ(U32(f.body, 24), c.start != 0 && c.end == 0 ? 500u : 200u);
      EXPECT_EQ(U32(f.body, 30), c.start);
      EXPECT_EQ(U32(f.body, 36), c.end);
    }
    if (c.file != nullptr) {
      // A cut file shrinks to barsAfter records and an emptied one stays as zero bytes, since its
      // write time is still read below.
      EXPECT_EQ(tree.Read(DataPath(c.file)).size(), c.barsAfter * sizeof(KLineRecord));
      // The file keeps its last-write time, also when its tail was cut.
      const timespec w = Written(c.file);
      EXPECT_EQ(w.tv_sec, c.written);
      EXPECT_EQ(w.tv_nsec, 123000000);  // times are kept to the millisecond
    }
  }
}

// Backfill stops at MaxDataRecords bars; a request already on its way is
// not repeated.
TEST_F(RequestOpsTest, KLineBackfillLimitAndPendingRequest) {
  // The day file holds 4 bars; with MaxDataRecords 4 it is full and the backfill asks nothing,
  // with 5 one more bar is allowed and the backward request goes out.
  WriteFile("day/600000.da2", Bytes(DayBars({11, 12, 13, 14})), kToday);
  MaxDataRecords = 4;
  RequestKLineData(0, 1, 0, 8, 0, 1, nullptr);
  EXPECT_TRUE(Sent().empty());
  MaxDataRecords = 5;
  RequestKLineData(0, 1, 0, 8, 0, 1, nullptr);
  EXPECT_EQ(Sent().size(), 1u);
  // Outstanding: the same file is not asked again, from any window.
  RequestKLineData(0, 1, 1, 10, 0, 0, reinterpret_cast<HWND>(3));
  EXPECT_TRUE(Sent().empty());
  // Another file of the same instrument is.
  RequestKLineData(0, 1, 0, 1, 0, 0, reinterpret_cast<HWND>(3));
  EXPECT_EQ(Sent().size(), 1u);
}

// No request without the market right for the instrument's kind, for an
// instrument that does not exist, or for a code that cannot name a file.
TEST_F(RequestOpsTest, RightsAndUnsafeCodes) {
  // Runs all six request operations for one instrument; each refusal below must stop every one of
  // them.
  auto all = [](uint32_t market, int32_t instrument) {
    RequestKLineData(market, instrument, 0, 1, 0, 0, nullptr);
    RequestTickData(market, instrument, nullptr);
    RequestTrendData(market, instrument, nullptr);
    RequestRecentTicks(market, instrument, 50, nullptr);
    RequestHistoryTrend(market, instrument, M(2024, 3, 1), nullptr);
    RequestWeightData(market, instrument, nullptr);
  };
  // Kind 1 of market 0 ("Shares") only: bit 30.
  MarketRights[0].kindMask = 0x40000000;
  all(0, 0);  // the index, kind 0
  all(0, 99);
  all(7, 0);
  EXPECT_TRUE(Sent().empty());

  char saved[kCodeSize];
  // The real code is saved so the probes can overwrite the name table entry in place and restore
  // it afterwards.
  std::memcpy(saved, store->names[1].code, sizeof saved);
  // Codes with a parent-directory step, a backslash, a leading dot or no characters at all are
  // refused by all six operations.
  for (const char *code : {"../x", "a\\b", ".hidden", ""}) {
    std::memset(store->names[1].code, 0, kCodeSize);
    std::memcpy(store->names[1].code, code, std::strlen(code));
    all(0, 1);
    EXPECT_TRUE(Sent().empty()) << code;
  }
  std::memcpy(store->names[1].code, saved, sizeof saved);
  all(0, 1);
  // Restored, the same six calls each send one frame, so the refusals came from the code alone.
  EXPECT_EQ(Sent().size(), 6u);
  // Nothing was created for the refused codes.
  EXPECT_FALSE(std::filesystem::exists(tree.Path("Zenk/data/x")));
}

// A tick file: the header with its creation time and announced record count, then records of 0x01
// bytes; records is how many the file holds.
std::string TickFile(const DateTimeRecord &created, int32_t announced, int records) {
  TickFileHeader h{};
  h.created = created;
  h.announced = announced;
  std::string bytes(reinterpret_cast<const char *>(&h), sizeof h);
  bytes.append(static_cast<size_t>(records) * sizeof(TickRecord), '\x01');
  return bytes;
}

DateTimeRecord At(int d, int h, int mi) {
  DateTimeRecord t{};
  t.Set(2024, 3, d, h, mi, 0);
  return t;
}

TEST_F(RequestOpsTest, TickRequests) {
  // While trading, a file created today after the 09:30 opening is kept and its record count sent
  // as held; one from another day or created before the opening is deleted and 0 sent, as is a
  // file shorter than its header. While initialising, an early file is kept and requested only
  // when the header announces more records than it holds.
  const struct Case {
    const char *name;
    std::string file;  // empty: none
    uint8_t state;
    bool sent;
    uint32_t held;
    bool kept;
  } cases[] = {
      {"no file", "", kMarketTrading, true, 0, false},
      {"today's file", TickFile(At(15, 9, 40), 500, 10), kMarketTrading, true, 10, true},
      {"yesterday's file", TickFile(At(14, 9, 40), 500, 10), kMarketTrading, true, 0, false},
      {"started before the opening", TickFile(At(15, 9, 0), 500, 10), kMarketTrading, true, 0, false},
      {"initialising, more announced", TickFile(At(15, 9, 0), 20, 10), kMarketInitializing, true, 10, true},
      {"initialising, all held", TickFile(At(15, 9, 0), 10, 10), kMarketInitializing, false, 0, true},
      {"shorter than its header", std::string(10, '\0'), kMarketTrading, true, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ResetRequestQueue();
    std::filesystem::remove_all(tree.Path(DataPath("tick")));
    // Each case's file is written as today's, so only the header's own times decide.
    if (!c.file.empty()) WriteFile("tick/600000.tk1", c.file, kToday);
    store->marketState = c.state;
    RequestTickData(0, 1, nullptr);
    const ReadFrame f = OneSent();
    ASSERT_EQ(f.complete, c.sent);
    if (c.sent) {
      EXPECT_EQ(f.header.type, 20);
      // The held count sits at offset 23, after the market code and the 21-byte code.
      EXPECT_EQ(U32(f.body, 23), c.held);
    }
    EXPECT_EQ(tree.Exists(DataPath("tick/600000.tk1")), c.kept);
  }
  // The same request again while it is outstanding, then right after its
  // answer: nothing; a second later it goes out again.
  ResetRequestQueue();
  store->marketState = kMarketTrading;
  WriteFile("tick/600000.tk1", TickFile(At(15, 9, 40), 500, 10), kToday);
  RequestTickData(0, 1, nullptr);
  EXPECT_EQ(Sent().size(), 1u);
  RequestTickData(0, 1, nullptr);
  // The answer of type 20 ends the outstanding request, yet the call right after it still sends
  // nothing; only after Advance(1000) does the next one go out.
  CompleteRequest(Header(20));
  RequestTickData(0, 1, nullptr);
  EXPECT_TRUE(Sent().empty());
  Advance(1000);
  RequestTickData(0, 1, nullptr);
  EXPECT_EQ(Sent().size(), 1u);
}

// A trend file: the header with its time and point format 2, then one point per pair of price and
// volume.
std::string TrendFile(const DateTimeRecord &time, const std::vector<std::pair<int32_t, double>> &points) {
  TrendHeader h{};
  h.time = time;
  h.pointFormat = 2;
  std::string bytes(reinterpret_cast<const char *>(&h), sizeof h);
  for (const auto &p : points) {
    TrendPoint t{};
    t.price = p.first;
    t.volume = p.second;
    bytes.append(reinterpret_cast<const char *>(&t), sizeof t);
  }
  return bytes;
}

TEST_F(RequestOpsTest, TrendRequests) {
  const std::vector<std::pair<int32_t, double>> three = {{1000, 5}, {1010, 8}, {1020, 12}};
  // A file of today after the opening is kept and sends the index of its last point, 2 for three
  // points, 0 for a header alone; its last point refreshes the quote's volume and last price
  // unless the quote already shows the larger volume, 20 against 12. Files of another day or from
  // before the opening are deleted and 0 sent. While initialising nothing is sent, and the early
  // file is kept and still refreshes the quote.
  const struct Case {
    const char *name;
    std::string file;
    uint8_t state;
    double quoteVolume;
    bool sent;
    uint16_t last;
    bool kept;
    double volumeAfter;
    int32_t lastAfter;
  } cases[] = {
      {"no file", "", kMarketTrading, 0, true, 0, false, 0, 7},
      {"today's file refreshes the quote", TrendFile(At(15, 10, 0), three), kMarketTrading, 3, true, 2, true, 12,
       1020},
      {"a newer quote stays", TrendFile(At(15, 10, 0), three), kMarketTrading, 20, true, 2, true, 20, 7},
      {"header only", TrendFile(At(15, 10, 0), {}), kMarketTrading, 0, true, 0, true, 0, 7},
      {"another day's file", TrendFile(At(14, 10, 0), three), kMarketTrading, 0, true, 0, false, 0, 7},
      {"written before the opening", TrendFile(At(15, 9, 0), three), kMarketTrading, 0, true, 0, false, 0, 7},
      {"initialising", TrendFile(At(15, 9, 0), three), kMarketInitializing, 0, false, 0, true, 12, 1020},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ResetRequestQueue();
    Advance(1000);  // past the previous case's answer
    std::filesystem::remove_all(tree.Path(DataPath("trend")));
    if (!c.file.empty()) WriteFile("trend/600000.tr4", c.file, kToday);
    store->marketState = c.state;
    // The quote is reset each case; last 7 shows whether the file's last price 1020 replaced it.
    store->quotes[1].volume = c.quoteVolume;
    store->quotes[1].last = 7;
    RequestTrendData(0, 1, nullptr);
    const ReadFrame f = OneSent();
    ASSERT_EQ(f.complete, c.sent);
    if (c.sent) {
      EXPECT_EQ(f.header.type, 10);
      // Offset 23 holds the index of the file's last point, after the market code and the 21-byte
      // code.
      EXPECT_EQ(U16(f.body, 23), c.last);
    }
    EXPECT_EQ(tree.Exists(DataPath("trend/600000.tr4")), c.kept);
    EXPECT_EQ(store->quotes[1].volume, c.volumeAfter);
    EXPECT_EQ(store->quotes[1].last, c.lastAfter);
  }
}

// A weight file written on the current trading day needs no request; otherwise the request goes
// out and the old file does not remain.
TEST_F(RequestOpsTest, WeightRequests) {
  const struct Case {
    const char *name;
    time_t written;  // 0: no file
    bool sent;
  } cases[] = {
      {"no file", 0, true},
      {"written today", kToday, false},
      {"written the day before", kYesterday, true},
      // 09:00 in the market, before its 09:30 opening: the day before's.
      {"written before today's opening", Utc(2024, 3, 15, 1, 0), true},
      // Saturday counts as Friday, today's trading day.
      {"written on Saturday", Utc(2024, 3, 16, 4, 0), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ResetRequestQueue();
    std::filesystem::remove_all(tree.Path(DataPath("weight")));
    if (c.written != 0) WriteFile("weight/600000.wgt", "weights", c.written);
    RequestWeightData(0, 1, reinterpret_cast<HWND>(4));
    const ReadFrame f = OneSent();
    ASSERT_EQ(f.complete, c.sent);
    if (c.sent) {
      EXPECT_EQ(f.header.type, 18);
      // The body matches the one built from a slot: market code, a 32-bit zero, the code.
      EXPECT_EQ(f.body, Expect().U16(1000).U32(0).Text("600000", 21).bytes());
    }
    EXPECT_EQ(tree.Exists(DataPath("weight/600000.wgt")), c.written != 0 && !c.sent);
  }
}

TEST_F(RequestOpsTest, RecentTicksAndHistoryTrend) {
  // Market 1's instrument 1 goes out as cu1509 with market code 2200 and the count 50.
  RequestRecentTicks(1, 1, 50, reinterpret_cast<HWND>(1));
  RequestRecentTicks(1, 1, 50, reinterpret_cast<HWND>(2));  // outstanding: dropped
  // The 14:35 in the stamp is dropped: the body carries the day stamp of 1 March.
  RequestHistoryTrend(0, 2, M(2024, 3, 1, 14, 35), nullptr);
  const std::vector<ReadFrame> frames = Sent();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].header.type, 11);
  EXPECT_EQ(frames[0].body, Expect().U16(2200).Text("cu1509", 21).U32(50).bytes());
  EXPECT_EQ(frames[1].header.type, 31);
  EXPECT_EQ(frames[1].body, Expect().U16(1000).Text("600519", 21).U32(M(2024, 3, 1).value).U8(0).bytes());
}

TEST_F(RequestOpsTest, TablesBondsAndMessages) {
  // The code table from a previous reply's header: version, next record,
  // capacity, total.
  uint8_t header[14];
  const uint32_t version = 0xDDCCBBAA;
  // After the version, 0x1122 and 2200 come back unchanged, 40 and 60 go out as 100 and 6, and the
  // total 500 is kept.
  const uint16_t parts[] = {0x1122, 2200, 40, 60, 500};
  std::memcpy(header, &version, 4);
  std::memcpy(header + 4, parts, sizeof parts);
  tree.Write("Zenk/data/SHFE/codetemp.zk", "partial");
  RequestCodeTable(1, header);
  // With a header the request continues a partial table, so codetemp.zk stays.
  EXPECT_TRUE(tree.Exists("Zenk/data/SHFE/codetemp.zk"));
  RequestCodeTable(1, nullptr);  // the whole table: the partial file goes
  EXPECT_FALSE(tree.Exists("Zenk/data/SHFE/codetemp.zk"));
  // The name table of market index 2 goes out with code 3000.
  RequestNameTable(2);
  RequestBondValues(3);
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nEnableBonds=0\r\n");
  // After EnableBonds=0 is written, the second bond request sends nothing, which leaves four
  // frames.
  RequestBondValues(3);
  std::vector<ReadFrame> frames = Sent();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].header.type, 51);
  EXPECT_EQ(frames[0].body, Expect().U32(version).U16(0x1122).U16(2200).U16(100).U16(6).U16(500).bytes());
  // Without a header every field is zero except the market code and the constant 6.
  EXPECT_EQ(frames[1].body, Expect().U32(0).U16(0).U16(2200).U16(0).U16(6).U16(0).bytes());
  EXPECT_EQ(frames[2].header.type, 34);
  EXPECT_EQ(frames[2].body, Expect().U16(3000).Zeros(4).bytes());
  EXPECT_EQ(frames[3].header.type, 123);
  EXPECT_EQ(frames[3].body, Expect().U8(1).U16(4000).Zeros(21).bytes());

  // Messages only with EnableWebMsg.
  RequestSysMsgList();
  EXPECT_TRUE(Sent().empty());
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nEnableWebMsg=1\r\n");
  // With EnableWebMsg=1: the system list is class 1 mode 0, all real-time messages class 2 mode 1
  // (no message file exists), and the slow network notice class 3 mode 0.
  RequestSysMsgList();
  RequestRealTimeMsgs(true);
  RequestSlowNetworkNotice();
  frames = Sent();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].body, Expect().U16(1).U16(0).U32(0).Zeros(4).bytes());
  EXPECT_EQ(frames[1].body, Expect().U16(2).U16(1).U32(0).Zeros(4).bytes());
  EXPECT_EQ(frames[2].body, Expect().U16(3).U16(0).U32(0).Zeros(4).bytes());
}

// The new password goes out once and leaves no copy in the ring.
TEST_F(RequestOpsTest, ChangePasswordLeavesNoCopy) {
  // The new password of 15 characters goes out cut to 11 in its 12-byte field, at offset 28 after
  // the 16-byte user name and the 12-byte old password.
  ChangePassword("newpass90123456");
  const std::vector<ReadFrame> frames = Sent();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].header.type, 30);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(frames[0].body.data()) + 28), "newpass9012");
  // No ring slot's code field holds any part of the new password after the send.
  for (const RequestSlot &s : RequestQueue.slots) {
    EXPECT_EQ(std::string(s.code, sizeof s.code).find("newpass"), std::string::npos);
  }
}

// Rankings: the list passes to the ring, which frees it once sent, replaced
// or refused (the leak check of the sanitizer build sees any that is not).
TEST_F(RequestOpsTest, SortDataListsBelongToTheRing) {
  // Lists come from MemAlloc because the ring frees them; item i is market index 1 with value i.
  auto list = [](int n) {
    RankingItem *items = static_cast<RankingItem *>(MemAlloc(sizeof(RankingItem) * static_cast<size_t>(n)));
    for (int i = 0; i < n; ++i) items[i] = {1, static_cast<uint16_t>(i)};
    return items;
  };
  // Fifteen name table requests go out and stay unanswered, so the ranking requests after them
  // wait in the queue.
  for (int i = 0; i < 15; ++i) QueueRequest(Slot(kRequestNameTable, 0, ""));
  RequestSortData(11, 6, 2, list(2), reinterpret_cast<HWND>(1), 0);
  RequestSortData(12, 7, 3, list(3), reinterpret_cast<HWND>(1), 2);  // replaces the first
  RequestSortData(13, 9, 1, list(1), reinterpret_cast<HWND>(2), 0);  // column 9: refused when its turn comes
  // Two wait: the column 7 request that replaced the column 6 one, and the column 9 one.
  EXPECT_EQ(QueuedRequestCount(), 2);
  ASSERT_EQ(Sent().size(), 15u);
  // After two answers of type 34 the waiting requests get their turn: column 7 is sent and column
  // 9 refused, so one frame arrives.
  CompleteRequest(Header(34));
  CompleteRequest(Header(34));
  const std::vector<ReadFrame> frames = Sent();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].header.type, 101);
  // Column 7 is field 5; the three items go out as market code 2200 with values 0, 1 and 2.
  EXPECT_EQ(frames[0].body, Expect().U8(5).U32(0).U16(3).U16(0).U16(2200).U16(0).U16(2200).U16(1).U16(2200).U16(2).bytes());
  HWND window = nullptr;
  LPARAM param = 0;
  // The ranking in flight is the replacing call: its first argument 12 comes back as param and its
  // last argument 2 as the result.
  EXPECT_EQ(FindOutstandingRanking(&window, &param), 2);
  EXPECT_EQ(param, 12);
}

// The series loaders reach the requests through the installed host; their
// request value becomes the reply window.
TEST_F(RequestOpsTest, SeriesRequestsQueueThroughTheRing) {
  // Installing the hooks gives the series loaders a host whose calls reach the request operations.
  InstallSeriesRequestHooks();
  SeriesRequestHost *hooks = GetSeriesRequestHost();
  ASSERT_NE(hooks, nullptr);
  EXPECT_TRUE(hooks->InfoClientExists());
  // Period 3 with 30 minutes uses the five-minute file; the last argument 77 becomes the slot's
  // reply window.
  hooks->RequestKLine(0, 1, 0, 3, 30, 0, 77);
  hooks->RequestTrend(0, 1, 5);
  hooks->RequestTicks(0, 1, 5);
  hooks->RequestRecentTicks(1, 1, 50, 5);
  hooks->RequestHistoryTrend(0, 2, M(2024, 3, 1), 5);
  const std::vector<ReadFrame> frames = Sent();
  ASSERT_EQ(frames.size(), 5u);
  const uint8_t types[] = {12, 10, 20, 11, 31};
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].header.type, types[i]) << i;
  EXPECT_EQ(frames[0].body[0], kPeriodCodeMin5);
  EXPECT_EQ(RequestQueue.slots[0].replyWindow, reinterpret_cast<HWND>(77));
  // InfoClientExists follows the NormalClient global; it is restored and the host removed so later
  // tests start without them.
  NormalClient = nullptr;
  EXPECT_FALSE(hooks->InfoClientExists());
  NormalClient = client.get();
  SetSeriesRequestHost(nullptr);
}

}  // namespace
}  // namespace requesttest
