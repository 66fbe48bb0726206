/*
 * Subclasses a list view and, in report view, its header. The list view's procedure gives the
 * scroll events the first say, then runs the base and adds the frame, the full-row style and the
 * double-click event. The header's procedure paints the header itself and hands every other
 * message to the procedure it replaced, which it finds in the header's GWLP_USERDATA.
 */
#include "controls/XPListView.h"

#include "controls/XPFlatStyle.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

namespace {
// The fill of the header strip; its lines use FlatFrameColor.
constexpr COLORREF kHeaderBack = RGB(255, 255, 255);
}  // namespace

TXPListView::TXPListView(TComponent *AOwner) : TListView(AOwner) {}

void TXPListView::CreateParams(TCreateParams &Params) {
  TListView::CreateParams(Params);
  ApplyFlatEdgeStyles(Params);
}

void TXPListView::CreateWnd() {
  TListView::CreateWnd();
  // Only a window made in report view gets the own header painting.
  if (ViewStyle != vsReport) return;
  HWND header = reinterpret_cast<HWND>(SendMessageA(handle_, LVM_GETHEADER, 0, 0));
  if (!header) return;
  LONG_PTR previous =
      SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TXPListView::NewHeadCtrlProc));
  // The replaced procedure is kept on the header window, not on this object, so the static
  // NewHeadCtrlProc can reach it with no list view at hand.
  SetWindowLongPtrA(header, GWLP_USERDATA, previous);
}

void TXPListView::WndProc(TMessage &Message) {
  if ((Message.Msg == WM_HSCROLL && OnHScroll) || (Message.Msg == WM_VSCROLL && OnVScroll)) {
    bool handled = false;
    const TXPListViewScrollEvent &event = Message.Msg == WM_HSCROLL ? OnHScroll : OnVScroll;
    // The scroll code is the low word and the thumb position the high word of wParam; lParam is
    // the scroll bar control, which is null for the window's own bars.
    event(LOWORD(Message.WParam), HIWORD(Message.WParam), reinterpret_cast<HWND>(Message.LParam), &handled);
    if (handled) {
      Message.Result = 0;
      return;
    }
  }
  TListView::WndProc(Message);
  switch (Message.Msg) {
    case WM_NCPAINT:
      // The extended style is set once, at the first non-client paint after the window exists, and
      // adds full-row selection to the styles already there.
      if (!exStyleApplied_ && HandleAllocated()) {
        // Full-row selection only: the flat scroll bars of the old common
        // controls have no counterpart here.
        LRESULT ex = SendMessageA(handle_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
        SendMessageA(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, ex | static_cast<LRESULT>(LVS_EX_FULLROWSELECT));
        exStyleApplied_ = true;
      }
      DrawFlatFrame(handle_);
      break;
    case WM_LBUTTONDBLCLK:
      if (OnLButtonDblClk) {
        OnLButtonDblClk(static_cast<int>(LOWORD(Message.LParam)), static_cast<int>(HIWORD(Message.LParam)));
        // The double click is reported after the list view has handled it; Result is zeroed only
        // when a handler is set.
        Message.Result = 0;
      }
      break;
    default:
      break;
  }
}

LRESULT TXPListView::NewHeadCtrlProc(HWND Header, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Header, &ps);
      if (dc) OnHeaderPaint(Header, dc);
      EndPaint(Header, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      OnHeaderEraseBkgnd(Header, reinterpret_cast<HDC>(wParam));
      return 0;
    default: {
      auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(Header, GWLP_USERDATA));
      // Every message other than painting and erasing goes to the replaced procedure; with none
      // saved it is answered 0.
      return previous ? CallWindowProcA(previous, Header, Msg, wParam, lParam) : 0;
    }
  }
}

void TXPListView::OnHeaderEraseBkgnd(HWND Header, HDC DC) {
  if (!DC) return;
  RECT c{};
  GetClientRect(Header, &c);
  HBRUSH back = CreateSolidBrush(kHeaderBack);
  FillRect(DC, &c, back);
  DeleteObject(reinterpret_cast<HGDIOBJ>(back));
  HPEN pen = CreatePen(PS_SOLID, 1, FlatFrameColor);
  HGDIOBJ oldPen = SelectObject(DC, reinterpret_cast<HGDIOBJ>(pen));
  // The line runs along the bottom pixel row, c.bottom - 1, since the client rectangle's bottom
  // edge is exclusive.
  MoveToEx(DC, 0, c.bottom - 1, nullptr);
  LineTo(DC, c.right, c.bottom - 1);
  SelectObject(DC, oldPen);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
}

void TXPListView::OnHeaderPaint(HWND Header, HDC DC) {
  int n = static_cast<int>(SendMessageA(Header, HDM_GETITEMCOUNT, 0, 0));
  if (n < 1 || !DC) return;
  HPEN pen = CreatePen(PS_SOLID, 1, FlatFrameColor);
  HGDIOBJ oldPen = SelectObject(DC, reinterpret_cast<HGDIOBJ>(pen));
  auto font = reinterpret_cast<HFONT>(SendMessageA(Header, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(DC, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
  int oldMode = SetBkMode(DC, TRANSPARENT);
  COLORREF oldColor = SetTextColor(DC, GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < n; ++i) {
    char text[260] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_ORDER;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(Header, HDM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    RECT r{};
    SendMessageA(Header, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    // Text is inset 6 pixels from each side of the item: an item from 0 to 100 draws its text
    // between 6 and 94.
    RECT tr{r.left + 6, r.top, r.right - 6, r.bottom};
    // Only a format word that is exactly the centre or right flag moves the
    // text; anything more (the string flag) leaves it on the left.
    UINT align = item.fmt == HDF_CENTER ? DT_CENTER : item.fmt == HDF_RIGHT ? DT_RIGHT : DT_LEFT;
    DrawTextA(DC, text, -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align);
    // The separator sits on the item's right edge and starts one row above its top; LineTo leaves
    // out the end point.
    MoveToEx(DC, r.right, r.top - 1, nullptr);
    LineTo(DC, r.right, r.bottom);
  }
  SetTextColor(DC, oldColor);
  SetBkMode(DC, oldMode);
  if (oldFont) SelectObject(DC, oldFont);
  SelectObject(DC, oldPen);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
}
