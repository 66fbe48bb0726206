#include "quotetable/Reptform/Reptform.h"

void TReport::DrawGrid1DrawCell(TObject *, int, int, const RECT &, TGridDrawState) {}
void TReport::Timer1Timer(TObject *) {}
void TReport::FormClose(TObject *Sender, TCloseAction &Action) { TChildView::FormClose(Sender, Action); }
