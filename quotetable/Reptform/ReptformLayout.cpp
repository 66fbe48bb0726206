#include "quotetable/Reptform/Reptform.h"

void TReport::TabsChange(TObject *, int, bool &) {}
void TReport::ApplyColumnLayout() {}
void TReport::PaintHeaderCell(const RECT &, int) {}
