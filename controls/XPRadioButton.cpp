/*
 * Paints a radio button whole from pixel images and antialiased lines: the parent background, a
 * ring outline, a 13 x 13 mark image for the state, a 5 x 5 dot when checked, and the caption with
 * a focus rectangle. The smooth lines blend each pixel with what the DC already holds, so the
 * order matters: the ring goes over the background, the mark image then overwrites its own cells,
 * and the dot and text go on top. The mark and dot positions are derived from the client height so
 * that both centre on the ring.
 */
#include "controls/XPRadioButton.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

namespace {

// The mark images, RRGGBB by row; kNo marks a cell that is not drawn.
constexpr uint32_t kNo = 0xFFFFFFFFu;
// The border row and column of each mark image are undrawn, and that is where the ring's axis
// points (radius 6 around cell 6) land, so the ring stays visible there.
constexpr uint32_t kMarkNormal[13][13] = {
    {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
    {kNo, kNo, kNo, kNo, kNo, 0xA7B7C1, 0xDADCDA, 0xABBAC6, kNo, kNo, kNo, kNo, kNo},
    {kNo, kNo, kNo, 0xA6B5BF, 0xE0E0DB, 0xE2E2DE, 0xE5E5E2, 0xE8E8E5, 0xECECE9, 0xB2C1CD, kNo, kNo, kNo},
    {kNo, kNo, 0xA6B5BF, 0xE0E0DB, 0xE2E2DE, 0xE5E5E2, 0xE8E8E5, 0xECECE9, 0xEFEFEC, 0xF1F1EF, 0xB5C4D0, kNo, kNo},
    {kNo, kNo, 0xE0E0DB, 0xE2E2DE, 0xE5E5E2, 0xE8E8E5, 0xECECE9, 0xEFEFEC, 0xF1F1EF, 0xF3F3F1, 0xF5F5F4, kNo, kNo},
    {kNo, 0xA7B7C1, 0xE2E2DE, 0xE5E5E2, 0xE8E8E5, 0xECECE9, 0xEFEFEC, 0xF1F1EF, 0xF3F3F1, 0xF5F5F4, 0xF7F7F6, 0xB9C8D5, kNo},
    {kNo, 0xDADCDA, 0xE5E5E2, 0xE8E8E5, 0xECECE9, 0xEFEFEC, 0xF1F1EF, 0xF3F3F1, 0xF5F5F4, 0xF7F7F6, 0xF9F9F8, 0xF2F4F5, kNo},
    {kNo, 0xABBAC6, 0xE8E8E5, 0xECECE9, 0xEFEFEC, 0xF1F1EF, 0xF3F3F1, 0xF5F5F4, 0xF7F7F6, 0xF9F9F8, 0xFBFBFA, 0xBCCBD8, kNo},
    {kNo, kNo, 0xECECE9, 0xEFEFEC, 0xF1F1EF, 0xF3F3F1, 0xF5F5F4, 0xF7F7F6, 0xF9F9F8, 0xFBFBFA, 0xFDFDFC, kNo, kNo},
    {kNo, kNo, 0xB2C1CD, 0xF1F1EF, 0xF3F3F1, 0xF5F5F4, 0xF7F7F6, 0xF9F9F8, 0xFBFBFA, 0xFDFDFC, 0xBCCCD9, kNo, kNo},
    {kNo, kNo, kNo, 0xB5C4D0, 0xF5F5F4, 0xF7F7F6, 0xF9F9F8, 0xFBFBFA, 0xFDFDFC, 0xBCCCD9, kNo, kNo, kNo},
    {kNo, kNo, kNo, kNo, kNo, 0xB9C8D5, 0xF2F4F5, 0xBCCBD8, kNo, kNo, kNo, kNo, kNo},
    {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
};
constexpr uint32_t kMarkHot[13][13] = {
    {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
    {kNo, kNo, kNo, kNo, kNo, 0xBCB694, 0xF4D48C, 0xBCAF83, kNo, kNo, kNo, kNo, kNo},
    {kNo, kNo, kNo, 0xBCB99F, 0xFEDF9C, 0xFDD98C, 0xFDD684, 0xFCD37C, 0xFCD074, 0xBAA871, kNo, kNo, kNo},
    {kNo, kNo, 0xBCB99F, 0xFEDF9C, 0xFBDC98, 0xF7E3B3, 0xF2EDD7, 0xF6E0AC, 0xFAD17B, 0xFBC863, 0xBAA365, kNo, kNo},
    {kNo, kNo, 0xFEDF9C, 0xFBDC98, 0xF2EEDA, 0xF1EFDF, 0xF1EFDF, 0xF1EFDF, 0xF2EDD8, 0xF9CB6D, 0xFAC254, kNo, kNo},
    {kNo, 0xBCB694, 0xFDD98C, 0xF7E3B3, 0xF1EFDF, 0xF1EFDF, 0xF1EFDF, 0xF1EFDF, 0xF1EFDF, 0xF5D99C, 0xFAC04E, 0xB99E58, kNo},
    {kNo, 0xF4D48C, 0xFDD684, 0xF2EDD7, 0xF1EFDF, 0xF1EFDF, 0xF1EFDF, 0xF1EFDF, 0xF1EFDF, 0xF2EBD4, 0xF9BD48, 0xF0B745, kNo},
    {kNo, 0xBCAF83, 0xFCD37C, 0xF6E0AC, 0xF1EFDF, 0xF1EFDF, 0xF1EFDF, 0xF1EFDF, 0xF1EFDF, 0xF5D797, 0xF9BB43, 0xB99B51, kNo},
    {kNo, kNo, 0xFCD074, 0xFAD17B, 0xF2EDD8, 0xF1EFDF, 0xF1EFDF, 0xF1EFDF, 0xF1ECD7, 0xF8C259, 0xF9B93E, kNo, kNo},
    {kNo, kNo, 0xBAA871, 0xFBC863, 0xF9CB6D, 0xF5D99C, 0xF2EBD4, 0xF5D797, 0xF8C259, 0xF9B93E, 0xB9994E, kNo, kNo},
    {kNo, kNo, kNo, 0xBAA365, 0xFAC254, 0xFAC04E, 0xF9BD48, 0xF9BB43, 0xF9B93E, 0xB9994E, kNo, kNo, kNo},
    {kNo, kNo, kNo, kNo, kNo, 0xB99E58, 0xF0B745, 0xB99B51, kNo, kNo, kNo, kNo, kNo},
    {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
};
constexpr uint32_t kMarkPressed[13][13] = {
    {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
    {kNo, kNo, kNo, kNo, kNo, 0x8A99A0, 0xB6B7AF, 0x91A0A6, kNo, kNo, kNo, kNo, kNo},
    {kNo, kNo, kNo, 0x87979E, 0xB7B7AD, 0xBCBBB1, 0xC1C1B6, 0xC7C6BB, 0xCDCCC0, 0x9DACB1, kNo, kNo, kNo},
    {kNo, kNo, 0x87979E, 0xB7B7AD, 0xBCBBB1, 0xC1C1B6, 0xC7C6BB, 0xCDCCC0, 0xD2D1C5, 0xD7D5C8, 0xA4B2B6, kNo, kNo},
    {kNo, kNo, 0xB7B7AD, 0xBCBBB1, 0xC1C1B6, 0xC7C6BB, 0xCDCCC0, 0xD2D1C5, 0xD7D5C8, 0xDBDACC, 0xDFDDCF, kNo, kNo},
    {kNo, 0x8A99A0, 0xBCBBB1, 0xC1C1B6, 0xC7C6BB, 0xCDCCC0, 0xD2D1C5, 0xD7D5C8, 0xDBDACC, 0xDFDDCF, 0xE3E1D3, 0xABBABD, kNo},
    {kNo, 0xB6B7AF, 0xC1C1B6, 0xC7C6BB, 0xCDCCC0, 0xD2D1C5, 0xD7D5C8, 0xDBDACC, 0xDFDDCF, 0xE3E1D3, 0xE6E5D6, 0xE2E2D6, kNo},
    {kNo, 0x91A0A6, 0xC7C6BB, 0xCDCCC0, 0xD2D1C5, 0xD7D5C8, 0xDBDACC, 0xDFDDCF, 0xE3E1D3, 0xE6E5D6, 0xEAE8D9, 0xB0BEC1, kNo},
    {kNo, kNo, 0xCDCCC0, 0xD2D1C5, 0xD7D5C8, 0xDBDACC, 0xDFDDCF, 0xE3E1D3, 0xE6E5D6, 0xEAE8D9, 0xEDEBDB, kNo, kNo},
    {kNo, kNo, 0x9DACB1, 0xD7D5C8, 0xDBDACC, 0xDFDDCF, 0xE3E1D3, 0xE6E5D6, 0xEAE8D9, 0xEDEBDB, 0xB2C0C2, kNo, kNo},
    {kNo, kNo, kNo, 0xA4B2B6, 0xDFDDCF, 0xE3E1D3, 0xE6E5D6, 0xEAE8D9, 0xEDEBDB, 0xB2C0C2, kNo, kNo, kNo},
    {kNo, kNo, kNo, kNo, kNo, 0xABBABD, 0xE2E2D6, 0xB0BEC1, kNo, kNo, kNo, kNo, kNo},
    {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo},
};
// The dot images have undrawn corners, and cell (2, 2) is their centre.
constexpr uint32_t kDotEnabled[5][5] = {
    {kNo, 0xA9DCA6, 0x4DBF4A, 0xA0D29E, kNo},
    {0xA9DCA6, 0x55D551, 0x42C33F, 0x2AA827, 0x9ACC98},
    {0x4DBF4A, 0x43C33F, 0x38B935, 0x22A220, 0x249624},
    {0xA0D29E, 0x29A826, 0x21A121, 0x139210, 0x98C997},
    {kNo, 0x9ACC98, 0x269623, 0x98C897, kNo},
};
constexpr uint32_t kDotDisabled[5][5] = {
    {kNo, 0xD0CEC1, 0xC2C1B7, 0xD0CEC1, kNo},
    {0xD0CEC1, 0xC0BFB5, 0xC0BFB5, 0xC0BFB5, 0xD0CEC1},
    {0xC2C1B7, 0xC0BFB5, 0xC0BFB5, 0xC0BFB5, 0xC2C1B7},
    {0xD0CEC1, 0xC0BFB5, 0xC0BFB5, 0xC0BFB5, 0xD0CEC1},
    {kNo, 0xD0CEC1, 0xC2C1B7, 0xD0CEC1, kNo},
};

constexpr COLORREF kOutline = RGB(28, 81, 128);
constexpr COLORREF kOutlineDisabled = RGB(202, 200, 187);

// The tables keep red in the high byte while COLORREF keeps red in the low byte, so each entry is
// reordered through RGB.
COLORREF FromRgbHex(uint32_t rrggbb) {
  return RGB((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF);
}

// Sets the drawn cells of an n x n image with its top-left cell at (x0, y0).
template <size_t N>
void DrawCells(HDC dc, const uint32_t (*image)[N], int x0, int y0) {
  // Image rows run down the DC and columns across; only cells other than kNo touch the DC, so
  // whatever lies under an undrawn cell is kept.
  for (size_t y = 0; y < N; ++y)
    for (size_t x = 0; x < N; ++x)
      if (image[y][x] != kNo)
        SetPixel(dc, x0 + static_cast<int>(x), y0 + static_cast<int>(y), FromRgbHex(image[y][x]));
}

// Brightness with the 299/587/114 weights, scaled by 1000; it is only compared, never scaled back,
// so white reaches 255000.
int Luminance(COLORREF c) { return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c); }

int MixChannel(int line, int back, int w) { return std::min(line, back) + (w * std::abs(line - back)) / 255; }

// One pixel of a smooth line: weight W of the error term, `onLine` for the
// pixel on the line, else its neighbour.
void BlendPixel(HDC dc, int x, int y, COLORREF line, int W, bool onLine) {
  // MixChannel always starts from the darker channel, so the weight is flipped by which colour is
  // brighter; either way the on-line pixel leans to the line colour when W is small and the
  // neighbour leans to it when W is large.
  COLORREF back = GetPixel(dc, x, y);
  bool lineBrighter = Luminance(line) >= Luminance(back);
  int w = onLine == lineBrighter ? 255 - W : W;
  SetPixel(dc, x, y,
           RGB(MixChannel(GetRValue(line), GetRValue(back), w), MixChannel(GetGValue(line), GetGValue(back), w),
               MixChannel(GetBValue(line), GetBValue(back), w)));
}

}  // namespace

void DrawSmoothLine(HDC DC, int X0, int Y0, int X1, int Y1, COLORREF Color) {
  // Ordering the ends by y keeps m non-negative, so only x needs the sign s.
  if (Y1 < Y0) {
    std::swap(X0, X1);
    std::swap(Y0, Y1);
  }
  SetPixel(DC, X0, Y0, Color);
  int dx = X1 - X0;
  int s = dx >= 0 ? 1 : -1;
  int n = std::abs(dx);
  int m = Y1 - Y0;
  int x = X0, y = Y0;
  // Horizontal, vertical and exact 45-degree lines need no blending and are drawn solid; each of
  // these loops sets the end pixel itself.
  if (m == 0) {
    for (int i = 0; i < n; ++i) SetPixel(DC, x += s, y, Color);
    return;
  }
  if (n == 0) {
    for (int i = 0; i < m; ++i) SetPixel(DC, x, ++y, Color);
    return;
  }
  if (n == m) {
    for (int i = 0; i < m; ++i) SetPixel(DC, x += s, ++y, Color);
    return;
  }
  // The blended loops cover only the m - 1 or n - 1 pixels between the ends, and the end pixel is
  // set in full after them.
  uint16_t acc = 0;
  if (m > n) {
    // Mostly vertical: y steps every time, x when the error wraps.
    auto adj = static_cast<uint16_t>((static_cast<uint32_t>(n) << 16) / static_cast<uint32_t>(m));
    for (int i = 0; i < m - 1; ++i) {
      auto next = static_cast<uint16_t>(acc + adj);
      // A wrap of the 16-bit sum is the carry into the next column: from 58980, adding 19660 gives
      // 13104, so x steps and the weight becomes 13104 >> 8 = 51.
      if (next <= acc) x += s;
      ++y;
      // The top eight bits of the fraction, 0 to 255, are how far the true line lies from this
      // pixel toward its neighbour.
      int w = next >> 8;
      BlendPixel(DC, x, y, Color, w, true);
      // The neighbour is one pixel further in the direction x steps, and it takes the other share
      // of the colour.
      BlendPixel(DC, x + s, y, Color, w, false);
      acc = next;
    }
  } else {
    // Mostly horizontal: x steps every time, y when the error wraps.
    auto adj = static_cast<uint16_t>((static_cast<uint32_t>(m) << 16) / static_cast<uint32_t>(n));
    for (int i = 0; i < n - 1; ++i) {
      auto next = static_cast<uint16_t>(acc + adj);
      if (next <= acc) ++y;
      x += s;
      int w = next >> 8;
      BlendPixel(DC, x, y, Color, w, true);
      // The neighbour here is the pixel below, since y only grows.
      BlendPixel(DC, x, y + 1, Color, w, false);
      acc = next;
    }
  }
  SetPixel(DC, X1, Y1, Color);
}

// The vertices lie at 30-degree steps; e and g round 0.75R and 0.433R, which puts the off-axis
// vertices near 0.866R rather than R. For R = 6, e = 5 and g = 3, so the first vertices are (CX+6,
// CY), (CX+5, CY-3), (CX+3, CY-5) and (CX, CY-6).
void DrawSmoothRing(HDC DC, int CX, int CY, int R, COLORREF Color) {
  int e = static_cast<int>(std::floor(0.75 * R + 0.5));
  int g = static_cast<int>(std::floor(0.433 * R + 0.5));
  const POINT p[12] = {{CX + R, CY},     {CX + e, CY - g}, {CX + g, CY - e}, {CX, CY - R},
                       {CX - g, CY - e}, {CX - e, CY - g}, {CX - R, CY},     {CX - e, CY + g},
                       {CX - g, CY + e}, {CX, CY + R},     {CX + g, CY + e}, {CX + e, CY + g}};
  // Each edge runs from vertex i to the next, wrapping from the last to the first, so every shared
  // vertex is set twice in full colour.
  for (int i = 0; i < 12; ++i) {
    const POINT &a = p[i], &b = p[(i + 1) % 12];
    DrawSmoothLine(DC, a.x, a.y, b.x, b.y, Color);
  }
}

// ------------------------------------------------------------ TXPRadioButton

TXPRadioButton::TXPRadioButton(TComponent *AOwner) : TXPRadioFrame(AOwner) {}

// Disabled wins over pressed and pressed over hot; being checked does not change the mark, it only
// adds the dot.
void TXPRadioButton::OnPaint(HDC DC) {
  if (!Enabled) DrawDisabled(DC);
  else if (FTrack.FPressed == 1) DrawPressed(DC);
  else if (FTrack.FHot == 1) DrawHot(DC);
  else DrawNormal(DC);
}

// The background goes first because each look is drawn whole and the ring pixels blend with what
// lies under them.
void TXPRadioButton::DrawLook(HDC DC, COLORREF Outline, const uint32_t (*Mark)[13]) {
  int w = Width, h = Height;
  ::FillParentBackground(handle_, DC, RECT{0, 0, w, h});
  // top centres the 13-row mark: a height of 17 gives 2, so the ring centre is at y = 8, and mark
  // cell (6, 6) lands on the ring centre (7, top + 6).
  int top = (h - 13) >> 1;
  DrawSmoothRing(DC, 7, top + 6, 6, Outline);
  // The disabled look passes no mark, so only the ring shows on the parent background.
  if (Mark) DrawCells(DC, Mark, 1, top);
  if (Checked) DrawCheckMarker(DC);
  DrawCaption(DC);
}

void TXPRadioButton::DrawNormal(HDC DC) { DrawLook(DC, kOutline, kMarkNormal); }
void TXPRadioButton::DrawHot(HDC DC) { DrawLook(DC, kOutline, kMarkHot); }
void TXPRadioButton::DrawPressed(HDC DC) { DrawLook(DC, kOutline, kMarkPressed); }
void TXPRadioButton::DrawDisabled(HDC DC) { DrawLook(DC, kOutlineDisabled, nullptr); }

void TXPRadioButton::DrawCheckMarker(HDC DC) {
  // ((Height - 5) >> 1) + 2 equals ((Height - 13) >> 1) + 6 for every height, so the dot centre
  // always meets the ring centre: height 17 gives 6 + 2 = 8.
  DrawCells(DC, Enabled ? kDotEnabled : kDotDisabled, 5, (Height - 5) >> 1);
}

void TXPRadioButton::DrawCaption(HDC DC) {
  int w = Width, h = Height;
  // Nothing is drawn when the width leaves no room past the 17-pixel mark column or the height is
  // not positive.
  if (17 >= w || h <= 0) return;
  auto font = reinterpret_cast<HFONT>(SendMessageA(handle_, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(DC, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
  int oldMode = SetBkMode(DC, TRANSPARENT);
  COLORREF oldColor = SetTextColor(DC, Enabled ? ColorToRGB(Font->Color) : DisabledTextColor);
  AnsiString caption = Caption;
  SIZE extent{0, 0};
  // The extent is measured after the control's font is selected, so it matches the drawn text; it
  // only sizes the focus rectangle.
  GetTextExtentPoint32A(DC, caption.c_str(), static_cast<int>(caption.size()), &extent);
  RECT r{19, 0, w, h};
  DrawTextA(DC, caption.c_str(), static_cast<int>(caption.size()), &r, DT_SINGLELINE | DT_VCENTER);
  SetTextColor(DC, oldColor);
  SetBkMode(DC, oldMode);
  if (oldFont) SelectObject(DC, oldFont);
  // The focus rectangle shows while the button is held down or its state reports focus. It starts
  // two pixels left of the text and is clipped to the client area: text of 40 x 13 in a control 17
  // high gives x 17 to 59 and y 2 to 15.
  if (FTrack.FPressed == 1 || (Perform(BM_GETSTATE, 0, 0) & BST_FOCUS) != 0) {
    RECT focus{17, std::max(0, static_cast<int>((h - extent.cy) >> 1)),
               std::min(w, static_cast<int>(17 + extent.cx + 2)),
               std::min(h, static_cast<int>((h + extent.cy) >> 1))};
    DrawFocusRect(DC, &focus);
  }
}
