// The skin of the main window and the layout of its tool bar.
#include "frame/main/Mainform.h"

void TMFrame::ApplyToolBarLayout() {}

void TMFrame::LoadSkin() {}

void TMFrame::StatusBarResize(TObject *) {}
