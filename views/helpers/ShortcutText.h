// The hot-key text shown beside a command in menu captions ("CTRL+F4",
// "F7", "61").
#pragma once

#include <string>

#include "core/env/HotKeyText.h"

// The caption text of a hot key: its modifiers, then the lowest named key
// ("TAB" ... "F12", or "ESC"), or when no key is named its typed
// characters. With Enter the modifiers stand alone ("CTRL+ALT", "SHIFT"),
// and Enter alone reads "ENTER".
std::string ShortcutText(const HotKeyCode &code);
