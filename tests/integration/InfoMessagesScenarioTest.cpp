// The pop-up of the real-time messages and the about box for real, through
// the harness: the terminal started with a recorder as the desktop's
// browser and the web news address set after the login's probe.
//
// One run: (1) a real-time message sent on the simulator's control port
// pops up at the main window's bottom right showing "1/n", in the
// picture's strip colour where the check box and the link text were; (2) a
// click on its address line hands the address, as its one argument, to
// the recorder; (3) 关于(&A) shows the build's version.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (im-*.png). The run tree's files the run changes are put back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/Gbk.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/BrowserRecorder.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/TreeFiles.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"
#include "TestPaths.h"

namespace infomessages_scenario {

namespace fs = std::filesystem;

using harness::DumpWindow;
using harness::SetIni;
using harness::StateDump;
using harness::TreeFilesKept;

constexpr char kWebNews[] = "127.0.0.1:13794";
constexpr char kPage[] = "msg/rt103.html";
constexpr COLORREF kStrip = RGB(231, 243, 248);

// ------------------------------------------------------------------ dump

bool ParseRect(const std::string &text, RECT *r) {
  LONG v[4];
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
  *r = RECT{v[0], v[1], v[2], v[3]};
  return true;
}

// The pop-up's record: "popup <kind> <n/count> <window> <address> <open line>".
struct Popup {
  std::string kind, paging, address;
  RECT window{0, 0, 0, 0};
  RECT openLine{0, 0, 0, 0};
};

std::optional<Popup> PopupOf(const StateDump &d) {
  for (const auto &f : d.Records("popup")) {
    Popup p;
    if (f.size() != 6 || !ParseRect(f[3], &p.window) || !ParseRect(f[5], &p.openLine)) continue;
    p.kind = f[1];
    p.paging = f[2];
    p.address = f[4];
    return p;
  }
  return std::nullopt;
}

// The pop-up of the message list that brought the page: the list holds
// the messages newer than those held before, so it starts with the page.
std::string NewPopupShown(const StateDump &d, const std::string &page, Popup *out) {
  const std::optional<Popup> p = PopupOf(d);
  if (!p) return "no pop-up";
  const std::string end = "/" + page;
  if (p->address.size() < end.size() || p->address.compare(p->address.size() - end.size(), end.size(), end) != 0)
    return "the pop-up shows " + p->address;
  if (p->paging.rfind("1/", 0) != 0 || std::atoi(p->paging.c_str() + 2) < 1) return "the pop-up shows " + p->paging;
  if (p->kind != "2") return "the pop-up's kind is " + p->kind;
  *out = *p;
  return {};
}

std::optional<RECT> MenuBarItem(const StateDump &d, const std::string &caption) {
  for (const auto &f : d.Records("menubar")) {
    RECT r;
    if (f.size() == 4 && f[2] == caption && ParseRect(f[3], &r)) return r;
  }
  return std::nullopt;
}

// ------------------------------------------------------------------ the test

class InfoMessagesScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    session_ = harness::Session::ForScenario(&skipWhy_);
    return session_ != nullptr;
  }

  // A click on the menu bar's item, then the keys in its pop-up menu.
  std::string MenuKeys(harness::Terminal &terminal, const char *menu, const std::vector<std::string> &keys) {
    std::optional<RECT> item;
    std::string s = terminal.AwaitDump(10000, [&](const StateDump &dump) -> std::string {
      item = MenuBarItem(dump, menu);
      return item ? std::string() : std::string("no menu bar item ") + GbkToUtf8(menu);
    });
    if (!s.empty()) return s;
    const harness::XDisplay &screen = session_->Display();
    s = screen.Click(static_cast<int>((item->left + item->right) / 2),
                     static_cast<int>((item->top + item->bottom) / 2));
    if (!s.empty()) return s;
    s = terminal.AwaitDump(10000, [](const StateDump &dump) -> std::string {
      for (const DumpWindow &w : dump.windows)
        if (w.className == "#32768" && w.visible) return {};
      return "no pop-up menu";
    });
    return s.empty() && !keys.empty() ? screen.Keys(keys) : s;
  }

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
  harness::BrowserRecorder recorder_{"zkimbrowser"};
};

TEST_F(InfoMessagesScenarioTest, PopUpAddressAndAboutBox) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::RunTree &tree = session_->Tree();
  const harness::XDisplay &screen = session_->Display();
  TreeFilesKept kept({tree.Cfg(), tree.User(), tree.Bin()});
  const fs::path setting = tree.Cfg() / "Setting.ini";
  SetIni(setting, "Parameter", "EnableWebMsg", "1");
  std::unique_ptr<harness::Terminal> terminal = session_->StartTerminal("im", recorder_.Env());
  ASSERT_TRUE(terminal->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal, &dump), "");

  // The login's web news probe has written its verdict (no web server
  // answers here); then the address the messages are shown under.
  ASSERT_EQ(harness::PollUntil(10000,
                               [&]() -> std::string {
                                 return ReadHostFile(setting).find("URL=") != std::string::npos
                                            ? std::string()
                                            : "the probe has not written [News] URL";
                               }),
            "");
  SetIni(setting, "News", "URL", kWebNews);

  // (1) A real-time message pops up at the main window's bottom right.
  // The title 开盘 in UTF-8, as the control port takes it.
  const std::string title = "\xE5\xBC\x80\xE7\x9B\x98";
  const std::string reply = session_->Simulator().Control("message 2 " + title + " " + kPage);
  ASSERT_EQ(reply, "ok");
  Popup popup;
  ASSERT_EQ(terminal->AwaitDump(20000,
                                [&](const StateDump &d) { return NewPopupShown(d, kPage, &popup); }, &dump),
            "") << terminal->Log();
  const DumpWindow *main = harness::MainWindowOf(dump);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(popup.window.right - popup.window.left, 393);
  EXPECT_EQ(popup.window.bottom - popup.window.top, 283);
  EXPECT_EQ(popup.window.left, main->right - 393 - 1);
  EXPECT_EQ(popup.window.top, main->bottom - 283 - 16);
  EXPECT_EQ(popup.address, std::string("http://") + kWebNews + "/" + kPage);
  const long x0 = popup.window.left, y0 = popup.window.top;
  EXPECT_EQ(screen.AwaitScreen("im-popup", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 // Where the check box and its label were.
                                 for (long y = 261; y < 274; ++y)
                                   for (long x = 7; x < 95; ++x)
                                     if (harness::ColourAt(shot, x0 + x, y0 + y) != kStrip)
                                       return "the check-box region at " + std::to_string(x) + "," +
                                              std::to_string(y) + " is " +
                                              harness::Hex(harness::ColourAt(shot, x0 + x, y0 + y));
                                 return {};
                               }),
            "");

  // (2) A click on the address line: the recorder gets the address as its
  // one argument.
  ASSERT_EQ(screen.Click(static_cast<int>((popup.openLine.left + popup.openLine.right) / 2),
                         static_cast<int>((popup.openLine.top + popup.openLine.bottom) / 2)),
            "");
  EXPECT_EQ(harness::PollUntil(10000,
                               [&]() -> std::string {
                                 const std::string got = HostExists(recorder_.Log()) ? ReadHostFile(recorder_.Log()) : "";
                                 if (got == "1\n" + popup.address + "\n") return {};
                                 return "the recorder got \"" + got + "\"";
                               }),
            "");

  // (3) 关于(&A): the version text is the build's.
  ASSERT_EQ(MenuKeys(*terminal, "帮助", {}), "");
  EXPECT_EQ(screen.AwaitScreen("im-help-menu", 3000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(screen.Keys({"a"}), "");
  std::string version;
  ASSERT_EQ(terminal->AwaitDump(10000,
                                [&](const StateDump &d) -> std::string {
                                  const auto about = d.Records("about");
                                  if (about.empty() || about[0].size() < 2) return "no about box";
                                  version = about[0][1];
                                  return {};
                                },
                                &dump),
            "") << terminal->Log();
  unsigned major = 0, minor = 0, build = 0;
  ASSERT_EQ(std::sscanf(ZK_PROJECT_VERSION, "%u.%u.%u", &major, &minor, &build), 3);
  EXPECT_EQ(version, std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build));
  DumpWindow box;
  EXPECT_EQ(terminal->AwaitDump(5000, harness::ShowsWindow("关于", &box)), "");
  EXPECT_EQ(screen.AwaitScreen("im-about", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  EXPECT_EQ(terminal->AwaitDump(10000, harness::HidesWindow("关于")), "");
}

}  // namespace infomessages_scenario
