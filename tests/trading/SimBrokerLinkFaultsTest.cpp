// The simulated broker's link faults as control commands: the link being
// re-established (kind 2 with -1, then a value above 0), lost for good
// (kind 30 with 0) and a login elsewhere (kind 30 with state 3).
#include "tests/trading/SimBrokerHarness.h"

namespace {

using simtest::Posted;

using tradingtest::kMorning;

class SimBrokerLinkFaultsTest : public simtest::SimBrokerHarness {
 protected:
  void SetUp() override {
    SimBrokerHarness::SetUp();
    Configure("8701", {"Balance=1000000"});
    ASSERT_EQ(Control("set-price", "cu2701 86000 85990 86010 90000 80000"), "");
  }
};

TEST_F(SimBrokerLinkFaultsTest, WhileTheLinkIsDownNothingIsAskedAndNothingPushed) {
  EXPECT_EQ(Control("link-down"), "error: not logged in");
  Login("8701", kMorning);
  const simtest::Inserted resting = Insert("cu2701", 85900, 1, '0', '0');
  ASSERT_EQ(resting.result, 0);
  Take();

  ASSERT_EQ(Control("link-down"), "");
  Pump();
  std::vector<Posted> posted = Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].kind, 2);
  EXPECT_EQ(posted[0].lParam, -1);
  EXPECT_EQ(Control("link"), "down");
  const simtest::Inserted refused = Insert("cu2701", 86010, 1, '0', '0');
  EXPECT_NE(refused.result, 0);
  EXPECT_EQ(refused.message, "与交易服务器的连接已断开。");
  EXPECT_NE(Cancel(resting.orderNo), 0);
  EXPECT_NE(TraderDllApi.QueryOrder(1), 0);
  EXPECT_NE(TraderDllApi.QueryInvestorPosition(1), 0);
  // The exchange fills the resting order meanwhile; the terminal is not told.
  ASSERT_EQ(Control("set-price", "cu2701 85800 85790 85800 90000 80000"), "");
  Pump();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Control("lots", "cu2701").substr(0, 9), "21 T 1@85");

  // Back: the value is told, and a refresh brings the fill.
  ASSERT_EQ(Control("link-up", "0"), "error: usage: [<value above 0>]");
  ASSERT_EQ(Control("link-up", "2"), "");
  Pump();
  posted = Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].kind, 2);
  EXPECT_EQ(posted[0].lParam, 2);
  EXPECT_EQ(Control("link"), "up");
  ASSERT_EQ(TraderDllApi.QueryOrder(1), 0);
  Pump();
  posted = Take(13);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].Order().OrderStatus, '0');
  EXPECT_EQ(Insert("cu2701", 85800, 1, '0', '0').result, 0);
}

TEST_F(SimBrokerLinkFaultsTest, ALinkLostForGoodNeedsANewInitialization) {
  Login("8701", kMorning);
  ASSERT_EQ(Control("link-lost"), "");
  Pump();
  std::vector<Posted> posted = Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].kind, 30);
  EXPECT_EQ(posted[0].lParam, 0);
  EXPECT_EQ(Control("link"), "lost");
  EXPECT_NE(Insert("cu2701", 86010, 1, '0', '0').result, 0);
  EXPECT_NE(TraderDllApi.QueryOrder(1), 0);
  // The password stays known for the automatic re-login.
  char id[16] = {}, password[32] = {};
  TraderDllApi.GetInvestor(nullptr, id, password);
  EXPECT_STREQ(id, "8701");
  EXPECT_STREQ(password, "secret");
  TraderDllApi.TradeFinalize();
  Login("8701", kMorning);
  EXPECT_EQ(Control("link"), "up");
  EXPECT_EQ(Insert("cu2701", 86010, 1, '0', '0').result, 0);
}

TEST_F(SimBrokerLinkFaultsTest, ALoginElsewhereIsKind30State3) {
  Login("8701", kMorning);
  ASSERT_EQ(Control("login-elsewhere"), "");
  Pump();
  const std::vector<Posted> posted = Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].kind, 30);
  EXPECT_EQ(posted[0].lParam, 3);
  EXPECT_EQ(Control("link"), "up");
}

}  // namespace
