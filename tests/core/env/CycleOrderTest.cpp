// The period cycle read from and written to Setting.ini.
#include "core/env/CycleOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/Configure.h"
#include "core/env/UserFolder.h"
#include "tests/support/ProgramTree.h"

namespace {

class CycleOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUserFolder(kDefaultUserFolder); }

  // The loaded list as "code:flag" items.
  static std::string Loaded() {
    std::string s;
    for (int i = 0; i < CycleCount; ++i) {
      s += std::to_string(CyclePeriods[i]) + ":" + std::to_string(CycleEnabled[i]) + " ";
    }
    return s;
  }
  // The given items followed by every other code ascending, disabled.
  static std::string Expected(const std::vector<std::pair<int, int>> &head) {
    std::string s;
    std::vector<bool> seen(15);
    for (auto [code, flag] : head) {
      s += std::to_string(code) + ":" + std::to_string(flag) + " ";
      seen[code] = true;
    }
    for (int code = 0; code < 15; ++code) {
      if (!seen[code]) s += std::to_string(code) + ":0 ";
    }
    return s;
  }

  ProgramTree tree;
};

TEST_F(CycleOrderTest, Reading) {
  struct Case {
    const char *value;
    std::vector<std::pair<int, int>> head;
  } cases[] = {
      {"0T,11,13,15,115,130,160,1120,1240,0Y,1D,1W,1M,1S,0X",
       {{0, 0}, {1, 1}, {2, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {13, 1}, {14, 1}, {3, 0}, {8, 1},
        {9, 1}, {10, 1}, {11, 1}, {12, 0}}},
      {"1D,1D,0W", {{8, 1}, {9, 0}}},
      {"", {}},
      // An unknown token: ',' and 'D' are read as flags, nothing is stored.
      {"1Q,1D", {}},
      {"1D,1Q,1W", {{8, 1}}},
      // The first occurrence wins with its own flag.
      {"0W,1D,1W", {{9, 0}, {8, 1}}},
      // Any flag other than '0' enables.
      {"x120,a240,01", {{13, 1}, {14, 1}, {1, 0}}},
      // A token must end at a comma or the end: "15" is not "1" + "5".
      {"115", {{5, 1}}},
      {"1", {}},
      {"1D,", {{8, 1}}},
      // Only the first 63 characters are read: the last item here is cut.
      {"1T,11,13,1Y,15,115,130,160,1D,1W,1M,1S,1X,1120,,,,,,,,,,,,,,1240", {{0, 1}, {1, 1}, {2, 1},
        {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    tree.Write("Zenk/cfg/Setting.ini", std::string("[Parameter]\r\nCycleOrder=") + c.value + "\r\n");
    LoadCycleOrder();
    EXPECT_EQ(CycleCount, 15);
    EXPECT_EQ(Loaded(), Expected(c.head));
  }
}

TEST_F(CycleOrderTest, MissingSettingGivesTheDefault) {
  LoadCycleOrder();
  EXPECT_EQ(Loaded(), Expected({{0, 0}, {1, 1}, {2, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {13, 1}, {14, 1},
                                {3, 0}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 0}}));
}

TEST_F(CycleOrderTest, WritingAndReadingBack) {
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nCycleOrder=1D,0W\r\n");
  LoadCycleOrder();
  CycleEnabled[1] = 7;  // any non-zero flag is written as 1
  SaveCycleOrder();
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  EXPECT_EQ(cfg.GetString(4, "Parameter", "CycleOrder", ""),
            "1D,1W,0T,01,03,0Y,05,015,030,060,0M,0S,0X,0120,0240");
  LoadCycleOrder();
  EXPECT_EQ(Loaded(), Expected({{8, 1}, {9, 1}}));

  // A position with a code outside 0-14 is skipped.
  CyclePeriods[0] = 15;
  SaveCycleOrder();
  EXPECT_EQ(cfg.GetString(4, "Parameter", "CycleOrder", ""),
            "1W,0T,01,03,0Y,05,015,030,060,0M,0S,0X,0120,0240");

  // Writing the default text keeps no user override.
  tree.Write("Zenk/cfg/Setting.ini", std::string("[Parameter]\r\nCycleOrder=") + kDefaultCycleOrder + "\r\n");
  tree.Write("ZenkUser/Setting.ini", "");
  LoadCycleOrder();
  SaveCycleOrder();
  EXPECT_EQ(tree.Read("ZenkUser/Setting.ini").find("CycleOrder"), std::string::npos);
}

}  // namespace
