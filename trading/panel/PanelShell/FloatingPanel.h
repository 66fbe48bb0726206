// The trading panel as a floating child window of the main window: the
// stored rectangle and its check, the docked height, the hit test of its
// borders and title bar, their cursors, the minimum size and the title and
// link banner texts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/user/Window.h"

namespace panel_shell {

struct PanelRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PanelRect &) const = default;
};

// FloatPos "%i,%i,%i,%i" (left, top, width, height). Missing or unreadable
// numbers are 0; numbers out of the int range are clamped to it.
PanelRect ParseFloatPos(const std::string &text);
std::string FormatFloatPos(const PanelRect &r);

// The stored floating rectangle, or the centred default (800 wide, the
// splitter minimum + 51 high) when it is too small or lies outside the main
// window of mainWidth × mainHeight.
PanelRect CheckFloatRect(const PanelRect &stored, int mainWidth, int mainHeight, int splitterMin);

// The docked height: WndHeight, at least the splitter minimum.
int DockedHeight(int wndHeight, int splitterMin);

// The hit code of a client point of the panel of width × height: the
// borders (3 px), the corners, the title area (top 24 px) while floating;
// HTCLIENT while docked.
LRESULT HitTest(bool floating, int x, int y, int width, int height);

// The cursor shown over a hit code (IDC_*), null where the panel leaves the
// cursor to its children.
LPCSTR CursorOfHit(LRESULT hit);

// The floating panel's minimum tracking size.
inline constexpr int kMinFloatWidth = 320;
inline constexpr int kMinFloatHeight = 265;

// The trade link banner of a link state (the Tag of Splitter2); empty while
// the link is up (0 or above).
const char *LinkBannerText(int linkState);

// The floating panel's title: the link banner in red while the link is
// down, else the application title (63 bytes at most, never half a
// double-byte character) in white.
struct TitleText {
  std::string text;
  uint32_t color = 0;  // COLORREF
};
TitleText PanelTitle(int linkState, const std::string &appTitle);

// The colours of the floating panel's frame, outside in, and of its title
// bar.
inline constexpr uint32_t kFrameOuter = 0x8C1300;   // RGB(0, 19, 140)
inline constexpr uint32_t kFrameMiddle = 0xA01E00;  // RGB(0, 30, 160)
inline constexpr uint32_t kFrameInner = 0xF14800;   // RGB(0, 72, 241)
inline constexpr uint32_t kTitleBar = 0xF14800;     // RGB(0, 72, 241)
inline constexpr int kTitleBarHeight = 21;
inline constexpr int kCaptionHeight = 24;

}  // namespace panel_shell
