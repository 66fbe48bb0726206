/*
 * Turns a box type into its button set and then into pixel rectangles. MessageBoxButtonsOf is the
 * single table that the default index, the Esc answer and the button widths all read.
 * LayoutMessageBox measures the text, title and captions on a screen DC. It then stacks frame,
 * caption band, content and button row from top to bottom.
 */
#include "platform/user/MessageBoxLayout.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"

std::vector<MessageBoxButtonDef> MessageBoxButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "确定", 0}, {IDCANCEL, "取消", 0}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "中止(&A)", 'A'}, {IDRETRY, "重试(&R)", 'R'}, {IDIGNORE, "忽略(&I)", 'I'}};
    case MB_YESNOCANCEL:
      return {{IDYES, "是(&Y)", 'Y'}, {IDNO, "否(&N)", 'N'}, {IDCANCEL, "取消", 0}};
    case MB_YESNO:
      return {{IDYES, "是(&Y)", 'Y'}, {IDNO, "否(&N)", 'N'}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "重试(&R)", 'R'}, {IDCANCEL, "取消", 0}};
    case MB_CANCELTRYCONTINUE:
      return {{IDCANCEL, "取消", 0}, {IDTRYAGAIN, "重试(&T)", 'T'}, {IDCONTINUE, "继续(&C)", 'C'}};
    default:
      return {{IDOK, "确定", 0}};
  }
}

size_t MessageBoxDefaultIndex(UINT type) {
  // MB_DEFBUTTON2 (0x100) gives index 1; MB_DEFBUTTON3 on an MB_YESNO box asks for index 2 of two
  // buttons and falls back to 0.
  const size_t wanted = (type & MB_DEFMASK) >> 8;
  return wanted < MessageBoxButtonsOf(type).size() ? wanted : 0;
}

int MessageBoxEscapeAnswer(UINT type) {
  const std::vector<MessageBoxButtonDef> buttons = MessageBoxButtonsOf(type);
  for (const MessageBoxButtonDef &b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  return buttons.size() == 1 && buttons[0].id == IDOK ? IDOK : 0;
}

UINT MessageBoxIconOf(UINT type) {
  const UINT icon = type & MB_ICONMASK;
  switch (icon) {
    case MB_ICONHAND:
    case MB_ICONQUESTION:
    case MB_ICONEXCLAMATION:
    case MB_ICONASTERISK:
      // Any other value of the icon nibble, for example 0x50, means no icon.
      return icon;
    default:
      return 0;
  }
}

int MessageBoxMaxTextWidth() {
  RECT work{};
  // A failed query or an empty work area falls back to the full screen size.
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || work.right <= work.left)
    work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // A 1920-pixel work area gives 1920 * 5 / 8 = 1200; below 384 pixels the 240 floor wins.
  return std::max(240, static_cast<int>(work.right - work.left) * 5 / 8);
}

HFONT MessageBoxTextFont() { return reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

HFONT MessageBoxCaptionFont() {
  // Built once on first use by copying the stock GUI font's LOGFONT and raising only its weight.
  static HFONT bold = [] {
    LOGFONTA lf{};
    GetObjectA(reinterpret_cast<HANDLE>(GetStockObject(DEFAULT_GUI_FONT)), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirectA(&lf);
  }();
  return bold;
}

namespace {

// The extent of text drawn with `format` in a rectangle `width` wide.
SIZE Measure(HDC dc, HFONT font, const char *text, UINT format, int width) {
  // Null or empty text measures 0 by 0, so the text rectangle collapses and only the icon sets the
  // content height.
  if (text == nullptr || *text == '\0') return SIZE{0, 0};
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
  RECT r{0, 0, width, 0};
  // DT_CALCRECT only measures: with DT_WORDBREAK the width stays within `width` and the height
  // grows line by line.
  DrawTextA(dc, text, -1, &r, format | DT_CALCRECT);
  SelectObject(dc, old);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The buttons' widths: the usual width, or more for a long caption.
std::vector<int> ButtonWidths(HDC dc, UINT type) {
  std::vector<int> widths;
  for (const MessageBoxButtonDef &b : MessageBoxButtonsOf(type)) {
    const SIZE s = Measure(dc, MessageBoxTextFont(), b.caption, DT_SINGLELINE, 0);
    // A caption measuring 70 pixels gives 70 + 16 = 86, which beats the 75-pixel minimum.
    widths.push_back(std::max(kMessageBoxButtonWidth, static_cast<int>(s.cx) + kMessageBoxButtonPadding));
  }
  return widths;
}

int RowWidth(const std::vector<int> &widths) {
  int w = 0;
  for (int x : widths) w += x;
  // Every type yields at least one button, so the size is never zero; three 75-pixel buttons give
  // 225 + 2 * 8 = 241.
  return w + kMessageBoxButtonSpacing * static_cast<int>(widths.size() - 1);
}

}  // namespace

MessageBoxLayout LayoutMessageBox(const char *text, const char *caption, UINT type, int maxTextWidth) {
  HDC dc = GetDC(nullptr);
  const SIZE textSize = Measure(dc, MessageBoxTextFont(), text, kMessageBoxTextFormat, maxTextWidth);
  const SIZE titleSize =
      Measure(dc, MessageBoxCaptionFont(), caption, DT_SINGLELINE | DT_NOPREFIX, 0);
  const std::vector<int> widths = ButtonWidths(dc, type);
  ReleaseDC(nullptr, dc);

  const bool icon = MessageBoxIconOf(type) != 0;
  const int iconPart = icon ? kMessageBoxIconSize + kMessageBoxIconGap : 0;
  const int contentWidth = iconPart + textSize.cx;
  const int contentHeight = std::max<int>(icon ? kMessageBoxIconSize : 0, textSize.cy);
  // The title is shown whole where the text allows it.
  const int titleWidth = std::min<int>(titleSize.cx + 8, iconPart + maxTextWidth);
  // The widest of content, button row and title sets the inner width; the 8 added to the title
  // matches PaintCaption's 4-pixel inset on each side.
  const int inner = std::max({contentWidth, RowWidth(widths), titleWidth});

  MessageBoxLayout l;
  l.size.cx = inner + 2 * (kMessageBoxMargin + kMessageBoxFrame);
  const int contentTop = kMessageBoxFrame + kMessageBoxCaptionHeight + kMessageBoxMargin;
  const int buttonsTop = contentTop + contentHeight + kMessageBoxButtonsGap;
  // Without an icon and with text 100 high: contentTop = 3 + 20 + 12 = 35, buttonsTop = 35 + 100 +
  // 16 = 151, height = 151 + 23 + 12 + 3 = 189.
  l.size.cy = buttonsTop + kMessageBoxButtonHeight + kMessageBoxMargin + kMessageBoxFrame;
  l.caption = RECT{kMessageBoxFrame, kMessageBoxFrame, l.size.cx - kMessageBoxFrame,
                   kMessageBoxFrame + kMessageBoxCaptionHeight};

  const int left = kMessageBoxFrame + kMessageBoxMargin;
  if (icon) l.icon = RECT{left, contentTop, left + kMessageBoxIconSize, contentTop + kMessageBoxIconSize};
  // Text lower than the icon stands in the middle of its height.
  const int textTop = contentTop + (contentHeight - textSize.cy) / 2;
  l.text = RECT{left + iconPart, textTop, left + iconPart + textSize.cx, textTop + textSize.cy};

  // Centring on the whole box equals centring in the inner area, because margin and frame are the
  // same on both sides.
  int x = (l.size.cx - RowWidth(widths)) / 2;
  for (int w : widths) {
    l.buttons.push_back(RECT{x, buttonsTop, x + w, buttonsTop + kMessageBoxButtonHeight});
    x += w + kMessageBoxButtonSpacing;
  }
  return l;
}
