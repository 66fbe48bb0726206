// One order return into a trading day of 1,000 orders: the trade book
// merges it, the orders list is filled again from the whole order list and
// its visible rows (a list 400 px high) are painted, next to formatting the
// texts of the same rows into plain strings in the same iteration; the
// counter "ratio" is the first time over the second, fill_us and paint_us
// the list's two parts.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/gdi/Text.h"
#include "trading/link/TraderDllApi.h"
#include "trading/panel/TradeLists/TradeListModels.h"
#include "trading/panel/TradeLists/TradeListPaint.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/returns/TradeBook.h"

namespace {

constexpr int kOrders = 1000;
constexpr int kListWidth = 900;
constexpr int kListHeight = 400;
constexpr int kRowHeight = 18;

int NoCloseToday(const char *) { return 0; }

// The orders list of the panel: filled again and its visible rows painted
// whenever the book says the orders changed.
class OrdersView : public TradeBookHost {
 public:
  explicit OrdersView(const EArray<CZenkOrderField> &orders) : orders_(orders) {
    font_ = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    SelectObject(dc_, HGDI(font_));
    int count = 0;
    const TradeListColumn *columns = TradeListColumns(TradeListKind::kOrders, &count);
    for (int i = 0; i < count; ++i) layout_.push_back(TradeListCellLayout{columns[i].width, DT_LEFT});
  }
  void OrderChanged(int) override { Refill(); }
  void OrderAdded(int) override { Refill(); }
  void OrdersRebuilt() override { Refill(); }
  void Refill() {
    const double filling = bench::NowNs();
    FillOrderRows(orders_.GetData(), orders_.GetCount(), false, rows);
    const double start = bench::NowNs();
    fillNs = start - filling;
    const int visible = kListHeight / kRowHeight < rows.Count() ? kListHeight / kRowHeight : rows.Count();
    for (int r = 0; r < visible; ++r) {
      TradeListRowState state;
      state.row = r;
      const RECT rect{0, r * kRowHeight, kListWidth, (r + 1) * kRowHeight};
      PaintTradeListRow(dc_, rect, rows.Row(r), TradeListKind::kOrders, layout_, 0, RGB(0, 0, 0), state);
    }
    paintNs = bench::NowNs() - start;
  }

  TradeListRowStore rows{true};
  double fillNs = 0;  // of the last refill
  double paintNs = 0;

 private:
  const EArray<CZenkOrderField> &orders_;
  std::shared_ptr<PixelBuffer> pixels_ = PixelBuffer::Make(kListWidth, kListHeight, 32);
  HDC dc_ = CreateSurfaceDC(pixels_, POINT{0, 0}, nullptr, nullptr);
  HFONT font_ = nullptr;
  std::vector<TradeListCellLayout> layout_;
};

// 1,000 working orders over 200 instruments, and a return for each that
// moves it between two states, so that every pass changes a row.
struct Day {
  EArray<CZenkOrderField> orders{kOrders};
  EArray<Trade_Lite> trades{16};
  EArray<InvestorPosition_Lite> positions{16};
  TradeBook book{orders, trades, positions};
  OrdersView view{orders};
  std::vector<CZenkOrderField> returns;

  Day() {
    TraderDllApi.ProcessCloseToday = NoCloseToday;
    char folder[] = "/tmp/zk_bench_listsXXXXXX";
    if (mkdtemp(folder) != nullptr) book.SetInvestorFolder(std::string(folder) + "/");
    book.SetHost(&view);
    for (int k = 0; k < kOrders; ++k) {
      CZenkOrderField o;
      std::memset(&o, 0, sizeof o);
      std::snprintf(o.OrderNo, sizeof o.OrderNo, "%d", 100000 + k);
      std::snprintf(o.InstrumentID, sizeof o.InstrumentID, "p%03d705", k % 200);
      std::strcpy(o.ExchangeID, "CZCE");
      std::strcpy(o.InsertTime, "09:30:00");
      std::snprintf(o.SecondRef, sizeof o.SecondRef, "EX%d", k);
      o.Direction = k % 2 == 0 ? '0' : '1';
      o.OffsetFlag = k % 3 == 0 ? '1' : '0';
      o.HedgeFlag = '1';
      o.PriceKind = '2';
      o.LimitPrice = 5900 + k % 50 + 0.5;
      o.VolumeOrdered = 3;
      o.SubmitStatus = '3';
      o.OrderStatus = '3';
      std::strcpy(o.StatusMsg, "未成交");
      book.OrderStreamRecord(o);
      returns.push_back(o);
    }
    book.OrderStreamEnd();
    // Every order time is known to the insert-time file from here on.
    for (const CZenkOrderField &o : returns) book.OrderReturn(o);
  }
};

Day &TheDay() {
  static Day *day = new Day;
  return *day;
}

// The texts of one order row as plain strings, as a list that keeps its
// rows as strings would make them.
void FormatPlainRow(const CZenkOrderField &o, std::array<std::string, kOrderColumnCount> &cells) {
  char text[64];
  cells[0] = std::string(o.InsertTime, strnlen(o.InsertTime, sizeof o.InsertTime));
  cells[1] = std::string(o.InstrumentID, strnlen(o.InstrumentID, sizeof o.InstrumentID));
  cells[2] = o.Direction == '0' ? "买　" : "　卖";
  cells[3] = OffsetFlagName(o.OffsetFlag);
  std::snprintf(text, sizeof text, "%.3f", o.LimitPrice);
  TrimPriceText(text);
  cells[4] = text;
  std::snprintf(text, sizeof text, "%d", o.VolumeOrdered);
  cells[5] = text;
  std::snprintf(text, sizeof text, "%d", o.VolumeTraded);
  cells[6] = text;
  cells[7] = std::string();
  GetOrderStatusText(o, text);
  cells[8] = text;
  cells[9] = std::string(o.SecondTime, strnlen(o.SecondTime, sizeof o.SecondTime));
  cells[10] = std::string(o.StatusMsg, strnlen(o.StatusMsg, sizeof o.StatusMsg));
  cells[11] = HedgeFlagShortName(o.HedgeFlag);
  cells[12] = std::string(o.OrderNo, strnlen(o.OrderNo, sizeof o.OrderNo));
}

// Formats every row of the list into fresh strings, newest first.
void FormatPlainRows(const EArray<CZenkOrderField> &orders) {
  std::vector<std::array<std::string, kOrderColumnCount>> rows(static_cast<size_t>(orders.GetCount()));
  for (int i = orders.GetCount() - 1; i >= 0; --i) {
    FormatPlainRow(orders.GetData()[i], rows[static_cast<size_t>(orders.GetCount() - 1 - i)]);
  }
  benchmark::DoNotOptimize(rows.data());
  benchmark::ClobberMemory();
}

// Each iteration times one order return (the book, the fill, the paint of
// the visible rows) and then the plain formatting of the same rows, so that
// both see the same load of the machine.
void BM_OrderReturnRefillsOrdersList(benchmark::State &state) {
  Day &d = TheDay();
  size_t k = 0;
  double spent = 0, plain = 0, painted = 0, filled = 0;
  for (auto _ : state) {
    CZenkOrderField o = d.returns[k % d.returns.size()];
    // Every other round over the orders each is part traded, then working
    // again.
    if ((k / d.returns.size()) % 2 == 0) {
      o.VolumeTraded = 1;
      o.OrderStatus = '1';
    }
    ++k;
    const double t0 = bench::NowNs();
    d.book.OrderReturn(o);
    const double t1 = bench::NowNs();
    FormatPlainRows(d.orders);
    const double t2 = bench::NowNs();
    spent += t1 - t0;
    plain += t2 - t1;
    painted += d.view.paintNs;
    filled += d.view.fillNs;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["rows"] = d.view.rows.Count();
  state.counters["return_us"] = spent / n * 1e-3;
  state.counters["fill_us"] = filled / n * 1e-3;
  state.counters["paint_us"] = painted / n * 1e-3;
  state.counters["plain_us"] = plain / n * 1e-3;
  state.counters["ratio"] = plain > 0 ? spent / plain : 0;
}
BENCHMARK(BM_OrderReturnRefillsOrdersList)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
