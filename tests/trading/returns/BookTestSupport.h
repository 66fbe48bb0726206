// Shared helpers of the order, trade and position keeping tests: a contract
// table of three contracts (cu2701 on an exchange that settles close-today
// separately, sr705 and IF2612 on plain ones), an adapter whose
// ProcessCloseToday answers for SHFE only, a host that records what it is
// told, and builders of orders, trades and position records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "core/env/UserFolder.h"
#include "tests/support/ProgramTree.h"
#include "tests/trading/FakeAdapter.h"
#include "trading/contracts/ContractTable.h"
#include "trading/returns/TradeBook.h"

namespace booktest {

// Implements every TradeBookHost callback by recording it. Indices go into vectors, rebuild and
// change notices into counters, and logs into strings of the form "code text". Tests compare these
// records to see which notices the book sent.
class RecordingHost : public TradeBookHost {
 public:
  void TradeLog(int code, const char *text) override { logs.push_back(std::to_string(code) + " " + text); }
  void OrderChanged(int index) override { changedOrders.push_back(index); }
  void OrderAdded(int index) override { addedOrders.push_back(index); }
  void OrdersRebuilt() override { ++ordersRebuilt; }
  void TradeAdded(int index) override { addedTrades.push_back(index); }
  void TradesRebuilt() override { ++tradesRebuilt; }
  void PositionChanged(int index) override { changedPositions.push_back(index); }
  void PositionsRebuilt() override { ++positionsRebuilt; }
  void ClosableChanged() override { ++closableChanged; }
  void HoldingsChanged() override { ++holdingsChanged; }
  void DealArrived(const Trade_Lite &) override { ++deals; }
  // A null order is recorded as '-', so a call without an order still shows up in the list.
  void OnScriptOrderStatus(const CZenkOrderField *order) override {
    scriptStatus.push_back(order != nullptr ? order->OrderStatus : '-');
  }
  bool HasStopOrderRight() override { return stopRight; }
  // The stop and its instrument code go into two parallel vectors, so the same index refers to the
  // same call in both.
  void AddStopOrder(InvestorPosition_Lite &position, const NewHoldingStop &stop) override {
    stops.push_back(stop);
    stopCodes.push_back(position.InstrumentID);
  }
  // Only the removed flag of each call is kept; the position itself is not recorded.
  void PositionReduced(InvestorPosition_Lite &, bool removed) override { reduced.push_back(removed); }

  std::vector<std::string> logs;
  std::vector<int> changedOrders, addedOrders, addedTrades, changedPositions;
  int ordersRebuilt = 0, tradesRebuilt = 0, positionsRebuilt = 0, closableChanged = 0, holdingsChanged = 0;
  int deals = 0;
  std::vector<char> scriptStatus;
  bool stopRight = false;
  std::vector<NewHoldingStop> stops;
  std::vector<std::string> stopCodes;
  std::vector<bool> reduced;
};

// Returns 1 only for the exact, case-sensitive text "SHFE". SetUp installs it as
// ProcessCloseToday, so among the three contracts only cu2701's exchange answers 1.
inline int CloseTodayOnShfe(const char *exchange) { return std::strcmp(exchange, "SHFE") == 0 ? 1 : 0; }

// The memset leaves every field that is not set here at zero. The strcpy calls need code and
// exchange to fit their arrays.
inline CContractInfo Contract(const char *code, const char *exchange, int multiple, double tick) {
  CContractInfo c;
  std::memset(static_cast<void *>(&c), 0, sizeof c);
  std::strcpy(c.InstrumentID, code);
  std::strcpy(c.ExchangeID, exchange);
  c.VolumeMultiple = multiple;
  c.PriceTick = tick;
  c.DefaultVolume = 1;
  return c;
}

// Installs the three contracts as the contract table.
inline void InstallContracts() {
  // Frees any earlier table first, so each test starts with exactly these three contracts.
  FreeContractTable();
  const CContractInfo contracts[] = {Contract("cu2701", "SHFE", 5, 10), Contract("sr705", "CZCE", 10, 1),
                                     Contract("IF2612", "CFFEX", 300, 0.2)};
  // The table is a MemAlloc'd copy sized for exactly three entries. ContractCount must match the
  // array length, and TearDown frees the table.
  ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof contracts));
  std::memcpy(static_cast<void *>(ContractTable), contracts, sizeof contracts);
  ContractCount = 3;
}

// The exchange is picked from the code alone: "cu2701" gets SHFE and every other code gets CZCE,
// including IF2612. InsertTime is always "09:30:00", which the tests later expect as the trade
// time and as the kept insert time.
inline CZenkOrderField Order(const char *no, const char *code, char direction, char offset, double price, int volume,
                             int traded, char status, char submit = '3') {
  CZenkOrderField o;
  std::memset(&o, 0, sizeof o);
  std::strcpy(o.OrderNo, no);
  std::strcpy(o.InstrumentID, code);
  std::strcpy(o.ExchangeID, std::strcmp(code, "cu2701") == 0 ? "SHFE" : "CZCE");
  o.Direction = direction;
  o.OffsetFlag = offset;
  o.HedgeFlag = '1';
  o.PriceKind = '2';
  o.LimitPrice = price;
  o.VolumeOrdered = volume;
  o.VolumeTraded = traded;
  o.OrderStatus = status;
  o.SubmitStatus = submit;
  std::strcpy(o.InsertTime, "09:30:00");
  return o;
}

// No exchange is set on the trade. The order number defaults to "1" and the time to "10:00:00".
inline Trade_Lite Trade(const char *tradeNo, const char *code, char direction, char offset, double price, int volume,
                        const char *orderNo = "1", const char *time = "10:00:00") {
  Trade_Lite t;
  std::memset(&t, 0, sizeof t);
  std::strcpy(t.InstrumentID, code);
  t.Direction = direction;
  t.OffsetFlag = offset;
  t.HedgeFlag = '1';
  std::strcpy(t.OrderNo, orderNo);
  std::strcpy(t.TradeNo, tradeNo);
  std::strcpy(t.TradeTime, time);
  t.Price = price;
  t.Volume = volume;
  return t;
}

// Takes open and hold prices separately, so a test can tell which one ended up in which average.
inline CZenkInvestorPositionField PositionRecord(const char *code, char direction, int volume, double open,
                                                 double hold) {
  CZenkInvestorPositionField f;
  std::memset(&f, 0, sizeof f);
  std::strcpy(f.InstrumentID, code);
  f.Direction = direction;
  f.HedgeFlag = '1';
  f.Volume = volume;
  f.OpenPrice = open;
  f.HoldPrice = hold;
  return f;
}

// All four averages get the same price, so any later change to one of them shows. The date
// argument goes into PositionDate.
inline InvestorPosition_Lite Position(const char *code, char direction, uint8_t date, int volume, double price) {
  InvestorPosition_Lite p;
  std::memset(static_cast<void *>(&p), 0, sizeof p);
  std::strcpy(p.InstrumentID, code);
  p.Direction = direction;
  p.HedgeFlag = '1';
  p.PositionDate = date;
  p.Volume = volume;
  p.OpenAvgPrice = p.HoldAvgPrice = p.OpenAvgPriceEarlier = p.HoldAvgPriceEarlier = price;
  return p;
}

// The lists, a book over them with a recording host, the contract table and
// a user folder with an investor folder.
class BookTest : public ::testing::Test {
 protected:
  // SetUserFolder must run before the tree writes under ZenkUser and before Folder() reads
  // UserFolder. The host and investor folder are given to the book before any test body uses it.
  void SetUp() override {
    SetUserFolder(kDefaultUserFolder);
    TraderDllApi.ProcessCloseToday = CloseTodayOnShfe;
    InstallContracts();
    tree.Write("ZenkUser/inv1/keep.txt", "");
    book.SetHost(&host);
    book.SetInvestorFolder(Folder());
  }
  void TearDown() override { FreeContractTable(); }

  // The investor folder path is UserFolder followed by "inv1" and a backslash.
  static std::string Folder() { return std::string(UserFolder) + "inv1\\"; }

  // These accessors do no bounds check, so tests assert the count before reading an element.
  const InvestorPosition_Lite &P(int i) { return positions.GetData()[i]; }
  const CZenkOrderField &O(int i) { return orders.GetData()[i]; }
  const Trade_Lite &T(int i) { return trades.GetData()[i]; }

  ProgramTree tree;
  tradingtest::FakeAdapter adapter;
  EArray<CZenkOrderField> orders{kOrderListCapacity};
  EArray<Trade_Lite> trades{kTradeListCapacity};
  EArray<InvestorPosition_Lite> positions{kPositionListCapacity};
  RecordingHost host;
  // Declared after the three lists and the host. Members are built in declaration order, so the
  // lists already exist when the book is given them.
  TradeBook book{orders, trades, positions};
};

}  // namespace booktest
