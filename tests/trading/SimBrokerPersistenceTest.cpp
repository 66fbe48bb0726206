// The simulated broker across its own restarts: the day's orders, trades,
// lots and funds read back from the snapshot and the journal, a journal cut
// short or of another snapshot, and a snapshot writer killed at any point.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "tests/trading/SimBrokerHarness.h"

namespace {

using simtest::Posted;

using tradingtest::kMorning;

class SimBrokerPersistenceTest : public simtest::SimBrokerHarness {
 protected:
  void SetUp() override {
    SimBrokerHarness::SetUp();
    Configure("8601", {"Balance=1000000", "Position1=cu2701,SHFE,2,1,2,85000", "[Product.cu]", "Margin=0.1",
                       "OpenFee=3", "CloseFee=3", "CloseTodayFee=6"});
    ASSERT_EQ(Control("set-price", "cu2701 86000 85990 86010 90000 80000"), "");
  }

  std::filesystem::path AccountFolder() { return folder_.Host("ZavaVudozu.state/8601"); }

  // What the broker tells of the account: lots, funds, and the order and
  // trade streams as "<no>:<status>/<traded>" and "<no>:<order>/<volume>@<price>".
  std::string State() {
    std::string s = Control("lots", "cu2701") + "\n" + Control("funds") + "\n";
    Take();
    EXPECT_EQ(TraderDllApi.QueryOrder(1), 0);
    EXPECT_EQ(TraderDllApi.QueryTrade("", "", 1), 0);
    Pump();
    for (const Posted &p : Take()) {
      char item[128];
      if (p.kind == 13 && p.lParam != 0) {
        std::snprintf(item, sizeof item, "%s:%c%c/%d/%s ", p.Order().OrderNo, p.Order().SubmitStatus,
                      p.Order().OrderStatus, p.Order().VolumeTraded, p.Order().SecondRef);
        s += item;
      } else if (p.kind == 12 && p.lParam != 0) {
        std::snprintf(item, sizeof item, "%s:%s/%d@%g ", p.Trade().TradeNo, p.Trade().OrderNo, p.Trade().Volume,
                      p.Trade().Price);
        s += item;
      }
    }
    return s;
  }

  // A day of trading: an open, a close of an earlier lot, a resting order
  // partly filled, a cancel, a refusal.
  void Trade() {
    ASSERT_EQ(Insert("cu2701", 86010, 2, '0', '0').result, 0);
    ASSERT_EQ(Insert("cu2701", 85990, 1, '1', '1').result, 0);
    const simtest::Inserted resting = Insert("cu2701", 85900, 3, '0', '0');
    ASSERT_EQ(resting.result, 0);
    ASSERT_EQ(Control("partial", "1"), "");
    ASSERT_EQ(Control("set-price", "cu2701 85900 85890 85900 90000 80000"), "");
    Pump();
    const simtest::Inserted cancelled = Insert("cu2701", 85000, 1, '1', '1');
    ASSERT_EQ(cancelled.result, 0);
    ASSERT_EQ(Cancel(cancelled.orderNo), 0);
    ASSERT_EQ(Control("reject-next", "报单被交易所拒绝。"), "");
    ASSERT_EQ(Insert("cu2701", 85000, 1, '0', '0').result, 0);
    Take();
  }

  void Restart() {
    TraderDllApi.TradeFinalize();
    Pump();
    Take();
    ASSERT_EQ(Control("restart"), "");
  }
};

TEST_F(SimBrokerPersistenceTest, TheDayComesBackAfterARestart) {
  Login("8601", kMorning);
  Trade();
  const std::string before = State();
  ASSERT_NE(before.find("5:"), std::string::npos) << before;

  Restart();
  EXPECT_EQ(Control("funds"), "error: not logged in");
  Login("8601", "20261214 103000");
  EXPECT_EQ(State(), before);

  // The resting order still works and numbers go on from where they were.
  ASSERT_EQ(Control("match"), "");
  Pump();
  EXPECT_EQ(Sequence(Take()), "22:2@85900 21:30/3");
  const simtest::Inserted next = Insert("cu2701", 85900, 1, '0', '0');
  EXPECT_EQ(next.orderNo, "6");
  std::string trades;
  for (const Posted &p : Take(22)) trades = p.Trade().TradeNo;
  EXPECT_EQ(trades, "6");

  // And once more, now with what happened after the first restart.
  const std::string after = State();
  Restart();
  Login("8601", "20261214 110000");
  EXPECT_EQ(State(), after);
}

TEST_F(SimBrokerPersistenceTest, AJournalCutShortOrOfAnotherSnapshotIsNotTaken) {
  Login("8601", kMorning);
  Trade();
  const std::string before = State();
  Restart();
  // A crash in the middle of an append: the line has no end.
  { std::ofstream(AccountFolder() / "journal", std::ios::app | std::ios::binary) << "F\t3\t99\t1\t85000"; }
  Login("8601", kMorning);
  EXPECT_EQ(State(), before);

  // A settled day starts a new journal; the old one put back is not replayed.
  const std::string oldJournal = ReadHostFile(AccountFolder() / "journal");
  ASSERT_EQ(Control("settle").find("error"), std::string::npos);
  Restart();
  WriteHostFile(AccountFolder() / "journal", oldJournal);
  Login("8601", "20261215 100000");
  const std::string settled = State();
  EXPECT_EQ(settled.find("1:"), std::string::npos) << settled;  // no order of Monday
  EXPECT_EQ(settled.find("21 E 2@86010/85900 #1;21 E 1@85900/85900 #3;\n"), 0u) << settled;
  EXPECT_EQ(Control("statements"), "20261214");
}

TEST_F(SimBrokerPersistenceTest, ASnapshotWriterKilledAtAnyPointLeavesAWholeSnapshot) {
  Login("8601", kMorning);
  Trade();
  const std::string before = State();
  TraderDllApi.TradeFinalize();
  Pump();
  Take();
  const std::filesystem::path snapshot = AccountFolder() / "snapshot";
  std::mt19937 random(15);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    // No engine thread runs now: the child has the library to itself.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) control_("save-state", "8601", nullptr, 0);
    }
    usleep(200 + random() % 20000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string text = ReadHostFile(snapshot);
    ASSERT_EQ(text.rfind("ZKSIMSTATE 1\n", 0), 0u) << text;
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(text.size() - 4), "end\n");
  }
  // The book read back from what was left is the day as it was.
  ASSERT_EQ(Control("restart"), "");
  Login("8601", "20261214 103000");
  EXPECT_EQ(State(), before);
}

TEST_F(SimBrokerPersistenceTest, AReplacedAccountStartsAfresh) {
  Login("8601", kMorning);
  Trade();
  Restart();
  ASSERT_EQ(Control("add-account", "8601,secret,,0"), "");
  EXPECT_FALSE(std::filesystem::exists(AccountFolder()));
  Login("8601", kMorning);
  // The configuration's day again: its positions, no orders.
  EXPECT_EQ(Control("lots", "cu2701"), "21 E 2@85000/85000 #Y1;");
  EXPECT_EQ(State().find("1:"), std::string::npos);
}

}  // namespace
