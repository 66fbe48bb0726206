/*
 * Paints the panel's shell with plain GDI calls, using the colours, sizes and title text of
 * FloatingPanel. PaintPanelBackground fills the docked panel or draws the floating frame, title
 * bar and title. PaintLinkBanner writes on the splitter's canvas, and PaintCollapseArrow sets
 * single pixels from kArrowRows. Each brush and font is created and deleted within one call, and
 * ScopedFont restores the device context's font, mode and colour when it goes out of scope.
 */
#include "trading/panel/PanelShell/ShellPaint.h"

#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "trading/panel/PanelShell/FloatingPanel.h"

namespace panel_shell {

// Every row must hold kArrowWidth characters, because PaintCollapseArrow reads columns 0 to 4 of
// each.
const char *const kArrowRows[kArrowHeight] = {
    "    K",
    "   KK",
    "  KIK",
    " KIIK",
    "KIIIK",
    " 1IIK",
    "  12K",
    "   1K",
    "    K",
};

namespace {

void Fill(HDC dc, const RECT &r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
}

void Frame(HDC dc, const RECT &r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &r, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
}

// Text in 宋体 of the given height and weight, transparent, for a scope.
class ScopedFont {
 public:
  // A negative height asks GDI for that character height, a positive one for that cell height.
  ScopedFont(HDC dc, int height, int weight, COLORREF color) : dc_(dc) {
    font_ = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
    oldFont_ = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font_));
    oldMode_ = SetBkMode(dc, TRANSPARENT);
    oldColor_ = SetTextColor(dc, color);
  }
  // The old font is selected back before the created one is deleted, so the deleted font is no
  // longer in the device context.
  ~ScopedFont() {
    SetTextColor(dc_, oldColor_);
    SetBkMode(dc_, oldMode_);
    SelectObject(dc_, oldFont_);
    DeleteObject(reinterpret_cast<HGDIOBJ>(font_));
  }
  ScopedFont(const ScopedFont &) = delete;
  ScopedFont &operator=(const ScopedFont &) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ oldFont_;
  int oldMode_;
  COLORREF oldColor_;
};

// 'I' and any other character not listed take the arrow colour; the caller skips spaces.
COLORREF ArrowPixel(char c, COLORREF arrowColor) {
  switch (c) {
    case 'K': return RGB(0, 0, 0);
    case '1': return RGB(192, 192, 192);
    case '2': return RGB(216, 216, 216);
    default: return arrowColor;
  }
}

}  // namespace

void PaintPanelBackground(HDC dc, int width, int height, bool floating, COLORREF panelColor, int linkState,
                          const std::string &appTitle) {
  const RECT all{0, 0, width, height};
  if (!floating) {
    Fill(dc, all, panelColor);
    return;
  }
  const COLORREF frames[3] = {kFrameOuter, kFrameMiddle, kFrameInner};
  // Frame i is inset by i, so the three rings cover pixels 0 to 2, the same band as the 3 px
  // hit-test border.
  for (int i = 0; i < 3; ++i) Frame(dc, RECT{i, i, width - i, height - i}, frames[i]);
  // The bar runs from y 3 to 24, which is kCaptionHeight, so it matches the area HitTest treats as
  // the caption.
  Fill(dc, RECT{3, 3, width - 3, 3 + kTitleBarHeight}, kTitleBar);
  Fill(dc, RECT{3, 3 + kTitleBarHeight, width - 3, height - 3}, panelColor);
  const TitleText title = PanelTitle(linkState, appTitle);
  // The title is empty only while the link is up and the application title is empty.
  if (title.text.empty()) return;
  ScopedFont font(dc, -12, FW_BOLD, title.color);
  TextOutA(dc, 4, 5, title.text.c_str(), static_cast<int>(title.text.size()));
}

void PaintLinkBanner(HDC dc, int width, int height, int linkState) {
  const char *text = LinkBannerText(linkState);
  // An empty banner means the link is up, so nothing is drawn.
  if (text[0] == '\0') return;
  ScopedFont font(dc, 15, FW_NORMAL, RGB(255, 0, 0));
  RECT r{2, 0, width - 2, height};
  DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER);
}

void PaintCollapseArrow(HDC dc, const RECT &rect, bool collapsed, COLORREF arrowColor) {
  // The arrow is centred by integer division; in a rect 20 wide, left = rect.left + 7.
  const int left = rect.left + (rect.right - rect.left - kArrowWidth) / 2;
  const int top = rect.top + (rect.bottom - rect.top - kArrowHeight) / 2;
  for (int y = 0; y < kArrowHeight; ++y) {
    for (int x = 0; x < kArrowWidth; ++x) {
      // While collapsed, the columns are read mirrored, so the left-pointing pattern points right.
      const char c = kArrowRows[y][collapsed ? kArrowWidth - 1 - x : x];
      if (c != ' ') SetPixelV(dc, left + x, top + y, ArrowPixel(c, arrowColor));
    }
  }
}

}  // namespace panel_shell
