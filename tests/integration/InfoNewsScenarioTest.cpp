// The news view for real, through the harness: the terminal with the web
// news off and a news index of its own in the run tree (news.ntl and the
// text of one entry), logged in against the simulator.
//
// One run: F9 shows the list face with the type tabs of NEWSTYPE.INI and
// the headlines, newest first, with day separators; the 期货 tab lists only
// that type; "铜" (the newest search of the history) and 查找 leave only
// headlines that hold it; Enter shows the first one's text.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (news-*.png). The run tree's files the run changes are put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "info/NewsIndex.h"
#include "platform/kernel/Gbk.h"
#include "platform/gdi/PixelBuffer.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/TreeFiles.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"

namespace infonews_scenario {

namespace fs = std::filesystem;

using harness::StateDump;

// Types of the run tree's NEWSTYPE.INI: 要闻 1, 期货 2, 股票 3.
constexpr uint32_t kFutures = 2;

NewsIndexEntry Entry(uint32_t id, uint32_t type, int month, int day, int hhmm, const char *title) {
  NewsIndexEntry e{};
  e.typeMark = type << 1;
  e.time = static_cast<uint32_t>(hhmm) << 20 | static_cast<uint32_t>(260000 + month * 100 + day);
  e.id = id;
  std::snprintf(e.title, sizeof e.title, "%s", title);
  return e;
}

// The index of the run: two days of three types, copper in some titles.
std::vector<NewsIndexEntry> Entries() {
  return {Entry(101, 1, 3, 4, 900, "央行公开市场操作"), Entry(102, 2, 3, 4, 930, "沪铜期货震荡走高"),
          Entry(103, 3, 3, 4, 1000, "沪指小幅收涨"),   Entry(104, 2, 3, 5, 915, "豆粕期货回落"),
          Entry(105, 2, 3, 5, 1010, "铜价创出新高"),   Entry(106, 1, 3, 5, 1100, "要闻速递")};
}
constexpr uint32_t kOpened = 105;
constexpr char kOpenedText[] = "铜价今日创出年内新高。\r\n市场人士认为需求回暖。\r\n";


// Appends (or replaces) a [News] section's keys at the end of an INI text.
std::string WithNewsSection(std::string text) {
  const size_t at = text.find("[News]");
  if (at != std::string::npos) {
    const size_t end = text.find("\n[", at);
    text.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
  }
  return text + "\r\n[News]\r\nWebNews=0\r\nPollTime=0\r\n";
}

// The search history starts with "铜" (the newest search).
std::string WithSearchHistory(std::string text) {
  const size_t at = text.find("[MRU]");
  if (at != std::string::npos) {
    const size_t end = text.find("\n[", at);
    text.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
  }
  return text + "\r\n[MRU]\r\nNewsSearch1=铜\r\n";
}

std::string Utf8(const char *gbk) { return GbkToUtf8(gbk); }

// Four fields from `first` on as a rectangle.
RECT RectOf(const std::vector<std::string> &f, size_t first) {
  const auto v = [&](size_t i) { return static_cast<LONG>(std::stol(f[first + i])); };
  return RECT{v(0), v(1), v(2), v(3)};
}

// The news view's records of a snapshot.
struct NewsRecord {
  std::vector<std::string> news;
  std::vector<std::vector<std::string>> tabs;
  std::vector<std::vector<std::string>> lines;
  std::map<std::string, RECT> controls;
  std::string text;
};

std::optional<NewsRecord> News(const StateDump &d) {
  const auto news = d.Records("news");
  if (news.empty() || news[0].size() < 8) return std::nullopt;
  NewsRecord r;
  r.news = news[0];
  r.tabs = d.Records("newstab");
  r.lines = d.Records("newsline");
  for (const auto &f : d.Records("newsctl")) {
    if (f.size() < 7 || f[6] != "1") continue;
    r.controls[f[1]] = RectOf(f, 2);
  }
  const auto text = d.Records("newstext");
  if (!text.empty() && text[0].size() >= 2) r.text = text[0][1];
  return r;
}

// Headline lines (value above 0) and separators (-3) of a record.
std::vector<std::string> Headlines(const NewsRecord &r) {
  std::vector<std::string> out;
  for (const auto &f : r.lines)
    if (f.size() >= 4 && std::stol(f[2]) > 0) out.push_back(f[3]);
  return out;
}
int Separators(const NewsRecord &r) {
  int n = 0;
  for (const auto &f : r.lines)
    if (f.size() >= 4 && f[2] == "-3") ++n;
  return n;
}

class InfoNewsScenarioTest : public ::testing::Test {
 protected:
  // A run tree of its own: the web peer a scenario before it may have left
  // running on the shared tree would feed the news view its own index.
  bool Open() {
    harness::SessionOptions options;
    options.ownTree = true;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  // Web news off, no polling; the index and one entry's text in the data
  // folder.
  void Prepare() {
    const harness::RunTree &tree = session_->Tree();
    const fs::path setting = tree.Cfg() / "Setting.ini";
    WriteHostFile(setting,
                  WithSearchHistory(WithNewsSection(HostExists(setting) ? ReadHostFile(setting) : std::string())));
    const fs::path info = tree.Zenk() / "data" / "info";
    fs::create_directories(info);
    const std::vector<NewsIndexEntry> entries = Entries();
    WriteHostFile(info / "news.ntl", EncodeNewsEntries(entries.data(), entries.size()));
    char name[16];
    std::snprintf(name, sizeof name, "%08u.txt", kOpened);
    WriteHostFile(info / name, Utf8(kOpenedText));
  }

  std::string ClickIn(const RECT &r) const {
    return session_->Display().Click(static_cast<int>((r.left + r.right) / 2), static_cast<int>((r.top + r.bottom) / 2));
  }

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
};

TEST_F(InfoNewsScenarioTest, TypeTabsSearchAndAnEntrysText) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::RunTree &tree = session_->Tree();
  const harness::XDisplay &screen = session_->Display();
  fs::create_directories(tree.Zenk() / "data" / "info");
  harness::TreeFilesKept kept({tree.Cfg(), tree.Zenk() / "data" / "info"});
  Prepare();
  std::unique_ptr<harness::Terminal> terminal = session_->StartTerminal("news");
  ASSERT_TRUE(terminal->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal, &dump), "");

  // F9: the list face, the type tabs of NEWSTYPE.INI, six headlines newest
  // first with one day separator, and the more-news line.
  ASSERT_EQ(screen.Keys({"F9"}), "");
  std::optional<NewsRecord> news;
  ASSERT_EQ(terminal->AwaitDump(15000,
                                [&](const StateDump &d) -> std::string {
                                  news = News(d);
                                  if (!news) return "no news view";
                                  if (news->news[1] != "list") return "the news view shows its " + news->news[1] + " face";
                                  if (Headlines(*news).size() != 6) return "the list holds " + news->news[6] + " lines";
                                  if (news->tabs.size() < 3) return "the type tabs are not in sight";
                                  return {};
                                },
                                &dump),
            "")
      << terminal->Log();
  EXPECT_EQ(news->news[3], "所有类型,要闻,期货,股票,公告,研究报告");
  EXPECT_EQ(Separators(*news), 1);
  EXPECT_EQ(Headlines(*news).front(), "   3/05 11:00 要闻速递");
  EXPECT_EQ(news->lines.back()[3], "◇ 查看更多新闻...");
  // On the screen: the list's background below its last line is COLOR27.
  harness::SchemeColours scheme;
  ASSERT_EQ(scheme.Read(tree), "");
  const RECT listRect = news->controls.at("NewsList");
  EXPECT_EQ(screen.AwaitScreen("news-list", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const int x = static_cast<int>(listRect.left + 5);
                                 const int y = static_cast<int>(listRect.bottom - 5);
                                 if (ReadPixel(shot, x, y) != ColorToPixel(scheme[27])) return "the list's ground is not COLOR27";
                                 return {};
                               }),
            "");

  // The 期货 tab: only its three headlines.
  const auto futuresTab = std::find_if(news->tabs.begin(), news->tabs.end(),
                                       [](const std::vector<std::string> &f) { return f.size() >= 7 && f[2] == "期货"; });
  ASSERT_NE(futuresTab, news->tabs.end());
  ASSERT_EQ(ClickIn(RectOf(*futuresTab, 3)), "");
  EXPECT_EQ(terminal->AwaitDump(10000,
                                [&](const StateDump &d) -> std::string {
                                  news = News(d);
                                  if (!news || news->news[4] != std::to_string(kFutures)) return "the 期货 tab is not chosen";
                                  if (Headlines(*news).size() != 3) return "the tab lists " + news->news[6] + " lines";
                                  return {};
                                },
                                &dump),
            "");
  EXPECT_EQ(screen.AwaitScreen("news-futures", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // "铜" and 查找: only the two copper headlines of the type.
  // The search box shows the newest search of the history, "铜".
  ASSERT_EQ(terminal->AwaitDump(5000,
                                [&](const StateDump &d) -> std::string {
                                  for (const auto &f : d.Records("newsctl"))
                                    if (f.size() >= 9 && f[1] == "ComboBox1" && f[8] == "铜") return {};
                                  return "the search box does not hold 铜";
                                },
                                &dump),
            "");
  ASSERT_EQ(ClickIn(news->controls.at("XPButton1")), "");
  EXPECT_EQ(terminal->AwaitDump(10000,
                                [&](const StateDump &d) -> std::string {
                                  news = News(d);
                                  if (!news) return "no news view";
                                  const std::vector<std::string> lines = Headlines(*news);
                                  if (lines.size() != 2) return "the search left " + std::to_string(lines.size()) + " headlines";
                                  for (const std::string &line : lines)
                                    if (line.find("铜") == std::string::npos) return "a headline without 铜: " + line;
                                  return {};
                                },
                                &dump),
            "");
  EXPECT_EQ(screen.AwaitScreen("news-search", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // Enter on the first headline: its text in the text pane.
  ASSERT_EQ(screen.Keys({"Home", "Return"}), "");
  EXPECT_EQ(terminal->AwaitDump(10000,
                                [&](const StateDump &d) -> std::string {
                                  news = News(d);
                                  if (!news || news->news[5] != "1") return "no text shown";
                                  if (news->text.find("铜价今日创出年内新高。") != 0) return "the text is " + news->text;
                                  return {};
                                },
                                &dump),
            "");
  EXPECT_EQ(screen.AwaitScreen("news-text", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  terminal.reset();
}

}  // namespace infonews_scenario
