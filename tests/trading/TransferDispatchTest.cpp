// The dispatcher's bank kinds against the simulated broker: the bank found
// at login (23, 37, 36), the bank balance (24), the transfer records as a
// text and as records (25), transfers both ways (26, 27), a bank changed
// (38) and the transfer password checked (40). Every record goes back to
// the adapter exactly once.
#include <cstdio>
#include <set>

#include "platform/kernel/Profile.h"
#include "tests/trading/EndToEndHarness.h"

namespace {

// Counts what the dispatcher hands back to the broker; records the test
// posted itself are freed here instead.
int &HandedBack() {
  static int count = 0;
  return count;
}
std::set<void *> &OwnRecords() {
  static std::set<void *> own;
  return own;
}
TraderDllFreeFn &BrokerFree() {
  static TraderDllFreeFn free = nullptr;
  return free;
}
int CountingFree(void *p) {
  if (OwnRecords().erase(p) != 0) {
    std::free(p);
    return 0;
  }
  ++HandedBack();
  return BrokerFree()(p);
}

unsigned long long BrokerFreed(const std::string &stats) {
  unsigned long long posted = 0, freed = 0, outstanding = 0;
  std::sscanf(stats.c_str(), "posted=%llu freed=%llu outstanding=%llu", &posted, &freed, &outstanding);
  return freed;
}

class TransferDispatchTest : public e2e::EndToEndHarness {
 protected:
  void SetUp() override {
    EndToEndHarness::SetUp();
    HandedBack() = 0;
    freedBefore_ = BrokerFreed(Control("stats"));
    BrokerFree() = TraderDllApi.TraderDllFree;
    TraderDllApi.TraderDllFree = &CountingFree;
  }
  void TearDown() override {
    EndToEndHarness::TearDown();
    TraderDllApi.TraderDllFree = BrokerFree();
    // Each hand-back freed one record of the broker: none twice, none
    // unknown; and the test's own records all came back.
    EXPECT_EQ(BrokerFreed(Control("stats")) - freedBefore_, static_cast<unsigned long long>(HandedBack()));
    EXPECT_TRUE(OwnRecords().empty());
    for (void *p : OwnRecords()) std::free(p);
    OwnRecords().clear();
  }

  unsigned long long freedBefore_ = 0;

  void LogInWithBank(const std::vector<std::string> &extra = {}) {
    std::vector<std::string> lines = {"Balance=100000", "BankID=7", "BankName=模拟银行", "BankAccount=6222000012345678",
                                      "BankBalance=50000", "WithdrawFloor=20000"};
    lines.insert(lines.end(), extra.begin(), extra.end());
    Configure("8801", lines);
    ASSERT_EQ(Control("set-bank", "8801,bank123,io456"), "");
    ASSERT_EQ(Control("clock", "20261214 200000"), "");
    Login("8801");
  }

  CZenkTransferBankField &Bank() { return session_->Banks().GetData()[0]; }

  std::string Field(TradePanelView::BankField field) { return panel_->bankFields[static_cast<int>(field)]; }

  // Posts a record of the test's own as the adapter would.
  void PostOwn(int kind, const void *data, size_t size) {
    void *record = std::calloc(1, size);
    std::memcpy(record, data, size);
    OwnRecords().insert(record);
    PostMessageA(window_.hwnd, kMsgTradeReturn, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(record));
    Settle();
  }
};

using BankField = TradePanelView::BankField;

TEST_F(TransferDispatchTest, LoginFindsTheBankItsAccountAndTheLimit) {
  LogInWithBank();
  ASSERT_EQ(session_->Banks().GetCount(), 1);
  EXPECT_STREQ(Bank().BankName, "模拟银行");
  EXPECT_STREQ(Bank().Account, "6222000012345678");
  EXPECT_EQ(session_->FutureToBankLimit(), 20000);
  EXPECT_EQ(panel_->bankItems, std::vector<std::string>{"模拟银行"});
  ExpectEveryRecordHandedBack();
}

TEST_F(TransferDispatchTest, BankBalanceShownOrRefused) {
  LogInWithBank();
  ASSERT_EQ(TraderDllApi.QueryBankBalance(&Bank(), session_->BankAccountText(Bank()).c_str(), "secret", "bank123"), 0);
  Settle();
  EXPECT_EQ(Field(BankField::kBankFunds), "50000.00");
  EXPECT_EQ(panel_->bankNotice, "交易期间，出金下限为20000元。");
  EXPECT_EQ(panel_->bankNoticeColor, kTextBlue);
  EXPECT_TRUE(boxes.empty());

  ASSERT_EQ(TraderDllApi.QueryBankBalance(&Bank(), session_->BankAccountText(Bank()).c_str(), "secret", "wrong"), 0);
  Settle();
  EXPECT_EQ(panel_->bankNotice, "银行密码错误。");
  EXPECT_EQ(panel_->bankNoticeColor, kTextRed);
  EXPECT_EQ(boxes, std::vector<std::string>{"错误: 银行密码错误。"});
  ExpectEveryRecordHandedBack();
}

TEST_F(TransferDispatchTest, FundsQueryShowsTheWithdrawableFundsAndTheLimit) {
  LogInWithBank();
  panel_->bankNotice.clear();
  ASSERT_EQ(TraderDllApi.QueryTradingAccount("20261215", 0), 0);
  Settle();
  const std::string funds = Control("funds");
  char withdrawable[64];
  std::snprintf(withdrawable, sizeof withdrawable, "%.2f",
                std::atof(funds.c_str() + funds.find("withdrawable=") + 13));
  EXPECT_EQ(Field(BankField::kFuturesFunds), withdrawable) << funds;
  EXPECT_EQ(panel_->bankNotice, "交易期间，出金下限为20000元。");
  ExpectEveryRecordHandedBack();
}

TEST_F(TransferDispatchTest, TransfersBothWaysAndARefusal) {
  LogInWithBank();
  struct Step {
    bool in;
    double amount;
    const char *pin;
    const char *notice;
    uint32_t color;
    size_t boxes;
  } steps[] = {
      {true, 1000, "bank123", "转帐（银行转期货）成功。", kTextBlue, 0},
      {false, 400, "bank123", "转帐（期货转银行）成功。", kTextBlue, 0},
      {false, 400, "wrong", "银行密码错误。", kTextRed, 1},
  };
  for (const Step &s : steps) {
    panel_->bankFields.clear();
    const auto call = s.in ? TraderDllApi.TransferBankToFuture : TraderDllApi.TransferFutureToBank;
    ASSERT_EQ(call(&Bank(), session_->BankAccountText(Bank()).c_str(), "secret", s.pin, s.amount), 0);
    Settle();
    EXPECT_EQ(panel_->bankNotice, s.notice);
    EXPECT_EQ(panel_->bankNoticeColor, s.color);
    EXPECT_EQ(boxes.size(), s.boxes);
    if (s.color == kTextBlue) {
      EXPECT_EQ(Field(BankField::kAmount), "");
      EXPECT_EQ(panel_->bankFields.count(static_cast<int>(BankField::kAmount)), 1u);
      EXPECT_EQ(Field(BankField::kFuturesFunds), "待查");
      EXPECT_EQ(Field(BankField::kBankFunds), "待查");
    } else {
      EXPECT_TRUE(panel_->bankFields.empty()) << "a refusal keeps the fields";
    }
  }
  const std::string funds = Control("funds");
  EXPECT_DOUBLE_EQ(std::atof(funds.c_str() + funds.find("balance=") + 8), 100600) << funds;
  ExpectEveryRecordHandedBack();
}

TEST_F(TransferDispatchTest, TransferRecordsAsAText) {
  LogInWithBank();
  ASSERT_EQ(TraderDllApi.TransferBankToFuture(&Bank(), session_->BankAccountText(Bank()).c_str(), "secret", "bank123", 250), 0);
  Settle();
  ASSERT_EQ(TraderDllApi.QueryBankTransferDetail(&Bank(), session_->BankAccountText(Bank()).c_str()), 0);
  Settle();
  EXPECT_NE(panel_->bankMemo.find("银行转期货  250.00"), std::string::npos) << panel_->bankMemo;
  ExpectEveryRecordHandedBack();
}

TEST_F(TransferDispatchTest, TransferRecordsAsRecordsSortedByTime) {
  tree_.Write("Zenk/cfg/usersetting.ini", "[InOut]\r\nInOutPlatform=2\r\n");
  LogInWithBank({"TransferRecords=1"});
  for (double amount : {100.0, 200.0}) {
    ASSERT_EQ(Control("clock", amount < 150 ? "20261214 203000" : "20261214 201500"), "");
    ASSERT_EQ(TraderDllApi.TransferBankToFuture(&Bank(), session_->BankAccountText(Bank()).c_str(), "secret", "bank123", amount),
              0);
    Settle();
  }
  ASSERT_EQ(TraderDllApi.QueryBankTransferDetail(&Bank(), session_->BankAccountText(Bank()).c_str()), 0);
  Settle();
  ASSERT_EQ(panel_->transferRecords.size(), 2u);
  // The second transfer was made at the earlier time: sorted first.
  EXPECT_STREQ(panel_->transferRecords[0].Text32, "200.00");
  EXPECT_STREQ(panel_->transferRecords[1].Text32, "100.00");
  EXPECT_TRUE(panel_->bankPlatform2);
  EXPECT_EQ(session_->TransferDetails().GetCount(), 2);
  ExpectEveryRecordHandedBack();
}

TEST_F(TransferDispatchTest, BankChangedAddsUpdatesAndRemoves) {
  LogInWithBank();
  CZenkTransferBankField other;
  std::memset(&other, 0, sizeof other);
  std::memcpy(other.BankID, "9", 1);
  std::memcpy(other.Account, "123456789", 9);
  // A bank named by the login's bank list (its name is not in the record).
  WritePrivateProfileStringA("Bank", "B9", "第二银行", (std::string(UserFolder) + "8801\\consign.ini").c_str());
  PostOwn(tradekind::kBankChanged, &other, sizeof other);
  ASSERT_EQ(session_->Banks().GetCount(), 2);
  EXPECT_STREQ(session_->Banks().GetData()[1].BankName, "第二银行");
  EXPECT_EQ(panel_->bankItems.size(), 2u);

  std::memcpy(other.Account, "987654321", 9);
  PostOwn(tradekind::kBankChanged, &other, sizeof other);
  EXPECT_STREQ(session_->Banks().GetData()[1].Account, "987654321");

  std::memset(other.Account, 0, sizeof other.Account);
  PostOwn(tradekind::kBankChanged, &other, sizeof other);
  EXPECT_EQ(session_->Banks().GetCount(), 1);
  EXPECT_EQ(panel_->bankItems, std::vector<std::string>{"模拟银行"});
}

TEST_F(TransferDispatchTest, TransferPasswordCheckOpensOrHidesThePage) {
  LogInWithBank();
  ASSERT_EQ(TraderDllApi.IOfundPwdValidate("io456"), 0);
  Settle();
  ASSERT_EQ(TraderDllApi.IOfundPwdValidate("nope"), 0);
  Settle();
  EXPECT_EQ(panel_->transferPages, (std::vector<bool>{true, false}));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "验证密码成功: 验证出入金密码成功。  ");
  EXPECT_EQ(boxes[1], "验证出入金密码失败: 出入金密码错误。");
  ASSERT_EQ(TraderDllApi.IOfundChangePassword("io456", "io789"), 0);
  Settle();
  EXPECT_EQ(boxes.back(), "修改密码成功: 修改出入金密码成功，下次请使用新密码。  ");
  ExpectEveryRecordHandedBack();
}

}  // namespace
