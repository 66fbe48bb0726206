/*
 * Paints the page control's tabs and page frame through the shared tab painter, with white
 * unselected tabs and captions written at a fixed offset; the platform page control keeps all its
 * behaviour.
 */
#include "controls/XPPageControl.h"

#include "controls/ControlFrame.h"
#include "controls/XPTabPainter.h"

TXPPageControl::TXPPageControl(TComponent *AOwner) : TPageControl(AOwner) { Color = RGB(255, 255, 255); }

void TXPPageControl::CreateParams(TCreateParams &Params) { TPageControl::CreateParams(Params); }

void TXPPageControl::OnPaint(HDC DC) {
  PaintXPTabs(this, DC, TabCount(), [this](int i) { return TabText(i); },
              XPTabLook{RGB(255, 255, 255), XPTabCaptions::TextOut});
}

void TXPPageControl::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_PAINT:
    case WM_ERASEBKGND:
      // Paint and erase both go to the own painter and never reach the base, so the native tabs
      // are not drawn underneath.
      PaintOwnWindow(handle_, Message, [this](HDC dc) { OnPaint(dc); });
      return;
    default:
      TPageControl::WndProc(Message);
  }
}
