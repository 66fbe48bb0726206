// The main window's hints and menu items for real, through the harness: the
// terminal against the quote-server simulator, on the virtual screen,
// logged in through its login panel, on a run tree of its own (the scheme,
// the time reference and 闪电图优先 are stored at exit).
//
// (1) The pointer resting on the 新闻 tool button shows its hint with its
// hot key ("新闻 F9") just below the pointer. (2) 工具 > 显示风格 > 经典白
// turns the chart's background to the second scheme's. (3) 工具 > 时区设定
// chooses the second time reference. (4) 系统 > 视图 > 闪电图优先 toggles,
// both ways. (5) 工具 > 修改密码 opens the password dialog; Escape closes
// it. Each step waits on the state dump or the screen; the pictures are
// kept as artifacts (mh-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Gbk.h"
#include "tests/integration/harness/DumpText.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/support/MissingPeer.h"
#include "views/records/ViewKinds.h"

namespace menus_hints_scenario {

using harness::ColourAt;
using harness::DumpWindow;
using harness::Split;
using harness::StateDump;

constexpr char kNewsButton[] = "ToolButton5";
constexpr char kPasswordCaption[] = "更改登录密码";
// The hint's tooltip lies below the pointer, within this many pixels.
constexpr long kHintReach = 80;

struct Box {
  long left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(long x, long y) const { return x >= left && x < right && y >= top && y < bottom; }
};

std::optional<Box> ParseBox(const std::string &text) {
  const std::vector<std::string> n = Split(text, ',');
  if (n.size() != 4) return std::nullopt;
  return Box{std::atol(n[0].c_str()), std::atol(n[1].c_str()), std::atol(n[2].c_str()), std::atol(n[3].c_str())};
}

// A tool button's place and hint ("framectl" records).
std::string ToolButton(const StateDump &dump, const char *name, Box *place, std::string *hint) {
  for (const std::vector<std::string> &f : dump.Records("framectl")) {
    if (f.size() != 5 || f[1] != name) continue;
    if (f[2] != "1") return std::string(name) + " is not shown";
    const std::optional<Box> box = ParseBox(f[3]);
    if (!box) return std::string("bad place of ") + name;
    *place = *box;
    *hint = f[4];
    return {};
  }
  return std::string("no record of ") + name;
}

// The hint tooltip shown with that text; its place into *place.
harness::DumpCheck HintShown(const std::string &text, Box *place) {
  return [text, place](const StateDump &dump) -> std::string {
    for (const std::vector<std::string> &f : dump.Records("apphint")) {
      if (f.size() != 4) continue;
      if (f[2] != "1") return "the hint tooltip is hidden";
      if (f[1] != text) return "the hint tooltip shows " + GbkToUtf8(f[1]);
      const std::optional<Box> box = ParseBox(f[3]);
      if (!box) return "bad place of the hint";
      *place = *box;
      return {};
    }
    return "no hint tooltip";
  };
}

// The check mark of a menu's item ("menuitem <menu> <caption> <enabled>
// <checked>"); -1 when the item is not there or disabled.
int Checked(const StateDump &dump, const char *menu, const std::string &caption) {
  for (const std::vector<std::string> &f : dump.Records("menuitem"))
    if (f.size() == 5 && f[1] == menu && f[2] == caption) return f[3] == "1" ? (f[4] == "1" ? 1 : 0) : -1;
  return -1;
}

// The captions of a menu's items.
std::vector<std::string> Items(const StateDump &dump, const char *menu) {
  std::vector<std::string> out;
  for (const std::vector<std::string> &f : dump.Records("menuitem"))
    if (f.size() == 5 && f[1] == menu) out.push_back(f[2]);
  return out;
}

harness::DumpCheck ItemChecked(const char *menu, const std::string &caption, int want) {
  return [menu, caption, want](const StateDump &dump) -> std::string {
    const int seen = Checked(dump, menu, caption);
    if (seen < 0) return GbkToUtf8(caption) + " is missing or disabled";
    return seen == want ? "" : GbkToUtf8(caption) + (want ? " is not checked" : " is still checked");
  };
}

// The K-line pane's main chart on the screen ("kline" record field 8).
std::optional<Box> KLineMain(const StateDump &dump) {
  for (const std::vector<std::string> &f : dump.Records("kline")) {
    if (f.size() != 14) continue;
    const std::vector<std::string> rects = Split(f[8], ';');
    if (!rects.empty())
      if (std::optional<Box> b = ParseBox(rects[0])) return b;
  }
  return std::nullopt;
}

// Share of the box's pixels (inside a margin) of the colour.
double ShareOf(const PixelBuffer &shot, const Box &b, COLORREF colour) {
  long n = 0, all = 0;
  for (long y = b.top + 20; y < b.bottom - 20; y += 2)
    for (long x = b.left + 4; x < b.right - 60; x += 2) {
      ++all;
      n += ColourAt(shot, x, y) == colour;
    }
  return all == 0 ? 0 : static_cast<double>(n) / static_cast<double>(all);
}

COLORREF SchemeBackground(const harness::RunTree &tree, const char *section) {
  const std::string ini = ReadHostFile(tree.Cfg() / "clrfont.ini");
  return static_cast<COLORREF>(std::atol(harness::IniValue(ini, section, "COLOR01").c_str()));
}

class MenusHintsScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.marketTime = "100000";
    options.ownTree = true;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  // A click on the menu bar's item, then the keys in its pop-up menu.
  std::string MenuKeys(const char *menu, const std::vector<std::string> &keys) {
    Box item;
    std::string s = terminal_->AwaitDump(10000, [&](const StateDump &dump) -> std::string {
      for (const std::vector<std::string> &f : dump.Records("menubar")) {
        if (f.size() != 4 || f[2] != menu) continue;
        if (const std::optional<Box> b = ParseBox(f[3])) {
          item = *b;
          return {};
        }
      }
      return std::string("no menu bar item ") + GbkToUtf8(menu);
    });
    if (!s.empty()) return s;
    if (s = ClickAt((item.left + item.right) / 2, (item.top + item.bottom) / 2); !s.empty()) return s;
    s = terminal_->AwaitDump(10000, [](const StateDump &dump) -> std::string {
      for (const DumpWindow &w : dump.windows)
        if (w.className == "#32768" && w.visible) return {};
      return "no pop-up menu";
    });
    return s.empty() ? session_->Display().Keys(keys) : s;
  }

  // A click at a point; the pointer first leaves the point, since
  // xdotool's wait for it to arrive only ends on a move.
  std::string ClickAt(long x, long y) {
    const harness::XDisplay &screen = session_->Display();
    if (std::string failed = screen.XDoTool({"mousemove", std::to_string(x + 1), std::to_string(y + 1)});
        !failed.empty())
      return failed;
    return screen.Click(static_cast<int>(x), static_cast<int>(y));
  }

  std::string PointerTo(long x, long y) {
    return session_->Display().XDoTool({"mousemove", std::to_string(x), std::to_string(y)});
  }

  harness::Session *session_ = nullptr;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  harness::StartPageScreen start_;
};

TEST_F(MenusHintsScenarioTest, HintsSchemesTimeReferencesTickFirstAndThePasswordDialog) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();
  const harness::RunTree &tree = session_->Tree();
  ASSERT_EQ(start_.ReadSkin(tree), "");
  terminal_ = session_->StartTerminal("menushints");
  ASSERT_TRUE(terminal_->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal_, &dump), "");
  ASSERT_EQ(screen.AwaitScreen("mh-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }), "");

  // (1) The pointer rests on 新闻: its hint with its key, below the pointer.
  Box button;
  std::string hint;
  ASSERT_EQ(terminal_->AwaitDump(10000, [&](const StateDump &d) { return ToolButton(d, kNewsButton, &button, &hint); }),
            "");
  EXPECT_EQ(hint, "新闻 F9");
  const long px = (button.left + button.right) / 2, py = (button.top + button.bottom) / 2;
  // From beside the bar onto the button.
  ASSERT_EQ(PointerTo(px - 20, py + 40), "");
  ASSERT_EQ(PointerTo(px, py), "");
  Box tip;
  ASSERT_EQ(terminal_->AwaitDump(10000, HintShown(hint, &tip)), "") << terminal_->Log();
  EXPECT_GE(tip.top, py);
  EXPECT_LE(tip.top, py + kHintReach);
  EXPECT_LE(tip.left, px + kHintReach);
  EXPECT_GE(tip.right, px - kHintReach);
  EXPECT_EQ(screen.AwaitScreen("mh-1-hint", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 // A tooltip with its text: several colours in its box.
                                 std::vector<COLORREF> seen;
                                 for (long y = tip.top + 1; y < tip.bottom - 1; ++y)
                                   for (long x = tip.left + 1; x < tip.right - 1; ++x) {
                                     const COLORREF c = ColourAt(shot, x, y);
                                     if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
                                   }
                                 return seen.size() >= 2 ? "" : "the tooltip's box is plain";
                               }),
            "");
  // The pointer leaves: the hint goes.
  ASSERT_EQ(PointerTo(640, 795), "");
  EXPECT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
              for (const std::vector<std::string> &f : d.Records("apphint"))
                if (f.size() == 4 && f[2] == "1") return "the hint is still shown";
              return {};
            }),
            "");

  // (2) 工具 > 显示风格 > the second scheme: the chart's background follows.
  ASSERT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) { return KLineMain(d) ? "" : "no K-line chart"; },
                                 &dump),
            "");
  const std::vector<std::string> schemes = Items(dump, "N33");
  ASSERT_GE(schemes.size(), 2u);
  ASSERT_EQ(Checked(dump, "N33", schemes[0]), 1) << "the first scheme is in use";
  const Box chart = *KLineMain(dump);
  const COLORREF before = SchemeBackground(tree, "Color0");
  const COLORREF after = SchemeBackground(tree, "Color1");
  ASSERT_NE(before, after);
  EXPECT_EQ(screen.AwaitScreen("mh-2-before", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 return ShareOf(shot, chart, before) > 0.5 ? "" : "the chart is not on scheme 0";
                               }),
            "");
  // "s" selects 显示风格 (the first of the items with S), Right opens it.
  ASSERT_EQ(MenuKeys("工具", {"s", "Right", "Down", "Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, ItemChecked("N33", schemes[1], 1)), "") << terminal_->Log();
  EXPECT_EQ(screen.AwaitScreen("mh-2-scheme", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 return ShareOf(shot, chart, after) > 0.5 ? "" : "the chart is not on scheme 1";
                               }),
            "");

  // (3) 工具 > 时区设定 > the second time reference.
  ASSERT_EQ(terminal_->AwaitDump(10000, [](const StateDump &) { return std::string(); }, &dump), "");
  const std::vector<std::string> refers = Items(dump, "N49");
  ASSERT_GE(refers.size(), 2u);
  ASSERT_EQ(MenuKeys("工具", {"z", "Down", "Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, ItemChecked("N49", refers[1], 1)), "") << terminal_->Log();
  EXPECT_EQ(terminal_->AwaitDump(10000, ItemChecked("N49", refers[0], 0)), "");

  // (4) 系统 > 视图 > 闪电图优先 toggles, both ways.
  const std::string tickFirst = "闪电图优先(&T)";
  const int was = Checked(dump, "T1", tickFirst);
  ASSERT_GE(was, 0) << "闪电图优先 is disabled";
  ASSERT_EQ(MenuKeys("系统", {"v", "t"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, ItemChecked("T1", tickFirst, 1 - was)), "") << terminal_->Log();
  ASSERT_EQ(MenuKeys("系统", {"v", "t"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, ItemChecked("T1", tickFirst, was)), "") << terminal_->Log();

  // (5) 工具 > 修改密码: the password dialog; Escape closes it.
  ASSERT_EQ(MenuKeys("工具", {"p"}), "");
  DumpWindow dialog;
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kPasswordCaption, &dialog)), "") << terminal_->Log();
  EXPECT_EQ(screen.AwaitScreen("mh-5-password", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 std::vector<COLORREF> seen;
                                 for (long y = dialog.top; y < dialog.bottom && seen.size() < 4; y += 3)
                                   for (long x = dialog.left; x < dialog.right && seen.size() < 4; x += 3) {
                                     const COLORREF c = ColourAt(shot, x, y);
                                     if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
                                   }
                                 return seen.size() >= 4 ? "" : "the dialog is not drawn";
                               }),
            "");
  ASSERT_EQ(screen.Keys({"Escape"}), "");
  EXPECT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kPasswordCaption)), "");
}

}  // namespace menus_hints_scenario
