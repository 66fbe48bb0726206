/*
 * Keeps a block's members and turns one ranking file at a time into the sorted rows of one or two
 * panes. SetMembers must come before Load. Load rebuilds the instrument handles and quote records,
 * reads values through ranking::ReadValues, then ranks them with PassSorter. instruments_ and
 * values_ are sorted in place and keep that order between Rank calls, so a second pane's sort
 * starts from the order the first one left. The market is reached only through RankingMarket,
 * which StoreRankingMarket implements over the market stores.
 */
#include "views/Integsort/RankingBook.h"

#include <algorithm>
#include <cstring>

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "quotetable/ColumnValue.h"

namespace {

constexpr int kPriceColumn = 6;
constexpr size_t kNameChars = 21;

// The row's handle in the first instrument's market.
STKPTR InMarket(uint8_t market, STKPTR instrument) {
  STKPTR h = instrument;
  h.market = market;
  return h;
}

}  // namespace

RankingBook::RankingBook(const RankingMarket &market) : market_(market) {
  instruments_.reserve(ranking::kMaxInstruments);
  values_.reserve(ranking::kMaxInstruments);
}

void RankingBook::SetMembers(const BLKSTKPTR *members, int count) {
  // A count above the limit keeps the first members and a negative one becomes 0: 9000 members
  // leave count_ at 7168, and only that many entries are copied.
  count_ = std::clamp(count, 0, ranking::kMaxInstruments);
  members_.assign(members, members + count_);
}

// Every instrument again from its block entry; a row whose index lies
// outside the first instrument's market gets no quote record (skipped).
void RankingBook::RebuildInstruments(uint8_t *firstMarket) {
  // Needs count_ above 0, which Load checks first, because instruments_[0] gives the first market;
  // quotes_ stays in the unsorted member order.
  const size_t n = static_cast<size_t>(count_);
  instruments_.resize(n);
  values_.resize(n);
  quotes_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    instruments_[i].market = static_cast<uint8_t>(members_[i].market);
    instruments_[i].kind = members_[i].kind;
    instruments_[i].index = members_[i].index;
  }
  *firstMarket = instruments_[0].market;
  const int inMarket = market_.InstrumentCount(*firstMarket);
  for (size_t i = 0; i < n; ++i) {
    const bool inside = instruments_[i].index < inMarket;
    quotes_[i] = inside ? market_.Quote(InMarket(*firstMarket, instruments_[i])) : nullptr;
  }
}

bool RankingBook::Load(int tag, const uint8_t *data, size_t size, int rowsPerPane) {
  if (ranking::RecordBytes(tag) == 0 || count_ == 0) return false;
  uint8_t firstMarket = 0;
  RebuildInstruments(&firstMarket);
  // The first instrument's kind supplies the minutes for every row, since ReadValues takes one
  // KindMinutes for the whole file.
  const ranking::KindMinutes minutes = market_.Minutes(InMarket(firstMarket, instruments_[0]));
  ranking::ReadValues(tag, data, size, quotes_.data(), count_, minutes, values_.data());
  const int ranked = ranking::RankedCount(count_, rowsPerPane);
  Rank(ranking::FirstPaneOf(tag), ranked, true);
  const int second = ranking::SecondPaneOf(tag);
  if (second < 0) return true;
  // Reading tag 1 can fill a quote's missing last and pre-settlement prices from the file, so the
  // second pane ranks values taken afresh from the quotes. quotes_ is not reordered by the sort,
  // so each record is looked up again by the now sorted handle; a row without a record gets
  // +kNoValue, which the ascending sort puts last.
  if (tag == ranking::kTagChange) {
    const int inMarket = market_.InstrumentCount(firstMarket);
    for (int i = 0; i < count_; ++i) {
      const size_t k = static_cast<size_t>(i);
      const bool inside = instruments_[k].index < inMarket;
      values_[k] = ranking::QuoteChangeValue(inside ? market_.Quote(InMarket(firstMarket, instruments_[k])) : nullptr);
    }
  }
  // For tags 6 and 2 the same values are sorted again, ascending, starting from the order the
  // first sort left, which settles ties.
  Rank(second, ranked, false);
  return true;
}

void RankingBook::Rank(int pane, int ranked, bool descending) {
  // Moves the best `ranked` values to the front in place; rows are then built from positions 0 to
  // ranked - 1.
  sorter_.Sort(instruments_.data(), values_.data(), count_, ranked, descending);
  std::vector<ISCI> &rows = panes_[pane];
  rows.clear();
  for (int i = 0; i < ranked; ++i) rows.push_back(MakeRow(pane, i));
}

ISCI RankingBook::MakeRow(int pane, int i) const {
  const size_t k = static_cast<size_t>(i);
  // Zero-initialised, so a name copied with at most 21 characters into 24 bytes stays terminated.
  ISCI row{};
  row.instrument = instruments_[k];
  row.value = values_[k];
  const uint8_t market = instruments_[0].market;
  const STKPTR at = InMarket(market, row.instrument);
  // Name, quote and price are asked for only inside the first market's count; a row outside keeps
  // an empty name, price 0 and the no-price flag.
  const bool inside = row.instrument.index < market_.InstrumentCount(market);
  const StkNameRecord *name = inside ? market_.Name(at) : nullptr;
  if (name != nullptr) std::memcpy(row.name, name->name, strnlen(name->name, kNameChars));
  double price = 0;
  const bool hasPrice = inside && market_.LastPrice(at, price);
  row.price = hasPrice ? price : 0;
  const uint32_t priceFlags = ranking::PriceFlags(hasPrice, inside ? market_.Quote(at) : nullptr);
  row.flags = priceFlags | ranking::ValueBits(pane, row.value, priceFlags);
  return row;
}

int StoreRankingMarket::InstrumentCount(uint8_t market) const {
  if (market >= GetMarketCount()) return 0;
  const TMarketData *store = GetMarketData(market);
  // A market index beyond the stores, or a store without names or quotes, counts 0 instruments, so
  // none of its rows gets a quote, name or price.
  if (store == nullptr || store->names == nullptr || store->quotes == nullptr) return 0;
  return static_cast<int>(store->instrumentCount);
}

const StkNameRecord *StoreRankingMarket::Name(STKPTR instrument) const { return instrument.GetNameRecord(); }

StkQuoteRecord *StoreRankingMarket::Quote(STKPTR instrument) const { return instrument.GetQuote(); }

bool StoreRankingMarket::LastPrice(STKPTR instrument, double &price) const {
  // No price when the column cannot be read or reads 0.
  return GetColumnValue(instrument, kPriceColumn, &price) != 0 && price != 0;
}

ranking::KindMinutes StoreRankingMarket::Minutes(STKPTR instrument) const {
  const MarketKindRecord *kind = TMarketData::GetKindRecord(instrument.GetNameRecord());
  // A kind that cannot be found gives 0 total and 0 current minutes.
  if (kind == nullptr) return {};
  return {kind->totalMinutes, kind->currentMinuteIndex};
}
