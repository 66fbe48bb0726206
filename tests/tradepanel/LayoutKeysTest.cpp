// The layout keys written when the panel is hidden and at exit.
#include "trading/panel/PanelShell/LayoutKeys.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/env/UserFolder.h"
#include "platform/kernel/Profile.h"
#include "tests/support/ProgramTree.h"

namespace {

using namespace panel_shell;

// Builds a visible docked state with fixed percentages and order tag. Each test then changes only
// the fields it checks.
PanelLayoutState Docked(int height) {
  PanelLayoutState s;
  s.visible = true;
  s.docked = true;
  s.height = height;
  s.heightPpm = 400000;
  s.widthPpm = 465000;
  s.orderTag = 11;
  return s;
}

// No writes happen for an empty investor id, for ids carrying ".." or a path separator, or for a
// hidden panel.
TEST(LayoutKeys, NothingWithoutAnInvestorOrAHiddenPanel) {
  struct Case {
    const char *id;
    bool visible;
  };
  const Case cases[] = {{"", true}, {"..", true}, {"a\\b", true}, {"../x", true}, {"inv1", false}};
  for (const Case &c : cases) {
    PanelLayoutState s = Docked(300);
    s.visible = c.visible;
    EXPECT_TRUE(LayoutKeyWrites(c.id, s).empty()) << c.id;
  }
}

// When docked, a height below the 218 minimum is written as 218 to both the investor and user
// files, and collapsed writes HideTradePanel 1. When floating, FloatPos takes the stored height
// (400) instead of WndHeight. The order of writes is fixed and is compared as a whole.
TEST(LayoutKeys, DockedAndFloating) {
  using W = KeyWrite;
  PanelLayoutState low = Docked(100);
  low.collapsed = true;
  EXPECT_EQ(LayoutKeyWrites("inv1", low),
            (std::vector<W>{{W::kInvestorFile, "UI", "WndHeight", "218"},
                            {W::kUserFile, "UI", "WndHeight", "218"},
                            {W::kInvestorFile, "UI", "HideTradePanel", "1"},
                            {W::kInvestorFile, "UI", "PPercent", "400000"},
                            {W::kInvestorFile, "UI", "PPercentWidth", "465000"},
                            {W::kInvestorFile, "UI", "OrderTag", "11"}}));
  PanelLayoutState floating = Docked(400);
  floating.docked = false;
  floating.left = -20;
  floating.top = 30;
  floating.width = 800;
  EXPECT_EQ(LayoutKeyWrites("inv1", floating),
            (std::vector<W>{{W::kInvestorFile, "UI", "FloatPos", "-20,30,800,400"},
                            {W::kInvestorFile, "UI", "HideTradePanel", "0"},
                            {W::kInvestorFile, "UI", "PPercent", "400000"},
                            {W::kInvestorFile, "UI", "PPercentWidth", "465000"},
                            {W::kInvestorFile, "UI", "OrderTag", "11"}}));
}

// The investor folder is created under the program tree first. OrderTag goes only to the investor
// file, so the user file reads empty. Saving with an empty id writes nothing, so WndHeight stays
// at 320.
TEST(LayoutKeys, SavedIntoTheInvestorAndUserFiles) {
  ProgramTree tree;
  SetUserFolder(kDefaultUserFolder);
  std::filesystem::create_directories(tree.Path("ZenkUser/inv1"));
  SaveLayoutKeys("inv1", Docked(320));
  auto read = [](const char *file, const char *key) {
    char text[64] = {};
    GetPrivateProfileStringA("UI", key, "", text, sizeof text, file);
    return std::string(text);
  };
  const std::string investor = std::string(UserFolder) + "inv1\\Consign.ini";
  const std::string user = std::string(UserFolder) + "Consign.ini";
  EXPECT_EQ(read(investor.c_str(), "WndHeight"), "320");
  EXPECT_EQ(read(user.c_str(), "WndHeight"), "320");
  EXPECT_EQ(read(investor.c_str(), "PPercentWidth"), "465000");
  EXPECT_EQ(read(investor.c_str(), "OrderTag"), "11");
  EXPECT_EQ(read(user.c_str(), "OrderTag"), "");
  SaveLayoutKeys("", Docked(500));
  EXPECT_EQ(read(user.c_str(), "WndHeight"), "320");
}

}  // namespace
