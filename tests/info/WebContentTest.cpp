// The web content tool: its description's checks, and the tree it writes
// served by nginx with the configuration it writes, read back through the
// F10 sources and the news feed: what the program reads is what the
// description says. The run tree's F10Info.ini and NEWSTYPE.INI seeds agree
// with the description, and so do the demo market and the simulator's
// messages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "info/F10Convert.h"
#include "info/F10Source.h"
#include "info/NewsFeed.h"
#include "net/http/HttpGet.h"
#include "platform/kernel/Gbk.h"
#include "platform/net/WinSock.h"
#include "tests/integration/PeerProcess.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/ProgramTree.h"
#include "tools/demomarket/DemoMarket.h"
#include "tools/simcore/SimMarket.h"
#include "tools/webcontent/WebDescription.h"
#include "tools/webcontent/WebTree.h"

namespace web_content_test {

namespace {

namespace fs = std::filesystem;

// Both paths are fixed at build time from the source root, so the tests read the repository's own
// description and seed files.
const std::string kDescription = std::string(ZK_SOURCE_ROOT) + "/tools/webcontent/content.txt";
const std::string kSeeds = std::string(ZK_SOURCE_ROOT) + "/tools/runtree/seeds";

// A missing or unreadable file gives an empty string rather than an error.
std::string ReadWhole(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// EXPECT rather than ASSERT, so a broken description is reported and the test goes on with
// whatever was read.
webcontent::Description RepositoryDescription() {
  webcontent::Description description;
  std::vector<std::string> errors;
  EXPECT_TRUE(webcontent::ReadDescription(ReadWhole(kDescription), &description, &errors))
      << ::testing::PrintToString(errors);
  return description;
}

// Runs zk_webcontent with args; its exit status (-1 when it did not run).
int RunWebContent(const std::vector<std::string> &args) {
  // argv points into the strings of all, which must outlive the spawn; the program's own path is
  // argv[0].
  std::vector<std::string> all = {ZK_WEBCONTENT};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard error, descriptor 2, goes to /dev/null so the expected failures below stay out of the
  // test log.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, ZK_WEBCONTENT, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // A failed wait or a child ended by a signal also gives -1; otherwise the exit code is returned.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The values of one section of a UTF-8 ini text, keys as written.
std::map<std::string, std::string> IniSection(const std::string &text, const std::string &section) {
  // Lines before any header are ignored, and a header turns reading on only for exactly [section].
  // Keys keep any spaces, and the value is everything after the first '='. A repeated key keeps
  // its last value, and a line without '=' is skipped.
  std::map<std::string, std::string> values;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // Dropping the CR lets CR LF files match headers and values exactly.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inside = line == "[" + section + "]";
    } else if (inside && line.find('=') != std::string::npos) {
      values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
  }
  return values;
}

// Installed as the F10 client check; it always answers true, so the F10 loads proceed.
bool LoggedIn() { return true; }

// The tree zk_webcontent writes for the repository's description, dated
// 2026-12-14, served by nginx on a free loopback port with the written
// configuration.
class WebContentServedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    // Winsock must be started before any HTTP fetch.
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    description_ = RepositoryDescription();
    SetF10ClientCheck(LoggedIn);
    // Resetting the F10 options makes each test start from defaults.
    F10Options() = F10Option();
  }
  void TearDown() override {
    // nginx is stopped first, then the port and the hook go back to their defaults, and Winsock is
    // cleaned up last.
    nginx_.reset();
    SetHttpServerPort(80);
    SetF10ClientCheck(nullptr);
    F10Options() = F10Option();
    WSACleanup();
  }

  // Writes the tree and starts nginx on it; false when nginx is missing.
  bool Serve() {
    const std::string program = integration::FindProgram("nginx");
    // An empty path means nginx is not installed, and the caller skips the test.
    if (program.empty()) return false;
    port_ = integration::FreeLoopbackPort();
    const std::string prefix = tree_.Path("nginx").string();
    // The tree goes under web and the nginx configuration under the prefix, both for the chosen
    // port and a fixed date that the news day offsets count back from.
    EXPECT_EQ(RunWebContent({kDescription, tree_.Path("web").string(), "--prefix", prefix, "--port",
                             std::to_string(port_), "--date", "20261214"}),
              0);
    // The -g option with daemon off keeps nginx in the foreground as the child process. -p and -c
    // point it at the written prefix and configuration, and its output goes to a log that is
    // printed if it never listens.
    nginx_ = std::make_unique<integration::PeerProcess>(
        program,
        std::vector<std::string>{"-p", prefix, "-c", prefix + "/nginx.conf", "-e", prefix + "/error.log", "-g",
                                 "daemon off;"},
        tree_.Path("nginx-output.log").string());
    if (!nginx_->WaitListening(port_)) {
      ADD_FAILURE() << nginx_->Log();
      return false;
    }
    // Points the program's HTTP client at the chosen port instead of 80.
    SetHttpServerPort(port_);
    return true;
  }

  // F10Info.ini with the description's markets and the server on loopback.
  void ConfigureF10() {
    // Each line maps a market code to its F10 number, for example market 2000 with F10 number 3
    // gives 2000=3. The server entry points at loopback.
    std::string ini = "[MktMap]\n";
    for (const webcontent::F10Market &m : description_.markets) {
      ini += std::to_string(m.marketCode) + "=" + std::to_string(m.f10Number) + "\n";
    }
    tree_.Write("Zenk/cfg/F10Info.ini", ini + "[Server]\nAddress0=127.0.0.1\nNetwork0=1\nLicense=10001\n");
    LoadF10Info(F10Options(), 1);
  }

  // The program's view of an instrument of the description with code.
  F10Instrument ProgramInstrument(const webcontent::F10Instrument &described, const std::string &code) {
    // The market code is the one whose F10 number matches, the last match if several, and 0 when
    // none does.
    F10Instrument instrument;
    for (const webcontent::F10Market &m : description_.markets) {
      if (m.f10Number == described.f10Number) instrument.marketCode = static_cast<int16_t>(m.marketCode);
    }
    instrument.marketFolder = "..\\data\\M" + std::to_string(instrument.marketCode);
    // An empty .keep file makes sure the market's data folder exists.
    tree_.Write("Zenk/data/M" + std::to_string(instrument.marketCode) + "/.keep", "");
    instrument.code = code;
    return instrument;
  }

  const webcontent::F10Instrument &Described(const std::string &code) const {
    for (const webcontent::F10Instrument &i : description_.instruments) {
      if (i.code == code) return i;
    }
    // The fallback keeps the returned reference valid after the recorded failure; its data is not
    // the code asked for.
    ADD_FAILURE() << "no instrument " << code;
    return description_.instruments.front();
  }

  ProgramTree tree_;
  webcontent::Description description_;
  std::unique_ptr<integration::PeerProcess> nginx_;
  int port_ = 0;
};

// The do/while(0) makes the macro a single statement. When Serve fails the test is skipped, not
// failed.
#define SERVE()                                                                                   \
  do {                                                                                            \
    if (!Serve()) ZK_SKIP_MISSING() << "nginx is not installed (Debian package nginx-light)";     \
  } while (0)

TEST_F(WebContentServedTest, TitlesAndPagesReadThroughTheF10SourcesAreTheDescribed) {
  SERVE();
  ConfigureF10();
  // The copper contract: 18 titles of which the view keeps 16, and a page
  // of about 300 KB among them; any contract of the product answers.
  const webcontent::F10Instrument &copper = Described("cu####");
  // Each contract code tried gets the same titles and page ids, and only the first kEntries of the
  // 18 are compared.
  ASSERT_EQ(copper.pages.size(), 18u);
  size_t largest = 0;
  for (const char *code : {"cu2701", "cu2612"}) {
    F10TitleTable table;
    ASSERT_TRUE(LoadF10Titles(ProgramInstrument(copper, code), &table)) << code;
    for (int i = 0; i < F10TitleTable::kEntries; ++i) {
      EXPECT_EQ(std::string(table.entries[i].title), Utf8ToGbk(copper.pages[i].title)) << code << " " << i;
      EXPECT_EQ(table.entries[i].pageId, copper.pages[i].id) << code << " " << i;
    }
  }
  for (const webcontent::F10Page &page : copper.pages) {
    ASSERT_TRUE(LoadF10Content(ProgramInstrument(copper, "cu2701"), page.id)) << page.id;
    // The converted text is compared with the description's UTF-8 text turned into code page 936.
    EXPECT_EQ(std::string(F10Converter().Text()), Utf8ToGbk(page.text)) << page.id;
    largest = std::max(largest, page.text.size());
  }
  // The largest described page lies between 300000 and 301000 bytes.
  EXPECT_GE(largest, 300000u);
  EXPECT_LT(largest, 301000u);

  // Every other instrument: its titles and first page.
  for (const webcontent::F10Instrument &described : description_.instruments) {
    std::string code = described.code;
    // Each '#' becomes '5', so cu#### is read as cu5555, a code of the right length.
    for (char &c : code) c = c == '#' ? '5' : c;
    const F10Instrument instrument = ProgramInstrument(described, code);
    F10TitleTable table;
    ASSERT_TRUE(LoadF10Titles(instrument, &table)) << code;
    for (size_t i = 0; i < described.pages.size() && i < F10TitleTable::kEntries; ++i) {
      EXPECT_EQ(std::string(table.entries[i].title), Utf8ToGbk(described.pages[i].title)) << code;
    }
    ASSERT_TRUE(LoadF10Content(instrument, described.pages.front().id)) << code;
    EXPECT_EQ(std::string(F10Converter().Text()), Utf8ToGbk(described.pages.front().text)) << code;
  }
}

// A code one digit too long or too short, another product and an undescribed page all give no
// content; no near match is taken.
TEST_F(WebContentServedTest, QueriesOutsideTheDescriptionFindNothing) {
  SERVE();
  ConfigureF10();
  const webcontent::F10Instrument &copper = Described("cu####");
  const struct {
    const char *code;
    int32_t page;
  } cases[] = {
      {"cu27011", 101},  // one digit too many
      {"cu270", 101},    // one too few
      {"zn2701", 101},   // not described
      {"cu2701", 99},    // no such page
  };
  for (const auto &c : cases) {
    const F10Instrument instrument = ProgramInstrument(copper, c.code);
    EXPECT_FALSE(LoadF10Content(instrument, c.page)) << c.code << " " << c.page;
  }
  // A described code in another market's number is not the instrument.
  F10Instrument elsewhere = ProgramInstrument(Described("609001"), "cu2701");
  F10TitleTable table;
  EXPECT_FALSE(LoadF10Titles(elsewhere, &table));
}

TEST_F(WebContentServedTest, NewsIndexAndTextsReadThroughTheFeedAreTheDescribed) {
  SERVE();
  TNewsIndex index;
  // The fetch stores the whole index and returns only the announced entries, 20 here, while at
  // least 24 items are described.
  const std::vector<NewsIndexEntry> announced = TakeFetchedNewsIndex(index, FetchNewsIndex("127.0.0.1", 3000));
  ASSERT_EQ(static_cast<size_t>(index.Count()), description_.news.size());
  ASSERT_GE(description_.news.size(), 24u);
  EXPECT_EQ(announced.size(), 20u);
  std::set<uint32_t> types;
  std::set<int> days;
  for (size_t i = 0; i < description_.news.size(); ++i) {
    const webcontent::NewsItem &item = description_.news[i];
    const NewsIndexEntry &entry = index.Entries()[i];
    EXPECT_EQ(entry.id, item.id);
    EXPECT_EQ(entry.Type(), item.type) << item.id;
    EXPECT_FALSE(entry.Marked()) << item.id;
    // hhmm is the hour times 100 plus the minute, so 09:05 is 905.
    EXPECT_EQ(entry.Hour() * 100 + entry.Minute(), item.hhmm) << item.id;
    EXPECT_EQ(entry.Month(), 12) << item.id;
    // The month is the one of the fixed date given in Serve, and the day is 14 plus the item's day
    // offset.
    EXPECT_EQ(entry.Day(), 14 + item.dayOffset) << item.id;
    EXPECT_EQ(std::string(entry.title), Utf8ToGbk(item.title)) << item.id;
    types.insert(item.type);
    days.insert(item.dayOffset);

    char path[32];
    // The id is written with eight digits, so id 42 gives news/00000042.txt; 32 bytes hold this
    // with room to spare.
    std::snprintf(path, sizeof path, "news/%08u.txt", item.id);
    ASSERT_EQ(HttpGetFile("127.0.0.1", path, "text.txt", 3000, 0, kNewsTextBodyLimit), 1) << path;
    // The fetched text is compared with the description's bytes without any conversion.
    EXPECT_EQ(tree_.Read("Zenk/bin/text.txt"), item.text) << path;
  }
  // At least four types and three different days appear among the items.
  EXPECT_GE(types.size(), 4u);
  EXPECT_GE(days.size(), 3u);
}

TEST_F(WebContentServedTest, MessagePagesAndTheServerListAreServed) {
  SERVE();
  // Each message page must be served and contain an <h1> heading.
  for (const char *page : {"msg/system1.html", "msg/rt101.html", "msg/slow.html"}) {
    ASSERT_EQ(HttpGetFile("127.0.0.1", page, "page.html", 3000, 0, kF10BodyLimit), 1) << page;
    EXPECT_NE(tree_.Read("Zenk/bin/page.html").find("<h1>"), std::string::npos) << page;
  }
  ASSERT_EQ(HttpGetFile("127.0.0.1", "webnews.html", "list.ini", 3000, 0, kF10BodyLimit), 1);
  const std::string server = "127.0.0.1:" + std::to_string(port_);
  const std::string list = tree_.Read("Zenk/bin/list.ini");
  // Both groups' s1 server is the loopback address with the port nginx was given.
  EXPECT_EQ(IniSection(list, "Group1")["s1"], server);
  EXPECT_EQ(IniSection(list, "Group2")["s1"], server);
}

// With the date set to day 2 of January, offsets 0 and -1 give days 2 and 1 of January. Offsets -2
// and -3 roll back to December's 31 and 30, and the described offsets must not reach -4.
TEST(WebContentDatesTest, NewsDaysCountBackFromTheDateAcrossAYear) {
  ProgramTree tree;
  ASSERT_EQ(RunWebContent({kDescription, tree.Path("web").string(), "--date", "20270102"}), 0);
  std::vector<NewsIndexEntry> entries;
  ASSERT_TRUE(ReadNewsEntries(tree.Read("web/news/index.ntl"), 5000, &entries));
  const webcontent::Description description = RepositoryDescription();
  ASSERT_EQ(entries.size(), description.news.size());
  const int expected[] = {2, 1, 31, 30};  // day 0, -1, -2, -3
  for (size_t i = 0; i < entries.size(); ++i) {
    const int back = -description.news[i].dayOffset;
    ASSERT_LT(back, 4);
    EXPECT_EQ(entries[i].Day(), expected[back]) << entries[i].id;
    EXPECT_EQ(entries[i].Month(), back < 2 ? 1 : 12) << entries[i].id;
  }
  // A date that is no day writes nothing.
  ProgramTree other;
  // Day 30 of February does not exist, so the program exits nonzero and creates no web folder.
  EXPECT_NE(RunWebContent({kDescription, other.Path("web").string(), "--date", "20260230"}), 0);
  EXPECT_FALSE(other.Exists("web"));
}

TEST(WebContentSeedsTest, RunTreeSeedsAgreeWithTheDescription) {
  const webcontent::Description description = RepositoryDescription();
  // F10Info.ini maps exactly the described markets.
  const std::map<std::string, std::string> map = IniSection(ReadWhole(kSeeds + "/cfg/F10Info.ini"), "MktMap");
  std::map<std::string, std::string> described;
  for (const webcontent::F10Market &m : description.markets) {
    described[std::to_string(m.marketCode)] = std::to_string(m.f10Number);
  }
  EXPECT_EQ(map, described);
  // NEWSTYPE.INI names every type of the news and selects it in the filter.
  const std::map<std::string, std::string> types = IniSection(ReadWhole(kSeeds + "/cfg/NEWSTYPE.INI"), "NEWSTYPE");
  ASSERT_EQ(types.count("Filter"), 1u);
  uint32_t words[4] = {};
  // Filter holds four 32-bit words, and news type t is bit (t-1)%32 of word (t-1)/32. So type 1 is
  // bit 0 of word 0 and type 33 is bit 0 of word 1. The description accepts types 1 to 128, which
  // these four words cover.
  std::sscanf(types.at("Filter").c_str(), "%d,%d,%d,%d", reinterpret_cast<int *>(&words[0]),
              reinterpret_cast<int *>(&words[1]), reinterpret_cast<int *>(&words[2]),
              reinterpret_cast<int *>(&words[3]));
  for (const webcontent::NewsItem &item : description.news) {
    const std::string key = "ID" + std::to_string(item.type);
    // Each type used by a news item needs its ID key with a nonempty name.
    EXPECT_TRUE(types.count(key) == 1 && !types.at(key).empty()) << key;
    EXPECT_TRUE(words[(item.type - 1) / 32] >> ((item.type - 1) % 32) & 1) << key;
  }
}

// Whether a demo code is one of an instrument's ('#' any decimal digit).
bool CodeOfInstrument(const std::string &pattern, const char *code) {
  // Lengths must match; then each '#' matches any of 0 to 9 and every other character must match
  // exactly. So cu#### matches cu2701 but not cu270.
  if (std::strlen(code) != pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '#' ? (code[i] < '0' || code[i] > '9') : pattern[i] != code[i]) return false;
  }
  return true;
}

TEST(WebContentSeedsTest, DescribedInstrumentsAndMessagePagesExistInTheDemo) {
  const webcontent::Description description = RepositoryDescription();
  demomarket::Description market;
  std::string error;
  ASSERT_TRUE(demomarket::ParseDescription(demomarket::BuiltInDescription(), &market, &error)) << error;
  demomarket::DemoPlan plan;
  // The plan is built for the same fixed date as the served tree.
  ASSERT_TRUE(demomarket::BuildDemoPlan(market, demomarket::Date{2026, 12, 14}, &plan, &error)) << error;
  // Each described instrument names instruments of its market.
  for (const webcontent::F10Instrument &instrument : description.instruments) {
    int marketCode = 0;
    for (const webcontent::F10Market &m : description.markets) {
      // Last match wins; with no described market for the F10 number the code stays 0, and nothing
      // can be found.
      if (m.f10Number == instrument.f10Number) marketCode = m.marketCode;
    }
    int found = 0;
    for (const demomarket::MarketPlan &m : plan.markets) {
      if (m.info.code != marketCode) continue;
      for (const demomarket::InstrumentPlan &i : m.instruments) found += CodeOfInstrument(instrument.code, i.name.code);
    }
    EXPECT_GT(found, 0) << instrument.code << " in market " << marketCode;
  }
  // Every page the simulator's messages name is described.
  std::set<std::string> pages;
  // A slash is prefixed because the simulator's messages name pages from the root.
  for (const webcontent::WebPage &page : description.pages) pages.insert("/" + page.path);
  const quotesim::SimMarket sim;
  for (const uint16_t messageClass : {quotesim::kMessageSystem, quotesim::kMessageRealTime, quotesim::kMessageSlowNetwork}) {
    const std::vector<quotesim::MessageRecord> messages = sim.Messages(messageClass);
    EXPECT_FALSE(messages.empty()) << messageClass;
    for (const quotesim::MessageRecord &message : messages) {
      // strnlen is bounded by the field size because a page path may fill the field with no NUL.
      const std::string page(message.page, strnlen(message.page, sizeof message.page));
      EXPECT_EQ(pages.count(page), 1u) << page;
    }
  }
}

// Each first error must start with line N: for the first bad line. Titles are measured in code
// page 936 bytes: 71 two-byte characters (142 bytes) are accepted, and 72 (144 bytes) are refused.
// A repeated news id, type 0 or 129, a positive day offset, minute 60 or hour 24 also fail. So do
// text with no code page 936 form, invalid UTF-8, pages in reserved places, a text line before any
// record, fill after news and a market code given twice.
TEST(WebDescriptionTest, BrokenLinesAreReportedWithTheirNumbers) {
  const std::string head = "f10market 2000 3\ninstrument 3 cu#### cu\ntitle 1 a\n";
  const std::string zhong = "\xE4\xB8\xAD";  // two bytes in code page 936
  std::string title71;
  std::string title72;
  for (int i = 0; i < 71; ++i) title71 += zhong;
  title72 = title71 + zhong;
  const struct {
    std::string text;
    int line;  // of the first error; 0: no error
  } cases[] = {
      {head, 0},
      {head + "title 2 " + title71 + "\n", 0},
      {head + "title 2 " + title72 + "\n", 4},
      {"title 1 a\n", 1},
      {head + "frobnicate 1\n", 4},
      {head + "title 1 b\n", 4},                      // page named twice
      {head + "instrument 9 zn#### zn\n", 4},         // F10 market without a line
      {head + "instrument 3 zn#### ..\n", 4},         // folder
      {head + "instrument 3 zn/2 zn\n", 4},           // code
      {head + "instrument 3 zn#### zn\n", 4},         // no titles
      {head + "news 5 1 0 0930 a\nnews 5 1 0 0931 b\n", 5},
      {head + "news 5 0 0 0930 a\n", 4},
      {head + "news 5 129 0 0930 a\n", 4},
      {head + "news 5 1 1 0930 a\n", 4},              // after the date
      {head + "news 5 1 0 0960 a\n", 4},
      {head + "news 5 1 0 2400 a\n", 4},
      {head + "news 5 1 0 0930 \xF0\x9F\x98\x80\n", 4},  // no code page 936 form
      {head + "news 5 1 0 0930 a\n| \xC3\n", 5},     // not UTF-8
      {head + "page ../x.html x\n", 4},
      {head + "page webnews.html x\n", 4},
      {head + "page news/x.html x\n", 4},
      {head + "page msg/x.htm x\n", 4},
      {"| text\n", 1},
      {head + "fill 10\n", 0},
      {head + "news 5 1 0 0930 a\nfill 10\n", 5},
      {"f10market 2000 3\nf10market 2000 4\n", 2},
  };
  for (const auto &c : cases) {
    webcontent::Description description;
    std::vector<std::string> errors;
    const bool ok = webcontent::ReadDescription(c.text, &description, &errors);
    if (c.line == 0) {
      EXPECT_TRUE(ok) << c.text << ::testing::PrintToString(errors);
    } else {
      ASSERT_FALSE(ok) << c.text;
      EXPECT_EQ(errors.front().rfind("line " + std::to_string(c.line) + ":", 0), 0u) << c.text << errors.front();
    }
  }
}

// A line starting with a bar and a space adds its text after that one space, and a bare bar adds
// an empty line. Lines are joined with \n, with none at the end. So a bar followed by two spaces
// and c keeps " c", and the news lines one, empty, empty give one\n\n. A page's title is the rest
// of its line, spaces included.
TEST(WebDescriptionTest, TextLinesJoinTheirRecord) {
  webcontent::Description description;
  std::vector<std::string> errors;
  ASSERT_TRUE(webcontent::ReadDescription("f10market 1 1\ninstrument 1 A x\ntitle 7 t\n|\n| a & <b>\n|  c\n"
                                          "news 3 2 -1 0905 n\n| one\n|\n|\npage p/q.html P Q\n| x\n",
                                          &description, &errors));
  ASSERT_EQ(description.instruments.size(), 1u);
  EXPECT_EQ(description.instruments[0].pages[0].text, "\na & <b>\n c");
  EXPECT_EQ(description.news[0].text, "one\n\n");
  EXPECT_EQ(description.news[0].dayOffset, -1);
  EXPECT_EQ(description.news[0].hhmm, 905);
  EXPECT_EQ(description.pages[0].title, "P Q");
  // The XML of the page carries the text escaped.
  EXPECT_NE(webcontent::PageXml(description.instruments[0].pages[0]).find("a &amp; &lt;b&gt;"), std::string::npos);
}

TEST(WebContentProgramTest, ABrokenDescriptionWritesNothing) {
  ProgramTree tree;
  // Type 999 lies outside the accepted range, so this description is broken.
  tree.Write("broken.txt", "f10market 2000 3\ninstrument 3 cu#### cu\ntitle 1 a\nnews 1 999 0 0930 x\n");
  // Exit 1 for a broken or missing description, and 2 for a bad option such as port 0 or an
  // address with a stray character. In every case neither the web tree nor the nginx folder is
  // created.
  EXPECT_EQ(RunWebContent({tree.Path("broken.txt").string(), tree.Path("web").string()}), 1);
  EXPECT_EQ(RunWebContent({tree.Path("missing.txt").string(), tree.Path("web").string()}), 1);
  EXPECT_EQ(RunWebContent({kDescription, tree.Path("web").string(), "--port", "0"}), 2);
  EXPECT_EQ(RunWebContent({kDescription, tree.Path("web").string(), "--address", "1.2.3.4;"}), 2);
  EXPECT_FALSE(tree.Exists("web"));
  EXPECT_FALSE(tree.Exists("nginx"));
}

}  // namespace

#undef SERVE

}  // namespace web_content_test
