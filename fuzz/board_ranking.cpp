// The option board's reading of a ranking reply on an arbitrary file, for
// every sort column in both directions, over request cells that may name
// instruments that do not exist, then its value sort. The instruments live
// in a world of their own: three markets (codes 1000, 1001 and 2101) of
// four instruments.
//
// Input: byte 0 the sort column, byte 1 bit 0 the direction, byte 2 the
// cell count (0-31), then three bytes per cell (bit 0 of the first: the row
// has a cell; market index; instrument index), then the reply.
//
// Besides memory errors the target checks: one value per cell, every
// value finite, rows without a cell at the sentinel; false exactly when the
// column has no layout or a cell names no instrument; after the sort the
// values are in order and each key still carries its value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "options/board/TStlRanking.h"
#include "options/board/TStlSorts.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr int kMarkets = 3;
constexpr int kInstruments = 4;
constexpr int16_t kCodes[kMarkets] = {1000, 1001, 2101};

class FuzzSources : public RankingSources {
 public:
  FuzzSources() {
    std::memset(static_cast<void *>(names_), 0, sizeof names_);
    std::memset(static_cast<void *>(quotes_), 0, sizeof quotes_);
    std::memset(static_cast<void *>(kinds_), 0, sizeof kinds_);
    for (int m = 0; m < kMarkets; ++m) {
      for (int i = 0; i < kInstruments; ++i) names_[m][i].priceDivisor = i == 3 ? 0 : 10;
      kinds_[m].totalMinutes = 240;
      kinds_[m].currentMinuteIndex = static_cast<int16_t>(m == 0 ? -1 : 30);
    }
  }
  bool Find(uint32_t market, uint32_t index, RankingInstrument &out) const override {
    if (market >= kMarkets || index >= kInstruments) return false;
    out.name = &names_[market][index];
    out.quote = &quotes_[market][index];
    out.kind = index == 2 ? nullptr : &kinds_[market];
    out.marketCode = kCodes[market];
    out.marketType = static_cast<uint8_t>(market * 2);  // 0, 2, 4
    out.market = static_cast<uint8_t>(market);
    out.index = static_cast<uint16_t>(index);
    return true;
  }
  bool FindByCode(int32_t code, uint32_t index, RankingInstrument &out) const override {
    for (int m = 0; m < kMarkets; ++m) {
      if (kCodes[m] == code) return Find(static_cast<uint32_t>(m), index, out);
    }
    return false;
  }
  double BondYield(const RankingInstrument &, double) const override { return 0; }
  double AccruedInterest(const RankingInstrument &) const override { return 0; }
  bool TreasuryFuturesValue(const RankingInstrument &, int, int32_t, double &) const override { return false; }
  bool OptionValue(const RankingInstrument &option, int, double &out) const override {
    out = option.quote->last / 3.0 - deltas_[option.market][option.index];
    return option.quote->preSettle != 0;
  }
  bool HasOptionData(const RankingInstrument &) const override { return true; }
  void StoreDelta(const RankingInstrument &option, double delta) const override {
    deltas_[option.market][option.index] = delta;
  }
  double TaxRate(const RankingInstrument &) const override { return 1; }

 private:
  mutable StkNameRecord names_[kMarkets][kInstruments];
  mutable StkQuoteRecord quotes_[kMarkets][kInstruments];
  mutable MarketKindRecord kinds_[kMarkets];
  mutable double deltas_[kMarkets][kInstruments] = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3) return 0;
  const int column = data[0];
  const bool descending = (data[1] & 1) != 0;
  const size_t count = data[2] % 32;
  if (size < 3 + 3 * count) return 0;
  std::vector<TStlRankingCell> cells(count);
  bool allFound = true;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t *c = data + 3 + 3 * i;
    cells[i] = {(c[0] & 1) != 0, c[1], c[2]};
    if (cells[i].present && (c[1] >= kMarkets || c[2] >= kInstruments)) allFound = false;
  }
  const size_t head = 3 + 3 * count;
  const FuzzSources sources;
  std::vector<double> values;
  const bool read = ReadTStlRanking(sources, column, descending, data + head, size - head, cells, values);
  Check(read == (TStlRankingRecordSize(column) != 0 && allFound));
  Check(values.size() == count);
  const double sentinel = TStlSentinel(descending);
  for (size_t i = 0; i < count; ++i) {
    Check(std::isfinite(values[i]));
    if (!cells[i].present || !read) Check(values[i] == sentinel);
  }
  std::vector<int32_t> keys(count);
  std::map<int32_t, double> carried;
  for (size_t i = 0; i < count; ++i) {
    keys[i] = static_cast<int32_t>(i);
    carried[keys[i]] = values[i];
  }
  TStlSortByValue(keys.data(), values.data(), static_cast<int>(count), descending);
  for (size_t i = 0; i < count; ++i) {
    Check(carried[keys[i]] == values[i]);
    if (i > 0) Check(descending ? values[i - 1] >= values[i] : values[i - 1] <= values[i]);
  }
  return 0;
}
