/*
 * Gives both radio buttons an owner-draw style at creation and on every style change, paints the
 * whole client area through OnPaint, and invalidates on state changes. Mouse messages reach the
 * hover and press tracking only after the platform button has handled them.
 */
#include "controls/XPRadioFrame.h"

TXPRadioFrame::TXPRadioFrame(TComponent *AOwner) : TRadioButton(AOwner) {}

void TXPRadioFrame::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_CREATE:
      OnCreate();
      break;
    case WM_PAINT:
    case WM_ERASEBKGND:
      PaintOwnWindow(handle_, Message, [this](HDC dc) { OnPaint(dc); });
      return;
    case BM_SETSTYLE:
      // The requested style is rewritten before the base sees it, so a later style change cannot
      // drop the owner-draw style set at creation.
      Message.WParam = OwnerDrawButtonStyle(static_cast<DWORD>(Message.WParam));
      break;
    case CM_ENABLEDCHANGED:
    case CM_TABSTOPCHANGED:  // follows every change of Checked
    case CM_CHANGED:
    case CN_DRAWITEM:
      InvalidateNoErase(handle_);
      break;
    default:
      break;
  }
  TRadioButton::WndProc(Message);
  // Tracking needs the window handle; if it is gone after the base call, nothing is tracked.
  if (!handle_) return;
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      OnMouseMove(Message.WParam, GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      break;
    case WM_LBUTTONDOWN: OnLButtonDown(); break;
    case WM_LBUTTONUP: OnLButtonUp(); break;
    case WM_MOUSELEAVE: OnMouseLeave(); break;
    default: break;
  }
}

void TXPRadioFrame::OnCreate() {
  auto style = static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_STYLE));
  SetWindowLongPtrA(handle_, GWL_STYLE, static_cast<LONG_PTR>(OwnerDrawButtonStyle(style)));
}

void TXPRadioFrame::OnLButtonDown() { TrackLButtonDown(FTrack, handle_); }
void TXPRadioFrame::OnLButtonUp() { TrackLButtonUp(FTrack, handle_); }
void TXPRadioFrame::OnMouseMove(WPARAM Keys, int X, int Y) { TrackMouseMove(FTrack, handle_, Keys, X, Y); }
void TXPRadioFrame::OnMouseLeave() { TrackLeaveNotice(FTrack, handle_); }
