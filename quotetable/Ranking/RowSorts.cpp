/*
 * Sorts parallel arrays in place, swapping each row or handle together with its key so that index
 * i of both arrays still describes the same item. RankRowsByKeys runs one GapInsertion pass for
 * each halving gap and then the shaker sort. The shaker sort and the ranking view's partial bubble
 * sort also run on their own. All three compare through Before, which turns the descending flag
 * into a strict comparison, so equal keys never cause a swap.
 */
#include "quotetable/Ranking/RowSorts.h"

#include <utility>

namespace rowsorts {

// Whether key a goes before key b.
inline bool Before(double a, double b, bool descending) { return descending ? a > b : a < b; }

void Swap(BLKSTKPTR *rows, double *keys, int i, int j) {
  std::swap(rows[i], rows[j]);
  std::swap(keys[i], keys[j]);
}

// Insertion sort of the rows gap apart: each row moves back past every
// earlier row its key goes before.
void GapInsertion(BLKSTKPTR *rows, double *keys, int count, int gap, bool descending) {
  for (int i = gap; i < count; ++i) {
    const double key = keys[i];
    // A row that is already in place is skipped without saving its key and row; the inner loop's
    // first test repeats this check for the rows that do move.
    if (!Before(key, keys[i - gap], descending)) continue;
    const BLKSTKPTR row = rows[i];
    int j = i;
    while (j >= gap && Before(key, keys[j - gap], descending)) {
      keys[j] = keys[j - gap];
      rows[j] = rows[j - gap];
      j -= gap;
    }
    keys[j] = key;
    rows[j] = row;
  }
}

}  // namespace rowsorts

void RankRowsByKeys(BLKSTKPTR *rows, double *keys, int count, bool descending) {
  if (rows == nullptr || keys == nullptr) return;
  // For count 5 the gaps are 2 and then 1, and the gap-1 pass is a plain insertion sort; a count
  // below 2 runs no pass.
  for (int gap = count / 2; gap > 0; gap /= 2) rowsorts::GapInsertion(rows, keys, count, gap, descending);
  ShakerSortRowsByKeys(rows, keys, count, descending);
}

void ShakerSortRowsByKeys(BLKSTKPTR *rows, double *keys, int count, bool descending) {
  if (rows == nullptr || keys == nullptr) return;
  int lo = 0;
  int hi = count - 1;
  while (lo < hi) {
    int last = lo;
    for (int i = lo; i < hi; ++i) {
      if (rowsorts::Before(keys[i + 1], keys[i], descending)) {
        rowsorts::Swap(rows, keys, i, i + 1);
        last = i;
      }
    }
    // Nothing past the last swap moved, so the range shrinks to it; a pass without swaps leaves
    // last at lo, and the loop ends.
    hi = last;
    for (int i = hi; i > lo; --i) {
      if (rowsorts::Before(keys[i], keys[i - 1], descending)) {
        rowsorts::Swap(rows, keys, i, i - 1);
        last = i;
      }
    }
    lo = last;
  }
}

void SortInstrumentsByValue(STKPTR *instruments, double *values, int count, int passes, bool descending) {
  if (instruments == nullptr || values == nullptr) return;
  // A passes value of 0 or less gives no rounds; round r carries the best remaining value from the
  // end down to index r.
  const int rounds = std::min(passes, count);
  for (int r = 0; r < rounds; ++r) {
    for (int j = count - 1; j > r; --j) {
      if (rowsorts::Before(values[j], values[j - 1], descending)) {
        std::swap(values[j], values[j - 1]);
        std::swap(instruments[j], instruments[j - 1]);
      }
    }
  }
}
