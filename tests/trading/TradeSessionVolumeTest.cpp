// The dispatcher's kind 15 and the funds of kind 10: what reaches the order
// panel, and the query that follows each answer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "tests/support/ProgramTree.h"
#include "tests/trading/FakeAdapter.h"
#include "tests/trading/TradingTestSupport.h"
#include "trading/dispatch/TradeSession.h"

namespace sessionvolume {

// The same packing as the session tests: code in the high 16 bits, kind in the low bits.
WPARAM Kind(int kind, int code = 0) { return static_cast<WPARAM>(static_cast<uint32_t>(code) << 16 | kind); }

// Records each call the session makes on the order panel for kinds 15 and 10, instead of drawing,
// so the tests can compare calls in their order.
class VolumePanel : public tradingtest::RecordingPanel {
 public:
  void ShowMaxOrderVolume(const CZenkMaxOrderVolumeField &record) override {
    answers.push_back(std::string(record.InstrumentID) + ":" + std::to_string(record.MaxVolume));
  }
  void ShowMaxOrderVolumeFailure(const std::string &text) override { failures.push_back(text); }
  void RequestSellSideVolume() override { ++sellQueries; }
  void ShowFundsQueryFailure(int result) override { fundsFailures.push_back(result); }
  void ShowAvailableFunds(const TradingAccountBlock &account) override { funds.push_back(account.available); }

  std::vector<std::string> answers;
  std::vector<std::string> failures;
  int sellQueries = 0;
  std::vector<int> fundsFailures;
  std::vector<double> funds;
};

struct AccountCall {
  std::string date;
  int flag;
};
// Globals, because QueryTradingAccount is a plain function pointer that cannot capture the
// fixture; SetUp clears them for each test.
std::vector<AccountCall> accountCalls;
int accountResult = 0;
// Logs the date and flag the session passes and returns accountResult, which a test sets to
// nonzero to act out a refused query.
int RecordAccount(const char *date, int flag) {
  accountCalls.push_back({date, flag});
  return accountResult;
}

class TradeSessionVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserFolder(kDefaultUserFolder);
    session = std::make_unique<TradeSession>(window.hwnd, &panel);
    window.session = session.get();
    accountCalls.clear();
    accountResult = 0;
    TraderDllApi.QueryTradingAccount = RecordAccount;
  }
  void TearDown() override {
    window.Pump();
    window.session = nullptr;
  }

  // Feeds a successful kind 15 return built on the stack, zeroed except for the given fields and
  // hedge flag '1'; the record is gone once OnTradeReturn returns.
  void Answer(const char *code, char direction, char offset, int volume) {
    CZenkMaxOrderVolumeField r;
    std::memset(&r, 0, sizeof r);
    std::memcpy(r.InstrumentID, code, std::strlen(code));
    r.Direction = direction;
    r.OffsetFlag = offset;
    r.HedgeFlag = '1';
    r.MaxVolume = volume;
    session->OnTradeReturn(Kind(15), reinterpret_cast<LPARAM>(&r));
  }

  ProgramTree tree;
  tradingtest::FakeAdapter adapter;
  tradingtest::MainWindow window;
  VolumePanel panel;
  std::unique_ptr<TradeSession> session;
};

// An open-buy answer ('0','0') asks the panel for the sell side and queries no funds. Each of the
// other two answers queries the trading account once, with the fake's trade date and flag 1. A
// refused query, -3, reaches the panel as a funds failure.
TEST_F(TradeSessionVolumeTest, TheOpenBuyAnswerAsksForTheSellSideAndEveryOtherForTheFunds) {
  Answer("cu2701", '0', '0', 7);
  EXPECT_EQ(panel.sellQueries, 1);
  EXPECT_TRUE(accountCalls.empty());

  Answer("cu2701", '1', '0', 4);
  Answer("cu2701", '0', '1', 3);
  EXPECT_EQ(panel.sellQueries, 1);
  ASSERT_EQ(accountCalls.size(), 2u);
  EXPECT_EQ(accountCalls[0].date, tradingtest::Fake().tradeDate);
  EXPECT_EQ(accountCalls[0].flag, 1);
  EXPECT_EQ(panel.answers, (std::vector<std::string>{"cu2701:7", "cu2701:4", "cu2701:3"}));
  EXPECT_TRUE(panel.fundsFailures.empty());

  accountResult = -3;
  Answer("cu2701", '1', '0', 4);
  EXPECT_EQ(panel.fundsFailures, (std::vector<int>{-3}));
}

// A kind 15 with code 2 shows its text, and a null text shows as empty. A success without a record
// reaches neither the panel nor the account query.
TEST_F(TradeSessionVolumeTest, AFailedAnswerShowsItsTextAndAsksNothingMore) {
  const char text[] = "资金不足";
  session->OnTradeReturn(Kind(15, 2), reinterpret_cast<LPARAM>(text));
  session->OnTradeReturn(Kind(15, 2), 0);
  EXPECT_EQ(panel.failures, (std::vector<std::string>{"资金不足", ""}));
  // A success without a record changes nothing.
  session->OnTradeReturn(Kind(15), 0);
  EXPECT_TRUE(panel.answers.empty());
  EXPECT_EQ(panel.sellQueries, 0);
  EXPECT_TRUE(accountCalls.empty());
}

TEST_F(TradeSessionVolumeTest, TheTradingAccountGivesThePanelItsAvailableFunds) {
  // A block with only the NUL-terminated path and the available funds; the rest stays zero, so
  // withdrawable is 0 and the rate text is empty.
  auto block = [](double available) {
    std::vector<char> b(4096, '\0');
    const char path[] = "nofile.txt";
    std::memcpy(b.data(), path, sizeof path);
    std::memcpy(b.data() + sizeof path, &available, sizeof available);
    return b;
  };
  std::vector<char> some = block(1234.5), none = block(0);
  session->OnTradeReturn(Kind(10), reinterpret_cast<LPARAM>(some.data()));
  session->OnTradeReturn(Kind(10), reinterpret_cast<LPARAM>(none.data()));
  // The block with zero available funds does not reach the panel.
  EXPECT_EQ(panel.funds, (std::vector<double>{1234.5}));
}

// After the answer the query page's status label returns to its date hint;
// a failed answer leaves its text there.
TEST_F(TradeSessionVolumeTest, TheTradingAccountPutsTheDateHintBack) {
  std::vector<char> block(4096, '\0');
  // 11 bytes: the 10 characters of the name and their NUL.
  std::memcpy(block.data(), "nofile.txt", 11);
  panel.queryStatus = "查询失败";
  session->OnTradeReturn(Kind(10), reinterpret_cast<LPARAM>(block.data()));
  EXPECT_EQ(panel.queryStatus, tradingtest::RecordingPanel::kDateHintShown);
  const char text[] = "查询资金失败";
  session->OnTradeReturn(Kind(10, 3), reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(panel.queryStatus, "查询资金失败");
}

}  // namespace sessionvolume
