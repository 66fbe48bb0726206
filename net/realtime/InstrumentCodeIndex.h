// A hash index of the instrument codes of the market stores, so that a
// pushed record finds its instrument without a scan of the market's whole
// name table. It answers exactly as FindInstrumentByCode does (codes
// compare without regard to case, the first match in index order wins):
// every candidate is compared with the live name record, and a code the
// index does not know is looked up by the scan, which also tells when the
// index has fallen behind the names. An index is rebuilt when its store,
// its name array or its instrument count changed, or when a code's entry
// no longer names it. GUI thread only; no allocation on a hit.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "market/store/MarketRecords.h"

class TMarketData;

class InstrumentCodeIndex {
 public:
  // The name record of `code` (NUL-terminated, at most 21 characters) in
  // the market at `marketIndex`; null when the market or the code is
  // unknown.
  StkNameRecord *Find(uint8_t marketIndex, const char *code);

 private:
  // One market's index: open addressing, slots hold instrument index + 1
  // (0 = empty), entries of the same code in index order along the probe.
  struct MarketIndex {
    const TMarketData *store = nullptr;
    const StkNameRecord *names = nullptr;
    uint32_t count = 0;
    std::vector<uint32_t> slots;
  };

  static bool Current(const MarketIndex &m, const TMarketData &store);
  static void Build(MarketIndex &m, const TMarketData &store);
  // The first instrument whose code equals `code` among the candidates of
  // its hash; -1 when none.
  static int32_t Probe(const MarketIndex &m, const TMarketData &store, std::string_view code, uint64_t hash);

  std::vector<MarketIndex> markets_;
};
