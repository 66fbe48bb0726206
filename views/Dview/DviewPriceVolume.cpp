// TDrawView: the price-volume page of the side panel (tab 价).
#include "views/Dview/Dview.h"

void TDrawView::PriceVolumePaint(TObject *) {}

void TDrawView::PriceVolumeMouseMove(TObject *, TShiftState, int, int) {}

void TDrawView::PriceVolumeMouseDown(TObject *, TMouseButton, TShiftState, int, int) {}

void TDrawView::ComputePriceVolume() {}

void TDrawView::DrawPriceVolumeCursor(HDC) {}

void TDrawView::DrawTradeNature(HDC, int &) {}

void TDrawView::DrawSideAverages(HDC, int) {}

void TDrawView::SetPriceVolumeMode(float share) {
  PvPaneShare = share;
  PvCursorRatio = -1.0f;
  if (PriceVolume != nullptr) PriceVolume->Invalidate();
}
