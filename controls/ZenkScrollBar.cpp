#include "controls/ZenkScrollBar.h"

void TZenkScrollBar::OnPaint(HDC DC) {
  RECT r{0, 0, Width, Height};
  OnDraw(this, DC, &r);
}

void TZenkScrollBar::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_CREATE:
      OnCreate();
      break;
    case WM_PAINT:
      if (OnDraw) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle, &ps);
        if (dc) OnPaint(dc);
        EndPaint(Handle, &ps);
        Message.Result = 0;
        return;
      }
      break;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    default:
      break;
  }
  TScrollBar::WndProc(Message);
}
