// The F10 sources: F10Info.ini read into the option, the instrument's
// folder and files, and the title and page loads against nginx on loopback
// serving the F10 query from a web tree of the test (its access log shows
// which requests were made).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "info/F10Convert.h"
#include "info/F10Source.h"
#include "platform/net/WinSock.h"
#include "tests/info/InfoWebPeer.h"
#include "tests/support/ProgramTree.h"

namespace {

constexpr int kMarketCode = 3;
constexpr int kF10Market = 9;

bool LoggedIn() { return true; }
bool LoggedOut() { return false; }

// "中" and "文" in UTF-8 and in code page 936.
const std::string kZhong = "\xE4\xB8\xAD";
const std::string kWen = "\xE6\x96\x87";
const std::string kZhongGbk = "\xD6\xD0";
const std::string kWenGbk = "\xCE\xC4";

std::string TitleIndex(const std::vector<std::pair<std::string, std::string>> &titles) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Indexes>";
  for (const auto &[id, title] : titles) {
    xml += "<Index" + (id.empty() ? std::string() : " ID=\"" + id + "\"") + "><Title>" + title + "</Title></Index>";
  }
  return xml + "</Indexes>";
}

std::string Page(const std::string &content) { return "<News><Content>" + content + "</Content></News>"; }

void ResetOption() { F10Options() = F10Option(); }

class F10SourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    ResetOption();
    SetF10ClientCheck(LoggedIn);
    instrument_.marketCode = kMarketCode;
    instrument_.marketType = 0;
    instrument_.marketFolder = "..\\data\\SHFE";
    instrument_.code = "cu2405";
    tree_.Write("Zenk/data/SHFE/.keep", "");
  }
  void TearDown() override {
    SetF10ClientCheck(nullptr);
    ResetOption();
    WSACleanup();
  }

  // F10Info.ini mapping the test market, with one server on loopback.
  void ConfigureServer(const char *address = "127.0.0.1") {
    tree_.Write("Zenk/cfg/F10Info.ini", "[MktMap]\n3=9\n[Server]\nAddress0=" + std::string(address) +
                                            "\nNetwork0=1\nLicense=12345\n");
    LoadF10Info(F10Options(), 1);
  }

  std::string Local(const std::string &file) const { return "Zenk/data/SHFE/base/cu2405/" + file; }

  // Sets the last write of a local file to a day back.
  void MakeYesterdays(const std::string &file) {
    const std::string path = tree_.Path(Local(file)).string();
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    utimbuf times{info.st_atime, info.st_mtime - 30 * 3600};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
  }

  ProgramTree tree_;
  InfoWebPeer web_{tree_};
  F10Instrument instrument_;
};

TEST_F(F10SourceTest, InfoFileMapsMarketsAndChoosesAServerOfTheNetwork) {
  tree_.Write("Zenk/cfg/F10Info.ini",
              "[MktMap]\n5=9\n6=0\n7=11\n[Server]\nAddress0=a.example\nNetwork0=2\nAddress1=b.example\n"
              "Network1=1\nAddress2=c.example\nNetwork2=2\nAddress3=d2345678901234567890\nNetwork3=2\n");
  F10Option option;
  std::set<std::string> chosen;
  for (int i = 0; i < 40; ++i) {
    EXPECT_TRUE(LoadF10Info(option, 2));
    chosen.insert(option.server);
  }
  // One of the two short addresses of network 2, never the one of 20 characters.
  EXPECT_EQ(chosen, (std::set<std::string>{"a.example", "c.example"}));
  EXPECT_EQ(option.marketMap, (std::map<uint16_t, uint16_t>{{5, 9}, {7, 11}}));
  EXPECT_EQ(option.user, "xxx");
  EXPECT_EQ(option.license, "");

  // A later file adds to the map and replaces values; a network without a
  // server keeps the previous choice.
  tree_.Write("Zenk/cfg/F10Info.ini", "[MktMap]\n5=7\n8=1\n[Server]\nAddress0=e.example\nNetwork0=1\nUser=u\nLicense=54321\n");
  const std::string before = option.server;
  LoadF10Info(option, 3);
  EXPECT_EQ(std::string(option.server), before);
  EXPECT_EQ(option.marketMap, (std::map<uint16_t, uint16_t>{{5, 7}, {7, 11}, {8, 1}}));
  EXPECT_EQ(option.user, "u");
  EXPECT_EQ(option.license, "54321");

  // An empty first address: no server at all.
  tree_.Write("Zenk/cfg/F10Info.ini", "[Server]\nAddress0=\nAddress1=f.example\nNetwork1=1\n");
  F10Option fresh;
  LoadF10Info(fresh, 1);
  EXPECT_STREQ(fresh.server, "");
}

TEST_F(F10SourceTest, FolderNames) {
  const struct {
    uint8_t marketType;
    const char *code;
    const char *folder;
  } cases[] = {
      {0, "cu2405", "cu2405"},
      {1, "600000", "6000"},      // type 1: the first four characters
      {1, "AB12&#x", "AB12"},     // the cut part is what matters
      {0, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},  // long codes at full length
      {0, "IF.2403", "IF.2403"},
      {0, "..", ""},
      {0, ".", ""},
      {1, "..\\x", ""},
      {0, "a/b", ""},
      {0, "a\\b", ""},
      {0, "a&b", ""},
      {0, "", ""},
      {0, "\xD6\xD0", ""},
  };
  for (const auto &c : cases) {
    F10Instrument i = instrument_;
    i.marketType = c.marketType;
    i.code = c.code;
    EXPECT_EQ(F10FolderName(i), c.folder) << c.code;
    if (c.folder[0] == '\0') {
      EXPECT_EQ(F10TitlePath(i), "") << c.code;
      EXPECT_EQ(F10PagePath(i, 1), "") << c.code;
    }
  }
  EXPECT_EQ(F10TitlePath(instrument_), "..\\data\\SHFE\\base\\cu2405\\F10_tit.ids");
  EXPECT_EQ(F10PagePath(instrument_, 12), "..\\data\\SHFE\\base\\cu2405\\F10_12.ids");
}

TEST_F(F10SourceTest, StaleMeansMissingOrNotWrittenToday) {
  tree_.Write(Local("F10_1.ids"), "x");
  EXPECT_TRUE(IsF10FileStale("..\\data\\SHFE\\base\\cu2405\\F10_0.ids"));
  EXPECT_FALSE(IsF10FileStale("..\\data\\SHFE\\base\\cu2405\\F10_1.ids"));
  MakeYesterdays("F10_1.ids");
  EXPECT_TRUE(IsF10FileStale("..\\data\\SHFE\\base\\cu2405\\F10_1.ids"));
}

TEST_F(F10SourceTest, TitlesAreFetchedOnceADayAndReadFromTheFile) {
  START_INFO_WEB(web_);
  ConfigureServer();
  web_.ServeF10("idx", kF10Market, "cu2405", "",
                TitleIndex({{"3", kZhong + kWen}, {"", "no id"}, {"7", "B"}}));
  F10TitleTable table;
  table.selected = 5;
  ASSERT_TRUE(LoadF10Titles(instrument_, &table));
  EXPECT_EQ(std::string(table.entries[0].title), kZhongGbk + kWenGbk);
  EXPECT_EQ(table.entries[0].pageId, 3);
  EXPECT_STREQ(table.entries[1].title, "no id");
  EXPECT_EQ(table.entries[1].pageId, 0);
  EXPECT_STREQ(table.entries[2].title, "B");
  EXPECT_EQ(table.entries[2].pageId, 7);
  EXPECT_STREQ(table.entries[3].title, "");
  EXPECT_EQ(table.selected, 0);
  ASSERT_EQ(web_.RequestsAfter(1).size(), 1u);
  EXPECT_EQ(web_.Requests()[0],
            "GET /MsgClient//MsgWebClient.aspx?user=xxx&license=12345&type=idx&subtype=0&market=9&code=cu2405 "
            "HTTP/1.0");

  // Today's file is read without a request, even logged out and without a server.
  SetF10ClientCheck(LoggedOut);
  F10Options().server[0] = '\0';
  F10TitleTable again;
  ASSERT_TRUE(LoadF10Titles(instrument_, &again));
  EXPECT_STREQ(again.entries[2].title, "B");
  EXPECT_EQ(web_.RequestsAfter(1).size(), 1u);
}

TEST_F(F10SourceTest, TitleLoadFailures) {
  START_INFO_WEB(web_);
  ConfigureServer();
  web_.ServeF10("idx", kF10Market, "cu2405", "", TitleIndex({{"1", "new"}}));
  const struct {
    const char *name;
    std::function<void(F10Instrument &)> arrange;
  } cases[] = {
      {"market not mapped", [](F10Instrument &i) { i.marketCode = 4; }},
      {"unsafe code", [](F10Instrument &i) { i.code = "../cu"; }},
      {"no server", [](F10Instrument &) { F10Options().server[0] = '\0'; }},
      {"logged out", [](F10Instrument &) { SetF10ClientCheck(LoggedOut); }},
      {"not served", [](F10Instrument &i) { i.code = "al2405"; }},
  };
  for (const auto &c : cases) {
    ConfigureServer();
    SetF10ClientCheck(LoggedIn);
    F10Instrument i = instrument_;
    c.arrange(i);
    F10TitleTable table;
    std::strcpy(table.entries[0].title, "kept");
    EXPECT_FALSE(LoadF10Titles(i, &table)) << c.name;
    EXPECT_STREQ(table.entries[0].title, "kept") << c.name;
  }
  // None of the refused ones touched the network but the last.
  EXPECT_EQ(web_.RequestsAfter(1).size(), 1u);
  EXPECT_FALSE(tree_.Exists("Zenk/data/SHFE/base/cu")) << "an unsafe code makes no folder";
}

TEST_F(F10SourceTest, YesterdaysIndexWithTheServerDownGivesNoTitles) {
  ConfigureServer();
  SetHttpServerPort(integration::FreeLoopbackPort());  // nothing listens
  tree_.Write(Local("F10_tit.ids"), TitleIndex({{"1", "old"}}));
  MakeYesterdays("F10_tit.ids");
  F10TitleTable table;
  EXPECT_FALSE(LoadF10Titles(instrument_, &table));
  EXPECT_STREQ(table.entries[0].title, "");
  EXPECT_EQ(tree_.Read(Local("F10_tit.ids")), TitleIndex({{"1", "old"}})) << "the old file stays";
  SetHttpServerPort(80);
}

TEST_F(F10SourceTest, SixteenTitlesKeptEachCutOnACharacterBoundary) {
  std::vector<std::pair<std::string, std::string>> titles;
  for (int i = 0; i < 18; ++i) titles.emplace_back(std::to_string(100 + i), "t" + std::to_string(i));
  std::string longTitle = "ab";
  for (int i = 0; i < 80; ++i) longTitle += kZhong;  // 2 + 160 bytes in code page 936
  titles[4].second = longTitle;
  tree_.Write(Local("F10_tit.ids"), TitleIndex(titles));
  ConfigureServer();
  F10TitleTable table;
  ASSERT_TRUE(LoadF10Titles(instrument_, &table));
  EXPECT_STREQ(table.entries[15].title, "t15");
  EXPECT_EQ(table.entries[15].pageId, 115);
  // 143 bytes would end inside a character: 2 + 2 x 70 bytes are kept.
  EXPECT_EQ(std::strlen(table.entries[4].title), 142u);
  EXPECT_EQ(std::string(table.entries[4].title, 4), "ab" + kZhongGbk);
}

TEST_F(F10SourceTest, ATitleThatDoesNotConvertStopsTheLoad) {
  // A character reference to a lone surrogate is no well-formed XML, so the
  // index is refused; a title of valid UTF-8 without a GBK form converts to '?'.
  tree_.Write(Local("F10_tit.ids"), TitleIndex({{"1", "a"}, {"2", "\xF0\x9F\x98\x80"}}));
  ConfigureServer();
  F10TitleTable table;
  ASSERT_TRUE(LoadF10Titles(instrument_, &table));
  EXPECT_STREQ(table.entries[1].title, "?");
  tree_.Write(Local("F10_tit.ids"), TitleIndex({{"1", "a"}, {"2", "\xFF"}}));
  F10TitleTable broken;
  EXPECT_FALSE(LoadF10Titles(instrument_, &broken));
}

TEST_F(F10SourceTest, PagesAndTheirFailures) {
  START_INFO_WEB(web_);
  ConfigureServer();
  web_.ServeF10("txt", kF10Market, "cu2405", "3", Page(kZhong + " line 1\nline 2 &amp; 3"));
  web_.ServeF10("txt", kF10Market, "cu2405", "4", "<News><Head>h</Head></News>");
  web_.ServeF10("txt", kF10Market, "cu2405", "5", "<News><Content>");
  ASSERT_TRUE(LoadF10Content(instrument_, 3));
  EXPECT_EQ(std::string(F10Converter().Text()), kZhongGbk + " line 1\nline 2 & 3");
  ASSERT_EQ(web_.RequestsAfter(1).size(), 1u);
  EXPECT_EQ(web_.Requests()[0],
            "GET /MsgClient//MsgWebClient.aspx?user=xxx&license=12345&type=txt&subtype=0&market=9&code=cu2405&no=3 "
            "HTTP/1.0");
  // Without a Content element the load succeeds with an empty text.
  ASSERT_TRUE(LoadF10Content(instrument_, 4));
  EXPECT_STREQ(F10Converter().Text(), "");
  // A broken document fails; the text of the last conversion stays.
  ASSERT_TRUE(LoadF10Content(instrument_, 3));
  EXPECT_FALSE(LoadF10Content(instrument_, 5));
  EXPECT_EQ(std::string(F10Converter().Text()), kZhongGbk + " line 1\nline 2 & 3");
  // A page that is not served leaves yesterday's file as it was.
  tree_.Write(Local("F10_6.ids"), Page("old"));
  MakeYesterdays("F10_6.ids");
  EXPECT_FALSE(LoadF10Content(instrument_, 6));
  EXPECT_EQ(tree_.Read(Local("F10_6.ids")), Page("old"));
  EXPECT_FALSE(tree_.Exists(Local("F10_6.ids.dl")));
  // Logged out the stale page is still asked for; without a server it fails.
  SetF10ClientCheck(LoggedOut);
  web_.ServeF10("txt", kF10Market, "cu2405", "7", Page("seven"));
  EXPECT_TRUE(LoadF10Content(instrument_, 7));
  F10Options().server[0] = '\0';
  EXPECT_FALSE(LoadF10Content(instrument_, 8));
}

TEST_F(F10SourceTest, QueryValuesAreEncoded) {
  START_INFO_WEB(web_);
  ConfigureServer();
  F10Instrument i = instrument_;
  i.marketType = 1;
  i.code = "AB12&#x y";
  F10TitleTable table;
  EXPECT_FALSE(LoadF10Titles(i, &table));  // nothing is served for it
  ASSERT_EQ(web_.RequestsAfter(1).size(), 1u);
  EXPECT_EQ(web_.Requests()[0],
            "GET /MsgClient//MsgWebClient.aspx?user=xxx&license=12345&type=idx&subtype=0&market=9"
            "&code=AB12%26%23x%20y HTTP/1.0");
}

TEST_F(F10SourceTest, AKilledDownloadLeavesTheOldPageWhole) {
  // A peer that announces a long page, sends part of it and stalls.
  const int port = integration::FreeLoopbackPort();
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = inet_addr("127.0.0.1");
  a.sin_port = htons(static_cast<USHORT>(port));
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  ConfigureServer();
  tree_.Write(Local("F10_3.ids"), Page("old page"));
  MakeYesterdays("F10_3.ids");
  SetHttpServerPort(port);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LoadF10Content(instrument_, 3);
    _exit(0);
  }
  const SOCKET c = accept(listener, nullptr, nullptr);
  ASSERT_NE(c, INVALID_SOCKET);
  char buf[2048];
  ASSERT_GT(recv(c, buf, sizeof buf, 0), 0);
  const std::string part = "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" + Page(std::string(20000, 'n'));
  ASSERT_EQ(send(c, part.data(), static_cast<int>(part.size()), 0), static_cast<int>(part.size()));
  Sleep(300);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  closesocket(c);
  closesocket(listener);
  SetHttpServerPort(80);
  EXPECT_EQ(tree_.Read(Local("F10_3.ids")), Page("old page"));
}

}  // namespace
