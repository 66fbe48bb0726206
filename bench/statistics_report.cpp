// The trading statistics report's run over 250 stored settlement statements
// (one per calendar day of the range, each of the framed layout with trades,
// closes and positions): every statement read back from the investor's
// store, parsed into the tables, the statistics computed, the balance curve
// drawn and the report page written. Each iteration then decompresses the
// same 250 stored files alone; the counter "ratio" is the run's time over
// that, both measured in the same iteration. fetch_parse_ms is the part up
// to the last statement parsed, report_ms the rest (statistics, curve,
// page, files).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "core/env/UserFolder.h"
#include "orders/forms/Tojidlg/FundsCurve.h"
#include "orders/forms/Tojidlg/TongJiReport.h"
#include "orders/statements/StatementStore.h"
#include "orders/statements/TongJiFlow.h"
#include "platform/vcl/Graphics.h"

namespace {

// One statement per consecutive day; the store writes this many files and the picked range spans
// exactly them.
constexpr int kStatements = 250;
// Must match the ZenkUser/8501 folder that Store creates and the customer number in each
// statement's header.
constexpr const char *kInvestor = "8501";

DateTimeRecord DayOf(int64_t dayNumber) {
  // Civil date of a day count from 1970-01-01.
  int64_t z = dayNumber + 719468;
  // Floor division by the 400-year era length; day 0 traces to era 4, doe 135080, yoe 369, doy 306
  // and mp 10, so month 1, day 1 and year 369 + 4 * 400 + 1.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  DateTimeRecord d{};
  // mp counts months from March, so mp 10 and 11 become January and February, and the year is
  // raised by one for them.
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  d.SetDate(static_cast<int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0)), static_cast<int32_t>(m),
            static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1));
  return d;
}

// Eight digits, each field reduced to its width; year 123, month 4, day 5 gives "01230405".
std::string DateText(const DateTimeRecord &d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.year % 10000, d.month % 100, d.day % 100);
  return text;
}

// A statement of the framed layout as the simulated broker writes it.
std::string Statement(const std::string &date, int n) {
  // Each statement's opening balance equals the previous one's closing, because the closing grows
  // by 137.5 per n; every tenth statement also carries a 5000 funds movement.
  const double balance = 1000000 + n * 137.5;
  std::string s = "                    模拟期货  交易结算单\r\n客户号：8501        客户名称：演示账户\r\n";
  s += "日期：" + date + "\r\n------------------------------------------------\r\n资金状况\r\n";
  char line[512];
  std::snprintf(line, sizeof line,
                "期初结存   %.2f\r\n出 入 金   %.2f   期末结存   %.2f   可用资金   %.2f\r\n"
                "手 续 费   %.2f   保证金占用   %.2f\r\n转让盈亏   %.2f   质押金   0.00\r\n持仓盯市盈亏   %.2f\r\n\r\n",
                balance - 137.5, n % 10 == 0 ? 5000.0 : 0.0, balance, balance - 80000, 42.0, 80000.0, 300.0, -120.0);
  s += line;
  s += "成交记录\r\n|成交日期|交易所|品种|合约|买/卖|投/保|成交价|手数|成交额|开平|手续费|平仓盈亏|成交序号|\r\n";
  // Twelve trades: months 01..12, alternating side, 1..3 lots, every third trade opening with zero
  // close profit and the rest closing at 150 - 20t; the last field n * 100 + t stays distinct
  // across statements.
  for (int t = 0; t < 12; ++t) {
    std::snprintf(line, sizeof line, "|%s|SHFE|cu|27%02d|%s|投|%.2f|%d|%.2f|%s|3.00|%.2f|%d|\r\n", date.c_str(),
                  1 + t % 12, t % 2 ? "卖" : "买", 86000.0 + t * 10, 1 + t % 3, 430000.0, t % 3 ? "平" : "开",
                  t % 3 ? 150.0 - t * 20 : 0.0, n * 100 + t);
    s += line;
  }
  // Each table's closing count row states the number of rows its loop writes.
  s += "|共 12 条|\r\n\r\n转让明细\r\n|转让日期|交易所|品种|合约|开仓日期|买/卖|手数|开仓价|昨结算|成交价|转让盈亏|\r\n";
  // Transfer profits run 100 - 40c: 100, 60, 20, -20, -60, -100.
  for (int c = 0; c < 6; ++c) {
    std::snprintf(line, sizeof line, "|%s|SHFE|cu|27%02d|%s|%s|1|86000.00|86100.00|86200.00|%.2f|\r\n",
                  date.c_str(), 1 + c, date.c_str(), c % 2 ? "卖" : "买", 100.0 - c * 40);
    s += line;
  }
  s += "|共 6 条|\r\n\r\n持仓汇总\r\n|品种|合约|买持仓|买均价|卖持仓|卖均价|昨结算|今结算|持仓盯市盈亏|保证金占用|投/保|\r\n";
  for (int p = 0; p < 4; ++p) {
    std::snprintf(line, sizeof line, "|cu  |27%02d|%d|86000.00|0|0.00|86100.00|86150.00|%.2f|43000.00|投|\r\n", 1 + p,
                  1 + p, 150.0 * (p + 1));
    s += line;
  }
  return s + "|共 4 条|\r\n";
}

// Answers with fixed values (every day a trade day, a fixed today, layout kind 0) and records
// settlement queries, message boxes, the last posted message and the shown report path, which the
// benchmark checks in each iteration.
class StoreHost : public TongJiHost {
 public:
  explicit StoreHost(DateTimeRecord today) : today_(today) {}
  std::string InvestorID() override { return kInvestor; }
  int StatementLayoutKind() override { return 0; }
  int QuerySettlementInfo(const char *) override {
    ++queries;
    return 1;
  }
  DateTimeRecord Today() override { return today_; }
  bool CurrentTradeDay(DateTimeRecord *day) override {
    *day = today_;
    return true;
  }
  bool IsTradeDay(const DateTimeRecord &) override { return true; }
  bool DialogAlive() override { return true; }
  // Only the message id is kept; the benchmark replays it into HandleMessage to run the report
  // stage.
  void PostToDialog(UINT message, WPARAM, LPARAM) override { posted = message; }
  void SetButtonWaiting(bool) override {}
  void ShowMessage(const char *, const char *, UINT, bool) override { ++boxes; }
  void DrawFundsCurve(const TongJiFlow &flow) override {
    ::DrawFundsCurve(flow.State().tables.PriceBegin, ".\\images\\Sample.bmp", ".\\images\\Report_05.bmp");
  }
  void WriteReport(const TongJiFlow &flow, std::string *report) override { *report = WriteWholeReport(flow); }
  void ShowReport(const std::string &path) override { shown = path; }

  int queries = 0;
  int boxes = 0;
  UINT posted = 0;
  std::string shown;

 private:
  DateTimeRecord today_;
};

// Built once per process through TheStore and kept until exit, so its tree stays the current
// folder for every iteration; first..last span all statements and today is the day after the last.
struct Store {
  bench::ProgramTree tree;
  std::vector<std::string> files;
  DateTimeRecord first{}, last{}, today{};

  Store() {
    SetUserFolder("..\\..\\ZenkUser\\");
    std::filesystem::create_directories(tree.Path("ZenkUser/8501/settle"));
    std::filesystem::create_directories(tree.Path("Zenk/bin/images"));
    TBitmap sample;
    sample.PixelFormat = pf24bit;
    sample.SetSize(380, 220);
    sample.SaveToFile(".\\images\\Sample.bmp");
    const int64_t start = 20000;  // 2024-10-04
    first = DayOf(start);
    last = DayOf(start + kStatements - 1);
    today = DayOf(start + kStatements);
    for (int n = 0; n < kStatements; ++n) {
      const std::string date = DateText(DayOf(start + n));
      const std::string path = StoredStatementPath(kInvestor, date.c_str());
      SaveStoredStatement(path.c_str(), Statement(date, n));
      files.push_back(path);
    }
  }
};

// Built on the first call, before any timing, and shared by every iteration.
Store &TheStore() {
  static Store store;
  return store;
}

void BM_StatisticsRunOverStoredStatements(benchmark::State &state) {
  Store &s = TheStore();
  double run = 0, alone = 0, fetched = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    // A fresh host and tables each iteration, so counters and parsed tables start empty.
    StoreHost host(s.today);
    StatementState tables;
    // Taken before the flow is built, so its construction counts.
    const double t0 = bench::NowNs();
    TongJiFlow flow(host, tables);
    flow.SetRangeMode(kRangePickers);
    flow.SetPickers(s.first, s.last);
    flow.GenerateReport();
    const double tParsed = bench::NowNs();
    // posted holds the message GenerateReport sent; replaying it runs the statistics, curve and
    // page.
    flow.HandleMessage(host.posted, 0, 0);
    const double t1 = bench::NowNs();
    fetched += tParsed - t0;
    // Reset each iteration so text_kb reflects one pass.
    bytes = 0;
    for (const std::string &file : s.files) {
      std::string text;
      LoadStoredStatement(file.c_str(), &text);
      bytes += text.size();
      benchmark::DoNotOptimize(text.data());
    }
    const double t2 = bench::NowNs();
    // A run counts as finished only with no settlement query, no message box and a report path
    // shown.
    if (host.queries != 0 || host.boxes != 0 || host.shown.empty()) state.SkipWithError("the run did not finish");
    run += t1 - t0;
    alone += t2 - t1;
    // Manual time: only the run is reported.
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["statements"] = kStatements;
  state.counters["text_kb"] = static_cast<double>(bytes) / 1024;
  state.counters["run_ms"] = run / n * 1e-6;
  state.counters["decompress_ms"] = alone / n * 1e-6;
  state.counters["fetch_parse_ms"] = fetched / n * 1e-6;
  state.counters["report_ms"] = (run - fetched) / n * 1e-6;
  state.counters["ratio"] = alone > 0 ? run / alone : 0;
}
BENCHMARK(BM_StatisticsRunOverStoredStatements)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
