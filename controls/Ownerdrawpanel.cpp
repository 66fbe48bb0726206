/*
 * Paints the panel through OnDraw or with a fill of its colour, and then paints its graphic
 * children. The form's handlers get the cursor, size-limit, hit-test and left-button messages
 * before TPanel does.
 */
#include "controls/Ownerdrawpanel.h"

#include "controls/ControlFrame.h"

void TOwnerDrawPanel::OnPaint(HDC DC) {
  // The rectangle is the panel's full size at the origin. When OnDraw is set, it replaces the
  // colour fill entirely.
  RECT r{0, 0, Width, Height};
  if (OnDraw) {
    OnDraw(this, DC, &r);
    return;
  }
  HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
  FillRect(DC, &r, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
}

void TOwnerDrawPanel::WndProc(TMessage &Message) {
  auto &m = Message;
  // x and y are read unsigned. For WM_NCHITTEST the lParam holds screen coordinates; for the
  // button messages it holds client coordinates.
  int x = LOWORD(m.LParam), y = HIWORD(m.LParam);
  switch (m.Msg) {
    case WM_PAINT:
    case WM_ERASEBKGND:
      // The graphic children (labels) paint over what the panel drew.
      PaintOwnWindow(Handle, m, [this](HDC dc) {
        OnPaint(dc);
        PaintControls(dc);
      });
      return;
    case WM_SETCURSOR:
      if (OnSetCursor) {
        // Unlike the grid's handlers, handled starts false here, so the base sets the cursor
        // unless OnSetCursor claims the message, and a claim returns 1.
        bool handled = false;
        OnSetCursor(this, LOWORD(m.LParam), &handled);
        if (handled) {
          m.Result = 1;
          return;
        }
      }
      break;
    case WM_GETMINMAXINFO:
      if (OnGetMinMaxInfo) {
        OnGetMinMaxInfo(this, reinterpret_cast<MINMAXINFO *>(m.LParam));
        m.Result = 0;
        return;
      }
      break;
    case WM_NCHITTEST:
      if (OnNcHittest) {
        // OnNcHittest writes the hit-test answer straight into m.Result, and the base never sees
        // the message.
        OnNcHittest(this, x, y, &m.Result);
        return;
      }
      break;
    case WM_LBUTTONDOWN:
      if (OnLButtonDown) {
        OnLButtonDown(this, x, y);
        m.Result = 0;
        return;
      }
      break;
    case WM_LBUTTONUP:
      if (OnLButtonUp) {
        OnLButtonUp(this, x, y);
        m.Result = 0;
        return;
      }
      break;
    default:
      break;
  }
  TPanel::WndProc(Message);
}
