// TRendForm: the operations of the keyboard, the mouse, the pages, the
// overlays, the info window, the cursor overlay and the menus. Declared so
// that the view is whole; each does nothing until it is built.
#include "trend/Dynform/Dynform.h"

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
