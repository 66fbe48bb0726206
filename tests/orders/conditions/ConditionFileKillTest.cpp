// The condition-order files killed in the middle of a write: a child process
// writes without end and is killed with SIGKILL at many moments; every time
// the file left behind is readable and holds the old content or the new one,
// whole. Covered: saving DEALLIST.SET, appending a fired record to
// Dealed.dat, and trimming Dealed.dat to its newest 100 records through
// Dealed2.dat.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/base/SafeFiles.h"
#include "tests/orders/conditions/ConditionTestSupport.h"

namespace {

using conditiontest::ConditionTest;
using conditiontest::Order;

class ConditionFileKillTest : public ConditionTest {
 protected:
  // Each round lays its starting state, runs `work` in a child without end,
  // kills it after a delay that grows with the round, and hands the parent
  // the round to check.
  template <typename Lay, typename Work, typename Check>
  void KillRounds(int rounds, int firstDelay, int step, Lay lay, Work work, Check check) {
    for (int round = 0; round < rounds; ++round) {
      lay();
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        for (int i = 0;; ++i) work(i);
      }
      usleep(static_cast<useconds_t>(firstDelay + round * step));
      kill(child, SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
      check(round);
      if (HasFatalFailure()) return;
    }
  }

  // The volumes of the records of a fired-order image, after checking that
  // it reads as a fired-order file of whole records.
  static std::vector<int> FiredVolumes(const std::string &bytes) {
    const ConditionFileImage image =
        ParseConditionFile(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), kFiredOrdersMagic);
    EXPECT_EQ(image.status, ConditionFileStatus::kOk);
    EXPECT_EQ((bytes.size() - 6) % 128, 0u) << bytes.size() << " bytes";
    std::vector<int> volumes;
    for (const ConditionOrder_Save_14 &r : image.records) volumes.push_back(r.Volume);
    return volumes;
  }
};

TEST_F(ConditionFileKillTest, AKilledListSaveLeavesTheOldOrTheNewList) {
  const std::vector<ConditionOrder> a = {Order(), Order("AB1509")};
  std::vector<ConditionOrder> b;
  for (int i = 0; i < 40; ++i) b.push_back(Order("HSI1509", conditiontrigger::kAtOpening));
  Arm(a);
  const std::string bytesA = Stored(a);
  const std::string bytesB = Stored(b);
  KillRounds(
      25, 1000, 2500, [&] { WriteHostFile(File("DEALLIST.SET"), bytesA); },
      [&](int i) {
        ConditionOrderList().Clear();
        for (const ConditionOrder &o : (i % 2 == 0 ? b : a)) ConditionOrderList().Add(o);
        conditions->SaveConditionOrders();
      },
      [&](int round) {
        const std::string now = FileBytes("DEALLIST.SET");
        ASSERT_TRUE(now == bytesA || now == bytesB) << "round " << round << ": " << now.size() << " bytes";
      });

  // The file left behind loads as one of the two lists.
  Restart();
  conditions->LoadConditionOrders(20261214);
  EXPECT_TRUE(ConditionOrderList().GetCount() == 2 || ConditionOrderList().GetCount() == 40);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ConditionFileKillTest, AKilledFiringKeepsEveryEarlierFiredRecord) {
  // The child fires by hand, one order after another, numbered by volume:
  // the file always holds the firings 1..k, none torn and none missing.
  KillRounds(
      15, 1000, 10000, [&] { std::filesystem::remove(File("Dealed.dat")); },
      [&](int i) {
        ConditionOrder o = Order("AB1509", conditiontrigger::kByHand);
        o.Volume = 1 + i % 9999;
        ConditionOrderList().Clear();
        ConditionOrderList().Add(o);
        conditions->FireConditionOrder(0, nullptr);
        engine->Clear();
      },
      [&](int round) {
        const std::string fired = FileBytes("Dealed.dat");
        if (fired.empty()) return;  // not yet made
        const std::vector<int> volumes = FiredVolumes(fired);
        for (size_t k = 0; k < volumes.size(); ++k) ASSERT_EQ(volumes[k], static_cast<int>(k + 1)) << round;
        for (size_t at = 6; at < fired.size(); at += 128) {
          ASSERT_EQ(std::string(fired.data() + at, 7), std::string("AB1509\0", 7)) << round << " " << at;
        }
      });
}

TEST_F(ConditionFileKillTest, AKilledTrimLeavesTheWholeFileOrItsNewestHundred) {
  // 151 records numbered 1..151: the trim keeps 52..151.
  std::vector<ConditionOrder_Save_14> all;
  for (int i = 1; i <= 151; ++i) {
    ConditionOrder o = Order();
    o.Volume = i;
    all.push_back(o);
  }
  const std::vector<uint8_t> whole = ConditionFileBytes(kFiredOrdersMagic, all.data(), all.size());
  const std::string wholeBytes(whole.begin(), whole.end());
  const std::string path = std::string(UserFolder) + "inv1\\Dealed.dat";
  ASSERT_TRUE(WriteFileReplacing(path.c_str(), whole.data(), whole.size()));
  ASSERT_EQ(conditions->ReadFiredOrders().size(), 100u);
  const std::string trimmed = FileBytes("Dealed.dat");
  ASSERT_EQ(FiredVolumes(trimmed).front(), 52);

  KillRounds(
      30, 500, 3000,
      [&] { WriteFileReplacing(path.c_str(), whole.data(), whole.size()); },
      [&](int) {
        // Put the whole file back (replaced whole, so the moment of a kill
        // here leaves one of the two images too), then trim it again.
        WriteFileReplacing(path.c_str(), whole.data(), whole.size());
        conditions->ReadFiredOrders();
      },
      [&](int round) {
        const std::string now = FileBytes("Dealed.dat");
        ASSERT_TRUE(now == wholeBytes || now == trimmed) << "round " << round << ": " << now.size() << " bytes";
        // A Dealed2.dat left by the kill is whole: it is replaced whole too
        // before it is copied.
        if (std::filesystem::exists(File("Dealed2.dat"))) {
          ASSERT_EQ(FileBytes("Dealed2.dat"), trimmed) << "round " << round;
        }
      });

  // Whatever was left, the next showing of the fired tab shows the newest
  // hundred and leaves them alone in the file.
  std::vector<ConditionOrder_Save_14> shown = conditions->ReadFiredOrders();
  ASSERT_EQ(shown.size(), 100u);
  EXPECT_EQ(shown.front().Volume, 52);
  EXPECT_EQ(FileBytes("Dealed.dat"), trimmed);
  // A Dealed2.dat left behind is replaced at the next trim and then removed.
  ASSERT_TRUE(WriteFileReplacing(path.c_str(), whole.data(), whole.size()));
  shown = conditions->ReadFiredOrders();
  ASSERT_EQ(shown.size(), 100u);
  EXPECT_EQ(FileBytes("Dealed.dat"), trimmed);
  EXPECT_FALSE(std::filesystem::exists(File("Dealed2.dat")));
}

}  // namespace
