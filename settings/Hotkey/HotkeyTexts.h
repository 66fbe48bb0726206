// The texts the hot-key dialogs show: the key alphabet of the 帮助 tab, the
// default keys of the help window, and the question about a row whose
// text does not come back from parsing as typed.
#pragma once

#include <string>
#include <vector>

// The lines of the 帮助 tab of 设置快捷键, first to last.
std::vector<std::string> HotkeyHelpLines();

// The lines of the help window 快捷键说明: its title, an empty line, then
// one line per default key with every description at byte 19.
std::vector<std::string> DefaultHotkeyLines();

// The question for a row of the entry `name` whose typed text formats back
// as `made`.
std::string HotkeyFormatQuestion(const std::string &name, const std::string &typed, const std::string &made);
