#include "net/realtime/InstrumentCodeIndex.h"

#include <cstring>

#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"

namespace {

// Codes equal without regard to case hash alike: letters hash as lower
// case, whatever the byte before them.
uint64_t HashCode(const char *code, size_t length) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(code[i]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    h = (h ^ c) * 1099511628211ull;
  }
  return h;
}

uint64_t HashRecord(const StkNameRecord &r) { return HashCode(r.code, strnlen(r.code, sizeof r.code)); }

// A power of two at least twice the count: probes stay short.
size_t SlotCountFor(uint32_t count) {
  size_t n = 16;
  while (n < 2 * static_cast<size_t>(count)) n *= 2;
  return n;
}

// The same bytes are the common case: no comparison without regard to
// case is needed for them.
bool SameCode(std::string_view wanted, const StkNameRecord &r) {
  const std::string_view held = RecordCode(r);
  return held == wanted || CodesEqual(wanted, held);
}

}  // namespace

bool InstrumentCodeIndex::Current(const MarketIndex &m, const TMarketData &store) {
  return m.store == &store && m.names == store.names && m.count == store.instrumentCount && !m.slots.empty();
}

void InstrumentCodeIndex::Build(MarketIndex &m, const TMarketData &store) {
  m.store = &store;
  m.names = store.names;
  m.count = store.names != nullptr ? store.instrumentCount : 0;
  m.slots.assign(SlotCountFor(m.count), 0);
  const size_t mask = m.slots.size() - 1;
  for (uint32_t i = 0; i < m.count; ++i) {
    size_t s = static_cast<size_t>(HashRecord(store.names[i])) & mask;
    while (m.slots[s] != 0) s = (s + 1) & mask;
    m.slots[s] = i + 1;
  }
}

int32_t InstrumentCodeIndex::Probe(const MarketIndex &m, const TMarketData &store, std::string_view code,
                                   uint64_t hash) {
  const size_t mask = m.slots.size() - 1;
  for (size_t s = static_cast<size_t>(hash) & mask; m.slots[s] != 0; s = (s + 1) & mask) {
    const uint32_t i = m.slots[s] - 1;
    if (i < store.instrumentCount && SameCode(code, store.names[i])) return static_cast<int32_t>(i);
  }
  return -1;
}

StkNameRecord *InstrumentCodeIndex::Find(uint8_t marketIndex, const char *code) {
  TMarketData *store = GetMarketData(marketIndex);
  if (store == nullptr || store->names == nullptr || code == nullptr || code[0] == '\0') {
    return FindInstrumentByCode(code, marketIndex);
  }
  if (markets_.size() <= marketIndex) markets_.resize(static_cast<size_t>(marketIndex) + 1);
  MarketIndex &m = markets_[marketIndex];
  if (!Current(m, *store)) Build(m, *store);
  const std::string_view wanted(code, std::strlen(code));
  const int32_t i = Probe(m, *store, wanted, HashCode(wanted.data(), wanted.size()));
  if (i >= 0) return &store->names[i];
  // Unknown to the index: the scan decides; when it knows the code, the
  // names were rewritten in place and the index is built again.
  StkNameRecord *found = FindInstrumentByCode(code, marketIndex);
  if (found != nullptr) Build(m, *store);
  return found;
}
