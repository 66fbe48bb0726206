// The stop-order dialog, headless over the standard test markets: the rows
// the three unit modes make, the editors' checks against the last price and
// their warnings, the price steps (buttons and wheel), saving into the key's
// list and file, 全部删除, trades of the key while the dialog is open (through
// position keeping's hook), day items across a reload, and the modal run with
// its trade-log records and the monitor leaving the key alone.
#include "orders/forms/Setstoporder/Setstoporder.h"

#include <functional>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "core/env/UserFolder.h"
#include "orders/stops/StopLossMonitor.h"
#include "platform/user/Message.h"
#include "platform/vcl/Forms.h"
#include "tests/market/store/StoreTree.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/trading/FakeAdapter.h"
#include "trading/contracts/ContractTable.h"
#include "trading/positions/PositionKeeping.h"

namespace {

// Drives TSetStopOrderDlg without a screen, through a fixture that loads the test store, installs
// a one-entry contract table for AB1509 and writes its last price. The fixture then wires one
// position list into a StopOrderBook, which reports through RecordingStopHost, and into a
// PositionKeeper whose host forwards new and reduced holdings to that same book. The keeper's
// dialog-sync hook reaches only the dialog that ShownStopDialog points at, so a test that wants
// fills to reach the dialog sets that global after Open. The helpers read list cells, click and
// type into cell editors, pump messages to collect message boxes, and parse the key's stop file.
// The EditStopOrders tests run the modal loop and post their actions to the dialog's window.
constexpr int32_t kTradeDate = 20261214;
// AB1509: market 1, instrument 0, prices in hundredths (two decimals).
const STKPTR kHandle(1, 0);

// Keeps each trade-log line as its code, a space and the text, and counts stop-cell refreshes, so
// tests can check which records came first and last and how many refreshes a run caused.
class RecordingStopHost : public StopOrderHost {
 public:
  void TradeLog(int code, const std::string &text) override { logs.push_back(std::to_string(code) + " " + text); }
  void StopCellsChanged(const InvestorPosition_Lite &) override { ++cells; }
  std::vector<std::string> logs;
  int cells = 0;
};

// Position keeping's host: the stop engine as the main window binds it.
class KeeperHost : public TradeBookHost {
 public:
  explicit KeeperHost(StopOrderBook &book) : book_(book) {}
  // Always grants the right, so opening fills of a contract with an automatic stop reach the book.
  bool HasStopOrderRight() override { return true; }
  void AddStopOrder(InvestorPosition_Lite &position, const NewHoldingStop &stop) override {
    book_.AddHoldingStop(position, stop);
  }
  void PositionReduced(InvestorPosition_Lite &position, bool removed) override {
    book_.PositionReduced(position, removed);
  }

 private:
  StopOrderBook &book_;
};

// A whole stand-in for the main window as the dialog's host.
struct ScriptedStopHost : StopDialogHost {
  // Each override calls its function when one is set; without openAddress the open reports 2, and
  // without setModalFlags the call does nothing.
  intptr_t OpenWebAddress(const char *address) override { return openAddress ? openAddress(address) : 2; }
  void SetModalDialogFlags(bool open) override {
    if (setModalFlags) setModalFlags(open);
  }
  std::function<intptr_t(const char *)> openAddress;
  std::function<void(bool)> setModalFlags;
};

class StopDialogTest : public storetest::StoreTest {
 protected:
  // Load must succeed before anything else is set. The fake trade date is the text of kTradeDate,
  // so day items saved by the dialog carry that date.
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Load());
    SetUserFolder(kDefaultUserFolder);
    tradingtest::Fake().tradeDate = std::to_string(kTradeDate);
    InstallContract(0);
    SetLast(3500);
    book.SetInvestor("inv1");
    book.SetDayFlagDefault(0);
    keeper.SetHost(&keeperHost);
    // The cast means fills are ignored while no TSetStopOrderDlg is shown. Both the record and the
    // added stop are passed on to the dialog as given.
    keeper.SetStopDialogSync([](const InvestorPosition_Lite &record, const NewHoldingStop *added) {
      if (auto *shown = dynamic_cast<TSetStopOrderDlg *>(ShownStopDialog)) shown->SyncWithPosition(record, added);
    });
  }

  // The dialog goes first and the global is cleared, so the next test's keeper hook cannot reach a
  // destroyed dialog. Only then are the book's items and the contract table freed, before the
  // store is torn down.
  void TearDown() override {
    dialog.reset();
    ShownStopDialog = nullptr;
    book.ReleaseAllStopOrders();
    FreeContractTable();
    StoreTest::TearDown();
  }

  // The contract of AB1509: tick 1, default close volume given, automatic
  // long stops 20 ticks under the price.
  static void InstallContract(int defaultCloseVolume) {
    // Any earlier table is freed first, so a test can reinstall the contract midway. The record is
    // zeroed, filled, and copied into a MemAlloc block of one entry.
    FreeContractTable();
    CContractInfo c;
    std::memset(static_cast<void *>(&c), 0, sizeof c);
    std::strcpy(c.InstrumentID, "AB1509");
    std::strcpy(c.ExchangeID, "DCE");
    c.VolumeMultiple = 10;
    c.DefaultVolume = 1;
    c.DefaultCloseVolume = defaultCloseVolume;
    c.PriceTick = 1;
    // With a tick of 1, an opening fill at 3510 gets an automatic stop at 3510 - 20 × 1 = 3490.
    c.StopLossLong = 20;
    c.Instrument = kHandle;
    ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof c));
    std::memcpy(static_cast<void *>(ContractTable), &c, sizeof c);
    ContractCount = 1;
  }

  // Quotes hold hundredths as integers, and lround keeps 3500.3 at 350030. A last price of 0 means
  // there is no last price, and the editors then check nothing.
  static void SetLast(double price) { kHandle.GetQuote()->last = static_cast<int32_t>(std::lround(price * 100)); }

  // A long (or short) position of AB1509, speculation, in the list.
  InvestorPosition_Lite &Hold(int volume, char direction = '2') {
    InvestorPosition_Lite p;
    std::memset(static_cast<void *>(&p), 0, sizeof p);
    std::strcpy(p.InstrumentID, "AB1509");
    p.Direction = direction;
    p.HedgeFlag = '1';
    p.Volume = volume;
    p.Instrument = kHandle;
    // The returned reference points into positions' storage, so it stays good only as long as that
    // storage stays put through later Hold and Clear calls.
    const int index = positions.Add(p);
    return positions.GetData()[index];
  }

  // The dialog bound to a record, as the main window opens it.
  TSetStopOrderDlg &Open(const InvestorPosition_Lite &p, double tick = 1, int defaultVolume = 0) {
    // Each Open destroys the previous dialog, so a reference from an earlier Open must not be used
    // after the next one. A defaultVolume of 0 means there is no default close volume.
    dialog = std::make_unique<TSetStopOrderDlg>(nullptr, book, settings);
    dialog->SetPosition(p);
    dialog->SetContract(tick, defaultVolume);
    dialog->Show();
    return *dialog;
  }

  std::vector<std::string> Column(int column) const {
    std::vector<std::string> cells;
    TListItems *items = dialog->XPListView1->Items;
    for (int i = 0; i < items->Count; ++i) {
      TListItem *row = items->Item[i];
      // Column 0 is the caption and the others are SubItems at column - 1. As the tests read them,
      // 1 is volume, 2 the stop price, 3 the trailing step, 4 the take-profit and 5 the validity.
      cells.push_back(column == 0 ? std::string(row->Caption) : std::string(row->SubItems->Strings[column - 1]));
    }
    return cells;
  }
  std::vector<std::string> Volumes() const { return Column(1); }

  // A point inside a cell of the list (client coordinates of the list).
  POINT CellPoint(int row, int column) const {
    // The header item gives the column's x range and the row's bounds give its y range. Their
    // joint centre lies inside the cell, which is the point the mouse-down handler receives.
    RECT header{};
    SendMessageA(dialog->XPListView1->HeaderHandle(), HDM_GETITEMRECT, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&header));
    const RECT bounds = dialog->XPListView1->Items->Item[row]->DisplayRect(drBounds);
    return {(header.left + header.right) / 2, (bounds.top + bounds.bottom) / 2};
  }
  void ClickCell(int row, int column) {
    const POINT at = CellPoint(row, column);
    dialog->XPListView1MouseDown(mbLeft, at.x, at.y);
  }
  // Types a text into the editor of a cell and leaves it.
  void EditCell(int row, int column, const std::string &text) {
    ClickCell(row, column);
    // The array is indexed by column. Column 0 has no editor, so EditCell must never be given
    // column 0; 1 is the volume edit, 2 to 4 are the price edits and 5 is the validity combo.
    TWinControl *editors[] = {nullptr, dialog->XPEdit1, dialog->XPPriceEdit1, dialog->XPPriceEdit2,
                              dialog->XPPriceEdit3, dialog->XPComboBox1};
    TWinControl *editor = editors[column];
    ASSERT_TRUE(editor->Visible) << column;
    if (column == 5) {
      // Index 1 is the day choice (当日); any other text picks index 0.
      dialog->XPComboBox1->ItemIndex = text == "当日" ? 1 : 0;
    } else {
      static_cast<TEdit *>(editor)->Text = text;
    }
    // Leaving the editor applies it.
    dialog->XPListView1->SetFocus();
    EXPECT_FALSE(editor->Visible) << column;
  }

  // The warnings shown since the last call (the posted ones are shown once
  // the messages are handled).
  std::vector<std::string> Warnings() {
    // Posted warnings appear only once the queue is pumped, so messages are processed before the
    // boxes are read. Clearing the list makes each call return only the new boxes.
    Application->ProcessMessages();
    std::vector<std::string> texts;
    for (const dialogtest::ShownBox &b : boxes.boxes) texts.push_back(b.caption + ": " + b.text);
    boxes.boxes.clear();
    return texts;
  }

  std::string StopFile() const { return tree.Read("ZenkUser/inv1/stoporder/AB150921.sto"); }
  std::vector<StopOrder> FileItems(int32_t date = kTradeDate) const {
    const std::string bytes = StopFile();
    std::vector<StopOrder> items;
    // The date is passed along with the bytes, so items are read against that trading date, just
    // as on a load.
    ParseStopFile(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), date, &items);
    return items;
  }

  static std::vector<StopOrder> Items(const StopOrderPointer *list) {
    std::vector<StopOrder> items;
    // A null list, where the key never had stops, gives no items. Otherwise the linked items are
    // copied in list order.
    for (const StopItem *i = list != nullptr ? list->first : nullptr; i != nullptr; i = i->next) {
      items.push_back(i->order);
    }
    return items;
  }

  void Trade(char direction, char offset, int volume, double price) {
    Trade_Lite t;
    std::memset(static_cast<void *>(&t), 0, sizeof t);
    std::strcpy(t.InstrumentID, "AB1509");
    t.Direction = direction;
    t.OffsetFlag = offset;
    t.HedgeFlag = '1';
    t.Volume = volume;
    t.Price = price;
    // The trade goes through the keeper rather than the book, so the position update, the keeper
    // host's stop hooks and the dialog sync all run in the order a live fill would use.
    keeper.UpdatePositionsFromTrade(t);
  }

  // Members are built in declaration order: book needs positions and host, keeper needs orders,
  // trades and positions, and keeperHost needs book. Users must therefore stay declared after what
  // they hold.
  tradingtest::FakeAdapter adapter;
  dialogtest::MessageBoxRecorder boxes;
  EArray<InvestorPosition_Lite> positions{16};
  RecordingStopHost host;
  StopOrderBook book{positions, &host};
  EArray<CZenkOrderField> orders{4};
  EArray<Trade_Lite> trades{4};
  PositionKeeper keeper{orders, trades, positions};
  KeeperHost keeperHost{book};
  StopDialogSettings settings;
  std::unique_ptr<TSetStopOrderDlg> dialog;
};

// Ten rows of one lot each, which is the per-lot mode for a holding of 10.
const std::vector<std::string> kTenOfOne(10, "1");

TEST_F(StopDialogTest, UnitModesCoverTheHoldingWithPricelessRows) {
  struct Case {
    TXPRadioButton *TSetStopOrderDlg::*mode;
    int defaultVolume;
    std::vector<std::string> rows;
  };
  // With a default of 3, the third mode splits 10 into 3 + 3 + 3 + 1.
  const Case cases[] = {
      {&TSetStopOrderDlg::XPRadioButton1, 3, {"10"}},
      {&TSetStopOrderDlg::XPRadioButton2, 3, kTenOfOne},
      {&TSetStopOrderDlg::XPRadioButton3, 3, {"3", "3", "3", "1"}},
      // Without a default the first fill's uncovered volume becomes it.
      {&TSetStopOrderDlg::XPRadioButton3, 0, {"10"}},
  };
  InvestorPosition_Lite &p = Hold(10);
  for (const Case &c : cases) {
    TSetStopOrderDlg &d = Open(p, 1, c.defaultVolume);
    // Every Open starts in the automatic mode, with one row for the whole holding.
    EXPECT_EQ(Volumes(), std::vector<std::string>{"10"});
    (d.*c.mode)->Checked = true;
    EXPECT_EQ(Volumes(), c.rows);
    EXPECT_EQ(Column(2), std::vector<std::string>(c.rows.size(), ""));
    EXPECT_EQ(Column(5), std::vector<std::string>(c.rows.size(), "永久"));
    // Back to 自动: the empty rows go and one row covers the holding.
    d.XPRadioButton1->Checked = true;
    EXPECT_EQ(Volumes(), std::vector<std::string>{"10"});
  }
  EXPECT_EQ(p.Stops, nullptr);  // the key's list is untouched
}

TEST_F(StopDialogTest, RowsShowTheKeysLiveItemsAndCoverTheRest) {
  InvestorPosition_Lite &p = Hold(10);
  // From the rows they produce, the arguments after the key are the volume, stop price, trailing
  // step, take-profit, a value the list does not show, and a day flag (1 shows 当日).
  ASSERT_TRUE(book.AddStopOrder(p, 4, 3480, 5, 0, 3500, 0));
  ASSERT_TRUE(book.AddStopOrder(p, 2, 0, 0, 3600, 0, 1));
  ASSERT_TRUE(book.AddStopOrder(p, 3, 0, 7, 0, 0, 0));  // no prices: not live, not copied
  TSetStopOrderDlg &d = Open(p);
  // The live items cover 6 of the 10, so a priceless row of 4 covers the rest. The item with no
  // prices is not copied, so its 3 counts nowhere.
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"4", "2", "4"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"3480.00", "", ""}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"5.00", "", ""}));
  EXPECT_EQ(Column(4), (std::vector<std::string>{"", "3600.00", ""}));
  EXPECT_EQ(Column(5), (std::vector<std::string>{"永久", "当日", "永久"}));
  EXPECT_EQ(std::string(d.Label1->Caption), "为 AB1509 （买入,投机）设置止损止盈。");
  // This setting drops the hedge part of the caption, and direction '3' names the other side.
  settings.onlySpeculation = true;
  Open(Hold(1, '3'));
  EXPECT_EQ(std::string(dialog->Label1->Caption), "为 AB1509 （卖出）设置止损止盈。");
}

TEST_F(StopDialogTest, PricesAgainstTheLastPriceAreRefusedWithTheirWarning) {
  struct Case {
    char direction;
    int column;
    const char *text;
    const char *cell;  // what the cell shows afterwards
    int warning;       // 0 none
  };
  // Warnings: 1 for a long stop at or above the last price, 2 for a short stop at or below it, 3
  // for a long take-profit at or below it, 4 for a short take-profit at or above it. A price of 0
  // is accepted with no warning.
  const Case cases[] = {
      {'2', 2, "3500", "", 1},          {'2', 2, "3499", "3499", 0},     {'3', 2, "3500", "", 2},
      {'3', 2, "3501", "3501", 0},      {'2', 4, "3500", "", 3},         {'2', 4, "3501", "3501", 0},
      {'3', 4, "3500", "", 4},          {'3', 4, "3499", "3499", 0},     {'2', 2, "0", "0", 0},
      {'2', 2, "4000", "", 1},          {'3', 4, "4000", "", 4},
  };
  for (const Case &c : cases) {
    positions.Clear();
    InvestorPosition_Lite &p = Hold(10, c.direction);
    TSetStopOrderDlg &d = Open(p);
    EditCell(0, c.column, c.text);
    EXPECT_EQ(Column(c.column)[0], c.cell) << c.direction << c.column << c.text;
    // A refused value leaves the dialog's private item at 0, so a warning case compares against 0
    // and the others against the typed price.
    const StopOrder &item = d.PrivateList().first->order;
    const double stored = c.column == 2 ? item.StopPrice : item.TakeProfit;
    EXPECT_DOUBLE_EQ(stored, c.warning != 0 ? 0 : std::atof(c.text)) << c.text;
    const std::vector<std::string> shown = Warnings();
    if (c.warning == 0) {
      EXPECT_TRUE(shown.empty()) << c.text;
    } else {
      EXPECT_EQ(shown, std::vector<std::string>{std::string("警告: ") + StopDialogWarningText(c.warning)});
    }
    EXPECT_FALSE(d.XPPriceEdit1->Visible);
    EXPECT_FALSE(d.XPPriceEdit3->Visible);
  }
  // Without a last price nothing is checked.
  SetLast(0);
  positions.Clear();
  Open(Hold(1));
  EditCell(0, 2, "9999");
  EXPECT_DOUBLE_EQ(dialog->PrivateList().first->order.StopPrice, 9999);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(StopDialogTest, ATrailingStepNeedsALastPriceAndTakesItAsReference) {
  InvestorPosition_Lite &p = Hold(5);
  // With no last price, the step is refused with its own warning and the cell stays empty.
  SetLast(0);
  TSetStopOrderDlg &d = Open(p);
  EditCell(0, 3, "5");
  EXPECT_EQ(Column(3)[0], "");
  EXPECT_DOUBLE_EQ(d.PrivateList().first->order.Trailing, 0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"警告: 最新价为 0 时，浮动止损无效。  "});
  // Once a last price exists, the step is kept and 3512 becomes its reference.
  SetLast(3512);
  EditCell(0, 3, "5");
  EXPECT_EQ(Column(3)[0], "5");
  EXPECT_DOUBLE_EQ(d.PrivateList().first->order.Trailing, 5);
  EXPECT_DOUBLE_EQ(d.PrivateList().first->order.Reference, 3512);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(StopDialogTest, PriceStepsStartAtTheLastPrice) {
  InvestorPosition_Lite &p = Hold(5);
  TSetStopOrderDlg &d = Open(p);
  struct Case {
    int column;
    std::vector<int> steps;
    std::vector<std::string> texts;
  };
  // The first step fills the empty editor with the last price, 3500.00, whichever way it goes, and
  // later steps move by one tick. The trailing editor starts from 0 and does not step below 0.00.
  const Case cases[] = {
      {2, {1, 1, -1, -1}, {"3500.00", "3501.00", "3500.00", "3499.00"}},
      {2, {-1, -1}, {"3500.00", "3499.00"}},
      {4, {1, 1}, {"3500.00", "3501.00"}},
      // The trailing step starts from nothing.
      {3, {1, 1, -1, -1, -1}, {"1.00", "2.00", "1.00", "0.00", "0.00"}},
  };
  for (const Case &c : cases) {
    ClickCell(0, c.column);
    TEdit *edit = c.column == 2 ? static_cast<TEdit *>(d.XPPriceEdit1)
                  : c.column == 3 ? static_cast<TEdit *>(d.XPPriceEdit2)
                                  : static_cast<TEdit *>(d.XPPriceEdit3);
    TCustomUpDown *upDown = c.column == 2 ? static_cast<TCustomUpDown *>(d.XPUpDown1)
                            : c.column == 3 ? static_cast<TCustomUpDown *>(d.XPUpDown2)
                                            : static_cast<TCustomUpDown *>(d.XPUpDown3);
    ASSERT_EQ(std::string(edit->Text), "");
    for (size_t i = 0; i < c.steps.size(); ++i) {
      upDown->Step(c.steps[i] > 0);
      EXPECT_EQ(std::string(edit->Text), c.texts[i]) << c.column << " step " << i;
      // The up-down's position stays at 0 after every step, so the edit text alone carries the
      // value.
      EXPECT_EQ(static_cast<int>(upDown->Position), 0);
    }
    // Clearing the text lets the next case start again from the last price.
    edit->Text = "";
  }
  // A tick of 0.2: whole ticks from the last price.
  SetLast(3500.3);
  d.SetContract(0.2, 0);
  ClickCell(0, 2);
  d.XPUpDown1ChangingEx(d.XPUpDown1, 1);
  EXPECT_EQ(std::string(d.XPPriceEdit1->Text), "3500.20");
  d.XPUpDown1ChangingEx(d.XPUpDown1, 1);
  EXPECT_EQ(std::string(d.XPPriceEdit1->Text), "3500.40");
}

TEST_F(StopDialogTest, TheWheelStepsTheFocusedPriceEditor) {
  InvestorPosition_Lite &p = Hold(5);
  TSetStopOrderDlg &d = Open(p);
  ClickCell(0, 4);
  ASSERT_TRUE(d.XPPriceEdit3->Focused());
  // 120 in the high word is one notch up. The first notch fills in 3500.00, then two more notches
  // up and one down leave 3501.00.
  SendMessageA(d.XPPriceEdit3->Handle, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(std::string(d.XPPriceEdit3->Text), "3500.00");
  SendMessageA(d.XPPriceEdit3->Handle, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  SendMessageA(d.XPPriceEdit3->Handle, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  SendMessageA(d.XPPriceEdit3->Handle, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(std::string(d.XPPriceEdit3->Text), "3501.00");
  EXPECT_EQ(std::string(d.XPPriceEdit1->Text), "");
  // Elsewhere the wheel is not the dialog's.
  d.XPListView1->SetFocus();
  // Sent straight to WndProc while the list has focus, the wheel leaves the take-profit editor as
  // it was.
  TMessage wheel{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, 7};
  d.WndProc(wheel);
  EXPECT_EQ(std::string(d.XPPriceEdit3->Text), "3501.00");
}

TEST_F(StopDialogTest, SavingDropsEmptyRowsAndReplacesTheKeysItems) {
  InvestorPosition_Lite &p = Hold(10);
  ASSERT_TRUE(book.AddStopOrder(p, 10, 3400, 0, 0, 0, 0));
  TSetStopOrderDlg &d = Open(p);
  EditCell(0, 1, "4");  // 4 of the stop; the rest becomes an empty row of 6
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"4", "6"}));
  EditCell(1, 4, "3600");
  EditCell(0, 1, "3");  // an empty row of 1 follows
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"3", "6", "1"}));
  // The save button drops rows that have no price, replaces the key's items with the rest, and
  // writes the key's file.
  d.XPButton4Click(d.XPButton4);
  const std::vector<StopOrder> kept = Items(p.Stops);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].Volume, 3);
  EXPECT_DOUBLE_EQ(kept[0].StopPrice, 3400);
  EXPECT_EQ(kept[1].Volume, 6);
  EXPECT_DOUBLE_EQ(kept[1].TakeProfit, 3600);
  EXPECT_EQ(FileItems().size(), 2u);
  EXPECT_EQ(host.logs.back().rfind("3006 ", 0), 0u);  // the snapshot follows the save
  EXPECT_NE(std::find(host.logs.begin(), host.logs.end(), "3009 1|"), host.logs.end());

  // Only empty rows: the key keeps an empty list and its file the magic.
  positions.Clear();
  InvestorPosition_Lite &q = Hold(10);
  Open(q);
  dialog->XPButton4Click(dialog->XPButton4);
  ASSERT_NE(q.Stops, nullptr);
  EXPECT_EQ(q.Stops->first, nullptr);
  EXPECT_EQ(StopFile(), std::string(kStopMagic2, 8));
}

TEST_F(StopDialogTest, SavingAgainstTheLastPriceIsRefusedAsAWhole) {
  InvestorPosition_Lite &p = Hold(10);
  TSetStopOrderDlg &d = Open(p);
  EditCell(0, 1, "4");
  EditCell(0, 2, "3490");
  EditCell(1, 3, "5");  // a trailing step without a stop: dropped at save
  EditCell(1, 4, "3600");
  SetLast(3495);
  EditCell(0, 3, "4");
  SetLast(3610);  // the take-profit is now under the market
  // ModalResult is preset to mrOk, so the test can see the refused save set it back to mrNone,
  // which keeps a modal run open.
  d.ModalResult = mrOk;
  d.XPButton4Click(d.XPButton4);
  EXPECT_EQ(static_cast<int>(d.ModalResult), static_cast<int>(mrNone));
  // One combined warning covers the whole save. Nothing reaches the key, and the rows stay as they
  // were.
  EXPECT_EQ(Warnings(), std::vector<std::string>{
                            "警告: 止损止盈设置有误：\n\n止损价必须低于该商品的最新价，止盈价必须高于该商品的最新价。  "});
  EXPECT_EQ(p.Stops, nullptr);
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"4", "6"}));
  // At 3550 both prices fit, since 3490 < 3550 < 3600, so the save goes through.
  SetLast(3550);
  d.XPButton4Click(d.XPButton4);
  const std::vector<StopOrder> kept = Items(p.Stops);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_DOUBLE_EQ(kept[0].Trailing, 4);
  EXPECT_DOUBLE_EQ(kept[0].Reference, 3550);  // the reference becomes the last price
  EXPECT_DOUBLE_EQ(kept[1].Trailing, 0);
}

TEST_F(StopDialogTest, DeleteAllThenSaveOrCancel) {
  InvestorPosition_Lite &p = Hold(6);
  ASSERT_TRUE(book.AddStopOrder(p, 6, 3400, 0, 3700, 0, 0));
  // The file holds the item before the loop, so the unsaved pass can be checked to leave it there.
  ASSERT_FALSE(book.SaveStopOrders(&p, false));
  for (const bool save : {false, true}) {
    TSetStopOrderDlg &d = Open(p);
    // With IDNO the prompt is declined and the row keeps its stop. With IDYES the rows become one
    // priceless row for the whole holding.
    boxes.answer = IDNO;
    d.XPButton1Click(d.XPButton1);
    EXPECT_EQ(Column(2), std::vector<std::string>{"3400.00"});
    boxes.answer = IDYES;
    d.XPButton1Click(d.XPButton1);
    EXPECT_EQ(boxes.boxes.back().text, "删除所有的止损止盈设置？  ");
    EXPECT_EQ(Volumes(), std::vector<std::string>{"6"});
    EXPECT_EQ(Column(2), std::vector<std::string>{""});
    EXPECT_EQ(Items(p.Stops).size(), 1u);  // the key changes only on 保存
    if (save) d.XPButton4Click(d.XPButton4);
    // Destroying the dialog without saving leaves both the key and the file as they were.
    dialog.reset();
    EXPECT_EQ(Items(p.Stops).size(), save ? 0u : 1u);
    EXPECT_EQ(FileItems().size(), save ? 0u : 1u);
  }
}

TEST_F(StopDialogTest, FillsOfTheKeyReachTheOpenDialog) {
  InvestorPosition_Lite &p = Hold(10);
  ASSERT_TRUE(book.AddStopOrder(p, 6, 3450, 0, 0, 0, 0));
  ASSERT_TRUE(book.AddStopOrder(p, 4, 3400, 0, 0, 0, 0));
  // The dialog's rows follow the key's list order after the sort.
  book.SortStopOrders(p);
  ShownStopDialog = &Open(p);
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"6", "4"}));

  // An opening fill with an automatic stop (20 ticks under 3510): a row and
  // warning 8.
  Trade('0', '0', 2, 3510);
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"2", "6", "4"}));
  EXPECT_EQ(Column(2)[0], "3490.00");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"警告: 订立成交，已自动添加止损止盈设置。  "});

  // A fill of another key changes nothing.
  Hold(3, '3');
  Trade('1', '0', 1, 3500);
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"2", "6", "4"}));
  EXPECT_TRUE(Warnings().empty());

  // A closing fill trims the rows nearest to the market: warning 6.
  Trade('1', '1', 5, 3500);
  EXPECT_EQ(Volumes(), (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"3450.00", "3400.00"}));
  EXPECT_EQ(Warnings(), std::vector<std::string>{
                            "警告: 转让成交导致持仓数量变化，最接近现价的止损止盈已被修改数量或删除。  "});
}

TEST_F(StopDialogTest, AnEmptyRowFollowsTheHoldingWithoutAWarning) {
  InvestorPosition_Lite &p = Hold(10);
  ShownStopDialog = &Open(p);
  // With only a priceless row, closing 3 of 10 shrinks that row to 7 and shows no warning.
  Trade('1', '1', 3, 3500);
  EXPECT_EQ(Volumes(), std::vector<std::string>{"7"});
  EXPECT_TRUE(Warnings().empty());
  // The volume editor's maximum follows an opening fill without stops.
  InstallContract(0);
  ContractTable[0].StopLossLong = 0;
  // A stop price makes row 0 a priced row, and its volume editor then opens with a maximum of 7.
  EditCell(0, 2, "3400");
  ClickCell(0, 1);
  EXPECT_EQ(dialog->XPUpDown4->Max, 7);
  Trade('0', '0', 2, 3500);
  // After an opening fill of 2, the maximum follows the holding up to 9.
  EXPECT_EQ(dialog->XPUpDown4->Max, 9);
  EXPECT_TRUE(Warnings().empty());
}

// The modal run of the main window: a full close while it is open closes
// it unsaved; the monitor leaves the key alone meanwhile; the trade log gets
// the start and end of the manual change.
TEST_F(StopDialogTest, AFullCloseEndsTheModalRun) {
  InvestorPosition_Lite &p = Hold(4);
  ASSERT_TRUE(book.AddStopOrder(p, 4, 3400, 0, 0, 0, 0));
  // other is a copy, so later changes to the list cannot move it.
  const InvestorPosition_Lite other = Hold(2, '3');
  StopMonitorHost monitorHost;
  // The callbacks are posted to the dialog's window on their own message, so they run inside the
  // modal loop.
  dialogtest::LaterActions later(WM_USER + 77);
  bool inDialog = false, otherInDialog = true, flags = false;
  std::vector<bool> flagChanges;
  StopDialogRun run;
  ScriptedStopHost mainWindow;
  mainWindow.setModalFlags = [&](bool open) { flagChanges.push_back(open); };
  settings.host = &mainWindow;
  // prepared runs once the dialog exists. The posted action records state while the dialog is
  // modal, then closes the whole holding of 4.
  run.prepared = [&](TSetStopOrderDlg &d) {
    later.Post(d.Handle, [&] {
      inDialog = monitorHost.IsKeyInDialog(positions.GetData()[0]);
      otherInDialog = monitorHost.IsKeyInDialog(other);
      flags = flagChanges.size() == 1 && flagChanges[0];
      Trade('1', '1', 4, 3500);
    });
  };
  // The last argument is the index of the record in positions.
  const int result = EditStopOrders(book, settings, run, 0);
  later.Stop();
  // The full close ends the run with mrCancel, and nothing is saved.
  EXPECT_EQ(result, mrCancel);
  EXPECT_TRUE(inDialog);
  EXPECT_FALSE(otherInDialog);
  EXPECT_TRUE(flags);
  // The modal flags are set on entry and cleared on exit, once each.
  EXPECT_EQ(flagChanges, (std::vector<bool>{true, false}));
  EXPECT_EQ(ShownStopDialog, nullptr);
  EXPECT_FALSE(monitorHost.IsKeyInDialog(other));
  EXPECT_EQ(host.logs.front(), "3009 3|手动修改|AB1509|2|1");
  EXPECT_EQ(host.logs.back(), "3009 4|手动修改|AB1509|2|1");
}

TEST_F(StopDialogTest, TheModalRunSavesOnlyOnSave) {
  InvestorPosition_Lite &p = Hold(3);
  ASSERT_TRUE(book.AddStopOrder(p, 3, 3400, 0, 0, 0, 0));
  dialogtest::LaterActions later(WM_USER + 78);
  for (const bool save : {false, true}) {
    StopDialogRun run;
    run.prepared = [&](TSetStopOrderDlg &d) {
      later.Post(d.Handle, [&d, save] {
        // The change is made straight in the dialog's private list, so only the button decides
        // whether it reaches the key.
        d.PrivateList().first->order.StopPrice = 3450;
        (save ? d.XPButton4 : d.XPButton2)->Click();
      });
    };
    EXPECT_EQ(EditStopOrders(book, settings, run, 0), save ? mrOk : mrCancel);
    EXPECT_DOUBLE_EQ(p.Stops->first->order.StopPrice, save ? 3450 : 3400);
  }
  later.Stop();
  EXPECT_EQ(host.cells, 2);  // the stop cells of the key after each run
  // Nothing for a record without holding or of another direction; a box for
  // an instrument outside the markets.
  Hold(0);
  InvestorPosition_Lite &netted = Hold(1);
  netted.Direction = '1';
  InvestorPosition_Lite &outside = Hold(1);
  outside.Instrument = STKPTR(120, 0);
  // Index 1 has no holding, 2 has direction '1', and 9 is past the end of the list. Each returns 0
  // and shows no box.
  EXPECT_EQ(EditStopOrders(book, settings, StopDialogRun{}, 1), 0);
  EXPECT_EQ(EditStopOrders(book, settings, StopDialogRun{}, 2), 0);
  EXPECT_EQ(EditStopOrders(book, settings, StopDialogRun{}, 9), 0);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(EditStopOrders(book, settings, StopDialogRun{}, 3), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "该商品不存在或不可交易。  ");
}

// A refresh that rebuilds the position list closes the open dialog unsaved.
TEST_F(StopDialogTest, ARefreshClosesTheDialogUnsaved) {
  InvestorPosition_Lite &p = Hold(3);
  ASSERT_TRUE(book.AddStopOrder(p, 3, 3400, 0, 0, 0, 0));
  dialogtest::LaterActions later(WM_USER + 79);
  StopDialogRun run;
  run.prepared = [&](TSetStopOrderDlg &d) {
    later.Post(d.Handle, [&d] {
      d.PrivateList().first->order.StopPrice = 3450;
      // The close goes through the global, the same way a refresh reaches the dialog, and the
      // change is dropped.
      ShownStopDialog->CloseDialog();
    });
  };
  EXPECT_EQ(EditStopOrders(book, settings, run, 0), mrCancel);
  later.Stop();
  EXPECT_DOUBLE_EQ(p.Stops->first->order.StopPrice, 3400);
}

// A day item carries the trading date: it survives a reload on that date
// and is dropped on the next.
TEST_F(StopDialogTest, ADayItemLivesUntilTheTradingDateMoves) {
  InvestorPosition_Lite &p = Hold(5);
  TSetStopOrderDlg &d = Open(p);
  EditCell(0, 2, "3400");
  EditCell(0, 5, "当日");
  EXPECT_EQ(Column(5)[0], "当日");
  d.XPButton4Click(d.XPButton4);
  ASSERT_EQ(FileItems().size(), 1u);
  // The day item stores the trading date as its validity.
  EXPECT_EQ(FileItems()[0].Validity, kTradeDate);
  dialog.reset();
  // A reload on the same date keeps the item. On the next date it is dropped and the file keeps
  // only its header.
  book.LoadStopOrders(kTradeDate);
  ASSERT_EQ(Items(positions.GetData()[0].Stops).size(), 1u);
  book.LoadStopOrders(kTradeDate + 1);
  EXPECT_TRUE(Items(positions.GetData()[0].Stops).empty());
  EXPECT_EQ(StopFile(), std::string(kStopMagic2, 8));
}

TEST_F(StopDialogTest, TheHeaderIsPaintedInTheSkin) {
  Open(Hold(1));
  HWND header = dialog->XPListView1->HeaderHandle();
  ASSERT_NE(header, nullptr);
  // The header's window procedure has been replaced by the list view's own header painter.
  EXPECT_EQ(GetWindowLongPtrA(header, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&TXPListView::NewHeadCtrlProc));
  EXPECT_EQ(static_cast<int>(dialog->ClientWidth), 434);
  EXPECT_EQ(static_cast<int>(dialog->ClientHeight), 373);
  EXPECT_EQ(static_cast<TFormStyle>(dialog->FormStyle), fsStayOnTop);
}

TEST_F(StopDialogTest, TheHelpLinkGoesToTheSafeOpener) {
  struct Case {
    std::string address;
    intptr_t result;
    bool box;
  };
  // A result of 42 counts as opened and 5 shows the browser box. An empty address skips the opener
  // and shows the box.
  const Case cases[] = {{"https://example.com/help/stoporder.html", 42, false},
                        {"https://example.com/help/stoporder.html", 5, true},
                        {"", 42, true}};
  for (const Case &c : cases) {
    std::vector<std::string> opened;
    settings.helpAddress = c.address;
    ScriptedStopHost mainWindow;
    mainWindow.openAddress = [&](const char *a) -> intptr_t {
      opened.push_back(a);
      return c.result;
    };
    settings.host = &mainWindow;
    Open(Hold(1)).Label9Click(nullptr);
    EXPECT_EQ(opened.size(), c.address.empty() ? 0u : 1u);
    EXPECT_EQ(!boxes.boxes.empty(), c.box);
    if (c.box) {
      EXPECT_EQ(boxes.boxes.back().text, "无法启动浏览器。  ");
    }
    boxes.boxes.clear();
    // The host is reset because mainWindow goes out of scope at the end of each pass.
    settings.host = nullptr;
  }
  // The settings are read from the user's ini: OnlySpeculation under [Trade] and the help address
  // under [Help].
  tree.Write("Zenk/cfg/usersetting.ini", "[Trade]\nOnlySpeculation=1\n[Help]\nStopOrder=https://example.com/s.htm\n");
  const StopDialogSettings loaded = LoadStopDialogSettings();
  EXPECT_TRUE(loaded.onlySpeculation);
  EXPECT_EQ(loaded.helpAddress, "https://example.com/s.htm");
}

}  // namespace
