#include "quotetable/Reptform/Reptform.h"

void TReport::UpdateMenuCaptions() {}
void TReport::BuildPopupMenu() { PopupMenu1 = new TPopupMenu(this); }
