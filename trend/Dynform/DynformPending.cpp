// TRendForm: the operations of the keyboard, the mouse, the pages, the
// overlays, the info window, the cursor overlay and the menus. Declared so
// that the view is whole; each does nothing until it is built.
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
// Opens the tick-detail page (28, 29) or the price-volume page (30, 31).
void TRendForm::SwitchSidePage(int) {}
// One or two panes.
void TRendForm::N7Click(TObject *) {}
// Items shown for the mode before the context menu opens.
void TRendForm::PopupMenu1Popup(TObject *) {}
// The 商品叠加 button's instrument menu.
void TRendForm::ShowOverlayPopup() {}
// Items of a market's instruments of one kind for the overlay menu.
int TRendForm::AddInstrumentItems(int32_t, int32_t, int position, HMENU, std::vector<STKPTR> &) { return position; }
// One more overlay instrument.
void TRendForm::AddOverlay(STKPTR) {}
// The info window's values.
void TRendForm::UpdateInfoWindow(int, const ChartPoint *, const KLineRecord *, bool) {}
// The title quote line while the side panel is hidden.
void TRendForm::DrawTitleQuote(int, HDC) {}
// The tick-detail page's title.
void TRendForm::ShowTickPageTitle(int32_t) {}
// The tick-detail page's body.
void TRendForm::OwnerDrawPanel1Draw(TObject *, HDC, RECT *) {}
// A press on the tick-detail body: activate, context menu.
void TRendForm::OwnerDrawPanel1MouseDown(TObject *, TMouseButton, TShiftState, int, int) {}
// The price-volume page's title.
void TRendForm::ShowPricePageTitle(int32_t) {}
// One cell of the price table.
void TRendForm::DrawGrid2DrawCell(TObject *, int, int, const RECT &, TGridDrawState) {}
// One cell of the kind table.
void TRendForm::DrawGrid3DrawCell(TObject *, int, int, const RECT &, TGridDrawState) {}
// A press on either price-volume grid: activate, context menu.
void TRendForm::DrawGrid2MouseDown(TObject *, TMouseButton, TShiftState, int, int) {}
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
// The 商品叠加 instrument picker.
void TRendForm::N13Click(TObject *) {}
// Removes every overlay.
void TRendForm::N15Click(TObject *) {}
// The overlay item's hot key, then the base's captions.
void TRendForm::UpdateMenuCaptions() { TDrawView::UpdateMenuCaptions(); }
// The main window's chart buttons for this view.
void TRendForm::SyncToolbar() { TDrawView::SyncToolbar(); }
// The instrument found again after the market tables were reloaded.
void TRendForm::RestoreBlockTabs() { TDrawView::RestoreBlockTabs(); }
// The day model gives up its overlays: the remove-all command.
void TRendForm::RemoveAllOverlays() { N15Click(this); }
