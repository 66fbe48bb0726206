// The ranking view's partial sort done in one sweep: the arrays end in the
// very order that `passes` bubble passes from the end would leave them in
// (SortInstrumentsByValue), the first `passes` values the highest
// (descending) or lowest in order, equal values in their earlier order, and
// the rest in the order the passes leave behind, which later sorts of the
// same arrays depend on for their ties.
//
// Each bubble pass carries the best value seen towards the front and drops
// every other one behind it, so `passes` passes in a row act as a holding
// area of `passes` values: walking from the end, each value joins it and,
// once it is full, the worst of the held ones is dropped into the next place
// from the end. A heap keeps the held values, so that most values cost one
// comparison instead of one per pass.
#pragma once

#include <vector>

#include "market/store/STKPTR.h"

namespace ranking {

class PassSorter {
 public:
  // Handles move with their values; nothing for passes of 0 or less or
  // fewer than two values.
  void Sort(STKPTR *instruments, double *values, int count, int passes, bool descending);

 private:
  std::vector<int> heap_;  // positions of the held values, the worst on top
  std::vector<STKPTR> instruments_;
  std::vector<double> values_;
};

}  // namespace ranking
