// The function tree on the panel: items by their canonical index with
// hidden items, the refusals, and the outside programs started with an
// argument vector (the password only on standard input), with a stand-in
// program of the test programs' folder that writes what it got.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "controls/XPMemo.h"
#include "controls/XPTreeView.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "controls/Ownerdrawpanel.h"
#include "platform/print/PrintDialog.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/TreeViews.h"
#include "tests/tradepanel/ScriptedPageDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "trading/panel/TradePanel/TradePanelOrderState.h"
#include "tests/trading/FakeAdapter.h"

namespace tradepaneltest {
namespace {

const char *const kStandIn = "zk_input_fixture.exe";
const char *const kCommissionUtf8 = "\xe5\xa7\x94\xe6\x89\x98";  // 委托 as the program gets it
// The two trailing spaces are part of the message box text.
const char *const kNotAvailable = "此功能暂未开放。  ";

// Records "statistics" in the test's list when shown. The statement callbacks do nothing.
class FakeStatistics : public TradeStatisticsDialog {
 public:
  explicit FakeStatistics(std::vector<std::string> *opened) : opened_(opened) {}
  void ShowModal() override { opened_->push_back("statistics"); }
  void AddSettlementStatement(const char *) override {}
  void StatementQueryFailed(const char *) override {}

 private:
  std::vector<std::string> *opened_;
};

// Every TreeTest runs under short name TSYS2 with two custom tree items. TearDown restores FAKE
// and clears ZK_INPUT_FIXTURE_OUT, so later tests do not write to this test's output file.
class TreeTest : public TradePanelTest {
 protected:
  ScriptedPageDialogs *pageDialogs = nullptr;  // the panel's
  void SetUp() override {
    TradePanelTest::SetUp();
    tradingtest::Fake().shortName = "TSYS2";
    // The first custom item has the caption 委托, the argument abc and T_M_ID 7. These reach the web
    // order program as -L, -Aabc and -M7.
    tree.Write("Zenk/cfg/usersetting.ini", "[treeView]\r\ntreeItem1=委托:abc\r\ntreeItem1T_M_ID=7\r\ntreeItem2=其它:x\r\n");
  }
  void TearDown() override {
    tradingtest::Fake().shortName = "FAKE";
    unsetenv("ZK_INPUT_FIXTURE_OUT");
    TradePanelTest::TearDown();
  }

  // The shared Consign.ini must be written before the panel is made and set up. The login hooks,
  // the scripted dialogs and login state 12 are applied after that.
  void SetUpPanel(const std::string &shared) {
    tree.Write("Zenk/cfg/Consign.ini", shared);
    MakePanel();
    panel->InitTradePanel(0);
    panel->LastLoginAccount = [] { return std::string("8001"); };
    panel->LastLoginPassword = [] { return std::string("pw123"); };
    // Points into the panel that SetUpPanel just made, so it is valid only until the next
    // SetUpPanel or TearDown.
    pageDialogs = &ScriptedPageDialogs::Give(*panel);
    pageDialogs->makeStatistics = [this] { return std::make_unique<FakeStatistics>(&dialogs); };
    // Most cases expect state 12 to remain when an item changes nothing.
    panel->SetLoginState(12);
  }

  // Chooses the tree item at a position as a click does; whether the
  // change was allowed.
  bool Choose(int position) {
    TTreeNode *node = panel->XPTreeView1->Items->Item[position];
    bool allow = true;
    // As with a click, Changing can veto through allow, and Change runs only when the change is
    // allowed.
    panel->XPTreeView1Changing(panel->XPTreeView1, node, allow);
    if (allow) panel->XPTreeView1Change(panel->XPTreeView1, node);
    return allow;
  }

  // The file the stand-in program writes, once it is complete.
  std::string WaitForStandIn() {
    // Polls every 10 ms, up to 1000 times (about ten seconds), until the file exists, then reads
    // whatever it holds.
    for (int i = 0; i < 1000 && !std::filesystem::exists(out_); ++i) {
      usleep(10 * 1000);
    }
    return ReadHostFile(out_);
  }
  void ExpectStandIn() { setenv("ZK_INPUT_FIXTURE_OUT", out_.c_str(), 1); }

  std::vector<std::string> dialogs;
  tradingtest::FakeAdapter adapter;

 private:
  TempFolder folder_{"zk_tree"};
  // Initialized after folder_ because it is declared after it, so folder_ already exists when Host
  // is called.
  std::string out_ = folder_.Host("started.txt").string();
};

// What choosing an item did: the change allowed, the box, the dialog and
// the page state after it.
struct Outcome {
  bool allow;
  std::string box;
  std::string dialog;
  int state;
};

TEST_F(TreeTest, ItemsActByTheirCanonicalIndex) {
  const std::string webOrderMissing = "zk_no_web_order.exe文件未找到或损坏  ";
  struct Case {
    const char *shared;
    int position;
    Outcome outcome;
  };
  // With all items shown, 8 is the transfer page (state 17), 9 opens statistics, 10 is the first
  // custom item and 11 the second. Hiding transfer or statistics moves the later items up one
  // position, and each action follows its item. 3 and 7 change the state to 15 and 19.
  const Case cases[] = {
      {"", 8, {true, "", "", 17}},                                  // the own transfer page
      {"", 9, {false, "", "statistics", 12}},
      {"", 10, {false, webOrderMissing, "", 12}},
      {"", 11, {true, "", "", 12}},                                 // the second custom item
      {"[UI]\r\nShowTransfer=0\r\n", 8, {false, "", "statistics", 12}},
      {"[UI]\r\nShowTransfer=0\r\n", 9, {false, webOrderMissing, "", 12}},
      {"[UI]\r\nShowTransfer=0\r\n", 10, {true, "", "", 12}},
      {"[UI]\r\nShowStatistics=0\r\n", 8, {true, "", "", 17}},
      {"[UI]\r\nShowStatistics=0\r\n", 9, {false, webOrderMissing, "", 12}},
      {"[UI]\r\nShowStatistics=0\r\n", 10, {true, "", "", 12}},
      {"[UI]\r\nShowTransfer=0\r\nShowStatistics=0\r\n", 8, {false, webOrderMissing, "", 12}},
      {"[UI]\r\nShowTransfer=0\r\nShowStatistics=0\r\n", 9, {true, "", "", 12}},
      {"", 0, {true, "", "", 12}},
      {"", 3, {true, "", "", 15}},
      {"", 7, {true, "", "", 19}},
      {"", 6, {false, kNotAvailable, "", 12}},                      // parameters: no dialogs given
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.shared) + " position " + std::to_string(c.position));
    SetUpPanel(c.shared);
    // The parameters are asked of a panel shown without the main window.
    if (c.position == 6) panel->SetPageDialogs(nullptr);
    panel->WebOrderProgram = "zk_no_web_order.exe";
    boxes.clear();
    dialogs.clear();
    const bool allow = Choose(c.position);
    EXPECT_EQ(allow, c.outcome.allow);
    // Only the first box and the first dialog are compared. Empty means none was shown.
    EXPECT_EQ(boxes.empty() ? std::string() : boxes.front().text, c.outcome.box);
    EXPECT_EQ(dialogs.empty() ? std::string() : dialogs.front(), c.outcome.dialog);
    EXPECT_EQ(panel->LoginState(), c.outcome.state);
    EXPECT_FALSE(host.modal);
  }
}

// In state 14, item 4 is refused with a topmost warning, and the state is left unchanged.
TEST_F(TreeTest, ConditionOrdersNeedTheRight) {
  SetUpPanel("");
  panel->SetLoginState(14);
  EXPECT_FALSE(Choose(4));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "您没有使用条件单的权限。  ");
  EXPECT_EQ(boxes[0].title, "警告");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONWARNING | MB_TOPMOST));
  EXPECT_EQ(panel->LoginState(), 14);
}

TEST_F(TreeTest, WebOrderProgramGetsArgumentsAndThePasswordOnItsInput) {
  SetUpPanel("");
  panel->WebOrderProgram = kStandIn;
  ExpectStandIn();
  EXPECT_FALSE(Choose(10));
  EXPECT_TRUE(boxes.empty());
  // The account goes in as -U8001, but the password is given only as -P-. It follows "--" on
  // standard input.
  const std::string expected = std::string(kStandIn) + "\n-L" + kCommissionUtf8 +
                               "\n-Aabc\n-U8001\n-P-\n-M7\n-I00\n--\npw123\n";
  EXPECT_EQ(WaitForStandIn(), expected);
}

// The second custom item starts nothing and shows no box. Under FAKE, the first one is refused
// without reporting the missing program.
TEST_F(TreeTest, OnlyTheFirstCustomItemStartsTheWebOrderProgram) {
  SetUpPanel("");
  panel->WebOrderProgram = "zk_no_web_order.exe";
  EXPECT_TRUE(Choose(11));
  EXPECT_TRUE(boxes.empty());
  tradingtest::Fake().shortName = "FAKE";  // no other trade system gets it
  EXPECT_FALSE(Choose(10));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TreeTest, TransferProgramKeepsThePageAndGetsOneElement) {
  SetUpPanel("[UI]\r\nFundsTransfer=1\r\n");
  panel->SetLoginState(13);
  panel->TransferProgram = kStandIn;
  ExpectStandIn();
  EXPECT_TRUE(Choose(8));
  const std::string window = std::to_string(reinterpret_cast<intptr_t>(host.HostWindow()));
  // FundsTransfer=1 sends item 8 to the transfer program. The host window number is immediately
  // followed by -U8001 in one argument, and nothing comes on standard input.
  EXPECT_EQ(WaitForStandIn(), std::string(kStandIn) + "\n-H" + window + "-U8001\n--\n");
  EXPECT_EQ(panel->LoginState(), 13);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TreeTest, MissingTransferProgramIsReported) {
  SetUpPanel("[UI]\r\nFundsTransfer=1\r\n");
  EXPECT_TRUE(Choose(8));
  ASSERT_EQ(boxes.size(), 1u);
  // With no program named, the box names ZARuzaz.exe.
  EXPECT_EQ(boxes[0].text, "ZARuzaz.exe文件未找到或损坏  ");
  EXPECT_EQ(boxes[0].title, "错误");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR | MB_TOPMOST));
}

TEST_F(TreeTest, BankWebPageOnlyThroughTheSafeOpener) {
  struct Case {
    const char *address;
    intptr_t openResult;
    bool opened;
    bool box;
  };
  // Item 8 is always refused here. The https and http addresses reach the host opener, and an
  // opener result of 0 brings the box. The file address and the bare program name never reach the
  // opener and also bring the box.
  const Case cases[] = {
      {"https://bank.example/transfer", 42, true, false},
      {"http://bank.example/", 0, true, true},   // the opener failed
      {"file:///etc/passwd", 42, false, true},
      {"calc.exe", 42, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.address);
    tree.Write("Zenk/cfg/Trading.ini", std::string("[Option]\r\nBankSecuWeb=") + c.address + "\r\n");
    SetUpPanel("");
    host.opened.clear();
    host.openResult = c.openResult;
    boxes.clear();
    EXPECT_FALSE(Choose(8));
    EXPECT_EQ(!host.opened.empty(), c.opened);
    EXPECT_EQ(!boxes.empty(), c.box);
    // The guard keeps boxes[0] from being read when the previous expectation has already failed.
    if (c.box && !boxes.empty()) {
      EXPECT_EQ(boxes[0].text, "无法启动浏览器。  ");
    }
  }
}

TEST_F(TreeTest, SupportClientStartsOnlyWhenItIsThere) {
  SetUpPanel("");
  panel->StartSupportClient("8001");  // none named: nothing
  panel->SupportClientProgram = "zk_no_support_client.exe";
  panel->StartSupportClient("8001");
  EXPECT_TRUE(boxes.empty());
  panel->SupportClientProgram = kStandIn;
  ExpectStandIn();
  panel->StartSupportClient("8001");
  EXPECT_EQ(WaitForStandIn(), std::string(kStandIn) + "\n-HIDE-8001\n2\n--\n");
}

// The parameters dialog: what it was preset with, and its answer.
struct OptionsScript {
  // Defaults for what the dialog reports back. A test overrides only the fields it checks.
  bool ok = true;
  int layOut1 = 2, layOut2 = 3;
  bool sideBySide = false;
  int layout = 0;
  bool floatUI = false, quickDeal = true;
  int defaultPrice = 0;
  // What the dialog stores into the panel's settings on OK (as the real
  // dialog stores them); empty: nothing.
  std::function<void()> store;
  // What the panel did with the dialog.
  std::vector<std::string> seen;
};

class FakeOptions : public TradeOptionsDialog {
 public:
  explicit FakeOptions(OptionsScript *script) : script_(script) {}
  void ShowKeyboardPageChoices(bool shown) override { script_->seen.push_back(shown ? "keyboard" : "no keyboard"); }
  void PresetListArrangement(int layOut1, int layOut2, bool sideBySide) override {
    script_->seen.push_back("preset " + std::to_string(layOut1) + std::to_string(layOut2) + (sideBySide ? "s" : "t"));
  }
  // Store runs only on OK, before the answer is returned, the same order the panel sees with the
  // real dialog.
  bool ShowModal() override {
    if (script_->ok && script_->store) script_->store();
    return script_->ok;
  }
  int LayOut1() const override { return script_->layOut1; }
  int LayOut2() const override { return script_->layOut2; }
  bool SideBySide() const override { return script_->sideBySide; }
  int OrderPanelLayout() const override { return script_->layout; }
  bool FloatUI() const override { return script_->floatUI; }
  bool QuickDeal() const override { return script_->quickDeal; }
  int DefaultPrice() const override { return script_->defaultPrice; }

 private:
  OptionsScript *script_;
};

class ParametersTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    SetUpPanel("");
    pageDialogs->makeOptions = [this] {
      // Each entry records whether the host was modal at that moment, so the tests can check that
      // creating the dialog and logging happen outside the modal state.
      script.seen.push_back(host.modal ? "made while modal" : "made");
      return std::make_unique<FakeOptions>(&script);
    };
    pageDialogs->logTradeSettings = [this] { script.seen.push_back(host.modal ? "log while modal" : "log"); };
    // Starting from 14 lets the return to page state 12 show.
    panel->SetLoginState(14);
  }
  OptionsScript script;
};

TEST_F(ParametersTest, SideBySideReturnsToPageF1) {
  panel->InvestorSettings.layOut1 = 1;
  panel->InvestorSettings.layOut2 = 0;
  const int height = panel->Panel7->Height;
  script.sideBySide = true;
  script.defaultPrice = 1;
  EXPECT_FALSE(Choose(6));
  // The preset comes from the investor's layouts 1 and 0, with 't' meaning not side by side.
  // Logging comes after the dialog.
  EXPECT_EQ(script.seen, (std::vector<std::string>{"made", "no keyboard", "preset 10t", "log"}));
  EXPECT_EQ(panel->InvestorSettings.left, 1);
  EXPECT_EQ(panel->InvestorSettings.layOut1, 2);
  EXPECT_EQ(panel->InvestorSettings.layOut2, 3);
  // The side-by-side answer sets left to 1, takes layouts 2 and 3, makes the trading area 1 pixel
  // taller and returns to state 12.
  EXPECT_EQ(panel->Panel7->Height, height + 1);
  EXPECT_EQ(panel->LoginState(), 12);
  EXPECT_EQ(TextOf(panel->XPEdit2), "挂单价");
  EXPECT_EQ(TextOf(panel->XPEdit1002), "挂单价");
  EXPECT_FALSE(host.modal);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ParametersTest, CancelChangesNothingButStillLogs) {
  script.ok = false;
  script.sideBySide = true;
  EXPECT_FALSE(Choose(6));
  EXPECT_EQ(script.seen.back(), "log");
  EXPECT_EQ(panel->InvestorSettings.left, 0);
  EXPECT_EQ(panel->LoginState(), 14);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ParametersTest, NewlyChosenKeyboardOrderIsAnnounced) {
  struct Case {
    int from, to;
    bool box;
  };
  // The keyboard choices are shown only when the current layout is 2. A warning comes only when
  // layout 1 is newly chosen: 0→1 and 2→1, but not 1→1.
  const Case cases[] = {{0, 1, true}, {1, 0, false}, {2, 1, true}, {1, 1, false}, {0, 2, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
    host.orderPanelLayout = c.from;
    script.layout = c.to;
    script.seen.clear();
    boxes.clear();
    Choose(6);
    // seen[0] is always "made", so the keyboard entry is seen[1].
    EXPECT_EQ(script.seen[1], c.from == 2 ? "keyboard" : "no keyboard");
    EXPECT_EQ(host.orderPanelLayout, c.to);
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(boxes[0].title, "警告");
    }
  }
}

// What OK of the dialog stored reaches order entry at once: the panel's
// order state, the submission and the main window's idle-lock and
// focus-return times, each time (on and off again).
TEST_F(ParametersTest, StoredSettingsReachOrderEntryAtOnce) {
  // Running 1 and then 0 checks that each setting also goes back off.
  for (int on : {1, 0}) {
    SCOPED_TRACE(on);
    script.defaultPrice = on;
    script.store = [this, on] {
      InvestorTradeSettings &s = panel->InvestorSettings;
      s.expressOrder = on;
      s.manualOffset = on * 2;
      s.autoAdjustPrice = on * 3;
      s.useLastClose = on;
      s.autopending1 = on;
      s.defaultPrice = on;
      s.resetToNow = on;
      s.resetToOpen = 1 - on;
      s.resetUI = 1 - on;
      s.syncContract = 1 - on;
      s.clickOrderToClose = 1 - on;
      s.autoLockSystem = on * 7;
      s.focusInputOrder = 3 + on * 6;
    };
    Choose(6);
    const InvestorTradeSettings &state = panel->OrderState().settings;
    const InvestorTradeSettings &submitted = panel->OrderState().submitter.Settings();
    // The same checks apply to the order state copy and to the submitter copy.
    for (const InvestorTradeSettings *s : {&state, &submitted}) {
      EXPECT_EQ(s->expressOrder, on);
      EXPECT_EQ(s->manualOffset, on * 2);
      EXPECT_EQ(s->autoAdjustPrice, on * 3);
      EXPECT_EQ(s->useLastClose, on);
      EXPECT_EQ(s->autopending1, on);
      EXPECT_EQ(s->defaultPrice, on);
      EXPECT_EQ(s->resetToNow, on);
      EXPECT_EQ(s->resetToOpen, 1 - on);
      EXPECT_EQ(s->resetUI, 1 - on);
      EXPECT_EQ(s->syncContract, 1 - on);
      EXPECT_EQ(s->clickOrderToClose, 1 - on);
    }
    EXPECT_EQ(panel->SimplePriceWord, on);
    EXPECT_EQ(panel->NormalPriceWord, on);
    EXPECT_EQ(host.autoLockSystem, on * 7);
    EXPECT_EQ(host.focusInputOrder, 3 + on * 6);
  }
}

// The query memo printed: pages as its lines need, written as pictures.
TEST_F(TreeTest, QueryMemoPrintsOnAsManyPagesAsItNeeds) {
  SetUpPanel("");
  const std::string file = tree.Path("ZenkUser/print/query.png").string();
  std::filesystem::create_directories(tree.Path("ZenkUser/print"));
  // The previous sink is kept and restored after printing, so later tests get the dialog as it
  // was.
  const TPrintDialogSink previous = SetPrintDialogSink([file](TPrintChoice &choice) {
    choice.FileName = file.c_str();
    return true;
  });
  for (int i = 0; i < 100; ++i) panel->XPMemo3->Lines->Add(("line " + std::to_string(i)).c_str());
  panel->XPButton36Click(panel->XPButton36);
  SetPrintDialogSink(previous);
  EXPECT_FALSE(host.modal);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(tree.Exists("ZenkUser/print/query.png"));
  EXPECT_TRUE(tree.Exists("ZenkUser/print/query-2.png"));
  // Pages after the first get a -N suffix. With 100 lines, the files must stop before page 4.
  EXPECT_FALSE(tree.Exists("ZenkUser/print/query-4.png"));
}

}  // namespace
}  // namespace tradepaneltest
