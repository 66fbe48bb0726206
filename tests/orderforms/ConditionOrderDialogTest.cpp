// The condition-order dialog made headless: the checks of OK in their order
// (stops against the trigger and the order price, stop against take profit,
// trailing alone, the questions for prices off the tick), the offset radios
// of OffsetFlagList, the mode layouts for the opening and time settings,
// and an order loaded and saved unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "orders/TradeLog.h"
#include "orders/forms/Setconditionorder/Setconditionorder.h"
#include "orders/tasks/OrderScript.h"
#include "platform/user/MessageBox.h"
#include "tests/support/ProgramTree.h"
#include "tests/tradepanel/OrderEntrySupport.h"

namespace {

using ordertest::ContractRow;
using ordertest::ContractScope;

// One message box the dialog showed: its text and its MB_ type flags.
struct Box {
  std::string text;
  UINT type;
};

// Every test gets the default user folder, an empty global condition-order list and a message-box
// sink that records boxes instead of showing them; TearDown undoes these in reverse order.
class ConditionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserFolder(kDefaultUserFolder);
    ConditionOrderList().Clear();
    // Boxes carrying the MB_OKCANCEL bit are questions and get questionAnswer, so a case can
    // choose to cancel; every other box is acknowledged with IDOK.
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *, UINT type) {
      boxes.push_back({text != nullptr ? text : "", type});
      return (type & MB_OKCANCEL) != 0 ? questionAnswer : IDOK;
    });
  }
  void TearDown() override {
    // The dialog goes first, while the recording sink and the user folder are still in place, so
    // anything it does on destruction still lands in this fixture.
    dialog.reset();
    ConditionOrderList().Clear();
    SetMessageBoxSink(previousSink_);
    SetUserFolder(nullptr);
  }

  // Builds a new dialog per call; the context points at the inv1 Consign.ini under the user
  // folder, turns each trade-log call into a "code text" line, and fixes the trade date so the
  // stored expiry date can be checked.
  void Make() {
    ConditionDialogContext context;
    context.investorConsign = std::string(UserFolder) + "inv1\\Consign.ini";
    context.tradeLog = [this](int code, const std::string &text) { log.push_back(std::to_string(code) + " " + text); };
    context.tradeDate = [] { return std::string("20261214"); };
    dialog = std::make_unique<TSetConditionOrderDlg>(nullptr, context);
  }

  // Both helpers go through AnsiString so control texts compare as std::string.
  static std::string Text(const TControl *c) { return AnsiString(c->Text).c_str(); }
  static std::string Caption(const TControl *c) { return AnsiString(c->Caption).c_str(); }

  ProgramTree tree;
  // ag1509 is the contract whose prices must be multiples of 0.20, as the off-tick texts and
  // stepper cases show; whole-unit prices on cu1509 pass every tick check.
  ContractScope contracts{{ContractRow{"cu1509", "SHFE", 1, 1, 0, 0, 1, 0},
                           ContractRow{"ag1509", "SHFE", 0.2, 1, 0, 0, 1, 1}}};
  std::unique_ptr<TSetConditionOrderDlg> dialog;
  std::vector<Box> boxes;
  std::vector<std::string> log;
  // Set per case in OkChecksInOrder; every other test keeps IDOK.
  int questionAnswer = IDOK;

 private:
  MessageBoxSink previousSink_;
};

// ---- OK ------------------------------------------------------------------------------

enum class Trigger { AtLeast, AtOpening };

// One press of OK: the fields typed, the answer to any question, the one box expected, and whether
// the order ends up stored.
struct OkCase {
  const char *name;
  const char *contract;
  int direction;  // 0 buy, 1 sell
  int offset;     // 0 订立, 2 转让
  Trigger trigger;
  const char *triggerPrice;
  const char *price;
  const char *stop, *trailing, *profit;
  int answer;  // to an OK-or-cancel question
  const char *box;  // the one box shown, "" none
  // Stored means both one order in the list and the dialog's ModalResult set to mrOk.
  bool stored;
};

// The cases run from the trigger-price checks through the order-price ones to the tick questions;
// each case breaks one rule, or several to show which check fires first, so the single box names
// the check that won.
TEST_F(ConditionDialogTest, OkChecksInOrder) {
  const char *kOffTick =
      "止损价不是 0.20 的倍数。如启用了“止损时以止损价下单”功能，下单可能失败。  \r\n如需修改止损价，请点击“取消”。  ";
  const char *kTrailingOffTick =
      "浮动止损不是 0.20 的倍数。如启用了“止损时以止损价下单”功能，下单可能失败。  \r\n如需修改浮动止损，请点击“取消”。  ";
  const char *kProfitOffTick =
      "止盈价不是 0.20 的倍数。如启用了“止盈时以止盈价下单”功能，下单可能失败。  \r\n如需修改止盈价，请点击“取消”。  ";
  // The "at" cases show the bounds are strict: a buy stop equal to the trigger fails while 99
  // under 100 passes. In "sell profit above price" the profit 53 is above the order price 50 and
  // the stop 52 is under that profit, wrong for a sell too; only the order-price box appears, so
  // that check runs first. "stop on tick" stores despite IDCANCEL because no question is asked,
  // and "trailing off tick" keeps its stop on tick at 100.4 so the trailing question is the one
  // shown.
  const OkCase cases[] = {
      {"buy stop at trigger", "cu1509", 0, 0, Trigger::AtLeast, "100", "对手价", "100", "", "", IDOK,
       "止损价应小于触发价格。  ", false},
      {"buy stop under trigger", "cu1509", 0, 0, Trigger::AtLeast, "100", "对手价", "99", "", "", IDOK, "", true},
      {"sell stop at trigger", "cu1509", 1, 0, Trigger::AtLeast, "100", "对手价", "100", "", "", IDOK,
       "止损价应大于触发价格。  ", false},
      {"buy profit at trigger", "cu1509", 0, 0, Trigger::AtLeast, "100", "对手价", "", "", "100", IDOK,
       "止盈价应大于触发价格。  ", false},
      {"sell profit at trigger", "cu1509", 1, 0, Trigger::AtLeast, "100", "对手价", "", "", "100", IDOK,
       "止盈价应小于触发价格。  ", false},
      {"no trigger price", "cu1509", 0, 0, Trigger::AtLeast, "", "对手价", "", "", "", IDOK, "请指定条件价格。  ",
       false},
      // The order-price tests come before the stop against the take profit.
      {"sell profit above price", "cu1509", 1, 0, Trigger::AtOpening, "", "50", "52", "", "53", IDOK,
       "止盈价应小于下单价格。  ", false},
      {"sell stop under price", "cu1509", 1, 0, Trigger::AtOpening, "", "50", "49", "", "", IDOK,
       "止损价应大于下单价格。  ", false},
      {"buy stop at price", "cu1509", 0, 0, Trigger::AtOpening, "", "50", "50", "", "", IDOK,
       "止损价应小于下单价格。  ", false},
      {"buy profit at price", "cu1509", 0, 0, Trigger::AtOpening, "", "50", "", "", "50", IDOK,
       "止盈价应大于下单价格。  ", false},
      {"buy stop above profit", "cu1509", 0, 0, Trigger::AtOpening, "", "对手价", "105", "", "100", IDOK,
       "止损价应小于止盈价。  ", false},
      {"sell stop under profit", "cu1509", 1, 0, Trigger::AtOpening, "", "对手价", "100", "", "105", IDOK,
       "止损价应大于止盈价。  ", false},
      {"trailing alone", "cu1509", 0, 0, Trigger::AtOpening, "", "对手价", "", "5", "", IDOK,
       "浮动止损必须与止损同时指定，单独使用时浮动止损无效。  ", false},
      {"stop off tick, cancel", "ag1509", 0, 0, Trigger::AtOpening, "", "对手价", "100.3", "", "", IDCANCEL, kOffTick,
       false},
      {"stop off tick, ok", "ag1509", 0, 0, Trigger::AtOpening, "", "对手价", "100.3", "", "", IDOK, kOffTick, true},
      {"stop on tick", "ag1509", 0, 0, Trigger::AtOpening, "", "对手价", "100.4", "", "", IDCANCEL, "", true},
      {"trailing off tick", "ag1509", 0, 0, Trigger::AtOpening, "", "对手价", "100.4", "0.3", "", IDCANCEL,
       kTrailingOffTick, false},
      {"profit off tick", "ag1509", 0, 0, Trigger::AtOpening, "", "对手价", "", "", "101.1", IDCANCEL, kProfitOffTick,
       false},
      // Closing orders carry no stops: nothing to check.
      {"close ignores stops", "cu1509", 0, 2, Trigger::AtLeast, "100", "对手价", "100", "5", "90", IDOK, "", true},
  };
  for (const OkCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The list and the recorded boxes are cleared and a new dialog built so no case sees the
    // previous case's order or boxes.
    ConditionOrderList().Clear();
    boxes.clear();
    Make();
    // The last argument is the volume, as the stored-order test shows with 4.
    dialog->PresetFromOrderPanel(FindContractInfo(c.contract), c.direction, c.offset, c.price, 3);
    // XPRadioButton7 is the at-opening trigger, which needs no trigger price; otherwise the price
    // trigger stays selected and XPPriceEdit2 is checked.
    if (c.trigger == Trigger::AtOpening) dialog->XPRadioButton7->Checked = true;
    dialog->XPPriceEdit2->Text = c.triggerPrice;
    dialog->XPPriceEdit3->Text = c.stop;
    dialog->XPPriceEdit4->Text = c.trailing;
    dialog->XPPriceEdit5->Text = c.profit;
    questionAnswer = c.answer;
    // OK is pressed by calling its handler directly; the dialog is never shown.
    dialog->XPButton1Click(nullptr);
    if (*c.box == '\0') {
      // The message is streamed only when the expectation fails, that is when boxes is not empty,
      // so front() then has an element.
      EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.box);
    }
    // Both must agree: a refused OK neither adds the order nor closes the dialog with mrOk.
    EXPECT_EQ(ConditionOrderList().GetCount(), c.stored ? 1 : 0);
    EXPECT_EQ(dialog->ModalResult == mrOk, c.stored);
  }
}

TEST_F(ConditionDialogTest, AStoredOrderHoldsTheFields) {
  // An empty Consign.ini holds no stored mode, so the dialog opens simple with Tag 0, and the file
  // is there for the settings written back on OK.
  tree.Write("ZenkUser/inv1/Consign.ini", "");
  Make();
  dialog->SetHedgeFlag('3');
  dialog->PresetFromOrderPanel(FindContractInfo("cu1509"), 1, 0, "对手价", 4);
  // Opened in the simple mode (no mode stored yet); the advanced mode and
  // its time-out are chosen.
  ASSERT_EQ(dialog->XPButton3->Tag, 0);
  // Clicking the mode button while Tag is 0 switches to the advanced mode.
  dialog->XPButton3Click(nullptr);
  dialog->XPCheckBox8->Checked = true;
  dialog->XPComboBox1->ItemIndex = 2;
  dialog->XPEdit2->Text = "9";  // clamped to 6
  dialog->XPComboBox2->ItemIndex = 1;
  dialog->XPPriceEdit2->Text = "3500";
  dialog->XPPriceEdit3->Text = "3600";
  dialog->XPPriceEdit4->Text = "20";
  dialog->XPPriceEdit5->Text = "3300";
  dialog->XPComboBox3->ItemIndex = 1;
  dialog->XPButton1Click(nullptr);
  ASSERT_EQ(ConditionOrderList().GetCount(), 1);
  const ConditionOrder &o = ConditionOrderList().GetData()[0];
  EXPECT_STREQ(o.InstrumentID, "cu1509");
  // Direction 1 from the preset is stored as '1', offset 0 as '0', and the hedge flag set
  // beforehand passes through as '3'.
  EXPECT_EQ(o.Direction, '1');
  EXPECT_EQ(o.OffsetFlag, '0');
  EXPECT_EQ(o.HedgeFlag, '3');
  EXPECT_EQ(o.Volume, 4);
  EXPECT_EQ(o.PriceWord, conditionprice::kAsk1);
  EXPECT_EQ(o.TickCount, 6);
  EXPECT_EQ(o.TriggerKind, conditiontrigger::kPriceAtMost);
  EXPECT_DOUBLE_EQ(o.TriggerPrice, 3500);
  EXPECT_EQ(o.PriceKind, scriptprice::kCounterpartyPlus);
  EXPECT_EQ(o.TimeOut, 5);
  EXPECT_EQ(o.ReInput, 1);
  EXPECT_DOUBLE_EQ(o.StopLoss, 3600);
  EXPECT_DOUBLE_EQ(o.Trailing, 20);
  EXPECT_DOUBLE_EQ(o.TakeProfit, 3300);
  // ExpireDate is the context's trade date as a number.
  EXPECT_EQ(o.ExpireDate, 20261214);
  // One log line for the new order; the editing test logs "3010 1|" under the same code.
  EXPECT_EQ(log, (std::vector<std::string>{"3010 0|"}));
  // The mode and the validity are remembered for the next order.
  const std::string file = tree.Read("ZenkUser/inv1/Consign.ini");
  // SetCO=1 is the same key the mode test writes to open the dialog in the advanced mode.
  EXPECT_NE(file.find("SetCO=1"), std::string::npos) << file;
  EXPECT_NE(file.find("COExpiredDefault=1"), std::string::npos) << file;
}

TEST_F(ConditionDialogTest, ALimitPriceHidesTheTimeOut) {
  Make();
  dialog->PresetFromOrderPanel(FindContractInfo("cu1509"), 0, 0, "对手价", 1);
  // XPRadioButton9 is the by-hand trigger, stored as kByHand, so OK needs no trigger price.
  dialog->XPRadioButton9->Checked = true;
  EXPECT_TRUE(dialog->XPCheckBox8->Visible);
  dialog->XPPriceEdit1->Text = "涨停价";
  // Setting the text alone, without leaving the field, hides the time-out row; the order is then
  // stored with TimeOut -1.
  EXPECT_FALSE(dialog->XPCheckBox8->Visible);
  EXPECT_FALSE(dialog->XPEdit14->Visible);
  dialog->XPButton1Click(nullptr);
  ASSERT_EQ(ConditionOrderList().GetCount(), 1);
  EXPECT_EQ(ConditionOrderList().GetData()[0].PriceKind, scriptprice::kLimitUp);
  EXPECT_EQ(ConditionOrderList().GetData()[0].TimeOut, -1);
  EXPECT_EQ(ConditionOrderList().GetData()[0].TriggerKind, conditiontrigger::kByHand);
}

TEST_F(ConditionDialogTest, WithoutAContractNothingIsStored) {
  Make();
  // A null contract is accepted by the preset and only shows in Label2; OK then refuses with a box
  // and stores nothing.
  dialog->PresetFromOrderPanel(nullptr, 0, 0, "对手价", 1);
  EXPECT_EQ(Caption(dialog->Label2), "指定的商品不可交易");
  dialog->XPButton1Click(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "指定的商品不可交易。  ");
  EXPECT_EQ(ConditionOrderList().GetCount(), 0);
}

// ---- Offset radios -------------------------------------------------------------------

TEST_F(ConditionDialogTest, OffsetRadiosFollowOffsetFlagList) {
  // The visible radios are packed from 0 in steps of 60 in the order 订立, 转今, 转让, 转今优先, so
  // "转让,转今优先" gives 0 and 60; closeCaption is the 转让 radio's text, which becomes 转昨 when the list
  // names 转昨.
  struct Case {
    const char *list;
    // Left of 订立, 转今, 转让, 转今优先; -1 hidden.
    int lefts[4];
    const char *closeCaption;
  };
  const Case cases[] = {
      {"订立,转让", {0, -1, 60, -1}, "转让"},
      {"订立,转今优先", {0, -1, -1, 60}, "转让"},
      {"订立,转今,转让,转今优先", {0, 60, 120, 180}, "转让"},
      {"转让,转今优先", {-1, -1, 0, 60}, "转让"},
      // Without 订立 and 转今优先 the close radios keep their places.
      {"转今,转让", {-1, 60, 120, -1}, "转让"},
      {"订立,转昨", {0, -1, 60, -1}, "转昨"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.list);
    // The list is written before Make because the dialog reads it when it is built; each case
    // replaces the whole file.
    tree.Write("Zenk/cfg/Consign.ini", std::string("[UI]\nOffsetFlagList=") + c.list + "\n");
    Make();
    // Same order as lefts.
    TXPRadioButton *radios[4] = {dialog->XPRadioButton3, dialog->XPRadioButton4, dialog->XPRadioButton5,
                                 dialog->XPRadioButton10};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(radios[i]->Visible, c.lefts[i] >= 0);
      if (c.lefts[i] >= 0) {
        EXPECT_EQ(radios[i]->Left, c.lefts[i]);
      }
    }
    EXPECT_EQ(Caption(dialog->XPRadioButton5), c.closeCaption);
  }
}

// ---- Modes -----------------------------------------------------------------------------

TEST_F(ConditionDialogTest, ModeLayoutsFollowTheOpeningAndTimeSettings) {
  // Each offered option, opening or time, adds 25 to the by-hand top (29, 54, 79), to Panel4's
  // height (45, 70, 95) and to the buttons' top; the advanced mode adds 113 more to the buttons'
  // top and 114 to the height, for example 405 and 473 against 292 and 359.
  struct Case {
    int atOpen, atTime;
    bool advanced;
    int buttonsTop, height, byHandTop, panel4Height, panel3Top;
  };
  const Case cases[] = {
      {1, 1, true, 405, 473, 79, 95, 238},  {1, 1, false, 292, 359, 79, 95, -1},
      {1, 0, true, 380, 448, 54, 70, 213},  {0, 1, false, 267, 334, 54, 70, -1},
      {0, 0, true, 355, 423, 29, 45, 188},  {0, 0, false, 242, 309, 29, 45, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.atOpen) + std::to_string(c.atTime) + (c.advanced ? " advanced" : " simple"));
    // Trading.ini decides which trigger radios are offered, Consign.ini which mode the dialog
    // opens in.
    tree.Write("Zenk/cfg/Trading.ini", "[Option]\nAllowConOrdAtOpen=" + std::to_string(c.atOpen) +
                                           "\nAllowConOrdTime=" + std::to_string(c.atTime) + "\n");
    tree.Write("ZenkUser/inv1/Consign.ini", std::string("[UI]\nSetCO=") + (c.advanced ? "1" : "0") + "\n");
    Make();
    dialog->PresetFromOrderPanel(FindContractInfo("cu1509"), 0, 0, "对手价", 1);
    EXPECT_EQ(dialog->XPButton3->Tag, c.advanced ? 1 : 0);
    // The button's caption names the mode it would switch to.
    EXPECT_EQ(Caption(dialog->XPButton3), c.advanced ? "简化" : "高级");
    EXPECT_EQ(dialog->XPButton1->Top, c.buttonsTop);
    EXPECT_EQ(dialog->Height, c.height);
    EXPECT_EQ(dialog->Label16->Top, c.buttonsTop - 40);
    EXPECT_EQ(dialog->XPRadioButton9->Top, c.byHandTop);
    EXPECT_EQ(dialog->Panel4->Height, c.panel4Height);
    EXPECT_EQ(dialog->XPRadioButton7->Visible, c.atOpen != 0);
    EXPECT_EQ(dialog->XPRadioButton8->Visible, c.atTime != 0);
    EXPECT_EQ(dialog->DateTimePicker1->Visible, c.atTime != 0);
    EXPECT_EQ(dialog->Panel3->Visible, c.advanced);
    EXPECT_EQ(dialog->XPComboBox4->Visible, c.advanced);
    EXPECT_EQ(dialog->Label2->Visible, !c.advanced);
    if (c.advanced) {
      EXPECT_EQ(dialog->Panel3->Top, c.panel3Top);
    }
    // The time condition sits right under the price condition when the
    // opening is not offered.
    if (c.atTime != 0) {
      EXPECT_EQ(dialog->XPRadioButton8->Top, c.atOpen != 0 ? 54 : 29);
    }
  }
}

TEST_F(ConditionDialogTest, TheSimpleModeSummarisesTheOrder) {
  Make();
  dialog->PresetFromOrderPanel(FindContractInfo("cu1509"), 0, 0, "3500", 2);
  // Tag 1 marks the advanced mode, so the click switches to the simple one, where Label2 carries
  // the summary.
  dialog->XPButton3->Tag = 1;
  dialog->XPButton3Click(nullptr);
  EXPECT_EQ(Caption(dialog->Label2), "cu1509，价格 3500，数量 2");
  // The summary follows the volume edit at once, without leaving the field.
  dialog->XPEdit3->Text = "7";
  EXPECT_EQ(Caption(dialog->Label2), "cu1509，价格 3500，数量 7");
}

// ---- Field rules ----------------------------------------------------------------------

TEST_F(ConditionDialogTest, PriceFieldRules) {
  Make();
  dialog->PresetFromOrderPanel(FindContractInfo("ag1509"), 0, 0, "对手价", 1);
  // A text that is neither a price nor a price word becomes the default
  // word when the field is left.
  struct Case {
    const char *typed;
    const char *left;
  };
  // "0" is not taken as a price and 最新价 is not among the accepted words, so both turn into 对手价;
  // 100.2 and 跌停价 stay as typed.
  for (const Case &c : {Case{"abc", "对手价"}, Case{"0", "对手价"}, Case{"100.2", "100.2"}, Case{"跌停价", "跌停价"},
                        Case{"最新价", "对手价"}}) {
    dialog->XPPriceEdit1->Text = c.typed;
    dialog->XPPriceEdit1Exit(nullptr);
    EXPECT_EQ(Text(dialog->XPPriceEdit1), c.left) << c.typed;
  }
  // The word list: 1 挂单价, 2 涨停价, 3 跌停价, otherwise 对手价.
  for (int index : {1, 2, 3, 0}) {
    // Clicking the field opens the word list; picking an item closes it and copies that item's
    // text into the field.
    dialog->XPPriceEdit1Click(nullptr);
    EXPECT_TRUE(dialog->XPListBox1->Visible);
    dialog->XPListBox1->ItemIndex = index;
    dialog->XPListBox1Click(nullptr);
    EXPECT_FALSE(dialog->XPListBox1->Visible);
    EXPECT_EQ(Text(dialog->XPPriceEdit1), AnsiString(dialog->XPListBox1->Items->Strings[index]).c_str());
  }
  // Only the book price words keep the time-out row.
  dialog->XPPriceEdit1->Text = "100.2";
  EXPECT_FALSE(dialog->XPCheckBox8->Visible);
  dialog->XPPriceEdit1->Text = "挂单价";
  EXPECT_TRUE(dialog->XPCheckBox8->Visible);
}

TEST_F(ConditionDialogTest, PriceSteppersMoveByTicks) {
  Make();
  dialog->PresetFromOrderPanel(FindContractInfo("ag1509"), 0, 0, "对手价", 1);
  struct Case {
    TXPPriceEdit *field;
    const char *before;
    int direction;
    const char *after;
  };
  // The cases fit flooring to whole ticks and then moving one: 100.3 is 501.5 ticks of 0.2,
  // floored to 501, so up gives 502 ticks, 100.40, and down 500 ticks, 100.00; a word such as 对手价
  // counts as 0, and results carry two decimals.
  const Case cases[] = {
      // No book to start from: the step starts at 0 and never goes below.
      {dialog->XPPriceEdit3, "", 1, "0.20"},
      {dialog->XPPriceEdit3, "", -1, "0.00"},
      // Off the tick: rounded to whole ticks on the way.
      {dialog->XPPriceEdit3, "100.3", 1, "100.40"},
      {dialog->XPPriceEdit3, "100.3", -1, "100.00"},
      {dialog->XPPriceEdit4, "0.4", -1, "0.20"},
      {dialog->XPPriceEdit1, "对手价", 1, "0.20"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.before) + (c.direction > 0 ? " up" : " down"));
    c.field->Text = c.before;
    // Called directly with the field and +1 or −1, in place of a stepper button.
    dialog->StepPriceField(c.field, c.direction);
    EXPECT_EQ(Text(c.field), c.after);
  }
}

TEST_F(ConditionDialogTest, TheVolumePickerWritesItsVolume) {
  Make();
  dialog->PresetFromOrderPanel(FindContractInfo("cu1509"), 0, 0, "对手价", 1);
  // Clicking the volume edit opens the picker panel; a picker button writes its volume and closes
  // the panel.
  dialog->XPEdit3Click(nullptr);
  EXPECT_TRUE(dialog->PanelVolumePicker1->Visible);
  dialog->XPButtonVolumePickerClick(dialog->VolumePicker[5]);
  EXPECT_EQ(Text(dialog->XPEdit3), "10");
  EXPECT_FALSE(dialog->PanelVolumePicker1->Visible);
  // The volume is clamped when the order is stored.
  dialog->XPEdit3->Text = "12000";
  // The by-hand trigger lets OK store without a trigger price.
  dialog->XPRadioButton9->Checked = true;
  dialog->XPButton1Click(nullptr);
  ASSERT_EQ(ConditionOrderList().GetCount(), 1);
  EXPECT_EQ(ConditionOrderList().GetData()[0].Volume, 9999);
}

TEST_F(ConditionDialogTest, TheContractSelectorTakesCodesAndShortcuts) {
  // Registered before Make so the selector can match it.
  ContractScope::AddShortcut("s1", "ag1509");
  Make();
  dialog->PresetFromOrderPanel(FindContractInfo("cu1509"), 0, 0, "对手价", 1);
  struct Case {
    const char *typed;
    const char *text;      // the selector's text afterwards
    const char *contract;  // null: none
  };
  // A shortcut matches regardless of case and is replaced by its contract code; a code in another
  // case keeps the typed text but resolves to cu1509; an unknown code leaves no contract.
  const Case cases[] = {{"S1", "ag1509", "ag1509"}, {"CU1509", "CU1509", "cu1509"}, {"zz0000", "zz0000", nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    dialog->XPComboBox4->Tag = 0;
    dialog->XPComboBox4->Text = c.typed;
    dialog->XPComboBox4Change(nullptr);
    EXPECT_EQ(Text(dialog->XPComboBox4), c.text);
    if (c.contract == nullptr) {
      EXPECT_EQ(dialog->Contract(), nullptr);
    } else {
      ASSERT_NE(dialog->Contract(), nullptr);
      EXPECT_STREQ(dialog->Contract()->InstrumentID, c.contract);
    }
  }
  // Leaving the selector with no contract puts the not-tradable text in Label2.
  dialog->XPComboBox4Exit(nullptr);
  EXPECT_EQ(Caption(dialog->Label2), "指定的商品不可交易");
}

TEST_F(ConditionDialogTest, TheHelpLinkGoesThroughTheOpener) {
  std::vector<std::string> opened;
  // The opener's result decides whether the dialog complains: 42 passes quietly, 2 brings the box.
  intptr_t result = 42;
  ConditionDialogContext context;
  context.helpAddress = "https://example.com/help/conditionorder.html";
  context.openAddress = [&](const char *address) {
    opened.push_back(address);
    return result;
  };
  // Built without Make, since only the help address and the opener are used here.
  dialog = std::make_unique<TSetConditionOrderDlg>(nullptr, context);
  dialog->Label46Click(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/help/conditionorder.html"}));
  EXPECT_TRUE(boxes.empty());
  result = 2;
  dialog->Label46Click(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "无法启动浏览器。  ");
}

// ---- Editing ---------------------------------------------------------------------------

TEST_F(ConditionDialogTest, AnOrderLoadedAndSavedUnchangedKeepsItsFields) {
  ConditionOrder order;
  // Zeroing first leaves every field not set below at 0, such as StopLoss, which must come back as
  // 0.
  std::memset(static_cast<void *>(&order), 0, sizeof order);
  std::strcpy(order.InstrumentID, "cu1509");
  order.Direction = '1';
  order.OffsetFlag = '6';
  order.HedgeFlag = '1';
  order.PriceWord = conditionprice::kBid1;
  order.TickCount = 3;
  order.TriggerKind = conditiontrigger::kPriceAtMost;
  order.TriggerPrice = 3490;
  order.PriceKind = scriptprice::kQueue;
  order.Volume = 12;
  order.TimeOut = 30;
  order.ReInput = 0;
  order.ExpireDate = 20261214;
  order.Instrument = FindContractInfo("cu1509")->Instrument;
  ASSERT_GE(ConditionOrderList().Add(order), 0);
  // A reference into the list, so the dialog loads the stored order and saving can be checked
  // against the same slot.
  ConditionOrder &stored = ConditionOrderList().GetData()[0];

  Make();
  dialog->LoadFromOrder(FindContractInfo("cu1509"), stored);
  // OffsetFlag '6' selects XPRadioButton10, the 转今优先 radio of the offset row, and Direction '1'
  // selects XPRadioButton2.
  EXPECT_TRUE(dialog->XPRadioButton10->Checked);
  EXPECT_TRUE(dialog->XPRadioButton2->Checked);
  EXPECT_EQ(dialog->XPButton3->Tag, 1);  // a time-out asks for the advanced mode
  // kBid1 with kQueue shows as 挂单价, and the trigger price shows with two decimals.
  EXPECT_EQ(Text(dialog->XPPriceEdit1), "挂单价");
  EXPECT_EQ(Text(dialog->XPPriceEdit2), "3490.00");
  dialog->XPButton1Click(nullptr);
  EXPECT_TRUE(boxes.empty());
  // Saving the loaded order replaces it rather than adding a second one.
  ASSERT_EQ(ConditionOrderList().GetCount(), 1);
  const ConditionOrder &o = ConditionOrderList().GetData()[0];
  EXPECT_EQ(o.OffsetFlag, '6');
  EXPECT_EQ(o.Direction, '1');
  EXPECT_EQ(o.PriceWord, conditionprice::kBid1);
  EXPECT_EQ(o.TickCount, 3);
  EXPECT_EQ(o.TriggerKind, conditiontrigger::kPriceAtMost);
  EXPECT_DOUBLE_EQ(o.TriggerPrice, 3490);
  EXPECT_EQ(o.PriceKind, scriptprice::kQueue);
  EXPECT_EQ(o.Volume, 12);
  EXPECT_EQ(o.TimeOut, 30);
  EXPECT_EQ(o.ReInput, 0);
  EXPECT_EQ(o.ExpireDate, 20261214);
  EXPECT_EQ(o.StopLoss, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"3010 1|"}));
}

}  // namespace
