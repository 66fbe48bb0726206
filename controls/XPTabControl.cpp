/*
 * Paints the tab control whole through the shared tab painter, with grey unselected tabs and
 * centred captions, and hit-tests each left-button press against the tab rectangles to record the
 * tab pressed.
 */
#include "controls/XPTabControl.h"

#include "controls/ControlFrame.h"
#include "controls/XPTabPainter.h"

TXPTabControl::TXPTabControl(TComponent *AOwner) : TTabControl(AOwner) { Color = RGB(255, 255, 255); }

void TXPTabControl::CreateParams(TCreateParams &Params) { TTabControl::CreateParams(Params); }

void TXPTabControl::OnPaint(HDC DC) {
  PaintXPTabs(this, DC, Tabs->Count, [this](int i) { return Tabs->Strings[i]; },
              XPTabLook{RGB(235, 235, 235), XPTabCaptions::Centred});
}

void TXPTabControl::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_PAINT:
    case WM_ERASEBKGND:
      // The labels placed on the tab control paint over its body.
      PaintOwnWindow(handle_, Message, [this](HDC dc) {
        OnPaint(dc);
        PaintControls(dc);
      });
      return;
    case WM_LBUTTONDOWN: {
      // The coordinates are signed 16-bit values, so points left of or above the client area stay
      // negative and hit no tab.
      const int x = static_cast<short>(LOWORD(Message.LParam));
      const int y = static_cast<short>(HIWORD(Message.LParam));
      for (int i = 0, n = Tabs->Count; i < n; ++i) {
        RECT r = TabRect(i);
        if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) {
          // Stored one higher so that 0 means no press yet; a press outside every tab keeps the
          // previous value.
          tabClicking_ = i + 1;
          break;
        }
      }
      break;
    }
    default:
      break;
  }
  TTabControl::WndProc(Message);
}
