// The process-wide chart settings read from the configuration store.
#include "chart/routines/ChartSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "core/env/UserFolder.h"
#include "tests/support/FormulaKeySettings.h"
#include "tests/support/ProgramTree.h"

namespace {

// The member initialisers save the three globals when the fixture is built, before SetUp. TearDown
// restores them, so a loaded value does not reach later tests.
class ChartSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUserFolder(kDefaultUserFolder); }
  void TearDown() override {
    KLineMode = savedMode_;
    AntiAlias = savedAntiAlias_;
    CalcTimeLimit = savedLimit_;
  }

  // Values a load must overwrite.
  static void Scramble() {
    // 77 matches no expected value, so each check after a load proves that the load wrote that
    // global.
    KLineMode = 77;
    AntiAlias = 77;
    CalcTimeLimit = 77;
  }

  ProgramTree tree;

 private:
  int32_t savedMode_ = KLineMode;
  int32_t savedAntiAlias_ = AntiAlias;
  uint32_t savedLimit_ = CalcTimeLimit;
};

// With no files written, the defaults are 0, 1 and 1000.
TEST_F(ChartSettingsTest, MissingKeysGiveTheDefaults) {
  Scramble();
  LoadChartSettings();
  EXPECT_EQ(KLineMode, 0);
  EXPECT_EQ(AntiAlias, 1);
  EXPECT_EQ(CalcTimeLimit, 1000u);
}

TEST_F(ChartSettingsTest, ValuesFromTheirFiles) {
  struct Case {
    const char *colours;   // clrfont.ini [Parameter]
    const char *settings;  // Setting.ini [Parameter]
    int32_t mode, antiAlias;
    uint32_t limit;
  };
  // The third case shows that a negative CalcTimeLimit loads as 0.
  const Case cases[] = {
      {"KLineMode=1\r\nAntiAlias=0\r\n", "CalcTimeLimit=250\r\n", 1, 0, 250},
      {"KLineMode=2\r\n", "CalcTimeLimit=0\r\n", 2, 1, 0},
      {"AntiAlias=0\r\n", "CalcTimeLimit=-5\r\n", 0, 0, 0},
      // Each key is read from its own file only.
      {"CalcTimeLimit=7\r\n", "KLineMode=1\r\nAntiAlias=0\r\n", 0, 1, 1000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.colours);
    tree.Write("Zenk/cfg/clrfont.ini", std::string("[Parameter]\r\n") + c.colours);
    // Setting.ini starts with the formula-key section, so [Parameter] is not the file's first
    // section.
    tree.Write("Zenk/cfg/Setting.ini", std::string(formulakeys::kSection) + "[Parameter]\r\n" + c.settings);
    // Scramble runs again for each case, so each case's load is checked by itself.
    Scramble();
    LoadChartSettings();
    EXPECT_EQ(KLineMode, c.mode);
    EXPECT_EQ(AntiAlias, c.antiAlias);
    EXPECT_EQ(CalcTimeLimit, c.limit);
  }
}

}  // namespace
