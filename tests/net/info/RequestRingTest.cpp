// The request ring: pacing (at most 15 outstanding), retirement by replies,
// the duplicate rules, the time-out on the tick clock and the history-trend
// "no data" notice. Sends go through the client to the server's end of a
// loopback connection, where the test reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "market/store/STKPTR.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "tests/net/info/RequestTestSupport.h"

namespace requesttest {
namespace {

using RequestRingTest = RequestTest;

std::string Code(const ReadFrame &f) {
  // Every instrument request with the code at body offset 2.
  return std::string(reinterpret_cast<const char *>(f.body.data()) + 2);
}

RequestSlot Trend(int i, uintptr_t window = 1) {
  return Slot(kRequestTrend, 0, ("T" + std::to_string(i)).c_str(), window + static_cast<uintptr_t>(i));
}

TEST_F(RequestRingTest, SixteenTrendRequestsKeepFifteenOutstanding) {
  for (int i = 0; i < 16; ++i) QueueRequest(Trend(i));
  std::vector<ReadFrame> frames = Sent();
  ASSERT_EQ(frames.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(Code(frames[i]), "T" + std::to_string(i));
  EXPECT_EQ(OutstandingRequestCount(), 15);
  EXPECT_EQ(QueuedRequestCount(), 1);

  // A reply of another type retires nothing, and nothing more is sent.
  CompleteRequest(Header(12));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(OutstandingRequestCount(), 15);

  // The last packet of the first trend reply: the sixteenth goes out.
  CompleteRequest(Header(10));
  frames = Sent();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(Code(frames[0]), "T15");
  EXPECT_EQ(OutstandingRequestCount(), 15);
  EXPECT_EQ(QueuedRequestCount(), 0);
  EXPECT_EQ(RequestQueue.count, 15);
  EXPECT_EQ(RequestQueue.tail, 1);
  EXPECT_EQ(RequestQueue.historyStart, 0);
}

// Each kind is retired by its own reply type or by a server notice (type 2),
// by nothing else.
TEST_F(RequestRingTest, ExpectedReplyTypes) {
  const struct {
    uint8_t kind;
    uint8_t reply;
  } kinds[] = {{5, 51},  {8, 12},  {9, 10},   {10, 11},  {12, 18},  {13, 20}, {20, 120},
               {22, 101}, {25, 30}, {30, 31}, {31, 34}, {34, 121}, {35, 123}};
  for (const auto &k : kinds) {
    for (const uint8_t reply : {k.reply, uint8_t{2}}) {
      SCOPED_TRACE(::testing::Message() << "kind " << int(k.kind) << " reply " << int(reply));
      ResetRequestQueue();
      RequestSlot s = Slot(k.kind, 0, "600000");
      s.param = 11;  // a ranking column
      s.shortArg3 = 1;
      if (k.kind == kRequestRanking) {
        s.rankingList = static_cast<RankingItem *>(MemAlloc(sizeof(RankingItem)));
        *s.rankingList = {0, 1};
      }
      QueueRequest(s);
      ASSERT_EQ(OutstandingRequestCount(), 1);
      for (uint8_t other : {uint8_t{1}, uint8_t{3}, uint8_t{60}, uint8_t(k.reply + 1)}) {
        CompleteRequest(Header(other));
      }
      EXPECT_EQ(OutstandingRequestCount(), 1);
      CompleteRequest(Header(reply));
      EXPECT_EQ(OutstandingRequestCount(), 0);
      EXPECT_EQ(RequestQueue.count, 0);
      Sent();
    }
  }
  Notices().clear();
}

// Kinds the ring does not carry are ignored; a kind carried with no
// duplicate rule is always queued.
TEST_F(RequestRingTest, AcceptedKinds) {
  for (uint8_t kind : {0, 3, 4, 15, 18, 26, 27, 28, 29, 32, 33, 99}) QueueRequest(Slot(kind, 0, ""));
  EXPECT_EQ(RequestQueue.count, 0);
  EXPECT_TRUE(Sent().empty());
  for (int i = 0; i < 3; ++i) QueueRequest(Slot(kRequestNameTable, 1, ""));
  EXPECT_EQ(RequestQueue.count, 3);
  EXPECT_EQ(Sent().size(), 3u);
}

enum class Where { kQueued, kOutstanding, kHistory };
enum class Outcome { kQueued, kReplaced, kDropped };

struct DuplicateCase {
  const char *name;
  RequestSlot existing;
  Where where;
  DWORD age;  // ms after completion (history only)
  RequestSlot incoming;
  Outcome outcome;
};

RequestSlot K(const char *code, uint32_t period, uintptr_t window, uint16_t market = 0) {
  RequestSlot s = Slot(kRequestKLine, market, code, window);
  s.param = period;
  return s;
}
RequestSlot Arg(uint8_t kind, const char *code, uint32_t arg, uintptr_t window, uint16_t market = 0) {
  RequestSlot s = Slot(kind, market, code, window);
  s.longArg1 = arg;
  return s;
}
RequestSlot Ranking(uintptr_t window) {
  RequestSlot s = Slot(kRequestRanking, 0, "", window);
  s.param = 11;
  s.shortArg3 = 1;
  return s;
}

bool SameSlot(const RequestSlot &a, const RequestSlot &b) {
  return a.kind == b.kind && a.market == b.market && std::strcmp(a.code, b.code) == 0 &&
         a.param == b.param && a.longArg1 == b.longArg1 && a.replyWindow == b.replyWindow;
}

// The rules as a table. "Queued" existing requests wait behind 15 others;
// outstanding ones were sent; history ones were answered `age` ms before the
// new request comes.
TEST_F(RequestRingTest, DuplicateRules) {
  const uint8_t T = kRequestTicks, TR = kRequestTrend, R = kRequestRecentTicks, W = kRequestWeight,
                H = kRequestHistoryTrend;
  const std::vector<DuplicateCase> cases = {
      // K-line
      {"K: same window, other instrument", K("A", 1, 1), Where::kQueued, 0, K("B", 1, 1), Outcome::kReplaced},
      {"K: same window, same request", K("A", 1, 1), Where::kQueued, 0, K("A", 1, 1), Outcome::kDropped},
      {"K: same window, other period", K("A", 1, 1), Where::kQueued, 0, K("A", 8, 1), Outcome::kReplaced},
      {"K: other window, same request", K("A", 1, 1), Where::kQueued, 0, K("A", 1, 2), Outcome::kDropped},
      {"K: other window, other period", K("A", 1, 1), Where::kQueued, 0, K("A", 4, 2), Outcome::kQueued},
      {"K: other window, other market", K("A", 1, 1), Where::kQueued, 0, K("A", 1, 2, 1), Outcome::kQueued},
      {"K: outstanding same request", K("A", 1, 1), Where::kOutstanding, 0, K("A", 1, 2), Outcome::kDropped},
      {"K: outstanding other period", K("A", 1, 1), Where::kOutstanding, 0, K("A", 7, 1), Outcome::kQueued},
      {"K: answered", K("A", 1, 1), Where::kHistory, 0, K("A", 1, 1), Outcome::kQueued},
      // Ticks
      {"ticks: queued same held", Arg(T, "A", 5, 1), Where::kQueued, 0, Arg(T, "A", 5, 2), Outcome::kDropped},
      {"ticks: same window other instrument", Arg(T, "A", 5, 1), Where::kQueued, 0, Arg(T, "B", 0, 1),
       Outcome::kReplaced},
      {"ticks: same window other held", Arg(T, "A", 5, 1), Where::kQueued, 0, Arg(T, "A", 6, 1), Outcome::kReplaced},
      {"ticks: other window other held", Arg(T, "A", 5, 1), Where::kQueued, 0, Arg(T, "A", 6, 2), Outcome::kQueued},
      {"ticks: outstanding same held", Arg(T, "A", 5, 1), Where::kOutstanding, 0, Arg(T, "A", 5, 2),
       Outcome::kDropped},
      {"ticks: outstanding other held", Arg(T, "A", 5, 1), Where::kOutstanding, 0, Arg(T, "A", 9, 2),
       Outcome::kQueued},
      {"ticks: answered 500 ms ago", Arg(T, "A", 5, 1), Where::kHistory, 500, Arg(T, "A", 5, 1), Outcome::kDropped},
      {"ticks: answered 1000 ms ago", Arg(T, "A", 5, 1), Where::kHistory, 1000, Arg(T, "A", 5, 1),
       Outcome::kQueued},
      {"ticks: answered, other held", Arg(T, "A", 5, 1), Where::kHistory, 0, Arg(T, "A", 7, 1), Outcome::kQueued},
      // Trend
      {"trend: queued match", Arg(TR, "A", 0, 1), Where::kQueued, 0, Arg(TR, "A", 0, 2), Outcome::kDropped},
      {"trend: same window", Arg(TR, "A", 0, 1), Where::kQueued, 0, Arg(TR, "B", 0, 1), Outcome::kReplaced},
      {"trend: other window", Arg(TR, "A", 0, 1), Where::kQueued, 0, Arg(TR, "B", 0, 2), Outcome::kQueued},
      {"trend: outstanding", Arg(TR, "A", 0, 1), Where::kOutstanding, 0, Arg(TR, "A", 0, 2), Outcome::kDropped},
      {"trend: answered 500 ms ago", Arg(TR, "A", 0, 1), Where::kHistory, 500, Arg(TR, "A", 0, 2),
       Outcome::kDropped},
      {"trend: answered 1000 ms ago", Arg(TR, "A", 0, 1), Where::kHistory, 1000, Arg(TR, "A", 0, 2),
       Outcome::kQueued},
      // Recent ticks
      {"recent: queued match", Arg(R, "A", 50, 1), Where::kQueued, 0, Arg(R, "A", 50, 2), Outcome::kDropped},
      {"recent: same window", Arg(R, "A", 50, 1), Where::kQueued, 0, Arg(R, "B", 50, 1), Outcome::kReplaced},
      {"recent: outstanding", Arg(R, "A", 50, 1), Where::kOutstanding, 0, Arg(R, "A", 50, 2), Outcome::kDropped},
      {"recent: answered", Arg(R, "A", 50, 1), Where::kHistory, 0, Arg(R, "A", 50, 2), Outcome::kQueued},
      // Weight
      {"weight: queued match", Arg(W, "A", 0, 1), Where::kQueued, 0, Arg(W, "A", 0, 2), Outcome::kDropped},
      {"weight: same window", Arg(W, "A", 0, 1), Where::kQueued, 0, Arg(W, "B", 0, 1), Outcome::kReplaced},
      {"weight: outstanding", Arg(W, "A", 0, 1), Where::kOutstanding, 0, Arg(W, "A", 0, 2), Outcome::kDropped},
      {"weight: answered long ago", Arg(W, "A", 0, 1), Where::kHistory, 60000, Arg(W, "A", 0, 2),
       Outcome::kDropped},
      {"weight: answered, other instrument", Arg(W, "A", 0, 1), Where::kHistory, 0, Arg(W, "B", 0, 2),
       Outcome::kQueued},
      // Ranking
      {"ranking: same window", Ranking(1), Where::kQueued, 0, Ranking(1), Outcome::kReplaced},
      {"ranking: other window", Ranking(1), Where::kQueued, 0, Ranking(2), Outcome::kQueued},
      {"ranking: outstanding", Ranking(1), Where::kOutstanding, 0, Ranking(1), Outcome::kQueued},
      // History trend
      {"htrend: same window same day", Arg(H, "A", 77, 1), Where::kQueued, 0, Arg(H, "A", 77, 1), Outcome::kDropped},
      {"htrend: same window other day", Arg(H, "A", 77, 1), Where::kQueued, 0, Arg(H, "A", 78, 1),
       Outcome::kReplaced},
      {"htrend: other window same day", Arg(H, "A", 77, 1), Where::kQueued, 0, Arg(H, "A", 77, 2), Outcome::kDropped},
      {"htrend: other window other day", Arg(H, "A", 77, 1), Where::kQueued, 0, Arg(H, "A", 78, 2),
       Outcome::kQueued},
      {"htrend: outstanding same day", Arg(H, "A", 77, 1), Where::kOutstanding, 0, Arg(H, "A", 77, 2),
       Outcome::kDropped},
      {"htrend: answered", Arg(H, "A", 77, 1), Where::kHistory, 0, Arg(H, "A", 77, 2), Outcome::kQueued},
      // Kinds do not mix.
      {"other kind, same window", Arg(TR, "A", 0, 1), Where::kQueued, 0, Arg(R, "A", 0, 1), Outcome::kQueued},
  };
  // Requests that never match the ones under test: code tables.
  auto filler = [](int i) { return Slot(kRequestCodeTable, static_cast<uint16_t>(i % 4), ""); };
  auto withList = [](RequestSlot s) {
    if (s.kind == kRequestRanking) {
      s.rankingList = static_cast<RankingItem *>(MemAlloc(sizeof(RankingItem)));
      *s.rankingList = {0, 1};
    }
    return s;
  };

  for (const DuplicateCase &c : cases) {
    SCOPED_TRACE(c.name);
    ResetRequestQueue();
    int fillers = 15;
    if (c.where != Where::kQueued) {
      QueueRequest(withList(c.existing));
      if (c.where == Where::kHistory) {
        CompleteRequest(Header(kServerNoticeType));
        Advance(c.age);
      } else {
        --fillers;
      }
    }
    for (int i = 0; i < fillers; ++i) QueueRequest(filler(i));
    if (c.where == Where::kQueued) QueueRequest(withList(c.existing));
    ASSERT_EQ(OutstandingRequestCount(), 15);
    const int queuedBefore = QueuedRequestCount();

    QueueRequest(withList(c.incoming));
    const RequestSlot &newest = RequestQueue.slots[static_cast<uint8_t>(RequestQueue.writePos - 1)];
    switch (c.outcome) {
      case Outcome::kQueued:
        EXPECT_EQ(QueuedRequestCount(), queuedBefore + 1);
        EXPECT_TRUE(SameSlot(newest, c.incoming));
        break;
      case Outcome::kReplaced:
        EXPECT_EQ(QueuedRequestCount(), queuedBefore);
        EXPECT_TRUE(SameSlot(newest, c.incoming));
        break;
      case Outcome::kDropped:
        EXPECT_EQ(QueuedRequestCount(), queuedBefore);
        if (queuedBefore > 0) {
          EXPECT_TRUE(SameSlot(newest, c.existing));
        }
        break;
    }
    Sent();
  }
}

// A tick request repeated within a second of its answer with the same held
// count is dropped; after a second it is sent again.
TEST_F(RequestRingTest, TickRequestRepeatedAfterOneSecond) {
  QueueRequest(Arg(kRequestTicks, "600000", 12, 1));
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_TRUE(IsTickRequestPending("600000", 0, 12));
  CompleteRequest(Header(20));
  EXPECT_TRUE(IsTickRequestPending("600000", 0, 12));
  EXPECT_FALSE(IsTickRequestPending("600000", 0, 13));
  EXPECT_FALSE(IsTickRequestPending("600000", 1, 12));
  Advance(400);
  QueueRequest(Arg(kRequestTicks, "600000", 12, 1));
  EXPECT_TRUE(Sent().empty());
  Advance(600);
  EXPECT_FALSE(IsTickRequestPending("600000", 0, 12));
  QueueRequest(Arg(kRequestTicks, "600000", 12, 1));
  const std::vector<ReadFrame> frames = Sent();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].header.type, 20);
  EXPECT_EQ(Code(frames[0]), "600000");
}

// An outstanding request is forgotten only when a request is queued 20 s or
// more after it was sent; the tick count may wrap meanwhile.
TEST_F(RequestRingTest, TimeOutAtTwentySecondsAcrossTheWrap) {
  // The clock 5 s before the 32-bit wrap.
  bias = 0xFFFFFFFFu - (GetTickCount() - bias) - 5000;
  SetTickCountBiasForTesting(bias);
  for (int i = 0; i < 15; ++i) QueueRequest(Trend(i));
  ASSERT_EQ(Sent().size(), 15u);

  Advance(19000);
  QueueRequest(Trend(15));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(OutstandingRequestCount(), 15);

  Advance(1000);
  // Time alone forgets nothing.
  EXPECT_EQ(OutstandingRequestCount(), 15);
  EXPECT_TRUE(IsTrendRequestPending("T0", 0));
  QueueRequest(Trend(16));
  const std::vector<ReadFrame> frames = Sent();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(Code(frames[0]), "T15");
  EXPECT_EQ(Code(frames[1]), "T16");
  EXPECT_EQ(OutstandingRequestCount(), 2);
  EXPECT_EQ(RequestQueue.count, 2);
  // Timed-out requests are history, but not recent ones.
  EXPECT_FALSE(IsTrendRequestPending("T0", 0));
  // The reply of the forgotten first request now retires the oldest
  // outstanding one.
  CompleteRequest(Header(10));
  EXPECT_EQ(OutstandingRequestCount(), 1);
}

// A server notice retires the oldest request whatever its kind; for a
// history trend it also tells the main window that the day has no data.
TEST_F(RequestRingTest, ServerNoticeRetiresAndReportsTheMissingHistoryDay) {
  const uint32_t day = PackedMinuteStamp::Make(2024, 3, 1).value;
  QueueRequest(K("600000", 1, 1));
  QueueRequest(Arg(kRequestHistoryTrend, "600519", day, 1));
  QueueRequest(Arg(kRequestHistoryTrend, "NOSUCH", day, 1));
  QueueRequest(Arg(kRequestHistoryTrend, "cu1509", day + 1, 1, 1));
  ASSERT_EQ(Sent().size(), 4u);

  CompleteRequest(Header(kServerNoticeType));  // the K-line
  EXPECT_TRUE(Notices().empty());
  CompleteRequest(Header(kServerNoticeType));  // 600519: no data that day
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0].wParam, 31u << 16);
  EXPECT_EQ(Notices()[0].day.instrument, static_cast<int32_t>(STKPTR(0, 2).ToInt()));
  EXPECT_EQ(Notices()[0].day.day, day);
  CompleteRequest(Header(kServerNoticeType));  // an instrument the market does not hold
  EXPECT_EQ(Notices().size(), 1u);
  CompleteRequest(Header(31));  // answered: the reply handler reports it
  EXPECT_EQ(Notices().size(), 1u);
  EXPECT_EQ(OutstandingRequestCount(), 0);
  EXPECT_EQ(RequestQueue.count, 0);
}

// A ranking by a column the server does not sort on (9, the code; 1, the
// name) sends nothing, keeps the connection, frees its list and expects no
// reply: the next reply retires the request after it.
TEST_F(RequestRingTest, RankingByCodeOrNameSendsNothing) {
  for (uint32_t column : {9u, 1u}) {
    SCOPED_TRACE(column);
    ResetRequestQueue();
    RequestSlot s = Ranking(1);
    s.param = column;
    s.rankingList = static_cast<RankingItem *>(MemAlloc(sizeof(RankingItem)));
    *s.rankingList = {0, 1};
    QueueRequest(s);
    QueueRequest(Trend(1));
    const std::vector<ReadFrame> frames = Sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].header.type, 10);
    EXPECT_NE(client->socket, INVALID_SOCKET);
    EXPECT_EQ(FindOutstandingRanking(nullptr, nullptr), -1);
    CompleteRequest(Header(10));
    EXPECT_EQ(RequestQueue.count, 0);
  }
}

TEST_F(RequestRingTest, FindOutstandingRanking) {
  HWND window = nullptr;
  LPARAM param = 0;
  EXPECT_EQ(FindOutstandingRanking(&window, &param), -1);
  QueueRequest(Trend(1));
  auto withList = [](RequestSlot s) {
    s.rankingList = static_cast<RankingItem *>(MemAlloc(sizeof(RankingItem)));
    *s.rankingList = {0, 1};
    return s;
  };
  RequestSlot first = withList(Ranking(7));
  first.market = 2;
  first.resultParam = 1234;
  RequestSlot second = withList(Ranking(8));
  second.market = 1;
  QueueRequest(first);
  QueueRequest(second);
  EXPECT_EQ(FindOutstandingRanking(&window, &param), 2);
  EXPECT_EQ(window, reinterpret_cast<HWND>(7));
  EXPECT_EQ(param, 1234);
  CompleteRequest(Header(10));
  CompleteRequest(Header(101));
  EXPECT_EQ(FindOutstandingRanking(&window, &param), 1);
  EXPECT_EQ(window, reinterpret_cast<HWND>(8));
  Sent();
}

// Pending tests of the K-line and recent ticks see queued and outstanding
// requests only.
TEST_F(RequestRingTest, PendingQueries) {
  QueueRequest(K("600000", 4, 1));
  QueueRequest(Arg(kRequestRecentTicks, "600519", 50, 2));
  EXPECT_TRUE(IsKLineRequestPending("600000", 0, 4));
  EXPECT_FALSE(IsKLineRequestPending("600000", 0, 1));
  EXPECT_FALSE(IsKLineRequestPending("600000", 1, 4));
  EXPECT_TRUE(IsRecentTicksRequestPending("600519", 0));
  EXPECT_FALSE(IsRecentTicksRequestPending("600000", 0));
  CompleteRequest(Header(12));
  CompleteRequest(Header(11));
  EXPECT_FALSE(IsKLineRequestPending("600000", 0, 4));
  EXPECT_FALSE(IsRecentTicksRequestPending("600519", 0));
  Sent();
}

// A full ring drops new requests (freeing a ranking's list); the history
// gives way to new requests, oldest first.
TEST_F(RequestRingTest, FullRingAndHistoryOverwrite) {
  NormalClient = nullptr;  // nothing is sent: the slots wait, then time out
  for (int i = 0; i < 300; ++i) {
    RequestSlot s = Slot(kRequestNameTable, static_cast<uint16_t>(i % 4), "");
    QueueRequest(s);
  }
  EXPECT_EQ(RequestQueue.count, 256);
  EXPECT_EQ(OutstandingRequestCount(), 15);
  RequestSlot ranking = Ranking(3);
  ranking.rankingList = static_cast<RankingItem *>(MemAlloc(sizeof(RankingItem)));
  QueueRequest(ranking);  // dropped; the leak check sees the list freed
  EXPECT_EQ(RequestQueue.count, 256);

  // Retire everything: replies for the 15 sent free room for 15 more each
  // time.
  for (int i = 0; i < 256; ++i) CompleteRequest(Header(34));
  EXPECT_EQ(RequestQueue.count, 0);
  EXPECT_EQ(RequestQueue.tail, RequestQueue.writePos);
  // 256 answered, and the history never covers live slots.
  QueueRequest(Arg(kRequestWeight, "W", 0, 9));
  EXPECT_EQ(RequestQueue.count, 1);
  const int history = static_cast<uint8_t>(RequestQueue.tail - RequestQueue.historyStart);
  EXPECT_GE(history, 250);
  EXPECT_LE(history + RequestQueue.count, 256);
  // A weight request answered long ago is remembered until its history slot
  // is overwritten.
  CompleteRequest(Header(18));
  QueueRequest(Arg(kRequestWeight, "W", 0, 9));
  EXPECT_EQ(RequestQueue.count, 0);
  for (int i = 0; i < 255; ++i) {
    QueueRequest(Slot(kRequestNameTable, 0, ""));
    CompleteRequest(Header(34));
  }
  QueueRequest(Arg(kRequestWeight, "W", 0, 9));
  EXPECT_EQ(RequestQueue.count, 1);
}

}  // namespace
}  // namespace requesttest
