// TDrawView: the chart's pop-up menu and the commands behind it.
#include "views/Dview/Dview.h"

void TDrawView::PopupContextMenu(int, int) {}

void TDrawView::UpdateMenuCaptions() { TChildView::UpdateMenuCaptions(); }

void TDrawView::AddInstrumentToBlock(int32_t) {}

void TDrawView::FormContextPopup(TObject *, POINT, bool &Handled) { Handled = true; }

void TDrawView::PopupMenu1Popup(TObject *) {}

void TDrawView::BackClick(TObject *) {}

void TDrawView::RepfmClick(TObject *) {}

void TDrawView::TstlReptfmClick(TObject *) {}

void TDrawView::TickfmClick(TObject *) {}

void TDrawView::MinfmClick(TObject *) {}

void TDrawView::KeckfmClick(TObject *) {}

void TDrawView::NewsfmClick(TObject *) {}

void TDrawView::DetailfmClick(TObject *) {}

void TDrawView::BarfmClick(TObject *) {}

void TDrawView::N2Click(TObject *) {}

void TDrawView::AddToUserBlock(TObject *) {}

void TDrawView::A2Click(TObject *) {}

void TDrawView::N5Click(TObject *) {}

void TDrawView::NSyncClick(TObject *) {}

void TDrawView::prtClick(TObject *) {}
void TDrawView::Panel1Click(TObject *) {}
