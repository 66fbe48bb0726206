#include "quotetable/Reptform/Reptform.h"

int TReport::ShowBlockTab(uint16_t, int) { return 0; }
void TReport::GotoInstrument(STKPTR, bool) {}
void TReport::AddSelectedToBlock(uint16_t) {}
void TReport::RemoveBlockTab(uint16_t) {}
void TReport::N1Click(TObject *) {}
void TReport::N3Click(TObject *) {}
