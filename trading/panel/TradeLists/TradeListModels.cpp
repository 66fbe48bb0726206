/*
 * Builds the rows of the orders, trades and positions lists from arrays of trading records into a
 * TradeListRowStore, which keeps its rows between fills and only resets a count. Orders and
 * positions get one row per record from the row makers. Trades go through TradeRowsModel: in the
 * two summary modes each trade is keyed and merged into the row of its key, with the running
 * figures kept in sums_ by made row. Clear empties the rows, sums_ and byKey_ together, and mode_
 * must be set before trades are added, since Key and Add read it. Position rows take their figures
 * from a PositionFactsSource.
 */
#include "trading/panel/TradeLists/TradeListModels.h"

#include <strings.h>

#include <cstring>

#include "core/base/SplitString.h"
#include "market/store/NamePrices.h"
#include "trading/contracts/ContractTable.h"
#include "trading/positions/PositionFigures.h"
#include "trading/records/TradeVocabulary.h"

namespace {

// Appends the text of a fixed field, letters folded to lower case.
template <size_t N>
void AppendFolded(std::string &key, const char (&field)[N]) {
  // The loop stops at the first NUL or after N bytes, so a field filled to its end without a
  // terminator is still read within bounds. Only ASCII A to Z are folded; other bytes, including
  // multi-byte text, pass through unchanged.
  for (size_t i = 0; i < N && field[i] != '\0'; ++i) {
    const char c = field[i];
    key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
}

// A position's identity for the stop cells: direction, hedge flag and instrument, the instrument
// compared without regard to case and bounded by the field's size.
bool SamePositionKey(const InvestorPosition_Lite &a, const InvestorPosition_Lite &b) {
  return a.Direction == b.Direction && a.HedgeFlag == b.HedgeFlag &&
         strncasecmp(a.InstrumentID, b.InstrumentID, sizeof a.InstrumentID) == 0;
}

}  // namespace

TradeListRow &TradeListRowStore::Add() {
  // The vector grows only when every stored row is in use. For example, after a fill of 5 rows and
  // a Clear, the next five calls hand back stored rows 0 to 4 with their old texts, and only the
  // sixth adds a new row.
  if (static_cast<size_t>(count_) == rows_.size()) rows_.emplace_back();
  // The made index; in a newest-first store this row is shown at index 0.
  return rows_[static_cast<size_t>(count_++)];
}

// --- Orders ------------------------------------------------------------------------

void FillOrderRows(const CZenkOrderField *orders, int count, bool cancellableOnly, TradeListRowStore &rows) {
  // Skipped orders still advance i, so a row's data is its order's index in the array, not its
  // shown position.
  rows.Clear();
  for (int i = 0; i < count; ++i) {
    if (cancellableOnly && !IsOrderCancellable(orders[i])) continue;
    MakeOrderRow(orders[i], i, rows.Add());
  }
}

// --- Trades ------------------------------------------------------------------------

void TradeRowsModel::Clear() {
  rows_.Clear();
  sums_.clear();
  byKey_.clear();
}

void TradeRowsModel::Fill(const Trade_Lite *trades, int count, TradeListMode mode) {
  Clear();
  // Set after Clear and before the loop, because Add and Key branch on the mode.
  mode_ = mode;
  for (int i = 0; i < count; ++i) Add(trades[i], i);
}

// Fields are joined with NUL separators so that neighbouring fields cannot run together: order
// "12" with instrument "3a" gives a different key from order "123" with instrument "a". By
// instrument, the key uses the shown texts, so codes that map to the same text (for instance
// unknown directions, which give an empty text) share one row.
std::string TradeRowsModel::Key(const Trade_Lite &t) const {
  std::string key;
  if (mode_ == TradeListMode::kByOrder) {
    AppendFolded(key, t.OrderNo);
    key.push_back('\0');
    AppendFolded(key, t.InstrumentID);
    return key;
  }
  // The instrument with the texts of direction, offset and hedge as shown.
  AppendFolded(key, t.InstrumentID);
  key.push_back('\0');
  key += DirectionText(t.Direction, true);
  key.push_back('\0');
  key += OffsetText(t.OffsetFlag);
  key.push_back('\0');
  key += HedgeFlagShortName(t.HedgeFlag);
  return key;
}

void TradeRowsModel::Add(const Trade_Lite &t, int index) {
  // The detail mode keeps no sums or keys, so sums_ and byKey_ stay empty and Merge and WriteSums
  // are only reached in the summary modes.
  if (mode_ == TradeListMode::kDetail) {
    MakeTradeRow(t, index, rows_.Add());
    return;
  }
  std::string key = Key(t);
  const auto found = byKey_.find(key);
  if (found != byKey_.end()) {
    Merge(found->second, t);
    return;
  }
  // Read before Add, which increments the count.
  const int made = rows_.Count();
  MakeTradeRow(t, index, rows_.Add());
  // Every summary row is made here, so sums_ has one entry per made row and the made index
  // addresses both.
  sums_.resize(static_cast<size_t>(made) + 1);
  sums_[static_cast<size_t>(made)] = Sums{t.Price, t.Volume, t.Extra1, t.Extra2};
  byKey_.emplace(std::move(key), made);
  // Overwrites the price, volume, profit and commission cells MakeTradeRow wrote, so even a
  // one-trade summary row shows its profit and commission as trimmed prices rather than the
  // default float text.
  WriteSums(made);
}

void TradeRowsModel::Merge(int made, const Trade_Lite &t) {
  Sums &s = sums_[static_cast<size_t>(made)];
  const long long volume = s.volume + t.Volume;
  // Volume-weighted average price: 2 at 100 and then 3 at 105 gives (200 + 315) / 5 = 103. When
  // the summed volume is 0 the old price is kept, which avoids a division by zero.
  if (volume != 0) s.price = (static_cast<double>(s.volume) * s.price + static_cast<double>(t.Volume) * t.Price) / volume;
  s.volume = volume;
  s.profit += t.Extra1;
  s.commission += t.Extra2;
  // The row stays where it was made and does not move to the top; only its time cell takes the
  // time of the latest trade merged into it.
  TradeListRow &row = rows_.Made(made);
  const void *end = std::memchr(t.TradeTime, '\0', sizeof t.TradeTime);
  row.cells[0].assign(t.TradeTime, end != nullptr ? static_cast<size_t>(static_cast<const char *>(end) - t.TradeTime)
                                                  : sizeof t.TradeTime);
  WriteSums(made);
}

// Only columns 4, 5, 8 and 9 are rewritten; the other cells keep the texts of the first trade of
// the key, such as its order number in the by-instrument mode.
void TradeRowsModel::WriteSums(int made) {
  const Sums &s = sums_[static_cast<size_t>(made)];
  TradeListRow &row = rows_.Made(made);
  row.cells[4] = TrimmedPrice(s.price);
  row.cells[5] = std::to_string(s.volume);
  row.cells[8] = TrimmedPrice(s.profit);
  row.cells[9] = TrimmedPrice(s.commission);
}

// --- Positions ---------------------------------------------------------------------

void FillPositionRows(const InvestorPosition_Lite *positions, int count, const PositionFactsSource &facts,
                      bool detail, TradeListRowStore &rows) {
  rows.Clear();
  // Facts are asked with preClose false, so the profits fall back to the pre-settlement price.
  for (int i = 0; i < count; ++i) MakePositionRow(positions[i], i, facts(positions[i], false), detail, rows.Add());
}

void UpdatePositionStopCells(const InvestorPosition_Lite *positions, int count, const InvestorPosition_Lite &position,
                             const PositionFactsSource &facts, TradeListRowStore &rows, int onlyRow) {
  // Only indices present both in the store and in the array are visited, and shown row r is paired
  // with positions[r].
  const int shown = rows.Count() < count ? rows.Count() : count;
  for (int r = 0; r < shown; ++r) {
    if (onlyRow >= 0 && r != onlyRow) continue;
    if (!SamePositionKey(positions[r], position)) continue;
    // Only the stop columns are rewritten; the position figures are left as they were.
    SetStopCells(facts(positions[r], false), rows.Row(r));
  }
}

bool RefreshPositionRow(const InvestorPosition_Lite &position, int row, const PositionFactsSource &facts,
                        TradeListRowStore &rows) {
  if (row < 0 || row >= rows.Count()) return false;
  // Asked with preClose true, so the profits fall back to the pre-close price.
  SetPositionFigures(position, facts(position, true), rows.Row(row));
  return true;
}

bool PositionProfitPrice(const STKPTR &instrument, bool preClose, double *price) {
  if (!instrument.IsValid()) return false;
  const StkQuoteRecord *quote = instrument.GetQuote();
  const StkNameRecord *name = instrument.GetNameRecord();
  if (quote == nullptr || name == nullptr) return false;
  const int32_t last = ValidValue(quote->last);
  const int32_t fallback = ValidValue(preClose ? quote->preClose : quote->preSettle);
  // A price of 0 counts as none; the fallback is used only when the last price is 0.
  if (last == 0 && fallback == 0) return false;
  *price = static_cast<double>(last != 0 ? last : fallback) / static_cast<double>(PriceDivisor(name));
  return true;
}

PositionFactsSource TradingPositionFacts(std::function<StopCellLevels(const InvestorPosition_Lite &)> stops) {
  // Read once when the source is built; the returned closure keeps that value for every later
  // call.
  const double taxRate = ReadTaxRate();
  return [taxRate, stops = std::move(stops)](const InvestorPosition_Lite &p, bool preClose) {
    PositionRowFacts f;
    f.taxRate = taxRate;
    // Without a contract entry the multiple stays 0 and hasPrice stays false, and the quote is not
    // consulted.
    if (const CContractInfo *contract = FindContractInfo(p.InstrumentID)) {
      f.multiple = contract->VolumeMultiple;
      f.hasPrice = PositionProfitPrice(p.Instrument, preClose, &f.price);
    }
    // Decimals are set whether or not the contract is found; an invalid instrument passes a null
    // name record.
    f.decimals = PriceDecimals(p.Instrument.IsValid() ? p.Instrument.GetNameRecord() : nullptr);
    // With an empty stops function the stop fields stay 0, so StopCellText leaves both stop cells
    // empty.
    if (stops) {
      const StopCellLevels levels = stops(p);
      f.stopPrice = levels.stopPrice;
      f.stopVolume = levels.stopVolume;
      f.takeProfit = levels.takeProfit;
      f.takeProfitVolume = levels.takeProfitVolume;
    }
    return f;
  };
}
