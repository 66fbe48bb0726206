// The quick-order key file killed in the middle of a save: a child stores
// the keys as 确定 does (SetOptionShortcut, which rewrites the whole file)
// without end, alternating two whole tables, and is killed with SIGKILL at
// many moments; every time the file left behind is one of the two tables,
// whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/settings/SettingsTestSupport.h"

namespace optionshortcutkill_test {

constexpr int kRecords = 60;

// Fills the table with kRecords entries holding the key `key` and saves it
// through the setter of one id.
void StoreTable(char key) {
  EArray<OptionShortcut> &list = OptionShortcuts();
  list.RemoveAt(0, list.GetCount());
  for (int id = 0; id < kRecords; ++id) {
    OptionShortcut e;
    std::memset(&e, 0, sizeof e);
    e.Key = static_cast<int8_t>(id);
    e.Action = key;
    e.Value = id;
    list.Add(e);
  }
  SetOptionShortcut(0, key, 0, settingstest::kInvestor);
}

TEST(OptionShortcutKillTest, AKilledSaveLeavesOneWholeTable) {
  settingstest::InvestorTree tree;
  StoreTable('A');
  const std::string file = "ZenkUser/inv1/OptionShortcut.dat";
  ASSERT_EQ(tree.tree.Read(file).size(), kRecords * sizeof(OptionShortcut));

  int seenA = 0, seenB = 0;
  for (int round = 0; round < 40; ++round) {
    StoreTable('A');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (unsigned k = 0;; ++k) StoreTable(k % 2 == 0 ? 'B' : 'A');
    }
    usleep(static_cast<useconds_t>(200 + round * 97 % 3000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string bytes = tree.tree.Read(file);
    ASSERT_EQ(bytes.size(), kRecords * sizeof(OptionShortcut)) << "round " << round;
    const char key = bytes[1];
    ASSERT_TRUE(key == 'A' || key == 'B') << "round " << round;
    for (int i = 0; i < kRecords; ++i) {
      OptionShortcut e;
      std::memcpy(&e, bytes.data() + i * sizeof e, sizeof e);
      ASSERT_EQ(e.Key, i) << "round " << round;
      ASSERT_EQ(e.Action, key) << "round " << round << " record " << i;
      ASSERT_EQ(e.Value, i == 0 ? 0 : i) << "round " << round;
    }
    (key == 'A' ? seenA : seenB)++;
  }
  EXPECT_EQ(seenA + seenB, 40);
}

}  // namespace optionshortcutkill_test
