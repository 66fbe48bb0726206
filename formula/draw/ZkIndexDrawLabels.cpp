// Labels of drawing statements: DRAWTEXT and DRAWNUMBER texts, DRAWICON
// icons and DRAWBMP pictures, placed by the statement's alignment around
// the point of the bar and cut to the pane.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "formula/draw/ZkIndexDrawPaint.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"

namespace statementpaint {
namespace {

// Pads of texts between the point and the label: a before it (right and
// bottom alignment), b after it (left and top alignment). Pictures have
// none.
struct LabelPads {
  int a;
  int b;
};
constexpr LabelPads kTextPads{2, 3};
constexpr LabelPads kPicturePads{0, 0};
// The colour icons leave out.
constexpr COLORREF kIconTransparent = 0xFF00FF;
// Decimals of DRAWNUMBER: as many as the formula asks, 0 to 15.
constexpr int kMostNumberDecimals = 15;
// Room for any finite double with those decimals: sign, 309 digits, point
// and decimals.
constexpr size_t kLongestNumber = 1 + 309 + 1 + kMostNumberDecimals + 1;

int LabelLeft(uint32_t alignment, int x, int width, LabelPads pads) {
  switch (alignment & 0xFFFFu) {
    case 1:
      return x - width / 2;
    case 2:
      return x - width - pads.a;
    default:
      return x + pads.b;
  }
}

int LabelTop(uint32_t alignment, const Frame &f, int y, int height, LabelPads pads) {
  const int valueTop = f.ValueTop();
  const int bottom = static_cast<int>(f.pane.bottom);
  switch (alignment >> 16) {
    case 1:
      return y - height / 2;
    case 2:
      return y - height - pads.a;
    case 3:
      // Halfway between the point and the farther edge of the value area.
      if (bottom - y < y - valueTop) return Half(y + valueTop) - height / 2;
      return Half(y + bottom) - height / 2;
    default:
      return y + pads.b;
  }
}

// The label's rectangle around (x, y); false when none of it lies in the
// pane. `cut` is the part that does.
bool PlaceLabel(const CZkIndexDraw &d, const Frame &f, int x, int y, SIZE size, LabelPads pads, RECT *label,
                RECT *cut) {
  label->left = LabelLeft(d.alignment, x, static_cast<int>(size.cx), pads);
  label->top = LabelTop(d.alignment, f, y, static_cast<int>(size.cy), pads);
  label->right = label->left + size.cx;
  label->bottom = label->top + size.cy;
  return IntersectRect(cut, label, &f.pane) != FALSE;
}

int NumberDecimals(double decimals) {
  if (!(decimals > 0)) return 0;
  if (decimals >= kMostNumberDecimals) return kMostNumberDecimals;
  return static_cast<int>(decimals);
}

// DRAWNUMBER's text: the value with the decimals the statement gives at
// the bar, as "%.*f" writes it, cut to the text field.
bool FormatNumber(CZkIndexDraw &d, int32_t dataBar) {
  double value = 0;
  double decimals = 0;
  if (!SeriesAt(d, 1, dataBar, &value) || !SeriesAt(d, 2, dataBar, &decimals) || !std::isfinite(value)) {
    return false;
  }
  char number[kLongestNumber];
  const std::to_chars_result r =
      std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, NumberDecimals(decimals));
  if (r.ec != std::errc()) return false;
  const size_t length = std::min(static_cast<size_t>(r.ptr - number), sizeof d.text - 1);
  std::memcpy(d.text, number, length);
  d.text[length] = '\0';
  return true;
}

// A font like the context's current one at the statement's size in points;
// null for size 0 (the current font is used).
HFONT SizedFont(HDC dc, uint8_t points) {
  if (points == 0) return nullptr;
  LOGFONTA font{};
  if (GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font) == 0) return nullptr;
  font.lfHeight = -(GetDeviceCaps(dc, LOGPIXELSY) * points) / 72;
  return CreateFontIndirectA(&font);
}

SIZE TextSize(HDC dc, HFONT font, const char *text, int length) {
  HGDIOBJ previous = font != nullptr ? SelectObject(dc, HGDI(font)) : nullptr;
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, length, &size);
  if (font != nullptr) SelectObject(dc, previous);
  return size;
}

// The text drawn straight into the target, cut to the cut rectangle: the
// same pixels as drawing it on a copy of the target under that rectangle
// and copying that back, as the text's background is transparent. The
// text is laid out as on a fresh context (top-left aligned, no extra
// spacing), and the target's own settings are put back after (those that
// it had already are left as they are).
void DrawCutText(HDC dc, HFONT font, const char *text, int length, COLORREF color, const RECT &label,
                 const RECT &cut) {
  constexpr UINT kAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  HGDIOBJ previousFont = font != nullptr ? SelectObject(dc, HGDI(font)) : nullptr;
  const COLORREF previousColor = SetTextColor(dc, color);
  const int previousMode = SetBkMode(dc, TRANSPARENT);
  const UINT previousAlign = SetTextAlign(dc, kAlign);
  const int previousExtra = SetTextCharacterExtra(dc, 0);
  ExtTextOutA(dc, label.left, label.top, ETO_CLIPPED, &cut, text, static_cast<UINT>(length), nullptr);
  if (previousExtra != 0) SetTextCharacterExtra(dc, previousExtra);
  if (previousAlign != kAlign) SetTextAlign(dc, previousAlign);
  if (previousMode != TRANSPARENT) SetBkMode(dc, previousMode);
  if (previousColor != color) SetTextColor(dc, previousColor);
  if (font != nullptr) SelectObject(dc, previousFont);
}

void PaintTextLabel(const CZkIndexDraw &d, const Frame &f, int x, int y) {
  const int length = static_cast<int>(strnlen(d.text, sizeof d.text - 1));
  HFONT font = SizedFont(f.dc, d.fontSize);
  const SIZE size = TextSize(f.dc, font, d.text, length);
  RECT label;
  RECT cut;
  if (PlaceLabel(d, f, x, y, size, kTextPads, &label, &cut)) {
    DrawCutText(f.dc, font, d.text, length, StatementColor(d), label, cut);
  }
  if (font != nullptr) DeleteObject(HGDI(font));
}

void PaintPictureLabel(CZkIndexDraw &d, const Frame &f, int x, int y) {
  HBITMAP picture = StatementPicture(d);
  BITMAP info{};
  if (picture == nullptr || GetObjectA(picture, sizeof info, &info) == 0) return;
  RECT label;
  RECT cut;
  if (!PlaceLabel(d, f, x, y, SIZE{info.bmWidth, info.bmHeight}, kPicturePads, &label, &cut)) return;
  const int width = static_cast<int>(cut.right - cut.left);
  const int height = static_cast<int>(cut.bottom - cut.top);
  const int fromX = static_cast<int>(cut.left - label.left);
  const int fromY = static_cast<int>(cut.top - label.top);
  const PictureSource memory(f.dc, picture);
  if (memory.get() == nullptr) return;
  if (d.kind == kDrawIcon) {
    TransparentBlt(f.dc, cut.left, cut.top, width, height, memory.get(), fromX, fromY, width, height,
                   kIconTransparent);
  } else {
    BitBlt(f.dc, cut.left, cut.top, width, height, memory.get(), fromX, fromY, SRCCOPY);
  }
}

}  // namespace

void PaintLabel(CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar) {
  double p = 0;
  if (!SeriesAt(d, 0, dataBar, &p) || !std::isfinite(p)) return;
  const int x = f.CentreX(bar);
  const int y = f.Y(p);
  switch (d.kind) {
    case kDrawNumber:
      if (FormatNumber(d, dataBar)) PaintTextLabel(d, f, x, y);
      break;
    case kDrawText:
      PaintTextLabel(d, f, x, y);
      FillSquare3(f.dc, x, y, StatementColor(d));
      break;
    default:
      PaintPictureLabel(d, f, x, y);
      break;
  }
}

}  // namespace statementpaint
