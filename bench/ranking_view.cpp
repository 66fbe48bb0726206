// The ranking view's reading of one ranking file of 7,168 records per tag
// (values computed, the lists ranked with Q = 20 bubble passes, the rows
// made, the falling list for tags 1, 6 and 2) against reading the same file
// and std::partial_sort of its first field for the same Q (once per list
// the tag fills); "ratio" is the
// view's time over the baseline's. The market is kept in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "views/Integsort/RankingBook.h"

namespace {

// The header counts these as 7,168 records per tag.
constexpr int kRows = ranking::kMaxInstruments;
// The rows per pane go both to Load and to RankedCount, which yields the baseline's q.
constexpr int kRowsPerPane = 12;

class MemoryMarket : public RankingMarket {
 public:
  // Names run "S00000", "S00001" and so on. Last prices cycle through 97 values, 1000..1096,
  // against a pre-settle of 1000.
  MemoryMarket() : names_(kRows), quotes_(kRows) {
    for (int i = 0; i < kRows; ++i) {
      auto &n = names_[static_cast<size_t>(i)];
      std::memset(static_cast<void *>(&n), 0, sizeof n);
      std::snprintf(n.name, sizeof n.name, "S%05d", i);
      auto &q = quotes_[static_cast<size_t>(i)];
      std::memset(static_cast<void *>(&q), 0, sizeof q);
      q.last = 1000 + i % 97;
      q.preSettle = 1000;
    }
  }
  // Only market 0 has instruments; the other lookups index the vectors directly by h.index.
  int InstrumentCount(uint8_t market) const override { return market == 0 ? kRows : 0; }
  const StkNameRecord *Name(STKPTR h) const override { return &names_[h.index]; }
  StkQuoteRecord *Quote(STKPTR h) const override { return const_cast<StkQuoteRecord *>(&quotes_[h.index]); }
  bool LastPrice(STKPTR h, double &price) const override {
    // Stored prices carry two decimals, so a last of 1096 reads as 10.96.
    price = quotes_[h.index].last / 100.0;
    return true;
  }
  ranking::KindMinutes Minutes(STKPTR) const override { return {240, 100}; }

 private:
  std::vector<StkNameRecord> names_;
  std::vector<StkQuoteRecord> quotes_;
};

// Records with varied fields: int32 pairs and triples or doubles.
std::vector<uint8_t> FileOf(int tag) {
  // The first 4 bytes of each record stay zero. Double tags put a at offset 4 and, if a record is
  // at least 20 bytes, b at offset 12. Other tags copy size - 4 bytes of v. For i = 1 that gives a
  // = 3916, b = 3195, or ints 1374, 1031, 1000.
  const size_t size = static_cast<size_t>(ranking::RecordBytes(tag));
  std::vector<uint8_t> bytes(size * kRows);
  for (int i = 0; i < kRows; ++i) {
    uint8_t *r = bytes.data() + static_cast<size_t>(i) * size;
    const bool doubles = tag == ranking::kTagImbalance || tag == ranking::kTagVolumeRatio || tag == ranking::kTagAmount;
    if (doubles) {
      const double a = 1000 + (i * 7919) % 5003;
      const double b = 500 + (i * 104729) % 3001;
      std::memcpy(r + 4, &a, 8);
      if (size >= 20) std::memcpy(r + 12, &b, 8);
    } else {
      const int32_t v[3] = {1000 + (i * 7919) % 503, 1000 + (i * 31) % 101, 1000};
      std::memcpy(r + 4, v, size - 4);
    }
  }
  return bytes;
}

// Each call makes a fresh folder holding "1.tmp" and aborts if the folder, open or full write
// fails.
std::string WriteTemp(const std::vector<uint8_t> &bytes) {
  char folder[] = "/tmp/zk-rankview-XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  const std::string path = std::string(folder) + "/1.tmp";
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
  return path;
}

// Returns the bytes read, or 0 if the file can't be opened.
size_t ReadAll(const std::string &path, std::vector<uint8_t> &buffer) {
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  const size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
  std::fclose(f);
  return got;
}

void BM_RankingViewLoad(benchmark::State &state) {
  const int tag = static_cast<int>(state.range(0));
  const std::string path = WriteTemp(FileOf(tag));
  const size_t recordBytes = static_cast<size_t>(ranking::RecordBytes(tag));
  MemoryMarket market;
  std::vector<BLKSTKPTR> members(kRows);
  // Member i points at instrument i; its position stays zero.
  for (int i = 0; i < kRows; ++i) {
    members[static_cast<size_t>(i)] = BLKSTKPTR{};
    members[static_cast<size_t>(i)].index = static_cast<uint16_t>(i);
  }
  RankingBook book(market);
  book.SetMembers(members.data(), kRows);
  std::vector<uint8_t> buffer(recordBytes * kRows);
  std::vector<int32_t> values(kRows);
  const int q = ranking::RankedCount(kRows, kRowsPerPane);
  // Tags 1, 6 and 2 fill a second, lowest-first list: the baseline sorts twice too.
  const bool twoLists = tag == ranking::kTagChange || tag == ranking::kTagFastChange || tag == ranking::kTagImbalance;
  double loadSeconds = 0;
  double baseSeconds = 0;
  for (auto _ : state) {
    const double t0 = bench::NowSeconds();
    const size_t got = ReadAll(path, buffer);
    book.Load(tag, buffer.data(), got, kRowsPerPane);
    const double t1 = bench::NowSeconds();
    const size_t again = ReadAll(path, buffer);
    // Only the first field of each record, at offset 4, feeds the baseline.
    for (size_t i = 0; i + recordBytes <= again; i += recordBytes) {
      std::memcpy(&values[i / recordBytes], buffer.data() + i + 4, 4);
    }
    std::partial_sort(values.begin(), values.begin() + q, values.end(), [](int32_t a, int32_t b) { return a > b; });
    // The second ascending pass stands in for the lowest-first list those tags fill.
    if (twoLists) std::partial_sort(values.begin(), values.begin() + q, values.end());
    const double t2 = bench::NowSeconds();
    benchmark::DoNotOptimize(book.Rows(0).data());
    benchmark::DoNotOptimize(values.data());
    loadSeconds += t1 - t0;
    baseSeconds += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  std::remove(path.c_str());
  // Stripping the six characters of "/1.tmp" leaves the mkdtemp folder, which is removed after its
  // file.
  std::remove(path.substr(0, path.size() - 6).c_str());
  if (baseSeconds > 0) state.counters["ratio"] = loadSeconds / baseSeconds;
}
BENCHMARK(BM_RankingViewLoad)->DenseRange(1, 6)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
