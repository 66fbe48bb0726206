// A hash index of the instrument codes of the market stores, so that a
// pushed record finds its instrument without a scan of the market's whole
// name table. It answers exactly as FindInstrumentByCode does (codes
// compare without regard to case, the first match in index order wins):
// every candidate is compared with the live name record, and a code the
// index does not know is looked up by the scan, which also tells when the
// index has fallen behind the names. An index is rebuilt when its store,
// its name array or its instrument count changed, or when a code's entry
// no longer names it. GUI thread only; no allocation on a hit.
//
// A push names the same instruments again and again: a wire field is first
// looked for where the same bytes were found last time (a table by a hash
// of the field's raw bytes, two ways a slot), taken when the market's index
// is still current, the field hashes as the one remembered in all 64 bits
// and the name record there holds exactly those 21 bytes. Equal bytes are the
// same code, so the answer is the one the index gave; every rebuild of an
// index forgets the table.
//
// Codes are keyed by their fixed-size bytes (at most 21, zero after the
// first NUL) read as three 64-bit words, so hashing and comparing a code
// take a few word operations and no scan for its end.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "market/store/MarketRecords.h"

class TMarketData;

// A code of at most 21 bytes as three little-endian words, every byte after
// the code zero.
struct CodeKey {
  uint64_t words[3] = {};
  bool operator==(const CodeKey &) const = default;
  bool Empty() const { return words[0] == 0; }
  // The same code with ASCII capitals made small (every byte below 0x80,
  // whatever the byte before it): codes equal without regard to case have
  // equal folded keys.
  CodeKey Folded() const;
  // Equal for codes equal without regard to case.
  uint64_t CaselessHash() const;
  // The code of a fixed field of kCodeSize bytes: up to its first NUL, all
  // of it when it has none.
  static CodeKey OfField(const char *field);
};

class InstrumentCodeIndex {
 public:
  // The name record of `code` (NUL-terminated) in the market at
  // `marketIndex`; null when the market or the code is unknown.
  StkNameRecord *Find(uint8_t marketIndex, const char *code);
  // The same for the code of a wire field of kCodeSize bytes (NUL-terminated
  // when shorter).
  StkNameRecord *FindField(uint8_t marketIndex, const char *field);

 private:
  // One market's index: open addressing; a slot holds instrument index + 1
  // (0 = empty) and the upper half of its code's caseless hash; entries of
  // the same code lie in index order along the probe.
  struct Slot {
    uint32_t entry = 0;
    uint32_t tag = 0;
  };
  // Where a field's bytes were found last time.
  struct Hint {
    uint64_t fingerprint = 0;  // the field's hash
    uint32_t entry = 0;        // instrument index + 1; 0 = none
    uint8_t market = 0;
    bool Holds(uint64_t f, uint8_t m) const { return fingerprint == f && market == m; }
  };
  struct MarketIndex {
    const TMarketData *store = nullptr;
    const StkNameRecord *names = nullptr;
    uint32_t count = 0;
    std::vector<Slot> slots;
  };

  StkNameRecord *FindKey(uint8_t marketIndex, const CodeKey &key);
  // The scan of the market's name table (FindInstrumentByCode).
  static StkNameRecord *Scan(uint8_t marketIndex, const CodeKey &key);
  static bool Current(const MarketIndex &m, const TMarketData &store);
  // Builds the market's index and forgets every hint.
  void Build(MarketIndex &m, const TMarketData &store);
  // The record the hint of the field's bytes names when it still holds
  // them; null otherwise.
  StkNameRecord *Hinted(uint8_t marketIndex, const char *field) const;
  void Remember(uint8_t marketIndex, const char *field, const StkNameRecord *found);
  // A field the hints do not hold: the index finds it, the hints keep it.
  StkNameRecord *FindAndRemember(uint8_t marketIndex, const char *field);
  // The first of the two slots a fingerprint may take.
  size_t HintPairOf(uint64_t fingerprint) const;
  void SizeHints();
  // The first instrument whose code equals `key` among the candidates of
  // its hash; -1 when none.
  static int32_t Probe(const MarketIndex &m, const TMarketData &store, const CodeKey &key);

  // One index for every market number a record can name: a market is found
  // by its number with no size to check.
  std::array<MarketIndex, 256> markets_;
  std::vector<Hint> hints_;  // a power of two in size once a field was found
  int hintShift_ = 64;
};
