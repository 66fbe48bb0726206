// The line glyphs of the pane command strip's buttons.
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

// Button ids of the strip.
constexpr int32_t kCmdNone = -1;
constexpr int32_t kCmdClose = 0;
constexpr int32_t kCmdZoom = 1;
constexpr int32_t kCmdRestore = 2;
constexpr int32_t kCmdSplitHorizontal = 3;
constexpr int32_t kCmdSplitVertical = 4;
constexpr int32_t kCmdPrevious = 5;
constexpr int32_t kCmdNext = 6;
constexpr int32_t kCmdInfoWindow = 7;
constexpr int32_t kCmdPeriodMenu = 8;

// Cells: 16 x 14 pixels and a gap of 1; the period menu's is 30 wide.
constexpr int kCmdCellWidth = 16;
constexpr int kCmdCellHeight = 14;
constexpr int kCmdStep = 17;
constexpr int kCmdPeriodStep = 31;

// How far the next cell starts after a button of this id.
inline int CmdButtonStep(int32_t id) { return id == kCmdPeriodMenu ? kCmdPeriodStep : kCmdStep; }

// Draws the glyph of a button id with the pen selected in dc, its cell
// starting at x (top 0). Nothing for an id without a glyph.
void DrawCmdGlyph(HDC dc, int32_t id, int x);
