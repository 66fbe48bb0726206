// TTechForm: the time-cycle table over the main pane.
#include "chart/Techfm/Techfm.h"

void TTechForm::DrawCycleTable(HDC) {}
