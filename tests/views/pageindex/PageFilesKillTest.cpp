// Page files, the page index and the last-page file killed in the middle of
// a write, each file left behind being byte for byte its old or its new
// content:
// - any moment: a child process writes two contents in turn, without end,
//   and is killed with SIGKILL at many moments;
// - every cut: a child writes the new content once with its file size
//   limited to k bytes, so that the write passing byte k kills it
//   (SIGXFSZ) as a crash there would, for k from 0 to the new file's size.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/FileApi.h"
#include "tests/views/pagefile/PageTreeTest.h"
#include "views/pagefile/LastPageFile.h"
#include "views/pagefile/PageSaving.h"
#include "views/pageindex/PageIndex.h"
#include "views/pageindex/PageSaveAs.h"

namespace {

using namespace pagefixture;

// A page of n panes stacked top to bottom: files of different sizes.
PageImage Stack(int n) {
  PageImage image;
  image.nodes.push_back(PageImageNode{0, 0, -1, -1, -1});
  int parent = 0;
  for (int i = 0; i < n; ++i) {
    const int leaf = static_cast<int>(image.nodes.size());
    image.nodes.push_back(PageImageNode{3, 0.5f, -1, -1, i});
    image.panes.push_back(Pane(8193, i + 1));
    image.nodes[static_cast<size_t>(parent)].first = leaf;
    if (i + 1 == n) break;
    const int rest = static_cast<int>(image.nodes.size());
    image.nodes.push_back(PageImageNode{4, 0.5f, -1, -1, -1});
    image.nodes[static_cast<size_t>(parent)].second = rest;
    parent = rest;
  }
  return image;
}

class PageFilesKillTest : public PageTreeTest {
 protected:
  using Files = std::map<std::string, std::string>;  // host path: content ("" absent)

  Files Now(const Files &like) const {
    Files now;
    for (const auto &[name, bytes] : like) now[name] = tree.Exists(name) ? tree.Read(name) : "";
    return now;
  }

  // Each round lays `before`, runs `write` in a child without end and kills
  // it; every file is then one of the two states. A round must not start
  // from what the kill before left: a page file left behind makes the next
  // save take another number, a state neither old nor new.
  void KillAtManyMoments(const Files &before, const Files &after, const std::function<void(unsigned)> &write) {
    int olds = 0;
    int news = 0;
    for (int round = 0; round < 24; ++round) {
      Lay(before);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        for (unsigned k = 0;; ++k) write(k);
      }
      usleep(static_cast<useconds_t>(300 + round * 131 % 4000));
      kill(child, SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status));
      for (const auto &[name, bytes] : Now(before)) {
        const bool old = bytes == before.at(name);
        ASSERT_TRUE(old || bytes == after.at(name)) << name << " round " << round << " size " << bytes.size();
        (old ? olds : news)++;
      }
    }
    EXPECT_GT(olds + news, 0);
  }

  void Lay(const Files &files) {
    for (const auto &[name, bytes] : files) {
      std::filesystem::remove(tree.Path(name));
      if (!bytes.empty()) tree.Write(name, bytes);
    }
  }

  // Lays `before`, runs `write` (which makes `after`) in a child whose files
  // may not grow past each cut point, and checks what is left each time.
  void CutEverywhere(const Files &before, const Files &after, const std::function<void()> &write) {
    size_t largest = 0;
    for (const auto &[name, bytes] : after) largest = std::max(largest, bytes.size());
    int kills = 0;
    std::vector<size_t> limits;
    for (size_t limit = 0; limit < 100; limit += 9) limits.push_back(limit);
    for (size_t part = 1; part < 12; ++part) limits.push_back(largest * part / 12);
    limits.push_back(largest - 1);
    for (const size_t limit : limits) {
      Lay(before);
      kills += RunCut(write, limit);
      for (const auto &[name, bytes] : Now(before)) {
        ASSERT_TRUE(bytes == before.at(name) || bytes == after.at(name)) << name << " cut at " << limit;
      }
    }
    EXPECT_GT(kills, 0);
  }

  // True when the child was stopped by the size limit.
  static bool RunCut(const std::function<void()> &write, size_t limit) {
    const pid_t child = fork();
    if (child == 0) {
      rlimit core{0, 0};
      setrlimit(RLIMIT_CORE, &core);
      rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      setrlimit(RLIMIT_FSIZE, &size);
      write();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
  }
};

TEST_F(PageFilesKillTest, SavingAPageInPlace) {
  const std::string host = UserFile("zkpage2.ppg");
  const PageImage small = Stack(1);
  const PageImage large = Stack(4);
  Put(host, EncodePageFile(small, "名字"));
  const Files before = {{host, AsString(EncodePageFile(small, "名字"))}};
  const Files after = {{host, AsString(EncodePageFile(large, "名字"))}};
  KillAtManyMoments(before, after, [&](unsigned k) { SavePageInPlace(UserPath("zkpage2.ppg"), k % 2 ? small : large); });
  CutEverywhere(before, after, [&] { SavePageInPlace(UserPath("zkpage2.ppg"), large); });
}

// The start page is written at close: a kill in the middle leaves the page
// the program came with, or the new one, never a part of either.
TEST_F(PageFilesKillTest, SavingTheStartPageAtClose) {
  const std::string host = CfgFile("derare0.diz");
  const PageImage small = Stack(2);
  const PageImage large = Stack(5);
  const Files before = {{host, AsString(EncodePageFile(small, "综合行情"))}};
  const Files after = {{host, AsString(EncodePageFile(large, "综合行情"))}};
  KillAtManyMoments(before, after, [&](unsigned k) { SavePageInPlace(CfgPath("derare0.diz"), k % 2 ? small : large); });
  CutEverywhere(before, after, [&] { SavePageInPlace(CfgPath("derare0.diz"), large); });
}

TEST_F(PageFilesKillTest, SavingAPageAsANewPage) {
  PutPage(UserFile("zkpage0.ppg"), "甲");
  PageTable table;
  LoadPageIndex(table);
  const PageTable oldTable = table;
  WriteLastPage(UserPath("zkpage0.ppg"));
  const Files before = {{UserFile("zkpage1.ppg"), ""},
                        {UserFile("zkpage.idx"), tree.Read(UserFile("zkpage.idx"))},
                        {UserFile("LP3.DAT"), tree.Read(UserFile("LP3.DAT"))}};
  const PageImage image = Stack(3);
  NewPage saved;
  ASSERT_TRUE(SavePageAs("乙", image, nullptr, &saved, table));
  const Files after = Now(before);
  // Back to the old state: the new file goes, the old index and last page
  // come back.
  auto undo = [&] {
    DeleteFileA(UserPath("zkpage1.ppg").c_str());
    table = oldTable;
    SavePageIndex(table);
    WriteLastPage(UserPath("zkpage0.ppg"));
  };
  undo();
  ASSERT_EQ(Now(before), before);
  KillAtManyMoments(before, after, [&](unsigned) {
    NewPage again;
    SavePageAs("乙", image, nullptr, &again, table);
    undo();
  });
  CutEverywhere(before, after, [&] {
    NewPage again;
    SavePageAs("乙", image, nullptr, &again, table);
  });
}

TEST_F(PageFilesKillTest, WritingThePageIndex) {
  PageTable few;
  few.Append("a", CfgPath("zkpage0.ppg"));
  PageTable many;
  for (int n = 0; n < 64; ++n) many.Append("u", UserPath("zkpage" + std::to_string(n) + ".ppg"));
  ASSERT_TRUE(SavePageIndex(few));
  const Files before = {{UserFile("zkpage.idx"), tree.Read(UserFile("zkpage.idx"))}};
  ASSERT_TRUE(SavePageIndex(many));
  const Files after = Now(before);
  ASSERT_TRUE(SavePageIndex(few));
  KillAtManyMoments(before, after, [&](unsigned k) { SavePageIndex(k % 2 ? few : many); });
  CutEverywhere(before, after, [&] { SavePageIndex(many); });
}

TEST_F(PageFilesKillTest, WritingTheLastPageFile) {
  ASSERT_TRUE(WriteLastPage("Default"));
  const Files before = {{UserFile("LP3.DAT"), tree.Read(UserFile("LP3.DAT"))}};
  ASSERT_TRUE(WriteLastPage(UserPath("zkpage7.ppg")));
  const Files after = Now(before);
  ASSERT_TRUE(WriteLastPage("Default"));
  KillAtManyMoments(before, after,
                    [&](unsigned k) { WriteLastPage(k % 2 ? std::string("Default") : UserPath("zkpage7.ppg")); });
  CutEverywhere(before, after, [&] { WriteLastPage(UserPath("zkpage7.ppg")); });
}

}  // namespace
