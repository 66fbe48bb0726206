// The terminal's login through its login panel, as a user does it, and the
// checks on the state dump that the scenarios share: a window shown or
// gone, the main window, the panes' kinds and quote notices.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tests/integration/harness/StateDumpReader.h"
#include "tests/integration/harness/Terminal.h"
#include "tests/integration/harness/XDisplay.h"

namespace harness {

// "" when a snapshot passes, else what it shows instead.
using DumpCheck = std::function<std::string(const StateDump &)>;

// The visible window with the caption (code page 936); its record goes to
// *found when given.
DumpCheck ShowsWindow(const char *caption, DumpWindow *found = nullptr);
DumpCheck HidesWindow(const char *caption);

// The main window: the largest visible top-level window; null when none.
const DumpWindow *MainWindowOf(const StateDump &dump);

// The quote notices of the first pane of the kind; 0 when there is none.
uint64_t NoticesOf(const StateDump &dump, int kind);
// The active pane's kind; -1 without one.
int ActiveKind(const StateDump &dump);

// Waits for the login panel, clears the remembered name, types name and
// password into the panel's fields, presses Enter and waits for the start
// page: three panes (`panes` on a page a scenario laid itself), the quote
// table active, both charts counting quotes. "" with the last snapshot in
// *dump, else what failed (and the log).
std::string LogIn(const XDisplay &screen, Terminal &terminal, StateDump *dump, size_t panes = 0);
// The same, waiting after Enter until a snapshot passes `shown`.
std::string LogIn(const XDisplay &screen, Terminal &terminal, StateDump *dump, const DumpCheck &shown);

// Alt+F4 and Yes to "退出金融投资分析系统？": "" once the program has ended by
// itself with exit code 0, else what failed (and the log).
std::string Quit(const XDisplay &screen, Terminal &terminal);

}  // namespace harness
