// TRendForm: the operations of the keyboard, the mouse and the cursor
// overlay. Declared so that the view is whole; each does nothing until it
// is built.
#include "trend/Dynform/Dynform.h"

// Keys: paging, cursor steps, zoom, days, Esc from a page.
void TRendForm::FormKeyDown(TObject *, WORD &, TShiftState) {}
// PageUp/PageDown released: the stepping flag and one subscription rebuild.
void TRendForm::FormKeyUp(TObject *, WORD &, TShiftState) {}
// A tick-chart zoom level from the main window.
void TRendForm::SetTickZoom(int32_t) {}
// Presses: splits, tick scroll area, the title-strip buttons.
void TRendForm::FormMouseDown(TObject *, TMouseButton, TShiftState, int, int) {}
// The cursor read-out and the split drag.
void TRendForm::FormMouseMove(TObject *, TShiftState, int, int) {}
// The end of a split or scroll drag.
void TRendForm::FormMouseUp(TObject *, TMouseButton, TShiftState, int, int) {}
// The cross-hair on or off.
void TRendForm::FormDblClick(TObject *) {}
// A click on the info window activates the pane.
void TRendForm::WatchPageMouseDown(TObject *, TMouseButton, TShiftState, int, int) {}
// A click on the tick-detail title activates the pane.
void TRendForm::Panel5MouseDown(TObject *, TMouseButton, TShiftState, int, int) {}
// The minute chart's read-out at a point.
void TRendForm::ShowTrendCursor(int, int, const ChartPoint *, bool) {}
// The tick chart's read-out at a trade.
void TRendForm::ShowTickCursor(int, int, const KLineRecord *, bool) {}
// The cursor's value and time labels.
void TRendForm::DrawCursorLabels(int, int, const char *, const char *, int, int) {}
// The cross-hair lines with the labels.
void TRendForm::DrawCrossHairWithLabels(int, int, const char *, const char *, int, int) {}
// Removes the cross-hair and the labels.
void TRendForm::EraseCrossHair() {}
// The XOR line of a split drag.
void TRendForm::DrawSplitDragLine(int, int, int, int, int, int, int, int) {}
// Home: the cursor to the first point shown.
void TRendForm::CursorToFirst() {}
// End: the cursor to the last point shown.
void TRendForm::CursorToLast() {}
