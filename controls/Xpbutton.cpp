/*
 * Paints the push button with GDI calls. PaintXPButtonFace fills the parent's background, then
 * PaintEnabledFace or PaintDisabledFace draws, in order, the outer shading, the dark border, one
 * inside routine per state, the caption callback and the corner pixels. All of them draw through a
 * Painter that holds the DC, the size and an optional flat face colour. TXPButton paints off
 * screen when it can, picks a state, and draws either this face or that state's image with its
 * caption.
 */
#include "controls/Xpbutton.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"

namespace {

// What one face is painted with: the device, the size and the face colour
// that replaces the colours marked as face colours (none: built-in).
struct Painter {
  HDC dc;
  int W, H;
  // True when FaceColor is not clBtnFace; F then swaps each colour passed through it for faceRgb,
  // while colours not passed through F stay built-in.
  bool flat;
  COLORREF faceRgb;

  // A face colour: the built-in one, or the flat FaceColor.
  COLORREF F(COLORREF builtIn) const { return flat ? faceRgb : builtIn; }

  // A one-pixel line (end point left out) with a pen made for it.
  void Line(int x1, int y1, int x2, int y2, COLORREF c) const {
    // Each call makes its own pen and deselects it before DeleteObject, which does not delete an
    // object still selected into a DC. LineTo leaves out the end point, so Line(3, 1, W - 3, 1)
    // covers x = 3 .. W - 4.
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
  }
  void Pixel(int x, int y, COLORREF c) const { SetPixelV(dc, x, y, c); }
};

// start - delta * i / F, the start colour when F is 0.
int Grad(int start, int delta, int i, int F) { return F <= 0 ? start : start - delta * i / F; }
// Each channel falls from its start by delta over i = 0 .. F, rounding towards zero: start 252,
// delta 12 and F = 14 give 252 at i = 0, 246 at i = 7 and 240 at i = 14.
COLORREF GradRgb(int r, int dr, int g, int dg, int b, int db, int i, int F) {
  return RGB(Grad(r, dr, i, F), Grad(g, dg, i, F), Grad(b, db, i, F));
}

constexpr COLORREF kBorder = RGB(0, 60, 116);

// Lines one pixel inside the edge, each stopping three pixels short of the corners (rows 1 and H -
// 2 over x = 3 .. W - 4); the corner tables fill the gaps.
void Border(const Painter &p, COLORREF c) {
  const int W = p.W, H = p.H;
  p.Line(3, 1, W - 3, 1, c);
  p.Line(3, H - 2, W - 3, H - 2, c);
  p.Line(1, 3, 1, H - 3, c);
  p.Line(W - 2, 3, W - 2, H - 3, c);
}

// The ring of the default and hot faces.
void Ring(const Painter &p, int r, int dr, int g, int dg, int b, int db, bool face) {
  // Rows y = 3 .. H - 4 are graded over F = H - 7 steps (rows 3 .. 19 for H = 23). The first and
  // last rows run from x = 2 to W - 3; the rows between paint only x = 2 .. 3 and W - 4 .. W - 3,
  // leaving the middle to InnerFace.
  const int W = p.W, H = p.H, F = H - 7;
  for (int i = 0; i <= H - 7; ++i) {
    COLORREF c = GradRgb(r, dr, g, dg, b, db, i, F);
    if (face) c = p.F(c);
    int y = i + 3;
    if (i == 0 || i == H - 7) {
      p.Line(2, y, W - 2, y, c);
    } else {
      p.Line(2, y, 4, y, c);
      p.Line(W - 4, y, W - 2, y, c);
    }
  }
}

// The face of the default and hot states.
void InnerFace(const Painter &p) {
  const int W = p.W, H = p.H, F = H - 10;
  for (int j = 0; j <= H - 10; ++j) p.Line(4, j + 4, W - 4, j + 4, p.F(GradRgb(252, 12, 252, 12, 251, 17, j, F)));
}

void NormalInside(const Painter &p) {
  const int W = p.W, H = p.H;
  p.Line(4, H - 3, W - 4, H - 3, p.F(RGB(214, 208, 197)));
  p.Line(3, H - 4, W - 3, H - 4, p.F(RGB(226, 223, 214)));
  p.Line(2, H - 5, W - 4, H - 5, p.F(RGB(236, 235, 230)));
  int F = H - 8;
  for (int i = 0; i <= H - 8; ++i) {
    // The first two gradient rows start at x = 4 and x = 3, rounding the upper-left inside;
    // columns W - 4 and W - 3 are then repainted with their own gradients.
    int x0 = i == 0 ? 4 : i == 1 ? 3 : 2;
    p.Line(x0, i + 2, W - 4, i + 2, p.F(GradRgb(255, 15, 255, 15, 255, 21, i, F)));
  }
  for (int i = 0; i <= H - 8; ++i) p.Pixel(W - 4, i + 3, p.F(GradRgb(254, 21, 254, 23, 253, 29, i, F)));
  F = H - 9;
  for (int i = 0; i <= H - 9; ++i) p.Pixel(W - 3, i + 4, p.F(GradRgb(246, 19, 244, 18, 242, 26, i, F)));
}

void DefaultInside(const Painter &p) {
  const int W = p.W, H = p.H;
  p.Line(3, 2, W - 3, 2, p.F(RGB(206, 231, 255)));
  p.Line(3, H - 3, W - 3, H - 3, p.F(RGB(105, 130, 238)));
  p.Line(3, H - 5, W - 3, H - 5, p.F(RGB(236, 235, 230)));
  Ring(p, 188, 51, 212, 39, 246, 18, true);
  InnerFace(p);
}

// Here the lines and the ring skip F (Ring gets face = false), so on a flat FaceColor the hot ring
// keeps its built-in colours and only InnerFace follows FaceColor.
void HotInside(const Painter &p) {
  const int W = p.W, H = p.H;
  p.Line(3, 2, W - 3, 2, RGB(255, 240, 207));
  p.Line(3, H - 3, W - 3, H - 3, RGB(229, 151, 0));
  p.Line(3, H - 5, W - 3, H - 5, RGB(236, 235, 230));
  Ring(p, 253, 5, 216, 38, 137, 89, false);
  InnerFace(p);
}

void PressedInside(const Painter &p) {
  const int W = p.W, H = p.H, F = H - 9;
  p.Line(3, H - 3, W - 3, H - 3, p.F(RGB(242, 241, 238)));
  p.Line(3, H - 4, W - 3, H - 4, p.F(RGB(234, 233, 227)));
  p.Line(4, 2, W - 4, 2, p.F(RGB(209, 204, 193)));
  p.Line(3, 3, W - 3, 3, p.F(RGB(220, 216, 207)));
  for (int i = 0; i <= H - 9; ++i) p.Line(3, i + 4, W - 3, i + 4, p.F(GradRgb(229, 5, 228, 4, 221, 6, i, F)));
  for (int j = 0; j <= H - 9; ++j) p.Pixel(2, j + 4, p.F(GradRgb(218, 4, 216, 4, 207, 6, j, F)));
  for (int k = 0; k <= H - 9; ++k) p.Pixel(W - 3, k + 4, p.F(GradRgb(230, 4, 230, 4, 225, 7, k, F)));
}

// One corner pixel: x and y counted from the left / top, or from the right
// / bottom (W - x, H - y); its colour in the normal, default, hot and
// pressed faces (kUnset: left alone); `face`: a face colour.
constexpr COLORREF kUnset = 0xFFFFFFFFu;
struct Corner {
  int x;
  bool fromRight;
  int y;
  bool fromBottom;
  COLORREF colour[4];
  bool face;
};

// colour[] is indexed by PaintEnabledFace's column: 0 normal, 1 default, 2 hot, 3 pressed. With
// fromRight set the pixel lands at W - x, so {2, true, 2, false} is (W - 2, 2). kUnset leaves the
// pixel the inside routine drew; it cannot equal an RGB() value, whose top byte is zero.
const Corner kCorners[] = {
    {1, false, 2, false, {RGB(121, 149, 167), RGB(121, 149, 167), RGB(121, 149, 167), RGB(121, 149, 167)}, false},
    {2, false, 1, false, {RGB(121, 149, 167), RGB(121, 149, 167), RGB(121, 149, 167), RGB(121, 149, 167)}, false},
    {2, false, 2, false, {RGB(85, 125, 162), RGB(39, 77, 133), RGB(141, 158, 161), RGB(70, 109, 142)}, false},
    {3, false, 2, false, {RGB(192, 207, 221), kUnset, kUnset, RGB(157, 168, 172)}, true},
    {2, false, 3, false, {RGB(191, 206, 220), kUnset, kUnset, RGB(160, 171, 177)}, true},
    {2, true, 2, false, {RGB(122, 149, 168), RGB(122, 149, 168), RGB(122, 149, 168), RGB(122, 149, 168)}, false},
    {3, true, 1, false, {RGB(102, 135, 159), RGB(102, 135, 159), RGB(102, 135, 159), RGB(102, 135, 159)}, false},
    {3, true, 2, false, {RGB(85, 125, 162), RGB(39, 77, 133), RGB(141, 158, 161), RGB(73, 112, 146)}, false},
    {4, true, 2, false, {RGB(213, 223, 232), kUnset, kUnset, RGB(177, 183, 183)}, true},
    {3, true, 3, false, {RGB(191, 206, 219), kUnset, kUnset, RGB(169, 181, 189)}, true},
    {2, true, 3, true, {RGB(106, 139, 162), RGB(106, 139, 162), RGB(106, 139, 162), RGB(106, 139, 162)}, false},
    {3, true, 3, true, {RGB(72, 110, 144), RGB(39, 77, 133), RGB(131, 132, 111), RGB(79, 119, 155)}, false},
    {3, true, 2, true, {RGB(108, 140, 163), RGB(108, 140, 163), RGB(108, 140, 163), RGB(108, 140, 163)}, false},
    {3, true, 4, true, {RGB(182, 189, 189), kUnset, kUnset, RGB(196, 206, 210)}, true},
    {4, true, 3, true, {RGB(177, 183, 182), kUnset, kUnset, RGB(202, 211, 218)}, true},
    {1, false, 3, true, {RGB(101, 134, 159), RGB(101, 134, 159), RGB(101, 134, 159), RGB(101, 134, 159)}, false},
    {2, false, 3, true, {RGB(74, 113, 147), RGB(39, 77, 133), RGB(132, 134, 113), RGB(77, 117, 152)}, false},
    {2, false, 2, true, {RGB(125, 152, 170), RGB(125, 152, 170), RGB(125, 152, 170), RGB(125, 152, 170)}, false},
    {2, false, 4, true, {RGB(191, 199, 202), kUnset, kUnset, RGB(188, 197, 199)}, true},
    {3, false, 3, true, {RGB(163, 174, 180), kUnset, kUnset, RGB(178, 193, 203)}, true},
};

// The disabled face's corners: one pattern at each corner, mirrored.
struct DisabledCorner {
  int dx, dy;
  COLORREF colour;
};
// Each entry is set at (dx, dy), (W - 1 - dx, dy), (W - 1 - dx, H - 1 - dy) and (dx, H - 1 - dy).
const DisabledCorner kDisabledCorners[] = {
    {1, 2, RGB(216, 213, 199)}, {2, 1, RGB(216, 213, 199)}, {2, 2, RGB(216, 214, 202)},
    {3, 2, RGB(234, 233, 222)}, {2, 3, RGB(234, 233, 222)},
};

void PaintEnabledFace(const Painter &p, int column, void (*inside)(const Painter &),
                      const std::function<void(HDC)> &caption) {
  const int W = p.W, H = p.H;
  // Pixel (0, 0) still holds the parent background just filled in. D takes 12, 14 and 15 off its
  // channels, floored at 0, and L adds 14, 16 and 29, capped at 254: a background of (236, 233,
  // 216) gives D = (224, 219, 201) and L = (250, 249, 245).
  COLORREF P = GetPixel(p.dc, 0, 0);
  int r = GetRValue(P), g = GetGValue(P), b = GetBValue(P);
  COLORREF D = RGB(std::max(r - 12, 0), std::max(g - 14, 0), std::max(b - 15, 0));
  COLORREF L = RGB(std::min(r + 14, 254), std::min(g + 16, 254), std::min(b + 29, 254));
  p.Line(1, 0, W - 2, 0, D);
  p.Line(0, 1, 0, H - 2, D);
  p.Line(2, H - 1, W - 1, H - 1, L);
  p.Line(W - 1, 2, W - 1, H - 1, L);
  Border(p, kBorder);
  inside(p);
  // The caption comes before the corner pixels, so any text reaching a corner is painted over by
  // them.
  if (caption) caption(p.dc);
  for (const Corner &c : kCorners) {
    COLORREF colour = c.colour[column];
    if (colour == kUnset) continue;
    if (c.face) colour = p.F(colour);
    p.Pixel(c.fromRight ? W - c.x : c.x, c.fromBottom ? H - c.y : c.y, colour);
  }
  p.Pixel(1, 1, D);
  p.Pixel(W - 2, H - 2, L);
}

void PaintDisabledFace(const Painter &p, const std::function<void(HDC)> &caption) {
  const int W = p.W, H = p.H;
  // FillRect leaves out the right and bottom edges, so the fill covers (2, 2) .. (W - 2, H - 2). F
  // is never called here, so FaceColor has no effect on a disabled face.
  RECT inside{2, 2, W - 1, H - 1};
  HBRUSH brush = CreateSolidBrush(RGB(245, 244, 234));
  FillRect(p.dc, &inside, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  Border(p, RGB(201, 199, 186));
  if (caption) caption(p.dc);
  for (const DisabledCorner &c : kDisabledCorners) {
    p.Pixel(c.dx, c.dy, c.colour);
    p.Pixel(W - 1 - c.dx, c.dy, c.colour);
    p.Pixel(W - 1 - c.dx, H - 1 - c.dy, c.colour);
    p.Pixel(c.dx, H - 1 - c.dy, c.colour);
  }
}

}  // namespace

void PaintXPButtonFace(HDC dc, HWND wnd, int W, int H, XPButtonFace face, TColor faceColor,
                       const std::function<void(HDC)> &caption) {
  RECT all{0, 0, W, H};
  // Pixels outside the rounded border are not touched afterwards, so they keep this background.
  FillParentBackground(wnd, dc, all);
  Painter p{dc, W, H, faceColor != clBtnFace, faceColor != clBtnFace ? ColorToRGB(faceColor) : 0};
  switch (face) {
    case XPButtonFace::Normal: PaintEnabledFace(p, 0, NormalInside, caption); break;
    case XPButtonFace::Default: PaintEnabledFace(p, 1, DefaultInside, caption); break;
    case XPButtonFace::Hot: PaintEnabledFace(p, 2, HotInside, caption); break;
    case XPButtonFace::Pressed: PaintEnabledFace(p, 3, PressedInside, caption); break;
    case XPButtonFace::Disabled: PaintDisabledFace(p, caption); break;
  }
}

// ------------------------------------------------------------------ TXPButton

TXPButton::TXPButton(TComponent *AOwner) : TTrackingControl<TButton>(AOwner) {}

TXPButton::~TXPButton() = default;

void TXPButton::SetFaceColor(TColor Value) {
  FFaceColor = Value;
  InvalidateNoErase(handle_);
}

// Paints into a bitmap of the button's size and copies it with one BitBlt; the bitmap is
// deselected before it is deleted. If the memory DC or the bitmap cannot be made, it paints
// straight onto DC with focusIsHot false.
void TXPButton::OnPaint(HDC DC) {
  const int W = width_, H = height_;
  HDC mem = CreateCompatibleDC(DC);
  HBITMAP bitmap = mem ? CreateCompatibleBitmap(DC, W, H) : nullptr;
  if (bitmap) {
    HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(bitmap));
    PaintState(mem, true);
    BitBlt(DC, 0, 0, W, H, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
  } else {
    PaintState(DC, false);
  }
  if (mem) DeleteDC(mem);
}

void TXPButton::PaintState(HDC DC, bool focusIsHot) {
  TPaintedState state = ChoosePaintedState(*this, Enabled, focusIsHot && Images() != nullptr, Default);
  switch (state) {
    case TPaintedState::Disabled: DrawDisabled(DC); break;
    case TPaintedState::Pressed: DrawPressed(DC); break;
    case TPaintedState::Hot: DrawHot(DC); break;
    case TPaintedState::Default: DrawDefault(DC); break;
    case TPaintedState::Normal: DrawNormal(DC); break;
  }
  // The focus cue follows the button state.
  bool focused = ButtonFocusCue(*this, this);
  SyncFocusFlag(*this, this, focused);
  // The dotted focus rectangle, 3 pixels in from the edge, is drawn only on the built-in face,
  // never over images.
  if (focused && !Images()) {
    RECT r{3, 3, width_ - 3, height_ - 3};
    DrawFocusRect(DC, &r);
  }
}

void TXPButton::DrawState(HDC DC, XPButtonFace face, int image) {
  // With an image list, FaceColor and the built-in face are not used; the Normal and Default
  // states both draw FImageNormal.
  if (Images()) {
    FillBackground(DC);
    DrawImage(DC, image);
    DrawCaption(DC);
    return;
  }
  PaintXPButtonFace(DC, handle_, width_, height_, face, FFaceColor, [this](HDC dc) { DrawCaption(dc); });
}

void TXPButton::DrawNormal(HDC DC) { DrawState(DC, XPButtonFace::Normal, FImageNormal); }
void TXPButton::DrawDefault(HDC DC) { DrawState(DC, XPButtonFace::Default, FImageNormal); }
void TXPButton::DrawHot(HDC DC) { DrawState(DC, XPButtonFace::Hot, FImageHover); }
void TXPButton::DrawPressed(HDC DC) { DrawState(DC, XPButtonFace::Pressed, FImageDown); }
void TXPButton::DrawDisabled(HDC DC) { DrawState(DC, XPButtonFace::Disabled, FImageDisable); }

void TXPButton::DrawImage(HDC DC, int index) {
  TCustomImageList *list = Images();
  if (!list) return;
  // The unique_ptr frees the bitmap on both returns; the canvas only borrows DC and lets go of it
  // before it goes out of scope.
  auto bitmap = std::make_unique<TBitmap>();
  // An index the list lacks draws nothing.
  if (!list->GetBitmap(index, bitmap.get())) return;
  bitmap->TransparentColor = clWhite;
  bitmap->Transparent = true;
  TCanvas canvas;
  canvas.Handle = DC;
  canvas.Draw(0, 0, bitmap.get());
  canvas.Handle = nullptr;
}

void TXPButton::DrawCaption(HDC DC) {
  RECT r{4, 4, width_ - 4, height_ - 4};
  // The box is inset 4 pixels, so a button 8 pixels or less in either size gets no caption: W = 8
  // gives left 4 and right 4.
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (OnDrawCaption) {
    OnDrawCaption(this, DC, &r);
    return;
  }
  // WM_GETFONT returns null when the window uses the system font; the DC's font is then left as it
  // is, and only a font selected here is restored.
  auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(handle_, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(DC, font) : nullptr;
  int oldMode = SetBkMode(DC, TRANSPARENT);
  COLORREF oldColour = SetTextColor(DC, Enabled ? ColorToRGB(Font->Color) : DisabledTextColor);
  AnsiString text = Caption;
  DrawTextA(DC, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  SetTextColor(DC, oldColour);
  SetBkMode(DC, oldMode);
  if (oldFont) SelectObject(DC, oldFont);
}
