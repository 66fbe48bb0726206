// The agent pool: sharing, limits, release, growth, and attaching or
// detaching from inside a notice.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/market/series/AgentTree.h"

namespace agenttest {
namespace {

class AgentPoolTest : public AgentTest {};

TEST_F(AgentPoolTest, PanesOfOneSeriesShareAnAgentAndItsTrendUntilTheLastDetaches) {
  const HWND a = NewWindow();
  const HWND b = NewWindow();
  const int32_t bars = AttachDataAgent(copper, kSeriesMinuteBars, 5, Sub(a), kAttachWindow);
  ASSERT_GE(bars, 0);
  const CDataAgent *agent = GetDataAgent(bars);
  const int32_t trend = agent->parent;
  ASSERT_GE(trend, 0);
  EXPECT_EQ(GetDataAgent(trend)->type, kSeriesTrend);
  EXPECT_EQ(GetDataAgent(trend)->derivedCount, 1u);
  EXPECT_EQ(GetDataAgent(trend)->derived[0], bars);
  // The new agents asked for the day's trend and the bars, each with its own
  // request id.
  const uint32_t barId = GetDataAgent(bars)->requestId;
  const uint32_t trendId = GetDataAgent(trend)->requestId;
  EXPECT_NE(barId, trendId);
  EXPECT_EQ(requests, (std::vector<std::string>{"trend 1 1 " + std::to_string(trendId),
                                                "kline 1 1 0 4 1 0 " + std::to_string(barId)}));

  requests.clear();
  EXPECT_EQ(AttachDataAgent(copper, kSeriesMinuteBars, 5, Sub(b), kAttachWindow), bars);
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(GetDataAgent(bars)->windowCount, 2u);
  EXPECT_EQ(ActiveAgents().size(), 2u);

  // Another series of the instrument is another agent; it shares the trend.
  const int32_t day = AttachDataAgent(copper, kSeriesDayBars, 1, Sub(a), kAttachWindow);
  EXPECT_NE(day, bars);
  EXPECT_EQ(GetDataAgent(day)->parent, trend);
  EXPECT_EQ(GetDataAgent(trend)->derivedCount, 2u);
  DetachDataAgent(day, Sub(a), kAttachWindow);
  EXPECT_EQ(GetDataAgent(trend)->derivedCount, 1u);

  DetachDataAgent(bars, Sub(a), kAttachWindow);
  ASSERT_TRUE(GetDataAgent(bars)->IsActive());
  EXPECT_EQ(GetDataAgent(bars)->windows[0], b);
  EXPECT_TRUE(GetDataAgent(trend)->IsActive());

  DetachDataAgent(bars, Sub(b), kAttachWindow);
  EXPECT_TRUE(ActiveAgents().empty());
  for (int32_t i : {bars, trend}) {
    const CDataAgent *freed = GetDataAgent(i);
    EXPECT_EQ(freed->records, nullptr);
    EXPECT_EQ(freed->dayBuffer, nullptr);
    EXPECT_EQ(freed->parent, -1);
  }
  // A free slot is taken again first.
  const int32_t again = AttachDataAgent(copper, kSeriesTicks, 0, Sub(a), kAttachWindow);
  EXPECT_TRUE(again == bars || again == trend);
}

// A quote reaches the agents of its instrument however agents came and
// went before: after another instrument's agent left, after the
// instrument's last agent left and a new one came, after the pool was freed.
TEST_F(AgentPoolTest, QuotesReachTheAgentsOfTheirInstrumentAfterOthersCameAndWent) {
  const HWND a = NewWindow();
  const HWND b = NewWindow();
  const HWND c = NewWindow();
  const STKPTR other(copper.market, 0);
  int32_t trend = AttachDataAgent(copper, kSeriesTrend, 0, Sub(a), kAttachWindow);
  const int32_t otherTrend = AttachDataAgent(other, kSeriesTrend, 0, Sub(c), kAttachWindow);
  ASSERT_GE(trend, 0);
  ASSERT_GE(otherTrend, 0);
  ClearNotices();
  Trade(1005, 9, 4, kChangeNewTrade);
  EXPECT_EQ(Notices(a).size(), 1u);
  EXPECT_TRUE(Notices(c).empty());

  DetachDataAgent(otherTrend, Sub(c), kAttachWindow);
  ClearNotices();
  Trade(1006, 10, 1, kChangeNewTrade);
  EXPECT_EQ(Notices(a).size(), 1u);

  DetachDataAgent(trend, Sub(a), kAttachWindow);
  ClearNotices();
  Trade(1007, 11, 1, kChangeNewTrade);
  EXPECT_TRUE(Notices(a).empty());
  trend = AttachDataAgent(copper, kSeriesTrend, 0, Sub(b), kAttachWindow);
  ASSERT_GE(trend, 0);
  ClearNotices();
  Trade(1008, 12, 1, kChangeNewTrade);
  EXPECT_EQ(Notices(b).size(), 1u);

  FreeDataAgents();
  ASSERT_GE(AttachDataAgent(copper, kSeriesTrend, 0, Sub(c), kAttachWindow), 0);
  ClearNotices();
  Trade(1009, 13, 1, kChangeNewTrade);
  EXPECT_EQ(Notices(c).size(), 1u);
  EXPECT_TRUE(Notices(b).empty());
}

TEST_F(AgentPoolTest, FullAgentsArePassedOverForANewOneOfTheSameSeries) {
  std::vector<int32_t> got;
  for (int i = 0; i < kAgentMaxWindows + 1; ++i) {
    got.push_back(AttachDataAgent(copper, kSeriesTrend, 0, FakeWindow(i), kAttachWindow));
  }
  EXPECT_EQ(std::count(got.begin(), got.end(), got[0]), kAgentMaxWindows);
  EXPECT_NE(got.back(), got[0]);
  EXPECT_EQ(GetDataAgent(got.back())->type, kSeriesTrend);
  EXPECT_EQ(GetDataAgent(got.back())->windowCount, 1u);
  // A window of the first agent leaving makes room there again.
  DetachDataAgent(got[0], FakeWindow(3), kAttachWindow);
  EXPECT_EQ(AttachDataAgent(copper, kSeriesTrend, 0, FakeWindow(99), kAttachWindow), got[0]);

  // 33 bar series of one instrument: the 33rd has to derive from a second
  // trend agent.
  FreeDataAgents();
  std::vector<int32_t> parents;
  for (uint32_t n = 1; n <= kAgentMaxDerived + 1; ++n) {
    const int32_t i = AttachDataAgent(copper, kSeriesDayBars, n, FakeWindow(0), kAttachWindow);
    ASSERT_GE(i, 0);
    parents.push_back(GetDataAgent(i)->parent);
  }
  EXPECT_EQ(std::count(parents.begin(), parents.end(), parents[0]), kAgentMaxDerived);
  EXPECT_NE(parents.back(), parents[0]);
  EXPECT_EQ(GetDataAgent(parents[0])->derivedCount, static_cast<uint32_t>(kAgentMaxDerived));
}

TEST_F(AgentPoolTest, ABarAgentInThePoolsLastSlotSurvivesTheGrowthForItsTrend) {
  // 63 agents that build nothing fill all but the last slot of the first 64.
  for (uint32_t n = 0; n < 63; ++n) {
    ASSERT_EQ(AttachDataAgent(copper, kSeriesNone, n, FakeWindow(1), kAttachWindow), static_cast<int32_t>(n));
  }
  ASSERT_EQ(GetDataAgentCount(), 63);
  WriteTrend({Point(1000, 2, 2000, 998), Point(1002, 5, 5000)});
  // The bar agent takes slot 63; its trend agent makes the pool grow, which
  // moves every agent.
  const int32_t bars = AttachDataAgent(copper, kSeriesMinuteBars, 1, FakeWindow(2), kAttachWindow);
  ASSERT_EQ(bars, 63);
  EXPECT_EQ(GetDataAgentCount(), 65);
  const CDataAgent *agent = GetDataAgent(bars);
  EXPECT_EQ(agent->type, kSeriesMinuteBars);
  EXPECT_EQ(agent->parent, 64);
  EXPECT_EQ(agent->windows[0], reinterpret_cast<HWND>(FakeWindow(2)));
  EXPECT_EQ(GetDataAgent(64)->derived[0], 63);
  // It was built in its own slot, today's bars made from its trend.
  EXPECT_NE(agent->records, nullptr);
  EXPECT_NE(agent->dayBuffer, nullptr);
  EXPECT_EQ(agent->recordCount, 76);

  // Indexes stay what they were through further growth.
  for (uint32_t n = 63; n < 140; ++n) {
    ASSERT_GE(AttachDataAgent(copper, kSeriesNone, n, FakeWindow(1), kAttachWindow), 0);
  }
  EXPECT_EQ(GetDataAgent(bars)->type, kSeriesMinuteBars);
  EXPECT_EQ(GetDataAgent(bars)->parent, 64);
  EXPECT_EQ(GetDataAgent(5)->period, 5u);
}

TEST_F(AgentPoolTest, DetachKeepsTheOrderAndIgnoresWhatIsNotAttached) {
  const int32_t i = AttachDataAgent(copper, kSeriesNone, 0, FakeWindow(1), kAttachWindow);
  AttachDataAgent(copper, kSeriesNone, 0, FakeWindow(2), kAttachWindow);
  AttachDataAgent(copper, kSeriesNone, 0, FakeWindow(3), kAttachWindow);
  DetachDataAgent(i, FakeWindow(9), kAttachWindow);  // not attached
  DetachDataAgent(i, FakeWindow(1), kAttachDerived);  // wrong list
  DetachDataAgent(i, FakeWindow(1), 7);               // unknown mode
  DetachDataAgent(i + 100, FakeWindow(1), kAttachWindow);
  DetachDataAgent(-1, FakeWindow(1), kAttachWindow);
  ASSERT_EQ(GetDataAgent(i)->windowCount, 3u);
  DetachDataAgent(i, FakeWindow(2), kAttachWindow);
  const CDataAgent *a = GetDataAgent(i);
  ASSERT_EQ(a->windowCount, 2u);
  EXPECT_EQ(a->windows[0], reinterpret_cast<HWND>(FakeWindow(1)));
  EXPECT_EQ(a->windows[1], reinterpret_cast<HWND>(FakeWindow(3)));

  EXPECT_EQ(AttachDataAgent(copper, kSeriesNone, 0, FakeWindow(4), 2), -1);
  EXPECT_EQ(GetDataAgent(-1), nullptr);
  EXPECT_EQ(GetDataAgent(GetDataAgentCount()), nullptr);
}

TEST_F(AgentPoolTest, CyclesMapToSeriesTypes) {
  struct Case {
    int32_t cycle, n;
    uint8_t type;
    uint32_t period;
  };
  const Case cases[] = {{1, 0, 6, 1},   {2, 0, 6, 3},   {3, 7, 6, 7},    {4, 0, 6, 5},  {5, 0, 6, 15},
                        {6, 0, 6, 30},  {7, 0, 6, 60},  {13, 0, 6, 120}, {14, 0, 6, 240}, {9, 0, 8, 1},
                        {10, 0, 9, 1},  {11, 0, 10, 1}, {12, 3, 7, 3},   {8, 5, 7, 1},  {0, 0, 7, 1}};
  for (const Case &c : cases) {
    uint8_t type = 0;
    uint32_t period = 0;
    CycleToSeriesType(c.cycle, c.n, type, period);
    EXPECT_EQ(type, c.type) << c.cycle;
    EXPECT_EQ(period, c.period) << c.cycle;
  }
}

// --- Attaching and detaching from inside a notice ---------------------------------

class AgentReentryTest : public AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    WriteTrend({Point(1000, 2, 2000, 998), Point(1002, 5, 5000)});
    // 63 of the first 64 slots in use: with the trend agent of the test the
    // pool is full, and any new agent made from a handler makes it grow.
    for (uint32_t n = 0; n < 63; ++n) {
      ASSERT_GE(AttachDataAgent(copper, kSeriesNone, n, FakeWindow(1), kAttachWindow), 0);
    }
  }
};

TEST_F(AgentReentryTest, AnAttachFromAHandlerWaitsForTheLoopAndKeepsItsIndex) {
  int32_t attached = -2;
  int32_t countInHandler = -1;
  HWND opener = nullptr;
  opener = NewWindow([&](HWND, WPARAM, LPARAM) {
    if (attached == -2) {
      // The pane switches to a 5-minute chart while handling the notice.
      attached = AttachDataAgent(copper, kSeriesMinuteBars, 5, Sub(opener), kAttachWindow);
      const CDataAgent *pending = GetDataAgent(attached);
      ASSERT_NE(pending, nullptr);
      countInHandler = pending->recordCount;
      EXPECT_FALSE(pending->IsActive());
    }
  });
  const HWND second = NewWindow();
  const int32_t trend = AttachDataAgent(copper, kSeriesTrend, 0, Sub(opener), kAttachWindow);
  ASSERT_EQ(trend, 63);
  ASSERT_EQ(AttachDataAgent(copper, kSeriesTrend, 0, Sub(second), kAttachWindow), trend);
  ClearNotices();

  Trade(1005, 9, 4, kChangeNewTrade);

  ASSERT_GE(attached, 0);
  EXPECT_EQ(countInHandler, 0);
  // Both windows of the trend agent were told once, in order.
  EXPECT_EQ(Notices(opener), (std::vector<Notice>{{0, trend}}));
  EXPECT_EQ(Notices(second), (std::vector<Notice>{{0, trend}}));
  // After the loop the index names the new bar agent of the window, built
  // and deriving from the trend agent the window already used.
  const CDataAgent *bars = GetDataAgent(attached);
  ASSERT_NE(bars, nullptr);
  EXPECT_TRUE(bars->IsActive());
  EXPECT_EQ(bars->type, kSeriesMinuteBars);
  EXPECT_EQ(bars->period, 5u);
  EXPECT_EQ(bars->windows[0], opener);
  EXPECT_EQ(bars->parent, trend);
  EXPECT_GT(bars->recordCount, 0);
  EXPECT_GT(GetDataAgentCount(), 64);
  EXPECT_EQ(GetDataAgent(trend)->derived[0], attached);

  // The next live quote reaches the new agent's window through the trend.
  ClearNotices();
  Trade(1006, 10, 1, kChangeNewTrade);
  EXPECT_EQ(Notices(opener), (std::vector<Notice>{{0, trend}, {0, attached}}));
}

TEST_F(AgentReentryTest, HandlersThatDetachOrAttachTheSameSeriesDuringTheLoop) {
  HWND first = nullptr;
  HWND second = nullptr;
  HWND third = nullptr;
  int32_t trend = -1;
  int32_t sharedIndex = -1;
  first = NewWindow([&](HWND, WPARAM, LPARAM) {
    // The first pane closes: it leaves and takes the second pane with it.
    DetachDataAgent(trend, Sub(first), kAttachWindow);
    DetachDataAgent(trend, Sub(second), kAttachWindow);
    // A third pane opens on the same series from inside the notice.
    sharedIndex = AttachDataAgent(copper, kSeriesTrend, 0, Sub(third), kAttachWindow);
  });
  second = NewWindow();
  third = NewWindow();
  trend = AttachDataAgent(copper, kSeriesTrend, 0, Sub(first), kAttachWindow);
  AttachDataAgent(copper, kSeriesTrend, 0, Sub(second), kAttachWindow);
  ClearNotices();

  Trade(1005, 9, 4, kChangeNewTrade);

  EXPECT_EQ(sharedIndex, trend);
  EXPECT_EQ(Notices(first).size(), 1u);
  EXPECT_TRUE(Notices(second).empty());  // it had left when its turn came
  const CDataAgent *a = GetDataAgent(trend);
  ASSERT_TRUE(a->IsActive());
  ASSERT_EQ(a->windowCount, 1u);
  EXPECT_EQ(a->windows[0], third);
  EXPECT_GT(a->recordCount, 0);

  // A later pane drops an earlier one and opens another series from its
  // handler: the new series gets a slot of its own.
  int32_t replacement = -1;
  const HWND fourth = NewWindow([&](HWND, WPARAM, LPARAM) {
    if (replacement == -1) {
      DetachDataAgent(trend, Sub(third), kAttachWindow);
      replacement = AttachDataAgent(copper, kSeriesTicks, 0, FakeWindow(5), kAttachWindow);
    }
  });
  ASSERT_EQ(AttachDataAgent(copper, kSeriesTrend, 0, Sub(fourth), kAttachWindow), trend);
  ClearNotices();
  Trade(1006, 10, 1, kChangeNewTrade);
  EXPECT_EQ(Notices(third), (std::vector<Notice>{{0, trend}}));
  ASSERT_GE(replacement, 0);
  EXPECT_NE(replacement, trend);
  EXPECT_EQ(GetDataAgent(replacement)->type, kSeriesTicks);
  EXPECT_TRUE(GetDataAgent(replacement)->IsActive());
  ASSERT_TRUE(GetDataAgent(trend)->IsActive());
  EXPECT_EQ(GetDataAgent(trend)->windowCount, 1u);
  EXPECT_EQ(GetDataAgent(trend)->windows[0], fourth);
}

}  // namespace
}  // namespace agenttest
