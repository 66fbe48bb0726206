// The keyboard wizard per keystroke over 20,000 instruments (one stock
// market, one futures market with mapped codes, names of two Chinese
// characters and digits), against a case-insensitive prefix scan of the
// same codes. "ratio" is the wizard's time over the scan's, both measured
// in the same iterations; the wizard's time covers SearchAll, the list
// refill and the column fit that one typed character runs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "quotetable/Smtkb/Smtkb.h"

namespace {

// Instruments per market; also each market's capacity and the instrumentCount that Setup checks.
constexpr int kPerMarket = 10000;
// Indexed by state.range(0); DenseRange(0, 4) covers exactly these five, so adding one also needs
// the range widened.
constexpr const char *kKeystrokes[] = {"c", "cu", "600", "cu5", "tg"};

// Clears the field, then copies at most size - 1 bytes, so the text always ends in NUL and is cut
// when longer: "SHFE" in an 8-byte field leaves four zeros.
void Text(char *field, size_t size, const std::string &text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// Zeroed first so unset fields read 0; the folder text doubles as the name and names the Zenk/data
// subfolder that Setup writes.
MarketInfoRecord Market(int16_t code, uint8_t type, const char *folder) {
  MarketInfoRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  r.code = code;
  r.type = type;
  Text(r.name, sizeof r.name, folder);
  Text(r.folder, sizeof r.folder, folder);
  r.timeZone = 8;
  r.capacity = kPerMarket;
  r.kindCount = 1;
  r.dayOpen = 900;
  r.dayClose = 1500;
  r.kinds[0].type = type == 1 ? 100 : 1;
  Text(r.kinds[0].name, sizeof r.kinds[0].name, "k");
  r.kinds[0].sessionCount = 1;
  r.kinds[0].sessionOpen[0] = 930;
  r.kinds[0].sessionClose[0] = 1500;
  Text(r.ext, sizeof r.ext, "zk");
  return r;
}

// Two first-level characters per name, spread over the letters.
std::string Name(int i) {
  std::string name;
  // Lead bytes run 0xB0..0xD6 and trail bytes 0xA1..0xFE; i = 40 gives B1 A2 B5 A4, then "40".
  name += static_cast<char>(0xB0 + i % 39);
  name += static_cast<char>(0xA1 + i / 39 % 94);
  name += static_cast<char>(0xB0 + i / 7 % 39);
  name += static_cast<char>(0xA1 + i / 13 % 94);
  return name + std::to_string(i % 100);
}

std::string Bytes(const void *data, size_t size) { return std::string(static_cast<const char *>(data), size); }

struct Setup {
  bench::ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  std::vector<std::string> codes;
  bool ok = false;

  Setup() {
    GetMarketLoadHooks() = MarketLoadHooks{};
    const std::vector<MarketInfoRecord> markets = {Market(1000, 0, "SH"), Market(2200, 1, "SHFE")};
    // A 10-byte header (8 stamp bytes, byte 8 set to 2, byte 9 zero), then all kMaxMarkets slots,
    // of which only the first two are filled.
    std::string info(10, '\0');
    std::memcpy(info.data(), "STAMP_01", 8);
    info[8] = 2;
    std::vector<MarketInfoRecord> slots(kMaxMarkets);
    std::memset(static_cast<void *>(slots.data()), 0, slots.size() * sizeof(MarketInfoRecord));
    slots[0] = markets[0];
    slots[1] = markets[1];
    tree.Write("Zenk/cfg/mkinfo.cfg", info + Bytes(slots.data(), slots.size() * sizeof(MarketInfoRecord)));
    tree.Write("Zenk/data/ver.id", std::string("\2\0\0\0", 4));
    const char *products[] = {"cu", "al", "zn", "rb", "au", "ag", "ru", "fu", "bu", "hc"};
    std::vector<StkNameRecord> stocks(kPerMarket), futures(kPerMarket);
    std::vector<MappedCodeRecord> mapped(kPerMarket);
    for (int i = 0; i < kPerMarket; ++i) {
      std::memset(static_cast<void *>(&stocks[i]), 0, sizeof stocks[i]);
      std::memset(static_cast<void *>(&futures[i]), 0, sizeof futures[i]);
      // Even i gives 600000..604999 and odd i gives 000000..004999, so "600" prefixes exactly the
      // 5000 even-index codes.
      const std::string stock =
          i % 2 == 0 ? std::to_string(600000 + i / 2) : std::to_string(1000000 + i / 2).substr(1);
      // Contracts of this decade and the last: "cu5" completes to "cu15"
      // or "cu25" by the clock.
      const std::string future = std::string(products[i % 10]) + std::to_string(1600 + i / 10);
      Text(stocks[i].code, sizeof stocks[i].code, stock);
      Text(stocks[i].name, sizeof stocks[i].name, Name(i));
      Text(futures[i].code, sizeof futures[i].code, future);
      Text(futures[i].name, sizeof futures[i].name, Name(i + 7));
      Text(mapped[i].code, sizeof mapped[i].code, future);
      stocks[i].priceDivisor = futures[i].priceDivisor = 100;
      // Stock then future for each i: the scan's 20000 codes.
      codes.push_back(stock);
      codes.push_back(future);
    }
    tree.Write("Zenk/data/SH/nametbl.zk", Bytes(stocks.data(), stocks.size() * sizeof(StkNameRecord)));
    tree.Write("Zenk/data/SHFE/nametbl.zk", Bytes(futures.data(), futures.size() * sizeof(StkNameRecord)));
    tree.Write("Zenk/data/SHFE/nametble.zk", Bytes(mapped.data(), mapped.size() * sizeof(MappedCodeRecord)));
    io = std::make_unique<TDataIO>();
    // Only the stock market's load is checked.
    ok = io->Succeeded() && GetMarketData(0) != nullptr && GetMarketData(0)->instrumentCount == kPerMarket;
  }
  // io goes before the tables are cleared; the tree, destroyed after this body, then restores the
  // folder and removes the files.
  ~Setup() {
    io.reset();
    ClearMarketTables();
  }
};

// Only ASCII a..z move, by 32; digits and bytes of 0x80 and up pass unchanged.
char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Counts codes whose first t.size() characters match under FoldCase; shorter codes are skipped so
// code[k] stays in range. "cu" counts the 1000 cu contracts.
int PrefixScan(const std::vector<std::string> &codes, const std::string &t) {
  int hits = 0;
  for (const std::string &code : codes) {
    if (code.size() < t.size()) continue;
    size_t k = 0;
    while (k < t.size() && FoldCase(code[k]) == FoldCase(t[k])) ++k;
    hits += k == t.size();
  }
  return hits;
}

void BM_SmartKBKeystroke(benchmark::State &state) {
  Setup setup;
  if (!setup.ok) {
    state.SkipWithError("the markets could not be loaded");
    return;
  }
  const std::string typed = kKeystrokes[state.range(0)];
  TSmartKB kb(nullptr);
  double wizardNs = 0, scanNs = 0;
  int rows = 0, hits = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    kb.Edit1->Text = typed;
    const double t1 = bench::NowNs();
    hits = PrefixScan(setup.codes, typed);
    const double t2 = bench::NowNs();
    benchmark::DoNotOptimize(hits);
    // rows is read before clearing; clearing outside the timers makes each iteration type the
    // whole text into an empty box.
    rows = kb.RowCount();
    kb.Edit1->Text = "";
    wizardNs += t1 - t0;
    scanNs += t2 - t1;
    // With UseManualTime this makes the wizard's span alone the reported time.
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.SetLabel(typed);
  state.counters["wizard_us"] = wizardNs / n / 1000;
  state.counters["scan_us"] = scanNs / n / 1000;
  state.counters["ratio"] = scanNs > 0 ? wizardNs / scanNs : 0;
  state.counters["rows"] = rows;
  state.counters["matched"] = kb.MatchedCount();
}
BENCHMARK(BM_SmartKBKeystroke)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
