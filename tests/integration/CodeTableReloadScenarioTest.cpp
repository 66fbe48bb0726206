// Charts across a change of the code table, for real: the start page's
// intraday and K-line charts show their instruments; the simulator puts a
// new instrument into that market's code table ahead of them (they move one
// index up) and announces the market as re-initialised; the test tools'
// simulated opening has the program ask for the table within seconds
// instead of its random delay. Once the program has the new table, both
// charts still show the instruments they showed, with their prices (not
// the new instrument's, a tenth above); and so again after the link is
// dropped and the program has logged in again by itself.
//
// Each step waits on the state dump; the pictures are kept as artifacts
// (ctr-*.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Gbk.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/TreeFiles.h"
#include "views/records/ViewKinds.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"

namespace codetable_reload_scenario {

using harness::DumpCheck;
using harness::DumpWindow;
using harness::StateDump;

// The code of the instrument the simulator puts ahead of the charts'.
constexpr char kNewCode[] = "zz9901";

// The market list's caption (code page 936).
constexpr char kMarketList[] = "市场选择";
// Its row of the charts' market (rows in market-index order), and the
// height of a row.
constexpr int kFuturesRow = 1;
constexpr int kListRowHeight = 17;

// The quote table's tab of the commodity futures, under the table on the
// start page.
constexpr struct {
  int x, y;
} kFuturesTab{75, 400};
constexpr char kFuturesBlock[] = "商品期货";

bool ParseRect(const std::string &text, RECT *out) {
  int r[4] = {};
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4) return false;
  *out = RECT{r[0], r[1], r[2], r[3]};
  return true;
}

// What the two charts show: the trend record's and the K-line record's
// instrument, and the K-line chart's newest close.
struct Charts {
  std::string trend;
  std::string kline;
  long long klineClose = 0;
};

std::string ReadCharts(const StateDump &d, Charts *out) {
  const auto trends = d.Records("trend");
  const auto klines = d.Records("kline");
  if (trends.empty() || trends[0].size() < 2) return "no intraday chart";
  if (klines.empty() || klines[0].size() < 6) return "no K-line chart";
  if (klines[0][5].empty()) return "the K-line chart has no bars";
  out->trend = trends[0][1];
  out->kline = klines[0][1];
  out->klineClose = std::atoll(klines[0][5].c_str());
  return {};
}

// The code of a dump's instrument field: its last word ("<market> <code>"
// or the code alone).
std::string CodeIn(const std::string &instrument) {
  const size_t blank = instrument.find_last_of(" :");
  return blank == std::string::npos ? instrument : instrument.substr(blank + 1);
}

// Both charts show what they showed, the K-line chart at about its price
// (the walk moves it by a few ticks; the new instrument is a tenth above).
DumpCheck ChartsAsBefore(const Charts &before) {
  return [before](const StateDump &d) -> std::string {
    Charts now;
    if (std::string s = ReadCharts(d, &now); !s.empty()) return s;
    if (now.trend != before.trend) return "the intraday chart shows " + now.trend + ", not " + before.trend;
    if (now.kline != before.kline) return "the K-line chart shows " + now.kline + ", not " + before.kline;
    if (std::llabs(now.klineClose - before.klineClose) * 50 > before.klineClose)
      return "the K-line chart's close is " + std::to_string(now.klineClose) + ", not about " +
             std::to_string(before.klineClose);
    return {};
  };
}

size_t Occurrences(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class CodeTableReloadScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    // The test tools' menu; the tree's settings are the scenario's own.
    options.ownTree = true;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    if (session_ == nullptr) return false;
    const std::filesystem::path setting = session_->Tree().Cfg() / "Setting.ini";
    harness::SetIni(setting, "Debug", "EnableTestTools", "1");
    return true;
  }

  const harness::XDisplay &Screen() const { return session_->Display(); }

  // A click on the menu bar's item, then the keys in its pop-up.
  std::string MenuKeys(const char *menu, const std::vector<std::string> &keys) {
    RECT item{};
    std::string s = terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
      for (const auto &f : d.Records("menubar"))
        if (f.size() == 4 && f[2] == menu && ParseRect(f[3], &item)) return {};
      return std::string("no menu bar item ") + GbkToUtf8(menu);
    });
    if (!s.empty()) return s;
    if (s = Screen().Click((item.left + item.right) / 2, (item.top + item.bottom) / 2); !s.empty()) return s;
    s = terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
      for (const DumpWindow &w : d.windows)
        if (w.className == "#32768" && w.visible) return {};
      return "no pop-up menu";
    });
    return s.empty() ? Screen().Keys(keys) : s;
  }

  // Clicks the market list's row and its OK button.
  std::string ChooseMarket(const StateDump &d, int row) {
    RECT listRect{}, ok{};
    bool haveList = false, haveOk = false;
    for (const auto &f : d.Records("tradedlg")) {
      if (f.size() < 6 || f[1] != kMarketList || f[5] != "1") continue;
      if (!haveList && f[3].empty()) haveList = ParseRect(f[4], &listRect);
      if (f[3] == "确定") haveOk = ParseRect(f[4], &ok);
    }
    if (!haveList || !haveOk) return "the market list has no list or no OK button";
    const int y = listRect.top + 2 + kListRowHeight * row + kListRowHeight / 2;
    if (std::string s = Screen().Click(listRect.left + 40, y); !s.empty()) return s;
    if (std::string s = Screen().AwaitScreen("ctr-market-chosen", 5000, [](const PixelBuffer &) { return std::string(); });
        !s.empty())
      return s;
    return Screen().Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
  }

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
  std::unique_ptr<harness::Terminal> terminal_;
};

TEST_F(CodeTableReloadScenarioTest, ChartsKeepTheirInstrumentsAcrossAReloadAndARelogin) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  terminal_ = session_->StartTerminal("ctr");
  ASSERT_TRUE(terminal_->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(Screen(), *terminal_, &dump), "") << terminal_->Log();

  // The quote table on the commodity futures (its tab under the table),
  // whose rows tell when the program has the new table.
  ASSERT_EQ(Screen().Click(kFuturesTab.x, kFuturesTab.y), "");
  long rows = 0;
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   const auto tables = d.Records("table");
                                   if (tables.empty() || tables[0].size() < 4) return "no quote table";
                                   if (tables[0][2] != kFuturesBlock) return "the quote table shows " + tables[0][2];
                                   rows = std::atol(tables[0][3].c_str());
                                   return rows > 0 ? std::string() : "the quote table has no rows";
                                 },
                                 &dump),
            "");
  Charts before;
  ASSERT_EQ(terminal_->AwaitDump(15000, [&](const StateDump &d) { return ReadCharts(d, &before); }, &dump), "");
  ASSERT_EQ(before.trend, before.kline) << "the start page's charts show one instrument";
  EXPECT_EQ(Screen().AwaitScreen("ctr-before", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // (1) A new instrument ahead of the charts' in its market's code table;
  // the test tools' simulated opening of that market hurries the program's
  // request for the table.
  ASSERT_EQ(session_->Simulator().Control("insert " + CodeIn(before.kline) + " " + kNewCode + U8(u8" 新合约")), "ok");
  ASSERT_EQ(MenuKeys("工具", {"Up", "Right", "o"}), "");
  DumpWindow list;
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kMarketList, &list), &dump), "");
  EXPECT_EQ(Screen().AwaitScreen("ctr-markets", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(ChooseMarket(dump, kFuturesRow), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kMarketList)), "");
  // The table's new row shows once the program has the new table.
  EXPECT_EQ(terminal_->AwaitDump(30000,
                                 [&](const StateDump &d) -> std::string {
                                   const auto tables = d.Records("table");
                                   if (tables.empty() || tables[0].size() < 4) return "no quote table";
                                   const long now = std::atol(tables[0][3].c_str());
                                   return now == rows + 1 ? std::string()
                                                          : "the quote table has " + std::to_string(now) + " rows";
                                 },
                                 &dump),
            "")
      << terminal_->Log();
  EXPECT_EQ(terminal_->AwaitDump(15000, ChartsAsBefore(before), &dump), "") << terminal_->Log();
  EXPECT_EQ(Screen().AwaitScreen("ctr-reloaded", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // (2) The link dropped: once the program has logged in again by itself,
  // the charts still show their instrument.
  const size_t logins = Occurrences(session_->Simulator().Log(), "client version");
  ASSERT_EQ(session_->Simulator().Control("drop"), "ok");
  EXPECT_EQ(harness::PollUntil(20000,
                               [&] {
                                 return Occurrences(session_->Simulator().Log(), "client version") > logins
                                            ? std::string()
                                            : std::string("no new login at the simulator");
                               }),
            "")
      << session_->Simulator().Log();
  EXPECT_EQ(terminal_->AwaitDump(15000,
                                 [&](const StateDump &d) -> std::string {
                                   if (harness::NoticesOf(d, kViewKLine) <= harness::NoticesOf(dump, kViewKLine))
                                     return "the K-line chart takes no quotes";
                                   return ChartsAsBefore(before)(d);
                                 },
                                 &dump),
            "")
      << terminal_->Log();
  EXPECT_EQ(Screen().AwaitScreen("ctr-relogged", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(harness::Quit(Screen(), *terminal_), "");
}

}  // namespace codetable_reload_scenario
