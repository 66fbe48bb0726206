#include "quotetable/Reptform/Reptform.h"

void TReport::SendToOrderEntry() {}
void TReport::FormKeyDown(TObject *, WORD &, TShiftState) {}
void TReport::BrowseRows(std::vector<STKPTR> &, int32_t &) {}
void TReport::SelectRowRepaint(int, int) {}
void TReport::ConnectEvents() {}
