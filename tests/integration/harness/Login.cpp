/*
 * Drives the terminal's login and quit as a user would: keys and clicks go through XDisplay, and
 * each wait is a Terminal::AwaitDump on a DumpCheck made here. LogIn waits for the login panel and
 * fills the name and then the password, positioned from the panel's dumped corner. It presses
 * Return and waits for the caller's check. Quit needs the confirmation window before it answers.
 * Any failure has the terminal's log appended.
 */
#include "tests/integration/harness/Login.h"

#include <sys/wait.h>

#include <string>
#include <vector>

#include "platform/kernel/Gbk.h"
#include "views/records/ViewKinds.h"

namespace harness {

namespace login {

constexpr char kPanelCaption[] = "连接至服务器";
constexpr char kName[] = "tester";
constexpr char kPassword[] = "secret12";
// The panel's name and password fields: their left edge and the middles of
// their rows, from the panel's top-left corner.
constexpr long kFieldLeft = 216 + 56 + 40;
constexpr long kNameMiddle = 44 + 11;
constexpr long kPasswordMiddle = 76 + 11;
// Backspaces enough for the longest name the panel remembers.
constexpr size_t kEraseKeys = 16;

// The start page's three panes, or as many as a page a scenario laid
// itself has.
constexpr size_t kStartPagePanes = 3;

// Every condition must hold at once: exactly `panes` panes, at least one quote notice in both the
// trend and the K-line pane, and the quote table active; three panes with a silent trend still
// fail.
std::string StartPageShown(const StateDump &d, size_t panes) {
  if (d.panes.size() == panes && NoticesOf(d, kViewTrend) > 0 && NoticesOf(d, kViewKLine) > 0 &&
      ActiveKind(d) == kViewQuoteTable)
    return {};
  return "no start page with live quotes yet";
}

// Clicks a field and types into it; "" or what failed.
std::string Fill(const XDisplay &screen, long x, long y, const std::string &text, bool eraseFirst) {
  // The click focuses the field; End plus sixteen BackSpace keys then removes a remembered name of
  // up to sixteen characters, and the text is typed only if click and erase succeeded.
  std::string failed = screen.Click(static_cast<int>(x), static_cast<int>(y));
  if (failed.empty() && eraseFirst) {
    std::vector<std::string> erase{"End"};
    erase.insert(erase.end(), kEraseKeys, "BackSpace");
    failed = screen.Keys(erase);
  }
  return failed.empty() ? screen.Type(text) : failed;
}

}  // namespace login

DumpCheck ShowsWindow(const char *caption, DumpWindow *found) {
  // The check keeps the raw caption and `found` pointers, so both must outlive every call of the
  // returned function; the first visible match is copied to *found.
  return [caption, found](const StateDump &dump) -> std::string {
    for (const DumpWindow &w : dump.windows) {
      if (w.caption == caption && w.visible) {
        if (found != nullptr) *found = w;
        return {};
      }
    }
    return std::string("no visible window \"") + GbkToUtf8(caption) + "\"";
  };
}

DumpCheck HidesWindow(const char *caption) {
  // Passes when no window has the caption, or when every one that has it is hidden.
  return [caption](const StateDump &dump) -> std::string {
    for (const DumpWindow &w : dump.windows)
      if (w.caption == caption && w.visible) return std::string("\"") + GbkToUtf8(caption) + "\" is still shown";
    return {};
  };
}

const DumpWindow *MainWindowOf(const StateDump &dump) {
  const DumpWindow *best = nullptr;
  for (const DumpWindow &w : dump.windows)
    if (w.visible && (best == nullptr || w.Width() * w.Height() > best->Width() * best->Height())) best = &w;
  return best;
}

uint64_t NoticesOf(const StateDump &dump, int kind) {
  for (const DumpPane &p : dump.panes)
    if (p.kind == kind) return p.notices;
  return 0;
}

int ActiveKind(const StateDump &dump) { return dump.active ? dump.active->kind : -1; }

std::string LogIn(const XDisplay &screen, Terminal &terminal, StateDump *dump, size_t panes) {
  // Zero selects the start page's three panes.
  if (panes == 0) panes = login::kStartPagePanes;
  return LogIn(screen, terminal, dump, [panes](const StateDump &d) { return login::StartPageShown(d, panes); });
}

std::string LogIn(const XDisplay &screen, Terminal &terminal, StateDump *dump, const DumpCheck &shown) {
  DumpWindow panel;
  // Up to 60 s for the panel; its dumped left and top are the origin of the field positions below.
  if (std::string failed = terminal.AwaitDump(60000, ShowsWindow(login::kPanelCaption, &panel)); !failed.empty())
    return failed + "\n" + terminal.Log();
  const long x = panel.left + login::kFieldLeft;
  // The panel remembers the last name: it goes first.
  std::string failed = login::Fill(screen, x, panel.top + login::kNameMiddle, login::kName, true);
  if (failed.empty()) failed = login::Fill(screen, x, panel.top + login::kPasswordMiddle, login::kPassword, false);
  if (failed.empty()) failed = screen.Keys({"Return"});
  // Only this final wait fills *dump, with the snapshot that passed `shown`.
  if (failed.empty()) failed = terminal.AwaitDump(60000, shown, dump);
  return failed.empty() ? failed : failed + "\n" + terminal.Log();
}

std::string Quit(const XDisplay &screen, Terminal &terminal) {
  std::string failed = screen.Keys({"alt+F4"});
  // Alt+F4 must have raised the confirmation window before "y" is sent, or the key would go to the
  // main window.
  if (failed.empty()) failed = terminal.AwaitDump(10000, ShowsWindow("确认"));
  if (failed.empty()) failed = screen.Keys({"y"});
  int status = -1;
  if (failed.empty()) failed = terminal.AwaitExit(30000, &status);
  // Success needs a normal exit with code 0; a signal death or a non-zero code reports the raw
  // wait status.
  if (failed.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    failed = "the program ended with status " + std::to_string(status);
  return failed.empty() ? failed : failed + "\n" + terminal.Log();
}

}  // namespace harness
