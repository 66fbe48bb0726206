// The check list of automatic orders: the rows in their order with the
// separators and data values, the texts of each kind of row (offset words
// in both wordings, the padded stop columns, every trigger and price kind),
// deleting a row of each kind with its trade-log record and file, deleting
// everything, and the row kept in view after a deletion, down to deleting
// the last row.
#include "orders/checklist/PendingOrderCheckList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "core/env/UserFolder.h"
#include "orders/KeptOrders.h"
#include "orders/TradeLog.h"
#include "orders/conditions/ConditionOrders.h"
#include "orders/stops/StopOrderBook.h"
#include "platform/user/MessageBox.h"
#include "tests/support/TempFolder.h"
#include "tests/trading/FakeAdapter.h"
#include "tests/trading/NullTradePanel.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/records/TradeVocabulary.h"

namespace pending_order_check_list_test {

namespace {

using NullPanel = NullTradePanel;

// Keeps each trade-log record as "code text" and counts view-change calls, so tests can check
// which channel logged what and how often.
class RecordingHost : public CheckListHost {
 public:
  void TradeLog(int code, const std::string &text) override { logs.push_back(std::to_string(code) + " " + text); }
  void OrdersViewChanged() override { ++ordersChanged; }
  std::vector<std::string> logs;
  int ordersChanged = 0;
};

// Zeroes the whole order first, so every field not set here is 0 in rows and in saved files;
// exchange and hedge are fixed.
CZenkOrderField Order(const char *number, char status, const char *code, char direction, char offset, double price,
                      int volume) {
  CZenkOrderField o;
  std::memset(static_cast<void *>(&o), 0, sizeof o);
  std::strcpy(o.OrderNo, number);
  std::strcpy(o.InstrumentID, code);
  std::strcpy(o.ExchangeID, "SHFE");
  o.OrderStatus = status;
  o.Direction = direction;
  o.OffsetFlag = offset;
  o.HedgeFlag = '1';
  o.LimitPrice = price;
  o.VolumeOrdered = volume;
  return o;
}

// A zeroed position with hedge '1'; PositionDate and Volume come from the caller.
InvestorPosition_Lite Position(const char *code, char direction, uint8_t date, int volume) {
  InvestorPosition_Lite p;
  std::memset(static_cast<void *>(&p), 0, sizeof p);
  std::strcpy(p.InstrumentID, code);
  p.Direction = direction;
  p.HedgeFlag = '1';
  p.PositionDate = date;
  p.Volume = volume;
  return p;
}

// Volume 3 is what the condition rows show in their volume column; TickCount and TimeOut are fixed
// for every order built here.
ConditionOrder Condition(const char *code, uint8_t trigger, uint8_t priceKind, char direction, char offset) {
  ConditionOrder o;
  std::memset(static_cast<void *>(&o), 0, sizeof o);
  std::strcpy(o.InstrumentID, code);
  o.Direction = direction;
  o.OffsetFlag = offset;
  o.HedgeFlag = '1';
  o.TriggerKind = trigger;
  o.PriceKind = priceKind;
  o.TickCount = 1;
  o.Volume = 3;
  o.TimeOut = 5;
  return o;
}

// The CTime32 value of a fixed day at the given time; the condition text shows only the clock, so
// 9, 0, 30 reads "09:00:30".
uint32_t TimeOfDay(int hour, int minute, int second) {
  SYSTEMTIME t{2026, 12, 1, 14, static_cast<WORD>(hour), static_cast<WORD>(minute), static_cast<WORD>(second), 0};
  return CTime32(t).value;
}

// Market 1 and index 5 are what RowInstrument returns for cu1509 rows found through the table.
CContractInfo Contract(const char *code) {
  CContractInfo c;
  std::memset(static_cast<void *>(&c), 0, sizeof c);
  std::strcpy(c.InstrumentID, code);
  std::strcpy(c.ExchangeID, "SHFE");
  c.VolumeMultiple = 10;
  c.PriceTick = 1;
  c.Instrument.market = 1;
  c.Instrument.index = 5;
  return c;
}

// The same words whatever the switches were before.
class WordingGuard {
 public:
  // Saves both global switches; the destructor writes them back, so switches a test sets cannot
  // leak into later tests.
  WordingGuard() : wording_(OffsetWordingSwitch), yesterday_(CloseYesterdaySwitch) {}
  ~WordingGuard() {
    OffsetWordingSwitch = wording_;
    CloseYesterdaySwitch = yesterday_;
  }

 private:
  bool wording_, yesterday_;
};

class CheckListTest : public ::testing::Test {
 protected:
  // Points the user folder at the temporary folder, so every saved file lands under tmp_/inv1.
  // Both switches are turned off for the default wording, and message boxes are captured instead
  // of shown.
  void SetUp() override {
    savedUserFolder_ = UserFolder;
    SetUserFolder(tmp_.Win().c_str());
    OffsetWordingSwitch = false;
    CloseYesterdaySwitch = false;
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *title, UINT) {
      boxes.push_back(std::string(title) + "/" + text);
      return IDOK;
    });
    session = std::make_unique<TradeSession>(nullptr, &panel_);
    // A zeroed investor record with '1' in its first byte goes through OnTradeReturn; the assert
    // checks the session now reports inv1, the folder the files are saved under.
    std::vector<char> record(sizeof(CZenkInvestorInfoField), '\0');
    record[0] = '1';
    session->OnTradeReturn(9, reinterpret_cast<LPARAM>(record.data()));
    ASSERT_EQ(session->InvestorID(), "inv1");
    // The condition orders are saved only with a contract table.
    FreeContractTable();
    // A one-entry table copied into MemAlloc memory; FreeContractTable releases it in TearDown and
    // before the next SetUp fills it.
    const CContractInfo contracts[] = {Contract("cu1509")};
    ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof contracts));
    std::memcpy(static_cast<void *>(ContractTable), contracts, sizeof contracts);
    ContractCount = 1;
    kept = std::make_unique<KeptOrders>(nullptr, session.get(), nullptr);
    stops = std::make_unique<StopOrderBook>(session->Positions(), nullptr);
    stops->SetInvestor("inv1");
    conditions = std::make_unique<ConditionOrders>(nullptr, session.get(), nullptr, nullptr);
    // The condition list is global, so it is cleared here and in TearDown to keep orders of other
    // tests out of the rows.
    ConditionOrderList().Clear();
    list = std::make_unique<PendingOrderCheckList>(session.get(), kept.get(), stops.get(), conditions.get(), &host);
  }
  void TearDown() override {
    // Torn down in reverse order of creation, the list first, since it holds pointers to the
    // others.
    list.reset();
    conditions.reset();
    ConditionOrderList().Clear();
    stops.reset();
    kept.reset();
    session.reset();
    FreeContractTable();
    SetMessageBoxSink(previousSink_);
    SetUserFolder(savedUserFolder_.c_str());
  }

  // Two kept orders among the day's orders; stops on cu1509 (long, two
  // records of one key) and rb1601 (short); six condition orders of which
  // one is paused and one pre-placed.
  void Populate() {
    // Order "11" has status '3' and is not kept; the two 'p' orders are kept, and saving them
    // writes Pending.dat.
    EArray<CZenkOrderField> &orders = session->Orders();
    ASSERT_GE(orders.Add(Order("11", '3', "cu1509", '0', '0', 3490, 1)), 0);
    ASSERT_GE(orders.Add(Order("10000001", 'p', "cu1509", '0', '0', 3500.5, 2)), 0);
    ASSERT_GE(orders.Add(Order("10000002", 'p', "AB1509", '1', '1', 12.25, 1)), 0);
    ASSERT_TRUE(kept->SavePendingOrders());

    EArray<InvestorPosition_Lite> &positions = session->Positions();
    ASSERT_GE(positions.Add(Position("AB1509", '3', 0, 1)), 0);
    ASSERT_GE(positions.Add(Position("cu1509", '2', 1, 2)), 0);
    ASSERT_GE(positions.Add(Position("cu1509", '2', 2, 1)), 0);
    ASSERT_GE(positions.Add(Position("rb1601", '3', 0, 1)), 0);
    // Two stop records go on the first cu1509 position and one on rb1601.
    ASSERT_TRUE(stops->AddStopOrder(positions.GetData()[1], 2, 3400, 10, 3700, 3500, 0));
    ASSERT_TRUE(stops->AddStopOrder(positions.GetData()[1], 1, 0, 0, 3800, 0, 0));
    ASSERT_TRUE(stops->AddStopOrder(positions.GetData()[3], 1, 4000, 0, 0, 3900, 0));
    // The two cu1509 long positions share one stop chain, yet the rows list it once.
    ASSERT_EQ(positions.GetData()[2].Stops, positions.GetData()[1].Stops);
    ASSERT_FALSE(stops->SaveStopOrders(nullptr, false));

    EArray<ConditionOrder> &c = ConditionOrderList();
    ConditionOrder o0 = Condition("cu1509", conditiontrigger::kPriceAtLeast, 1, '0', '0');
    o0.TriggerPrice = 3500;
    ConditionOrder paused = o0;
    paused.Flags = kConditionPaused;
    ConditionOrder byHand = o0;
    byHand.TriggerKind = conditiontrigger::kByHand;
    // o3 triggers at a time with a fixed price, o4 at the opening with a two-tick adjustment, and
    // o5 at a bid price at most 12.5.
    ConditionOrder o3 = Condition("cu1509", conditiontrigger::kAtTime, 2, '1', '1');
    o3.TriggerTime = TimeOfDay(9, 0, 30);
    o3.OrderPrice = 3510;
    ConditionOrder o4 = Condition("cu1509", conditiontrigger::kAtOpening, 1, '0', '6');
    o4.PriceTicks = 2;
    ConditionOrder o5 = Condition("cu1509", conditiontrigger::kPriceAtMost, 3, '1', '3');
    o5.PriceWord = conditionprice::kBid1;
    o5.TriggerPrice = 12.5;
    for (const ConditionOrder &o : {o0, paused, byHand, o3, o4, o5}) ASSERT_GE(c.Add(o), 0);
    ASSERT_TRUE(conditions->SaveConditionOrders());
    // Builds the rows from kept orders, stop items and condition orders, which is why Populate
    // calls it last.
    list->FillPendingOrderList();
  }

  // The data value of each row; rows built by Populate show it is group*100000000 + index*10000 +
  // item, so 200010001 is position 1's second stop record.
  std::vector<int> Data() const {
    std::vector<int> data;
    for (const CheckListRow &r : list->Rows()) data.push_back(r.data);
    return data;
  }
  // The texts of the records logged with this code, without the "code " prefix.
  std::vector<std::string> LogsOf(int code) const {
    std::vector<std::string> out;
    const std::string prefix = std::to_string(code) + " ";
    for (const std::string &l : host.logs) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    }
    return out;
  }
  uintmax_t FileSize(const std::string &name) const {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(tmp_.Host("inv1/" + name), error);
    // A missing file gives the largest value, so any size check on it fails.
    return error ? static_cast<uintmax_t>(-1) : size;
  }

  tradingtest::FakeAdapter adapter_;
  TempFolder tmp_{"zkchecklist"};
  std::string savedUserFolder_;
  MessageBoxSink previousSink_;
  NullPanel panel_;
  WordingGuard wording_;
  RecordingHost host;
  std::vector<std::string> boxes;
  std::unique_ptr<TradeSession> session;
  std::unique_ptr<KeptOrders> kept;
  std::unique_ptr<StopOrderBook> stops;
  std::unique_ptr<ConditionOrders> conditions;
  std::unique_ptr<PendingOrderCheckList> list;
};

// --- Rows --------------------------------------------------------------------------------

TEST_F(CheckListTest, RowsInOrderWithSeparatorsAndDataValues) {
  Populate();
  // Kept orders hold indexes 1 and 2 of the day's orders. Stops show position 1's two items and
  // position 3's one. Condition orders run from index 5 down to 0, leaving out the paused and
  // by-hand ones.
  EXPECT_EQ(Data(), (std::vector<int>{100010000, 100020000, 0, 200010000, 200010001, 200030000, 0, 300050000,
                                      300040000, 300030000, 300000000}));
  const std::vector<CheckListRow> &rows = list->Rows();
  // Separator rows are empty.
  for (const int i : {2, 6}) {
    EXPECT_TRUE(rows[i].caption.empty() && rows[i].code.empty() && rows[i].operation.empty()) << i;
  }
  EXPECT_EQ(rows[0].caption, "开盘触发");
  EXPECT_EQ(rows[0].code, "cu1509");
  EXPECT_EQ(rows[0].volume, "2");
  EXPECT_EQ(rows[0].condition, "开盘后, 以价格 3500.500 买订立");
  EXPECT_EQ(rows[0].operation, "-");
  EXPECT_EQ(rows[1].condition, "开盘后, 以价格 12.250 卖转让");

  EXPECT_EQ(rows[3].caption, "止损止盈");
  EXPECT_EQ(rows[3].code, "cu1509");
  EXPECT_EQ(rows[3].volume, "2");
  // Each stop column is padded to one width, with "---" where the value is 0.
  EXPECT_EQ(rows[3].condition, "止损: 3400.000  浮动止损: 10.000    止盈: 3700.000  ");
  EXPECT_EQ(rows[4].volume, "1");
  EXPECT_EQ(rows[4].condition, "止损: ---       浮动止损: ---       止盈: 3800.000  ");
  EXPECT_EQ(rows[5].code, "rb1601");
  EXPECT_EQ(rows[5].condition, "止损: 4000.000  浮动止损: ---       止盈: ---       ");

  EXPECT_EQ(rows[7].caption, "价格触发");
  EXPECT_EQ(rows[7].volume, "3");
  EXPECT_EQ(rows[7].condition, "当 买一价<=12.50 时以 挂单价 卖转今");
  EXPECT_EQ(rows[8].caption, "开盘触发");
  EXPECT_EQ(rows[8].condition, "当开盘时以 对手价 调整2价位 买转今优先");
  EXPECT_EQ(rows[9].caption, "时间触发");
  EXPECT_EQ(rows[9].condition, "当时间到达 09:00:30 时以 3510.00 卖转让");
  EXPECT_EQ(rows[10].condition, "当 最新价>=3500.00 时以 对手价 买订立");
}

// A separator is added only between two groups that both have rows.
TEST_F(CheckListTest, SeparatorsOnlyBetweenListedGroups) {
  // Kept orders and condition orders without stop items: no separator.
  ASSERT_GE(session->Orders().Add(Order("10000001", 'p', "cu1509", '0', '0', 3500, 1)), 0);
  ConditionOrder o = Condition("cu1509", conditiontrigger::kAtOpening, 1, '0', '0');
  ASSERT_GE(ConditionOrderList().Add(o), 0);
  list->FillPendingOrderList();
  EXPECT_EQ(Data(), (std::vector<int>{100000000, 300000000}));
  // Stop items alone: no separator.
  session->Orders().Clear();
  ConditionOrderList().Clear();
  ASSERT_GE(session->Positions().Add(Position("cu1509", '2', 0, 1)), 0);
  ASSERT_TRUE(stops->AddStopOrder(session->Positions().GetData()[0], 1, 3400, 0, 0, 3500, 0));
  list->FillPendingOrderList();
  EXPECT_EQ(Data(), (std::vector<int>{200000000}));
  // Nothing at all: an empty list.
  stops->ReleaseAllStopOrders();
  list->FillPendingOrderList();
  EXPECT_TRUE(list->Rows().empty());
}

struct OffsetCase {
  char offset;
  bool wording;    // "TSYS1" words
  bool yesterday;  // plain close reads as close-yesterday
  const char *word;
};

class OffsetWords : public ::testing::TestWithParam<OffsetCase> {};

// Each case sets both switches, and the guard restores them when the test ends.
TEST_P(OffsetWords, AfterTheWordingMap) {
  WordingGuard guard;
  OffsetWordingSwitch = GetParam().wording;
  CloseYesterdaySwitch = GetParam().yesterday;
  EXPECT_EQ(OffsetWord(GetParam().offset), GetParam().word);
}

// '1' changes with the close-yesterday switch, while '4' and '3' give the same word with either
// setting of it.
INSTANTIATE_TEST_SUITE_P(Flags, OffsetWords,
                         ::testing::Values(OffsetCase{'0', false, false, "订立"}, OffsetCase{'0', true, false, "开仓"},
                                           OffsetCase{'1', false, false, "转让"}, OffsetCase{'1', false, true, "转昨"},
                                           OffsetCase{'1', true, true, "平昨"}, OffsetCase{'6', true, false, "转今优先"},
                                           OffsetCase{'4', false, false, "转昨"}, OffsetCase{'4', true, false, "平昨"},
                                           OffsetCase{'3', false, false, "转今"}, OffsetCase{'3', true, false, "平今"},
                                           OffsetCase{'5', false, false, "转今"}, OffsetCase{'7', true, false, "平今"}));

struct ConditionTextCase {
  const char *name;
  uint8_t trigger;
  uint8_t priceWord;
  uint8_t priceKind;
  int ticks;
  int decimals;
  const char *caption;
  const char *text;
};

class ConditionTexts : public ::testing::TestWithParam<ConditionTextCase> {};

TEST_P(ConditionTexts, TriggerThenPriceThenSide) {
  const ConditionTextCase &c = GetParam();
  WordingGuard guard;
  OffsetWordingSwitch = false;
  CloseYesterdaySwitch = false;
  // The trigger time is set only for the time trigger; every other kind gets a trigger price, so
  // decimals can be seen rounding it.
  ConditionOrder o = Condition("cu1509", c.trigger, c.priceKind, '0', '0');
  o.PriceWord = c.priceWord;
  o.PriceTicks = c.ticks;
  if (c.trigger == conditiontrigger::kAtTime) {
    o.TriggerTime = TimeOfDay(14, 5, 9);
  } else {
    o.TriggerPrice = 3500.126;
  }
  o.OrderPrice = 3499.5;
  EXPECT_STREQ(ConditionCaption(c.trigger), c.caption);
  EXPECT_EQ(ConditionOrderCondition(o, c.decimals), c.text);
}

// 3500.126 prints as 3500.13 with 2 decimals, 3500 with 0 and 3500.126 with 3. A tick adjustment
// of 0 is left out and -1 is shown. The fixed price uses OrderPrice (3499.5), the own-side price
// ignores its 4 ticks, and an unknown trigger gives only price and side.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConditionTexts,
    ::testing::Values(
        ConditionTextCase{"LastAtLeast", 0, 0, 1, 0, 2, "价格触发", "当 最新价>=3500.13 时以 对手价 买订立"},
        ConditionTextCase{"AskAtMost", 1, 2, 1, 0, 0, "价格触发", "当 卖一价<=3500 时以 对手价 买订立"},
        ConditionTextCase{"BidThreeDecimals", 0, 1, 1, -1, 3, "价格触发",
                          "当 买一价>=3500.126 时以 对手价 调整-1价位 买订立"},
        ConditionTextCase{"FixedPrice", 2, 0, 2, 0, 1, "开盘触发", "当开盘时以 3499.5 买订立"},
        ConditionTextCase{"OwnSide", 3, 0, 3, 4, 2, "时间触发", "当时间到达 14:05:09 时以 挂单价 买订立"},
        ConditionTextCase{"LimitUp", 2, 0, 5, 0, 2, "开盘触发", "当开盘时以 涨停价 买订立"},
        ConditionTextCase{"LimitDown", 2, 0, 6, 0, 2, "开盘触发", "当开盘时以 跌停价 买订立"},
        ConditionTextCase{"UnknownTrigger", 7, 0, 1, 0, 2, "未知", "对手价 买订立"}),
    [](const ::testing::TestParamInfo<ConditionTextCase> &param) { return std::string(param.param.name); });

// --- Deleting ---------------------------------------------------------------------------

TEST_F(CheckListTest, DeletingAKeptOrderLogsAndSavesItsFile) {
  Populate();
  // The expected size is 6 plus 288 for each saved order; deleting one takes 288 away.
  ASSERT_EQ(FileSize("Pending.dat"), 6u + 2 * 288);
  // Returns the row to keep in view: the list shrinks to 10 rows, so last visible row 10 becomes
  // 9.
  EXPECT_EQ(list->DeleteRow(0, 10), 9);
  EXPECT_EQ(LogsOf(tradelog::kKeptChannel), (std::vector<std::string>{"2|登录前|10000001"}));
  EXPECT_EQ(FileSize("Pending.dat"), 6u + 288);
  EXPECT_EQ(host.ordersChanged, 1);
  EXPECT_EQ(session->Orders().GetCount(), 2);
  EXPECT_EQ(list->Rows().size(), 10u);
  EXPECT_EQ(list->Rows()[0].data, 100010000);  // the other kept order, now at index 1
  EXPECT_EQ(list->Rows()[0].condition, "开盘后, 以价格 12.250 卖转让");
}

TEST_F(CheckListTest, DeletingAStopItemUnlinksItAndSavesThePositionsFile) {
  Populate();
  // Deletes position 1's first stop record; the remaining one is the take-profit 3800 item, and
  // the list of 10 rows keeps row 4 in view.
  EXPECT_EQ(list->DeleteRow(3, 4), 4);
  EXPECT_EQ(LogsOf(tradelog::kStopChannel), (std::vector<std::string>{"2|登录前"}));
  const StopOrderPointer *chain = session->Positions().GetData()[1].Stops;
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->CountItems(), 1);
  EXPECT_DOUBLE_EQ(chain->first->order.TakeProfit, 3800);
  // The stop file shrinks to 8 plus 56 for its one remaining record.
  EXPECT_EQ(FileSize("stoporder/cu150921.sto"), 8u + 56);
  EXPECT_EQ(Data(), (std::vector<int>{100010000, 100020000, 0, 200010000, 200030000, 0, 300050000, 300040000,
                                      300030000, 300000000}));
}

TEST_F(CheckListTest, DeletingAConditionOrderRemovesItAndSavesTheList) {
  Populate();
  ASSERT_EQ(FileSize("DEALLIST.SET"), 6u + 6 * 128);
  // Row 8 is condition index 4; last visible row 3 is still inside the 10 remaining rows, so it is
  // returned as it is.
  EXPECT_EQ(list->DeleteRow(8, 3), 3);  // the opening trigger at index 4
  EXPECT_EQ(LogsOf(tradelog::kConditionChannel), (std::vector<std::string>{"2|登录前"}));
  ASSERT_EQ(ConditionOrderList().GetCount(), 5);
  EXPECT_EQ(FileSize("DEALLIST.SET"), 6u + 5 * 128);
  EXPECT_EQ(Data(), (std::vector<int>{100010000, 100020000, 0, 200010000, 200010001, 200030000, 0, 300040000,
                                      300030000, 300000000}));
  EXPECT_EQ(list->Rows()[7].caption, "价格触发");  // what was index 5
}

TEST_F(CheckListTest, RowsWithoutDataDeleteNothing) {
  Populate();
  const std::vector<int> before = Data();
  // A separator, a negative row and a row past the end return the last visible row unchanged and
  // log nothing.
  EXPECT_EQ(list->DeleteRow(2, 10), 10);  // a separator
  EXPECT_EQ(list->DeleteRow(-1, 10), 10);
  EXPECT_EQ(list->DeleteRow(99, 10), 10);
  EXPECT_EQ(Data(), before);
  EXPECT_TRUE(host.logs.empty());
}

TEST_F(CheckListTest, ClickOnARowThatNoLongerShowsItsOrderDeletesNothing) {
  Populate();
  // An order leaves the list while the check list is shown: the kept
  // orders move down one index.
  session->Orders().RemoveAt(0, 1);
  // The row still holds index 1, which now holds another order, so nothing is deleted or saved;
  // the list is rebuilt, and its first row now holds index 0.
  EXPECT_EQ(list->DeleteRow(0, 10), 10);
  EXPECT_TRUE(host.logs.empty());
  EXPECT_EQ(session->Orders().GetCount(), 2);
  EXPECT_EQ(FileSize("Pending.dat"), 6u + 2 * 288);
  // The list shows the orders where they are now; a second click deletes.
  ASSERT_EQ(list->Rows()[0].data, 100000000);
  EXPECT_EQ(list->DeleteRow(0, 10), 9);
  EXPECT_EQ(LogsOf(tradelog::kKeptChannel), (std::vector<std::string>{"2|登录前|10000001"}));
  EXPECT_EQ(session->Orders().GetCount(), 1);
}

TEST_F(CheckListTest, DeletingEveryRowDownToTheLastLeavesAnEmptyList) {
  Populate();
  // At most 20 rounds, so the loop ends even if a delete fails to shrink the list.
  for (int guard = 0; guard < 20 && !list->Rows().empty(); ++guard) {
    // The last row is always a data row; delete it while it is in view.
    const int last = static_cast<int>(list->Rows().size()) - 1;
    const int shown = list->DeleteRow(last, last);
    EXPECT_EQ(shown, static_cast<int>(list->Rows().size()) - 1);
  }
  EXPECT_TRUE(list->Rows().empty());
  // Order "11", which was never kept, stays, and so do the paused and by-hand condition orders,
  // which have no rows. The files fall back to their empty sizes.
  EXPECT_EQ(session->Orders().GetCount(), 1);
  EXPECT_EQ(ConditionOrderList().GetCount(), 2);  // the paused and the pre-placed stay
  EXPECT_EQ(FileSize("Pending.dat"), 6u);
  EXPECT_EQ(FileSize("stoporder/cu150921.sto"), 8u);
  EXPECT_EQ(FileSize("stoporder/rb160131.sto"), 8u);
  // Nothing left: a click on an empty list changes nothing.
  EXPECT_EQ(list->DeleteRow(0, 0), -1);
}

TEST_F(CheckListTest, DeletingTheOnlyRowLeavesAnEmptyListWithoutScrolling) {
  ASSERT_GE(session->Orders().Add(Order("10000001", 'p', "cu1509", '0', '0', 3500, 1)), 0);
  list->FillPendingOrderList();
  ASSERT_EQ(list->Rows().size(), 1u);
  // One row deleted leaves none, and the scroll row for an empty list is -1.
  EXPECT_EQ(list->DeleteRow(0, 0), -1);
  EXPECT_TRUE(list->Rows().empty());
  EXPECT_EQ(session->Orders().GetCount(), 0);
}

TEST_F(CheckListTest, DeleteAllEmptiesEverythingAndSavesEachFile) {
  Populate();
  // Writes one record each for kept orders, stops and conditions, and calls the view-change hook
  // once. Unlike deleting rows it also removes the paused and by-hand condition orders.
  list->DeleteAll();
  EXPECT_TRUE(list->Rows().empty());
  EXPECT_EQ(host.logs, (std::vector<std::string>{"3008 2|登录前|", "3009 2|登录前", "3010 2|登录前"}));
  ASSERT_EQ(session->Orders().GetCount(), 1);
  EXPECT_STREQ(session->Orders().GetData()[0].OrderNo, "11");
  EXPECT_EQ(host.ordersChanged, 1);
  for (int i = 0; i < session->Positions().GetCount(); ++i) {
    const StopOrderPointer *chain = session->Positions().GetData()[i].Stops;
    EXPECT_TRUE(chain == nullptr || chain->first == nullptr) << i;
  }
  EXPECT_EQ(ConditionOrderList().GetCount(), 0);
  EXPECT_EQ(FileSize("Pending.dat"), 6u);
  EXPECT_EQ(FileSize("DEALLIST.SET"), 6u);
  EXPECT_EQ(FileSize("stoporder/cu150921.sto"), 8u);
  EXPECT_EQ(FileSize("stoporder/rb160131.sto"), 8u);
  list->FillPendingOrderList();
  EXPECT_TRUE(list->Rows().empty());
}

TEST_F(CheckListTest, InstrumentOfARow) {
  // Kept orders find their instrument through the contract table by code, stop rows take the
  // position's, and condition rows take the order's. Separators and rows past the end return
  // false.
  Populate();
  session->Positions().GetData()[1].Instrument.market = 2;
  session->Positions().GetData()[1].Instrument.index = 9;
  ConditionOrderList().GetData()[5].Instrument.market = 3;
  STKPTR instrument;
  ASSERT_TRUE(list->RowInstrument(0, &instrument));  // cu1509 through the contract table
  EXPECT_EQ(instrument.market, 1);
  EXPECT_EQ(instrument.index, 5);
  EXPECT_FALSE(list->RowInstrument(1, &instrument));  // AB1509 is not in the table
  ASSERT_TRUE(list->RowInstrument(3, &instrument));
  EXPECT_EQ(instrument.market, 2);
  EXPECT_EQ(instrument.index, 9);
  ASSERT_TRUE(list->RowInstrument(7, &instrument));
  EXPECT_EQ(instrument.market, 3);
  EXPECT_FALSE(list->RowInstrument(2, &instrument));
  EXPECT_FALSE(list->RowInstrument(50, &instrument));
}

struct ScrollCase {
  int lastVisible;
  int count;
  int expected;
};

class ScrollRows : public ::testing::TestWithParam<ScrollCase> {};

// The result is lastVisible clamped to 0..count-1, and -1 when the list is empty: {9, 9} gives 8
// and {-1, 4} gives 0.
TEST_P(ScrollRows, LastVisibleRowClampedToTheList) {
  EXPECT_EQ(CheckListScrollRow(GetParam().lastVisible, GetParam().count), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScrollRows,
                         ::testing::Values(ScrollCase{5, 10, 5}, ScrollCase{9, 9, 8}, ScrollCase{12, 3, 2},
                                           ScrollCase{0, 1, 0}, ScrollCase{0, 0, -1}, ScrollCase{4, 0, -1},
                                           ScrollCase{-1, 4, 0}));

}  // namespace

}  // namespace pending_order_check_list_test
