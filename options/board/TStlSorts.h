// The option board's in-place sorts: keys move together with their values
// (or cells). A Shell pass with gaps n / 2, n / 4, ..., 1, each gap one
// sweep of swaps between neighbours of that gap, then a cocktail shaker
// sort with the same comparison; equal values never swap, so rows of equal
// value keep the order these passes leave them in.
#pragma once

#include <cstdint>

#include "market/blocks/BlockGroup.h"

// The key of a row without a value: last whichever way the rows sort.
inline double TStlSentinel(bool descending) { return descending ? -1e15 : 1e15; }

// Highest first when descending, else lowest first.
void TStlSortByValue(int32_t *keys, double *values, int n, bool descending);
void TStlShakerSort(int32_t *keys, double *values, int n, bool descending);

// -1, 0 or 1 as code a sorts before, with or after code b (bytes compared
// as unsigned, up to the first NUL).
int TStlCodeOrder(const char *a, const char *b);
// Cells by their instruments' codes, within market and kind: codes come out
// ascending with descending set and descending with it clear. Stops where
// it is at the first cell without a name record; false then.
bool TStlSortByCode(int32_t *keys, BLKSTKPTR *cells, int n, bool descending);
