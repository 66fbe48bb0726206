// The page bar's small rules: the next page of the page cycle and the
// drop-down zone of the "我的页面" button.
#pragma once

#include "platform/kernel/WinDef.h"

// The table index the page cycle goes to from `current` (-1: the page is
// unnamed or not listed) in a table of `count` pages: backwards the one
// before, or the last from the first; forwards the one after, or the first
// from the last.
int CyclePageIndex(int current, int count, bool backwards);

// The drop-down zone of a button: the right 18 pixels of a wide button, the
// bottom 24 of a tall one.
inline constexpr int kDropZoneWide = 18;
inline constexpr int kDropZoneTall = 24;
bool InPageDropZone(const RECT &button, POINT point, bool tall);
