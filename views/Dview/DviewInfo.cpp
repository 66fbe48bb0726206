// TDrawView: the bond and option information page of the side panel (tab
// 资).
#include "views/Dview/Dview.h"

void TDrawView::PaintBox1Paint(TObject *) {}

void TDrawView::DrawBondInfo(HDC) {}

void TDrawView::DrawOptionInfo(HDC) {}

int TDrawView::DrawInfoRow(HDC, int y, const char *, const char *, bool) { return y; }
