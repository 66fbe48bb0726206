// TTechForm: reloading the data, settings changed outside the chart, the
// double click and the bar-list page.
#include "chart/Techfm/Techfm.h"

void TTechForm::ReloadData() {}

void TTechForm::RefreshSeries() {}

void TTechForm::RestoreBlockTabs() { TDrawView::RestoreBlockTabs(); }

void TTechForm::CollectSubscriptions(EArray<STKMS> *list) { TDrawView::CollectSubscriptions(list); }

void TTechForm::ReloadUiProperty() {}

void TTechForm::SetZoomLevel(int32_t) {}

int TTechForm::DoubleClickAt(int, int) { return 0; }

void TTechForm::DrawGrid1DrawCell(TObject *, int, int, const RECT &, TGridDrawState) {}

void TTechForm::DrawGrid1MouseDown(TObject *, TMouseButton, TShiftState, int, int) {}

void TTechForm::OnInfoPanelToggled() {}
