// The quote table's ranking-result reader on an arbitrary file, for every
// sort column in both directions, over a block whose members may name
// instruments that do not exist. The instruments live in a world of their
// own: two markets of four instruments.
//
// Input: byte 0 the member count (0-63), then two bytes per member (market
// index, instrument index), then the result file.
//
// Besides memory errors the target checks: a column without key rules
// writes nothing; otherwise every row is its member with the change fields
// cleared, every key is finite, rows past the count are untouched, and the
// rows once ranked are in key order.
//
// The same file then goes through the ranking view's reader for every tag:
// every row gets a finite value, no more records are counted than the file holds,
// the lists ranked from the values are in order, and the view's one-sweep
// sort leaves the arrays exactly as the bubble passes do.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "quotetable/Ranking/RankingKeyReader.h"
#include "quotetable/Ranking/RowSorts.h"
#include "views/Integsort/RankingLists.h"
#include "views/Integsort/RankingSort.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr int kMarkets = 2;
constexpr int kInstruments = 4;

class FuzzSources : public RankingSources {
 public:
  FuzzSources() {
    std::memset(static_cast<void *>(names_), 0, sizeof names_);
    std::memset(static_cast<void *>(quotes_), 0, sizeof quotes_);
    std::memset(static_cast<void *>(kinds_), 0, sizeof kinds_);
    for (int m = 0; m < kMarkets; ++m) {
      for (int i = 0; i < kInstruments; ++i) {
        names_[m][i].priceDivisor = i == 3 ? 0 : 100;  // one without a divisor
        names_[m][i].tradeUnit = static_cast<uint16_t>(i);
      }
      kinds_[m].totalMinutes = 240;
      kinds_[m].currentMinuteIndex = static_cast<int16_t>(m == 0 ? -1 : 30);
    }
  }
  bool Find(uint32_t market, uint32_t index, RankingInstrument &out) const override {
    if (market >= kMarkets || index >= kInstruments) return false;
    out.name = &names_[market][index];
    out.quote = &quotes_[market][index];
    out.kind = index == 2 ? nullptr : &kinds_[market];
    out.marketCode = static_cast<int16_t>(market == 0 ? 1000 : 2200);
    out.marketType = static_cast<uint8_t>(market);
    out.market = static_cast<uint8_t>(market);
    out.index = static_cast<uint16_t>(index);
    out.hasBondInfo = index != 1;
    return true;
  }
  bool FindByCode(int32_t code, uint32_t index, RankingInstrument &out) const override {
    if (code == 1000) return Find(0, index, out);
    if (code == 2200) return Find(1, index, out);
    return false;
  }
  double BondYield(const RankingInstrument &, double price) const override { return price / 100; }
  double AccruedInterest(const RankingInstrument &) const override { return 1.5; }
  bool TreasuryFuturesValue(const RankingInstrument &, int, int32_t price, double &out) const override {
    out = price / 7.0;
    return price % 2 == 0;
  }
  bool OptionValue(const RankingInstrument &option, int, double &out) const override {
    out = option.quote->last / 3.0 - deltas_[option.market][option.index];
    return option.quote->preSettle != 0;
  }
  bool HasOptionData(const RankingInstrument &option) const override { return option.index % 2 == 0; }
  void StoreDelta(const RankingInstrument &option, double delta) const override {
    deltas_[option.market][option.index] = delta;
  }
  double TaxRate(const RankingInstrument &) const override { return 1.17; }

 private:
  mutable StkNameRecord names_[kMarkets][kInstruments];
  mutable StkQuoteRecord quotes_[kMarkets][kInstruments];
  mutable MarketKindRecord kinds_[kMarkets];
  mutable double deltas_[kMarkets][kInstruments] = {};
};

constexpr uint8_t kCanary = 0xA5;

void CheckRows(const std::vector<BLKSTKPTR> &members, const std::vector<BLKSTKPTR> &rows, int count) {
  for (int m = 0; m < count; ++m) {
    BLKSTKPTR expected = members[static_cast<size_t>(m)];
    expected.ChangeTick = 0;
    expected.ChangeMask = 0;
    Check(std::memcmp(&expected, &rows[static_cast<size_t>(m)], sizeof expected) == 0);
  }
  const uint8_t *past = reinterpret_cast<const uint8_t *>(rows.data() + count);
  for (size_t i = 0; i < sizeof(BLKSTKPTR); ++i) Check(past[i] == kCanary);
}

void RunColumn(const FuzzSources &sources, int column, bool descending, const uint8_t *file, size_t size,
               const std::vector<BLKSTKPTR> &members) {
  const int count = static_cast<int>(members.size());
  std::vector<BLKSTKPTR> rows(members.size() + 1);
  std::memset(static_cast<void *>(rows.data()), kCanary, rows.size() * sizeof(BLKSTKPTR));
  std::vector<double> keys(members.size() + 1, 42.0);
  RankingKeyReader reader(sources, column, descending);
  const bool read = reader.Read(file, size, members.data(), count, rows.data(), keys.data());
  Check(read == (RankingRecordSize(column) != 0));
  if (!read) {
    for (double k : keys) Check(k == 42.0);
    return;
  }
  CheckRows(members, rows, count);
  for (int m = 0; m < count; ++m) Check(std::isfinite(keys[static_cast<size_t>(m)]));
  Check(keys[members.size()] == 42.0);
  RankRowsByKeys(rows.data(), keys.data(), count, descending);
  for (int m = 1; m < count; ++m) {
    const double a = keys[static_cast<size_t>(m - 1)];
    const double b = keys[static_cast<size_t>(m)];
    Check(descending ? a >= b : a <= b);
  }
}

void RunViewTag(int tag, const uint8_t *file, size_t size, int count) {
  std::vector<StkQuoteRecord> quotes(static_cast<size_t>(count) + 1);
  std::vector<StkQuoteRecord *> rows(static_cast<size_t>(count) + 1);
  for (size_t i = 0; i < quotes.size(); ++i) {
    std::memset(static_cast<void *>(&quotes[i]), 0, sizeof quotes[i]);
    rows[i] = i % 5 == 4 ? nullptr : &quotes[i];  // some rows skipped
  }
  std::vector<double> values(static_cast<size_t>(count) + 1, 42.0);
  const int read = ranking::ReadValues(tag, file, size, rows.data(), count, {240, count % 3 - 1}, values.data());
  Check(values[static_cast<size_t>(count)] == 42.0);
  const int bytes = ranking::RecordBytes(tag);
  if (bytes == 0) {
    Check(read == -1);
    for (double v : values) Check(v == 42.0);
    return;
  }
  Check(read >= 0 && read <= count && static_cast<size_t>(read) <= size / static_cast<size_t>(bytes));
  for (int i = read; i < count; ++i) Check(values[static_cast<size_t>(i)] == ranking::FallbackValue(tag));
  for (int i = 0; i < count; ++i) Check(std::isfinite(values[static_cast<size_t>(i)]));
  std::vector<STKPTR> handles(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) handles[static_cast<size_t>(i)].index = static_cast<uint16_t>(i);
  std::vector<STKPTR> sweptHandles = handles;
  std::vector<double> sweptValues = values;
  ranking::PassSorter sorter;
  for (bool descending : {true, false}) {
    const int ranked = ranking::RankedCount(count, 12);
    SortInstrumentsByValue(handles.data(), values.data(), count, ranked, descending);
    // The one sweep leaves the arrays exactly as the passes do.
    sorter.Sort(sweptHandles.data(), sweptValues.data(), count, ranked, descending);
    for (int i = 0; i < count; ++i) {
      const size_t k = static_cast<size_t>(i);
      Check(sweptHandles[k].index == handles[k].index && std::memcmp(&sweptValues[k], &values[k], sizeof(double)) == 0);
    }
    for (int i = 1; i < ranked; ++i) {
      const double a = values[static_cast<size_t>(i - 1)];
      const double b = values[static_cast<size_t>(i)];
      Check(descending ? !(a < b) : !(a > b));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const size_t count = data[0] % 64;
  if (size < 1 + 2 * count) return 0;
  std::vector<BLKSTKPTR> members(count);
  for (size_t m = 0; m < count; ++m) {
    BLKSTKPTR &b = members[m];
    std::memset(static_cast<void *>(&b), 0, sizeof b);
    b.market = data[1 + 2 * m] % 4;
    b.index = data[2 + 2 * m] % 8;
    b.position = static_cast<uint16_t>(m);
    b.ChangeTick = 7;
    b.ChangeMask = 0xFF;
  }
  const uint8_t *file = data + 1 + 2 * count;
  const size_t fileSize = size - 1 - 2 * count;
  const FuzzSources sources;
  for (int column = 0; column < 92; ++column) {
    for (bool descending : {true, false}) RunColumn(sources, column, descending, file, fileSize, members);
  }
  for (int tag = 0; tag <= 7; ++tag) RunViewTag(tag, file, fileSize, static_cast<int>(count));
  return 0;
}
