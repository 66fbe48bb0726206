/*
 * Paints owner-drawn order-button captions onto a device context with GDI: the order buttons'
 * hint, line and caption, the quick-deal strip's two-colour words, and the condition button. Each
 * painter switches the background mode to transparent and sets it back at the end. It restores the
 * colour, font and pen it changed and deletes the GDI objects it created. Fonts are created on
 * each paint rather than kept.
 */
#include "trading/panel/OrderEntry/OrderButtonPaint.h"

#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

namespace {

// Packs red into the low byte, green into the next and blue into the third, the COLORREF layout,
// so Rgb(0, 128, 0) is 0x008000.
constexpr COLORREF Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

HFONT MakeFont(int height, int weight, const char *face) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// Draws one line of text in a font and colour, restoring the context.
void DrawIn(HDC dc, HFONT font, COLORREF colour, const std::string &text, RECT box, UINT format) {
  // A null font leaves the context's current font in use, and no restore is done afterwards.
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
  const COLORREF oldColour = SetTextColor(dc, colour);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
  SetTextColor(dc, oldColour);
  if (oldFont != nullptr) SelectObject(dc, oldFont);
}

}  // namespace

void PaintOrderButtonCaption(HDC dc, const RECT &rect, const std::string &hint, const std::string &caption,
                             HFONT buttonFont, COLORREF fontColor, bool enabled) {
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // The hint band is the upper 5/14 of the height in integer division, so a height of 28 gives 10
  // pixels.
  const int hintBottom = rect.top + (rect.bottom - rect.top) * 5 / 14;
  // substr(1) drops the first character. A hint of one character or none draws no text, but the
  // line and the caption are still painted.
  if (hint.size() > 1) {
    HFONT font = MakeFont(16, 400, "system");
    DrawIn(dc, font, fontColor, hint.substr(1), RECT{rect.left, rect.top, rect.right, hintBottom},
           DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    // DrawIn has already selected the old font back, so the font is not deleted while it is still
    // selected.
    DeleteObject(reinterpret_cast<HGDIOBJ>(font));
  }
  const int lineY = hintBottom + 2;
  HPEN pen = CreatePen(PS_SOLID, 1, kOrderButtonGrey);
  HGDIOBJ oldPen = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  MoveToEx(dc, rect.left + 2, lineY, nullptr);
  LineTo(dc, rect.right - 2, lineY);
  // The pen is deselected before it is deleted.
  SelectObject(dc, oldPen);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
  DrawIn(dc, buttonFont, enabled ? fontColor : kOrderButtonGrey, caption,
         RECT{rect.left, lineY + 7, rect.right, rect.bottom}, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  SetBkMode(dc, oldMode);
}

// Even tags are buy words and odd tags sell words, following the alternation in kQuickDealWords.
COLORREF QuickDealSideColour(int tag) { return tag % 2 == 0 ? Rgb(255, 0, 0) : Rgb(0, 128, 0); }

// Tags 0 and 1 give red, 2 and 3 blue, and 4 or more green; a negative tag also gives red.
COLORREF QuickDealOffsetColour(int tag) {
  if (tag <= 1) return Rgb(255, 0, 0);
  if (tag <= 3) return Rgb(0, 0, 255);
  return Rgb(0, 128, 0);
}

void PaintQuickDealCaption(HDC dc, const RECT &rect, int tag) {
  // Tags outside 0 to 5 paint nothing, which keeps the index within kQuickDealWords.
  if (tag < 0 || tag > 5) return;
  const std::string word = kQuickDealWords[tag];
  // The side is the first two bytes, and the rest of the word is the offset.
  const std::string side = word.substr(0, 2);  // one double-byte character
  const std::string offset = word.substr(2);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  HFONT font = MakeFont(-14, 700, "宋体");
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
  SIZE first{0, 0};
  GetTextExtentPoint32A(dc, side.c_str(), static_cast<int>(side.size()), &first);
  // The text is centred on three times the side character's width. For example, with rect 0 to 100
  // and cx 14, x is (100 - 42) / 2 = 29.
  const int x = (rect.left + rect.right - 3 * first.cx) / 2;
  const int y = (rect.top + rect.bottom - first.cy) / 2;
  const COLORREF oldColour = SetTextColor(dc, QuickDealSideColour(tag));
  TextOutA(dc, x, y, side.c_str(), static_cast<int>(side.size()));
  SetTextColor(dc, QuickDealOffsetColour(tag));
  TextOutA(dc, x + first.cx, y, offset.c_str(), static_cast<int>(offset.size()));
  SetTextColor(dc, oldColour);
  SelectObject(dc, oldFont);
  DeleteObject(reinterpret_cast<HGDIOBJ>(font));
  SetBkMode(dc, oldMode);
}

void PaintConditionButtonCaption(HDC dc, const RECT &rect, const std::string &hint, const std::string &caption,
                                 HFONT buttonFont, COLORREF fontColor, bool normalLayout) {
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  int shift = 0;
  if (normalLayout) {
    shift = 12;
    if (hint.size() > 1) {
      // The seventh argument of CreateFontA turns underline on for the hint.
      HFONT font = CreateFontA(16, 0, 0, 0, 400, 0, 1, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "system");
      DrawIn(dc, font, fontColor, hint.substr(1), RECT{rect.left + 3, rect.top, rect.right, rect.bottom},
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      DeleteObject(reinterpret_cast<HGDIOBJ>(font));
    }
  }
  // Both edges move by shift, so in the normal layout the caption's centre moves 12 pixels right;
  // otherwise shift is 0.
  DrawIn(dc, buttonFont, fontColor, caption, RECT{rect.left + shift, rect.top, rect.right + shift, rect.bottom},
         DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetBkMode(dc, oldMode);
}
