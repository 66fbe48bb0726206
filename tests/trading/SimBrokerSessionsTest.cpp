// The simulated broker's trading sessions: the exchanges' states by the
// clock, kind 30 at each opening and close (never state 0), and resting
// orders that meet the book at the opening.
#include <string>

#include "tests/trading/SimBrokerHarness.h"

namespace {

using simtest::Posted;

class SimBrokerSessionsTest : public simtest::SimBrokerHarness {};

TEST_F(SimBrokerSessionsTest, TheExchangesStateByTheClock) {
  struct Case {
    const char *clock;
    const char *states;
  };
  const Case cases[] = {
      {"20261214 085900", "SHFE=0 DCE=0 CZCE=0 CFFEX=0"},
      {"20261214 090000", "SHFE=1 DCE=1 CZCE=1 CFFEX=0"},
      {"20261214 093000", "SHFE=1 DCE=1 CZCE=1 CFFEX=1"},
      {"20261214 101500", "SHFE=0 DCE=0 CZCE=0 CFFEX=1"},  // the morning break
      {"20261214 131500", "SHFE=0 DCE=0 CZCE=0 CFFEX=1"},
      {"20261214 150500", "SHFE=0 DCE=0 CZCE=0 CFFEX=1"},  // bond futures to 15:15
      {"20261214 151500", "SHFE=0 DCE=0 CZCE=0 CFFEX=0"},
      {"20261211 213000", "SHFE=1 DCE=1 CZCE=1 CFFEX=0"},  // Friday night, for Monday
      {"20261212 003000", "SHFE=1 DCE=0 CZCE=0 CFFEX=0"},  // metals to 01:00
      {"20261212 022900", "SHFE=1 DCE=0 CZCE=0 CFFEX=0"},  // gold and silver to 02:30
      {"20261212 023000", "SHFE=0 DCE=0 CZCE=0 CFFEX=0"},
      {"20261212 100000", "SHFE=0 DCE=0 CZCE=0 CFFEX=0"},  // Saturday
      {"20260930 213000", "SHFE=0 DCE=0 CZCE=0 CFFEX=0"},  // no night before the holidays
      {"20261008 090000", "SHFE=1 DCE=1 CZCE=1 CFFEX=0"},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(Control("clock", c.clock), "");
    EXPECT_EQ(Control("sessions"), c.states) << c.clock;
  }
}

TEST_F(SimBrokerSessionsTest, OpeningsAndClosesAreToldAsKind30) {
  Configure("8301", {"Balance=1000000"});
  ASSERT_EQ(Control("set-price", "cu2701 86000 85990 86010 90000 80000"), "");
  Login("8301", "20261214 080000");
  // Before the opening: refused, and nothing told at the login itself.
  const simtest::Inserted early = Insert("cu2701", 85900, 1, '0', '0');
  EXPECT_EQ(early.result, 3);
  EXPECT_EQ(early.message, "不是交易时间");
  EXPECT_TRUE(Take().empty());

  auto states = [this] {
    std::string s;
    for (const Posted &p : Take()) {
      EXPECT_EQ(p.kind, 30);
      const unsigned value = static_cast<unsigned>(p.lParam);
      EXPECT_NE(value & 0xFFFF, 0u);  // state 0 would mean the link is lost for good
      char exchange[8] = {};
      EXPECT_EQ(TraderDllApi.GetExchangeID(static_cast<int>(value >> 16), exchange), 0);
      s += std::string(exchange) + ":" + std::to_string(value & 0xFFFF) + " ";
    }
    return s;
  };
  ASSERT_EQ(Control("clock", "20261214 090000"), "");
  Pump();
  EXPECT_EQ(states(), "SHFE:1 DCE:1 CZCE:1 ");
  ASSERT_EQ(Control("clock", "20261214 093000"), "");
  Pump();
  EXPECT_EQ(states(), "CFFEX:1 ");
  ASSERT_EQ(Control("clock", "20261214 100000"), "");
  Pump();
  EXPECT_EQ(states(), "");

  // A resting order waits through the break and fills at the opening.
  const simtest::Inserted resting = Insert("cu2701", 85900, 1, '0', '0');
  ASSERT_EQ(resting.result, 0) << resting.message;
  EXPECT_EQ(Sequence(Take()), "21:03/0 21:33/0");
  ASSERT_EQ(Control("clock", "20261214 101500"), "");
  Pump();
  EXPECT_EQ(states(), "SHFE:2 DCE:2 CZCE:2 ");
  ASSERT_EQ(Control("set-price", "cu2701 85800 85790 85800 90000 80000"), "");
  Pump();
  EXPECT_TRUE(Take().empty());  // no matching while the exchange is closed
  ASSERT_EQ(Control("clock", "20261214 103000"), "");
  Pump();
  const std::vector<Posted> posted = Take();
  ASSERT_EQ(posted.size(), 5u);
  EXPECT_EQ(posted[0].kind, 30);
  EXPECT_EQ(static_cast<unsigned>(posted[0].lParam), 1u);  // SHFE (index 0) opened
  EXPECT_EQ(Sequence({posted[3], posted[4]}), "22:1@85900 21:30/1");

  // After the logout nothing is told.
  TraderDllApi.TradeFinalize();
  Pump();
  Take();
  ASSERT_EQ(Control("clock", "20261214 113000"), "");
  Pump();
  EXPECT_TRUE(Take().empty());
}

}  // namespace
