// Shared pieces of the condition-order tests: the standard test markets
// loaded, a contract table over three of their instruments (cu1509 and
// AB1509 of market 1, HSI1509 of market 2, prices in hundredths), a trade
// session logged in as investor "inv1" with trading ready, the task engine
// over its order list with a recording OrderInsert, and a host that records
// the trade-log records and answers the right and the clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "core/env/UserFolder.h"
#include "market/store/MarketData.h"
#include "orders/TradeLog.h"
#include "orders/conditions/ConditionOrders.h"
#include "orders/tasks/OrderScript.h"
#include "platform/user/MessageBox.h"
#include "tests/market/store/StoreTree.h"
#include "tests/trading/FakeAdapter.h"
#include "tests/trading/NullTradePanel.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/TradeSession.h"

namespace conditiontest {

struct InsertCall {
  std::string code;
  double price;
  int volume;
  char direction;
  char offset;
};

inline std::vector<InsertCall> &Inserts() {
  static std::vector<InsertCall> calls;
  return calls;
}

inline int RecordingInsert(const char *code, const char *, double price, int volume, char direction, char offset, char,
                           char, char *orderRef, char *) {
  Inserts().push_back({code, price, volume, direction, offset});
  std::snprintf(orderRef, 16, "%zu", 700 + Inserts().size());
  return 0;
}

using NullPanel = NullTradePanel;

class RecordingHost : public ConditionOrderHost {
 public:
  bool HasConditionOrderRight() override { return right; }
  void TradeLog(int code, const std::string &text) override { logs.push_back(std::to_string(code) + " " + text); }
  void ConditionOrdersFired() override { ++fired; }
  SYSTEMTIME LocalTime() override { return now; }

  // The records of one code, in order.
  std::vector<std::string> LogsOf(int code) const {
    std::vector<std::string> out;
    const std::string prefix = std::to_string(code) + " ";
    for (const std::string &l : logs) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    }
    return out;
  }

  bool right = true;
  std::vector<std::string> logs;
  int fired = 0;
  SYSTEMTIME now{2026, 12, 1, 14, 10, 15, 42, 125};
};

inline CContractInfo MakeContract(const char *code, const char *exchange, double tick, uint8_t market,
                                  uint16_t index) {
  CContractInfo c;
  std::memset(static_cast<void *>(&c), 0, sizeof c);
  std::strcpy(c.InstrumentID, code);
  std::strcpy(c.ExchangeID, exchange);
  c.VolumeMultiple = 10;
  c.PriceTick = tick;
  c.DefaultVolume = 1;
  c.Instrument = STKPTR(market, index);
  return c;
}

// A condition order of cu1509: buy to open 2 at the counterparty price when
// the last price is at or above 3500 on three ticks.
inline ConditionOrder Order(const char *code = "cu1509", uint8_t trigger = conditiontrigger::kPriceAtLeast,
                            double triggerPrice = 3500, uint8_t ticks = 3) {
  ConditionOrder o;
  std::memset(static_cast<void *>(&o), 0, sizeof o);
  std::snprintf(o.InstrumentID, sizeof o.InstrumentID, "%s", code);
  o.Direction = '0';
  o.OffsetFlag = '0';
  o.HedgeFlag = '1';
  o.PriceWord = conditionprice::kLast;
  o.TickCount = ticks;
  o.TriggerKind = trigger;
  o.TriggerPrice = triggerPrice;
  o.PriceKind = scriptprice::kCounterpartyPlus;
  o.Volume = 2;
  o.TimeOut = 5;
  o.ReInput = 1;
  o.TimeStamp = SYSTEMTIME{2026, 12, 1, 14, 9, 1, 2, 0};
  const CContractInfo *contract = FindContractInfo(code);
  o.Instrument = contract != nullptr ? contract->Instrument : STKPTR();
  return o;
}

// A time of day as the trigger bytes hold it.
inline uint32_t TimeOfDay(int hour, int minute, int second) {
  SYSTEMTIME t{2026, 12, 1, 14, static_cast<WORD>(hour), static_cast<WORD>(minute), static_cast<WORD>(second), 0};
  return CTime32(t).value;
}

class ConditionTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Load());
    SetUserFolder(kDefaultUserFolder);
    TraderDllApi.OrderInsert = RecordingInsert;
    Inserts().clear();
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *title, UINT) {
      boxes.push_back(std::string(title) + ": " + text);
      return IDOK;
    });
    Restart();
  }

  // The contract table of the three contracts (the session's set-up at the
  // investor report empties it).
  static void InstallContracts() {
    FreeContractTable();
    const CContractInfo contracts[] = {MakeContract("cu1509", "SHFE", 10, 1, 1), MakeContract("AB1509", "DCE", 1, 1, 0),
                                       MakeContract("HSI1509", "HKEX", 1, 2, 0)};
    ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof contracts));
    std::memcpy(static_cast<void *>(ContractTable), contracts, sizeof contracts);
    ContractCount = 3;
  }

  void TearDown() override {
    conditions.reset();
    engine.reset();
    session.reset();
    ConditionOrderList().Clear();
    FreeContractTable();
    SetMessageBoxSink(previousSink_);
    StoreTest::TearDown();
  }

  // New objects of the main window for investor "inv1", trading ready, as
  // after a restart of the program (the list is empty until loaded).
  void Restart() {
    conditions.reset();
    engine.reset();
    ConditionOrderList().Clear();
    session = std::make_unique<TradeSession>(nullptr, &panel_);
    tradingtest::Fake().queryResult = 0;
    std::vector<char> record(sizeof(CZenkInvestorInfoField), '\0');
    record[0] = '1';
    record[1] = '0';
    session->OnTradeReturn(9, reinterpret_cast<LPARAM>(record.data()));
    ASSERT_EQ(session->InvestorID(), "inv1");
    InstallContracts();
    session->StartTrading();
    engine = std::make_unique<OrderScriptEngine>(session->Orders(), &scriptHost, nullptr);
    conditions = std::make_unique<ConditionOrders>(nullptr, session.get(), engine.get(), &host);
  }

  // Appends orders to the list and saves it.
  void Arm(const std::vector<ConditionOrder> &orders) {
    for (const ConditionOrder &o : orders) ASSERT_GE(ConditionOrderList().Add(o), 0);
    ASSERT_TRUE(conditions->SaveConditionOrders());
  }

  std::filesystem::path File(const std::string &name) const { return tree.Path("ZenkUser/inv1/" + name); }
  std::string FileBytes(const std::string &name) const { return ReadHostFile(File(name)); }

  static std::string Stored(const std::vector<ConditionOrder> &orders, const char (&magic)[6] = kConditionListMagic) {
    std::string bytes(magic, 6);
    for (const ConditionOrder &o : orders) {
      bytes.append(reinterpret_cast<const char *>(static_cast<const ConditionOrder_Save_14 *>(&o)), 128);
    }
    return bytes;
  }

  std::vector<std::string> ListedCodes() const {
    std::vector<std::string> codes;
    for (int i = 0; i < ConditionOrderList().GetCount(); ++i) codes.push_back(ConditionOrderList().GetData()[i].InstrumentID);
    return codes;
  }

  // A new quote of a contract in prices; the quote before it moves into the
  // recent trades as the quote client moves it.
  void Tick(const char *code, double last, double bid, double ask) {
    const CContractInfo *c = FindContractInfo(code);
    ASSERT_NE(c, nullptr);
    StkQuoteRecord *q = c->Instrument.GetQuote();
    ASSERT_NE(q, nullptr);
    RecentTradesRecord &r = GetMarketData(c->Instrument.market)->recentTrades[c->Instrument.index];
    if (q->last != 0) {
      for (int i = 4; i > 0; --i) {
        r.prices[i] = r.prices[i - 1];
        r.bids[i] = r.bids[i - 1];
        r.asks[i] = r.asks[i - 1];
      }
      r.prices[0] = q->last;
      r.bids[0] = q->bid[0].price != 0 ? q->bid[0].price : q->last;
      r.asks[0] = q->ask[0].price != 0 ? q->ask[0].price : q->last;
    }
    auto units = [](double v) { return static_cast<int32_t>(v * 100 + 0.5); };
    q->last = units(last);
    q->bid[0].price = units(bid);
    q->ask[0].price = units(ask);
  }
  // Forgets the quotes and recent trades of a contract.
  void ClearQuote(const char *code) {
    const CContractInfo *c = FindContractInfo(code);
    ASSERT_NE(c, nullptr);
    std::memset(static_cast<void *>(c->Instrument.GetQuote()), 0, sizeof(StkQuoteRecord));
    std::memset(static_cast<void *>(&GetMarketData(c->Instrument.market)->recentTrades[c->Instrument.index]), 0,
                sizeof(RecentTradesRecord));
  }

  tradingtest::FakeAdapter adapter_;
  NullPanel panel_;
  MessageBoxSink previousSink_;
  OrderScriptHost scriptHost;
  RecordingHost host;
  std::unique_ptr<TradeSession> session;
  std::unique_ptr<OrderScriptEngine> engine;
  std::unique_ptr<ConditionOrders> conditions;
  std::vector<std::string> boxes;
};

}  // namespace conditiontest
