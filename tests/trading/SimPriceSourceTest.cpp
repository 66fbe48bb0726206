// The simulated broker's price source: by default the demo market's quotes
// of the day, and a scripted quote set through the control entry is what
// the engine then values positions with.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/PathMap.h"
#include "tests/support/TempFolder.h"
#include "tests/trading/TradingTestSupport.h"
#include "tools/demomarket/DemoMarket.h"

namespace sim_price_source_test {

namespace {

using ControlFn = int (*)(const char *, const char *, char *, int);

struct Posted {
  int kind;
  int code;
  LPARAM lParam;
};
std::vector<Posted> gPosted;

LRESULT RecordProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == 2566) {
    gPosted.push_back({static_cast<int>(wParam & 0xFFFF), static_cast<int>(wParam >> 16), lParam});
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class SimPriceSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tradingtest::LoadStubLibrary();
    ASSERT_EQ(BindTraderDllFile(tradingtest::AdapterFile("ZavaVudozu.dll").c_str()), 1);
    control_ = reinterpret_cast<ControlFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("ZavaVudozu.dll"), "ZkSimControl")));
    ASSERT_NE(control_, nullptr);
    ASSERT_EQ(Control("config", folder_.Host("ZavaVudozu.ini").string()), "");
    ASSERT_EQ(Control("password-cost", "minimal"), "");
    // Saturday 12 December 2026, the date the demo market is built for below.
    ASSERT_EQ(Control("clock", "20261212 100000"), "");
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &RecordProc;
      wc.lpszClassName = "ZkSimPriceTest";
      RegisterClassA(&wc);
      registered = true;
    }
    hwnd_ = CreateWindowExA(0, "ZkSimPriceTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    gPosted.clear();
  }
  void TearDown() override {
    TraderDllApi.TradeFinalize();
    Pump();
    FreeAll();
    DestroyWindow(hwnd_);
    Control("reset-prices");
    Control("clock", "");
  }

  std::string Control(const std::string &command, const std::string &argument = "") {
    char out[256] = {};
    const int result = control_(command.c_str(), argument.c_str(), out, sizeof out);
    return result == 0 ? std::string(out) : "error: " + std::string(out);
  }

  void Pump() {
    Control("idle");
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }

  void FreeAll() {
    for (const Posted &p : gPosted) {
      if (p.lParam != 0 && p.kind != 2 && p.kind != 5) TraderDllApi.TraderDllFree(reinterpret_cast<void *>(p.lParam));
    }
    gPosted.clear();
  }

  // The text of the file whose path the last answer of the kind carries;
  // the file is removed, as the terminal does.
  std::string AnswerFile(int kind) {
    Pump();
    for (auto it = gPosted.rbegin(); it != gPosted.rend(); ++it) {
      if (it->kind != kind) continue;
      EXPECT_EQ(it->code, 0);
      if (it->code != 0 || it->lParam == 0) return "";
      const std::filesystem::path host = MapPathToHost(reinterpret_cast<const char *>(it->lParam));
      std::string text = ReadHostFile(host);
      std::filesystem::remove(host);
      return text;
    }
    ADD_FAILURE() << "no answer of kind " << kind;
    return "";
  }

  // Logs in an account holding 4 short cu2701 at 86000 (5 t a lot).
  void LoginWithPosition() {
    ASSERT_EQ(Control("add-account", "8101,secret,,0"), "");
    const std::filesystem::path config = folder_.Host("ZavaVudozu.ini");
    std::string text = ReadHostFile(config);
    const size_t section = text.find("[Account.8101]");
    ASSERT_NE(section, std::string::npos);
    text.insert(text.find("\r\n", section) + 2, "Position1=cu2701,SHFE,3,1,4,86000\r\nBalance=50000\r\n");
    // No margin, so that the funds show the position's value alone.
    text += "[Trading]\r\nMargin=0\r\n";
    WriteHostFile(config, text);
    ASSERT_EQ(Control("config", config.string()), "");
    ASSERT_EQ(TraderDllApi.TradeInitialize(hwnd_, 2566, 0, "8101", "secret", "", ""), 0);
    Pump();
    ASSERT_FALSE(gPosted.empty());
    EXPECT_EQ(gPosted.back().kind, 9);
    ASSERT_EQ(gPosted.back().code, 0);
  }

  TempFolder folder_{"zk_simprice"};
  ControlFn control_ = nullptr;
  HWND hwnd_ = nullptr;
};

struct Quote {
  double last = 0, bid = 0, ask = 0, upper = 0, lower = 0, preSettle = 0;
};

bool ParseQuote(const std::string &text, Quote *q) {
  return std::sscanf(text.c_str(), "last=%lf bid=%lf ask=%lf upper=%lf lower=%lf presettle=%lf", &q->last, &q->bid,
                     &q->ask, &q->upper, &q->lower, &q->preSettle) == 6;
}

TEST_F(SimPriceSourceTest, DefaultQuotesAreTheDemoMarketsOfTheDay) {
  demomarket::Description description;
  demomarket::DemoPlan plan;
  std::string error;
  ASSERT_TRUE(demomarket::ParseDescription(demomarket::BuiltInDescription(), &description, &error)) << error;
  ASSERT_TRUE(demomarket::BuildDemoPlan(description, demomarket::Date{2026, 12, 12}, &plan, &error)) << error;
  int compared = 0;
  int czce = 0;
  for (const demomarket::MarketPlan &m : plan.markets) {
    for (const demomarket::InstrumentPlan &ip : m.instruments) {
      // The broker's codes are the exchanges' own: the mapped ones where
      // the market keeps them (SR705 for SR2705).
      const std::string code = ip.mapped.code[0] != '\0' ? ip.mapped.code : ip.name.code;
      const std::string answer = Control("price", code);
      if (answer.rfind("error", 0) == 0) continue;  // indices and options: no quote
      Quote q;
      ASSERT_TRUE(ParseQuote(answer, &q)) << answer;
      const double div = ip.name.priceDivisor;
      const StkQuoteRecord &r = ip.quote;
      SCOPED_TRACE(code);
      EXPECT_DOUBLE_EQ(q.last, r.last / div);
      EXPECT_DOUBLE_EQ(q.bid, r.bid[0].price / div);
      EXPECT_DOUBLE_EQ(q.ask, r.ask[0].price / div);
      EXPECT_DOUBLE_EQ(q.upper, r.limitUp / div);
      EXPECT_DOUBLE_EQ(q.lower, r.limitDown / div);
      EXPECT_DOUBLE_EQ(q.preSettle, r.preSettle / div);
      EXPECT_GT(q.last, 0);
      ++compared;
      if (code != ip.name.code) ++czce;
    }
  }
  EXPECT_GT(compared, 100);
  EXPECT_GT(czce, 0);
  // The same day gives the same figures; an unknown contract has none.
  EXPECT_EQ(Control("price", "cu2701"), Control("price", "cu2701"));
  EXPECT_EQ(Control("price", "XX9999"), "error: no quote");
}

TEST_F(SimPriceSourceTest, ScriptedQuotesReplaceTheDefaultUntilReset) {
  Quote demo;
  ASSERT_TRUE(ParseQuote(Control("price", "cu2701"), &demo));
  ASSERT_EQ(Control("set-price", "cu2701 85000 84990 85010 90000 80000"), "");
  Quote q;
  ASSERT_TRUE(ParseQuote(Control("price", "cu2701"), &q));
  EXPECT_EQ(q.last, 85000);
  EXPECT_EQ(q.bid, 84990);
  EXPECT_EQ(q.ask, 85010);
  EXPECT_EQ(q.upper, 90000);
  EXPECT_EQ(q.lower, 80000);
  // A last price alone: bid and ask at it, the limits of the day kept.
  ASSERT_EQ(Control("set-price", "cu2701 85500"), "");
  ASSERT_TRUE(ParseQuote(Control("price", "cu2701"), &q));
  EXPECT_EQ(q.last, 85500);
  EXPECT_EQ(q.bid, 85500);
  EXPECT_EQ(q.ask, 85500);
  EXPECT_EQ(q.upper, demo.upper);
  EXPECT_EQ(q.lower, demo.lower);
  EXPECT_EQ(q.preSettle, demo.preSettle);
  // Other contracts keep the default.
  EXPECT_NE(Control("price", "al2701").rfind("last=", 0), std::string::npos);

  for (const char *bad : {"", "cu2701", "cu2701 0", "cu2701 1 2", "cu2701 1 x", "cu2701 1 2 3 4 5 6"}) {
    EXPECT_EQ(Control("set-price", bad).rfind("error", 0), 0u) << bad;
  }
  ASSERT_EQ(Control("reset-prices"), "");
  ASSERT_TRUE(ParseQuote(Control("price", "cu2701"), &q));
  EXPECT_EQ(q.last, demo.last);
}

TEST_F(SimPriceSourceTest, FundsAndStatementValuePositionsAtTheSourcesPrice) {
  LoginWithPosition();
  // Short 4 lots of 5 t at 86000, marked at 85000: a profit of 20000.
  ASSERT_EQ(Control("set-price", "cu2701 85000"), "");
  ASSERT_EQ(TraderDllApi.QueryTradingAccount("", 1), 0);
  std::string funds = AnswerFile(10);
  EXPECT_NE(funds.find("持仓盯市盈亏：20000.00"), std::string::npos) << funds;
  EXPECT_NE(funds.find("动态权益：70000.00"), std::string::npos) << funds;
  // The floating gain counts in the money to trade with, not in what can be
  // withdrawn.
  EXPECT_NE(funds.find("可用资金：70000.00"), std::string::npos) << funds;
  EXPECT_NE(funds.find("可取资金：50000.00"), std::string::npos) << funds;

  ASSERT_EQ(TraderDllApi.QuerySettlementInfo("", 1, 1), 0);
  const std::string statement = AnswerFile(4);
  Quote q;
  ASSERT_TRUE(ParseQuote(Control("price", "cu2701"), &q));
  char row[128];
  std::snprintf(row, sizeof row, "|4|86000.00|%.2f|85000.00|20000.00|", q.preSettle);
  EXPECT_NE(statement.find(row), std::string::npos) << statement;
  EXPECT_NE(statement.find("持仓盯市盈亏   20000.00"), std::string::npos) << statement;

  // Back at the demo market's price.
  ASSERT_EQ(Control("reset-prices"), "");
  ASSERT_TRUE(ParseQuote(Control("price", "cu2701"), &q));
  ASSERT_EQ(TraderDllApi.QueryTradingAccount("", 1), 0);
  funds = AnswerFile(10);
  char expected[64];
  std::snprintf(expected, sizeof expected, "持仓盯市盈亏：%.2f", -(q.last - 86000) * 4 * 5);
  EXPECT_NE(funds.find(expected), std::string::npos) << funds;
}

}  // namespace

}  // namespace sim_price_source_test
