// Small fixtures of the order panel's rules: a contract table and contract
// shortcuts set up in memory, positions, orders and quotes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "trading/contracts/ContractTable.h"
#include "trading/contracts/TradableContracts.h"
#include "trading/records/TradeRecords.h"

namespace ordertest {

// Copies a text into a zeroed field, keeping a terminating NUL.
template <size_t N>
void Put(char (&field)[N], const char *text) {
  // The whole field is zeroed and at most N-1 bytes are copied, so the last byte stays NUL. For
  // example, with N = 8, "abcdefghij" is stored as "abcdefg".
  std::memset(field, 0, N);
  std::memcpy(field, text, strnlen(text, N - 1));
}

// One row of the contract table that ContractScope builds. With the defaults, a test can give just
// a code; market and index form the row's instrument handle through Handle.
struct ContractRow {
  const char *code;
  const char *exchange = "SHFE";
  double tick = 1;
  int defaultVolume = 1;
  int defaultClose = 0;
  int hedgeItem = 0;
  uint8_t market = 1;
  uint16_t index = 0;
  int multiple = 10;
};

// The kind is fixed at 3; only market and index vary between test contracts.
inline STKPTR Handle(uint8_t market, uint16_t index) {
  STKPTR h;
  h.market = market;
  h.kind = 3;
  h.index = index;
  return h;
}

// The process-wide contract table and shortcuts for one test.
class ContractScope {
 public:
  // Any earlier table is freed before the new one is allocated with one entry per row. Each entry
  // is value-initialised before it is filled, so fields a row does not set are zero. The shortcuts
  // are cleared so none from an earlier test remains.
  explicit ContractScope(const std::vector<ContractRow> &rows) {
    FreeContractTable();
    ContractTable = static_cast<CContractInfo *>(MemAlloc(rows.size() * sizeof(CContractInfo)));
    ContractCount = static_cast<int>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      CContractInfo &c = ContractTable[i];
      c = CContractInfo{};
      Put(c.InstrumentID, rows[i].code);
      Put(c.ExchangeID, rows[i].exchange);
      c.PriceTick = rows[i].tick;
      c.DefaultVolume = rows[i].defaultVolume;
      c.DefaultCloseVolume = rows[i].defaultClose;
      c.DefaultHedgeItem = rows[i].hedgeItem;
      c.VolumeMultiple = rows[i].multiple;
      c.Instrument = Handle(rows[i].market, rows[i].index);
    }
    ContractShortcuts().Clear();
  }
  // The table and shortcuts are cleared on exit so the next test starts without them. Copying is
  // deleted because two scopes would both free the one process-wide table.
  ~ContractScope() {
    FreeContractTable();
    ContractShortcuts().Clear();
  }
  ContractScope(const ContractScope &) = delete;
  ContractScope &operator=(const ContractScope &) = delete;

  // Static because the shortcut list is process-wide rather than owned by the scope.
  static void AddShortcut(const char *key, const char *code) {
    ShortContractName s;
    std::memset(&s, 0, sizeof s);
    Put(s.Shortcut, key);
    Put(s.Code, code);
    ContractShortcuts().Add(s);
  }
};

// The defaults describe a speculative position ('1') with nothing frozen and a default-constructed
// instrument handle.
inline InvestorPosition_Lite Position(const char *code, char direction, int date, int volume, int frozen = 0,
                                      char hedge = '1', STKPTR instrument = STKPTR()) {
  InvestorPosition_Lite p{};
  Put(p.InstrumentID, code);
  p.Direction = direction;
  p.HedgeFlag = hedge;
  p.PositionDate = static_cast<uint8_t>(date);
  p.Volume = volume;
  p.FrozenVolume = frozen;
  p.Instrument = instrument;
  return p;
}

// The offset is fixed at open ('0'), the hedge at '1' and the exchange at SHFE; only the fields
// tests vary are parameters.
inline CZenkOrderField Order(const char *code, const char *number, char direction, char status, int ordered,
                             int traded, double price = 0, char submit = '0') {
  CZenkOrderField o;
  std::memset(&o, 0, sizeof o);
  Put(o.InstrumentID, code);
  Put(o.ExchangeID, "SHFE");
  Put(o.OrderNo, number);
  o.Direction = direction;
  o.OffsetFlag = '0';
  o.HedgeFlag = '1';
  o.SubmitStatus = submit;
  o.OrderStatus = status;
  o.VolumeOrdered = ordered;
  o.VolumeTraded = traded;
  o.LimitPrice = price;
  return o;
}

// Replaces the list's contents instead of appending to them.
template <typename T>
void Fill(EArray<T> &list, const std::vector<T> &items) {
  list.Clear();
  for (const T &item : items) list.Add(item);
}

// A quote in prices of one decimal (divisor 10).
inline StkQuoteRecord Quote(double bid, double ask, double last, double preClose, double up = 0, double down = 0) {
  StkQuoteRecord q{};
  // Rounds half away from zero to tenths. For example, 3499.8 × 10 is slightly below 34998, and
  // adding 0.5 truncates to 34998, while -1.25 becomes -13.
  auto units = [](double v) { return static_cast<int32_t>(v * 10 + (v < 0 ? -0.5 : 0.5)); };
  q.bid[0].price = units(bid);
  q.ask[0].price = units(ask);
  q.last = units(last);
  q.preClose = units(preClose);
  q.limitUp = units(up);
  q.limitDown = units(down);
  return q;
}

}  // namespace ordertest
