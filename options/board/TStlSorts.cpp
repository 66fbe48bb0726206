#include "options/board/TStlSorts.h"

#include <utility>

#include "options/board/TStlPasses.h"

namespace tstlsorts {

bool ValuesSort(int32_t *keys, double *values, int n, bool descending, bool shellPass) {
  if (keys == nullptr || values == nullptr || n < 2) return true;
  auto outOfOrder = [&](int e, int l) { return descending ? values[l] > values[e] : values[l] < values[e]; };
  auto swap = [&](int a, int b) {
    std::swap(keys[a], keys[b]);
    std::swap(values[a], values[b]);
  };
  return ShellThenShaker(n, [&](int e, int l) { return outOfOrder(e, l) ? 1 : 0; }, swap, shellPass);
}

}  // namespace tstlsorts

void TStlSortByValue(int32_t *keys, double *values, int n, bool descending) {
  tstlsorts::ValuesSort(keys, values, n, descending, true);
}

void TStlShakerSort(int32_t *keys, double *values, int n, bool descending) {
  tstlsorts::ValuesSort(keys, values, n, descending, false);
}
