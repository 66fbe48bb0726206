// The trading tick: its order of work and the re-query of changed positions
// every third tick while logged in.
#include "trading/positions/TradingTick.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/trading/FakeAdapter.h"

namespace {

// A function-local static shared by RecordQuery and OrderHost, so one list keeps the order of
// every fake query and host call together. SetUp clears it before each test.
std::vector<std::string> &Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Stands in for TraderDllApi.QuerySinglePosition. It appends the code, direction, hedge flag and
// last argument as one string and returns 0. For example, "a1", '2', '1', 1 gives "a1211".
int RecordQuery(const char *code, char direction, char hedge, int one) {
  Calls().push_back(std::string(code) + direction + hedge + std::to_string(one));
  return 0;
}

// Records the two hooks that TradeTick calls, in the same list as the queries, so the tests can
// check where the requery falls between them.
class OrderHost : public TradeBookHost {
 public:
  void CheckOrderScriptTimeouts() override { Calls().push_back("timeouts"); }
  void FireConditionOrdersByTime() override { Calls().push_back("conditions"); }
};

// Zeroes the whole record first, so every field not set here is 0. Because Direction is '2',
// HedgeFlag is '1' and Volume is 1, each query string for these records ends in "211". The
// arguments a and b set the two requery flags.
InvestorPosition_Lite Held(const char *code, uint8_t a, uint8_t b) {
  InvestorPosition_Lite p;
  std::memset(static_cast<void *>(&p), 0, sizeof p);
  std::strcpy(p.InstrumentID, code);
  p.Direction = '2';
  p.HedgeFlag = '1';
  p.Volume = 1;
  p.RequeryA = a;
  p.RequeryB = b;
  return p;
}

class TradingTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    // The query entry is a global pointer, so each test installs the recorder again.
    TraderDllApi.QuerySinglePosition = RecordQuery;
  }
  tradingtest::FakeAdapter adapter;
  EArray<InvestorPosition_Lite> positions{8};
  TradingTick tick;
  OrderHost host;
};

// The counter starts at 0, so only ticks 2 and 5 of the six send queries. c1 has both flags clear
// and is never asked for. b1 is asked for once, because flag B is cleared after its query.
TEST_F(TradingTickTest, ChangedPositionsAreAskedForOnEveryThirdTickWhileLoggedIn) {
  positions.Add(Held("a1", 1, 0));  // a closing trade reduced earlier holdings
  positions.Add(Held("b1", 0, 1));  // a trade changed it
  positions.Add(Held("c1", 0, 0));
  std::vector<std::vector<std::string>> perTick;
  for (int i = 0; i < 6; ++i) {
    Calls().clear();
    tick.RequeryDirtyPositions(positions, true);
    perTick.push_back(Calls());
  }
  const std::vector<std::string> none;
  EXPECT_EQ(perTick[0], none);
  EXPECT_EQ(perTick[1], none);
  EXPECT_EQ(perTick[2], (std::vector<std::string>{"a1211", "b1211"}));
  EXPECT_EQ(perTick[3], none);
  EXPECT_EQ(perTick[4], none);
  // Flag A is kept until the answer replaces the position; B is cleared.
  EXPECT_EQ(perTick[5], std::vector<std::string>{"a1211"});
  EXPECT_EQ(positions.GetData()[0].RequeryA, 1);
  EXPECT_EQ(positions.GetData()[1].RequeryB, 0);
}

// Logged-out ticks neither query nor advance the counter. Two logged-in ticks bring it to 2, five
// logged-out ticks leave it at 2, and the next logged-in tick is the third, so it queries.
TEST_F(TradingTickTest, LoggedOutTheCountStands) {
  positions.Add(Held("a1", 1, 1));
  tick.RequeryDirtyPositions(positions, true);
  tick.RequeryDirtyPositions(positions, true);
  for (int i = 0; i < 5; ++i) tick.RequeryDirtyPositions(positions, false);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(tick.Counter(), 2);
  tick.RequeryDirtyPositions(positions, true);
  EXPECT_EQ(Calls(), std::vector<std::string>{"a1211"});
}

// On the third tick the query for a1 lands between the timeouts hook and the condition-order hook.
TEST_F(TradingTickTest, TheTickRunsTimeoutsThenRequeriesThenConditionOrders) {
  positions.Add(Held("a1", 0, 1));
  for (int i = 0; i < 3; ++i) tick.TradeTick(host, positions, true);
  const std::vector<std::string> expect = {"timeouts", "conditions", "timeouts", "conditions",
                                           "timeouts", "a1211",      "conditions"};
  EXPECT_EQ(Calls(), expect);
}

}  // namespace
