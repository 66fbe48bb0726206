// The news index: look-ups, the news.ntl file (layout, newest 5000, atomic
// replacement even when the writer is killed) and the merge of a fetched
// index with overlapping, reordered and damaged entries.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "info/NewsIndex.h"
#include "platform/kernel/TimeApi.h"
#include "tests/support/ProgramTree.h"

namespace {

// 12-25 09:30
constexpr uint32_t kTime = (930u << 20) | 1225u;

// The entry starts zeroed, and memcpy copies at most the title field's size, so a title shorter
// than the field stays NUL-terminated; an empty title becomes "news <id>".
NewsIndexEntry Entry(uint32_t id, uint32_t type, const std::string &title = "", uint32_t time = kTime,
                     bool marked = false) {
  NewsIndexEntry e{};
  e.typeMark = type << 1 | (marked ? 1u : 0u);
  e.time = time;
  e.id = id;
  const std::string t = title.empty() ? "news " + std::to_string(id) : title;
  std::memcpy(e.title, t.data(), std::min(t.size(), sizeof e.title));
  return e;
}

std::vector<uint32_t> Ids(const NewsIndexEntry *entries, int n) {
  std::vector<uint32_t> ids;
  for (int i = 0; i < n; ++i) ids.push_back(entries[i].id);
  return ids;
}

std::vector<uint32_t> Ids(const TNewsIndex &index) { return Ids(index.Entries(), index.Count()); }

// Ids are given as 1, 2, 3 in list order, one per type; an ASSERT here ends only this helper, not
// the calling test.
void Fill(TNewsIndex &index, const std::vector<uint32_t> &types) {
  uint32_t id = 1;
  for (uint32_t t : types) ASSERT_TRUE(index.Append(Entry(id++, t)));
}

std::string Feed(const std::vector<NewsIndexEntry> &entries) {
  return EncodeNewsEntries(entries.data(), entries.size());
}

// Layout: the 6-byte magic, then 92-byte little-endian entries of typeMark, time, id and an
// 80-byte title; 5 << 1 | 1 is 0x0B, and 930 << 20 | 1225 is 0x3A2004C9, stored as C9 04 20 3A.
// Month and day come from the low 1225 as 12 and 25; hour and minute come from the high 930 as 9
// and 30.
TEST(NewsIndexTest, LayoutOfTheFile) {
  const NewsIndexEntry e = Entry(0x01020304, 5, "T", kTime, true);
  const std::string image = EncodeNewsEntries(&e, 1);
  ASSERT_EQ(image.size(), 6u + 92u);
  EXPECT_EQ(image.substr(0, 6), "zkni01");
  EXPECT_EQ(image.substr(6, 4), std::string("\x0B\x00\x00\x00", 4));  // type 5, marked
  EXPECT_EQ(image.substr(10, 4), std::string("\xC9\x04\x20\x3A", 4));  // 930 << 20 | 1225
  EXPECT_EQ(image.substr(14, 4), std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(image.substr(18, 2), std::string("T\0", 2));
  EXPECT_EQ(e.Month(), 12);
  EXPECT_EQ(e.Day(), 25);
  EXPECT_EQ(e.Hour(), 9);
  EXPECT_EQ(e.Minute(), 30);
}

// FindNews looks from the newest entry back, so type 0 finds id 2 before id 1; the whole title
// must match, so "copper" finds nothing; only ASCII letters ignore case, while other bytes must be
// equal.
TEST(NewsIndexTest, FindNews) {
  TNewsIndex index;
  NewsIndexEntry out{};
  EXPECT_FALSE(index.FindNews(0, "x", &out));
  ASSERT_TRUE(index.Append(Entry(1, 7, "Copper Up")));
  ASSERT_TRUE(index.Append(Entry(2, 3, "copper up")));
  ASSERT_TRUE(index.Append(Entry(3, 7, "other")));
  ASSERT_TRUE(index.Append(Entry(4, 7, "\xD6\xD0 A")));
  const struct {
    uint32_t type;
    const char *title;
    bool found;
    uint32_t id;
  } cases[] = {
      {0, "COPPER UP", true, 2},  // the newest of any type, ASCII case ignored
      {7, "copper up", true, 1},
      {3, "Copper Up", true, 2},
      {5, "copper up", false, 0},
      {0, "copper", false, 0},
      {0, "\xD6\xD0 a", true, 4},
      {0, "\xF6\xF0 A", false, 0},  // other bytes are compared as they are
  };
  for (const auto &c : cases) {
    EXPECT_EQ(index.FindNews(c.type, c.title, &out), c.found) << c.title;
    if (c.found) {
      EXPECT_EQ(out.id, c.id) << c.title;
    }
  }
}

// GetLatest returns at most max of the newest entries of a type (0 means any) in ascending id
// order: in mixed, type 7 are ids 1, 3 and 4, so max 2 gives 3, 4, and max 0 gives nothing.
TEST(NewsIndexTest, GetLatest) {
  NewsIndexEntry out[8];
  TNewsIndex three;
  Fill(three, {1, 2, 3});
  TNewsIndex mixed;
  Fill(mixed, {7, 3, 7, 7});
  TNewsIndex empty;
  const struct {
    const TNewsIndex *index;
    uint32_t type;
    int max;
    std::vector<uint32_t> ids;
  } cases[] = {
      {&three, 0, 8, {1, 2, 3}},
      {&mixed, 7, 2, {3, 4}},
      {&mixed, 7, 8, {1, 3, 4}},
      {&mixed, 3, 8, {2}},
      {&mixed, 0, 3, {2, 3, 4}},
      {&mixed, 9, 8, {}},
      {&mixed, 0, 0, {}},
      {&empty, 0, 8, {}},
  };
  for (const auto &c : cases) {
    const int n = c.index->GetLatest(c.type, out, c.max);
    EXPECT_EQ(Ids(out, n), c.ids) << "type " << c.type << " max " << c.max;
  }
}

// Append takes types 1 to 128, real month-day dates (29 February included), hours below 24 and
// minutes below 60, and only ids above the newest; a refused entry does not raise the newest id,
// so id 10 and then id 11 can still be appended after their refused cases.
TEST(NewsIndexTest, AppendKeepsOnlyValidEntriesInIdOrder) {
  const struct {
    const char *name;
    NewsIndexEntry entry;
    bool ok;
  } cases[] = {
      {"type 0", Entry(10, 0), false},
      {"type 128", Entry(10, 128), true},
      {"type 129", Entry(11, 129), false},
      {"month 13", Entry(11, 1, "", (930u << 20) | 1301u), false},
      {"day 0", Entry(11, 1, "", (930u << 20) | 1200u), false},
      {"30 February", Entry(11, 1, "", (930u << 20) | 230u), false},
      {"29 February", Entry(11, 1, "", (930u << 20) | 229u), true},
      {"24:00", Entry(12, 1, "", (2400u << 20) | 1225u), false},
      {"09:60", Entry(12, 1, "", (960u << 20) | 1225u), false},
      {"year digits ignored", Entry(12, 1, "", (2359u << 20) | 241231u), true},
      {"id not above the newest", Entry(12, 1), false},
  };
  TNewsIndex index;
  for (const auto &c : cases) EXPECT_EQ(index.Append(c.entry), c.ok) << c.name;
  EXPECT_EQ(Ids(index), (std::vector<uint32_t>{10, 11, 12}));
}

class NewsIndexFileTest : public ::testing::Test {
 protected:
  std::string File() const { return tree_.Read("Zenk/data/info/news.ntl"); }
  ProgramTree tree_;
};

TEST_F(NewsIndexFileTest, SavesTheNewest5000) {
  TNewsIndex index;
  EXPECT_FALSE(index.Save()) << "an empty index writes nothing";
  for (uint32_t id = 1; id <= 6000; ++id) ASSERT_TRUE(index.Append(Entry(id, 1 + id % 128)));
  ASSERT_TRUE(index.Save());
  const std::string file = File();
  ASSERT_EQ(file.size(), 6u + 5000u * 92u);
  std::vector<NewsIndexEntry> read;
  ASSERT_TRUE(ReadNewsEntries(file, 5000, &read));
  ASSERT_EQ(read.size(), 5000u);
  EXPECT_EQ(read.front().id, 1001u);
  EXPECT_EQ(read.back().id, 6000u);
  EXPECT_FALSE(index.Dirty());
  EXPECT_FALSE(index.Save()) << "a clean index writes nothing";
  EXPECT_FALSE(tree_.Exists("Zenk/data/info/news.ntl.new"));

  // A smaller index leaves a file that ends after its entries.
  TNewsIndex small;
  Fill(small, {1, 2});
  ASSERT_TRUE(small.Save());
  EXPECT_EQ(File().size(), 6u + 2u * 92u);

  TNewsIndex loaded;
  ASSERT_TRUE(loaded.Load());
  EXPECT_EQ(Ids(loaded), (std::vector<uint32_t>{1, 2}));
  EXPECT_FALSE(loaded.Dirty());
}

TEST_F(NewsIndexFileTest, AFailedSaveKeepsDirty) {
  TNewsIndex index;
  Fill(index, {1});
  // A file occupying the folder's path makes Save fail; Dirty stays set so a later Save writes
  // again.
  tree_.Write("Zenk/data/info", "a file where the folder should be");
  EXPECT_FALSE(index.Save());
  EXPECT_TRUE(index.Dirty());
}

// Load replaces the index only on success; a refused file leaves the filled id 1. Trailing bytes
// shorter than an entry are ignored, type-0 entries and ids not above the previous one are
// skipped, and of 5003 entries the newest 5000 are kept, starting at id 4.
TEST_F(NewsIndexFileTest, LoadChecksTheFile) {
  const std::vector<NewsIndexEntry> good = {Entry(5, 1), Entry(6, 2)};
  NewsIndexEntry damaged = Entry(7, 3);
  std::memset(damaged.title, 'x', sizeof damaged.title);  // no NUL: one is forced
  std::vector<NewsIndexEntry> many;
  for (uint32_t id = 1; id <= 5003; ++id) many.push_back(Entry(id, 1));
  const struct {
    const char *name;
    std::string bytes;
    bool ok;
    std::vector<uint32_t> ids;
  } cases[] = {
      {"good", Feed(good), true, {5, 6}},
      {"wrong magic", "zkni02" + Feed(good).substr(6), false, {}},
      {"short", "zkn", false, {}},
      {"header only", "zkni01", true, {}},
      {"a cut entry at the end", Feed(good) + "12345", true, {5, 6}},
      {"invalid and out-of-order entries left out",
       Feed({Entry(5, 1), Entry(4, 1), Entry(6, 0), Entry(8, 2)}), true, {5, 8}},
      {"title without NUL", Feed({damaged}), true, {7}},
      {"more than 5000: the newest", Feed(many), true, {}},
  };
  for (const auto &c : cases) {
    tree_.Write("Zenk/data/info/news.ntl", c.bytes);
    TNewsIndex index;
    Fill(index, {9});
    EXPECT_EQ(index.Load(), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(Ids(index), (std::vector<uint32_t>{1})) << c.name << ": the index stays";
    } else if (std::string(c.name).rfind("more", 0) == 0) {
      ASSERT_EQ(index.Count(), 5000) << c.name;
      EXPECT_EQ(index.Entries()[0].id, 4u) << c.name;
    } else {
      EXPECT_EQ(Ids(index), c.ids) << c.name;
    }
  }
  tree_.Write("Zenk/data/info/news.ntl", Feed({damaged}));
  TNewsIndex index;
  ASSERT_TRUE(index.Load());
  // The 80 'x' bytes get a NUL forced into the last byte, leaving a title of 79 characters.
  EXPECT_EQ(std::strlen(index.Entries()[0].title), 79u);
}

TEST_F(NewsIndexFileTest, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  TNewsIndex old;
  Fill(old, {1, 2, 3});
  ASSERT_TRUE(old.Save());
  const std::string oldImage = File();
  std::vector<NewsIndexEntry> big;
  for (uint32_t id = 1; id <= 5000; ++id) big.push_back(Entry(id, 4));
  const std::string newImage = Feed(big);
  // A child saves 5000 entries in a loop and is killed after each delay; the file on disk must
  // equal either the old image or the new one, never a partial mix.
  for (int delay : {1, 3, 7, 15, 40, 90}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        TNewsIndex index;
        for (const NewsIndexEntry &e : big) index.Append(e);
        index.Save();
      }
    }
    Sleep(static_cast<DWORD>(delay));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const std::string file = File();
    EXPECT_TRUE(file == oldImage || file == newImage) << "after " << delay << " ms: " << file.size() << " bytes";
  }
}

// MergeFeed orders the fed entries by id instead of skipping out-of-order ones as Load does: 2 and
// 3 are already present, hour 25 and type 300 are invalid and the repeated 6 joins once, so 4, 6
// and 7 join and are announced.
TEST(NewsFeedTest, MergeTakesNewerValidEntriesInIdOrder) {
  ProgramTree tree;
  TNewsIndex index;
  Fill(index, {1, 1, 1});  // ids 1 to 3
  NewsIndexEntry damaged = Entry(9, 1);
  damaged.time = (2500u << 20) | 1225u;
  const std::vector<NewsIndexEntry> announced =
      index.MergeFeed(Feed({Entry(2, 1), Entry(3, 1), Entry(6, 2), Entry(4, 2), damaged, Entry(5, 300),
                            Entry(6, 2, "again"), Entry(7, 1)}));
  EXPECT_EQ(Ids(index), (std::vector<uint32_t>{1, 2, 3, 4, 6, 7}));
  EXPECT_EQ(Ids(announced.data(), static_cast<int>(announced.size())), (std::vector<uint32_t>{4, 6, 7}));
  EXPECT_TRUE(index.Dirty());

  // Nothing new: nothing changes.
  TNewsIndex clean;
  Fill(clean, {1});
  ASSERT_TRUE(clean.Save());
  EXPECT_TRUE(clean.MergeFeed(Feed({Entry(1, 1)})).empty());
  EXPECT_FALSE(clean.Dirty());
  EXPECT_TRUE(clean.MergeFeed("not an index").empty());
  EXPECT_TRUE(clean.MergeFeed("").empty());
  EXPECT_EQ(Ids(clean), (std::vector<uint32_t>{1}));
}

// MergeFeedFile joins a file of up to 6 + 5000 × 92 bytes; one byte more refuses the whole file,
// and a missing file joins nothing.
TEST_F(NewsIndexFileTest, FetchedFilesUpToTheLayoutsSize) {
  std::vector<NewsIndexEntry> full;
  for (uint32_t id = 1; id <= 5000; ++id) full.push_back(Entry(id, 1));
  const struct {
    const char *name;
    std::string bytes;
    size_t joined;
  } cases[] = {
      {"5000 entries", Feed(full), 5000},
      {"one byte more", Feed(full) + "x", 0},
      {"missing", "", 0},
  };
  for (const auto &c : cases) {
    if (c.bytes.empty()) {
      std::filesystem::remove(tree_.Path("Zenk/data/info/fetched.tmp"));
    } else {
      tree_.Write("Zenk/data/info/fetched.tmp", c.bytes);
    }
    TNewsIndex index;
    index.MergeFeedFile("..\\data\\info\\fetched.tmp");
    EXPECT_EQ(static_cast<size_t>(index.Count()), c.joined) << c.name;
  }
}

// The index keeps the newest 20000: 15000 + 6000 = 21000 ids, so ids 1 to 1000 go and the first is
// 1001; each merge announces at most the newest 20 new entries, here 20981 to 21000.
TEST(NewsFeedTest, MergeKeepsTheNewest20000AndAnnouncesTheNewest20) {
  TNewsIndex index;
  std::vector<NewsIndexEntry> first;
  for (uint32_t id = 1; id <= 15000; ++id) first.push_back(Entry(id, 1));
  EXPECT_EQ(index.MergeFeed(Feed(first)).size(), 20u);
  std::vector<NewsIndexEntry> second;
  for (uint32_t id = 15001; id <= 21000; ++id) second.push_back(Entry(id, 1));
  const std::vector<NewsIndexEntry> announced = index.MergeFeed(Feed(second));
  ASSERT_EQ(announced.size(), 20u);
  EXPECT_EQ(announced.front().id, 20981u);
  EXPECT_EQ(announced.back().id, 21000u);
  ASSERT_EQ(index.Count(), 20000);
  EXPECT_EQ(index.Entries()[0].id, 1001u);
}

}  // namespace
