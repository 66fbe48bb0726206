// The sorts of the quote table's rows and of the ranking view's lists.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "market/blocks/BlockGroup.h"
#include "market/store/STKPTR.h"

// Orders rows by keys (highest first when descending), each row moving with
// its key: a Shell sort with gaps n / 2, n / 4, ..., 1, then one cocktail
// shaker sort with the same comparison. Equal keys end in the order the
// Shell sort leaves them.
void RankRowsByKeys(BLKSTKPTR *rows, double *keys, int count, bool descending);
// Cocktail shaker sort of rows by keys: passes forwards and backwards, each
// ending at the last swap; equal keys keep their order.
void ShakerSortRowsByKeys(BLKSTKPTR *rows, double *keys, int count, bool descending);

// The ranking view's partial sort: `passes` bubble passes from the end of
// the arrays; after k passes the first k values are the k highest
// (descending) or lowest in order. Handles move with their values; equal
// values keep their order. Nothing for passes of 0 or less.
void SortInstrumentsByValue(STKPTR *instruments, double *values, int count, int passes, bool descending);

// Stable sort of count rows by one key per row: before(a, b) says that key
// a goes first. The order of equal keys is kept, as the shaker sort keeps it.
template <typename Key, typename Before>
void StableSortRows(BLKSTKPTR *rows, int count, const std::vector<Key> &keys, Before before) {
  if (count < 2) return;
  std::vector<uint16_t> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), uint16_t{0});
  std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) { return before(keys[a], keys[b]); });
  std::vector<BLKSTKPTR> sorted(static_cast<size_t>(count));
  for (size_t i = 0; i < order.size(); ++i) sorted[i] = rows[order[i]];
  std::memcpy(static_cast<void *>(rows), sorted.data(), sorted.size() * sizeof(BLKSTKPTR));
}
