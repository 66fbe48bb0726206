// The bank-futures transfer pages and the password changes of the panel,
// headless over a fixture adapter: amounts that never reach the adapter,
// 待查 after a bank change, the query throttle's note, the password checks,
// and the money in-and-out page (the second variant) with its records and
// its password tab.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "controls/XPComboBox.h"
#include "controls/XPListView.h"
#include "controls/XPMemo.h"
#include "controls/XPPriceEdit.h"
#include "controls/XPTabControl.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ListViews.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "tests/trading/FakeAdapter.h"
#include "trading/dispatch/TradeSession.h"

namespace {

// What the adapter was asked, the passwords included (only here, to check
// that they arrive and that nothing else is sent).
struct Call {
  // account, first and second hold whatever the fake received. For transfers first and second are
  // the fund and bank passwords; for password changes they are the old and new passwords.
  std::string name;
  std::string account;
  std::string first;
  std::string second;
  double amount = 0;
};
// These are function-local statics because the fakes are plain function pointers that cannot reach
// the fixture. SetUp clears them for each test.
std::vector<Call> &Calls() {
  static std::vector<Call> calls;
  return calls;
}
// Every fake returns this value: 0 means accepted, and any other value is shown by the panel as
// the failure code.
int &Result() {
  static int result = 0;
  return result;
}

int TransferIn(CZenkTransferBankField *, const char *account, const char *fund, const char *bank, double amount) {
  Calls().push_back({"in", account, fund, bank, amount});
  return Result();
}
int TransferOut(CZenkTransferBankField *, const char *account, const char *fund, const char *bank, double amount) {
  Calls().push_back({"out", account, fund, bank, amount});
  return Result();
}
int Balance(CZenkTransferBankField *, const char *account, const char *fund, const char *bank) {
  Calls().push_back({"balance", account, fund, bank, 0});
  return Result();
}
int Records(CZenkTransferBankField *, const char *account) {
  Calls().push_back({"records", account, "", "", 0});
  return Result();
}
// The kind is folded into the name, so kind 0 is recorded as "change0".
int ChangeTrade(int kind, const char *oldPassword, const char *newPassword) {
  Calls().push_back({"change" + std::to_string(kind), "", oldPassword, newPassword, 0});
  return Result();
}
int ChangeTransfer(const char *oldPassword, const char *newPassword) {
  Calls().push_back({"io-change", "", oldPassword, newPassword, 0});
  return Result();
}
// Only the presence of this entry point matters. Setting it to null later makes the panel hide the
// bank page.
int AnyBank() { return 0; }

class TradePanelBankTest : public tradepaneltest::TradePanelTest {
 protected:
  // The fakes are installed into TraderDllApi before MakePanel. The session needs the panel, the
  // queries need the session, and AddBank needs the session, so the calls have to run in this
  // order.
  void SetUp() override {
    TradePanelTest::SetUp();
    Calls().clear();
    Result() = 0;
    adapter = std::make_unique<tradingtest::FakeAdapter>();
    TraderDllApi.QueryBank = AnyBank;
    TraderDllApi.TransferBankToFuture = TransferIn;
    TraderDllApi.TransferFutureToBank = TransferOut;
    TraderDllApi.QueryBankBalance = Balance;
    TraderDllApi.QueryBankTransferDetail = Records;
    TraderDllApi.ChangePassword = ChangeTrade;
    TraderDllApi.IOfundChangePassword = ChangeTransfer;
    MakePanel();
    session = std::make_unique<TradeSession>(host.HostWindow(), panel.get());
    queries = std::make_unique<TradeQueries>(host.HostWindow(), session.get(), panel.get(), nullptr, panel.get());
    panel->Attach({session.get(), nullptr, queries.get(), nullptr});
    AddBank("7", "00007", "模拟银行", "6222000012345678");
  }
  // Teardown runs in the reverse order of SetUp: the panel goes first because it holds pointers to
  // the queries and the session.
  void TearDown() override {
    panel.reset();
    queries.reset();
    session.reset();
    adapter.reset();
    TradePanelTest::TearDown();
  }

  // The struct is zeroed first because memcpy copies no terminator. Each string must be shorter
  // than its field for the record to stay terminated.
  void AddBank(const char *id, const char *second, const char *name, const char *account) {
    CZenkTransferBankField bank;
    std::memset(&bank, 0, sizeof bank);
    std::memcpy(bank.BankID, id, std::strlen(id));
    std::memcpy(bank.SecondCode, second, std::strlen(second));
    std::memcpy(bank.BankName, name, std::strlen(name));
    std::memcpy(bank.Account, account, std::strlen(account));
    session->Banks().Add(bank);
    panel->SetBankItems({name});
  }

  // The transfer page's form as typed.
  void Type(const char *amount, const char *fund, const char *bank) {
    // These are the amount, the fund password and the bank password, in that order.
    panel->XPPriceEditBank2->Text = amount;
    panel->XPEditBank1->Text = fund;
    panel->XPEditBank2->Text = bank;
  }

  static std::string Caption(TControl *c) { return CaptionOf(c); }

  std::unique_ptr<tradingtest::FakeAdapter> adapter;
  std::unique_ptr<TradeSession> session;
  std::unique_ptr<TradeQueries> queries;
};

// Empty, zero, negative and unparsable amounts are all refused, for both directions. The panel
// shows a notice, sends nothing, and leaves every field as typed.
TEST_F(TradePanelBankTest, AmountNotAboveZeroNeverReachesTheAdapter) {
  for (const char *amount : {"0", "-5", "", "abc", "12x", "0.00"}) {
    for (bool in : {true, false}) {
      SCOPED_TRACE(std::string(amount) + (in ? " in" : " out"));
      Type(amount, "fund1", "bank1");
      in ? panel->XPButtonBank1Click(nullptr) : panel->XPButtonBank2Click(nullptr);
      EXPECT_TRUE(Calls().empty());
      EXPECT_EQ(Caption(panel->LabelBankNotice), "请正确填写转帐金额。");
      // The fields stay as typed.
      EXPECT_EQ(TextOf(panel->XPPriceEditBank2), amount);
      EXPECT_EQ(TextOf(panel->XPEditBank1), "fund1");
      EXPECT_EQ(TextOf(panel->XPEditBank2), "bank1");
    }
  }
}

// On success and on failure alike one call is made and all three fields are cleared. Only the
// notice differs, and a failure shows the returned code, here 5.
TEST_F(TradePanelBankTest, TransferClearsTheFieldsAndSaysWhatRuns) {
  struct Case {
    bool in;
    int result;
    const char *notice;
  } cases[] = {
      {true, 0, "正在执行转帐（银行转期货）..."},
      {false, 0, "正在执行转帐（期货转银行）..."},
      {true, 5, "转帐失败 (5) "},
  };
  for (const Case &c : cases) {
    Calls().clear();
    Result() = c.result;
    Type("1234.5", "fund1", "bank1");
    c.in ? panel->XPButtonBank1Click(nullptr) : panel->XPButtonBank2Click(nullptr);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].name, c.in ? "in" : "out");
    EXPECT_EQ(Calls()[0].account, "00007");  // the second code: trade-system kind 0
    EXPECT_EQ(Calls()[0].first, "fund1");
    EXPECT_EQ(Calls()[0].second, "bank1");
    EXPECT_DOUBLE_EQ(Calls()[0].amount, 1234.5);
    EXPECT_EQ(Caption(panel->LabelBankNotice), c.notice);
    for (TControl *edit : {static_cast<TControl *>(panel->XPPriceEditBank2), static_cast<TControl *>(panel->XPEditBank1),
                           static_cast<TControl *>(panel->XPEditBank2)}) {
      EXPECT_EQ(TextOf(edit), "");
    }
  }
}

// Button 1 (transfer) and button 3 (balance) both stop on an empty fund password before any call.
// The amount stays as typed.
TEST_F(TradePanelBankTest, EmptyFundPasswordStopsTransferAndBalance) {
  Type("100", "", "bank1");
  panel->XPButtonBank1Click(nullptr);
  EXPECT_EQ(Caption(panel->LabelBankNotice), "请填写资金密码");
  panel->XPButtonBank3Click(nullptr);
  EXPECT_EQ(Caption(panel->LabelBankNotice), "请填写资金密码");
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(TextOf(panel->XPPriceEditBank2), "100");
}

TEST_F(TradePanelBankTest, NoBankChosenSendsNothing) {
  panel->XPComboBoxBank->ItemIndex = -1;
  Type("100", "fund1", "bank1");
  panel->XPButtonBank1Click(nullptr);
  panel->XPButtonBank3Click(nullptr);
  EXPECT_TRUE(Calls().empty());
}

// Choosing another bank replaces a balance already shown with 待查. The OnChange handler is fired by
// hand after ItemIndex is set.
TEST_F(TradePanelBankTest, ChangingTheBankAsksForItsBalanceAgain) {
  AddBank("8", "00008", "第二银行", "123");
  panel->SetBankItems({"模拟银行", "第二银行"});
  panel->PanelBank3->Caption = "50000.00";
  panel->XPComboBoxBank->ItemIndex = 1;
  panel->XPComboBoxBank->OnChange(panel->XPComboBoxBank);
  EXPECT_EQ(Caption(panel->PanelBank3), "待查");
}

// The clock is injected with a 10-second interval. The query at 1000 runs. At 10000, 9000 ms
// later, only the note is written. At 11000 the gap equals the interval, and the query runs again.
TEST_F(TradePanelBankTest, RecordQueryWithinTheIntervalOnlyWritesTheNote) {
  queries->Throttle().SetIntervalMs(10000);
  uint32_t now = 1000;
  queries->Throttle().SetClock([&now] { return now; });
  panel->XPButton53QueryClick(nullptr);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(TextOf(panel->XPMemoBank), "正在查询转帐记录...");
  now += 9000;
  panel->XPButton53QueryClick(nullptr);
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(TextOf(panel->XPMemoBank), "\r\n 为减轻对服务器的压力，两次查询之间应间隔 10 秒。");
  now += 1000;
  panel->XPButton53QueryClick(nullptr);
  EXPECT_EQ(Calls().size(), 2u);
}

// Tab 0 shows the transfer panel and tab 1 the record memo. With QueryBank null, the whole bank
// panel is hidden and only Label18 is shown.
TEST_F(TradePanelBankTest, TabsShowTheirControlsAndTheLimit) {
  panel->XPTabControl3->TabIndex = 0;
  panel->XPTabControl3Change(nullptr);
  EXPECT_TRUE(panel->PanelBankTransfer->Visible);
  EXPECT_FALSE(panel->XPMemoBank->Visible);
  EXPECT_EQ(Caption(panel->LabelBankNotice), "");  // no limit
  panel->XPTabControl3->TabIndex = 1;
  panel->XPTabControl3Change(nullptr);
  EXPECT_FALSE(panel->PanelBankTransfer->Visible);
  EXPECT_TRUE(panel->XPMemoBank->Visible);
  // Without the bank entry point only the note to use the broker's software.
  TraderDllApi.QueryBank = nullptr;
  panel->XPTabControl3Change(nullptr);
  EXPECT_FALSE(panel->PanelBank->Visible);
  EXPECT_TRUE(panel->Label18->Visible);
}

// The pages track their tab control's size: the page is width-6 by height-30, and the memo is a
// further 16 narrower and 48 shorter. For example, 600×218 gives a 594×188 page and a 578×140
// memo.
TEST_F(TradePanelBankTest, PagesFollowTheirTabControls) {
  struct Case {
    int width, height;
  } cases[] = {{600, 218}, {800, 300}};
  for (const Case &c : cases) {
    panel->XPTabControl3->SetBounds(0, 0, c.width, c.height);
    EXPECT_EQ(panel->PanelBank->Width, c.width - 6);
    EXPECT_EQ(panel->PanelBank->Height, c.height - 30);
    EXPECT_EQ(panel->XPMemoBank->Width, c.width - 6 - 16);
    EXPECT_EQ(panel->XPMemoBank->Height, c.height - 30 - 48);
    panel->XPTabControl6->SetBounds(0, 0, c.width, c.height);
    EXPECT_EQ(panel->PanelInOut->Width, c.width - 6);
    EXPECT_EQ(panel->PanelInOut->Height, c.height - 30);
    EXPECT_EQ(panel->XPListViewInOut->Width, c.width - 6 - 16);
  }
}

// ---- Passwords ------------------------------------------------------------------------

class TradePanelPasswordTest : public TradePanelBankTest {
 protected:
  // These are the current password, the new one and its repeat.
  void Type(const char *current, const char *fresh, const char *again) {
    panel->XPEditPwd1->Text = current;
    panel->XPEditPwd2->Text = fresh;
    panel->XPEditPwd3->Text = again;
  }
  std::vector<std::string> Texts() {
    return {TextOf(panel->XPEditPwd1), TextOf(panel->XPEditPwd2), TextOf(panel->XPEditPwd3)};
  }
};

// Each failed check shows exactly one box titled 错误 and calls nothing. Only a mismatch clears the
// two new fields, and the current password is kept.
TEST_F(TradePanelPasswordTest, ChecksBeforeTheCall) {
  struct Case {
    int type;
    const char *current, *fresh, *again;
    const char *box;
    std::vector<std::string> left;
  } cases[] = {
      {-1, "a", "b", "b", "请选择要修改的密码的类型。  ", {"a", "b", "b"}},
      {0, "", "b", "b", "请输入当前密码。  ", {"", "b", "b"}},
      {0, "a", "", "", "请输入新密码。  ", {"a", "", ""}},
      {0, "a", "b", "c", "两次输入的新密码不一致，请重新输入。  ", {"a", "", ""}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.box);
    boxes.clear();
    panel->XPComboBox2->ItemIndex = c.type;
    Type(c.current, c.fresh, c.again);
    panel->XPButton25Click(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].title, "错误");
    EXPECT_EQ(Texts(), c.left);
  }
  EXPECT_TRUE(Calls().empty());
}

// Success shows no box and clears all three fields. A failure with result 3 shows the code in the
// box and also clears all three.
TEST_F(TradePanelPasswordTest, ChangeCallsTheAdapterAndClearsAllThree) {
  panel->XPComboBox2->ItemIndex = 0;
  Type("old1", "new1", "new1");
  panel->XPButton25Click(nullptr);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].name, "change0");
  EXPECT_EQ(Calls()[0].first, "old1");
  EXPECT_EQ(Calls()[0].second, "new1");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"", "", ""}));
  Result() = 3;
  Type("old1", "new1", "new1");
  panel->XPButton25Click(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "修改密码失败 (3) 。  ");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"", "", ""}));
}

// ChangeP=0 in the configuration turns the change off. It still shows a failure box, but the
// adapter is never called.
TEST_F(TradePanelPasswordTest, ChangeSwitchedOffCallsNothing) {
  tree.Write("Zenk/cfg/Consign.ini", "[UI]\r\nChangeP=0\r\n");
  panel->XPComboBox2->ItemIndex = 0;
  Type("old1", "new1", "new1");
  panel->XPButton25Click(nullptr);
  EXPECT_TRUE(Calls().empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "修改密码失败。  ");
}

// ---- The money in-and-out page ------------------------------------------------------------

// The trade system whose banks carry the account at 57 and whose page is
// the money in-and-out page.
class TradePanelMoneyPageTest : public TradePanelBankTest {
 protected:
  // The base SetUp has already added the bank before the fake is switched to kind 1 and TSYS1.
  void SetUp() override {
    TradePanelBankTest::SetUp();
    tradingtest::Fake().kind = 1;
    tradingtest::Fake().shortName = "TSYS1";
  }
  // After the index is set, the change handler is fired directly so that the page's visibility
  // follows it.
  void Choose(int tab) {
    panel->XPTabControl6->TabIndex = tab;
    panel->XPTabControl6Change(nullptr);
  }
};

TEST_F(TradePanelMoneyPageTest, TabsShowTransferRecordsOrPassword) {
  struct Case {
    int tab;
    bool transfer, records, password;
  } cases[] = {{0, true, false, false}, {1, false, true, false}, {2, false, false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tab);
    Choose(c.tab);
    EXPECT_EQ(panel->PanelInOutTransfer->Visible, c.transfer);
    EXPECT_EQ(panel->XPListViewInOut->Visible, c.records);
    EXPECT_EQ(panel->LabelInOutNote->Visible, c.records);
    EXPECT_EQ(panel->PanelInOutPassword->Visible, c.password);
  }
}

// With no fund password field on this page, the transfer sends the bank's Account rather than its
// second code, and first is empty. The later -1 amount on the other button is refused without a
// second call.
TEST_F(TradePanelMoneyPageTest, TransferWithoutFundPasswordUsesTheAccount) {
  Choose(0);
  panel->XPEdit7->Text = "300";
  panel->XPEditInOutBank->Text = "bank1";
  panel->XPButton56Click(nullptr);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].name, "in");
  EXPECT_EQ(Calls()[0].account, "6222000012345678");
  EXPECT_EQ(Calls()[0].first, "");
  EXPECT_EQ(Caption(panel->Label30), "正在执行转帐（入金）...");
  EXPECT_EQ(TextOf(panel->XPEdit7), "");
  EXPECT_EQ(TextOf(panel->XPEditInOutBank), "");
  panel->XPEdit7->Text = "-1";
  panel->XPButton54Click(nullptr);
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Caption(panel->Label30), "请正确填写转帐金额。");
}

// The query empties both the list view and the session's stored details before it asks the
// adapter. ShowTransferRecords then lists records given in ascending order with the newest first,
// storing the number as the item's Data.
TEST_F(TradePanelMoneyPageTest, RecordQueryEmptiesTheListAndRecordsGoInNewestFirst) {
  Choose(1);
  CZenkTransferDetailField r;
  std::memset(&r, 0, sizeof r);
  session->TransferDetails().Add(r);
  panel->XPListViewInOut->Items->Add()->Caption = "old";
  panel->XPButton53Click(nullptr);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].account, "6222000012345678");
  EXPECT_EQ(panel->XPListViewInOut->Items->Count, 0);
  EXPECT_EQ(session->TransferDetails().GetCount(), 0);

  std::vector<CZenkTransferDetailField> sorted(2);
  for (int i = 0; i < 2; ++i) {
    std::memset(&sorted[i], 0, sizeof sorted[i]);
    std::snprintf(sorted[i].Text0, sizeof sorted[i].Text0, "%d", i + 1);
    std::memcpy(sorted[i].Text16, i == 0 ? "入金" : "出金", 4);
    std::memset(sorted[i].Text132, 'x', sizeof sorted[i].Text132);  // no terminator
  }
  panel->ShowTransferRecords(sorted);
  ASSERT_EQ(panel->XPListViewInOut->Items->Count, 2);
  TListItem *first = (*panel->XPListViewInOut->Items)[0];
  EXPECT_EQ(static_cast<std::string>(first->Caption), "2");
  EXPECT_EQ(reinterpret_cast<intptr_t>(static_cast<void *>(first->Data)), 2);
  EXPECT_EQ(static_cast<std::string>(first->SubItems->Strings[0]), "出金");
  // Text132 has no terminator, so the sub-item holds exactly 32 characters. The cell is read no
  // further than that.
  EXPECT_EQ(static_cast<std::string>(first->SubItems->Strings[7]), std::string(32, 'x'));
}

// A mismatch keeps the old password and clears the two new ones. Once they match, the call carries
// the old and new passwords and the old field is cleared.
TEST_F(TradePanelMoneyPageTest, PasswordTabMismatchClearsOnlyTheNewOnes) {
  Choose(2);
  panel->XPEditIOPwd1->Text = "old1";
  panel->XPEditIOPwd2->Text = "new1";
  panel->XPEditIOPwd3->Text = "new2";
  panel->XPButton61Click(nullptr);
  EXPECT_TRUE(Calls().empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "两次输入的新密码不一致，请重新输入。  ");
  EXPECT_EQ(TextOf(panel->XPEditIOPwd1), "old1");
  EXPECT_EQ(TextOf(panel->XPEditIOPwd2), "");
  EXPECT_EQ(TextOf(panel->XPEditIOPwd3), "");

  panel->XPEditIOPwd2->Text = "new1";
  panel->XPEditIOPwd3->Text = "new1";
  panel->XPButton61Click(nullptr);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].name, "io-change");
  EXPECT_EQ(Calls()[0].first, "old1");
  EXPECT_EQ(Calls()[0].second, "new1");
  EXPECT_EQ(TextOf(panel->XPEditIOPwd1), "");
}

// ShowTransferPage(false) hides the tab control and ShowTransferPage(true) shows it.
TEST_F(TradePanelMoneyPageTest, CheckedTransferPasswordOpensThePage) {
  panel->ShowTransferPage(false);
  EXPECT_FALSE(panel->XPTabControl6->Visible);
  panel->ShowTransferPage(true);
  EXPECT_TRUE(panel->XPTabControl6->Visible);
}

}  // namespace
