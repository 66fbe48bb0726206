// The simulated broker's rates where its configuration names none: margin
// 10 % of the amount and fees of the amount with a dearer close-today rate;
// keys named beside others left out are 0. Figures after each fill against
// the arithmetic written out.
#include <cstring>

#include "tests/trading/SimBrokerHarness.h"

namespace {

using tradingtest::kMorning;

class SimBrokerRatesTest : public simtest::SimBrokerHarness {
 protected:
  void SetUp() override {
    SimBrokerHarness::SetUp();
    // cu: every rate named; al: only an opening fee per lot (its margin is
    // the default one); zn: nothing named.
    Configure("8301", {"Balance=1000000", "[Product.cu]", "Margin=0.1", "OpenFee=3", "CloseFee=3", "CloseTodayFee=3",
                       "[Product.al]", "OpenFee=2"});
    ASSERT_EQ(Control("set-price", "cu2701 86000 85990 86010 90000 80000"), "");
    ASSERT_EQ(Control("set-price", "al2701 21500 21495 21505 23000 20000"), "");
    ASSERT_EQ(Control("set-price", "zn2701 22800 22795 22805 24000 21000"), "");
    Login("8301", kMorning);
  }
};

TEST_F(SimBrokerRatesTest, UnconfiguredProductsTakeTheDefaultRates) {
  struct Step {
    const char *what;
    const char *code;
    double price;  // the best price on the other side: the fill price
    int volume;
    char direction;
    char offset;
    double fee;     // of this fill
    double margin;  // the margin held after it
  };
  const double zn = 22805 * 5 * 0.1;  // margin of one zn lot bought at the ask
  const Step steps[] = {
      {"zn: open by amount", "zn2701", 22805, 2, '0', '0', 0.0001 * 22805 * 5 * 2, 2 * zn},
      {"zn: close today by amount, dearer", "zn2701", 22795, 1, '1', '3', 0.0003 * 22795 * 5, zn},
      {"al: open per lot, default margin", "al2701", 21505, 1, '0', '0', 2, zn + 21505 * 5 * 0.1},
      {"al: a close fee not named is 0", "al2701", 21495, 1, '1', '3', 0, zn},
      {"cu: its own rates", "cu2701", 86010, 1, '0', '0', 3, zn + 86010 * 5 * 0.1},
  };
  double fees = 0;
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    const simtest::Inserted r = Insert(s.code, s.price, s.volume, s.direction, s.offset);
    ASSERT_EQ(r.result, 0) << r.message;
    const std::vector<simtest::Posted> trades = Take(22);
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0].Trade().Price, s.price);
    fees += s.fee;
    EXPECT_NEAR(Funds("fees"), fees, 0.006);
    EXPECT_NEAR(Funds("margin"), s.margin, 0.006);
  }
}

}  // namespace
