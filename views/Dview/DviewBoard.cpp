// TDrawView: the quote board at the top of the side panel, its values and
// the per-instrument settings of the alternative price unit.
#include "views/Dview/Dview.h"

BoardUnderline BoardHoverUnderline;

void TDrawView::PaintQuoteBoard() {}

void TDrawView::FormatBoardValue(int, char *text, size_t size, int &colour) {
  if (text != nullptr && size > 0) text[0] = '\0';
  colour = 19;
}

const char *TDrawView::BoardItemLabel(int) { return ""; }

void TDrawView::LoadInstrumentSettings() { LoadOwnOrders(); }

void TDrawView::TakeBoardPrice() {}

void TDrawView::MsgPagePaint(TObject *) {}

void TDrawView::MsgPageMouseMove(TObject *, TShiftState, int, int) {}

void TDrawView::MsgPageMouseDown(TObject *, TMouseButton, TShiftState, int, int) {}

void TDrawView::MsgPageDblClick(TObject *) {}
