// Page Up and Page Down of the quote table: by page with wrap-around, or,
// in a futures block shown in block, name or code order, from product to
// product (rows grouped by the first four characters of the code).
#include <algorithm>
#include <cstring>

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "quotetable/Reptform/Reptform.h"

namespace reptform_paging {

// Bit of the view's Property flags that turns the product jump on.
constexpr int32_t kProductJumpProperty = 256;
constexpr uint8_t kFuturesMarketType = 1;
constexpr size_t kProductPrefix = 4;

const char *RowCode(const BLKSTKPTR &row) {
  const StkNameRecord *name = STKPTR(static_cast<uint8_t>(row.market), row.index).GetNameRecord();
  return name != nullptr ? name->code : "";
}

bool SameProduct(const BLKSTKPTR &a, const BLKSTKPTR &b) {
  return std::strncmp(RowCode(a), RowCode(b), kProductPrefix) == 0;
}

// Open interest plus volume; 0 for a code whose fifth character is "2".
double Activity(const BLKSTKPTR &row) {
  const STKPTR instrument(static_cast<uint8_t>(row.market), row.index);
  const StkNameRecord *name = instrument.GetNameRecord();
  const StkQuoteRecord *quote = instrument.GetQuote();
  if (name == nullptr || quote == nullptr || name->code[4] == '2') return 0;
  return static_cast<double>(quote->openInt) + quote->volume;
}

}  // namespace reptform_paging

bool TReport::ProductJumpMode() const {
  if ((Attr.Property & reptform_paging::kProductJumpProperty) == 0 || CurrentBlock == nullptr) return false;
  const TMarketData *market = GetMarketData(CurrentBlock->market);
  if (market == nullptr || market->info.type != reptform_paging::kFuturesMarketType) return false;
  const int row = DrawGrid1->Row;
  const int32_t sort = Attr.SortColumn;
  return RowCount >= 1 && row >= 1 && row <= RowCount && (sort == 0 || sort == 1 || sort == 9);
}

// The data index of the busiest row of the next (previous) product.
int TReport::ProductJumpTarget(bool down) const {
  using reptform_paging::Activity;
  using reptform_paging::SameProduct;
  const int n = RowCount;
  const int selected = DrawGrid1->Row - 1;
  const int step = down ? 1 : -1;
  int found = selected;
  for (int k = 0; k < n; ++k) {
    found = (found + step + n) % n;
    if (!SameProduct(Rows[found], Rows[selected])) break;
  }
  int best = found;
  double bestActivity = Activity(Rows[found]);
  for (int i = found + step; i >= 0 && i < n && SameProduct(Rows[i], Rows[found]); i += step) {
    const double activity = Activity(Rows[i]);
    if (activity > bestActivity) {
      best = i;
      bestActivity = activity;
    }
  }
  return best;
}

// Scrolls the chosen row to the middle when its product is not all in
// sight, then selects it.
void TReport::ShowProductRow(int target) {
  using reptform_paging::SameProduct;
  TMsgDrawGrid &grid = *DrawGrid1;
  int first = target;
  while (first > 0 && SameProduct(Rows[first - 1], Rows[target])) --first;
  int last = target;
  while (last + 1 < RowCount && SameProduct(Rows[last + 1], Rows[target])) ++last;
  const int fixed = grid.FixedRows;
  const int visible = grid.VisibleRowCount;
  const int top = grid.TopRow;
  if (first + fixed < top || last + fixed >= top + visible) grid.TopRow = fixed + std::max(0, target - visible / 2);
  SelectRow(target + fixed, true);
}

void TReport::PageRows(bool down) {
  if (ProductJumpMode()) {
    ShowProductRow(ProductJumpTarget(down));
    return;
  }
  TMsgDrawGrid &grid = *DrawGrid1;
  const int fixed = grid.FixedRows;
  const int rows = grid.RowCount;
  const int visible = grid.VisibleRowCount;
  int top = grid.TopRow;
  const int distance = std::max(0, grid.Row - top);
  if (down) {
    top = visible + top < rows ? std::min(top + visible, rows - visible) : fixed;
  } else {
    top = top != fixed ? std::max(fixed, top - visible) : rows - visible;
  }
  grid.TopRow = std::max(fixed, top);
  SelectRow(std::min(grid.TopRow + distance, rows - 1), true);
}
