// TTechForm: mouse navigation and selection.
#include "chart/Techfm/Techfm.h"

void TTechForm::FormMouseDown(TObject *, TMouseButton, TShiftState, int, int) {}

// The pointer's position, which the cursor bar and the cross-hair follow.
void TTechForm::FormMouseMove(TObject *, TShiftState, int X, int Y) {
  MouseX = X;
  MouseY = Y;
}

void TTechForm::FormMouseUp(TObject *, TMouseButton, TShiftState, int, int) {}

double TTechForm::GetPaneRatio(int pane) const {
  if (pane < 0 || pane >= kTechPanes) return 0;
  return AltLayout ? PaneSharesAlt[pane] : PaneShares[pane];
}
