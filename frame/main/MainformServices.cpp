// What the view framework asks of the main window.
#include "frame/main/Mainform.h"

HWND TMFrame::MainWindow() const { return const_cast<TMFrame *>(this)->Handle; }

void TMFrame::ShowViewTools(bool, int) {}

void TMFrame::ShowDrawingToolsItem(bool) {}

void TMFrame::UpdateLineToolBox(bool) {}

void TMFrame::ReleasePeriodTools() {}

void TMFrame::SetOrderPanelFromQuote(STKPTR, int) {}

bool TMFrame::AutoSavePages() const { return N17 != nullptr && N17->Checked; }

void TMFrame::ActivateMainWindow() {}

void TMFrame::BuildPageMenu(int) {}
