// TRendForm: layout and painting of the trend and tick charts, the
// title-strip buttons and the tick chart's scroll steps. Placeholders until
// the painters are built: the layout succeeds and nothing is drawn.
#include "trend/Dynform/Dynform.h"

bool TRendForm::LayoutChart() { return true; }
void TRendForm::PaintTrendChart() {}
void TRendForm::PaintTickChart() {}
void TRendForm::DrawSpreadLegend(HDC, int, int) {}
void TRendForm::DrawOverlayButton(HDC) {}
void TRendForm::DrawOptionButton(HDC) {}
void TRendForm::ScrollTicksBack() {}
void TRendForm::ScrollTicksForward() {}
void TRendForm::ScrollTicksHalfBack() {}
void TRendForm::ScrollTicksHalfForward() {}
