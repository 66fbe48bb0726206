// TTechForm: the series agents, the chart's copy of the bars, the time
// axis, the recalculation of the indicators, and the messages that announce
// changed formulas and parameters.
#include "chart/Techfm/Techfm.h"

void TTechForm::AttachSeries(int, bool) {}

bool TTechForm::LoadSeries(bool, bool, int) { return true; }

bool TTechForm::BuildTimeAxis() { return true; }

void TTechForm::RecalcIndicators(const STKPTR *, bool) {}

bool TTechForm::RecalcDeferred() { return false; }

void TTechForm::ReloadChangedIndex(const char *) {}

void TTechForm::ReloadChangedParams(const TTechForm *, int32_t) {}

uint32_t TTechForm::LowerBoundStamp(const uint32_t *, uint32_t, uint32_t) { return 0; }
