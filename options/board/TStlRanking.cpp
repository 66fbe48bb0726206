#include "options/board/TStlRanking.h"

#include <cmath>
#include <cstring>
#include <map>

#include "options/board/TStlSorts.h"
#include "quotetable/Ranking/RankingRecord.h"

namespace tstlranking {

constexpr int32_t kInvalidPrice = static_cast<int32_t>(0x80000000u);
constexpr int kReferenceRecordSize = 12;

int32_t V(int32_t v) { return v == kInvalidPrice ? 0 : v; }

bool OneOf(int c, std::initializer_list<int> set) {
  for (int x : set)
    if (x == c) return true;
  return false;
}

bool IsPriceColumn(int c) { return OneOf(c, {2, 3, 4, 5, 6, 25, 26, 27, 45, 60}); }

using Record = RankingRecord;

Record Parse(const uint8_t *p, int size) { return ParseRankingRecord(p, size); }

// (V(a) - V(b)) * 100 / V(b), when a and V(b) are not 0.
bool Percent(int32_t a, int32_t b, double &out) {
  if (a == 0 || V(b) == 0) return false;
  out = (static_cast<double>(V(a)) - V(b)) * 100.0 / V(b);
  return true;
}

class Reader {
 public:
  Reader(const RankingSources &sources, int column, bool descending)
      : sources_(sources), column_(column), missing_(TStlSentinel(descending)) {}

  void ReadReferences(const uint8_t *data, size_t size, size_t &at) {
    for (double *ref : {&ref1000_, &ref1001_}) {
      if (size - at < kReferenceRecordSize) return;
      const Record r = Parse(data + at, kReferenceRecordSize);
      at += kReferenceRecordSize;
      *ref = r.a > 0 && r.b > 0 ? (static_cast<double>(r.a) - r.b) * 100.0 / r.b : 0;
    }
  }

  double Value(const Record &r, const RankingInstrument &in) const {
    const double v = Compute(r, in);
    return std::isfinite(v) ? v : missing_;
  }

 private:
  double Compute(const Record &r, const RankingInstrument &in) const {
    const int c = column_;
    const uint32_t d = in.name->priceDivisor;
    double out = 0;
    if (IsPriceColumn(c)) return r.a != 0 && d != 0 ? V(r.a) / static_cast<double>(d) : missing_;
    if (c == 59 || c == 61) return r.a;
    if (OneOf(c, {7, 8, 24, 28, 29, 84, 85, 86})) return r.x;
    if (c == 10) return r.a != 0 && d != 0 ? (static_cast<double>(V(r.a)) - V(r.b)) / d : missing_;
    if (c == 11) return Percent(r.a, r.b, out) ? out : missing_;
    if (c == 14) return Strength(r, in);
    if (c == 21) return FastChange(r);
    if (c == 30) {
      const uint8_t t = in.marketType;
      return t == 1 || t == 4 || t == 5 ? static_cast<double>(r.a) - r.b : missing_;
    }
    if (c == 12) {
      if (V(r.a) == 0 || V(r.b) == 0 || V(r.c) == 0) return missing_;
      return (static_cast<double>(V(r.a)) - V(r.b)) * 100.0 / V(r.c);
    }
    if (c == 13) {
      if (!(r.y > 0.01 && r.y < 100000000.0) || in.kind == nullptr) return missing_;
      return in.kind->totalMinutes * r.x / r.y / (in.kind->currentMinuteIndex + 1);
    }
    if (c == 20) return r.x + r.y != 0 ? (r.x - r.y) * 100 / (r.x + r.y) : missing_;
    return OptionValue(r, in);
  }

  double Strength(const Record &r, const RankingInstrument &in) const {
    double change = 0;
    if (!Percent(r.a, r.b, change)) return missing_;
    if (in.marketCode == 1000) return change - ref1000_;
    if (in.marketCode == 1001) return change - ref1001_;
    return change;
  }

  // Kept also in the quote of the instrument the record's head names, once
  // that head is checked against the markets.
  double FastChange(const Record &r) const {
    double change = 0;
    if (!Percent(r.a, r.b, change) || !std::isfinite(change)) return missing_;
    RankingInstrument named;
    if (sources_.FindByCode(r.marketCode, r.index, named)) named.quote->fastChange = static_cast<float>(change);
    return change;
  }

  // 75, 82, 83, 87: the record's prices (and delta) go into the stores,
  // then the option calculator forms the value.
  double OptionValue(const Record &r, const RankingInstrument &in) const {
    if (r.a != 0 || r.b != 0) {
      if (r.a != 0) in.quote->last = r.a;
      if (r.b != 0) in.quote->preSettle = r.b;
      if (column_ == 87) sources_.StoreDelta(in, r.y);
    }
    double out = 0;
    if (!sources_.OptionValue(in, column_, out)) return missing_;
    if (column_ == 75 && !(out > 0)) return missing_;
    return out;
  }

  const RankingSources &sources_;
  int column_;
  double missing_;
  double ref1000_ = 0;
  double ref1001_ = 0;
};

}  // namespace tstlranking

int TStlRankingRecordSize(int c) {
  using tstlranking::OneOf;
  if (tstlranking::IsPriceColumn(c) || c == 59 || c == 61) return 8;
  if (OneOf(c, {7, 8, 24, 28, 29, 84, 85, 86, 10, 11, 14, 21, 30, 75, 82, 83})) return 12;
  if (c == 12) return 16;
  if (c == 13 || c == 20 || c == 87) return 20;
  return 0;
}

bool ReadTStlRanking(const RankingSources &sources, int column, bool descending, const uint8_t *data,
                     size_t size, const std::vector<TStlRankingCell> &cells, std::vector<double> &values) {
  values.assign(cells.size(), TStlSentinel(descending));
  const int recordSize = TStlRankingRecordSize(column);
  if (recordSize == 0) return false;
  // The requested cells by market and instrument index.
  std::map<uint32_t, size_t> wanted;
  std::vector<RankingInstrument> instruments(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!cells[i].present) continue;
    if (!sources.Find(cells[i].market, cells[i].index, instruments[i])) return false;
    wanted.emplace(static_cast<uint32_t>(cells[i].market) << 16 | cells[i].index, i);
  }
  if (data == nullptr) return true;
  tstlranking::Reader reader(sources, column, descending);
  size_t at = 0;
  if (column == 14) reader.ReadReferences(data, size, at);
  const size_t step = static_cast<size_t>(recordSize);
  for (; size - at >= step && !wanted.empty(); at += step) {
    const tstlranking::Record r = tstlranking::Parse(data + at, recordSize);
    RankingInstrument named;
    if (!sources.FindByCode(r.marketCode, r.index, named)) continue;
    const auto cell = wanted.find(static_cast<uint32_t>(named.market) << 16 | named.index);
    if (cell == wanted.end()) continue;
    values[cell->second] = reader.Value(r, instruments[cell->second]);
    wanted.erase(cell);
  }
  return true;
}
