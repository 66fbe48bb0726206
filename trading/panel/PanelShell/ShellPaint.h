// The painting of the trading panel's shell: the floating panel's frames,
// title bar and title, the trade link banner on the splitter above the
// docked panel, and the collapse button's arrow.
#pragma once

#include <string>

#include "platform/gdi/DeviceContext.h"

namespace panel_shell {

// The panel's background: docked, the panel colour; floating, three 1-px
// frames, the title bar and the title (PanelTitle) over the panel colour.
void PaintPanelBackground(HDC dc, int width, int height, bool floating, COLORREF panelColor, int linkState,
                          const std::string &appTitle);

// The link banner on the splitter's canvas (width × height) while the link
// is down (linkState below 0); nothing otherwise.
void PaintLinkBanner(HDC dc, int width, int height, int linkState);

// The collapse button's arrow, five columns wide, centred in rect: pointing
// left while the order-entry panel is open, right while collapsed.
void PaintCollapseArrow(HDC dc, const RECT &rect, bool collapsed, COLORREF arrowColor);
// The arrow's pattern, rows top down: 'K' black, '1' RGB(192, 192, 192),
// '2' RGB(216, 216, 216), 'I' the arrow colour, ' ' untouched; pointing
// left.
inline constexpr int kArrowWidth = 5;
inline constexpr int kArrowHeight = 9;
extern const char *const kArrowRows[kArrowHeight];

}  // namespace panel_shell
