/*
 * Paints a radio button as a push-button face chosen from its enabled, pressed-or-checked and hot
 * state, and centres the caption unless OnDrawCaption takes over.
 */
#include "controls/XPPushRadioButton.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"

TXPPushRadioButton::TXPPushRadioButton(TComponent *AOwner) : TXPRadioFrame(AOwner) {}

void TXPPushRadioButton::OnPaint(HDC DC) {
  int w = Width, h = Height;
  HDC mem = CreateCompatibleDC(DC);
  // The bitmap must be compatible with the window DC, not the memory DC, or it would be
  // monochrome; if either object cannot be made, painting goes straight to the screen.
  HBITMAP bitmap = mem ? CreateCompatibleBitmap(DC, w, h) : nullptr;
  if (!bitmap) {
    PaintLook(DC);
  } else {
    HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(bitmap));
    PaintLook(mem);
    BitBlt(DC, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    // The old bitmap goes back into the memory DC before the bitmap is deleted, because a bitmap
    // still selected into a DC cannot be deleted.
    SelectObject(mem, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
  }
  if (mem) DeleteDC(mem);
}

void TXPPushRadioButton::PaintLook(HDC DC) {
  if (!Enabled) DrawDisabled(DC);
  else if (FTrack.FPressed == 1 || Checked) DrawPressed(DC);
  else if (FTrack.FHot == 1) DrawHot(DC);
  else DrawNormal(DC);
}

void TXPPushRadioButton::DrawFace(HDC DC, XPButtonFace Face) {
  PaintXPButtonFace(DC, handle_, Width, Height, Face, clBtnFace, [this](HDC dc) { DrawCaption(dc); });
}

void TXPPushRadioButton::DrawNormal(HDC DC) { DrawFace(DC, XPButtonFace::Normal); }
void TXPPushRadioButton::DrawHot(HDC DC) { DrawFace(DC, XPButtonFace::Hot); }
void TXPPushRadioButton::DrawPressed(HDC DC) { DrawFace(DC, XPButtonFace::Pressed); }
void TXPPushRadioButton::DrawDisabled(HDC DC) { DrawFace(DC, XPButtonFace::Disabled); }

void TXPPushRadioButton::DrawCaption(HDC DC) {
  RECT r{4, 4, Width - 4, Height - 4};
  // The caption rectangle is the client area less four pixels on each side, so a control 8 pixels
  // wide or high, or smaller, gets no caption and OnDrawCaption is not called.
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (OnDrawCaption) {
    OnDrawCaption(this, DC, &r);
    return;
  }
  auto font = reinterpret_cast<HFONT>(SendMessageA(handle_, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(DC, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
  int oldMode = SetBkMode(DC, TRANSPARENT);
  COLORREF oldColor = SetTextColor(DC, Enabled ? ColorToRGB(Font->Color) : DisabledTextColor);
  AnsiString caption = Caption;
  DrawTextA(DC, caption.c_str(), static_cast<int>(caption.size()), &r,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  SetTextColor(DC, oldColor);
  SetBkMode(DC, oldMode);
  if (oldFont) SelectObject(DC, oldFont);
}
