// Order returns (kind 21) and trade returns (kind 22) handled by the trade
// book with 1,000 working orders and 200 positions, each next to copying
// the same records into a list in the same run; the counter "ratio" is the
// handling time per record over the copy time per record.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "core/base/Memory.h"
#include "trading/contracts/ContractTable.h"
#include "trading/link/TraderDllApi.h"
#include "trading/returns/TradeBook.h"

namespace {

constexpr int kContracts = 200;
constexpr int kOrders = 1000;

int NoCloseToday(const char *) { return 0; }

std::string Code(int i) {
  char code[16];
  std::snprintf(code, sizeof code, "p%03d%s", i, "705");
  return code;
}

// 200 contracts, 200 long positions of 50, 1,000 working orders: for each
// contract two close sells and three open buys.
struct Book {
  EArray<CZenkOrderField> orders{kOrders};
  EArray<Trade_Lite> trades{1024};
  EArray<InvestorPosition_Lite> positions{kContracts};
  TradeBook book{orders, trades, positions};
  std::vector<CZenkOrderField> returns;  // one full return per working order
  std::vector<Trade_Lite> fills;         // an open and a close of 1 per position

  Book() {
    TraderDllApi.ProcessCloseToday = NoCloseToday;
    char folder[] = "/tmp/zk_bench_returnsXXXXXX";
    if (mkdtemp(folder) != nullptr) book.SetInvestorFolder(std::string(folder) + "/");
    FreeContractTable();
    ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof(CContractInfo) * kContracts));
    for (int i = 0; i < kContracts; ++i) {
      CContractInfo &c = ContractTable[i];
      std::memset(static_cast<void *>(&c), 0, sizeof c);
      std::strcpy(c.InstrumentID, Code(i).c_str());
      std::strcpy(c.ExchangeID, "CZCE");
      c.VolumeMultiple = 10;
      c.PriceTick = 1;
    }
    ContractCount = kContracts;
    for (int i = 0; i < kContracts; ++i) {
      InvestorPosition_Lite p;
      std::memset(static_cast<void *>(&p), 0, sizeof p);
      std::strcpy(p.InstrumentID, Code(i).c_str());
      p.Direction = '2';
      p.HedgeFlag = '1';
      p.Volume = 50;
      p.OpenAvgPrice = p.HoldAvgPrice = p.OpenAvgPriceEarlier = p.HoldAvgPriceEarlier = 6000;
      positions.Add(p);
    }
    for (int k = 0; k < kOrders; ++k) {
      CZenkOrderField o;
      std::memset(&o, 0, sizeof o);
      std::snprintf(o.OrderNo, sizeof o.OrderNo, "%d", 100000 + k);
      std::strcpy(o.InstrumentID, Code(k % kContracts).c_str());
      std::strcpy(o.ExchangeID, "CZCE");
      std::strcpy(o.InsertTime, "09:30:00");
      std::snprintf(o.SecondRef, sizeof o.SecondRef, "EX%d", k);
      const bool close = k / kContracts < 2;
      o.Direction = close ? '1' : '0';
      o.OffsetFlag = close ? '1' : '0';
      o.HedgeFlag = '1';
      o.PriceKind = '2';
      o.LimitPrice = close ? 6100 : 5900;
      o.VolumeOrdered = 3;
      o.SubmitStatus = '3';
      o.OrderStatus = '3';
      book.OrderStreamRecord(o);
      returns.push_back(o);
    }
    book.OrderStreamEnd();
    for (int i = 0; i < kContracts; ++i) {
      for (int side = 0; side < 2; ++side) {
        Trade_Lite t;
        std::memset(&t, 0, sizeof t);
        std::strcpy(t.InstrumentID, Code(i).c_str());
        t.Direction = side == 0 ? '0' : '1';
        t.OffsetFlag = side == 0 ? '0' : '1';
        t.HedgeFlag = '1';
        std::snprintf(t.OrderNo, sizeof t.OrderNo, "%d", 100000 + i + (side == 0 ? 2 * kContracts : 0));
        std::snprintf(t.TradeNo, sizeof t.TradeNo, "%d", 500000 + 2 * i + side);
        std::strcpy(t.TradeTime, "10:00:00");
        t.Price = 6000;
        t.Volume = 1;
        fills.push_back(t);
      }
    }
    // Every order time is known to the insert-time file from here on.
    for (const CZenkOrderField &o : returns) book.OrderReturn(o);
  }
};

Book &TheBook() {
  static Book *book = new Book;
  return *book;
}

// Nanoseconds to copy one record into a list slot, the same records in turn.
template <typename T>
double CopyNs(const std::vector<T> &records) {
  EArray<T> list(static_cast<int>(records.size()));
  list.SetCount(static_cast<int>(records.size()));
  constexpr int kRounds = 2000;
  const double start = bench::NowNs();
  for (int r = 0; r < kRounds; ++r) {
    for (size_t i = 0; i < records.size(); ++i) list.SetAt(static_cast<int>(i), records[i]);
    benchmark::DoNotOptimize(list.GetData());
    benchmark::ClobberMemory();
  }
  return (bench::NowNs() - start) / (static_cast<double>(kRounds) * static_cast<double>(records.size()));
}

void BM_OrderReturns(benchmark::State &state) {
  Book &b = TheBook();
  const double copy = CopyNs(b.returns);
  size_t n = 0;
  double spent = 0;
  for (auto _ : state) {
    const double start = bench::NowNs();
    for (const CZenkOrderField &o : b.returns) b.book.OrderReturn(o);
    spent += bench::NowNs() - start;
    n += b.returns.size();
  }
  state.SetItemsProcessed(static_cast<int64_t>(n));
  state.counters["copy_ns"] = copy;
  state.counters["ratio"] = spent / static_cast<double>(n) / copy;
}
BENCHMARK(BM_OrderReturns)->Unit(benchmark::kMicrosecond);

void BM_TradeReturns(benchmark::State &state) {
  Book &b = TheBook();
  const double copy = CopyNs(b.fills);
  size_t n = 0;
  double spent = 0;
  for (auto _ : state) {
    // A trading day's list: each pass starts from an empty one, so that
    // the same trade numbers count again.
    const double start = bench::NowNs();
    b.trades.Clear();
    for (const Trade_Lite &t : b.fills) b.book.TradeReturn(t);
    spent += bench::NowNs() - start;
    n += b.fills.size();
  }
  state.SetItemsProcessed(static_cast<int64_t>(n));
  state.counters["copy_ns"] = copy;
  state.counters["ratio"] = spent / static_cast<double>(n) / copy;
  state.counters["positions"] = b.positions.GetCount();
}
BENCHMARK(BM_TradeReturns)->Unit(benchmark::kMicrosecond);

}  // namespace
