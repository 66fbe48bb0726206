/*
 * Gives every concrete view its shared setup and empty defaults. The constructor sets the Tahoma
 * font, routes closing through FormClose and builds the view fonts. The kind-specific hooks do
 * nothing, and the cell-text methods pass straight to the free drawing helpers.
 */
#include "views/base/Cview.h"

#include "views/helpers/ViewFonts.h"
#include "views/helpers/CellText.h"

TChildView::TChildView(ViewPage *page, PaneNode *node, EArray<VIEW_ATTR_15> *history, MVCDATA_16 *data,
                       const VIEW_ATTR_15 *)
    : TMultiViewChild(page, node, history, data) {
  Font->Name = "Tahoma";
  Font->Height = -12;
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
  TextZoom = 1;
  CreateViewFonts();
  PopupMenu = nullptr;
}

int32_t TChildView::NotifyEvent(int32_t, STKPTR, int32_t, int32_t) { return 0; }

void TChildView::UpdateMenuCaptions() { TMultiViewChild::UpdateMenuCaptions(); }

void TChildView::FormKeyDown(TObject *, WORD &, TShiftState) {}

void TChildView::N16Click(TObject *) {}

void TChildView::BrowseRows(std::vector<STKPTR> &, int32_t &) {}

// Returns 0, the handle for no list.
uint32_t TChildView::GetStockList(int32_t *) { return 0; }

void TChildView::DrawCellText(HDC dc, const RECT &rect, const char *text, int horizontal, int vertical) {
  ::DrawCellText(dc, rect, text, horizontal, vertical);
}

void TChildView::DrawPairText(HDC dc, const RECT &rect, COLORREF colour1, COLORREF colour2,
                              const char *text1, const char *text2, int horizontal, int vertical) {
  ::DrawPairText(dc, rect, colour1, colour2, text1, text2, horizontal, vertical);
}

void TChildView::FormClose(TObject *Sender, TCloseAction &Action) {
  TMultiViewChild::FormClose(Sender, Action);
  // Setting caFree after the base handler frees the closed form, whatever action the base chose.
  Action = caFree;
}
