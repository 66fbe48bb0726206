// The quote table's sorts over 7,168 rows:
// - a local sort by block position of rows in reverse order, against
//   std::sort of the same positions as plain keys; "ratio" is the table's
//   sort over the keys' sort;
// - applying a ranking result of 7,168 price records (read from the file,
//   keys computed from the records, rows ranked), against reading the same
//   file and std::sort of its prices; "ratio" likewise.
// Rows name the instruments of one market of 7,168 instruments, kept in
// memory only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "core/base/FileIO.h"
#include "market/blocks/BlockGroup.h"
#include "quotetable/Ranking/RankingKeyReader.h"
#include "quotetable/Ranking/RowSorts.h"

namespace {

// One count serves as rows, block members, instruments and price records, and each index is stored
// as a uint16_t; 7,168 fits easily in that range.
constexpr int kRows = 7168;

// One market of kRows instruments, each with a price divisor of 100.
class BenchSources : public RankingSources {
 public:
  // Each name record is zeroed and given a price divisor of 100. The quote records are left as the
  // vector constructs them.
  BenchSources() : names_(kRows), quotes_(kRows) {
    for (auto &n : names_) {
      std::memset(static_cast<void *>(&n), 0, sizeof n);
      n.priceDivisor = 100;
    }
  }
  // Only market 0 with an index below kRows resolves. Every hit reports market code 2200 and
  // market type 1, the same code PriceFile writes. The const_casts hand out writable pointers into
  // this object's own vectors, so they stay valid only while the sources live.
  bool Find(uint32_t market, uint32_t index, RankingInstrument &out) const override {
    if (market != 0 || index >= kRows) return false;
    out.name = const_cast<StkNameRecord *>(&names_[index]);
    out.quote = const_cast<StkQuoteRecord *>(&quotes_[index]);
    out.marketCode = 2200;
    out.marketType = 1;
    out.index = static_cast<uint16_t>(index);
    return true;
  }
  // The code is ignored and the lookup goes by index in market 0, so a record with index i always
  // lands on row i.
  bool FindByCode(int32_t, uint32_t index, RankingInstrument &out) const override { return Find(0, index, out); }
  // The remaining lookups are fixed: zero yield and interest, no futures or option value, no
  // option data, a tax rate of 1, and Delta is discarded.
  double BondYield(const RankingInstrument &, double) const override { return 0; }
  double AccruedInterest(const RankingInstrument &) const override { return 0; }
  bool TreasuryFuturesValue(const RankingInstrument &, int, int32_t, double &) const override { return false; }
  bool OptionValue(const RankingInstrument &, int, double &) const override { return false; }
  bool HasOptionData(const RankingInstrument &) const override { return false; }
  void StoreDelta(const RankingInstrument &, double) const override {}
  double TaxRate(const RankingInstrument &) const override { return 1; }

 private:
  std::vector<StkNameRecord> names_;
  std::vector<StkQuoteRecord> quotes_;
};

// Index and position both equal the row number, so sorting by position restores identity order.
// For example, row 7167 holds position 7167.
std::vector<BLKSTKPTR> Members() {
  std::vector<BLKSTKPTR> members(kRows);
  for (int i = 0; i < kRows; ++i) {
    members[static_cast<size_t>(i)] = BLKSTKPTR{};
    members[static_cast<size_t>(i)].index = static_cast<uint16_t>(i);
    members[static_cast<size_t>(i)].position = static_cast<uint16_t>(i);
  }
  return members;
}

void BM_LocalSortReverseRows(benchmark::State &state) {
  const std::vector<BLKSTKPTR> members = Members();
  std::vector<BLKSTKPTR> rows(kRows);
  std::vector<uint16_t> keys(kRows);
  std::vector<uint16_t> plain(kRows);
  double sortSeconds = 0;
  double baseSeconds = 0;
  for (auto _ : state) {
    // The previous iteration left rows ascending, so the reversed input is restored here, before
    // t0, and is not timed. Afterwards rows[0] holds position 7167.
    std::reverse_copy(members.begin(), members.end(), rows.begin());
    const double t0 = bench::NowSeconds();
    // Copying the keys counts toward the table's sort. The baseline's refill below happens before
    // t2 and is not timed.
    for (int i = 0; i < kRows; ++i) keys[static_cast<size_t>(i)] = rows[static_cast<size_t>(i)].position;
    StableSortRows(rows.data(), kRows, keys, [](uint16_t a, uint16_t b) { return a < b; });
    const double t1 = bench::NowSeconds();
    // This produces the same descending sequence as the reversed positions: plain[0] = 7167 and
    // plain[7167] = 0.
    for (int i = 0; i < kRows; ++i) plain[static_cast<size_t>(i)] = static_cast<uint16_t>(kRows - 1 - i);
    const double t2 = bench::NowSeconds();
    std::sort(plain.begin(), plain.end());
    const double t3 = bench::NowSeconds();
    benchmark::DoNotOptimize(rows.data());
    benchmark::DoNotOptimize(plain.data());
    sortSeconds += t1 - t0;
    baseSeconds += t3 - t2;
    // Only the table's sort becomes the iteration time; the baseline feeds only the ratio.
    state.SetIterationTime(t1 - t0);
  }
  // If the baseline never measured above zero, no ratio counter is set.
  if (baseSeconds > 0) state.counters["ratio"] = sortSeconds / baseSeconds;
}
BENCHMARK(BM_LocalSortReverseRows)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Price records of every row, prices in a shuffled order.
std::string PriceFile() {
  // Each record is 8 bytes in native byte order: int16 code 2200, uint16 index i, int32 price. The
  // seed steps as an unsigned linear congruence that wraps mod 2^32, so every run writes the same
  // file. Each price lies in 1000..100999.
  std::string bytes;
  uint32_t seed = 12345;
  for (int i = 0; i < kRows; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int16_t code = 2200;
    const uint16_t index = static_cast<uint16_t>(i);
    const int32_t price = static_cast<int32_t>(1000 + (seed >> 8) % 100000);
    bytes.append(reinterpret_cast<const char *>(&code), 2);
    bytes.append(reinterpret_cast<const char *>(&index), 2);
    bytes.append(reinterpret_cast<const char *>(&price), 4);
  }
  return bytes;
}

// Reads a whole file into buffer; the bytes read.
size_t ReadAll(const char *path, std::vector<uint8_t> &buffer) {
  // A handle of zero or below counts as failure and yields 0 bytes. At most buffer.size() bytes
  // are read; kRows * 8 holds the whole file. A negative read count also yields 0.
  const int32_t f = FileOpen(path, "rb", 0);
  if (f <= 0) return 0;
  const int32_t got = FileRead(f, buffer.data(), 1, buffer.size());
  FileClose(f);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

void BM_LoadRankingFile(benchmark::State &state) {
  bench::ProgramTree tree;
  tree.Write("ZenkUser/rank.tmp", PriceFile());
  const char *path = "..\\..\\ZenkUser\\rank.tmp";
  const std::vector<BLKSTKPTR> members = Members();
  const BenchSources sources;
  std::vector<BLKSTKPTR> rows(kRows);
  std::vector<double> keys(kRows);
  std::vector<uint8_t> buffer(static_cast<size_t>(kRows) * 8);
  std::vector<int32_t> prices(kRows);
  double loadSeconds = 0;
  double baseSeconds = 0;
  for (auto _ : state) {
    const double t0 = bench::NowSeconds();
    const size_t got = ReadAll(path, buffer);
    // The reader is built inside the timed span, so its setup counts toward the load.
    RankingKeyReader reader(sources, 6, true);
    reader.Read(buffer.data(), got, members.data(), kRows, rows.data(), keys.data());
    RankRowsByKeys(rows.data(), keys.data(), kRows, true);
    const double t1 = bench::NowSeconds();
    const size_t again = ReadAll(path, buffer);
    // Offset 4 skips the code and index, and i / 8 is the record number. On a short read, later
    // entries keep values from the previous iteration.
    for (size_t i = 0; i + 8 <= again; i += 8) std::memcpy(&prices[i / 8], buffer.data() + i + 4, 4);
    // The baseline sorts highest first over all kRows prices.
    std::sort(prices.begin(), prices.end(), [](int32_t a, int32_t b) { return a > b; });
    const double t2 = bench::NowSeconds();
    benchmark::DoNotOptimize(rows.data());
    benchmark::DoNotOptimize(prices.data());
    loadSeconds += t1 - t0;
    baseSeconds += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  if (baseSeconds > 0) state.counters["ratio"] = loadSeconds / baseSeconds;
}
BENCHMARK(BM_LoadRankingFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
