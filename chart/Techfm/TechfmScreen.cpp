// TTechForm: the composition of the window from the off-screen chart, the
// cursor overlays and the info panel.
#include "chart/Techfm/Techfm.h"

void TTechForm::RedrawScreen(bool) {}

void TTechForm::FormPaint(TObject *) {}

void TTechForm::DrawCrossHair(HDC) {}

void TTechForm::DrawCursorLabels(bool, HDC) {}

void TTechForm::DrawSelectionFrame(HDC) {}

void TTechForm::DrawBorderDragLine(HDC) {}

void TTechForm::UpdateInfoPanel() {}
