// The condition-order page of the panel over the real condition-order store:
// the rows of the active tab, the pause button's caption by the selection,
// deleting and firing selected rows, the fired tab with its trim and
// 全部删除, the 条件单 buttons presetting the dialog, and 修改.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/XPComboBox.h"
#include "controls/XPListView.h"
#include "controls/XPMemo.h"
#include "controls/XPTabControl.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "core/base/SafeFiles.h"
#include "platform/vcl/ImgList.h"
#include "orders/AutoOrders.h"
#include "tests/tradepanel/ScriptedPageDialogs.h"
#include "tests/orders/conditions/ConditionTestSupport.h"
#include "tests/tradepanel/TradePanelFixture.h"

namespace {

using conditiontest::Order;

// What the panel asked of the dialog.
struct DialogCalls {
  int made = 0;
  char hedge = 0;
  const CContractInfo *contract = nullptr;
  int direction = -9, offset = -9, volume = 0;
  std::string price;
  ConditionOrder *loaded = nullptr;
  bool pausedWhileOpen = false;
  bool modalWhileOpen = false;
  bool answer = true;
  // Run while the dialog is open, with the order it edits (null: new).
  std::function<void(ConditionOrder *)> whileOpen;
};

class FakeConditionDialog : public ConditionOrderDialog {
 public:
  explicit FakeConditionDialog(DialogCalls &calls) : calls_(calls) {}
  void SetHedgeFlag(char hedge) override { calls_.hedge = hedge; }
  void PresetFromOrderPanel(const CContractInfo *contract, int direction, int offset, const std::string &price,
                            int volume) override {
    calls_.contract = contract;
    calls_.direction = direction;
    calls_.offset = offset;
    calls_.price = price;
    calls_.volume = volume;
  }
  void LoadFromOrder(const CContractInfo *contract, ConditionOrder &order) override {
    calls_.contract = contract;
    calls_.loaded = &order;
  }
  bool Execute() override {
    if (calls_.whileOpen) calls_.whileOpen(calls_.loaded);
    return calls_.answer;
  }

 private:
  DialogCalls &calls_;
};

class ConditionPageTest : public conditiontest::ConditionTest {
 protected:
  void SetUp() override {
    ConditionTest::SetUp();
    if (HasFatalFailure()) return;
    // Questions are answered by `answer`; every box is recorded.
    SetMessageBoxSink([this](HWND, const char *text, const char *title, UINT) {
      boxes.push_back(std::string(title) + ": " + text);
      return answer;
    });
    panel = std::make_unique<TradePanel>(host_);
    autoOrders = std::make_unique<AutoOrders>(nullptr, *session, nullptr);
    autoOrders->SetUserRights(userright::kConditionOrders);
    panel->Attach({session.get(), autoOrders.get(), nullptr, nullptr});
    ScriptedPageDialogs::Give(*panel).makeConditionDialog = [this]() -> std::unique_ptr<ConditionOrderDialog> {
      ++dialog.made;
      return std::make_unique<FakeConditionDialog>(dialog);
    };
  }
  void TearDown() override {
    panel.reset();
    autoOrders.reset();
    ConditionTest::TearDown();
  }

  TXPListView *List() const { return panel->XPListViewConditionOrder; }
  std::vector<std::string> Row(int row) const {
    TListItem *item = List()->Items->Item[row];
    std::vector<std::string> texts = {AnsiString(item->Caption).c_str()};
    for (int i = 0; i < item->SubItems->Count; ++i) texts.push_back(AnsiString(item->SubItems->Strings[i]).c_str());
    return texts;
  }
  std::string Cell(int row, int column) const { return Row(row)[column]; }
  void Select(std::initializer_list<int> rows) {
    for (int i = 0; i < List()->Items->Count; ++i) List()->Items->Item[i]->Selected = false;
    for (int row : rows) {
      List()->Items->Item[row]->Selected = true;
      panel->XPListViewConditionOrderSelectItem(List(), List()->Items->Item[row], true);
    }
  }
  std::vector<int> Volumes() const {
    std::vector<int> v;
    for (int i = 0; i < ConditionOrderList().GetCount(); ++i) v.push_back(ConditionOrderList().GetData()[i].Volume);
    return v;
  }
  std::vector<int> StoredVolumes(const std::string &name, const char (&magic)[6]) const {
    const std::string bytes = FileBytes(name);
    const ConditionFileImage image =
        ParseConditionFile(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), magic);
    std::vector<int> v;
    for (const ConditionOrder_Save_14 &r : image.records) v.push_back(r.Volume);
    return v;
  }
  std::string Caption(const TControl *c) const { return AnsiString(c->Caption).c_str(); }
  void ArmVolumes(std::initializer_list<int> volumes, uint8_t trigger = conditiontrigger::kByHand) {
    std::vector<ConditionOrder> orders;
    for (int v : volumes) {
      ConditionOrder o = Order("cu1509", trigger);
      o.Volume = v;
      orders.push_back(o);
    }
    Arm(orders);
  }

  tradepaneltest::MainWindowStandIn host_;
  std::unique_ptr<TradePanel> panel;
  std::unique_ptr<AutoOrders> autoOrders;
  DialogCalls dialog;
  int answer = IDYES;
};

TEST_F(ConditionPageTest, ActiveRowsNewestFirst) {
  ConditionOrder a = Order("cu1509", conditiontrigger::kPriceAtLeast, 3500, 3);
  ConditionOrder b = Order("AB1509", conditiontrigger::kAtOpening);
  b.Direction = '1';
  b.OffsetFlag = '1';
  b.PriceKind = scriptprice::kFixed;
  b.OrderPrice = 12.5;
  b.TimeOut = -1;
  b.ExpireDate = 20261214;
  b.Flags = kConditionPaused;
  ConditionOrder c = Order("cu1509", conditiontrigger::kPriceAtMost, 3400, 1);
  c.PriceWord = conditionprice::kBid1;
  c.OffsetFlag = '6';
  c.PriceTicks = 2;
  c.StopLoss = 3300;
  c.Trailing = 20;
  c.TakeProfit = 3600;
  c.ReInput = 0;
  ConditionOrder d = Order("HSI1509", conditiontrigger::kAtTime);
  d.TriggerTime = conditiontest::TimeOfDay(9, 0, 30);
  d.PriceKind = scriptprice::kQueue;
  d.OffsetFlag = '3';
  ConditionOrder e = Order("cu1509", conditiontrigger::kByHand);
  e.PriceKind = scriptprice::kLimitDown;
  e.TimeOut = 0;
  Arm({a, b, c, d, e});
  panel->ShowConditionPage();
  ASSERT_EQ(List()->Items->Count, 5);
  using Texts = std::vector<std::string>;
  EXPECT_EQ(Row(0), (Texts{"正常", "cu1509 预埋", "跌停价", "买订立 2手", "", "", "", "永久"}));
  EXPECT_EQ(Row(1), (Texts{"正常", "HSI1509 时间到达 09:00:30", "挂单价", "买转今 2手", "", "5秒", "√", "永久"}));
  EXPECT_EQ(Row(2), (Texts{"正常", "cu1509 买一价<= 3400.00", "对手价 向上调整2个价位", "买转今优先 2手",
                           "3300.00 / 20.00 / 3600.00", "5秒", "×", "永久"}));
  EXPECT_EQ(Row(3), (Texts{"暂停", "AB1509 开盘时", "12.50", "卖转让 2手", "", "", "", "当日"}));
  EXPECT_EQ(Row(4), (Texts{"正常", "cu1509 最新价 连续3笔 >= 3500.00", "对手价", "买订立 2手", "", "5秒", "√", "永久"}));
  EXPECT_EQ(List()->Items->Item[3]->ImageIndex, 1);
  EXPECT_EQ(List()->Items->Item[0]->ImageIndex, 0);
  EXPECT_EQ(panel->ImageListCO->Count, 2);
  EXPECT_TRUE(panel->XPButtonCOPause->Visible);
  EXPECT_EQ(Caption(panel->Button5), "删除");
}

TEST_F(ConditionPageTest, ThePauseButtonFollowsTheSelection) {
  ConditionOrder paused = Order("cu1509", conditiontrigger::kByHand);
  paused.Flags = kConditionPaused;
  Arm({Order("cu1509", conditiontrigger::kByHand), paused, paused});
  panel->ShowConditionPage();
  // Rows: the two paused orders first, then the active one.
  struct Case {
    std::initializer_list<int> rows;
    const char *caption;
    int tag;
  };
  const Case cases[] = {{{0, 1}, "启用", 1}, {{0, 1, 2}, "暂停", 0}, {{2}, "暂停", 0}, {{}, "暂停", 0}};
  for (const Case &c : cases) {
    Select(c.rows);
    if (c.rows.size() == 0) panel->XPListViewConditionOrderSelectItem(List(), nullptr, false);
    EXPECT_EQ(Caption(panel->XPButtonCOPause), c.caption);
    EXPECT_EQ(panel->XPButtonCOPause->Tag, c.tag);
  }

  // 启用 on the two paused orders resumes them, logs and saves.
  Select({0, 1});
  panel->XPButtonCOPauseClick(nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ConditionOrderList().GetData()[i].Flags & kConditionPaused, 0) << i;
  EXPECT_EQ(Cell(0, 0), "正常");
  EXPECT_EQ(Caption(panel->XPButtonCOPause), "暂停");
  EXPECT_EQ(host_.log.back(), "3010 6|");
  conditions->LoadConditionOrders(20261214);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ConditionOrderList().GetData()[i].Flags & kConditionPaused, 0) << i;
}

TEST_F(ConditionPageTest, SelectingARowSwitchesTheOrderPanel) {
  Arm({Order("cu1509", conditiontrigger::kByHand), Order("AB1509", conditiontrigger::kByHand)});
  panel->ShowConditionPage();
  struct Case {
    int layout;
    TXPComboBox *combo;
  };
  for (const Case &c : {Case{0, panel->ComboBox1001}, Case{1, panel->ComboBox1}}) {
    SCOPED_TRACE(c.layout);
    host_.orderPanelLayout = c.layout;
    c.combo->Text = "cu1509";
    Select({0});
    EXPECT_EQ(std::string(AnsiString(c.combo->Text).c_str()), "AB1509");
    Select({1});
    EXPECT_EQ(std::string(AnsiString(c.combo->Text).c_str()), "cu1509");
  }
}

TEST_F(ConditionPageTest, DeletingTheSecondAndFifthOfFive) {
  ArmVolumes({1, 2, 3, 4, 5});
  panel->ShowConditionPage();
  Select({1, 4});  // orders 4 and 1 (newest on top)
  panel->Button5Click(nullptr);
  EXPECT_EQ(boxes, (std::vector<std::string>{"提示: 删除选中的条件单？  "}));
  EXPECT_EQ(Volumes(), (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(StoredVolumes("DEALLIST.SET", kConditionListMagic), (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(host_.log.back(), "3010 2|手动");
  ASSERT_EQ(List()->Items->Count, 3);

  // No: nothing goes.
  answer = IDNO;
  Select({0});
  panel->Button5Click(nullptr);
  EXPECT_EQ(Volumes(), (std::vector<int>{2, 3, 5}));
}

TEST_F(ConditionPageTest, ActionsWithoutASelectionSayWhatToSelect) {
  ArmVolumes({1});
  panel->ShowConditionPage();
  struct Case {
    void (TradePanel::*action)(TObject *);
    const char *box;
  };
  const Case cases[] = {
      {&TradePanel::Button6Click, "提示: 请先选中要修改的条件单。  "},
      {&TradePanel::Button5Click, "提示: 请先选中要删除的条件单，按住 Ctrl 键可进行多选。  "},
      {&TradePanel::XPButton29Click, "提示: 请先选中要立即发出的条件单。按住 Ctrl 键可进行多选。  "},
      {&TradePanel::XPButtonCOPauseClick, "提示: 请先选中要暂停的条件单，按住 Ctrl 键可进行多选。  "},
  };
  for (const Case &c : cases) {
    boxes.clear();
    (panel.get()->*c.action)(nullptr);
    EXPECT_EQ(boxes, (std::vector<std::string>{c.box}));
  }
  EXPECT_EQ(Volumes(), (std::vector<int>{1}));
  EXPECT_EQ(dialog.made, 0);
}

TEST_F(ConditionPageTest, FiringByHandGoesOnPastARefusal) {
  // The top order opens with a stop the market has passed (last 97 under
  // the stop 98): it is refused and stays selected; the others fire.
  ConditionOrder refused = Order("cu1509", conditiontrigger::kByHand);
  refused.StopLoss = 98;
  refused.Volume = 9;
  ConditionOrder first = Order("cu1509", conditiontrigger::kByHand);
  first.Volume = 1;
  ConditionOrder second = Order("AB1509", conditiontrigger::kPriceAtLeast);
  second.Volume = 2;
  Arm({first, second, refused});
  Tick("cu1509", 97, 96.9, 97.1);
  panel->ShowConditionPage();
  Select({0, 1, 2});
  panel->XPButton29Click(nullptr);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "提示: 立即触发选中的条件单，根据其设定的参数（买卖、订转、投保、数量、价格）下单？  ");
  EXPECT_EQ(boxes[1], "提示: 最新价已达到或超过止损价，请先修改止损价。  ");
  EXPECT_EQ(Volumes(), (std::vector<int>{9}));
  ASSERT_EQ(List()->Items->Count, 1);
  EXPECT_TRUE(List()->Items->Item[0]->Selected);
  EXPECT_EQ(StoredVolumes("Dealed.dat", kFiredOrdersMagic), (std::vector<int>{2, 1}));
  // The tasks' run started with the fired orders; the refused one never
  // reaches the adapter.
  EXPECT_TRUE(autoOrders->Tasks().RunInProgress());
  ASSERT_FALSE(conditiontest::Inserts().empty());
  for (const conditiontest::InsertCall &call : conditiontest::Inserts()) EXPECT_NE(call.volume, 9);
}

TEST_F(ConditionPageTest, TheFiredTabTrimsToTheNewestHundred) {
  std::vector<ConditionOrder_Save_14> all;
  for (int i = 1; i <= 151; ++i) {
    ConditionOrder o = Order("cu1509", conditiontrigger::kByHand);
    o.Volume = i;
    o.Flags = i == 151 ? kConditionFiredByHand : 0;
    o.TimeStamp = SYSTEMTIME{2026, 12, 1, 14, 10, static_cast<WORD>(i / 60), static_cast<WORD>(i % 60), 0};
    all.push_back(o);
  }
  const std::vector<uint8_t> bytes = ConditionFileBytes(kFiredOrdersMagic, all.data(), all.size());
  const std::string path = std::string(UserFolder) + "inv1\\Dealed.dat";
  ASSERT_TRUE(WriteFileReplacing(path.c_str(), bytes.data(), bytes.size()));

  panel->XPTabControl4->TabIndex = 1;
  panel->XPTabControl4Change(panel->XPTabControl4);
  ASSERT_EQ(List()->Items->Count, 100);
  EXPECT_EQ(Cell(0, 0), "2026-12-14 10:02:31");
  EXPECT_EQ(Cell(0, 3), "买订立 151手");
  EXPECT_EQ(Cell(0, 7), "手动");
  EXPECT_EQ(Cell(99, 3), "买订立 52手");
  EXPECT_EQ(Cell(99, 7), "自动");
  const std::vector<int> kept = StoredVolumes("Dealed.dat", kFiredOrdersMagic);
  ASSERT_EQ(kept.size(), 100u);
  EXPECT_EQ(kept.front(), 52);
  EXPECT_EQ(kept.back(), 151);
  EXPECT_FALSE(panel->XPButtonCOPause->Visible);
  EXPECT_FALSE(panel->XPButton29->Visible);
  EXPECT_EQ(Caption(panel->Button5), "全部删除");
  EXPECT_EQ(panel->Button5->Left, 1);

  // 全部删除: the file goes at once, without a question.
  boxes.clear();
  panel->Button5Click(nullptr);
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(std::filesystem::exists(File("Dealed.dat")));
  EXPECT_EQ(List()->Items->Count, 0);
  // Missing file: an empty list.
  panel->XPTabControl4Change(panel->XPTabControl4);
  EXPECT_EQ(List()->Items->Count, 0);
}

TEST_F(ConditionPageTest, TheOrderPanelPresetsANewOrder) {
  host_.orderPanelLayout = 0;
  panel->ComboBox1001->Text = "cu1509";
  panel->XPEdit1001->Text = "3";
  panel->XPEdit1002->Text = "3510";
  panel->XPButton1033->Enabled = false;  // only buying offered
  bool modal = false;
  dialog.whileOpen = [&](ConditionOrder *) {
    modal = host_.modal;
    ASSERT_GE(ConditionOrderList().Add(Order("cu1509", conditiontrigger::kByHand)), 0);
  };
  panel->XPButton128Click(panel->XPButton128);
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(dialog.made, 1);
  EXPECT_STREQ(dialog.contract->InstrumentID, "cu1509");
  EXPECT_EQ(dialog.direction, 0);
  EXPECT_EQ(dialog.price, "3510");
  EXPECT_EQ(dialog.volume, 3);
  EXPECT_TRUE(modal);
  EXPECT_FALSE(host_.modal);
  // After OK: the list saved and shown on page F5.
  EXPECT_EQ(StoredVolumes("DEALLIST.SET", kConditionListMagic).size(), 1u);
  EXPECT_EQ(session->LoginState(), 22);
  EXPECT_EQ(List()->Items->Count, 1);
  EXPECT_TRUE(panel->XPButton1033->Enabled);
}

TEST_F(ConditionPageTest, TheOrderPanelsFaultsStopBeforeTheDialog) {
  struct Case {
    const char *contract;
    const char *price;
    const char *box;
  };
  const Case cases[] = {
      {"", "3510", "提示: 请先选择商品。  "},
      {"cu1509", "最新价", "提示: 请填入正确的下单价格。  "},
      {"cu1509", "0", "提示: 请填入正确的下单价格。  "},
      {"xx9999", "3510", "提示: 指定的商品不存在或不可交易。  "},
      {"cu1509", "3515", "提示: 下单价格应为 10.00 的倍数。  "},
  };
  host_.orderPanelLayout = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.box);
    boxes.clear();
    panel->ComboBox1001->Text = c.contract;
    panel->XPEdit1002->Text = c.price;
    panel->XPButton128Click(panel->XPButton128);
    EXPECT_EQ(boxes, (std::vector<std::string>{c.box}));
  }
  EXPECT_EQ(dialog.made, 0);

  // Without the right nothing else is looked at.
  autoOrders->SetUserRights(0);
  boxes.clear();
  panel->XPButton128Click(panel->XPButton128);
  EXPECT_EQ(boxes, (std::vector<std::string>{"警告: 您没有使用条件单的权限。  "}));
}

TEST_F(ConditionPageTest, ModifyingKeepsThePausedStateAndFindsTheOrderAgain) {
  ConditionOrder paused = Order("cu1509", conditiontrigger::kByHand);
  paused.Flags = kConditionPaused;
  paused.Volume = 7;
  ArmVolumes({1, 2});
  ASSERT_GE(ConditionOrderList().Add(paused), 0);
  ConditionOrderList().GetData()[1].Volume = 5;  // orders 1, 5, 7 (paused)
  panel->ShowConditionPage();
  // Edit the middle order; while the dialog is open the order is paused and
  // the first order fires, moving it in the list.
  Select({1});
  bool pausedWhileOpen = false;
  dialog.whileOpen = [&](ConditionOrder *edited) {
    pausedWhileOpen = (ConditionOrderList().GetData()[1].Flags & kConditionPaused) != 0;
    ConditionOrderList().RemoveAt(0, 1);
    edited->Volume = 50;
  };
  panel->Button6Click(nullptr);
  EXPECT_TRUE(pausedWhileOpen);
  EXPECT_EQ(Volumes(), (std::vector<int>{50, 7}));
  EXPECT_EQ(ConditionOrderList().GetData()[0].Flags & kConditionPaused, 0);
  EXPECT_EQ(StoredVolumes("DEALLIST.SET", kConditionListMagic), (std::vector<int>{50, 7}));

  // Cancel: the order is as it was, its paused bit too.
  dialog.whileOpen = nullptr;
  dialog.answer = false;
  Select({0});  // the paused order of volume 7
  panel->Button6Click(nullptr);
  EXPECT_EQ(Volumes(), (std::vector<int>{50, 7}));
  EXPECT_NE(ConditionOrderList().GetData()[1].Flags & kConditionPaused, 0);
}

TEST_F(ConditionPageTest, AFiringByATriggerRefreshesTheShownTab) {
  Arm({Order("cu1509", conditiontrigger::kPriceAtLeast, 3500, 1), Order("AB1509", conditiontrigger::kByHand)});
  panel->ShowConditionPage();
  ASSERT_EQ(List()->Items->Count, 2);
  Tick("cu1509", 3510, 3509, 3511);
  const CContractInfo *cu = FindContractInfo("cu1509");
  ASSERT_TRUE(autoOrders->Conditions().CheckConditionPrices(cu->Instrument));
  EXPECT_EQ(List()->Items->Count, 1);
}

TEST_F(ConditionPageTest, KeyEightOfTheKeyPadOpensTheDialog) {
  host_.orderPanelLayout = 1;
  panel->SetLoginState(12);
  panel->ComboBox1->Text = "cu1509";
  panel->ComboBox1Exit(panel->ComboBox1);
  panel->XPEdit1->Text = "2";
  panel->XPEdit2->Text = "对手价";
  boxes.clear();  // the order panel's own checks of the contract
  ASSERT_TRUE(panel->HandleRouterKey(VK_NUMPAD8, panel->XPButton32->Handle));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  ASSERT_EQ(dialog.made, 1);
  EXPECT_EQ(dialog.price, "对手价");
  EXPECT_EQ(dialog.volume, 2);
}

// The fired tab shown while the program is killed: Dealed.dat is the whole
// file or its newest hundred, never a torn one.
TEST_F(ConditionPageTest, AKilledTrimLeavesTheOldOrTheTrimmedFile) {
  std::vector<ConditionOrder_Save_14> all;
  for (int i = 1; i <= 151; ++i) {
    ConditionOrder o = Order("cu1509", conditiontrigger::kByHand);
    o.Volume = i;
    all.push_back(o);
  }
  const std::vector<uint8_t> whole = ConditionFileBytes(kFiredOrdersMagic, all.data(), all.size());
  const std::vector<uint8_t> newest = ConditionFileBytes(kFiredOrdersMagic, all.data() + 51, 100);
  const std::string wholeBytes(whole.begin(), whole.end());
  const std::string newestBytes(newest.begin(), newest.end());
  const std::string path = std::string(UserFolder) + "inv1\\Dealed.dat";
  ASSERT_TRUE(WriteFileReplacing(path.c_str(), whole.data(), whole.size()));
  panel->XPTabControl4->TabIndex = 1;
  for (int round = 0; round < 20; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        WriteFileReplacing(path.c_str(), whole.data(), whole.size());
        panel->XPTabControl4Change(panel->XPTabControl4);
      }
    }
    usleep(static_cast<useconds_t>(2000 + round * 4000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string now = FileBytes("Dealed.dat");
    ASSERT_TRUE(now == wholeBytes || now == newestBytes) << "round " << round << ": " << now.size() << " bytes";
  }
  // Whatever was left, the tab shows the newest hundred.
  panel->XPTabControl4Change(panel->XPTabControl4);
  EXPECT_EQ(List()->Items->Count, 100);
  EXPECT_EQ(FileBytes("Dealed.dat"), newestBytes);
}

TEST_F(ConditionPageTest, TheRecordPageShowsTheDaysText) {
  const std::string date = session->TradeDate();
  tree.Write("ZenkUser/inv1/tradelog/" + date + "traderec.txt", "all records\r\n");
  tree.Write("ZenkUser/inv1/tradelog/" + date + "tradere2.txt", "condition records\r\n");
  struct Case {
    int tab;
    const char *first;
    int lines;
  };
  for (const Case &c : {Case{0, "all records", 2}, Case{3, "condition records", 2}, Case{1, "", 1}}) {
    SCOPED_TRACE(c.tab);
    panel->XPTabControl5->TabIndex = c.tab;
    panel->XPTabControl5Change(panel->XPTabControl5);
    ASSERT_EQ(panel->XPMemo2->Lines->Count, c.lines);
    EXPECT_EQ(std::string(AnsiString(panel->XPMemo2->Lines->Strings[0]).c_str()), c.first);
  }
}

}  // namespace
