/*
 * Flattens the tree view: creation applies the flat edge styles, and the flat frame is drawn after
 * each non-client paint by the base.
 */
#include "controls/XPTreeView.h"

#include "controls/XPFlatStyle.h"

TXPTreeView::TXPTreeView(TComponent *AOwner) : TTreeView(AOwner) {}

void TXPTreeView::CreateParams(TCreateParams &Params) {
  TTreeView::CreateParams(Params);
  ApplyFlatEdgeStyles(Params);
}

void TXPTreeView::WndProc(TMessage &Message) {
  TTreeView::WndProc(Message);
  if (Message.Msg == WM_NCPAINT) DrawFlatFrame(handle_);
}
