#include "options/board/TStlSorts.h"

#include <cstring>
#include <utility>

#include "market/store/STKPTR.h"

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

bool ValuesSort(int32_t *keys, double *values, int n, bool descending, bool shellPass) {
  if (keys == nullptr || values == nullptr || n < 2) return true;
  auto outOfOrder = [&](int e, int l) { return descending ? values[l] > values[e] : values[l] < values[e]; };
  auto swap = [&](int a, int b) {
    std::swap(keys[a], keys[b]);
    std::swap(values[a], values[b]);
  };
  return ShellThenShaker(n, [&](int e, int l) { return outOfOrder(e, l) ? 1 : 0; }, swap, shellPass);
}

// Market index × 65536 + kind byte × 255 + 128 of a cell's name record.
int64_t CodeKey(const StkNameRecord &r) {
  return static_cast<int64_t>(r.market) * 65536 + static_cast<int64_t>(r.kindIndex) * 255 + 128;
}

}  // namespace tstlsorts

void TStlSortByValue(int32_t *keys, double *values, int n, bool descending) {
  tstlsorts::ValuesSort(keys, values, n, descending, true);
}

void TStlShakerSort(int32_t *keys, double *values, int n, bool descending) {
  tstlsorts::ValuesSort(keys, values, n, descending, false);
}

int TStlCodeOrder(const char *a, const char *b) {
  const int c = std::strcmp(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool TStlSortByCode(int32_t *keys, BLKSTKPTR *cells, int n, bool descending) {
  if (keys == nullptr || cells == nullptr || n < 2) return true;
  auto record = [&](int i) {
    return STKPTR(static_cast<uint8_t>(cells[i].market), cells[i].index).GetNameRecord();
  };
  auto outOfOrder = [&](int e, int l) {
    const StkNameRecord *re = record(e);
    const StkNameRecord *rl = record(l);
    if (re == nullptr || rl == nullptr) return -1;
    char ce[sizeof re->code + 1] = {};
    char cl[sizeof rl->code + 1] = {};
    std::memcpy(ce, re->code, strnlen(re->code, sizeof re->code));
    std::memcpy(cl, rl->code, strnlen(rl->code, sizeof rl->code));
    const int64_t ke = tstlsorts::CodeKey(*re);
    const int64_t kl = tstlsorts::CodeKey(*rl) + TStlCodeOrder(cl, ce);
    return (descending ? ke > kl : ke < kl) ? 1 : 0;
  };
  auto swap = [&](int a, int b) {
    std::swap(keys[a], keys[b]);
    std::swap(cells[a], cells[b]);
  };
  return tstlsorts::ShellThenShaker(n, outOfOrder, swap, true);
}
