// Process-wide values the main window's start-up sets.
#pragma once

#include <cstdint>

#include "platform/kernel/WinTypes.h"

// The quote tables' drawing of the selected row (defui.ini UI
// SelectedRowParam: bits 1, 2 and 4) and their row zoom factor (1.0 or 2.0).
extern int32_t QuoteSelectedRowFlags;
extern double QuoteRowZoom;

// Opens a web address (http or https) in the desktop's browser through the
// platform's safe opener, shown minimised without activation: > 32 when the
// browser was started.
intptr_t ShellOpenWebAddress(HWND owner, const char *address);
