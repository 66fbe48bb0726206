// A process killed while it rewrites a bar file leaves the old bars or the
// new ones, never a torn file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/env/UtilData.h"
#include "market/series/HistoryFiles.h"
#include "tests/market/series/SeriesTree.h"
#include "tests/support/ProgramTree.h"

namespace seriestest {
namespace {

constexpr int kBars = 60000;  // about 2.9 MB of bars

// The whole host file in one read (the bar file is a few megabytes).
std::string ReadAll(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

std::vector<KLineRecord> Generation(int32_t tag) {
  std::vector<KLineRecord> bars;
  PackedMinuteStamp t = Day(1960, 1, 1);
  for (int i = 0; i < kBars; ++i, t = NextDay(t)) {
    KLineRecord b = Bar(t, tag);
    b.otherVolume = static_cast<float>(b.volume - b.sideVolume);
    bars.push_back(b);
  }
  return bars;
}

int64_t NowMicros() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

struct MaxDataRecordsGuard {
  int32_t saved = MaxDataRecords;
  ~MaxDataRecordsGuard() { MaxDataRecords = saved; }
};

TEST(TornMergeTest, KilledRewriteLeavesOldOrNewBars) {
  ProgramTree tree;
  MaxDataRecordsGuard guard;
  MaxDataRecords = kBars;
  const char *path = "..\\data\\TEST\\day\\big.da2";
  const std::string relative = "Zenk/data/TEST/day/big.da2";
  const std::vector<KLineRecord> first = Generation(1);
  const std::vector<KLineRecord> second = Generation(2);
  const std::string images[2] = {storetest::Bytes(first), storetest::Bytes(second)};
  const std::vector<WireBar> wires[2] = {ToWire(first), ToWire(second)};
  tree.Write(relative, images[0]);
  // One rewrite, timed, so that the kills spread over about two of them
  // however fast the disk is.
  const int64_t before = NowMicros();
  ASSERT_TRUE(MergeKLineBars(path, wires[0].data(), kCycleDay, kBars, nullptr));
  const int64_t span = std::max<int64_t>(2 * (NowMicros() - before), 2000);
  ASSERT_EQ(ReadAll(tree.Path(relative)), images[0]);

  std::set<int32_t> seen;
  for (int round = 0; round < 32; ++round) {
    SCOPED_TRACE(round);
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Rewrites the file over and over, each time with the other generation
      // (the second first), and tells of each rewrite it finished.
      close(done[0]);
      for (int i = 1;; ++i) {
        MergeKLineBars(path, wires[i % 2].data(), kCycleDay, kBars, nullptr);
        const char one = 1;
        if (write(done[1], &one, 1) != 1) _exit(1);
      }
    }
    close(done[1]);
    // Kill after none, one or two finished rewrites, at once or within about
    // two more: however busy the machine, both generations are seen.
    for (int finished = 0; finished < round % 3; ++finished) {
      char one = 0;
      ASSERT_EQ(read(done[0], &one, 1), 1);
    }
    const int64_t micros = (round * 7919L) % span;
    if (micros > 0 && round % 2 == 0) {
      const struct timespec pause = {static_cast<time_t>(micros / 1000000),
                                     static_cast<long>(micros % 1000000) * 1000L};
      nanosleep(&pause, nullptr);
    }
    kill(child, SIGKILL);
    close(done[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string now = ReadAll(tree.Path(relative));
    ASSERT_TRUE(now == images[0] || now == images[1]) << "torn file after the kill, " << now.size() << " bytes";
    seen.insert(now == images[0] ? 1 : 2);
  }
  // The children did get to replace the file now and then.
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace seriestest
