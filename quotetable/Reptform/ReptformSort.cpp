#include "quotetable/Reptform/Reptform.h"

void TReport::SortRows(bool) {}
void TReport::SortRowsByPosition() {}
void TReport::SortRowsByCode() {}
void TReport::SortRowsByValue(int) {}
bool TReport::LoadRankingFile(const char *) { return false; }
void TReport::RankRowsByKeys() {}
void TReport::ShakerSortRowsByKeys() {}
