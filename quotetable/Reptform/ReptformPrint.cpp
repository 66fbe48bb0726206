#include "quotetable/Reptform/Reptform.h"

void TReport::PrintView() {}
void TReport::AfterShow() {}
void TReport::ApplyColors() {}
void TReport::CollectSubscriptions(EArray<STKMS> *) {}
void TReport::SyncToolbar() {}
void TReport::ReloadUiProperty() {}
void TReport::BuildFonts() {}
void TReport::DeleteFonts() {}
