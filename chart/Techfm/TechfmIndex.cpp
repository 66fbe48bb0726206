// TTechForm: the indicators of the panes and their commands.
#include "chart/Techfm/Techfm.h"

void TTechForm::ApplyIndex(const char *, bool) {}

void TTechForm::RefreshIndex(TObject *) {}

void TTechForm::FillIndexMenu() {}

CZkIndex *TTechForm::FindSelectedIndex(bool &arbitrageMain) const {
  arbitrageMain = false;
  return nullptr;
}

void TTechForm::N3Click(TObject *) {}

void TTechForm::F1Click(TObject *) {}

void TTechForm::EraseIdxClick(TObject *) {}

void TTechForm::R3Click(TObject *) {}

void TTechForm::N30Click(TObject *) {}

void TTechForm::N7Click(TObject *) {}

void TTechForm::PopupContextMenu(int x, int y) { TDrawView::PopupContextMenu(x, y); }
