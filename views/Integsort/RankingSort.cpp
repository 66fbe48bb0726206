#include "views/Integsort/RankingSort.h"

#include <algorithm>
#include <cstring>

namespace ranking {

namespace {

// Whether the value at position a ranks ahead of the one at position b:
// the better value, and of equal values the earlier one.
struct Ahead {
  const double *values;
  bool descending;
  bool operator()(int a, int b) const {
    const double va = values[a];
    const double vb = values[b];
    if (descending ? va > vb : va < vb) return true;
    if (descending ? vb > va : vb < va) return false;
    return a < b;
  }
};

// Heap order for std::push_heap and friends: the element ranked last on
// top.
struct WorstOnTop {
  Ahead ahead;
  bool operator()(int a, int b) const { return ahead(a, b); }
};

}  // namespace

void PassSorter::Sort(STKPTR *instruments, double *values, int count, int passes, bool descending) {
  if (instruments == nullptr || values == nullptr || count < 2 || passes <= 0) return;
  const int held = std::min(passes, count);
  const size_t n = static_cast<size_t>(count);
  const Ahead ahead{values, descending};
  const WorstOnTop worstOnTop{ahead};
  instruments_.resize(n);
  values_.resize(n);
  heap_.clear();
  heap_.reserve(static_cast<size_t>(held) + 1);
  // Walking from the end: the first `held` values fill the holding area;
  // after that each value either is worse than all held ones and drops at
  // once, or takes the place of the worst held one, which drops.
  int out = count - 1;
  auto drop = [&](int from) {
    instruments_[static_cast<size_t>(out)] = instruments[from];
    values_[static_cast<size_t>(out)] = values[from];
    --out;
  };
  for (int i = count - 1; i >= 0; --i) {
    if (static_cast<int>(heap_.size()) < held) {
      heap_.push_back(i);
      std::push_heap(heap_.begin(), heap_.end(), worstOnTop);
      continue;
    }
    const int worst = heap_.front();
    if (!ahead(i, worst)) {
      drop(i);
      continue;
    }
    std::pop_heap(heap_.begin(), heap_.end(), worstOnTop);
    heap_.back() = i;
    std::push_heap(heap_.begin(), heap_.end(), worstOnTop);
    drop(worst);
  }
  // The held values take the first places, best first.
  std::sort(heap_.begin(), heap_.end(), ahead);
  for (int k = 0; k < held; ++k) {
    const int from = heap_[static_cast<size_t>(k)];
    instruments_[static_cast<size_t>(k)] = instruments[from];
    values_[static_cast<size_t>(k)] = values[from];
  }
  std::memcpy(static_cast<void *>(instruments), instruments_.data(), n * sizeof(STKPTR));
  std::memcpy(values, values_.data(), n * sizeof(double));
}

}  // namespace ranking
