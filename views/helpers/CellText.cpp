/*
 * Measures text in the DC's font and checks that the cell has room for it plus 3 pixels on every
 * side. If it fits, the text is drawn at the offset its alignment gives; if not, "***" goes near
 * the top left. DrawPairText measures its three parts, places them as one text and changes the
 * text colour for each part.
 */
#include "views/helpers/CellText.h"

#include <cstring>

#include "core/env/ColorFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"

namespace {

constexpr int kMargin = 3;
constexpr int kTooSmallInset = 2;
constexpr const char *kTooSmall = "***";
constexpr const char *kPairSeparator = " / ";
constexpr int kColor47 = 46;

int Length(const char *text) { return static_cast<int>(std::strlen(text)); }

SIZE Measure(HDC dc, const char *text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, Length(text), &size);
  return size;
}

// The text at (x, y); with `fill`, over that rectangle filled first.
void Draw(HDC dc, int x, int y, const char *text, const RECT *fill = nullptr) {
  // With ETO_OPAQUE, ExtTextOut fills the rectangle in the background colour before it draws the
  // text; with no rectangle, nothing is filled.
  ExtTextOutA(dc, x, y, fill != nullptr ? ETO_OPAQUE : 0, fill, text, static_cast<UINT>(Length(text)), nullptr);
}

// Offset of a text of `extent` along a cell side of `room` pixels.
int AlignedOffset(int room, int extent, int align) {
  // Centred text in a 50-pixel cell with a 31-pixel text starts at (50 - 31) / 2 = 9; aligned far,
  // it starts at 50 - 31 - 3 = 16, which leaves 3 pixels after it.
  if (align == kCellAlignCentre) return (room - extent) / 2;
  if (align == kCellAlignFar) return room - extent - kMargin;
  return kMargin;
}

bool TooSmall(const RECT &rect, SIZE text) {
  return rect.right - rect.left < text.cx + 2 * kMargin || rect.bottom - rect.top < text.cy + 2 * kMargin;
}

// Where a text of `size` starts in the cell; false (with "***" drawn) when it
// does not fit.
bool PlaceText(HDC dc, const RECT &rect, SIZE size, int hAlign, int vAlign, POINT &at, const RECT *fill) {
  // On failure the caller draws nothing more; "***" is the only output, drawn with the fill if one
  // was given.
  if (TooSmall(rect, size)) {
    Draw(dc, rect.left + kTooSmallInset, rect.top + kTooSmallInset, kTooSmall, fill);
    return false;
  }
  at.x = rect.left + AlignedOffset(rect.right - rect.left, size.cx, hAlign);
  at.y = rect.top + AlignedOffset(rect.bottom - rect.top, size.cy, vAlign);
  return true;
}

}  // namespace

void DrawCellText(HDC dc, const RECT &rect, const char *text, int hAlign, int vAlign, const RECT *fill) {
  // A null text is measured and drawn as an empty text.
  if (text == nullptr) text = "";
  POINT at{0, 0};
  if (PlaceText(dc, rect, Measure(dc, text), hAlign, vAlign, at, fill)) Draw(dc, at.x, at.y, text, fill);
}

void DrawPairText(HDC dc, const RECT &rect, COLORREF colour1, COLORREF colour2, const char *text1,
                  const char *text2, int hAlign, int vAlign, const RECT *fill) {
  if (text1 == nullptr) text1 = "";
  if (text2 == nullptr) text2 = "";
  const SIZE size1 = Measure(dc, text1);
  const SIZE separator = Measure(dc, kPairSeparator);
  const SIZE size2 = Measure(dc, text2);
  // The widths add up: 40 + 15 + 30 = 85 needs a cell at least 91 pixels wide. The height comes
  // from text1 alone.
  const SIZE whole{size1.cx + separator.cx + size2.cx, size1.cy};
  POINT at{0, 0};
  if (!PlaceText(dc, rect, whole, hAlign, vAlign, at, fill)) return;
  const COLORREF old = SetTextColor(dc, colour1);
  // Only text1 gets the fill. The separator and text2 are drawn on top of what that fill left.
  Draw(dc, at.x, at.y, text1, fill);
  // The separator colour is colour-table entry 46, whatever colours the caller passes.
  SetTextColor(dc, static_cast<COLORREF>(ColorTable[kColor47]));
  Draw(dc, at.x + size1.cx, at.y, kPairSeparator);
  SetTextColor(dc, colour2);
  Draw(dc, at.x + size1.cx + separator.cx, at.y, text2);
  SetTextColor(dc, old);
}
