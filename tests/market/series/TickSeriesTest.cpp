// Tick agents: the day's ticks and the latest ticks from their files, live
// trades appended, rebuilds on replies, and the side volumes.
#include <gtest/gtest.h>

#include "core/base/SplitString.h"
#include "market/store/TradeSide.h"
#include "tests/market/series/AgentTree.h"

namespace agenttest {
namespace {

class TickSeriesTest : public AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    StkQuoteRecord &q = Quote();
    q.high = 1005;
    q.low = 995;
    q.last = 1008;
    q.volume = 30;
    q.openInt = 100;
  }

  // Four ticks: a zero price, a falling volume and a no-number price among
  // them; directions buy, sell, neutral, buy.
  void WriteDayTicks() const {
    WriteTicks({Tick(9, 30, 0, 1000, 10, kTradeBuy, 100), Tick(9, 31, 0, 0, 15, kTradeSell, 105),
                Tick(9, 32, 0, 1010, 12, kTradeNeutral, 90), Tick(9, 33, 0, kInvalidValue, 30, kTradeBuy, 100)});
  }

  static std::vector<double> Volumes(const std::vector<TickRecord> &ticks) {
    std::vector<double> out;
    for (const TickRecord &t : ticks) out.push_back(+t.volume);
    return out;
  }
  static std::vector<int32_t> Prices(const std::vector<TickRecord> &ticks) {
    std::vector<int32_t> out;
    for (const TickRecord &t : ticks) out.push_back(+t.price);
    return out;
  }
};

TEST_F(TickSeriesTest, TheDayTicksComeFromTheFileWithPerTickVolumesAndSides) {
  WriteDayTicks();
  const HWND w = NewWindow();
  const int32_t i = AttachDataAgent(copper, kSeriesTicks, 0, Sub(w), kAttachWindow);
  ASSERT_GE(i, 0);
  const CDataAgent *a = GetDataAgent(i);
  EXPECT_EQ(requests, (std::vector<std::string>{"ticks 1 1 " + std::to_string(a->requestId)}));
  EXPECT_GE(MemSize(a->records), static_cast<size_t>(kTickMinCapacity) * sizeof(TickRecord));

  const std::vector<TickRecord> ticks = Series<TickRecord>(i);
  ASSERT_EQ(ticks.size(), 4u);
  // A zero or no-number price repeats the previous one; volumes never fall
  // and become per-tick volumes.
  EXPECT_EQ(Prices(ticks), (std::vector<int32_t>{1000, 1000, 1010, 1010}));
  EXPECT_EQ(Volumes(ticks), (std::vector<double>{10, 5, 0, 15}));
  EXPECT_EQ(ticks[0].time, PackedSecondStamp::Make(5, 12, 9, 30, 0));
  // Buy trades count to the first side, sell trades to the second.
  EXPECT_FLOAT_EQ(a->firstSideVolume, 25);
  EXPECT_FLOAT_EQ(a->secondSideVolume, 5);
  // Average over the ticks: (1000*10 + 1000*5 + 1010*15) / 30.
  EXPECT_DOUBLE_EQ(a->CalcAvgPrice(1), 1005);
  // The file's prices widen the quote's range; the no-number marker does not.
  EXPECT_EQ(+Quote().high, 1010);
  EXPECT_EQ(+Quote().low, 995);
  // Attaching tells nothing.
  EXPECT_TRUE(Notices(w).empty());
}

TEST_F(TickSeriesTest, LiveTradesAreAppendedWhileTheMarketTrades) {
  WriteDayTicks();
  const HWND w = NewWindow();
  const int32_t i = AttachDataAgent(copper, kSeriesTicks, 0, Sub(w), kAttachWindow);
  requests.clear();
  const uint32_t id = GetDataAgent(i)->requestId;

  // A sell trade of 4 at 1020.
  Trade(1020, 34, 4, kChangeNewTrade | kChangeSellTrade | kChangeLast, 102);
  std::vector<TickRecord> ticks = Series<TickRecord>(i);
  ASSERT_EQ(ticks.size(), 5u);
  EXPECT_EQ(+ticks[4].price, 1020);
  EXPECT_EQ(+ticks[4].volume, 4);
  EXPECT_EQ(ticks[4].direction, kTradeSell);
  EXPECT_EQ(+ticks[4].secondQuantity, 102);
  EXPECT_EQ(ticks[4].time, PackedSecondStamp::Make(5, 12, 10, 30, 0));
  EXPECT_FLOAT_EQ(GetDataAgent(i)->secondSideVolume, 9);
  EXPECT_EQ(GetDataAgent(i)->period, 1u);  // one live tick

  // No new trade: the window is told, no tick is added.
  Trade(1021, 34, 0, kChangeLast);
  EXPECT_EQ(Series<TickRecord>(i).size(), 5u);

  // The open interest jumped by 98 on a trade of 3: the jump stands for the
  // missed trades and the day's ticks are asked for again.
  Trade(1022, 37, 3, kChangeNewTrade | kChangeBuyTrade, 200);
  ticks = Series<TickRecord>(i);
  ASSERT_EQ(ticks.size(), 6u);
  EXPECT_EQ(+ticks[5].volume, 98);
  EXPECT_EQ(ticks[5].direction, kTradeBuy);
  EXPECT_FLOAT_EQ(GetDataAgent(i)->firstSideVolume, 25 + 98);
  EXPECT_EQ(requests, (std::vector<std::string>{"ticks 1 1 " + std::to_string(id)}));
  EXPECT_EQ(Notices(w), (std::vector<Notice>{{0, i}, {0, i}, {0, i}}));
  // A pane opened now shares the agent, although it counts live ticks.
  ASSERT_EQ(GetDataAgent(i)->period, 2u);
  EXPECT_EQ(AttachDataAgent(copper, kSeriesTicks, 0, FakeWindow(1), kAttachWindow), i);

  // Outside the market hours nothing is appended and nobody is told.
  SetClock(16, 0);
  ClearNotices();
  Trade(1023, 40, 3, kChangeNewTrade, 200);
  EXPECT_EQ(Series<TickRecord>(i).size(), 6u);
  EXPECT_TRUE(Notices(w).empty());
}

TEST_F(TickSeriesTest, ARebuildKeepsTheLiveTicksTheFileLacksAndTheSideVolumes) {
  WriteDayTicks();
  const HWND w = NewWindow();
  const int32_t i = AttachDataAgent(copper, kSeriesTicks, 0, Sub(w), kAttachWindow);
  Trade(1020, 34, 4, kChangeNewTrade | kChangeBuyTrade, 102);
  Trade(1019, 37, 3, kChangeNewTrade | kChangeSellTrade, 105);
  const float first = GetDataAgent(i)->firstSideVolume;
  const float second = GetDataAgent(i)->secondSideVolume;
  EXPECT_FLOAT_EQ(first, 25 + 4);
  EXPECT_FLOAT_EQ(second, 5 + 3);
  requests.clear();
  ClearNotices();

  // A reply written while the file still lacks both live trades.
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesTicks, 0, 100, 0);
  std::vector<TickRecord> ticks = Series<TickRecord>(i);
  ASSERT_EQ(ticks.size(), 6u);
  EXPECT_EQ(Prices(ticks), (std::vector<int32_t>{1000, 1000, 1010, 1010, 1020, 1019}));
  EXPECT_EQ(Volumes(ticks), (std::vector<double>{10, 5, 0, 15, 4, 3}));
  EXPECT_EQ(GetDataAgent(i)->period, 2u);
  EXPECT_FLOAT_EQ(GetDataAgent(i)->firstSideVolume, first);
  EXPECT_FLOAT_EQ(GetDataAgent(i)->secondSideVolume, second);
  EXPECT_TRUE(requests.empty());  // progress 100 without reload asks nothing
  EXPECT_EQ(Notices(w), (std::vector<Notice>{{100, i}}));

  // Now the file holds the first live trade, stored with the direction the
  // live trade had: the side volumes do not jump at the rebuild.
  WriteTicks({Tick(9, 30, 0, 1000, 10, kTradeBuy, 100), Tick(9, 31, 0, 0, 15, kTradeSell, 105),
              Tick(9, 32, 0, 1010, 12, kTradeNeutral, 90), Tick(9, 33, 0, kInvalidValue, 30, kTradeBuy, 100),
              Tick(10, 30, 0, 1020, 34, TradeDirectionFromMask(kChangeBuyTrade), 102)});
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesTicks, 0, 100, 0);
  ticks = Series<TickRecord>(i);
  ASSERT_EQ(ticks.size(), 6u);
  EXPECT_EQ(Volumes(ticks), (std::vector<double>{10, 5, 0, 15, 4, 3}));
  EXPECT_EQ(GetDataAgent(i)->period, 1u);
  EXPECT_FLOAT_EQ(GetDataAgent(i)->firstSideVolume, first);
  EXPECT_FLOAT_EQ(GetDataAgent(i)->secondSideVolume, second);
}

TEST_F(TickSeriesTest, RepliesTellProgressAndRebuildAt100OrOnReload) {
  WriteDayTicks();
  const HWND w = NewWindow();
  const HWND other = NewWindow();
  const int32_t i = AttachDataAgent(copper, kSeriesTicks, 0, Sub(w), kAttachWindow);
  ASSERT_GE(AttachDataAgent(copper, kSeriesRecentTicks, 0, Sub(other), kAttachWindow), 0);
  const uint32_t id = GetDataAgent(i)->requestId;
  requests.clear();
  // The file grows while the reply is written.
  WriteTicks({Tick(9, 30, 0, 1000, 10, kTradeBuy), Tick(9, 31, 0, 1001, 15, kTradeSell),
              Tick(9, 32, 0, 1002, 20, kTradeBuy), Tick(9, 33, 0, 1003, 30, kTradeBuy),
              Tick(9, 34, 0, 1004, 31, kTradeBuy)});
  Quote().volume = 31;

  UpdateAgentsOnHistory(copper.ToInt(), kSeriesTicks, 0, 30, 0);
  EXPECT_EQ(Series<TickRecord>(i).size(), 4u);  // partly written: only told
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesTicks, 0, 80, 0);
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesTicks, 0, 100, 0);
  EXPECT_EQ(Series<TickRecord>(i).size(), 5u);
  EXPECT_TRUE(requests.empty());
  // Reload (the file is still short): rebuilt and asked for again.
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesTicks, 0, 60, 1);
  EXPECT_EQ(requests, (std::vector<std::string>{"ticks 1 1 " + std::to_string(id)}));
  EXPECT_EQ(Notices(w), (std::vector<Notice>{{30, i}, {80, i}, {100, i}, {60, i}}));
  // Replies of another kind or another instrument do not reach the agent.
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesTrend, 0, 100, 0);
  UpdateAgentsOnHistory(STKPTR(kFutures, 0).ToInt(), kSeriesTicks, 0, 100, 0);
  EXPECT_EQ(Notices(w).size(), 4u);
  EXPECT_TRUE(Notices(other).empty());
}

TEST_F(TickSeriesTest, RecentTicksShowTheLast50AndRebuildBeforeTheBufferFills) {
  std::vector<TickRecord> file;
  for (int k = 0; k < 60; ++k) {
    file.push_back(Tick(10, k / 6, k % 6, 1000 + k, k + 1, kTradeBuy));
  }
  WriteTicks(file, "cu1509.nt2");
  Quote().volume = 60;
  const HWND w = NewWindow();
  const int32_t i = AttachDataAgent(copper, kSeriesRecentTicks, 0, Sub(w), kAttachWindow);
  const uint32_t id = GetDataAgent(i)->requestId;
  EXPECT_EQ(requests, (std::vector<std::string>{"recent 1 1 50 " + std::to_string(id)}));
  std::vector<TickRecord> shown = Series<TickRecord>(i);
  ASSERT_EQ(shown.size(), 50u);
  EXPECT_EQ(+shown.front().price, 1010);
  EXPECT_EQ(+shown.back().price, 1059);
  EXPECT_EQ(GetDataAgent(i)->recordCount, 60);
  EXPECT_FLOAT_EQ(GetDataAgent(i)->firstSideVolume, 0);  // no side volumes

  // Live trades up to 64 records short of the fixed capacity: one rebuild
  // from the file, with a request; the buffer never overflows.
  requests.clear();
  double volume = 60;
  for (int k = 0; k < kRecentTickCapacity; ++k) {
    volume += 1;
    Trade(1100, volume, 1, kChangeNewTrade | kChangeSellTrade, 0);
    ASSERT_LE(GetDataAgent(i)->recordCount, kRecentTickCapacity);
  }
  EXPECT_EQ(requests, (std::vector<std::string>{"recent 1 1 50 " + std::to_string(id)}));
  EXPECT_EQ(GetDataAgent(i)->recordCount, kRecentTickCapacity);
  shown = Series<TickRecord>(i);
  EXPECT_EQ(+shown.back().price, 1100);
  EXPECT_EQ(shown.back().direction, kTradeSell);
  EXPECT_EQ(+shown.back().volume, 1);
}

TEST_F(TickSeriesTest, ARebuildIntoALargerBufferKeepsTheNewestLiveTicksTheFileLacks) {
  WriteDayTicks();
  const HWND w = NewWindow();
  const int32_t i = AttachDataAgent(copper, kSeriesTicks, 0, Sub(w), kAttachWindow);
  Trade(1020, 34, 4, kChangeNewTrade | kChangeBuyTrade, 102);
  Trade(1019, 37, 3, kChangeNewTrade | kChangeSellTrade, 105);
  Trade(1018, 39, 2, kChangeNewTrade | kChangeBuyTrade, 106);
  ASSERT_EQ(GetDataAgent(i)->period, 3u);

  // The file now holds more ticks than the buffer has room for, the first
  // live trade the last of them: the buffer grows and the two later live
  // trades follow the file's ticks.
  std::vector<TickRecord> file;
  const int kFileTicks = kTickMinCapacity + 200;
  for (int k = 0; k < kFileTicks; ++k) {
    file.push_back(Tick(9, 30 + k / 600, k / 10 % 60, 1000 + k % 7, k + 1 < kFileTicks ? 30 : 34, kTradeBuy));
  }
  WriteTicks(file);
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesTicks, 0, 100, 0);
  const std::vector<TickRecord> ticks = Series<TickRecord>(i);
  ASSERT_EQ(ticks.size(), static_cast<size_t>(kFileTicks + 2));
  EXPECT_GE(MemSize(GetDataAgent(i)->records), static_cast<size_t>(kFileTicks + kTickSpareRecords) * sizeof(TickRecord));
  EXPECT_EQ(GetDataAgent(i)->period, 2u);
  const std::vector<TickRecord> tail(ticks.end() - 4, ticks.end());
  EXPECT_EQ(Prices(tail), (std::vector<int32_t>{1000 + (kFileTicks - 2) % 7, 1000 + (kFileTicks - 1) % 7, 1019, 1018}));
  EXPECT_EQ(Volumes(tail), (std::vector<double>{0, 4, 3, 2}));
  EXPECT_EQ(tail[2].direction, kTradeSell);
}

TEST_F(TickSeriesTest, ARebuildOfRecentTicksKeepsOnlyTheNewestLiveTicksThatFit) {
  std::vector<TickRecord> file;
  for (int k = 0; k < 60; ++k) {
    file.push_back(Tick(10, k / 6, k % 6, 1000 + k, k + 1, kTradeBuy));
  }
  WriteTicks(file, "cu1509.nt2");
  Quote().volume = 60;
  const int32_t i = AttachDataAgent(copper, kSeriesRecentTicks, 0, Sub(NewWindow()), kAttachWindow);
  for (int k = 0; k < 5; ++k) {
    Trade(1100 + k, 61 + k, 1, kChangeNewTrade | kChangeSellTrade, 0);
  }
  ASSERT_EQ(GetDataAgent(i)->recordCount, 65);

  // The file fills all but two records of the fixed buffer and holds none
  // of the live trades: the newest two of them fill it.
  file.clear();
  for (int k = 0; k < kRecentTickCapacity - 2; ++k) {
    file.push_back(Tick(10, k / 60, k % 60, 1000 + k % 50, 60, kTradeBuy));
  }
  WriteTicks(file, "cu1509.nt2");
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesRecentTicks, 0, 100, 0);
  EXPECT_EQ(GetDataAgent(i)->recordCount, kRecentTickCapacity);
  EXPECT_EQ(GetDataAgent(i)->period, 2u);
  const std::vector<TickRecord> shown = Series<TickRecord>(i);
  ASSERT_EQ(shown.size(), 50u);
  const std::vector<TickRecord> tail(shown.end() - 3, shown.end());
  EXPECT_EQ(Prices(tail), (std::vector<int32_t>{1000 + (kRecentTickCapacity - 3) % 50, 1103, 1104}));
  EXPECT_EQ(Volumes(tail), (std::vector<double>{0, 1, 1}));
}

}  // namespace
}  // namespace agenttest
