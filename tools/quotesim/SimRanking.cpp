/*
 * Builds the rows of a ranking reply for one sort field. LayoutOfSortField maps the field to one
 * of six record shapes, and RankingRecordSize and AppendRankedInstrument follow that same mapping,
 * so a row's size and its bytes agree. Each instrument is loaded into a RankedInstrument,
 * preferring the RankingSource's quote to the market's, and the field's values are read from it.
 * An instrument the market does not hold still yields a row, zero-filled after its reference. Rows
 * keep the order of the given instruments; nothing is sorted here.
 */
#include "tools/quotesim/SimRanking.h"

#include <cstring>

#include "tools/simcore/SimMarket.h"
#include "tools/simcore/SimRecords.h"

namespace quotesim {

namespace {

enum class RankingLayout { None, Price, Amount, Pair, Triple, TwoAmounts, PairDelta };

// A field outside these lists maps to None, which RankingRecordSize reports as 0 and
// RankingRecords answers with no rows.
RankingLayout LayoutOfSortField(uint8_t field) {
  switch (field) {
    case 0: case 1: case 2: case 3: case 4: case 8: case 9: case 12: case 21: case 22: case 23: case 24:
      return RankingLayout::Price;
    case 5: case 6: case 7: case 10: case 11: case 30: case 31: case 32:
      return RankingLayout::Amount;
    case 14: case 15: case 17: case 25: case 26:
      return RankingLayout::Pair;
    case 13:
      return RankingLayout::Triple;
    case 16: case 18:
      return RankingLayout::TwoAmounts;
    case 37:
      return RankingLayout::PairDelta;
    default:
      return RankingLayout::None;
  }
}

// What the records of one instrument are made from.
struct RankedInstrument {
  // Set by LoadRanked before the market lookup, so a row for an instrument that is not held still
  // carries its reference.
  RankingRef ref{};
  const SimMarket *market = nullptr;
  const RankingSource *source = nullptr;
  StkQuoteRecord q{};

  // The previous settlement when it is nonzero, otherwise the previous close.
  int32_t Reference() const { return q.preSettle != 0 ? q.preSettle : q.preClose; }

  double OptionField(uint16_t id) const {
    // Returns 0 when the source offers no option fields or none has this id; the first item with
    // the id wins.
    if (!source->optionFields) return 0;
    for (const RtOptionItem &item : source->optionFields(ref.marketCode, ref.index)) {
      if (item.id == id) return item.value;
    }
    return 0;
  }

  // The close of the quote day's 1-minute bar five bars before its last; the
  // day's open when it has fewer bars.
  int32_t FiveMinutesEarlier() const {
    const InstrumentHistory *history = market->History(ref.marketCode, ref.index);
    if (history == nullptr || history->Days().empty()) return 0;
    const std::vector<KLineRecord> bars = history->MinuteBars(history->Days().size() - 1);
    if (bars.empty()) return 0;
    // With 10 bars the result is bars[4].close, five bars before the last one, bars[9]; with 5
    // bars or fewer, the first bar's open is used instead.
    return bars.size() > 5 ? bars[bars.size() - 6].close : bars.front().open;
  }

  uint32_t LevelSum(const QuoteLevel *levels) const {
    uint32_t sum = 0;
    for (int i = 0; i < 5; ++i) sum += levels[i].volume;
    return sum;
  }
};

// The instrument's quote: the source's, else the one the market serves; false (zeros)
// for one the market does not hold.
bool LoadRanked(RankedInstrument &r, int32_t marketCode, int index) {
  r.ref = {static_cast<int16_t>(marketCode), static_cast<uint16_t>(index)};
  // Slot below 0 means the market does not hold the instrument; r.q then stays all zeros.
  if (r.market->Slot(marketCode, index) < 0) return false;
  // The source's quote callback may be absent or may decline, and then the market's own quote is
  // used.
  if (r.source->quote && r.source->quote(marketCode, index, &r.q)) return true;
  r.q = r.market->Quote(marketCode, index);
  return true;
}

template <typename T>
void AppendRankingRecord(std::vector<uint8_t> &out, const T &record) {
  const size_t at = out.size();
  // The struct's in-memory bytes are copied unchanged, so each record type's layout is the layout
  // of the row.
  out.resize(at + sizeof record);
  std::memcpy(out.data() + at, &record, sizeof record);
}

int32_t PriceOfSortField(uint8_t field, const StkQuoteRecord &q) {
  switch (field) {
    case 0: return q.preClose;
    case 1: return q.open;
    case 2: return q.high;
    case 3: return q.low;
    case 4: return q.last;
    case 8: return q.bid[0].price;
    case 9: return q.ask[0].price;
    case 12: return q.avgPrice;
    case 21: return q.settle;
    case 22: return static_cast<int32_t>(q.openInt);
    case 23: return q.preSettle;
    // Reached only for field 24, because this function is called only for Price-layout fields and
    // the others are listed.
    default: return static_cast<int32_t>(q.preOpenInt);  // 24
  }
}

double AmountOfSortField(uint8_t field, const RankedInstrument &r) {
  switch (field) {
    case 5: return r.q.volume;
    case 6: return r.q.amount;
    case 7: return r.q.curVolume;
    case 10: return r.q.bid[0].volume;
    case 11: return r.q.ask[0].volume;
    case 30: return r.OptionField(kOptionHistoricalVolatility);
    case 31: return r.OptionField(kOptionImpliedVolatility);
    // Reached only for field 32, the one Amount-layout field not listed.
    default: return r.OptionField(kOptionDelta);  // 32
  }
}

RankingPair PairOfSortField(uint8_t field, const RankedInstrument &r) {
  switch (field) {
    case 17: return {r.ref, r.q.last, r.q.preClose};
    case 25: return {r.ref, r.q.last, r.FiveMinutesEarlier()};
    case 26: return {r.ref, static_cast<int32_t>(r.q.openInt), static_cast<int32_t>(r.q.preOpenInt)};
    // Fields 14 and 15 both pair the last price with the reference price.
    default: return {r.ref, r.q.last, r.Reference()};  // 14, 15
  }
}

void AppendRankedInstrument(std::vector<uint8_t> &out, uint8_t field, const RankedInstrument &r) {
  const StkQuoteRecord &q = r.q;
  switch (LayoutOfSortField(field)) {
    case RankingLayout::Price:
      AppendRankingRecord(out, RankingPrice{r.ref, PriceOfSortField(field, q)});
      break;
    case RankingLayout::Amount:
      AppendRankingRecord(out, RankingAmount{r.ref, AmountOfSortField(field, r)});
      break;
    case RankingLayout::Pair:
      AppendRankingRecord(out, PairOfSortField(field, r));
      break;
    case RankingLayout::Triple:
      AppendRankingRecord(out, RankingTriple{r.ref, q.high, q.low, r.Reference()});
      break;
    case RankingLayout::TwoAmounts:
      // Field 16 pairs total and average volume; field 18 pairs the summed bid and ask volumes of
      // five levels.
      if (field == 16) {
        AppendRankingRecord(out, RankingTwoAmounts{r.ref, q.volume, q.avgVolume});
      } else {
        AppendRankingRecord(out, RankingTwoAmounts{r.ref, static_cast<double>(r.LevelSum(q.bid)),
                                                   static_cast<double>(r.LevelSum(q.ask))});
      }
      break;
    case RankingLayout::PairDelta:
      AppendRankingRecord(out, RankingPairDelta{r.ref, q.last, q.preSettle, r.OptionField(kOptionDelta)});
      break;
    case RankingLayout::None:
      break;
  }
}

// A record of one instrument; zeros behind the reference when the market
// does not hold it.
void AppendRankingOf(std::vector<uint8_t> &out, uint8_t field, int32_t marketCode, int index,
                     const SimMarket &market, const RankingSource &source) {
  RankedInstrument r;
  r.market = &market;
  r.source = &source;
  if (LoadRanked(r, marketCode, index)) {
    AppendRankedInstrument(out, field, r);
    return;
  }
  const size_t at = out.size();
  // resize zero-fills the new bytes; the reference then overwrites the front, where every layout
  // built above places it.
  out.resize(at + RankingRecordSize(field));
  std::memcpy(out.data() + at, &r.ref, sizeof r.ref);
}

}  // namespace

size_t RankingRecordSize(uint8_t sortField) {
  switch (LayoutOfSortField(sortField)) {
    case RankingLayout::Price: return sizeof(RankingPrice);
    case RankingLayout::Amount: return sizeof(RankingAmount);
    case RankingLayout::Pair: return sizeof(RankingPair);
    case RankingLayout::Triple: return sizeof(RankingTriple);
    case RankingLayout::TwoAmounts: return sizeof(RankingTwoAmounts);
    case RankingLayout::PairDelta: return sizeof(RankingPairDelta);
    case RankingLayout::None: break;
  }
  return 0;
}

std::vector<uint8_t> RankingRecords(uint8_t sortField, const std::vector<std::pair<int32_t, int>> &instruments,
                                    const SimMarket &market, const RankingSource &source) {
  std::vector<uint8_t> out;
  if (RankingRecordSize(sortField) == 0) return out;
  // Two extra rows of room cover the leading rows that field 17 adds.
  out.reserve((instruments.size() + 2) * RankingRecordSize(sortField));
  if (sortField == 17) {
    // The changes the client measures each row against.
    AppendRankingOf(out, sortField, 1000, 0, market, source);
    AppendRankingOf(out, sortField, 1001, 0, market, source);
  }
  for (const auto &[marketCode, index] : instruments) AppendRankingOf(out, sortField, marketCode, index, market, source);
  return out;
}

}  // namespace quotesim
