/*
 * Paints TXPCheckBox itself instead of the platform's check box. OnPaint picks a state, and the
 * normal, hot and pressed painters all go through DrawShaded. DrawShaded either draws one
 * image-list image (plain or checked) or builds the 13 x 13 box pixel by pixel: a ring, a face
 * coloured by XPCheckBoxShadeAt and the mark from XPCheckMarkAt. DrawDisabled draws only a plain
 * frame instead of the face. Every state ends in DrawCaption, which writes the caption right of
 * the box and then updates the focus flag.
 */
#include "controls/XPCheckBox.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/CommonControlPaint.h"

namespace {

// The shading by diagonal d = column + row (2 ... 22) of the box.
const COLORREF kNormalShade[21] = {
    RGB(220, 220, 215), RGB(220, 220, 215), RGB(220, 220, 215), RGB(222, 222, 217), RGB(224, 224, 219),
    RGB(226, 226, 222), RGB(229, 229, 226), RGB(232, 232, 229), RGB(236, 236, 233), RGB(239, 239, 236),
    RGB(241, 241, 239), RGB(243, 243, 241), RGB(245, 245, 244), RGB(247, 247, 246), RGB(249, 249, 248),
    RGB(251, 251, 250), RGB(253, 253, 252), RGB(254, 254, 254), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255),
};
const COLORREF kHotShade[21] = {
    RGB(255, 240, 207), RGB(255, 237, 198), RGB(255, 233, 186), RGB(254, 228, 172), RGB(254, 223, 156),
    RGB(253, 217, 140), RGB(253, 214, 132), RGB(252, 211, 124), RGB(252, 208, 116), RGB(251, 204, 107),
    RGB(251, 200, 99),  RGB(250, 197, 90),  RGB(250, 194, 84),  RGB(250, 192, 78),  RGB(249, 189, 72),
    RGB(249, 187, 67),  RGB(249, 185, 62),  RGB(249, 183, 58),  RGB(248, 182, 54),  RGB(248, 180, 51),
    RGB(248, 179, 48),
};
const COLORREF kPressedShade[21] = {
    RGB(176, 176, 167), RGB(176, 176, 167), RGB(176, 176, 167), RGB(179, 179, 170), RGB(183, 183, 173),
    RGB(188, 187, 177), RGB(193, 193, 182), RGB(199, 198, 187), RGB(205, 204, 192), RGB(210, 209, 197),
    RGB(215, 213, 200), RGB(219, 218, 204), RGB(223, 221, 207), RGB(227, 225, 211), RGB(230, 229, 214),
    RGB(234, 232, 217), RGB(237, 235, 219), RGB(239, 237, 221), RGB(241, 239, 223), RGB(241, 239, 223),
    RGB(241, 239, 223),
};

// The check mark's columns, by row of the box (rows 3 ... 9), as bits.
constexpr unsigned kMarkRows[7] = {
    1u << 9,
    (1u << 8) | (1u << 9),
    (1u << 3) | (1u << 7) | (1u << 8) | (1u << 9),
    (1u << 3) | (1u << 4) | (1u << 6) | (1u << 7) | (1u << 8),
    (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 7),
    (1u << 4) | (1u << 5) | (1u << 6),
    1u << 5,
};

// a / b rounded down (b > 0).
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

COLORREF XPCheckBoxShadeAt(XPCheckBoxShade shade, int c, int r) {
  // In the hot shading the centre 7 x 7 pixels (columns and rows 3 ... 9) are one flat colour;
  // only the surround follows the diagonal.
  if (shade == XPCheckBoxShade::Hot && c >= 3 && c <= 9 && r >= 3 && r <= 9) return kXPCheckBoxHotCentre;
  // d runs from 0 at the first inside pixel (1, 1) to 20 at (11, 11), and values outside are
  // clamped to those ends. Example: c = 4, r = 6 gives d = 8.
  int d = c + r - 2;
  if (d < 0) d = 0;
  if (d > 20) d = 20;
  switch (shade) {
    case XPCheckBoxShade::Hot: return kHotShade[d];
    case XPCheckBoxShade::Pressed: return kPressedShade[d];
    // Normal, and any other value, falls through to the normal table.
    case XPCheckBoxShade::Normal: break;
  }
  return kNormalShade[d];
}

bool XPCheckMarkAt(int c, int r) {
  // Rows outside 3 ... 9 and columns outside 0 ... 12 never hold the mark; otherwise bit c of that
  // row's mask decides.
  if (r < 3 || r > 9 || c < 0 || c > 12) return false;
  return (kMarkRows[r - 3] >> c) & 1u;
}

int XPCheckBoxCaptionWidth(TXPCheckBox *box) {
  // The caption start plus the text width plus two pixels: a 60-pixel caption needs 19 + 60 + 2 =
  // 81.
  return kXPCheckBoxCaptionLeft + TextExtent(box->Font, box->Caption).cx + 2;
}

TXPCheckBox::TXPCheckBox(TComponent *AOwner) : TTrackingControl<TCheckBox>(AOwner) {}

TXPCheckBox::~TXPCheckBox() = default;

// Centres the box vertically, rounding down. A height of 20 gives (20 - 13) / 2 = 3; a height of
// 10 gives -2 rather than -1, since FloorDiv rounds toward minus infinity.
int TXPCheckBox::BoxTop() const { return FloorDiv(height_ - kXPCheckBoxSize, 2); }

void TXPCheckBox::OnPaint(HDC DC) {
  // Any state other than Disabled, Pressed and Hot is drawn as normal.
  switch (ChoosePaintedState(*this, Enabled, true, false)) {
    case TPaintedState::Disabled: DrawDisabled(DC); break;
    case TPaintedState::Pressed: DrawPressed(DC); break;
    case TPaintedState::Hot: DrawHot(DC); break;
    default: DrawNormal(DC); break;
  }
}

void TXPCheckBox::DrawShaded(HDC DC, XPCheckBoxShade shade, int image, int checkedImage) {
  FillBackground(DC);
  // With an image list the image replaces the whole drawn box, mark included, and the pixel
  // drawing is skipped.
  if (Images()) {
    DrawImage(DC, Checked ? checkedImage : image);
    DrawCaption(DC);
    return;
  }
  // The box sits one pixel in from the control's left edge.
  const int x0 = 1, y0 = BoxTop();
  for (int r = 0; r < kXPCheckBoxSize; ++r) {
    for (int c = 0; c < kXPCheckBoxSize; ++c) {
      // The outermost row and column on each side form the ring; the inner 11 x 11 pixels take the
      // shade.
      bool ring = r == 0 || c == 0 || r == kXPCheckBoxSize - 1 || c == kXPCheckBoxSize - 1;
      SetPixelV(DC, x0 + c, y0 + r, ring ? kXPCheckBoxRing : XPCheckBoxShadeAt(shade, c, r));
    }
  }
  if (Checked) DrawCheckMarker(DC);
  DrawCaption(DC);
}

void TXPCheckBox::DrawNormal(HDC DC) { DrawShaded(DC, XPCheckBoxShade::Normal, FImageNormal, FImageChecked); }
void TXPCheckBox::DrawHot(HDC DC) { DrawShaded(DC, XPCheckBoxShade::Hot, FImageHover, FImageCheckedHover); }
void TXPCheckBox::DrawPressed(HDC DC) { DrawShaded(DC, XPCheckBoxShade::Pressed, FImageDown, FImageCheckedDown); }

void TXPCheckBox::DrawDisabled(HDC DC) {
  FillBackground(DC);
  if (Images()) {
    DrawImage(DC, Checked ? FImageCheckedDisable : FImageDisable);
  } else {
    const int x0 = 1, y0 = BoxTop();
    RECT box{x0, y0, x0 + kXPCheckBoxSize, y0 + kXPCheckBoxSize};
    // A disabled box without images gets only a one-pixel frame, with the background showing
    // through its face.
    HBRUSH brush = CreateSolidBrush(kXPCheckBoxDisabledFrame);
    FrameRect(DC, &box, brush);
    DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
    if (Checked) DrawCheckMarker(DC);
  }
  DrawCaption(DC);
}

void TXPCheckBox::DrawCheckMarker(HDC DC) {
  const int x0 = 1, y0 = BoxTop();
  COLORREF colour = Enabled ? kXPCheckMarkColor : kXPCheckMarkDisabledColor;
  // The mark only occupies rows 3 ... 9, so no other rows are visited.
  for (int r = 3; r <= 9; ++r)
    for (int c = 0; c < kXPCheckBoxSize; ++c)
      if (XPCheckMarkAt(c, r)) SetPixelV(DC, x0 + c, y0 + r, colour);
}

void TXPCheckBox::DrawImage(HDC DC, int index) {
  TCustomImageList *list = Images();
  if (!list) return;
  // A temporary canvas borrows DC for the draw; its handle is cleared again before the canvas
  // leaves scope.
  TCanvas canvas;
  canvas.Handle = DC;
  // The image is drawn at the control's top-left corner, not at BoxTop.
  list->Draw(&canvas, 0, 0, index, true);
  canvas.Handle = nullptr;
}

void TXPCheckBox::DrawCaption(HDC DC) {
  RECT area{17, 0, width_, height_};
  // A control 17 pixels wide or less, or with no height, gets no caption.
  if (area.left >= area.right || area.top >= area.bottom) return;
  auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(handle_, WM_GETFONT, 0, 0));
  // The window's font is used when it reports one; otherwise the DC keeps its current font.
  HGDIOBJ oldFont = font ? SelectObject(DC, font) : nullptr;
  int oldMode = SetBkMode(DC, TRANSPARENT);
  COLORREF oldColour = SetTextColor(DC, Enabled ? ColorToRGB(Font->Color) : DisabledTextColor);
  RECT r{kXPCheckBoxCaptionLeft, 0, width_, height_};
  AnsiString text = Caption;
  // The caption wraps at word breaks within the control's width, from column
  // kXPCheckBoxCaptionLeft.
  DrawTextA(DC, text.c_str(), -1, &r, DT_LEFT | DT_TOP | DT_WORDBREAK);
  SetTextColor(DC, oldColour);
  SetBkMode(DC, oldMode);
  if (oldFont) SelectObject(DC, oldFont);
  // The focus flag follows the button state (no focus rectangle).
  if (!Images()) SyncFocusFromButtonState();
  else OnFocusChange(Focused() ? 1 : 0);
}
