/*
 * Computes sort values the quote table can take from local stores: finance figures, a bond's
 * accrued interest, and option figures and dates from the options calculator. LocalSortValue
 * checks the row through StoreOf, picks a source by column, and turns any non-finite result into
 * the caller's missing value.
 */
#include "quotetable/Ranking/LocalSortValue.h"

#include <cmath>
#include <cstddef>

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/STKPTR.h"
#include "options/bond/BondTables.h"
#include "options/calc/OptionsCalculator.h"

namespace localsort {

const TMarketData *StoreOf(const BLKSTKPTR &row) {
  if (row.market >= GetMarketCount()) return nullptr;
  const TMarketData *store = GetMarketData(row.market);
  // Rejects a market without a store or name records and an index past the instrument count, so
  // callers may index the store's per-instrument arrays with row.index.
  if (store == nullptr || store->names == nullptr || row.index >= store->instrumentCount) return nullptr;
  return store;
}

// 46-53 the first eight finance figures as stored, 57 the index weight; 0
// when the market keeps no finance records.
float FinanceValue(const TMarketData &store, uint16_t index, int column) {
  if (store.finance == nullptr) return 0;
  const StkFinanceRecord &f = store.finance[index];
  const float figures[] = {f.netAssetsPerShare, f.earningsPerShare, f.estimatedEarnings, f.netProfit,
                           f.totalShares,       f.floatShares,      f.totalAssets,       f.totalLiabilities};
  // Columns 46-53 map to the array by offset, so 49 gives netProfit; callers must pass only 46-53
  // or 57, which LocalSortValue ensures through IsLocalValueColumn.
  return column == 57 ? f.indexWeight : figures[column - 46];
}

float AccruedValue(const TMarketData &store, uint16_t index, float missing) {
  if (store.bondInfo == nullptr) return missing;
  const BondInfoRecord &info = store.bondInfo[index];
  // A zero first byte of the code marks a record that holds no bond, which yields missing.
  if (info.bytes[offsetof(BondInfoFields, code)] == 0) return missing;
  return static_cast<float>(ReadBondInfo(info).accruedInterest);
}

float DateValue(const OptionsCalculator &calc, STKPTR h, int column, float missing) {
  PackedMinuteStamp date{};
  const bool ok = column == 76   ? calc.GetExpiryDate(h, date)
                  : column == 77 ? calc.GetExerciseStartDate(h, date)
                                 : calc.GetExerciseEndDate(h, date);
  if (!ok || !date.IsValid()) return missing;
  // Encodes the date as one sortable number: year times 10000 plus month times 100 plus day.
  return static_cast<float>(date.Year() * 10000 + date.Month() * 100 + date.Day());
}

float OptionValue(STKPTR h, int column, float missing) {
  const OptionsCalculator *calc = GetOptionsCalculator();
  if (calc == nullptr) return missing;
  double value = 0;
  int32_t n = 0;
  switch (column) {
    // Intrinsic value, exercise ratio and strike count only when positive, while the exercise
    // style is taken as is; columns 76-78 fall to DateValue.
    case 74: return calc->GetIntrinsicValue(h, value) && value > 0 ? static_cast<float>(value) : missing;
    case 79: return calc->GetExerciseStyle(h, n) ? static_cast<float>(n) : missing;
    case 80: return calc->GetExerciseRatio(h, n) && n > 0 ? static_cast<float>(n) : missing;
    case 81: {
      const int32_t strike = calc->GetStrike(h);
      return strike > 0 ? static_cast<float>(strike) : missing;
    }
    default: return DateValue(*calc, h, column, missing);
  }
}

}  // namespace localsort

const StkNameRecord *RowNameRecord(const BLKSTKPTR &row) {
  const TMarketData *store = localsort::StoreOf(row);
  return store != nullptr ? &store->names[row.index] : nullptr;
}

bool IsLocalValueColumn(int column) {
  return (column >= 46 && column <= 53) || column == 57 || column == 63 || column == 74 ||
         (column >= 76 && column <= 81);
}

float LocalSortValue(const BLKSTKPTR &row, int column, float missing) {
  const TMarketData *store = localsort::StoreOf(row);
  if (store == nullptr || !IsLocalValueColumn(column)) return missing;
  float value = missing;
  // After the column check, column <= 57 can only be 46-53 or 57.
  if (column <= 57) {
    value = localsort::FinanceValue(*store, row.index, column);
  } else if (column == 63) {
    value = localsort::AccruedValue(*store, row.index, missing);
  } else {
    value = localsort::OptionValue(STKPTR(static_cast<uint8_t>(row.market), row.index), column, missing);
  }
  return std::isfinite(value) ? value : missing;
}
