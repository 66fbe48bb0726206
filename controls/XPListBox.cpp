/*
 * Adds three things to the list box: the flat frame drawn after each non-client paint, scroll
 * events raised after the list box scrolls, and an owner-draw path that hands the raw
 * DRAWITEMSTRUCT fields to OnDrawItem2.
 */
#include "controls/XPListBox.h"

#include "controls/XPFlatStyle.h"

TXPListBox::TXPListBox(TComponent *AOwner) : TListBox(AOwner) {}

void TXPListBox::CreateParams(TCreateParams &Params) {
  TListBox::CreateParams(Params);
  ApplyFlatEdgeStyles(Params);
}

void TXPListBox::WndProc(TMessage &Message) {
  if ((Message.Msg == WM_DRAWITEM || Message.Msg == CN_DRAWITEM) && Style != lbStandard && OnDrawItem2) {
    // The list box's own owner drawing (and OnDrawItem) is skipped.
    Message.Result = 1;
    auto *dis = reinterpret_cast<const DRAWITEMSTRUCT *>(Message.LParam);
    if (dis && dis->CtlType == ODT_LISTBOX && HandleAllocated() && dis->hwndItem == handle_)
      OnDrawItem2(this, dis->hDC, static_cast<int>(dis->itemID), dis->rcItem, OwnerDrawState(dis->itemState));
    return;
  }
  TListBox::WndProc(Message);
  switch (Message.Msg) {
    case WM_NCPAINT:
      DrawFlatFrame(handle_);
      break;
    case WM_HSCROLL:
      if (OnHScroll) OnHScroll(this, LOWORD(Message.WParam), HIWORD(Message.WParam));
      break;
    case WM_VSCROLL:
      if (OnVScroll) OnVScroll(this, LOWORD(Message.WParam), HIWORD(Message.WParam));
      break;
    default:
      break;
  }
}
