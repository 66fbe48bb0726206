// The main window's part in the option board: the view factory builds it,
// its column set is written at exit beside the quote tables' and its view
// properties are read again when the UI settings change.
#include "frame/main/MainformGlobals.h"
#include "options/board/Repttstlform.h"
#include "options/board/TStlColumnSets.h"

void RegisterOptionBoard() { RegisterOptionBoardView(); }

void SaveOptionBoardColumns() {
  SaveTStlColumnSets();
  FreeTStlColumnSets();
}

void ReloadOptionBoardProperty(TMultiViewChild *pane) {
  if (auto *board = dynamic_cast<TReportTStl *>(pane)) board->ReloadUiProperty();
}
