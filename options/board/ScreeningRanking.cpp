/*
 * StoreScreeningValues walks a reply in fixed-size records whose size comes from
 * ScreeningRecordSize, parses each with ParseRankingRecord, finds its quote with QuoteOf and lets
 * StoreRecord write the column's field.
 */
#include "options/board/ScreeningRanking.h"

#include "quotetable/Ranking/RankingRecord.h"

namespace {

constexpr int kPriceReply = 10;
constexpr int kVolumeReply = 7;
constexpr int kOpenInterestReply = 59;

StkQuoteRecord *QuoteOf(const std::vector<ScreeningMarket> &markets, int16_t code, uint16_t index) {
  for (const ScreeningMarket &m : markets) {
    // The first market with a matching code decides the lookup, so a later market with the same
    // code is never searched.
    if (m.marketCode != code) continue;
    return m.quotes != nullptr && index < m.count ? &m.quotes[index] : nullptr;
  }
  return nullptr;
}

void StoreRecord(int column, const RankingRecord &r, StkQuoteRecord &q) {
  switch (column) {
    case kPriceReply:
      // a: the latest price, b: the reference (pre-settlement) price; a 0
      // is no value and leaves the field alone.
      if (r.a != 0) q.last = r.a;
      if (r.b != 0) q.preSettle = r.b;
      break;
    case kVolumeReply:
      q.volume = r.x;
      break;
    default:
      // Only column 59 reaches this branch, since StoreScreeningValues rejects columns whose
      // record size is 0.
      q.openInt = static_cast<uint32_t>(r.a);
      break;
  }
}

}  // namespace

int ScreeningRecordSize(int column) {
  switch (column) {
    case kPriceReply:
    case kVolumeReply:
      return 12;
    case kOpenInterestReply:
      return 8;
    default:
      return 0;
  }
}

int StoreScreeningValues(int column, const uint8_t *data, size_t size, const std::vector<ScreeningMarket> &markets) {
  const int recordSize = ScreeningRecordSize(column);
  // For column 10, 36 bytes are three 12-byte records, while 30 bytes return -1 with nothing
  // stored; an empty reply stores nothing and returns 0.
  if (recordSize == 0 || size % static_cast<size_t>(recordSize) != 0) return -1;
  int stored = 0;
  for (size_t at = 0; at < size; at += static_cast<size_t>(recordSize)) {
    const RankingRecord r = ParseRankingRecord(data + at, recordSize);
    StkQuoteRecord *q = QuoteOf(markets, r.marketCode, r.index);
    if (q == nullptr) continue;
    StoreRecord(column, r, *q);
    ++stored;
  }
  return stored;
}
