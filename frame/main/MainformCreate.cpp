// Construction of the main window and its start-up sequence.
#include "frame/main/Mainform.h"

void TMFrame::FormCreate(TObject *) {}

void TMFrame::FormShow(TObject *) {}

void TMFrame::LoadTimingSettings() {}

void TMFrame::ShowAppHint(TObject *) {}
