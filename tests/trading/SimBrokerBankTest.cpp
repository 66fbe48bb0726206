// The simulated broker's bank: the bank streams of the login (23, 37, 36),
// the bank balance, transfers both ways with their refusals, the transfer
// list as text and as records, the transfer password, and transfers kept
// across a restart of the broker.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/trading/SimBrokerHarness.h"

namespace {

using simtest::Posted;
using tradingtest::kMorning;

// Chosen by tests that need the withdrawal floor out of the way;
// WithdrawalFloorHoldsWhileExchangesTrade uses kMorning to see it enforced.
constexpr const char *kEvening = "20261214 200000";  // no exchange trades

class SimBrokerBankTest : public simtest::SimBrokerHarness {
 protected:
  // The flag is cleared here and again in TearDown, so the true set by TransferListAsRecords
  // cannot carry into the next test whatever order the tests run in.
  void SetUp() override {
    SimBrokerHarness::SetUp();
    simtest::TransferRecordsExpected() = false;
  }
  void TearDown() override {
    SimBrokerHarness::TearDown();
    simtest::TransferRecordsExpected() = false;
  }

  // Account 8701 gets bank 7 with 50000 in it and a floor of 20000; the control call gives it the
  // bank password bank123 and the transfer password io456 that the tests below use; extra lines
  // such as TransferRecords=1 are appended after the defaults.
  void ConfigureBank(const std::vector<std::string> &extra = {}) {
    std::vector<std::string> lines = {"Balance=100000", "BankID=7", "BankName=模拟银行", "BankAccount=6222000012345678",
                                      "BankBalance=50000", "WithdrawFloor=20000"};
    lines.insert(lines.end(), extra.begin(), extra.end());
    Configure("8701", lines);
    ASSERT_EQ(Control("set-bank", "8701,bank123,io456"), "");
  }

  // The bank of the stream, as the terminal keeps it.
  CZenkTransferBankField Bank() {
    // Stream 23 is the bank list; a message with lParam 0 only ends it, so the record is copied
    // only when the first message carries data, otherwise the field stays zeroed.
    EXPECT_EQ(TraderDllApi.QueryBank(), 0);
    Pump();
    const std::vector<Posted> banks = Take(23);
    CZenkTransferBankField bank;
    std::memset(&bank, 0, sizeof bank);
    if (!banks.empty() && banks[0].lParam != 0) std::memcpy(&bank, banks[0].bytes.data(), sizeof bank);
    return bank;
  }

  // The single answer of a kind to what was asked.
  Posted Answer(int kind) {
    // Exactly one answer of the kind is expected; when none came an empty Posted is returned so
    // the caller's checks fail rather than read past the vector.
    Pump();
    const std::vector<Posted> answers = Take(kind);
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? Posted{} : answers[0];
  }

  // The fund password defaults to secret and the bank password to bank123; bank.SecondCode is
  // passed as the account text the terminal would pass.
  int TransferIn(CZenkTransferBankField &bank, double amount, const char *fund = "secret", const char *pin = "bank123") {
    return TraderDllApi.TransferBankToFuture(&bank, bank.SecondCode, fund, pin, amount);
  }
  int TransferOut(CZenkTransferBankField &bank, double amount, const char *fund = "secret",
                  const char *pin = "bank123") {
    return TraderDllApi.TransferFutureToBank(&bank, bank.SecondCode, fund, pin, amount);
  }

  // Answer 24 holds the balance as a double at byte offset 16, so at least 16 + 8 = 24 bytes are
  // required; a refusal or a short answer gives -1.
  double BankBalance(CZenkTransferBankField &bank) {
    EXPECT_EQ(TraderDllApi.QueryBankBalance(&bank, bank.SecondCode, "secret", "bank123"), 0);
    const Posted p = Answer(24);
    EXPECT_EQ(p.code, 0) << p.Text();
    if (p.code != 0 || p.bytes.size() < 24) return -1;
    double balance = 0;
    std::memcpy(&balance, p.bytes.data() + 16, sizeof balance);
    return balance;
  }

  std::string TransferText(CZenkTransferBankField &bank) {
    EXPECT_EQ(TraderDllApi.QueryBankTransferDetail(&bank, bank.SecondCode), 0);
    const Posted p = Answer(25);
    EXPECT_EQ(p.code, 0);
    // Answer 25 names the file in the terminal's path form, which has to be mapped to the host
    // before it can be opened.
    const std::string host = MapPathToHost(p.Text().c_str());
    std::stringstream s;
    {
      std::ifstream file(host, std::ios::binary);
      s << file.rdbuf();
    }
    // The terminal deletes the files the broker writes once read.
    std::filesystem::remove(host);
    return s.str();
  }
};

// The bank comes without its account in stream 23, the account comes in stream 37, and both
// streams end with an lParam 0 message; answer 36 carries the 20000 of WithdrawFloor as an int32.
TEST_F(SimBrokerBankTest, BanksStreamThenAccountsThenLimit) {
  ConfigureBank();
  Login("8701", kMorning);
  ASSERT_EQ(TraderDllApi.QueryBank(), 0);
  Pump();
  std::vector<Posted> banks = Take(23);
  ASSERT_EQ(banks.size(), 2u);
  ASSERT_NE(banks[0].lParam, 0);
  EXPECT_EQ(banks[1].lParam, 0);  // the end
  CZenkTransferBankField bank;
  std::memcpy(&bank, banks[0].bytes.data(), sizeof bank);
  EXPECT_STREQ(bank.BankID, "7");
  EXPECT_STREQ(bank.BankName, "模拟银行");
  EXPECT_EQ(bank.Account[0], '\0') << "the account comes with kind 37";

  ASSERT_EQ(TraderDllApi.QueryBankAccount(&bank), 0);
  Pump();
  std::vector<Posted> accounts = Take(37);
  ASSERT_EQ(accounts.size(), 2u);
  CZenkTransferBankField withAccount;
  std::memcpy(&withAccount, accounts[0].bytes.data(), sizeof withAccount);
  EXPECT_STREQ(withAccount.Account, "6222000012345678");
  EXPECT_EQ(accounts[1].lParam, 0);

  ASSERT_EQ(TraderDllApi.QueryFutureToBankLimit(&bank, bank.SecondCode), 0);
  const Posted limit = Answer(36);
  ASSERT_EQ(limit.code, 0);
  int32_t value = 0;
  std::memcpy(&value, limit.bytes.data(), sizeof value);
  EXPECT_EQ(value, 20000);
}

// With no bank configured, stream 23 is only its end marker.
TEST_F(SimBrokerBankTest, AccountWithoutBankEndsTheStreamsEmpty) {
  Configure("8702", {"Balance=100000"});
  Login("8702", kMorning);
  ASSERT_EQ(TraderDllApi.QueryBank(), 0);
  Pump();
  const std::vector<Posted> banks = Take(23);
  ASSERT_EQ(banks.size(), 1u);
  EXPECT_EQ(banks[0].lParam, 0);
}

// Each query is accepted with a return of 0; the refusal comes in answer 24 as a non-zero code and
// its text, and an empty bank password counts as a wrong one.
TEST_F(SimBrokerBankTest, BalanceNeedsBothPasswords) {
  ConfigureBank();
  Login("8701", kMorning);
  CZenkTransferBankField bank = Bank();
  EXPECT_DOUBLE_EQ(BankBalance(bank), 50000);
  struct Case {
    const char *fund;
    const char *pin;
    const char *text;
  } cases[] = {{"wrong", "bank123", "资金密码错误。"}, {"secret", "wrong", "银行密码错误。"}, {"secret", "", "银行密码错误。"}};
  for (const Case &c : cases) {
    ASSERT_EQ(TraderDllApi.QueryBankBalance(&bank, bank.SecondCode, c.fund, c.pin), 0);
    const Posted p = Answer(24);
    EXPECT_NE(p.code, 0) << c.fund << "/" << c.pin;
    EXPECT_EQ(p.Text(), c.text);
  }
}

// After 1234.5 in, the bank holds 50000 - 1234.5 = 48765.5; after 234.5 out, the funds are up
// 1234.5 - 234.5 = 1000 and the bank holds 48765.5 + 234.5 = 49000.
TEST_F(SimBrokerBankTest, TransfersMoveMoneyBothWays) {
  ConfigureBank();
  Login("8701", kEvening);
  CZenkTransferBankField bank = Bank();
  const double before = Funds("balance");
  ASSERT_EQ(TransferIn(bank, 1234.5), 0);
  Posted p = Answer(26);
  EXPECT_EQ(p.code, 0);
  EXPECT_EQ(p.Text(), "转帐（银行转期货）成功。");
  EXPECT_DOUBLE_EQ(Funds("balance"), before + 1234.5);
  EXPECT_DOUBLE_EQ(BankBalance(bank), 50000 - 1234.5);

  ASSERT_EQ(TransferOut(bank, 234.5), 0);
  p = Answer(27);
  EXPECT_EQ(p.code, 0);
  EXPECT_EQ(p.Text(), "转帐（期货转银行）成功。");
  EXPECT_DOUBLE_EQ(Funds("balance"), before + 1000);
  EXPECT_DOUBLE_EQ(BankBalance(bank), 49000);
}

// Each refusal has its own answer code: 3 fund password, 4 bank password, 5 over the bank balance,
// 6 over the withdrawable funds.
TEST_F(SimBrokerBankTest, RefusedTransfersChangeNothing) {
  ConfigureBank();
  Login("8701", kEvening);
  CZenkTransferBankField bank = Bank();
  const double withdrawable = Funds("withdrawable");
  struct Case {
    bool in;
    double amount;
    const char *fund;
    const char *pin;
    int code;  // of the answer
  } cases[] = {
      {true, 100, "wrong", "bank123", 3},           // fund password
      {false, 100, "secret", "wrong", 4},           // bank password
      {true, 50000.01, "secret", "bank123", 5},     // beyond the bank balance
      {false, withdrawable + 1, "secret", "bank123", 6},  // beyond the withdrawable funds
  };
  for (const Case &c : cases) {
    const int result = c.in ? TransferIn(bank, c.amount, c.fund, c.pin) : TransferOut(bank, c.amount, c.fund, c.pin);
    ASSERT_EQ(result, 0);
    const Posted p = Answer(c.in ? 26 : 27);
    EXPECT_EQ(p.code, c.code) << p.Text();
  }
  // Amounts not above 0 are refused at once.
  for (double amount : {0.0, -5.0, 0.001}) {
    EXPECT_EQ(TransferIn(bank, amount), 3) << amount;
    EXPECT_EQ(TransferOut(bank, amount), 3) << amount;
  }
  Pump();
  EXPECT_TRUE(Take(26).empty());
  EXPECT_DOUBLE_EQ(Funds("withdrawable"), withdrawable);
  EXPECT_DOUBLE_EQ(BankBalance(bank), 50000);
}

// At kMorning, withdrawable minus the 20000 floor is the most that can leave: with 100000
// withdrawable, 80001 is refused with code 6 and 80000 passes.
TEST_F(SimBrokerBankTest, WithdrawalFloorHoldsWhileExchangesTrade) {
  ConfigureBank();
  Login("8701", kMorning);
  CZenkTransferBankField bank = Bank();
  const double withdrawable = Funds("withdrawable");
  ASSERT_GT(withdrawable, 20000);
  ASSERT_EQ(TransferOut(bank, withdrawable - 20000 + 1), 0);
  EXPECT_EQ(Answer(27).code, 6);
  ASSERT_EQ(TransferOut(bank, withdrawable - 20000), 0);
  EXPECT_EQ(Answer(27).code, 0);
}

TEST_F(SimBrokerBankTest, TransferListAsText) {
  ConfigureBank();
  Login("8701", kEvening);
  CZenkTransferBankField bank = Bank();
  // Before any transfer, the text reports that there are no records.
  EXPECT_NE(TransferText(bank).find("无转帐记录"), std::string::npos);
  ASSERT_EQ(TransferIn(bank, 300), 0);
  Answer(26);
  ASSERT_EQ(TransferOut(bank, 100), 0);
  Answer(27);
  const std::string text = TransferText(bank);
  EXPECT_NE(text.find("银行转期货  300.00"), std::string::npos) << text;
  EXPECT_NE(text.find("期货转银行  100.00"), std::string::npos) << text;
  // 50000 - 300 + 100 leaves 49800 in the bank.
  EXPECT_NE(text.find("银行余额：49800.00"), std::string::npos) << text;
}

TEST_F(SimBrokerBankTest, TransferListAsRecords) {
  ConfigureBank({"TransferRecords=1"});
  simtest::TransferRecordsExpected() = true;
  Login("8701", kEvening);
  CZenkTransferBankField bank = Bank();
  ASSERT_EQ(TransferIn(bank, 300), 0);
  Answer(26);
  ASSERT_EQ(TransferOut(bank, 100), 0);
  Answer(27);
  ASSERT_EQ(TraderDllApi.QueryBankTransferDetail(&bank, bank.SecondCode), 0);
  Pump();
  const std::vector<Posted> records = Take(25);
  // Two records and then the lParam 0 end marker.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].lParam, 0);
  struct Row {
    const char *serial, *inOut, *amount;
  } rows[] = {{"1", "入金", "300.00"}, {"2", "出金", "100.00"}};
  for (int i = 0; i < 2; ++i) {
    // Each record has 164 bytes with text fields at fixed offsets: serial 0, direction 16, amount
    // 32, account 80, time 112, bank name 132.
    ASSERT_EQ(records[i].bytes.size(), 164u);
    const char *r = records[i].bytes.data();
    EXPECT_STREQ(r + 0, rows[i].serial);
    EXPECT_STREQ(r + 16, rows[i].inOut);
    EXPECT_STREQ(r + 32, rows[i].amount);
    EXPECT_STREQ(r + 80, "8701");
    // The time starts with the kEvening clock's date, hour and minute.
    EXPECT_EQ(std::string(r + 112).rfind("20261214 20:00", 0), 0u) << r + 112;
    EXPECT_STREQ(r + 132, "模拟银行");
  }
}

TEST_F(SimBrokerBankTest, TransferPasswordCheckedAndChanged) {
  ConfigureBank();
  Login("8701", kEvening);
  struct Step {
    int kind;  // 39 change, 40 check
    const char *first;
    const char *second;
    int code;
  } steps[] = {
      {40, "io456", nullptr, 0}, {40, "wrong", nullptr, 1}, {39, "wrong", "new789", 1},
      {39, "io456", "new789", 0}, {40, "io456", nullptr, 1}, {40, "new789", nullptr, 0},
  };
  for (const Step &s : steps) {
    const int result = s.kind == 40 ? TraderDllApi.IOfundPwdValidate(s.first)
                                    : TraderDllApi.IOfundChangePassword(s.first, s.second);
    ASSERT_EQ(result, 0);
    const Posted p = Answer(s.kind);
    EXPECT_EQ(p.code, s.code) << s.kind << " " << s.first;
    if (s.code == 0) {
      EXPECT_EQ(p.lParam, 0);
    }
  }
  // Only hashes are kept.
  const std::string config = ReadHostFile(ConfigPath());
  // Neither the old nor the new transfer password, nor the bank password, may appear in the
  // configuration in plain text.
  for (const char *secret : {"io456", "new789", "bank123"}) EXPECT_EQ(config.find(secret), std::string::npos);
}

TEST_F(SimBrokerBankTest, TransfersSurviveARestart) {
  ConfigureBank();
  Login("8701", kEvening);
  CZenkTransferBankField bank = Bank();
  const double before = Funds("balance");
  ASSERT_EQ(TransferIn(bank, 2000), 0);
  ASSERT_EQ(Answer(26).code, 0);
  ASSERT_EQ(TransferOut(bank, 500), 0);
  ASSERT_EQ(Answer(27).code, 0);
  // Clearing the recorded posts after the restart keeps the first login's messages out of the
  // answers taken after the second.
  ASSERT_EQ(Control("restart"), "");
  simtest::Recorded().clear();
  Login("8701", kEvening);
  EXPECT_DOUBLE_EQ(Funds("balance"), before + 1500);
  bank = Bank();
  // 50000 - 2000 + 500 = 48500, read back after the restart.
  EXPECT_DOUBLE_EQ(BankBalance(bank), 48500);
  const std::string text = TransferText(bank);
  EXPECT_NE(text.find("银行转期货  2000.00"), std::string::npos) << text;
  // The day's transfers go into the settled balance, once.
  TraderDllApi.TradeFinalize();
  Pump();
  const std::string settled = Control("settle", "8701");
  // The value follows " balance=", which is 9 characters long; before + 1500 rather than before +
  // 3000 shows the transfers were counted once.
  const double balance = std::atof(settled.c_str() + settled.find(" balance=") + 9);
  EXPECT_DOUBLE_EQ(balance, before + 1500) << settled;
}

}  // namespace
