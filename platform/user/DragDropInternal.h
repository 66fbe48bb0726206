// Internal to the window layer: what window destruction tells drag and drop.
#pragma once

#include "platform/user/UserTypes.h"

// Before a window leaves the table (no lock held): the drop target
// registered on it, if any, is let go of.
void DropTargetWindowGoing(HWND h);
