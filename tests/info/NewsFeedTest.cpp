// The news feed's fetch of the server's index from nginx on loopback and
// its merge on the GUI side.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>

#include "info/NewsFeed.h"
#include "platform/kernel/Profile.h"
#include "platform/net/WinSock.h"
#include "tests/info/InfoWebPeer.h"
#include "tests/support/ProgramTree.h"

namespace {

// The type is shifted left one bit, leaving the mark bit clear; the time packs hour and minute as
// 1015 in the upper bits and month and day as 1224 below bit 20, and snprintf keeps the title
// NUL-terminated.
NewsIndexEntry FeedEntry(uint32_t id, uint32_t type) {
  NewsIndexEntry e{};
  e.typeMark = type << 1;
  e.time = (1015u << 20) | 1224u;
  e.id = id;
  std::snprintf(e.title, sizeof e.title, "headline %u", id);
  return e;
}

// Encodes the entries in file order, exactly as the server's index.ntl is served.
std::string FeedIndex(std::initializer_list<NewsIndexEntry> entries) {
  const std::vector<NewsIndexEntry> list(entries);
  return EncodeNewsEntries(list.data(), list.size());
}

// Counts the .tmp files a fetch leaves in Zenk/data/info; a missing folder counts as none, so a
// failed fetch before the folder exists still reads 0.
int FeedTemporaryFiles(const ProgramTree &tree) {
  int n = 0;
  if (!tree.Exists("Zenk/data/info")) return 0;
  for (const auto &entry : std::filesystem::directory_iterator(tree.Path("Zenk/data/info"))) {
    if (entry.path().extension() == ".tmp") ++n;
  }
  return n;
}

// Each test starts Winsock because FetchNewsIndex uses sockets; web_ is declared after tree_, so
// it is built after the tree it refers to and destroyed before it, restoring port 80 in its
// destructor.
class NewsFeedFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  }
  void TearDown() override { WSACleanup(); }

  ProgramTree tree_;
  InfoWebPeer web_{tree_};
};

// Without settings the host is empty and the poll is 60; a negative PollTime is raised to 0 and an
// empty value falls back to 60.
TEST_F(NewsFeedFetchTest, SettingsOfTheFeed) {
  EXPECT_EQ(NewsServerHost(), "");
  EXPECT_EQ(NewsPollSeconds(), 60);
  const struct {
    const char *value;
    int seconds;
  } cases[] = {{"30", 30}, {"0", 0}, {"-5", 0}, {"", 60}};
  for (const auto &c : cases) {
    WritePrivateProfileStringA("News", "PollTime", c.value, "..\\cfg\\Setting.ini");
    EXPECT_EQ(NewsPollSeconds(), c.seconds) << c.value;
  }
  WritePrivateProfileStringA("News", "URL", "127.0.0.1", "..\\cfg\\Setting.ini");
  EXPECT_EQ(NewsServerHost(), "127.0.0.1");
}

TEST_F(NewsFeedFetchTest, FetchedIndexJoinsTheIndexAndItsFileGoes) {
  // The test is skipped, not failed, when nginx cannot be found.
  START_INFO_WEB(web_);
  tree_.Write("www/news/index.ntl", FeedIndex({FeedEntry(10, 1), FeedEntry(12, 2), FeedEntry(11, 3)}));
  TNewsIndex index;
  index.SetCompleting(true);
  // FetchNewsIndex stores the answer in a .tmp file and returns its relative path;
  // TakeFetchedNewsIndex merges it, deletes it and ends the index's completing state.
  const std::string path = FetchNewsIndex("127.0.0.1", 3000);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(FeedTemporaryFiles(tree_), 1);
  const std::vector<NewsIndexEntry> announced = TakeFetchedNewsIndex(index, path);
  // Served as 10, 12, 11, the entries are announced in id order, so announced[2] is 12.
  ASSERT_EQ(announced.size(), 3u);
  EXPECT_EQ(announced[0].id, 10u);
  EXPECT_EQ(announced[2].id, 12u);
  EXPECT_EQ(index.Count(), 3);
  EXPECT_FALSE(index.Completing());
  EXPECT_EQ(FeedTemporaryFiles(tree_), 0);

  // The next poll brings only what is newer.
  tree_.Write("www/news/index.ntl", FeedIndex({FeedEntry(11, 3), FeedEntry(12, 2), FeedEntry(13, 4)}));
  // Ids 11 and 12 are already in the index, so only 13 joins and is announced.
  const std::vector<NewsIndexEntry> next = TakeFetchedNewsIndex(index, FetchNewsIndex("127.0.0.1", 3000));
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].id, 13u);
}

TEST_F(NewsFeedFetchTest, FailedFetchesLeaveNothing) {
  START_INFO_WEB(web_);
  // The 404 answer and the empty host both give an empty path and leave no .tmp file.
  EXPECT_EQ(FetchNewsIndex("127.0.0.1", 3000), "");  // not served
  EXPECT_EQ(FetchNewsIndex("", 3000), "");
  EXPECT_EQ(FeedTemporaryFiles(tree_), 0);
  // An answer larger than the index can be is refused before a byte is
  // stored, and joins nothing.
  std::vector<NewsIndexEntry> many;
  for (uint32_t id = 1; id <= 5001; ++id) many.push_back(FeedEntry(id, 1));
  // 5001 entries make 6 + 5001 × 92 = 460098 bytes, more than the 6 + 5000 × 92 = 460006 of a full
  // index, so the answer is refused.
  tree_.Write("www/news/index.ntl", EncodeNewsEntries(many.data(), many.size()));
  TNewsIndex index;
  const std::string path = FetchNewsIndex("127.0.0.1", 3000);
  EXPECT_EQ(path, "");
  // An empty path merges nothing and leaves the index empty.
  EXPECT_TRUE(TakeFetchedNewsIndex(index, path).empty());
  EXPECT_EQ(index.Count(), 0);
  EXPECT_EQ(FeedTemporaryFiles(tree_), 0);
}

}  // namespace

namespace {

TEST(NewsFeedPollerTest, FetchesAtOnceThenEveryIntervalUntilStopped) {
  ProgramTree tree;
  std::atomic<int> fetches{0};
  std::atomic<int> notices{0};
  NewsFeedPoller poller;
  // The notice callback runs once per fetch; odd-numbered fetches write a .tmp file and return its
  // path, even-numbered ones return an empty path standing for a failed fetch.
  poller.Start(
      20, [&notices] { ++notices; },
      [&fetches, &tree] {
        const int n = ++fetches;
        if (n % 2 == 0) return std::string();  // a failed fetch is an outcome too
        const std::string name = "feed" + std::to_string(n) + ".tmp";
        tree.Write("Zenk/data/info/" + name, "zkni01");
        return "..\\data\\info\\" + name;
      });
  for (int i = 0; i < 200 && fetches < 4; ++i) Sleep(10);
  // Take hands over the queued outcomes in fetch order, empty ones included, so fetch 2 shows as
  // "".
  const std::vector<std::string> taken = poller.Take();
  ASSERT_GE(taken.size(), 3u);
  EXPECT_EQ(taken[0], "..\\data\\info\\feed1.tmp");
  EXPECT_EQ(taken[1], "");
  // Waits until at least two fetches after the taken ones have run, so some outcomes are still
  // queued at Stop.
  for (int i = 0; i < 200 && fetches < static_cast<int>(taken.size()) + 2; ++i) Sleep(10);
  poller.Stop();
  const int atStop = fetches;
  EXPECT_EQ(notices, atStop);
  Sleep(60);
  EXPECT_EQ(fetches, atStop) << "no fetch after Stop";
  // The outcomes not taken were deleted; the taken ones are the caller's.
  EXPECT_TRUE(tree.Exists("Zenk/data/info/feed1.tmp"));
  // Untaken outcomes had their files deleted by the poller; even-numbered ones never wrote a file,
  // so for them the check holds trivially.
  for (int n = static_cast<int>(taken.size()) + 1; n <= atStop; ++n) {
    EXPECT_FALSE(tree.Exists("Zenk/data/info/feed" + std::to_string(n) + ".tmp")) << n;
  }
  EXPECT_TRUE(poller.Take().empty());
}

// With an interval of 0 the poller fetches once; the extra 50 ms sleep gives a second fetch time
// to show up if one were made, and the empty notice callback is not needed.
TEST(NewsFeedPollerTest, NoIntervalMeansOneFetch) {
  std::atomic<int> fetches{0};
  NewsFeedPoller poller;
  poller.Start(0, {}, [&fetches] {
    ++fetches;
    return std::string();
  });
  for (int i = 0; i < 100 && fetches < 1; ++i) Sleep(10);
  Sleep(50);
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(poller.Take(), std::vector<std::string>{""});
  // An outcome of a failed fetch still ends the waiting of an empty index.
  TNewsIndex index;
  index.SetCompleting(true);
  EXPECT_TRUE(TakeFetchedNewsIndex(index, "").empty());
  EXPECT_FALSE(index.Completing());
}

}  // namespace
