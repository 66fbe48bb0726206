// TDrawView: the side panel's width, colours and layout, its tabs, its
// reset after an instrument change, and the block tabs kept across a
// reload of the blocks.
#include "views/Dview/Dview.h"

void TDrawView::ApplyColors() {}

void TDrawView::Panel1Resize(TObject *) {}

void TDrawView::RebuildTabs(bool showPriceTab) { ShowPriceTab = showPriceTab ? 1 : 0; }

void TDrawView::ResetSidePanel() {}

void TDrawView::TabChooserChange(TObject *, int, bool &) {}

bool TDrawView::TabChooserLButtonDown(TObject *, int, int) { return true; }

void TDrawView::TabChooserMeasureTab(TObject *, int, int &) {}

void TDrawView::TabChooserDrawTab(TObject *, TCanvas *, const RECT &, int, bool) {}

void TDrawView::TabChooserDrawBackGround(TObject *, HDC, RECT *) {}

void TDrawView::TabChooserDrawItem(TObject *, HDC, RECT *, const AnsiString &, bool, bool) {}

void TDrawView::SaveBlockTabNames() {}

void TDrawView::RestoreBlockTabs() {}
