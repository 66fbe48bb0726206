#include "controls/XPPageControl.h"

#include "controls/XPTabPainter.h"

TXPPageControl::TXPPageControl(TComponent *AOwner) : TPageControl(AOwner) { Color = RGB(255, 255, 255); }

void TXPPageControl::CreateParams(TCreateParams &Params) { TPageControl::CreateParams(Params); }

void TXPPageControl::OnPaint(HDC DC) {
  PaintXPTabs(this, DC, TabCount(), [this](int i) { return TabText(i); },
              XPTabLook{RGB(255, 255, 255), XPTabCaptions::TextOut});
}

void TXPPageControl::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle_, &ps);
      if (dc) OnPaint(dc);
      EndPaint(handle_, &ps);
      Message.Result = 0;
      return;
    }
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    default:
      TPageControl::WndProc(Message);
  }
}
