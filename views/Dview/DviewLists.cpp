// TDrawView: the tick list and the option list of the side panel, and the
// view's part of the real-time subscription.
#include "views/Dview/Dview.h"

int32_t OptionSortColumn = 0;
bool OptionSortAscending = true;

void TDrawView::UpdateTickGrid(bool) {}

void TDrawView::ScrollTickGrid(WORD) {}

void TDrawView::RebuildOptionList() {}

void TDrawView::LayoutOptionGrid() {}

void TDrawView::CollectSubscriptions(EArray<STKMS> *) {}

bool TDrawView::CompareOptionRows(const STKPTR &, const STKPTR &) { return false; }

void TDrawView::DrawGridText(HDC, const RECT &, const char *, int) {}

void TDrawView::StringGrid1DrawCell(TObject *, int, int, const RECT &, TGridDrawState) {}

void TDrawView::StringGrid1SelectCell(TObject *, int, int, bool &) {}

void TDrawView::StringGrid1TopLeftChanged(TObject *) {}

void TDrawView::StringGrid1MouseDown(TObject *, TMouseButton, TShiftState, int, int) {}

void TDrawView::StringGrid1DblClick(TObject *) {}

void TDrawView::StringGrid2DrawCell(TObject *, int, int, const RECT &, TGridDrawState) {}

void TDrawView::StringGrid2SelectCell(TObject *, int, int, bool &) {}

void TDrawView::StringGrid2TopLeftChanged(TObject *) {}

void TDrawView::StringGrid2MouseDown(TObject *, TMouseButton, TShiftState, int, int) {}

void TDrawView::StringGrid2DblClick(TObject *) {}

void TDrawView::dadantiquClick(TObject *) {}
