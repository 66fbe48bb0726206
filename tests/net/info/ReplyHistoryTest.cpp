// Replies that fill the history files of an instrument: bars, trend, recent
// ticks, the day's ticks, weight data and history trend days; and replies
// whose instrument code would leave the market's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "market/series/HistoryRecords.h"
#include "market/store/STKPTR.h"
#include "tests/net/info/ReplyTestSupport.h"

namespace {

using replytest::At;
using replytest::Bytes;
using replytest::FilesBelow;
using replytest::kSHFE;
using replytest::Message;
using replytest::Put;
using replytest::PutBytes;
using replytest::PutCode;
using replytest::ReplyW;
using replytest::V;

// The market number written into every body. Replies that carry it are stored under kSHFE's data.
constexpr int16_t kShfeCode = 2200;

// Every field is derived from close. volume is 10 times close and sideVolume is 4, so a stored
// bar's otherVolume should be volume minus 4.
WireBar Bar(PackedMinuteStamp time, int32_t close) {
  WireBar w{};
  w.time = time;
  w.close = close;
  w.open = close - 1;
  w.high = close + 2;
  w.low = close - 3;
  w.volume = 10.0 * close;
  w.openInt = 7;
  w.amount = 2.5f;
  w.settle = close;
  w.sideVolume = 4.0f;
  return w;
}

// Lays out a K-line body: period byte, int16 market, code field, the uint32 bar count asked for,
// then the raw WireBars. An asked count of 500 leads to the re-planning post; 200 does not.
Bytes KLineBody(uint8_t period, const std::string &code, uint32_t asked,
                const std::vector<WireBar> &bars) {
  Bytes b;
  Put<uint8_t>(b, period);
  Put<int16_t>(b, kShfeCode);
  PutCode(b, code);
  Put<uint32_t>(b, asked);
  for (const WireBar &w : bars) PutBytes(b, &w, sizeof w);
  return b;
}

// Reads the file as KLineRecord values, dropping any incomplete record at the end.
std::vector<KLineRecord> Bars(const std::string &file) {
  std::vector<KLineRecord> out(file.size() / sizeof(KLineRecord));
  std::memcpy(static_cast<void *>(out.data()), file.data(), out.size() * sizeof(KLineRecord));
  return out;
}

using ReplyHistoryTest = replytest::ReplyTest;

// --- K-line bars ------------------------------------------------------------

TEST_F(ReplyHistoryTest, KLineBarsMergedWithProgressPerPacketAndReplanPost) {
  Outstanding(kRequestKLine, kSHFE, "cu1509");
  const auto at = [](uint32_t minute) { return PackedMinuteStamp::Make(2015, 9, 1, 9, minute); };
  ASSERT_EQ(
      Dispatch(12, KLineBody(1, "cu1509", 500, {Bar(at(0), 100), Bar(at(1), 101), Bar(at(2), 102)}),
               0, 2),
      0);
  const uint32_t cu = Instrument(kSHFE, "cu1509");
  std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, kMsgInfoReply);
  // The first of two packets reports 50 in the bits above the low byte, and the period, 1, in the
  // low byte.
  EXPECT_EQ(got[0].wParam, ReplyW(12, 50 << 8 | 1));
  EXPECT_EQ(got[0].lParam, static_cast<LPARAM>(cu));
  // The request stays outstanding until the last packet of the reply.
  EXPECT_EQ(OutstandingRequestCount(), 1);

  ASSERT_EQ(Dispatch(12, KLineBody(1, "cu1509", 500, {Bar(at(3), 103), Bar(at(4), 104)}), 1, 2), 0);
  got = Drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].wParam, ReplyW(12, 100 << 8 | 1));
  // A reply to a 500-bar request makes the chart plan again.
  EXPECT_EQ(got[1].wParam, ReplyW(12, 255 << 8 | 1));
  EXPECT_EQ(got[1].lParam, static_cast<LPARAM>(cu));
  EXPECT_EQ(OutstandingRequestCount(), 0);

  // Both packets end up in one min1 file, five bars in time order.
  const std::vector<KLineRecord> bars = Bars(ReadData(kSHFE, "min1/cu1509.m12"));
  ASSERT_EQ(bars.size(), 5u);
  for (size_t i = 0; i < bars.size(); ++i) {
    EXPECT_EQ(V(bars[i].time), at(static_cast<uint32_t>(i)));
    EXPECT_EQ(V(bars[i].close), 100 + static_cast<int32_t>(i));
    // For close 100 the volume is 1000, so otherVolume must be 996.
    EXPECT_FLOAT_EQ(V(bars[i].otherVolume), static_cast<float>(V(bars[i].volume) - 4.0));
  }
}

TEST_F(ReplyHistoryTest, KLinePeriodChoosesTheBarFile) {
  struct Case {
    uint8_t period;
    const char *file;
  };
  // Periods 1 and 3 share the min1 file and 4 and 5 share the min5 file; 7 selects min60 and 8
  // selects day.
  const Case cases[] = {{8, "day/cu1509.da2"},  {7, "min60/cu1509.hr2"}, {1, "min1/cu1509.m12"},
                        {3, "min1/cu1509.m12"}, {4, "min5/cu1509.mi2"},  {5, "min5/cu1509.mi2"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.period);
    // The SHFE data folder is emptied before each case so that only this period's file can exist
    // afterwards.
    std::filesystem::remove_all(DataFile(kSHFE, ""));
    // The day bar is stamped at 00:00 and the other periods at 10:15.
    const uint32_t minute = c.period == 8 ? 0 : 15;
    ASSERT_EQ(
        Dispatch(12,
                 KLineBody(c.period, "cu1509", 200,
                           {Bar(PackedMinuteStamp::Make(2015, 9, 1, c.period == 8 ? 0 : 10, minute),
                                50)})),
        0);
    EXPECT_EQ(ReadData(kSHFE, c.file).size(), sizeof(KLineRecord));
    const std::vector<Message> got = Drain();
    // A 200-bar request gets no re-planning post.
    ASSERT_EQ(got.size(), 1u);
    // A one-packet reply reports 100 with the period in the low byte.
    EXPECT_EQ(got[0].wParam, ReplyW(12, 100u << 8 | c.period));
  }
}

// --- Trend ------------------------------------------------------------------

// A wire point: layout A {price, counter1, volume, amount, counter2,
// counter3, open, high, low, 4 unused}; layout B {price, openInt, volume,
// amount, open, high, low, side volume, average price}.
struct WirePoint {
  // 44 raw bytes holding one trend point. The body's layout byte decides how they are read: 2 as
  // layout A, 1 as layout B in these tests.
  uint8_t bytes[44] = {};
};

// Places the layout A fields at offsets 0 to 39 and leaves the last 4 bytes zero.
WirePoint PointA(int32_t price, int32_t counter1, double volume, double amount, int16_t c2,
                 int16_t c3, int32_t open, int32_t high, int32_t low) {
  WirePoint w;
  std::memcpy(w.bytes + 0, &price, 4);
  std::memcpy(w.bytes + 4, &counter1, 4);
  std::memcpy(w.bytes + 8, &volume, 8);
  std::memcpy(w.bytes + 16, &amount, 8);
  std::memcpy(w.bytes + 24, &c2, 2);
  std::memcpy(w.bytes + 26, &c3, 2);
  std::memcpy(w.bytes + 28, &open, 4);
  std::memcpy(w.bytes + 32, &high, 4);
  std::memcpy(w.bytes + 36, &low, 4);
  return w;
}

// Places the layout B fields. Only open, high and low shift to offsets 24-32, where layout A has
// two int16 counters followed by open, high and low.
WirePoint PointB(int32_t price, int32_t openInt, double volume, double amount, int32_t open,
                 int32_t high, int32_t low, float side, int32_t average) {
  WirePoint w;
  std::memcpy(w.bytes + 0, &price, 4);
  std::memcpy(w.bytes + 4, &openInt, 4);
  std::memcpy(w.bytes + 8, &volume, 8);
  std::memcpy(w.bytes + 16, &amount, 8);
  std::memcpy(w.bytes + 24, &open, 4);
  std::memcpy(w.bytes + 28, &high, 4);
  std::memcpy(w.bytes + 32, &low, 4);
  std::memcpy(w.bytes + 36, &side, 4);
  std::memcpy(w.bytes + 40, &average, 4);
  return w;
}

// The extra 24 bytes of the first packet: previous close, settlement, open
// interest, two side volumes, day volume.
Bytes TrendExtra() {
  Bytes b;
  Put<int32_t>(b, 3000);
  Put<int32_t>(b, 3010);
  Put<uint32_t>(b, 555);
  Put<float>(b, 1.5f);
  Put<float>(b, 2.5f);
  Put<uint32_t>(b, 999);
  return b;
}

// Lays out a trend body: int16 market, code field, a zero uint16, the layout byte, the 24 extra
// bytes when it is the first packet, then the points.
Bytes TrendBody(uint8_t layout, bool first, const std::vector<WirePoint> &points,
                const std::string &code = "cu1509") {
  Bytes b;
  Put<int16_t>(b, kShfeCode);
  PutCode(b, code);
  Put<uint16_t>(b, 0);
  Put<uint8_t>(b, layout);
  if (first) {
    const Bytes extra = TrendExtra();
    b.insert(b.end(), extra.begin(), extra.end());
  }
  for (const WirePoint &w : points) PutBytes(b, w.bytes, sizeof w.bytes);
  return b;
}

// The trend file starts with a 49-byte header and then TrendPoint records. A shorter file yields
// no points.
std::vector<TrendPoint> TrendPoints(const std::string &file) {
  std::vector<TrendPoint> out(file.size() < 49 ? 0 : (file.size() - 49) / sizeof(TrendPoint));
  std::memcpy(static_cast<void *>(out.data()), file.data() + 49, out.size() * sizeof(TrendPoint));
  return out;
}

TEST_F(ReplyHistoryTest, TrendFirstPacketWithHeaderOnlyWritesHeaderAndPostsNothing) {
  Outstanding(kRequestTrend, kSHFE, "cu1509");
  ASSERT_EQ(Dispatch(10, TrendBody(2, true, {}), 0, 2), 0);
  EXPECT_TRUE(Drain().empty());
  std::string file = ReadData(kSHFE, "trend/cu1509.tr4");
  // Only the 49-byte header is written. Its time is the market time, its point format is 2, and
  // bytes 25-48 are the 24 extra bytes exactly as sent.
  ASSERT_EQ(file.size(), 49u);
  TrendHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  EXPECT_TRUE(header.time.Equal(GetMarketData(kSHFE)->marketTime));
  EXPECT_EQ(V(header.pointFormat), 2);
  EXPECT_EQ(std::string(file.data() + 25, 24),
            std::string(reinterpret_cast<const char *>(TrendExtra().data()), 24));
  // The header-only packet posts nothing and does not retire the request, because it is not the
  // last packet.
  EXPECT_EQ(OutstandingRequestCount(), 1);

  ASSERT_EQ(Dispatch(10,
                     TrendBody(2, false,
                               {PointA(3001, 1, 5, 50, 0, 0, 1, 2, 3),
                                PointA(3002, 1, 6, 60, 0, 0, 1, 2, 3)}),
                     1, 2),
            0);
  const std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  // The last packet appends two points, posts progress 100 and retires the request.
  EXPECT_EQ(got[0].wParam, ReplyW(10, 100));
  EXPECT_EQ(got[0].lParam, static_cast<LPARAM>(Instrument(kSHFE, "cu1509")));
  EXPECT_EQ(TrendPoints(ReadData(kSHFE, "trend/cu1509.tr4")).size(), 2u);
  EXPECT_EQ(OutstandingRequestCount(), 0);
}

TEST_F(ReplyHistoryTest, TrendReplyOfOnePacketWithHeaderOnlyStillRetires) {
  Outstanding(kRequestTrend, kSHFE, "cu1509");
  // With a single packet the header-only reply is also the last one, so it retires the request
  // while posting nothing.
  ASSERT_EQ(Dispatch(10, TrendBody(2, true, {})), 0);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(OutstandingRequestCount(), 0);
}

TEST_F(ReplyHistoryTest, SecondTrendReplyOverwritesTheLastStoredPoint) {
  auto point = [](int32_t price) { return PointA(price, 0, price, price, 0, 0, 0, 0, 0); };
  ASSERT_EQ(Dispatch(10, TrendBody(2, true, {point(1), point(2), point(3)})), 0);
  ASSERT_EQ(TrendPoints(ReadData(kSHFE, "trend/cu1509.tr4")).size(), 3u);
  // The server sends the last point held again, then the new ones.
  ASSERT_EQ(Dispatch(10, TrendBody(2, true, {point(33), point(4)})), 0);
  const std::vector<TrendPoint> points = TrendPoints(ReadData(kSHFE, "trend/cu1509.tr4"));
  // Three points become four: the stored 3 is replaced by 33, and 4 is appended after it.
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0].price, 1);
  EXPECT_EQ(points[1].price, 2);
  EXPECT_EQ(points[2].price, 33);
  EXPECT_EQ(points[3].price, 4);
  // Both replies posted their last packet.
  EXPECT_EQ(Drain().size(), 2u);
}

TEST_F(ReplyHistoryTest, TrendPointLayoutsConvertToFilePoints) {
  ASSERT_EQ(
      Dispatch(10, TrendBody(2, true, {PointA(3100, 77, 120.0, 9000.0, 5, 6, 3090, 3110, 3080)})),
      0);
  TrendPoint a = TrendPoints(ReadData(kSHFE, "trend/cu1509.tr4")).at(0);
  EXPECT_EQ(V(a.price), 3100);
  EXPECT_EQ(V(a.volume), 120.0);
  // Layout A has no open interest, side volume or average, so those fields are written as 0 while
  // the three counters are kept.
  EXPECT_EQ(V(a.openInt), 0);
  EXPECT_EQ(V(a.amount), 9000.0);
  EXPECT_EQ(V(a.open), 3090);
  EXPECT_EQ(V(a.high), 3110);
  EXPECT_EQ(V(a.low), 3080);
  EXPECT_EQ(V(a.otherVolume), 0.0f);
  EXPECT_EQ(V(a.sideVolume), 0.0f);
  EXPECT_EQ(V(a.counter2), 5);
  EXPECT_EQ(V(a.counter3), 6);
  EXPECT_EQ(V(a.counter1), 77);
  EXPECT_EQ(V(a.avgPrice), 0);

  // The file is removed so that the layout 1 reply starts a new file and header.
  std::filesystem::remove(DataFile(kSHFE, "trend/cu1509.tr4"));
  ASSERT_EQ(
      Dispatch(10, TrendBody(1, true,
                             {PointB(3100, 4321, 120.0, 9000.0, 3090, 3110, 3080, 20.0f, 3095)})),
      0);
  const std::string file = ReadData(kSHFE, "trend/cu1509.tr4");
  // Byte 24 of the header is the point format, here 1.
  EXPECT_EQ(static_cast<uint8_t>(file[24]), 1);
  TrendPoint b = TrendPoints(file).at(0);
  EXPECT_EQ(V(b.price), 3100);
  EXPECT_EQ(V(b.volume), 120.0);
  EXPECT_EQ(V(b.openInt), 4321);
  EXPECT_EQ(V(b.amount), 9000.0);
  EXPECT_EQ(V(b.open), 3090);
  EXPECT_EQ(V(b.high), 3110);
  EXPECT_EQ(V(b.low), 3080);
  // Layout B yields otherVolume 120 - 20 = 100, carries openInt and avgPrice over, and zeroes the
  // counters.
  EXPECT_EQ(V(b.otherVolume), 100.0f);
  EXPECT_EQ(V(b.sideVolume), 20.0f);
  EXPECT_EQ(V(b.counter1), 0);
  EXPECT_EQ(V(b.counter2), 0);
  EXPECT_EQ(V(b.avgPrice), 3095);
}

// --- Ticks ------------------------------------------------------------------

TickRecord Tick(uint32_t second, int32_t price, double volume) {
  TickRecord t{};
  t.time = PackedSecondStamp::Make(9, 1, 10, 0, second);
  t.direction = 1;
  t.price = price;
  t.volume = volume;
  t.secondQuantity = 1.0f;
  return t;
}

// Lays out a recent-ticks body: int16 market, code field, a uint32 50, then raw TickRecords.
Bytes RecentTicksBody(const std::vector<TickRecord> &ticks) {
  Bytes b;
  Put<int16_t>(b, kShfeCode);
  PutCode(b, "cu1509");
  Put<uint32_t>(b, 50);
  for (const TickRecord &t : ticks) PutBytes(b, &t, sizeof t);
  return b;
}

// Lays out a day-ticks body: int16 market, code field, six zero bytes, the uint32 total for the
// day, then raw TickRecords.
Bytes TicksBody(uint32_t total, const std::vector<TickRecord> &ticks) {
  Bytes b;
  Put<int16_t>(b, kShfeCode);
  PutCode(b, "cu1509");
  b.insert(b.end(), 6, 0);
  Put<uint32_t>(b, total);
  for (const TickRecord &t : ticks) PutBytes(b, &t, sizeof t);
  return b;
}

TEST_F(ReplyHistoryTest, RecentTicksStartAfreshAndRefreshTheQuote) {
  struct Case {
    double storedVolume;
    bool refreshed;
  };
  for (const Case c : {Case{100.0, true}, Case{1000.0, false}}) {
    SCOPED_TRACE(c.storedVolume);
    // The file is pre-filled with 100 bytes so the test can show the reply rewrites it rather than
    // appending to it.
    tree.Write("Zenk/data/SHFE/tick/cu1509.nt2", std::string(100, 'x'));
    StkQuoteRecord *quote = STKPTR(GetMarketData(kSHFE)->FindByCode("cu1509")).GetQuote();
    ASSERT_NE(quote, nullptr);
    quote->volume = c.storedVolume;
    quote->last = 1;
    ASSERT_EQ(Dispatch(11, RecentTicksBody({Tick(1, 1200, 10), Tick(2, 1210, 20)}), 0, 2), 0);
    ASSERT_EQ(Dispatch(11, RecentTicksBody({Tick(3, 1234, 500)}), 1, 2), 0);

    const std::string file = ReadData(kSHFE, "tick/cu1509.nt2");
    // A 28-byte header plus three 21-byte ticks. The price of the third tick sits 5 bytes into its
    // record.
    ASSERT_EQ(file.size(), 28u + 3 * 21);
    TickFileHeader header;
    std::memcpy(&header, file.data(), sizeof header);
    EXPECT_TRUE(header.created.Equal(GetMarketData(kSHFE)->marketTime));
    EXPECT_EQ(V(header.announced), 0);
    EXPECT_EQ(At<int32_t>(file, 28 + 2 * 21 + 5), 1234);
    // The quote takes the last tick's price and volume only in the case where its stored volume of
    // 100 is below that tick's 500. With 1000 stored, it keeps price 1.
    EXPECT_EQ(V(quote->last), c.refreshed ? 1234 : 1);
    EXPECT_EQ(static_cast<double>(quote->volume), c.refreshed ? 500.0 : c.storedVolume);
    const std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, ReplyW(11, 50));
    // Each packet of a recent-ticks reply posts its own progress: 50, then 100.
    EXPECT_EQ(got[1].wParam, ReplyW(11, 100));
  }
}

TEST_F(ReplyHistoryTest, TicksShortOfTheDayTotalQueueTheNextBatchBeforeRetiring) {
  const HWND view = reinterpret_cast<HWND>(0x7707);
  Outstanding(kRequestTicks, kSHFE, "cu1509", view);
  ASSERT_EQ(OutstandingRequestCount(), 1);
  ASSERT_EQ(Dispatch(20, TicksBody(10, {Tick(1, 1200, 1), Tick(2, 1201, 2), Tick(3, 1202, 3),
                                        Tick(4, 1203, 4)})),
            0);

  const std::string file = ReadData(kSHFE, "tick/cu1509.tk1");
  ASSERT_EQ(file.size(), 28u + 4 * 21);
  // Offset 24 of the header holds the day's total of 10. Four of ten received gives progress 40.
  EXPECT_EQ(At<int32_t>(file, 24), 10);
  std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, ReplyW(20, 40));

  // The answered request is retired; the next batch, from the 4 ticks held,
  // is what is outstanding now, for the same window.
  ASSERT_EQ(OutstandingRequestCount(), 1);
  const RequestSlot &next = RequestQueue.slots[RequestQueue.tail];
  EXPECT_EQ(next.kind, kRequestTicks);
  // longArg1 of the follow-up request is 4, the number of ticks already in the file.
  EXPECT_EQ(next.longArg1, 4u);
  EXPECT_EQ(next.replyWindow, view);
  EXPECT_STREQ(next.code, "cu1509");

  // The rest arrives: the file is complete and nothing more is asked.
  ASSERT_EQ(Dispatch(20, TicksBody(10, {Tick(5, 1, 5), Tick(6, 1, 6), Tick(7, 1, 7), Tick(8, 1, 8),
                                        Tick(9, 1, 9), Tick(10, 1, 10)})),
            0);
  // 28 + 10 × 21 = 238 bytes: the second batch was appended to the first.
  EXPECT_EQ(ReadData(kSHFE, "tick/cu1509.tk1").size(), 28u + 10 * 21);
  // The header keeps the total of the first reply.
  EXPECT_EQ(At<int32_t>(ReadData(kSHFE, "tick/cu1509.tk1"), 24), 10);
  got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, ReplyW(20, 100));
  EXPECT_EQ(OutstandingRequestCount(), 0);
  // Once the total is reached, nothing is outstanding and nothing is waiting in the queue.
  EXPECT_EQ(QueuedRequestCount(), 0);
}

TEST_F(ReplyHistoryTest, TicksWithoutRecordsWriteNothing) {
  ASSERT_EQ(Dispatch(20, TicksBody(10, {})), 0);
  // With no tick records no file is created, yet the reply still reports 100 and leaves no request
  // behind.
  EXPECT_FALSE(std::filesystem::exists(DataFile(kSHFE, "tick/cu1509.tk1")));
  const std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, ReplyW(20, 100));
  EXPECT_EQ(OutstandingRequestCount() + QueuedRequestCount(), 0);
}

// --- Weight -----------------------------------------------------------------

Bytes WeightBody(const std::string &code, const std::string &data) {
  // In a weight body the uint32 comes before the code, unlike the other bodies, so the code field
  // starts at offset 6.
  Bytes b;
  Put<int16_t>(b, kShfeCode);
  Put<uint32_t>(b, 0);
  PutCode(b, code);
  PutBytes(b, data.data(), data.size());
  return b;
}

TEST_F(ReplyHistoryTest, WeightIsAppendedAndStampedWithTheCurrentTime) {
  Outstanding(kRequestWeight, kSHFE, "cu1509");
  ASSERT_EQ(Dispatch(18, WeightBody("cu1509", "ABC"), 0, 2), 0);
  // The first packet only appends its bytes. The post comes with the last packet, carrying 0 as
  // its value.
  EXPECT_TRUE(Drain().empty());
  ASSERT_EQ(Dispatch(18, WeightBody("cu1509", "DEF"), 1, 2), 0);
  EXPECT_EQ(ReadData(kSHFE, "weight/cu1509.wgt"), "ABCDEF");
  const std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, ReplyW(18, 0));
  EXPECT_EQ(got[0].lParam, static_cast<LPARAM>(Instrument(kSHFE, "cu1509")));

  // CurrentStamp is 2015-09-01 02:30 UTC.
  struct tm t {};
  // tm_year counts from 1900 and tm_mon from 0, so these fields give 2015-09-01 02:30. timegm
  // reads them as UTC.
  t.tm_year = 115;
  t.tm_mon = 8;
  t.tm_mday = 1;
  t.tm_hour = 2;
  t.tm_min = 30;
  struct stat st;
  ASSERT_EQ(stat(DataFile(kSHFE, "weight/cu1509.wgt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, timegm(&t));
  EXPECT_EQ(OutstandingRequestCount(), 0);
}

// --- History trend ------------------------------------------------------------

struct HistoryWire {
  // Mirrors the 28 bytes of one layout-2 history point. PutHistory writes the fields one by one,
  // so struct padding never reaches the body.
  int32_t price;
  int32_t counter1;
  double volume;
  double amount;
  int16_t counter2;
  int16_t counter3;
};

void PutHistory(Bytes &b, const HistoryWire &w) {
  Put(b, w.price);
  Put(b, w.counter1);
  Put(b, w.volume);
  Put(b, w.amount);
  Put(b, w.counter2);
  Put(b, w.counter3);
}

// Lays out a history trend body: int16 market, code field, uint32 day, layout byte, five int32
// values 100 to 104 in the first packet only, then the points.
Bytes HistoryBody(uint32_t day, uint8_t layout, bool first, const Bytes &points) {
  Bytes b;
  Put<int16_t>(b, kShfeCode);
  PutCode(b, "cu1509");
  Put<uint32_t>(b, day);
  Put<uint8_t>(b, layout);
  if (first) {
    for (int i = 0; i < 5; ++i) Put<int32_t>(b, 100 + i);
  }
  b.insert(b.end(), points.begin(), points.end());
  return b;
}

HistoryTrendPoint HistoryPointAt(const std::string &file, size_t offset) {
  HistoryTrendPoint p;
  std::memcpy(&p, file.data() + offset, sizeof p);
  return p;
}

TEST_F(ReplyHistoryTest, HistoryTrendDayIsMergedAndReportedSynchronously) {
  Outstanding(kRequestHistoryTrend, kSHFE, "cu1509");
  const uint32_t day = PackedMinuteStamp::Make(2015, 8, 31).value;
  // The day's own file name is the code followed by the day value.
  const std::string dayFile = "htrend/cu1509" + std::to_string(day) + ".ot4";
  Bytes first;
  PutHistory(first, {3100, 11, 5.0, 500.0, 1, 2});
  PutHistory(first, {0, 0, 9.0, 1.0, 0, 0});     // no price: takes the previous point
  PutHistory(first, {3102, 0, 0.5, 1.0, 0, 0});  // under one lot: the same
  ASSERT_EQ(Dispatch(31, HistoryBody(day, 2, true, first), 0, 2), 0);

  std::string file = ReadData(kSHFE, dayFile);
  // One 52-byte point is stored per point received, after the 49-byte header.
  ASSERT_EQ(file.size(), 49u + 3 * 52);
  TrendHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  EXPECT_EQ(V(header.time.year), 2015);
  EXPECT_EQ(V(header.time.month), 8);
  EXPECT_EQ(V(header.time.day), 31);
  EXPECT_EQ(V(header.time.hour), 0);
  EXPECT_EQ(V(header.pointFormat), 2);
  // The first of the five header values, 100, becomes prevClose, and the fifth, 104, lands at
  // offset 41.
  EXPECT_EQ(V(header.prevClose), 100);
  EXPECT_EQ(At<int32_t>(file, 41), 104);
  EXPECT_EQ(At<uint32_t>(file, 45), 0u);
  // The second and third points are replaced by the first, so all three read the same values.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const HistoryTrendPoint p = HistoryPointAt(file, 49 + i * 52);
    EXPECT_EQ(V(p.price), 3100);
    EXPECT_EQ(V(p.volume), 5.0);
    EXPECT_EQ(V(p.amount), 500.0);
    EXPECT_EQ(V(p.counter1), 11);
    EXPECT_EQ(V(p.counter2), 1);
    EXPECT_EQ(V(p.counter3), 2);
    EXPECT_EQ(V(p.avgPrice), 0);
  }
  // Nothing is sent while the first packet is handled.
  EXPECT_TRUE(sent.empty());

  Bytes second;
  PutHistory(second, {3104, 0, 7.0, 700.0, 0, 0});
  ASSERT_EQ(Dispatch(31, HistoryBody(day, 2, false, second), 1, 2), 0);
  // The day moved into the multi-day file; the day file is gone.
  EXPECT_FALSE(std::filesystem::exists(DataFile(kSHFE, dayFile)));
  const std::string all = ReadData(kSHFE, "htrend/cu1509.ot4");
  ASSERT_GT(all.size(), 4u + 49);
  // The multi-day file starts with an int32 point count per day, followed by one block of a
  // 49-byte header and that many 52-byte points.
  const int32_t perDay = At<int32_t>(all, 0);
  ASSERT_EQ(all.size(), 4u + 49 + static_cast<size_t>(perDay) * 52);
  EXPECT_EQ(At<int32_t>(all, 4 + 12), 31);  // the block header's day
  // The point from the second packet follows the three from the first, at index 3 of the block.
  EXPECT_EQ(HistoryPointAt(all, 4 + 49 + 3 * 52).price, 3104);

  // The completion goes out through sent, carrying the instrument and the day, and nothing is
  // posted.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].wParam, ReplyW(31, 0));
  EXPECT_EQ(static_cast<uint32_t>(sent[0].notice.instrument), Instrument(kSHFE, "cu1509"));
  EXPECT_EQ(V(sent[0].notice.day), day);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(OutstandingRequestCount(), 0);
}

TEST_F(ReplyHistoryTest, HistoryTrendWideLayoutAndALastPacketWithoutPoints) {
  const uint32_t day = PackedMinuteStamp::Make(2015, 8, 28).value;
  const std::string dayFile = "htrend/cu1509" + std::to_string(day) + ".ot4";
  Bytes points;
  // A layout 1 point: three int32 values (price, average, open interest) followed by three doubles
  // (volume, amount, side volume).
  Put<int32_t>(points, 3100);  // price
  Put<int32_t>(points, 3095);  // average
  Put<int32_t>(points, 4321);  // open interest
  Put<double>(points, 50.0);   // volume
  Put<double>(points, 800.0);  // amount
  Put<double>(points, 20.0);   // side volume
  ASSERT_EQ(Dispatch(31, HistoryBody(day, 1, true, points), 0, 2), 0);
  // The last packet brings no point: nothing is merged, the day stays.
  ASSERT_EQ(Dispatch(31, HistoryBody(day, 1, false, {}), 1, 2), 0);
  const std::string file = ReadData(kSHFE, dayFile);
  ASSERT_EQ(file.size(), 49u + 52);
  EXPECT_EQ(static_cast<uint8_t>(file[24]), 1);
  const HistoryTrendPoint p = HistoryPointAt(file, 49);
  EXPECT_EQ(V(p.price), 3100);
  EXPECT_EQ(V(p.avgPrice), 3095);
  EXPECT_EQ(V(p.openInt), 4321);
  EXPECT_EQ(V(p.volume), 50.0);
  EXPECT_EQ(V(p.amount), 800.0);
  EXPECT_EQ(V(p.counter1), 0);
  // otherVolume is volume minus side volume: 50 - 20 = 30.
  EXPECT_EQ(V(p.otherVolume), 30.0);
  EXPECT_EQ(V(p.sideVolume), 20.0);
  // Because nothing was merged, no multi-day file exists, yet the day is still reported once.
  EXPECT_FALSE(std::filesystem::exists(DataFile(kSHFE, "htrend/cu1509.ot4")));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(V(sent[0].notice.day), day);
}

// --- Codes that are no file names ------------------------------------------------

// The body with another code in its 21-byte code field at offset at.
Bytes WithCode(Bytes body, size_t at, const std::string &code) {
  // Zeroes the whole field before copying so that a shorter code leaves no bytes of the old one. A
  // longer code is cut to kCodeSize.
  std::memset(body.data() + at, 0, kCodeSize);
  std::memcpy(body.data() + at, code.data(), std::min<size_t>(code.size(), kCodeSize));
  return body;
}

TEST_F(ReplyHistoryTest, HostileCodesWriteNothingAndPostNothing) {
  // A code table from the server may hold such a code: the instrument is
  // held, and still nothing is written or announced for it.
  std::strcpy(GetMarketData(kSHFE)->names[2].code, "../x");
  const uint32_t day = PackedMinuteStamp::Make(2015, 8, 31).value;
  for (const std::string code : {"../x", "..\\x", "a/b", ".hidden", ""}) {
    SCOPED_TRACE(code);
    Bytes history;
    PutHistory(history, {3100, 0, 5.0, 5.0, 0, 0});
    struct Reply {
      uint8_t type;
      Bytes body;
    };
    const std::vector<Reply> replies = {
        {12, KLineBody(1, code, 500, {Bar(PackedMinuteStamp::Make(2015, 9, 1, 9, 0), 1)})},
        {10, TrendBody(2, true, {PointA(1, 0, 1, 1, 0, 0, 1, 1, 1)}, code)},
        {11, WithCode(RecentTicksBody({Tick(1, 1, 1)}), 2, code)},
        {20, WithCode(TicksBody(5, {Tick(1, 1, 1)}), 2, code)},
        {18, WeightBody(code, "data")},
        {31, WithCode(HistoryBody(day, 2, true, history), 2, code)},
    };
    // The file set is recorded before the replies. Each reply must return 0 without adding a file,
    // posting or sending anything.
    const std::set<std::string> before = FilesBelow(tree.Path(""));
    for (const Reply &r : replies) {
      SCOPED_TRACE(r.type);
      ASSERT_EQ(Dispatch(r.type, r.body), 0);
      EXPECT_EQ(FilesBelow(tree.Path("")), before);
      EXPECT_TRUE(Drain().empty());
      EXPECT_TRUE(sent.empty());
    }
  }
}

}  // namespace
