// TTechForm: the pop-up menu as it opens, its captions, and the display
// commands.
#include "chart/Techfm/Techfm.h"

void TTechForm::PopupMenu1Popup(TObject *Sender) { TDrawView::PopupMenu1Popup(Sender); }

void TTechForm::UpdateMenuCaptions() { TDrawView::UpdateMenuCaptions(); }

void TTechForm::N29Click(TObject *) {}

void TTechForm::N20Click(TObject *) {}

void TTechForm::R1Click(TObject *) {}

void TTechForm::V1Click(TObject *) {}

void TTechForm::N25Click(TObject *) {}

void TTechForm::N36Click(TObject *) {}

void TTechForm::N37Click(TObject *) {}

void TTechForm::N39Click(TObject *) {}

void TTechForm::N5Click(TObject *Sender) { TDrawView::N5Click(Sender); }

void TTechForm::NLineClick(TObject *) {}

void TTechForm::NPropertyClick(TObject *) {}
