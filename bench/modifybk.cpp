// The user-block editor's code filter per keystroke over a 7,168-member
// block (one stock market, names of two Chinese characters and digits),
// against a case-insensitive prefix scan of the members' codes. "ratio" is
// the filter's time over the scan's, both measured in the same iterations;
// the filter's time covers the search and the refill of the candidate list
// that one typed character runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "quotetable/Modifybk/Modifybk.h"

namespace {

constexpr int kMembers = kMaxBlockMembers;
constexpr const char *kKeystrokes[] = {"6", "600", "6001", "tg", "zz"};

void Text(char *field, size_t size, const std::string &text) {
  std::memset(field, 0, size);
  // Clears the whole field first, then copies at most size - 1 bytes, so the text is always
  // zero-terminated and longer text is cut short.
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

MarketInfoRecord Market(int16_t code, const char *folder) {
  MarketInfoRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  r.code = code;
  Text(r.name, sizeof r.name, folder);
  Text(r.folder, sizeof r.folder, folder);
  r.timeZone = 8;
  r.capacity = kMembers;
  r.kindCount = 1;
  r.dayOpen = 900;
  r.dayClose = 1500;
  r.kinds[0].type = 1;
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
  name += static_cast<char>(0xB0 + i % 39);
  name += static_cast<char>(0xA1 + i / 39 % 94);
  name += static_cast<char>(0xB0 + i / 7 % 39);
  name += static_cast<char>(0xA1 + i / 13 % 94);
  // The digit suffix is i % 100, so member 123 ends in "23".
  return name + std::to_string(i % 100);
}

std::string Bytes(const void *data, size_t size) { return std::string(static_cast<const char *>(data), size); }

// One market of 7,168 shares, all of them members of one user block.
struct Setup {
  bench::ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  std::vector<std::string> codes;
  BlockRecord *block = nullptr;
  bool ok = false;

  Setup() {
    GetMarketLoadHooks() = MarketLoadHooks{};
    // A 10-byte header ("STAMP_01", then byte 8 set to 1 and byte 9 zero), followed by kMaxMarkets
    // zeroed slots of which only the first is filled.
    std::string info(10, '\0');
    std::memcpy(info.data(), "STAMP_01", 8);
    info[8] = 1;
    std::vector<MarketInfoRecord> slots(kMaxMarkets);
    std::memset(static_cast<void *>(slots.data()), 0, slots.size() * sizeof(MarketInfoRecord));
    slots[0] = Market(1000, "SH");
    tree.Write("Zenk/cfg/mkinfo.cfg", info + Bytes(slots.data(), slots.size() * sizeof(MarketInfoRecord)));
    tree.Write("Zenk/data/ver.id", std::string("\2\0\0\0", 4));
    std::vector<StkNameRecord> stocks(kMembers);
    for (int i = 0; i < kMembers; ++i) {
      std::memset(static_cast<void *>(&stocks[i]), 0, sizeof stocks[i]);
      // Even members get 600000 + i/2 (i = 4 gives "600002"); odd ones drop the leading 1 of
      // 1000000 + i/2 (i = 5 gives "000002"), so every code has six digits and half start with 6.
      const std::string code = i % 2 == 0 ? std::to_string(600000 + i / 2) : std::to_string(1000000 + i / 2).substr(1);
      Text(stocks[i].code, sizeof stocks[i].code, code);
      Text(stocks[i].name, sizeof stocks[i].name, Name(i));
      stocks[i].priceDivisor = 100;
      codes.push_back(code);
    }
    tree.Write("Zenk/data/SH/nametbl.zk", Bytes(stocks.data(), stocks.size() * sizeof(StkNameRecord)));
    io = std::make_unique<TDataIO>();
    // Returning here leaves ok false, and the benchmark then skips instead of measuring an empty
    // or partial market.
    if (!io->Succeeded() || GetMarketData(0) == nullptr || GetMarketData(0)->instrumentCount != kMembers) return;
    ClearBlocks(true);
    BlockGroupRecord *group = NewBlockGroup(kUserGroup, "group");
    block = NewBlock();
    if (group == nullptr || block == nullptr) return;
    // Each member points at instrument i of market 0, kind 0, with index and position both i, so
    // the block lists the name table in its own order.
    for (int i = 0; i < kMembers; ++i) {
      BLKSTKPTR &m = block->members[i];
      m = BLKSTKPTR{};
      m.market = 0;
      m.kind = 0;
      m.index = static_cast<uint16_t>(i);
      m.position = static_cast<uint16_t>(i);
    }
    block->count = kMembers;
    block->blockKind = kUserBlock;
    // ok is true only once the block has joined the user group.
    ok = AppendBlockToGroup(group, block->blockId);
  }
  ~Setup() {
    // Tears down in the reverse order of the constructor: blocks, then the loader, then the market
    // tables.
    ClearBlocks(true);
    io.reset();
    ClearMarketTables();
  }
};

// Only ASCII lower-case letters are raised; digits and bytes from 0x80 up pass unchanged.
char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

int PrefixScan(const std::vector<std::string> &codes, const std::string &t) {
  int hits = 0;
  for (const std::string &code : codes) {
    // Codes shorter than the typed text are skipped, so the loop never reads past the end of a
    // code.
    if (code.size() < t.size()) continue;
    size_t k = 0;
    while (k < t.size() && FoldCase(code[k]) == FoldCase(t[k])) ++k;
    // Counts only codes whose first t.size() characters all match; with 7,168 members, "6" hits
    // the 3,584 even codes, "600" hits 1,000, "6001" hits 100, and "tg" and "zz" hit none, since
    // every code is digits.
    hits += k == t.size();
  }
  return hits;
}

// Walks the tree in GetNext order and returns the first node whose Data is the block, or nullptr
// when none is.
TTreeNode *NodeOf(TModiBk &dialog, const BlockRecord *block) {
  for (TTreeNode *n = dialog.XPTreeView1->Items()->GetFirstNode(); n != nullptr; n = n->GetNext())
    if (n->Data == block) return n;
  return nullptr;
}

void BM_ModiBkFilterKeystroke(benchmark::State &state) {
  Setup setup;
  if (!setup.ok) {
    state.SkipWithError("the market or the block could not be set up");
    return;
  }
  // DenseRange(0, 4) passes 0 to 4, one run per entry of kKeystrokes.
  const std::string typed = kKeystrokes[state.range(0)];
  TModiBk dialog(nullptr);
  dialog.LoadBlock(-1);
  TTreeNode *node = NodeOf(dialog, setup.block);
  if (node == nullptr) {
    state.SkipWithError("the block is not in the tree");
    return;
  }
  dialog.XPTreeView1->Selected = node;
  // The filter runs once per keystroke, called here rather than through the
  // field's change notice.
  dialog.Edit2->OnChange = nullptr;
  double filterNs = 0, scanNs = 0;
  int candidates = 0, hits = 0;
  for (auto _ : state) {
    // The text is assigned before t0, so only Edit2Change itself is timed.
    dialog.Edit2->Text = typed;
    const double t0 = bench::NowNs();
    dialog.Edit2Change(nullptr);
    const double t1 = bench::NowNs();
    hits = PrefixScan(setup.codes, typed);
    const double t2 = bench::NowNs();
    benchmark::DoNotOptimize(hits);
    // Holds the dialog's count from the last iteration, which is reported below.
    candidates = dialog.CandidateCount;
    filterNs += t1 - t0;
    scanNs += t2 - t1;
    // Only the filter's time is the benchmark's time; the scan enters the ratio alone.
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.SetLabel(typed);
  // Per-iteration averages in nanoseconds, divided by 1000 to give microseconds.
  state.counters["filter_us"] = filterNs / n / 1000;
  state.counters["scan_us"] = scanNs / n / 1000;
  // When the scan measured no time, the ratio is reported as 0 rather than divided by zero.
  state.counters["ratio"] = scanNs > 0 ? filterNs / scanNs : 0;
  state.counters["candidates"] = candidates;
  state.counters["hits"] = hits;
}
BENCHMARK(BM_ModiBkFilterKeystroke)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
