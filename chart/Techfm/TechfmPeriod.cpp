// TTechForm: the chart's period and the main window's period controls.
#include "chart/Techfm/Techfm.h"

void TTechForm::SetPeriod(int32_t) {}

void TTechForm::N12Click(TObject *) {}

void TTechForm::SyncToolbar() {}
