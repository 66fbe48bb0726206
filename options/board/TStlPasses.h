// The two passes of the board's sorts over n entries: a Shell pass (skipped
// when shellPass is false), then a cocktail shaker sort.
#pragma once

namespace tstlsorts {

// The two passes over n entries. outOfOrder(e, l) is 1 when entry l, which
// stands after entry e, belongs before it, 0 when not, and -1 to stop.
template <typename OutOfOrder, typename Swap>
bool ShellThenShaker(int n, OutOfOrder outOfOrder, Swap swap, bool shellPass) {
  if (shellPass) {
    for (int gap = n / 2; gap > 0; gap /= 2) {
      for (int s = 0; s < gap; ++s) {
        for (int j = s + gap; j < n; j += gap) {
          int wrong = outOfOrder(j - gap, j);
          if (wrong < 0) return false;
          if (wrong != 0) swap(j - gap, j);
        }
      }
    }
  }
  int lo = 0;
  int hi = n - 1;
  while (hi > lo) {
    int b = lo;
    for (int j = lo; j < hi; ++j) {
      int wrong = outOfOrder(j, j + 1);
      if (wrong < 0) return false;
      if (wrong != 0) {
        swap(j, j + 1);
        b = j;
      }
    }
    int c = b;
    for (int i = b; i > lo; --i) {
      int wrong = outOfOrder(i - 1, i);
      if (wrong < 0) return false;
      if (wrong != 0) {
        swap(i - 1, i);
        c = i;
      }
    }
    lo = c;
    hi = b;
  }
  return true;
}

}  // namespace tstlsorts
