// TTechForm: instruments laid over the main chart, and the arbitrage chart
// against a second instrument.
#include "chart/Techfm/Techfm.h"

void TTechForm::AddOverlay(STKPTR, bool, bool) {}

void TTechForm::SetArbitrage(STKPTR, int32_t, int32_t, bool) {}

void TTechForm::CalcArbitrage() {}

void TTechForm::CancelArbitrage() {}

void TTechForm::RemoveOverlays() {}

// No overlay is ever made here, so there is no chain to release.
void TTechForm::FreeOverlays() {}

bool TTechForm::IsArbitrage() const { return false; }

bool TTechForm::HasRealOverlays() const { return false; }

void TTechForm::ColorOverlays() {}
