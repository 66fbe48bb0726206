/*
 * Routes key and mouse-button messages to the form's handlers before TDrawGrid sees them, and
 * calls the paint and column-width notices after the grid's own work.
 */
#include "controls/Msgdrawgrid.h"

void TMsgDrawGrid::WndProc(TMessage &Message) {
  auto &m = Message;
  const TMsgGridMouseEvent *mouse = nullptr;
  const TMsgGridKeyEvent *key = nullptr;
  switch (m.Msg) {
    case WM_KEYDOWN: key = &OnKeyDown2; break;
    case WM_KEYUP: key = &OnKeyUp2; break;
    case WM_LBUTTONDOWN: mouse = &OnLButtonDown; break;
    case WM_LBUTTONUP: mouse = &OnLButtonUp; break;
    case WM_RBUTTONDOWN: mouse = &OnRButtonDown; break;
    case WM_RBUTTONUP: mouse = &OnRButtonUp; break;
    default: break;
  }
  if (key && *key) {
    bool handled = true;
    (*key)(this, static_cast<DWORD>(m.WParam), &handled);
    if (handled) {
      m.Result = 0;
      return;
    }
  } else if (mouse && *mouse) {
    bool handled = true;
    (*mouse)(this, LOWORD(m.LParam), HIWORD(m.LParam), &handled);
    if (handled) {
      m.Result = 0;
      return;
    }
  }
  TDrawGrid::WndProc(Message);
}

void TMsgDrawGrid::ColWidthsChanged() {
  TDrawGrid::ColWidthsChanged();
  if (OnColWidthsChanged) OnColWidthsChanged(this);
}

void TMsgDrawGrid::Paint() {
  TDrawGrid::Paint();
  if (OnPainted) OnPainted(this);
}
