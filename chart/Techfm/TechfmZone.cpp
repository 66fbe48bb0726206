// TTechForm: zone statistics of the visible bars.
#include "chart/Techfm/Techfm.h"

void TTechForm::NZoneStatClick(TObject *) {}
