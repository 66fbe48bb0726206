// What the screen shows of the program: its visible top-level windows, in
// Z order, over the desktop colour, at the presenter's screen size. Other
// programs' windows are not ours to read; the screen DC (GetDC(null)) reads
// this when something blits from it.
#pragma once

#include <memory>

#include "platform/gdi/PixelBuffer.h"

// A 32-bit top-down picture of the screen (GetSystemMetrics' SM_CXSCREEN x
// SM_CYSCREEN): COLOR_DESKTOP, then each visible, not minimised top-level
// window's surface at its screen place, the bottom one first. Null when the
// screen size is out of reach.
std::shared_ptr<PixelBuffer> ComposeScreen();
