/*
 * Repaints the edit field's frame after each non-client paint by the base: DrawFlatFrame runs
 * first, then a one-pixel ring in the field's Color is drawn just inside it.
 */
#include "controls/Xpedit.h"

#include "controls/ControlFrame.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"

TXPEdit::TXPEdit(TComponent *AOwner) : TEdit(AOwner) {}

void TXPEdit::WndProc(TMessage &Message) {
  TEdit::WndProc(Message);
  if (Message.Msg == WM_NCPAINT && handle_) PaintFlatEditFrame(handle_, Color);
}

void PaintFlatEditFrame(HWND window, TColor fieldColor) {
  if (!window) return;
  DrawFlatFrame(window);
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  RECT w{};
  GetWindowRect(window, &w);
  // A window DC has its origin at the window's top-left corner, so this ring lies one pixel in
  // from each side.
  RECT inner{1, 1, w.right - w.left - 1, w.bottom - w.top - 1};
  HBRUSH brush = CreateSolidBrush(ColorToRGB(fieldColor));
  FrameRect(dc, &inner, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  ReleaseDC(window, dc);
}
