// TTechForm: the quick menu of the title row's 商品叠加 link.
#include "chart/Techfm/Techfm.h"

void TTechForm::ShowOverlayMenu() {}

int TTechForm::AddMarketKindItems(int32_t, int32_t, int position, HMENU, std::vector<STKPTR> &) { return position; }
