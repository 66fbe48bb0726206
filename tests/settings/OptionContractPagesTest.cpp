// The trading parameter dialog's per-contract pages (automatic stops,
// default volumes, hedge flags), the shortcut page and the quick-order
// keys, headless, with the list colours drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "settings/Option/Optiondlg.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/settings/SettingsTestSupport.h"
#include "tests/support/DialogTestSupport.h"

namespace optioncontracts_test {

using controls_test::PaintNow;
using controls_test::PixelAt;
using controls_test::Pump;
using settingstest::kInvestor;

// Colour the lists draw behind rows that hold a stop or a volume of 3, as the colour test shows;
// the other rows are white.
constexpr COLORREF kLightBlue = RGB(185, 218, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Each test opens a fresh dialog over the four contracts installed in SetUp and records every
// message box; the recorder's `answer` decides the reply to questions.
class OptionContractPagesTest : public ::testing::Test, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    tree.SelectContractTwice(true);
    // Runs: IF (records 0 and 1), cu (2), IF again (3).
    settingstest::InstallContracts({"IF1005", "IF1006", "cu1005", "IF1007"});
  }
  void TearDown() override {
    // Pumps before and after the dialog is destroyed, so messages still queued for its windows are
    // dispatched.
    Pump();
    dialog.reset();
    Pump();
  }

  TOptionDlg &Open() {
    TradeOptionsContext context;
    context.settings = &settings;
    context.investorID = kInvestor;
    // Records each auto-stop change as key|side|stop|profit|trailing. The side arrives as a char
    // and is appended as one character, so the buy row logs the digit 2 there.
    context.logAutoStop = [this](const char *key, char side, unsigned stop, unsigned profit, unsigned trailing) {
      logged.push_back(std::string(key) + "|" + side + "|" + std::to_string(stop) + "|" + std::to_string(profit) +
                       "|" + std::to_string(trailing));
    };
    dialog = std::make_unique<TOptionDlg>(nullptr, context);
    // Shown and pumped, so the controls have windows before the tests paint or click them.
    dialog->Show();
    Pump();
    return *dialog;
  }
  void Tab(int tab) {
    // Each helper sets the control's state and then calls its handler directly, as a click or a
    // tab change would.
    dialog->XPTabControl1->TabIndex = tab;
    dialog->XPTabControl1Change(dialog->XPTabControl1);
  }
  void SelectStopRow(int row) {
    dialog->XPListBox2->ItemIndex = row;
    dialog->XPListBox2Click(dialog->XPListBox2);
  }
  // Stop-loss, take-profit and trailing: the same order as the stored "a,b,c" values and as
  // BuyStops and SellStops.
  void SetStops(const char *stop, const char *profit, const char *trailing) {
    dialog->XPEdit20->Text = stop;
    dialog->XPEdit22->Text = profit;
    dialog->XPEdit23->Text = trailing;
  }
  void SelectRow(int row) {
    dialog->XPListBox1->ItemIndex = row;
    dialog->XPListBox1Click(dialog->XPListBox1);
  }
  std::string Stored(const char *section, const char *key) const {
    return settingstest::SectionValue(tree.InvestorText(), section, key);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto &b : boxes) out.push_back(b.text);
    return out;
  }
  static std::vector<unsigned> BuyStops(int record) {
    // Records are indexed as installed in SetUp: 0 and 1 are the first IF run, 2 is cu, and 3 is
    // the second IF run.
    const CContractInfo &r = ContractTable[record];
    return {r.StopLossLong, r.TakeProfitLong, r.TrailingLong};
  }
  static std::vector<unsigned> SellStops(int record) {
    const CContractInfo &r = ContractTable[record];
    return {r.StopLossShort, r.TakeProfitShort, r.TrailingShort};
  }

  settingstest::InvestorTree tree;
  InvestorTradeSettings settings;
  std::vector<std::string> logged;
  std::unique_ptr<TOptionDlg> dialog;
};

TEST_F(OptionContractPagesTest, StopListHasFourRowsPerRun) {
  TOptionDlg &d = Open();
  // Each of the three runs has four rows (buy, sell and two blank spacers), which makes 12.
  ASSERT_EQ(d.XPListBox2->Count, 12);
  EXPECT_EQ(std::string(d.XPListBox2->Items->Strings[0]), " IF    买  : 损   0     盈   0     浮   0");
  EXPECT_EQ(std::string(d.XPListBox2->Items->Strings[5]), " cu      卖: 损   0     盈   0     浮   0");
  EXPECT_EQ(std::string(d.XPListBox2->Items->Strings[2]), "");
  // RowRun gives a row's run, or -1 for a spacer; row 9 lies in rows 8 to 11, so its run is 2.
  EXPECT_EQ(d.RowRun(d.XPListBox2, 3), -1);
  EXPECT_EQ(d.RowRun(d.XPListBox2, 9), 2);
}

TEST_F(OptionContractPagesTest, StopChangesByRun) {
  TOptionDlg &d = Open();
  Tab(3);
  EXPECT_TRUE(d.XPButton5->Visible);
  // Take-profit alone is accepted; the run's two records take it and the
  // change is logged once.
  SelectStopRow(0);
  EXPECT_EQ(std::string(d.Label52->Caption), "IF");
  EXPECT_EQ(std::string(d.Label53->Caption), "买");
  SetStops("0", "8", "0");
  // XPButton37 applies the three edits to every record of the selected row's run.
  d.XPButton37Click(d.XPButton37);
  EXPECT_EQ(Stored("AutoBuyStop", "IF"), "0,8,0");
  EXPECT_EQ(BuyStops(0), (std::vector<unsigned>{0, 8, 0}));
  EXPECT_EQ(BuyStops(1), (std::vector<unsigned>{0, 8, 0}));
  // Record 3 shares the key IF but belongs to another run, so it keeps its zeros.
  EXPECT_EQ(BuyStops(3), (std::vector<unsigned>{0, 0, 0}));  // the other IF run
  EXPECT_EQ(logged, std::vector<std::string>{"IF|2|0|8|0"});
  EXPECT_EQ(std::string(d.XPListBox2->Items->Strings[0]), " IF    买  : 损   0     盈   8     浮   0");
  // The same values again change nothing.
  d.XPButton37Click(d.XPButton37);
  EXPECT_EQ(logged.size(), 1u);

  // A trailing distance without a stop-loss is refused.
  SelectStopRow(1);
  SetStops("0", "0", "3");
  d.XPButton37Click(d.XPButton37);
  EXPECT_EQ(Texts(), std::vector<std::string>{"浮动止损必须与止损配合使用，请填写止损数值。  "});
  EXPECT_EQ(Stored("AutoSellStop", "IF"), "<none>");
  EXPECT_EQ(SellStops(0), (std::vector<unsigned>{0, 0, 0}));

  // A single-record run is written but not logged; values are clamped.
  SelectStopRow(5);
  // Row 5 is cu's sell side, a run of record 2 alone; 40000 is clamped to 32767 in the file, the
  // table and the edit.
  SetStops("40000", "2", "1");
  d.XPButton37Click(d.XPButton37);
  EXPECT_EQ(Stored("AutoSellStop", "cu"), "32767,2,1");
  EXPECT_EQ(SellStops(2), (std::vector<unsigned>{32767, 2, 1}));
  EXPECT_EQ(logged.size(), 1u);
  EXPECT_EQ(std::string(d.XPEdit20->Text), "32767");

  // A spacer row is no contract.
  SelectStopRow(6);
  d.XPButton37Click(d.XPButton37);
  EXPECT_EQ(Texts().back(), "请先选择商品。  ");
}

TEST_F(OptionContractPagesTest, OkOnTheStopPageStoresTheEditsSilently) {
  TOptionDlg &d = Open();
  Tab(3);
  SelectStopRow(9);  // the second IF run's sell side
  SetStops("0", "0", "4");
  // OK applies the stop edits like XPButton37, but refuses the trailing-only entry without a
  // message box.
  d.XPButton1Click(d.XPButton1);  // refused, without a message
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Stored("AutoSellStop", "IF"), "<none>");
  // Reopened, so the second attempt starts from a fresh dialog.
  dialog.reset();

  TOptionDlg &again = Open();
  Tab(3);
  SelectStopRow(9);
  SetStops("6", "0", "4");
  again.XPButton1Click(again.XPButton1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Stored("AutoSellStop", "IF"), "6,0,4");
  EXPECT_EQ(SellStops(3), (std::vector<unsigned>{6, 0, 4}));
  // Only record 3, the second IF run, takes the values; record 0 keeps its zeros.
  EXPECT_EQ(SellStops(0), (std::vector<unsigned>{0, 0, 0}));
}

TEST_F(OptionContractPagesTest, ResetOfTheStopPage) {
  // Set before Open so that the reset has a stop to clear; the No answer must leave it.
  ContractTable[2].StopLossLong = 5;
  TOptionDlg &d = Open();
  Tab(3);
  answer = IDNO;
  d.XPButton5Click(d.XPButton5);
  EXPECT_EQ(ContractTable[2].StopLossLong, 5u);
  answer = IDYES;
  d.XPButton5Click(d.XPButton5);
  EXPECT_EQ(ContractTable[2].StopLossLong, 0u);
  // Yes writes 0,0,0 for every key and side, and the reset logs nothing.
  EXPECT_EQ(Stored("AutoBuyStop", "cu"), "0,0,0");
  EXPECT_EQ(Stored("AutoSellStop", "IF"), "0,0,0");
  EXPECT_TRUE(logged.empty());
  EXPECT_EQ(boxes[0].text, "删除所有品种的自动止损止盈设置，是否确认？  ");
}

TEST_F(OptionContractPagesTest, DefaultOpeningVolumeIsClampedAndWrittenForTheRun) {
  TOptionDlg &d = Open();
  Tab(4);
  // One row per run, three in all, each shown as "code : volume".
  ASSERT_EQ(d.XPListBox1->Count, 3);
  EXPECT_EQ(std::string(d.XPListBox1->Items->Strings[0]), "IF : 1");
  const struct {
    const char *typed;
    const char *shown;
    const char *stored;
  } cases[] = {{"40000", "32767", "32767"}, {"0", "1", "1"}, {"7", "7", "7"}};
  SelectRow(0);
  for (const auto &c : cases) {
    d.XPEdit16->Text = c.typed;
    d.XPButton34Click(d.XPButton34);
    EXPECT_EQ(std::string(d.XPEdit16->Text), c.shown) << c.typed;
    EXPECT_EQ(Stored("DefVol", "IF"), c.stored) << c.typed;
    // Row 0 is the first IF run; record 1 is checked as its second record.
    EXPECT_EQ(ContractTable[1].DefaultVolume, std::stoi(c.shown));
  }
  // Record 3, in the second IF run, keeps its volume.
  EXPECT_EQ(ContractTable[3].DefaultVolume, 1);
  EXPECT_EQ(std::string(d.XPListBox1->Items->Strings[0]), "IF : 7");

  // Closing volumes take 0.
  Tab(5);
  // On the closing-volume page row 1 is the cu run; typing 0 leaves DefCloseVol unwritten, while 3
  // is stored.
  SelectRow(1);
  d.XPEdit16->Text = "0";
  d.XPButton34Click(d.XPButton34);
  EXPECT_EQ(Stored("DefCloseVol", "cu"), "<none>");  // unchanged
  d.XPEdit16->Text = "3";
  d.XPButton34Click(d.XPButton34);
  EXPECT_EQ(Stored("DefCloseVol", "cu"), "3");

  // Reset writes record by record.
  Tab(4);
  answer = IDYES;
  // Reset puts every record back to 1 and writes its key, and the list row is redrawn to match.
  d.XPButton5Click(d.XPButton5);
  EXPECT_EQ(ContractTable[0].DefaultVolume, 1);
  EXPECT_EQ(Stored("DefVol", "IF"), "1");
  EXPECT_EQ(std::string(d.XPListBox1->Items->Strings[0]), "IF : 1");
}

TEST_F(OptionContractPagesTest, HedgeFlags) {
  // The stored value 2 shows as 套利 in cu's row.
  ContractTable[2].DefaultHedgeItem = 2;  // cu: arbitrage stored
  TOptionDlg &d = Open();
  Tab(6);
  EXPECT_EQ(std::string(d.XPListBox1->Items->Strings[1]), "cu : 套利");
  SelectRow(1);
  // cu is offered two hedge choices and IF three, so the combo is refilled on each selection; cu's
  // stored 2 shows as index 0.
  EXPECT_EQ(d.XPComboBox9->Items->Count, 2);
  EXPECT_EQ(d.XPComboBox9->ItemIndex, 0);
  SelectRow(0);
  ASSERT_EQ(d.XPComboBox9->Items->Count, 3);
  d.XPComboBox9->ItemIndex = 2;
  d.XPButton34Click(d.XPButton34);
  // The value is written under the key DefaultHeage, as spelled, and goes into both records of the
  // run.
  EXPECT_EQ(Stored("DefaultHeage", "IF"), "2");
  EXPECT_EQ(ContractTable[1].DefaultHedgeItem, 2);
  EXPECT_EQ(std::string(d.XPListBox1->Items->Strings[0]), "IF : 套利");
  EXPECT_EQ(tradeoptions::HedgeChoices("if", true), std::vector<std::string>{"投机"});
  EXPECT_EQ(tradeoptions::HedgeChoices("tf", false).size(), 3u);
}

TEST_F(OptionContractPagesTest, RowsWithStopsAndLargerVolumesAreLightBlue) {
  // cu's sell row (row 5) should be light blue and its buy row (row 4) white; a volume of 3 makes
  // the IF run's row light blue on page 4.
  ContractTable[2].TakeProfitShort = 4;  // cu sell row
  ContractTable[0].DefaultVolume = 3;    // IF run
  TOptionDlg &d = Open();
  Tab(3);
  const HWND list = d.XPListBox2->Handle;
  PaintNow(list);
  PaintNow(d.Panel20->Handle);
  // Samples a pixel near the right edge at mid height, where the tests expect the row's colour to
  // show.
  auto middle = [](const RECT &r) { return POINT{r.right - 4, (r.top + r.bottom) / 2}; };
  const POINT sellCu = middle(d.XPListBox2->ItemRect(5));
  const POINT buyCu = middle(d.XPListBox2->ItemRect(4));
  EXPECT_EQ(PixelAt(list, sellCu.x, sellCu.y), kLightBlue);
  EXPECT_EQ(PixelAt(list, buyCu.x, buyCu.y), kWhite);

  Tab(4);
  const HWND values = d.XPListBox1->Handle;
  PaintNow(values);
  PaintNow(d.Panel19->Handle);
  const RECT first = d.XPListBox1->ItemRect(0);
  const RECT second = d.XPListBox1->ItemRect(1);
  EXPECT_EQ(PixelAt(values, first.right - 3, (first.top + first.bottom) / 2), kLightBlue);
  EXPECT_EQ(PixelAt(values, second.right - 3, (second.top + second.bottom) / 2), kWhite);
}

TEST_F(OptionContractPagesTest, NoContractsNoRows) {
  settingstest::InstallContracts({});
  TOptionDlg &d = Open();
  EXPECT_EQ(d.XPListBox2->Count, 0);
  Tab(3);
  // Called with no sender and no contracts; neither apply handler shows a message.
  d.XPButton37Click(nullptr);
  Tab(4);
  EXPECT_EQ(d.XPListBox1->Count, 0);
  d.XPButton34Click(d.XPButton34);
  EXPECT_TRUE(boxes.empty());
}

// ---- Shortcut codes ---------------------------------------------------------------

TEST_F(OptionContractPagesTest, ShortcutsAddReplaceAndDelete) {
  TOptionDlg &d = Open();
  Tab(7);
  EXPECT_FALSE(d.XPButton5->Visible);
  // On this page the button moves to 262 and takes the caption 添加.
  EXPECT_EQ(d.XPButton34->Left, 262);
  EXPECT_EQ(std::string(d.XPButton34->Caption), "添加");
  d.XPEdit17->Text = "t1";
  d.XPEdit18->Text = "IF1005";
  d.XPButton34Click(d.XPButton34);
  ASSERT_EQ(ContractShortcuts().GetCount(), 1);
  // The first shortcut is stored under sc1 as code,target, and the code edit is emptied.
  EXPECT_EQ(Stored("ShortCut", "sc1"), "t1,IF1005");
  EXPECT_EQ(std::string(d.XPEdit17->Text), "");
  EXPECT_EQ(std::string(d.XPListBox1->Items->Strings[0]), "t1 = IF1005");

  // Another letter case replaces the target; CR and LF are dropped.
  d.XPEdit17->Text = "T1";
  // The caption switches to 修改 as soon as the code matches an existing shortcut in any letter
  // case.
  EXPECT_EQ(std::string(d.XPButton34->Caption), "修改");
  d.XPEdit18->Text = "IF1006\r\n";
  d.XPButton34Click(d.XPButton34);
  ASSERT_EQ(ContractShortcuts().GetCount(), 1);
  EXPECT_STREQ(ContractShortcuts().GetData()[0].Code, "IF1006");
  // The stored code keeps its first spelling, t1; the target loses the CR LF.
  EXPECT_EQ(Stored("ShortCut", "sc1"), "t1,IF1006");

  // Refusals change nothing.
  const struct {
    const char *code, *target, *message;
  } refused[] = {{"", "x", "请输入快捷键。  "},
                 {"t2", "", "请输入被代表的字符串。  "},
                 {"t2", "\r\n", "请输入被代表的字符串。  "},
                 {"a=b", "x", "快捷键只能为字母或数字。  "},
                 {"[s]", "x", "快捷键只能为字母或数字。  "}};
  for (const auto &r : refused) {
    boxes.clear();
    d.XPEdit17->Text = r.code;
    d.XPEdit18->Text = r.target;
    d.XPButton34Click(d.XPButton34);
    // Each refusal shows exactly one message and leaves the single shortcut in place.
    EXPECT_EQ(Texts(), std::vector<std::string>{r.message}) << r.code;
    EXPECT_EQ(ContractShortcuts().GetCount(), 1);
  }

  // Deleting the row whose code stands in the edit empties both edits.
  boxes.clear();
  d.XPEdit17->Text = "T1";
  d.XPEdit18->Text = "x";
  SelectRow(0);
  answer = IDYES;
  // Deleting asks first, and the IDYES answer confirms it.
  d.XPButton35Click(d.XPButton35);
  EXPECT_EQ(ContractShortcuts().GetCount(), 0);
  EXPECT_EQ(std::string(d.XPEdit17->Text), "");
  EXPECT_EQ(std::string(d.XPEdit18->Text), "");
  EXPECT_EQ(std::string(d.XPButton34->Caption), "添加");
  EXPECT_EQ(d.XPListBox1->Count, 0);
  EXPECT_EQ(Stored("ShortCut", "sc1"), "<none>");
  EXPECT_EQ(Texts(), std::vector<std::string>{"删除选中的快捷键?  "});
}

// ---- Quick-order keys -------------------------------------------------------------

TEST_F(OptionContractPagesTest, QuickKeysConflictAtOpenAndStoreOnOk) {
  // Ids 5 and 9 share X. On opening, the conflict is reported once: id 5 keeps the key, while id
  // 9's edit and remembered key are cleared.
  SetOptionShortcut(5, 'X', 7, kInvestor);
  SetOptionShortcut(9, 'X', 1, kInvestor);
  SetOptionShortcut(0, 'B', 0, kInvestor);
  TOptionDlg &d = Open();
  EXPECT_EQ(Texts(), std::vector<std::string>{"指定的快捷键与其它快捷键冲突，请重新指定。  "});
  EXPECT_EQ(std::string(d.QuickKeyEdits[5]->Text), "X");
  EXPECT_EQ(std::string(d.QuickKeyEdits[9]->Text), "");
  EXPECT_EQ(d.RememberedKey(9), 0);

  // Typing: upper case, a second key replaces the first, others refused.
  d.QuickKeyEdits[1]->Text = "s";
  EXPECT_EQ(std::string(d.QuickKeyEdits[1]->Text), "S");
  d.QuickKeyEdits[1]->Text = "Sk";
  // Of "Sk" only the new letter is kept, upper-cased.
  EXPECT_EQ(std::string(d.QuickKeyEdits[1]->Text), "K");
  d.QuickKeyEdits[1]->Text = "K-";
  // The '-' is refused with a message, and the previous K stays.
  EXPECT_EQ(std::string(d.QuickKeyEdits[1]->Text), "K");
  EXPECT_EQ(Texts().back(), "快捷键只能为字母或数字。  ");
  // Buy and sell may not share; open and close may not share; buy may
  // share with open.
  d.QuickKeyEdits[1]->Text = "B";
  // Edit 1 clashes with edit 0's B and is emptied; edit 2 then takes B without any message.
  EXPECT_EQ(Texts().back(), "买入、卖出快捷键冲突。  ");
  EXPECT_EQ(std::string(d.QuickKeyEdits[1]->Text), "");
  const size_t before = boxes.size();
  d.QuickKeyEdits[2]->Text = "B";
  EXPECT_EQ(boxes.size(), before);
  d.QuickKeyEdits[3]->Text = "b";
  // The b is upper-cased and then clashes with edit 2's B.
  EXPECT_EQ(Texts().back(), "指定的快捷键与开仓快捷键有冲突。  ");
  d.QuickKeyEdits[4]->Text = "p";
  d.QuickKeyEdits[3]->Text = "P";
  // The P clashes with the P just typed into edit 4.
  EXPECT_EQ(Texts().back(), "指定的快捷键与转今快捷键有冲突。  ");

  // OK stores every id; the cleared ones keep key 0 with their earlier value.
  d.XPButton1Click(d.XPButton1);
  const struct {
    int id;
    char key;
    int32_t value;
  } want[] = {{0, 'B', 0}, {1, 0, 0},  {2, 'B', 0}, {4, 'P', 0},  {5, 'X', 7},  {8, 0, 0},
              {9, 0, 1},   {10, 0, 1}, {11, 0, 1},  {12, 0, 0},  {14, 0, 0}};
  for (const auto &w : want) {
    // Preset to values that no record holds, so a lookup that leaves them untouched fails the
    // checks.
    char key = 1;
    int32_t value = -1;
    ASSERT_TRUE(FindOptionShortcut(w.id, &key, &value)) << w.id;
    EXPECT_EQ(key, w.key) << w.id;
    EXPECT_EQ(value, w.value) << w.id;
  }
  // The key file holds the fifteen records.
  const std::string bytes = tree.tree.Read("ZenkUser/inv1/OptionShortcut.dat");
  // The file holds fifteen fixed-size OptionShortcut records, one per id.
  EXPECT_EQ(bytes.size(), 15 * sizeof(OptionShortcut));
}

}  // namespace optioncontracts_test
