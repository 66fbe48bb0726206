/*
 * Paints the box face and the built-in buttons with plain GDI calls. Each step selects its pen,
 * brush or font through the scoped Selected helper, which restores the previous object and deletes
 * temporary ones on return. PaintMessageBox draws from back to front: face fill, raised edge,
 * caption gradient with the title, icon, then text. Buttons paint themselves through
 * PaintMessageBoxButton. Colours come from GetSysColor, apart from the fixed icon colours.
 */
#include "platform/user/MessageBoxPaint.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/user/SysColors.h"

namespace {

// A GDI object selected into a DC for one scope, deleted after when owned.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object, bool owned) : dc_(dc), object_(object), owned_(owned) {
    // The previous object is saved so the destructor can put it back before deleting an owned one.
    old_ = SelectObject(dc, object);
  }
  ~Selected() {
    SelectObject(dc_, old_);
    // Stock objects and the cached box fonts are passed with owned false, so they are never
    // deleted here.
    if (owned_) DeleteObject(object_);
  }
  Selected(const Selected &) = delete;
  Selected &operator=(const Selected &) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ old_;
  bool owned_;
};

HGDIOBJ Pen(int width, COLORREF c) { return reinterpret_cast<HGDIOBJ>(CreatePen(PS_SOLID, width, c)); }
HGDIOBJ Brush(COLORREF c) { return reinterpret_cast<HGDIOBJ>(CreateSolidBrush(c)); }

void Fill(HDC dc, const RECT &r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
}

// TRIVERTEX channels are 16-bit; shifting by 8 maps 255 to 0xFF00.
COLOR16 Channel(BYTE v) { return static_cast<COLOR16>(v << 8); }

// The caption band: a gradient from the active caption colour to its
// gradient colour, the title in bold caption text on it.
void PaintCaption(HDC dc, const RECT &band, const char *caption) {
  const COLORREF from = GetSysColor(COLOR_ACTIVECAPTION);
  const COLORREF to = GetSysColor(COLOR_GRADIENTACTIVECAPTION);
  TRIVERTEX v[2] = {
      {band.left, band.top, Channel(GetRValue(from)), Channel(GetGValue(from)), Channel(GetBValue(from)), 0},
      {band.right, band.bottom, Channel(GetRValue(to)), Channel(GetGValue(to)), Channel(GetBValue(to)), 0},
  };
  // One rectangle from vertex 0 (top left) to vertex 1 (bottom right), shaded left to right.
  GRADIENT_RECT mesh{0, 1};
  GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
  Selected font(dc, reinterpret_cast<HGDIOBJ>(MessageBoxCaptionFont()), false);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  // The 4-pixel inset keeps the title off the band edges; a title too long for the band ends in an
  // ellipsis.
  RECT title{band.left + 4, band.top, band.right - 4, band.bottom};
  DrawTextA(dc, caption, -1, &title, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// A glyph in bold, centred in r (the marks of the information and question
// icons).
void DrawMark(HDC dc, const RECT &r, const char *mark, int height, COLORREF c) {
  // A negative height asks for the character height rather than the cell height; s owns the font
  // and deletes it at scope end.
  HFONT font = CreateFontA(-height, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  Selected s(dc, reinterpret_cast<HGDIOBJ>(font), true);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, c);
  RECT box = r;
  DrawTextA(dc, mark, -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
}

// A round badge with a dark rim.
void DrawDisc(HDC dc, const RECT &r, COLORREF fill, COLORREF rim) {
  Selected pen(dc, Pen(1, rim), true);
  Selected brush(dc, Brush(fill), true);
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
}

void DrawErrorIcon(HDC dc, const RECT &r) {
  DrawDisc(dc, r, RGB(224, 32, 32), RGB(128, 0, 0));
  // A white cross of two thick strokes.
  Selected pen(dc, Pen(3, RGB(255, 255, 255)), true);
  // For a 32-pixel icon the inset is 10, so each stroke runs from 10 to 22 across the square.
  const int inset = (r.right - r.left) * 5 / 16;
  MoveToEx(dc, r.left + inset, r.top + inset, nullptr);
  LineTo(dc, r.right - inset, r.bottom - inset);
  MoveToEx(dc, r.right - inset, r.top + inset, nullptr);
  LineTo(dc, r.left + inset, r.bottom - inset);
}

void DrawWarningIcon(HDC dc, const RECT &r) {
  const POINT corners[3] = {{(r.left + r.right) / 2, r.top + 1}, {r.right - 1, r.bottom - 2}, {r.left, r.bottom - 2}};
  {
    // This scope ends before the exclamation mark is drawn, so the outline pen and fill brush are
    // restored and deleted first; Fill uses its own brush.
    Selected pen(dc, Pen(1, RGB(0, 0, 0)), true);
    Selected brush(dc, Brush(RGB(255, 224, 0)), true);
    Polygon(dc, corners, 3);
  }
  // The exclamation mark: a bar and a dot.
  const int cx = (r.left + r.right) / 2, h = r.bottom - r.top;
  // For h = 32 the bar covers rows 12 to 23 and the dot rows 25 to 29, both 4 pixels wide.
  Fill(dc, RECT{cx - 2, r.top + h * 3 / 8, cx + 2, r.top + h * 23 / 32}, RGB(0, 0, 0));
  Fill(dc, RECT{cx - 2, r.top + h * 25 / 32, cx + 2, r.top + h * 25 / 32 + 4}, RGB(0, 0, 0));
}

void DrawBalloonIcon(HDC dc, const RECT &r, const char *mark) {
  DrawDisc(dc, r, RGB(255, 255, 255), RGB(64, 64, 64));
  // The mark is three quarters of the disc height, 24 pixels for a 32-pixel icon.
  DrawMark(dc, r, mark, (r.bottom - r.top) * 3 / 4, RGB(0, 0, 224));
}

}  // namespace

COLORREF MessageBoxFaceColor() { return GetSysColor(COLOR_BTNFACE); }
COLORREF MessageBoxTextColor() { return GetSysColor(COLOR_WINDOWTEXT); }

void DrawMessageBoxText(HDC dc, const char *text, RECT r) {
  Selected font(dc, reinterpret_cast<HGDIOBJ>(MessageBoxTextFont()), false);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, MessageBoxTextColor());
  DrawTextA(dc, text, -1, &r, kMessageBoxTextFormat);
}

void DrawMessageBoxIcon(HDC dc, const RECT &r, UINT icon) {
  switch (icon) {
    case MB_ICONHAND: DrawErrorIcon(dc, r); break;
    case MB_ICONEXCLAMATION: DrawWarningIcon(dc, r); break;
    case MB_ICONQUESTION: DrawBalloonIcon(dc, r, "?"); break;
    case MB_ICONASTERISK: DrawBalloonIcon(dc, r, "i"); break;
    default: break;
  }
}

void PaintMessageBox(HDC dc, const MessageBoxLayout &layout, const char *text, const char *caption,
                     UINT type) {
  RECT all{0, 0, layout.size.cx, layout.size.cy};
  Fill(dc, all, MessageBoxFaceColor());
  DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
  PaintCaption(dc, layout.caption, caption);
  if (const UINT icon = MessageBoxIconOf(type); icon != 0) DrawMessageBoxIcon(dc, layout.icon, icon);
  DrawMessageBoxText(dc, text, layout.text);
}

void PaintMessageBoxButton(HDC dc, RECT r, const char *caption, bool isDefault, bool focused, bool pushed) {
  Fill(dc, r, MessageBoxFaceColor());
  // The default button gives its outer pixel to a dark frame and draws the rest inside it.
  if (isDefault) {
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &r, frame);
    DeleteObject(reinterpret_cast<HGDIOBJ>(frame));
    InflateRect(&r, -1, -1);
  }
  RECT text = r;
  if (pushed) {
    HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, &r, shadow);
    DeleteObject(reinterpret_cast<HGDIOBJ>(shadow));
    // When pressed, a flat shadow frame replaces the bevel and the caption shifts one pixel down
    // and right.
    OffsetRect(&text, 1, 1);
  } else {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  }
  Selected font(dc, reinterpret_cast<HGDIOBJ>(MessageBoxTextFont()), false);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawTextA(dc, caption, -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  if (focused) {
    RECT ring = r;
    // The focus ring sits 3 pixels inside the border, clear of the bevel.
    InflateRect(&ring, -3, -3);
    DrawFocusRect(dc, &ring);
  }
}
