// The owner-drawn captions of the order buttons: the simple layout's buy
// and sell buttons (their price hint above a line, the caption below) and
// the quick-deal strip's six buttons (side and offset in their colours).
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/DeviceContext.h"

// The grey of the line under the hint and of a disabled caption.
inline constexpr COLORREF kOrderButtonGrey = 0x0099A8AC;  // RGB(172, 168, 153)

// The hint's caret is not drawn: the upper 5/14 of the button shows the
// rest in the font "system" (centred, bottom-aligned, with an ellipsis); a
// grey line runs two pixels below that area, 2 pixels inside either edge;
// the caption is centred below, 7 pixels under the line, in the button's
// font and colour (grey when disabled). The background stays.
void PaintOrderButtonCaption(HDC dc, const RECT &rect, const std::string &hint, const std::string &caption,
                             HFONT buttonFont, COLORREF fontColor, bool enabled);

// The words of the quick-deal buttons by Tag 0-5.
inline constexpr const char *kQuickDealWords[6] = {"买订立", "卖订立", "买转今", "卖转今", "买转让", "卖转让"};
// The side colour of a quick-deal button (buy red, sell green) and the
// colour of its offset (订立 red, 转今 blue, 转让 green).
COLORREF QuickDealSideColour(int tag);
COLORREF QuickDealOffsetColour(int tag);
// The quick-deal caption of a Tag: the side character in its colour, the
// two offset characters in theirs, in bold 14-pixel 宋体, centred on three
// times the width of the first character.
void PaintQuickDealCaption(HDC dc, const RECT &rect, int tag);

// The normal layout's "条件单" button: in the normal layout the hint
// without its first character (the key of the button) underlined in the
// font "system" 3 pixels from the left, and the caption centred 12 pixels
// further right; in other layouts the caption centred alone.
void PaintConditionButtonCaption(HDC dc, const RECT &rect, const std::string &hint, const std::string &caption,
                                 HFONT buttonFont, COLORREF fontColor, bool normalLayout);
