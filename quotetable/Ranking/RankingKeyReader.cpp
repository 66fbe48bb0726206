/*
 * Turns a server ranking reply into a sort key per block member. The reply is a run of fixed-size
 * records whose size RankingRecordSize derives from the column; Read walks it with NextRecord, one
 * record per member in member order, and KeyOf sends each record to a per-column key function. For
 * column 14, two leading records give the reference changes kept in change1000_ and change1001_.
 * Some key functions also write into the stores: FastChangeKey sets a quote's fast change, and
 * OptionKey stores prices and delta before asking the calculator.
 */
#include "quotetable/Ranking/RankingKeyReader.h"

#include <cmath>
#include <cstring>

namespace rankingkeys {

constexpr int32_t kInvalidPrice = static_cast<int32_t>(0x80000000u);

// The invalid-price mark reads as 0, so the zero checks in PercentChange and ChangeKey treat it as
// absent.
int32_t Valid(int32_t v) { return v == kInvalidPrice ? 0 : v; }

// Percent change of a over b, both stored prices; false when either is 0.
bool PercentChange(int32_t a, int32_t b, double &out) {
  const int32_t va = Valid(a);
  const int32_t vb = Valid(b);
  if (va == 0 || vb == 0) return false;
  // For a = 1100 and b = 1000 the result is (1100 - 1000) * 100 / 1000 = 10.
  out = (static_cast<double>(va) - vb) * 100.0 / vb;
  return true;
}

bool InRange(int c, int lo, int hi) { return c >= lo && c <= hi; }

}  // namespace rankingkeys

int RankingRecordSize(int c) {
  using rankingkeys::InRange;
  if (InRange(c, 2, 6) || InRange(c, 25, 27) || c == 45 || c == 60 || c == 59 || c == 61 || c == 88 ||
      c == 89) {
    return 8;
  }
  if (c == 7 || c == 8 || c == 24 || c == 28 || c == 29 || c == 10 || c == 11 || c == 14 || c == 21 ||
      c == 30 || c == 62 || InRange(c, 64, 73) || c == 75 || c == 82 || c == 83 || InRange(c, 84, 86)) {
    return 12;
  }
  if (c == 12) return 16;
  if (c == 13 || c == 20 || c == 87) return 20;
  // Size 0 marks a column with no ranking record, and Read then refuses the reply.
  return 0;
}

// One record, every field its size holds: A, B, C the int32 at 4, 8, 12;
// X the double at 4, Y the double at 12.
RankingKeyReader::RankingKeyReader(const RankingSources &sources, int column, bool descending)
    : sources_(sources), column_(column), size_(RankingRecordSize(column)), missing_(MissingSortKey(descending)) {}

bool RankingKeyReader::Read(const uint8_t *data, size_t size, const BLKSTKPTR *members, int count,
                            BLKSTKPTR *rows, double *keys) {
  if (size_ == 0) return false;
  data_ = data;
  // A null buffer reads as empty, so every member still gets its row copied and the missing key.
  length_ = data != nullptr ? size : 0;
  at_ = 0;
  if (column_ == 14) ReadReferenceChanges();
  for (int m = 0; m < count; ++m) {
    rows[m] = members[m];
    rows[m].ChangeTick = 0;
    rows[m].ChangeMask = 0;
    keys[m] = missing_;
    Record r;
    // The record is consumed before the instrument lookup, so a member that is not found still
    // uses up its record and later records stay aligned with their members.
    if (!NextRecord(r)) continue;
    RankingInstrument in;
    if (!sources_.Find(rows[m].market, rows[m].index, in)) continue;
    const double key = KeyOf(r, in);
    keys[m] = std::isfinite(key) ? key : missing_;
  }
  return true;
}

void RankingKeyReader::ReadReferenceChanges() {
  Record r;
  if (NextRecord(r) && !rankingkeys::PercentChange(r.a, r.b, change1000_)) change1000_ = 0;
  if (NextRecord(r) && !rankingkeys::PercentChange(r.a, r.b, change1001_)) change1001_ = 0;
  if (!std::isfinite(change1000_)) change1000_ = 0;
  if (!std::isfinite(change1001_)) change1001_ = 0;
}

bool RankingKeyReader::NextRecord(Record &r) {
  const size_t size = static_cast<size_t>(size_);
  // Compares the remaining length instead of at_ + size, so the sum never overflows; a trailing
  // partial record is not read.
  if (at_ > length_ || length_ - at_ < size) return false;
  r = ParseRankingRecord(data_ + at_, size_);
  at_ += size;
  return true;
}

double RankingKeyReader::KeyOf(const Record &r, const RankingInstrument &in) {
  using rankingkeys::InRange;
  const int c = column_;
  if (InRange(c, 2, 6) || InRange(c, 25, 27) || c == 45 || c == 60 || c == 88 || c == 89) {
    return PriceKey(r, in);
  }
  if (c == 59 || c == 61) return r.a;
  if (c == 7 || c == 8 || c == 24 || c == 28 || c == 29 || c == 13 || c == 20 || c == 30) {
    return VolumeKey(r, in);
  }
  if (c == 10 || c == 11 || c == 12) return ChangeKey(r, in);
  if (c == 14) return StrengthKey(r, in);
  if (c == 21) return FastChangeKey(r);
  if (InRange(c, 62, 73)) return BondKey(r, in);
  return OptionKey(r, in);
}

// 2-6, 25-27, 45, 60 the price; 88, 89 the price with the tax factor.
double RankingKeyReader::PriceKey(const Record &r, const RankingInstrument &in) const {
  const uint32_t divisor = in.name->priceDivisor;
  if (divisor == 0 || r.a == 0) return missing_;
  const double price = rankingkeys::Valid(r.a) / static_cast<double>(divisor);
  if (column_ == 88 || column_ == 89) return sources_.TaxRate(in) * price;
  return price;
}

// 10 change, 11 change in percent, 12 amplitude in percent.
double RankingKeyReader::ChangeKey(const Record &r, const RankingInstrument &in) const {
  using rankingkeys::Valid;
  double out = 0;
  if (column_ == 10) {
    const uint32_t divisor = in.name->priceDivisor;
    if (r.a == 0 || divisor == 0) return missing_;
    return Valid(r.a) / static_cast<double>(divisor) - Valid(r.b) / static_cast<double>(divisor);
  }
  if (column_ == 11) return rankingkeys::PercentChange(r.a, r.b, out) ? out : missing_;
  if (Valid(r.a) == 0 || Valid(r.b) == 0 || Valid(r.c) == 0) return missing_;
  return (static_cast<double>(Valid(r.a)) - Valid(r.b)) * 100.0 / Valid(r.c);
}

// 7, 24, 28, 29 per volume unit; 8 the amount; 13 volume ratio; 20 the
// bid-ask balance; 30 the open-interest change of futures-type markets.
double RankingKeyReader::VolumeKey(const Record &r, const RankingInstrument &in) const {
  switch (column_) {
    case 8: return r.x;
    case 13:
      if (!(r.y > 0.01 && r.y < 100000000.0) || in.kind == nullptr) return missing_;
      // Scales by elapsed minutes: totalMinutes 240, x 5000, y 100 and currentMinuteIndex 59 give
      // 240 * 5000 / 100 / 60 = 200; the +1 keeps the first minute from dividing by zero.
      return in.kind->totalMinutes * r.x / r.y / (in.kind->currentMinuteIndex + 1);
    // x 300 and y 100 give (300 - 100) * 100 / 400 = 50.
    case 20: return r.x + r.y != 0 ? (r.x - r.y) * 100 / (r.x + r.y) : missing_;
    case 30:
      if (in.marketType != 1 && in.marketType != 4 && in.marketType != 5) return missing_;
      // Both fields are taken as unsigned and subtracted as doubles, so the difference can be
      // negative without wrapping.
      return static_cast<double>(static_cast<uint32_t>(r.a)) - static_cast<uint32_t>(r.b);
    default: {
      // A trade unit of 0 is read as 1 to avoid dividing by zero.
      const uint16_t unit = in.name->tradeUnit != 0 ? in.name->tradeUnit : 1;
      return r.x / unit;
    }
  }
}

// The change against the stock market's own reference change; 0 outside
// the two stock markets.
double RankingKeyReader::StrengthKey(const Record &r, const RankingInstrument &in) const {
  // Instruments of other markets get 0 rather than the missing key, so they all share one value.
  if (in.marketCode != 1000 && in.marketCode != 1001) return 0;
  double change = 0;
  if (!rankingkeys::PercentChange(r.a, r.b, change)) return missing_;
  // An own change of 5 percent against a reference of 2 gives 3.
  return change - (in.marketCode == 1000 ? change1000_ : change1001_);
}

// The fast change, also kept in the quote of the record's own instrument
// when the reference names one.
double RankingKeyReader::FastChangeKey(const Record &r) const {
  double change = 0;
  if (!rankingkeys::PercentChange(r.a, r.b, change) || !std::isfinite(change)) change = 0;
  RankingInstrument named;
  // The quote written is that of the instrument the record names, found by its own market code and
  // index, which need not be the member being keyed.
  if (sources_.FindByCode(r.marketCode, r.index, named)) named.quote->fastChange = static_cast<float>(change);
  return change;
}

// 62 yield, 64 full price, 65 basis points; 66-73 against the
// treasury-futures contracts.
double RankingKeyReader::BondKey(const Record &r, const RankingInstrument &in) const {
  if (r.a == 0 && r.b == 0) return missing_;
  // Falls back to the second price when the first is 0; column 65 still measures that price's
  // yield against b's.
  const int32_t stored = r.a != 0 ? r.a : r.b;
  if (column_ >= 66) {
    double out = 0;
    return sources_.TreasuryFuturesValue(in, column_, stored, out) ? out : missing_;
  }
  const uint32_t divisor = in.name->priceDivisor;
  if (divisor == 0 || !in.hasBondInfo) return missing_;
  const double price = rankingkeys::Valid(stored) / static_cast<double>(divisor);
  switch (column_) {
    case 62: return sources_.BondYield(in, price);
    case 64: return price + sources_.AccruedInterest(in);
    case 65: {
      const double ref = rankingkeys::Valid(r.b) / static_cast<double>(divisor);
      return (sources_.BondYield(in, price) - sources_.BondYield(in, ref)) * 10000;
    }
    default: return missing_;
  }
}

// 84-86 the record's value for an option; 75, 82, 83, 87 from the option
// calculator once the record's prices (and delta) are in the stores.
double RankingKeyReader::OptionKey(const Record &r, const RankingInstrument &in) const {
  if (column_ >= 84 && column_ <= 86) return sources_.HasOptionData(in) ? r.x : missing_;
  if (r.a == 0 && r.b == 0) return missing_;
  // The record's prices go into the instrument's quote before the calculator runs, so its result
  // reflects them; a zero field leaves the stored value as it is.
  if (r.a != 0) in.quote->last = r.a;
  if (r.b != 0) in.quote->preSettle = r.b;
  if (column_ == 87) sources_.StoreDelta(in, r.y);
  double out = 0;
  if (!sources_.OptionValue(in, column_, out)) return missing_;
  if (column_ == 75 && !(out > 0)) return missing_;
  return out;
}
