#include "net/realtime/InstrumentCodeIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"

static_assert(std::endian::native == std::endian::little, "code keys are read as little-endian words");
static_assert(kCodeSize <= static_cast<int>(sizeof(CodeKey)) && kCodeSize > 16, "a code spans three words");

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// Bit 7 of every byte of w that is zero (and possibly of bytes above the
// first zero); the lowest one set marks the first zero byte exactly.
uint64_t ZeroBytes(uint64_t w) { return (w - kOnes) & ~w & kHighs; }

// The low `bytes` bytes of w (0-7).
uint64_t LowBytes(uint64_t w, int bytes) { return bytes == 0 ? 0 : w & (~0ull >> (64 - 8 * bytes)); }

// ASCII capitals of one word made small; bytes of 0x80 and above stay.
uint64_t FoldWord(uint64_t w) {
  const uint64_t seven = w & ~kHighs;
  const uint64_t atLeastA = seven + 0x3F3F3F3F3F3F3F3Full;   // bit 7 set from 'A' (0x41) on
  const uint64_t aboveZ = seven + 0x2525252525252525ull;     // bit 7 set from '[' (0x5B) on
  const uint64_t capitals = ~w & atLeastA & ~aboveZ & kHighs;
  return w | capitals >> 2;
}

// A coarser fold for hashing: every byte from 0x40 on takes bit 5, so ASCII
// capitals become small letters (as in FoldWord) and a few other bytes meet
// theirs; zero bytes stay zero. Codes equal without regard to case fold
// alike, which is all a hash needs, in three operations a word.
uint64_t HashFoldWord(uint64_t w) { return w | (w & 0x4040404040404040ull) >> 1; }

// The text of a key (NUL-terminated: its last bytes are always zero).
struct KeyText {
  char bytes[sizeof(CodeKey)];
  explicit KeyText(const CodeKey &key) { std::memcpy(bytes, key.words, sizeof bytes); }
  std::string_view View() const { return std::string_view(bytes, strnlen(bytes, sizeof bytes)); }
};

// Codes equal without regard to case have equal folded keys, and the
// comparison of the texts decides. Out of line: the probe stays short.
[[gnu::noinline]] bool SameCodeCaseless(const CodeKey &wanted, const CodeKey &held) {
  return held.Folded() == wanted.Folded() && CodesEqual(KeyText(wanted).View(), KeyText(held).View());
}

// The same bytes are the common case.
bool SameCode(const CodeKey &wanted, const CodeKey &held) { return held == wanted || SameCodeCaseless(wanted, held); }

// A power of two at least twice the count: probes stay short.
size_t SlotCountFor(uint32_t count) {
  size_t n = 16;
  while (n < 2 * static_cast<size_t>(count)) n *= 2;
  return n;
}

uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

// Eight bytes of a field as one little-endian word.
uint64_t LoadWord(const char *p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace

CodeKey CodeKey::OfField(const char *field) {
  // Three word loads straight from the field (the last one overlapping the
  // second and shifted down to the field's last bytes): no byte copy into
  // the key that its word reads would have to wait for.
  CodeKey key;
  key.words[0] = LoadWord(field);
  key.words[1] = LoadWord(field + 8);
  key.words[2] = LoadWord(field + kCodeSize - 8) >> (8 * (sizeof(CodeKey) - kCodeSize));
  // Every byte from the first NUL on is cleared; the words after it are
  // cleared one by one (a loop over them would become a call of memset).
  bool ended = false;
  for (uint64_t &word : key.words) {
    if (ended) {
      word = 0;
      continue;
    }
    const uint64_t zeros = ZeroBytes(word);
    if (zeros == 0) continue;
    word = LowBytes(word, std::countr_zero(zeros) / 8);
    ended = true;
  }
  return key;
}

CodeKey CodeKey::Folded() const {
  CodeKey f;
  for (int i = 0; i < 3; ++i) f.words[i] = FoldWord(words[i]);
  return f;
}

uint64_t CodeKey::CaselessHash() const {
  const uint64_t w0 = HashFoldWord(words[0]);
  const uint64_t w1 = HashFoldWord(words[1]);
  const uint64_t w2 = HashFoldWord(words[2]);
  uint64_t h = w0 * 0x9E3779B97F4A7C15ull ^ std::rotl(w1 * 0xC2B2AE3D27D4EB4Full, 21) ^
               std::rotl(w2 * 0x165667B19E3779F9ull, 42);
  h ^= h >> 29;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ h >> 32;
}

inline bool InstrumentCodeIndex::Current(const MarketIndex &m, const TMarketData &store) {
  return m.store == &store && m.names == store.names && m.count == store.instrumentCount && !m.slots.empty();
}

void InstrumentCodeIndex::Build(MarketIndex &m, const TMarketData &store) {
  hints_.clear();  // sized again, for the instruments now indexed, at the next field found
  m.store = &store;
  m.names = store.names;
  m.count = store.names != nullptr ? store.instrumentCount : 0;
  m.slots.assign(SlotCountFor(m.count), Slot{});
  const size_t mask = m.slots.size() - 1;
  for (uint32_t i = 0; i < m.count; ++i) {
    const uint64_t hash = CodeKey::OfField(store.names[i].code).CaselessHash();
    size_t s = static_cast<size_t>(hash) & mask;
    while (m.slots[s].entry != 0) s = (s + 1) & mask;
    m.slots[s] = Slot{i + 1, TagOf(hash)};
  }
}

inline int32_t InstrumentCodeIndex::Probe(const MarketIndex &m, const TMarketData &store, const CodeKey &key) {
  const uint64_t hash = key.CaselessHash();
  const uint32_t tag = TagOf(hash);
  const size_t mask = m.slots.size() - 1;
  for (size_t s = static_cast<size_t>(hash) & mask; m.slots[s].entry != 0; s = (s + 1) & mask) {
    if (m.slots[s].tag != tag) continue;
    const uint32_t i = m.slots[s].entry - 1;
    if (i < store.instrumentCount && SameCode(key, CodeKey::OfField(store.names[i].code))) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

StkNameRecord *InstrumentCodeIndex::Scan(uint8_t marketIndex, const CodeKey &key) {
  return FindInstrumentByCode(KeyText(key).bytes, marketIndex);
}

// Inline: a pushed record's lookup (FindField) is this and its probe.
inline StkNameRecord *InstrumentCodeIndex::FindKey(uint8_t marketIndex, const CodeKey &key) {
  TMarketData *store = GetMarketData(marketIndex);
  if (store == nullptr || store->names == nullptr || key.Empty()) return Scan(marketIndex, key);
  MarketIndex &m = markets_[marketIndex];
  if (!Current(m, *store)) Build(m, *store);
  const int32_t i = Probe(m, *store, key);
  if (i >= 0) return &store->names[i];
  // Unknown to the index: the scan decides; when it knows the code, the
  // names were rewritten in place and the index is built again.
  StkNameRecord *found = Scan(marketIndex, key);
  if (found != nullptr) Build(m, *store);
  return found;
}

StkNameRecord *InstrumentCodeIndex::Find(uint8_t marketIndex, const char *code) {
  // A text longer than a code field is no key: the scan answers for it.
  if (code == nullptr || strnlen(code, kCodeSize + 1) > static_cast<size_t>(kCodeSize)) {
    return FindInstrumentByCode(code, marketIndex);
  }
  char field[kCodeSize] = {};
  std::memcpy(field, code, strnlen(code, kCodeSize));
  return FindKey(marketIndex, CodeKey::OfField(field));
}

namespace {

// A hash of a field's raw bytes (all 21 of them) in a market; its top bits
// choose the hint slots. Codes often differ in one byte anywhere in the
// word: two rounds of shift and multiply carry every byte into the top.
uint64_t FieldFingerprint(uint8_t marketIndex, const char *field) {
  uint64_t h = LoadWord(field) ^ std::rotl(LoadWord(field + 8), 21) ^ std::rotl(LoadWord(field + kCodeSize - 8), 42);
  h = (h ^ h >> 32) * 0x9E3779B97F4A7C15ull ^ marketIndex * 0xC2B2AE3D27D4EB4Full;
  h = (h ^ h >> 29) * 0xD6E8FEB86659FD93ull;
  return h;
}

// All 21 bytes of two code fields alike.
bool SameField(const char *a, const char *b) {
  return LoadWord(a) == LoadWord(b) && LoadWord(a + 8) == LoadWord(b + 8) &&
         LoadWord(a + kCodeSize - 8) == LoadWord(b + kCodeSize - 8);
}

}  // namespace

inline StkNameRecord *InstrumentCodeIndex::Hinted(uint8_t marketIndex, const char *field) const {
  if (hints_.empty()) return nullptr;
  const uint64_t fingerprint = FieldFingerprint(marketIndex, field);
  const Hint *pair = &hints_[HintPairOf(fingerprint)];
  const Hint *h = pair[0].Holds(fingerprint, marketIndex) ? &pair[0] : &pair[1];
  if (h->entry == 0 || !h->Holds(fingerprint, marketIndex)) return nullptr;
  TMarketData *store = GetMarketData(marketIndex);
  if (store == nullptr || !Current(markets_[marketIndex], *store)) return nullptr;
  const uint32_t i = h->entry - 1;
  if (i >= store->instrumentCount || !SameField(store->names[i].code, field)) return nullptr;
  return &store->names[i];
}

size_t InstrumentCodeIndex::HintPairOf(uint64_t fingerprint) const {
  return static_cast<size_t>(fingerprint >> hintShift_) & ~size_t{1};
}

void InstrumentCodeIndex::Remember(uint8_t marketIndex, const char *field, const StkNameRecord *found) {
  const TMarketData *store = GetMarketData(marketIndex);
  if (found == nullptr || store == nullptr || !Current(markets_[marketIndex], *store) || found < store->names ||
      found >= store->names + store->instrumentCount) {
    return;
  }
  if (hints_.empty()) SizeHints();
  const uint64_t fingerprint = FieldFingerprint(marketIndex, field);
  Hint *pair = &hints_[HintPairOf(fingerprint)];
  // The way that holds the field already; else the first, its field moved
  // to the second.
  Hint *way = &pair[0];
  if (pair[1].Holds(fingerprint, marketIndex)) {
    way = &pair[1];
  } else if (!pair[0].Holds(fingerprint, marketIndex)) {
    pair[1] = pair[0];
  }
  *way = Hint{fingerprint, static_cast<uint32_t>(found - store->names) + 1, marketIndex};
}

// Two ways a slot pair, at least twice as many pairs as the instruments of
// the markets indexed: fields seldom push each other out.
void InstrumentCodeIndex::SizeHints() {
  size_t instruments = 0;
  for (const MarketIndex &m : markets_) instruments += m.count;
  size_t slots = 256;
  int bits = 8;
  while (slots < 4 * instruments) {
    slots *= 2;
    ++bits;
  }
  hints_.assign(slots, Hint{});
  hintShift_ = 64 - bits;
}

// Out of line: the hinted path, taken by nearly every pushed record, keeps
// to the few registers it needs.
[[gnu::noinline]] StkNameRecord *InstrumentCodeIndex::FindAndRemember(uint8_t marketIndex, const char *field) {
  StkNameRecord *found = FindKey(marketIndex, CodeKey::OfField(field));
  Remember(marketIndex, field, found);
  return found;
}

StkNameRecord *InstrumentCodeIndex::FindField(uint8_t marketIndex, const char *field) {
  if (StkNameRecord *hinted = Hinted(marketIndex, field)) return hinted;
  return FindAndRemember(marketIndex, field);
}
