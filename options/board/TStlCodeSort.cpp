// The code order of the board's cells, over the instruments' name records.
#include <cstring>
#include <utility>

#include "market/store/STKPTR.h"
#include "options/board/TStlPasses.h"
#include "options/board/TStlSorts.h"

namespace tstlsorts {

// Market index × 65536 + kind byte × 255 + 128 of a cell's name record.
int64_t CodeKey(const StkNameRecord &r) {
  // Market 2 and kind 3 give 131072 + 765 + 128 = 131965. For kinds up to 255 the kind term is at
  // most 65153, below one market step.
  return static_cast<int64_t>(r.market) * 65536 + static_cast<int64_t>(r.kindIndex) * 255 + 128;
}

}  // namespace tstlsorts

int TStlCodeOrder(const char *a, const char *b) {
  const int c = std::strcmp(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool TStlSortByCode(int32_t *keys, BLKSTKPTR *cells, int n, bool descending) {
  // Fewer than two cells: nothing is moved and the result is true.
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
    // The code is copied into a zero-filled buffer one byte longer than the field, so strcmp stops
    // even when the code fills the whole field.
    std::memcpy(ce, re->code, strnlen(re->code, sizeof re->code));
    std::memcpy(cl, rl->code, strnlen(rl->code, sizeof rl->code));
    const int64_t ke = tstlsorts::CodeKey(*re);
    // The code comparison adds only −1, 0 or +1 to one key, so it decides only between cells of
    // the same market and kind, whose keys otherwise differ by at least 255.
    const int64_t kl = tstlsorts::CodeKey(*rl) + TStlCodeOrder(cl, ce);
    return (descending ? ke > kl : ke < kl) ? 1 : 0;
  };
  auto swap = [&](int a, int b) {
    std::swap(keys[a], keys[b]);
    std::swap(cells[a], cells[b]);
  };
  return tstlsorts::ShellThenShaker(n, outOfOrder, swap, true);
}
