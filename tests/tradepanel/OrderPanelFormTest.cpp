// The order-entry panel on the form, headless over the demo market: the
// live prices on the buttons, the typed price, the stepping, the contract
// exit with its hedge items and shortcuts, the volumes, entry from views
// and charts, the chart marks and the max-volume answer.
#include <gtest/gtest.h>

#include <memory>

#include "controls/XPComboBox.h"
#include "controls/XPListView.h"
#include "controls/XPRadioButton.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/trading/submit/SubmitTestSupport.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "trading/contracts/TradableContracts.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/panel/OrderEntry/ChartMarks.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/records/InvestorTradeSettings.h"
#include "trading/submit/OrderPrice.h"

namespace orderpaneltest {
namespace {

using submittest::Instrument;
using tradepaneltest::MainWindowStandIn;

// A null control yields "", so a missing control fails the comparison instead of crashing.
std::string Text(const TControl *control) { return control != nullptr ? std::string(control->Text) : ""; }

// Copies at most size-1 bytes into the value-initialised fields, so each keeps a terminating NUL.
void AddShortcut(const char *key, const char *code) {
  ShortContractName s{};
  std::memcpy(s.Shortcut, key, strnlen(key, sizeof s.Shortcut - 1));
  std::memcpy(s.Code, code, strnlen(code, sizeof s.Code - 1));
  ContractShortcuts().Add(s);
}

// ContractTable[0] is sc2701, the first contract given. Its default volume of 2 and close volume
// of 5 are what the volume tests expect.
class OrderPanelFormTest : public submittest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    SetContracts(
        {Instrument("sc2701", "SHFE", 0.2), Instrument("IF2701", "CFFEX", 0.2), Instrument("m2705", "DCE", 1)});
    ContractTable[0].DefaultVolume = 2;
    ContractTable[0].DefaultCloseVolume = 5;
    SetQuote("sc2701", 3499.8, 3500.2, 3500.0, 3480.0, 3700.0, 3300.0);
    ContractShortcuts().Clear();
    host = std::make_unique<MainWindowStandIn>();
    panel = std::make_unique<TradePanel>(*host);
    // The session is built only after HookOrderEntry, and it is attached with no other helpers, so
    // nothing else answers the panel.
    if (panel->ComboBox1001 == nullptr) GTEST_SKIP() << "the form's components are not built";
    panel->HookOrderEntry();
    session = std::make_unique<TradeSession>(host->HostWindow(), panel.get());
    panel->Attach({session.get(), nullptr, nullptr, nullptr});
    // The offset words the set-up offers.
    panel->ComboBox1002->Items->Clear();
    for (const char *word : {"订立", "转今", "转让", "转今优先"}) panel->ComboBox1002->Items->Add(word);
    panel->ComboBox1002->ItemIndex = 0;
  }
  // The panel is reset first, before the session and host it was built on.
  void TearDown() override {
    panel.reset();
    session.reset();
    host.reset();
    ContractShortcuts().Clear();
    MarketTest::TearDown();
  }

  // Dereferences FindContractInfo's result, so it is called only with the three codes set up here.
  STKPTR Handle(const char *code) { return FindContractInfo(code)->Instrument; }
  void Layout(int layout) { host->orderPanelLayout = layout; }
  // IndexOf gives -1 for a word not in the list. After choosing a word, the tests call the change
  // handler themselves.
  void SelectOffset(const char *word) {
    panel->ComboBox1002->ItemIndex = panel->ComboBox1002->Items->IndexOf(word);
  }

  std::unique_ptr<MainWindowStandIn> host;
  std::unique_ptr<TradePanel> panel;
  std::unique_ptr<TradeSession> session;
  submittest::BoxRecorder boxes;
};

// sc2701 has bid 3499.8 and ask 3500.2. The buy button's hint is the ask and the sell button's is
// the bid, each after '^'. The volume is the table's default of 2.
TEST_F(OrderPanelFormTest, AnInstrumentFromAViewShowsItsBookOnTheButtons) {
  Layout(panellayout::kSimple);
  EXPECT_TRUE(panel->SetOrderPanelFromQuote(Handle("sc2701"), 0));
  EXPECT_EQ(Text(panel->ComboBox1001), "sc2701");
  EXPECT_EQ(host->orderInstrument.ToInt(), Handle("sc2701").ToInt());
  panel->ShowOrderPrice(Handle("sc2701"), nullptr);
  EXPECT_EQ(Text(panel->XPEdit1002), "对手价");
  EXPECT_EQ(std::string(panel->XPButton1032->Hint), "^3500.2");
  EXPECT_EQ(std::string(panel->XPButton1033->Hint), "^3499.8");
  EXPECT_EQ(Text(panel->XPEdit1001), "2");  // the default volume

  // Another instrument's quote changes nothing; the same instrument again
  // only scrolls the positions.
  SetQuote("m2705", 1, 2, 3, 4, 5, 6);
  panel->ShowOrderPrice(Handle("m2705"), nullptr);
  EXPECT_EQ(std::string(panel->XPButton1032->Hint), "^3500.2");
  panel->XPEdit1001->Text = "7";
  // Taking the same instrument again keeps the typed volume of 7 instead of resetting it to 2.
  EXPECT_TRUE(panel->SetOrderPanelFromQuote(Handle("sc2701"), 0));
  EXPECT_EQ(Text(panel->XPEdit1001), "7");

  // An instrument that is no contract empties the panel.
  STKPTR other = Handle("sc2701");
  // Relies on the next index matching no contract in the table.
  other.index = static_cast<uint16_t>(other.index + 1);
  EXPECT_FALSE(panel->SetOrderPanelFromQuote(other, 0));
  EXPECT_EQ(Text(panel->ComboBox1001), "");
  // An emptied panel's volume falls back to 1.
  EXPECT_EQ(Text(panel->XPEdit1001), "1");
  EXPECT_FALSE(panel->PanelInstrumentValid());
}

TEST_F(OrderPanelFormTest, AnEmptyAskShowsZeroUntilThePreviousCloseMayStandIn) {
  Layout(panellayout::kSimple);
  SetQuote("sc2701", 3499.8, 0, 3500.0, 3480.0, 3700.0, 3300.0);
  panel->SetOrderPanelFromQuote(Handle("sc2701"), 0);
  panel->ShowOrderPrice(Handle("sc2701"), nullptr);
  // An ask of 0 shows as "^0.0" while useLastClose is off.
  EXPECT_EQ(std::string(panel->XPButton1032->Hint), "^0.0");

  InvestorTradeSettings settings;
  settings.useLastClose = 1;
  panel->ApplyOrderSettings(settings, 10000);
  // With useLastClose on and both sides 0, both buttons show the previous close of 3480.0.
  SetQuote("sc2701", 0, 0, 3500.0, 3480.0, 3700.0, 3300.0);
  panel->ShowOrderPrice(Handle("sc2701"), nullptr);
  EXPECT_EQ(std::string(panel->XPButton1032->Hint), "^3480.0");
  EXPECT_EQ(std::string(panel->XPButton1033->Hint), "^3480.0");
}

TEST_F(OrderPanelFormTest, ATypedPriceStaysOnTheButtonsAndStepsByTheTick) {
  Layout(panellayout::kSimple);
  panel->SetOrderPanelFromQuote(Handle("sc2701"), 0);
  // A typed price is shown on the buttons with one decimal, as "^3500.0". A later quote replaces
  // the sell hint's bid but not the typed price.
  panel->XPEdit1002->Text = "3500";
  EXPECT_EQ(std::string(panel->XPButton1032->Hint), "^3500.0");
  SetQuote("sc2701", 3510.0, 3510.4, 3510.2, 3480.0, 3700.0, 3300.0);
  panel->ShowOrderPrice(Handle("sc2701"), nullptr);
  EXPECT_EQ(std::string(panel->XPButton1033->Hint), "^3500.0");

  bool allow = true;
  panel->XPEdit1002->Text = "3500.0";
  // 3500.0 stepped down by the 0.2 tick gives 3499.8. allow comes back false because the handler
  // writes the text itself.
  panel->XPUpDown1003ChangingEx(panel->XPUpDown1003, allow, -1, 0);
  EXPECT_FALSE(allow);
  EXPECT_EQ(Text(panel->XPEdit1002), "3499.8");
  panel->XPEdit1002->Text = "0.2";
  // Stepping 0.2 down would reach 0, so the price is expected to stay at 0.2.
  panel->XPUpDown1003ChangingEx(panel->XPUpDown1003, allow, -1, 0);
  EXPECT_EQ(Text(panel->XPEdit1002), "0.2");
  // From the word: the ask going up.
  panel->XPEdit1002->Text = "对手价";
  // Stepping up from the word starts at the latest ask (3510.4), not at that ask plus a tick.
  panel->XPUpDown1003ChangingEx(panel->XPUpDown1003, allow, 1, 0);
  EXPECT_EQ(Text(panel->XPEdit1002), "3510.4");
  // A market order does not step.
  panel->ComboBox1005->ItemIndex = 1;
  // Item 1 is the market order type. It disables the price edit, clears both hints, and leaves the
  // "市价" text unchanged by stepping.
  panel->ComboBox1005Change(panel->ComboBox1005);
  EXPECT_FALSE(panel->XPEdit1002->Enabled);
  EXPECT_EQ(Text(panel->XPEdit1002), "市价");
  EXPECT_EQ(std::string(panel->XPButton1032->Hint), "");
  panel->XPUpDown1003ChangingEx(panel->XPUpDown1003, allow, 1, 0);
  EXPECT_EQ(Text(panel->XPEdit1002), "市价");
}

TEST_F(OrderPanelFormTest, AChartClickWritesItsPriceIntoTheVisibleLayout) {
  for (int layout : {panellayout::kSimple, panellayout::kNormal}) {
    SCOPED_TRACE(layout);
    Layout(layout);
    // The instrument is cleared on each pass, so the check below shows the chart click set it
    // again.
    host->orderInstrument = STKPTR();
    EXPECT_TRUE(panel->SetOrderFromChart(Handle("sc2701"), 3512.4, 0));
    EXPECT_EQ(Text(layout == panellayout::kNormal ? panel->XPEdit2 : panel->XPEdit1002), "3512.4");
    EXPECT_EQ(host->orderInstrument.ToInt(), Handle("sc2701").ToInt());
  }
  STKPTR other = Handle("sc2701");
  other.index = static_cast<uint16_t>(other.index + 1);
  EXPECT_FALSE(panel->SetOrderFromChart(other, 1.0, 0));
}

TEST_F(OrderPanelFormTest, TheArbitrageItemFollowsTheTypedPrefix) {
  Layout(panellayout::kNormal);
  struct Case {
    const char *typed;
    int items;
  } cases[] = {{"IF2701", 3}, {"sc2701", 2}, {"If2701", 2}, {"IF2701", 3}};
  for (const Case &c : cases) {
    host->orderInstrument = STKPTR();
    panel->ComboBox1->Text = c.typed;
    panel->ComboBox1Exit(nullptr);
    EXPECT_EQ(static_cast<int>(panel->ComboBoxHedge->Items->Count), c.items) << c.typed;
    EXPECT_EQ(static_cast<int>(panel->ComboBoxHedge2->Items->Count), c.items) << c.typed;
  }
  // A row of the lists: "ih" without case.
  panel->SetHedgeComboItems('2', "ih2701");
  EXPECT_EQ(static_cast<int>(panel->ComboBoxHedge->Items->Count), 3);
  EXPECT_EQ(static_cast<int>(panel->ComboBoxHedge->ItemIndex), 2);
  EXPECT_EQ(CurrentHedgeFlag, '2');
  panel->SetHedgeComboItems('1', "sc2701");
  EXPECT_EQ(static_cast<int>(panel->ComboBoxHedge2->Items->Count), 2);
  EXPECT_EQ(CurrentHedgeFlag, '1');
}

TEST_F(OrderPanelFormTest, AShortcutBecomesItsCodeAndAnUnknownTextClearsTheInstrument) {
  Layout(panellayout::kNormal);
  // The key "gz" is expected to match "GZ" as typed, which is then replaced by the code IF2701.
  AddShortcut("gz", "IF2701");
  // What the user types reaches the change handler.
  auto type = [this](TXPComboBox *combo, const char *text) {
    combo->Text = text;
    if (combo == panel->ComboBox1) panel->ComboBox1Change(combo);
    else panel->ComboBox1001Change(combo);
  };
  type(panel->ComboBox1, "GZ");
  EXPECT_EQ(Text(panel->ComboBox1), "IF2701");

  // With a nullptr sender the exit shows no box. The box case below passes the combo itself as
  // sender.
  panel->ComboBox1Exit(nullptr);
  EXPECT_EQ(host->orderInstrument.ToInt(), Handle("IF2701").ToInt());
  type(panel->ComboBox1, "zz9");
  EXPECT_FALSE(panel->PanelInstrumentValid());
  // Unknown text drops the instrument, and the volume falls back to 1.
  EXPECT_EQ(Text(panel->XPEdit1), "1");
  // Leaving it from the user says so in a box.
  boxes.boxes.clear();
  panel->ComboBox1Exit(panel->ComboBox1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // The expected text includes its two trailing spaces exactly.
  EXPECT_EQ(boxes.boxes[0].text, "指定的商品不存在或不可交易。  ");
  EXPECT_EQ(Text(panel->Label9), "可 开: ");

  // The simple layout says so on its line instead.
  Layout(panellayout::kSimple);
  panel->Panel1012->Visible = true;
  type(panel->ComboBox1001, "zz9");
  panel->ComboBox1001Exit(panel->ComboBox1001);
  // The simple layout adds no box, so the count stays at the one from the normal layout.
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(Text(panel->Label1005), "指定的商品不存在或不可交易。");
}

TEST_F(OrderPanelFormTest, AClosingOffsetTakesTheCloseVolumeAgainstThePositions) {
  Layout(panellayout::kSimple);
  panel->SetOrderPanelFromQuote(Handle("sc2701"), 0);
  InvestorPosition_Lite p{};
  std::memcpy(p.InstrumentID, "sc2701", 6);
  p.Direction = '2';
  p.HedgeFlag = '1';
  p.PositionDate = 1;
  // The close volume is the smaller of the held volume and DefaultCloseVolume (5): 3 gives 3, and
  // 10 gives 5.
  for (const auto &[held, volume] : {std::pair{3, "3"}, std::pair{10, "5"}}) {
    session->Positions().Clear();
    p.Volume = held;
    session->Positions().Add(p);
    SelectOffset("转让");
    panel->ComboBox1002YYChange(panel->ComboBox1002);
    EXPECT_EQ(Text(panel->XPEdit1001), volume) << held;
  }
  // The position's direction '2' counts toward 可卖平, which here is the 10 held after the last pass.
  EXPECT_EQ(Text(panel->Label1005), "可买平: 0  可卖平: 10");
  SelectOffset("订立");
  panel->ComboBox1002YYChange(panel->ComboBox1002);
  // Going back to the open word restores the default volume of 2.
  EXPECT_EQ(Text(panel->XPEdit1001), "2");
}

TEST_F(OrderPanelFormTest, TheResetReturnsToTheOpenWordAndTheDefaultPriceWord) {
  Layout(panellayout::kSimple);
  panel->SetOrderPanelFromQuote(Handle("sc2701"), 0);
  InvestorTradeSettings settings;
  // A defaultPrice of 1 makes 挂单价 the price word that the reset returns to.
  settings.defaultPrice = 1;
  panel->ApplyOrderSettings(settings, 10000);
  SelectOffset("转让");
  panel->XPButton1032->Enabled = false;
  panel->ComboBox1005->ItemIndex = 1;
  // The reset sets the offset and order type back to item 0 and enables the buy button again.
  panel->XPButton1002Click(panel->XPButton1002);
  EXPECT_EQ(static_cast<int>(panel->ComboBox1002->ItemIndex), 0);
  EXPECT_TRUE(panel->XPButton1032->Enabled);
  EXPECT_EQ(static_cast<int>(panel->ComboBox1005->ItemIndex), 0);
  EXPECT_EQ(panel->SimplePriceWord, 1);
  EXPECT_EQ(Text(panel->XPEdit1002), "挂单价");
}

TEST_F(OrderPanelFormTest, ChartMarksComeFromTheListsAfterTheLoginOnly) {
  const STKPTR sc = Handle("sc2701");
  InvestorPosition_Lite p{};
  std::memcpy(p.InstrumentID, "sc2701", 6);
  p.Direction = '2';
  p.HedgeFlag = '1';
  p.Instrument = sc;
  // Six positions with volumes 1 to 6 are added, but the arrays hold only 4, so the test expects
  // only the first four to be written.
  for (int i = 1; i <= 6; ++i) {
    p.Volume = i;
    session->Positions().Add(p);
  }
  PositionMarkRecord positions[4];
  OrderMarkRecord orders[4];
  // The arrays are zeroed, so a Volume of 0 shows that no mark was written.
  std::memset(positions, 0, sizeof positions);
  std::memset(orders, 0, sizeof orders);
  // Logged out: the peer's marks (none is registered).
  panel->CollectChartTradeMarks("", "sc2701", "", positions, 4, orders, 4, sc);
  EXPECT_EQ(positions[0].Volume, 0);
  // After SetLoginState(12), the marks come from the session's lists.
  panel->SetLoginState(12);
  panel->CollectChartTradeMarks("", "sc2701", "", positions, 4, orders, 4, sc);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(positions[i].Volume, i + 1);
}

TEST_F(OrderPanelFormTest, TheVolumeAnswerIsWrittenForTheContractShown) {
  Layout(panellayout::kSimple);
  panel->SetOrderPanelFromQuote(Handle("sc2701"), 0);
  CZenkMaxOrderVolumeField r{};
  // The record's code is upper case, while the panel shows sc2701.
  std::memcpy(r.InstrumentID, "SC2701", 6);
  r.Direction = '0';
  r.OffsetFlag = '0';
  r.HedgeFlag = '1';
  r.MaxVolume = 7;
  panel->ShowMaxOrderVolume(r);
  r.Direction = '1';
  r.MaxVolume = 4;
  // The sell answer joins the buy answer already on the line.
  panel->ShowMaxOrderVolume(r);
  EXPECT_EQ(Text(panel->Label1005), "可买开:7 可卖开:4");
  TradingAccountBlock account;
  account.available = 1234.5;
  panel->ShowAvailableFunds(account);
  EXPECT_EQ(Text(panel->Label1005), "可买开:7 可卖开:4 资金: 1234.50");

  Layout(panellayout::kNormal);
  // In the normal layout, the funds go into XPEdit6 instead of the line.
  panel->ShowAvailableFunds(account);
  EXPECT_EQ(Text(panel->XPEdit6), "1234.50");
}

TEST_F(OrderPanelFormTest, SinglePositionsSendTheSelectedRowsOpenDateAndTradeNumber) {
  Layout(panellayout::kSimple);
  panel->SetOrderPanelFromQuote(Handle("sc2701"), 0);
  // The list gets the three captioned columns, and its one row carries the open date and trade
  // number as sub-items.
  panel->XPRadioButton2->Checked = true;
  TXPListView *list = panel->XPListView3;
  list->Columns->Clear();
  for (const char *caption : {"合约", "建仓日期", "建仓单号"}) list->Columns->Add()->Caption = caption;
  TListItem *row = list->Items->Add();
  row->Caption = "sc2701";
  row->SubItems->Add("20261211");
  row->SubItems->Add("T0042");
  row->Selected = true;
  panel->XPEdit1002->Text = "3500";
  panel->XPButton1032Click(panel->XPButton1032);
  // Exactly one send is expected. Its message is read at offsets 4 and 36 for the row's date and
  // number.
  ASSERT_EQ(submittest::Script().calls.size(), 1u);
  const std::vector<char> &message = submittest::Script().calls[0].message;
  EXPECT_STREQ(message.data() + 4, "20261211");
  EXPECT_STREQ(message.data() + 36, "T0042");
  EXPECT_EQ(submittest::Script().calls[0].offset, '0');
  EXPECT_EQ(submittest::Script().calls[0].direction, '0');
}

}  // namespace
}  // namespace orderpaneltest
