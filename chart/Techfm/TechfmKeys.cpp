// TTechForm: the keyboard and the key router's commands.
#include "chart/Techfm/Techfm.h"

void TTechForm::FormKeyDown(TObject *, WORD &, TShiftState) {}

void TTechForm::FormKeyUp(TObject *, WORD &, TShiftState) {}

void TTechForm::SwitchSidePage(int) {}

void TTechForm::PrevSubChartIndex() {}

void TTechForm::NextSubChartIndex() {}
