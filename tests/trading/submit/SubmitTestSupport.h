// Shared pieces of the submission tests: a program tree with the demo
// market, a contract table built from it, a fake OrderInsert that records
// its calls and answers from a script, and a message-box sink that records
// the boxes and answers them from a script.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "core/env/UserFolder.h"
#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "platform/user/MessageBox.h"
#include "tests/market/store/StoreTree.h"
#include "tests/support/ProgramTree.h"
#include "tests/trading/FakeAdapter.h"
#include "tools/demomarket/DemoMarket.h"
#include "trading/contracts/ContractTable.h"
#include "trading/link/TraderDllApi.h"
#include "trading/submit/OrderPrice.h"

namespace submittest {

// One call of OrderInsert as the adapter saw it.
struct InsertCall {
  std::string code;
  std::string exchange;
  double price = 0;
  int volume = 0;
  char direction = 0;
  char offset = 0;
  char hedge = 0;
  char priceType = 0;
  std::vector<char> message;  // the message buffer on entry (1,024 bytes)
};

// An answer of OrderInsert: 0 with an order number, else a refusal text.
struct InsertAnswer {
  int result = 0;
  std::string text;  // order number or refusal
  bool floodBuffers = false;  // fill both buffers to their last byte, no NUL
};

struct InsertScript {
  std::vector<InsertCall> calls;
  std::deque<InsertAnswer> answers;  // empty: accepted with the next number
  int nextNumber = 501;
  std::vector<std::string> closeTodayExchanges{"SHFE"};
};

inline InsertScript &Script() {
  static InsertScript script;
  return script;
}

inline int FakeOrderInsert(const char *code, const char *exchange, double price, int volume, char direction,
                           char offset, char hedge, char priceType, char *orderRef, char *message) {
  InsertCall call{code, exchange, price, volume, direction, offset, hedge, priceType,
                  std::vector<char>(message, message + 1024)};
  Script().calls.push_back(call);
  InsertAnswer answer;
  if (!Script().answers.empty()) {
    answer = Script().answers.front();
    Script().answers.pop_front();
  } else {
    answer.text = std::to_string(Script().nextNumber++);
  }
  char *target = answer.result == 0 ? orderRef : message;
  if (answer.floodBuffers) {
    std::memset(orderRef, '7', 1024);
    std::memset(message, 'x', 1024);
  }
  std::memcpy(target, answer.text.c_str(), answer.text.size() + (answer.floodBuffers ? 0 : 1));
  return answer.result;
}

inline int FakeProcessCloseToday(const char *exchange) {
  for (const std::string &e : Script().closeTodayExchanges) {
    if (e == exchange) return 1;
  }
  return 0;
}

struct Box {
  std::string title;
  std::string text;
  UINT type = 0;
};

// Records every box; YES/NO boxes take the next scripted answer (IDYES when
// none is left), others IDOK.
class BoxRecorder {
 public:
  BoxRecorder() {
    previous_ = SetMessageBoxSink([this](HWND, const char *text, const char *title, UINT type) {
      boxes.push_back(Box{title, text, type});
      if ((type & MB_TYPEMASK) != MB_YESNO) return IDOK;
      if (answers.empty()) return IDYES;
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }
  ~BoxRecorder() { SetMessageBoxSink(previous_); }
  BoxRecorder(const BoxRecorder &) = delete;
  BoxRecorder &operator=(const BoxRecorder &) = delete;

  std::vector<Box> boxes;
  std::deque<int> answers;

 private:
  MessageBoxSink previous_;
};

inline CZenkInstrumentField Instrument(const char *code, const char *exchange, double tick) {
  CZenkInstrumentField f;
  std::memset(&f, 0, sizeof f);
  std::strcpy(f.InstrumentID, code);
  std::strcpy(f.ExchangeID, exchange);
  f.VolumeMultiple = 10;
  f.PriceTick = tick;
  f.Tradable = 1;
  return f;
}

// The demo market loaded, a fake adapter whose OrderInsert and
// ProcessCloseToday are the scripted ones, and a contract table.
class MarketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserFolder(kDefaultUserFolder);
    GetMarketLoadHooks() = MarketLoadHooks{};
    tree.Write("Zenk/cfg/Trading.ini", storetest::TradingIni());
    std::string error;
    ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 12, &error)) << error;
    io = std::make_unique<TDataIO>();
    ASSERT_TRUE(io->Succeeded());
    Script() = InsertScript{};
    TraderDllApi.OrderInsert = FakeOrderInsert;
    TraderDllApi.ProcessCloseToday = FakeProcessCloseToday;
    CurrentHedgeFlag = '1';
  }
  void TearDown() override {
    FreeContractTable();
    io.reset();
    ClearMarketTables();
  }

  // The table of the given contracts (each must resolve to a quote
  // instrument), in the given order.
  void SetContracts(const std::vector<CZenkInstrumentField> &fields) {
    FreeContractTable();
    ContractTable = static_cast<CContractInfo *>(MemAlloc(fields.size() * sizeof(CContractInfo)));
    ContractCount = static_cast<int>(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      ASSERT_TRUE(MakeContractInfo(fields[i], "..\\..\\ZenkUser\\inv1\\Consign.ini", &ContractTable[i]))
          << fields[i].InstrumentID;
    }
  }

  // Sets the quote of a contract in prices (converted by its divisor).
  static void SetQuote(const char *code, double bid, double ask, double last, double preClose, double up,
                       double down) {
    const CContractInfo *c = FindContractInfo(code);
    ASSERT_NE(c, nullptr);
    StkQuoteRecord *q = c->Instrument.GetQuote();
    ASSERT_NE(q, nullptr);
    const double d = PriceDivisor(c->Instrument.GetNameRecord());
    auto units = [d](double v) { return static_cast<int32_t>(v * d + (v < 0 ? -0.5 : 0.5)); };
    q->bid[0].price = units(bid);
    q->ask[0].price = units(ask);
    q->last = units(last);
    q->preClose = units(preClose);
    q->limitUp = units(up);
    q->limitDown = units(down);
  }

  ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  tradingtest::FakeAdapter adapter;
};

}  // namespace submittest
