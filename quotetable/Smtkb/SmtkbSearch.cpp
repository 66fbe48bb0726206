// The search of the keyboard wizard: commands, indicators, pages and
// instruments for the typed text, in that order.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/env/HotKey.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexManager.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/TimeApi.h"
#include "quotetable/Smtkb/Smtkb.h"
#include "quotetable/Smtkb/SmtkbCompletion.h"
#include "views/pageindex/PageTable.h"

namespace smartkb_search {

constexpr size_t kMaxText = 63;
constexpr uint8_t kFuturesMarketType = 1;

// The hot-key entries in the order the list shows them.
constexpr int kCommandOrder[kHotKeyCommands] = {
    0,  81, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
    41, 42, 73, 43, 44, 45, 46, 82, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59,
    60, 74, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 76, 77, 78, 79, 80, 75};

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether text begins with prefix, ASCII letters in either case.
bool BeginsWith(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Fold(text[i]) != Fold(prefix[i])) return false;
  return true;
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && BeginsWith(a, b); }

std::string_view Field(const char *field, size_t size) { return {field, strnlen(field, size)}; }

uint32_t MarketAndIndex(const StkNameRecord &record) { return static_cast<uint32_t>(record.market) << 16 | record.index; }

// The stock markets' instrument of a code: market 1000, else 1001.
const StkNameRecord *FindStock(const std::string &code) {
  for (const int32_t market : {1000, 1001}) {
    if (const StkNameRecord *found = FindInstrumentByCode(code.c_str(), FindMarketIndex(market))) return found;
  }
  return nullptr;
}

int CurrentYear() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wYear;
}

}  // namespace smartkb_search

int TSmartKB::SearchAll(std::string_view text) {
  rowCount_ = 0;
  const std::string_view t = text.substr(0, std::min(text.size(), smartkb_search::kMaxText));
  if (t.empty()) return 0;
  MatchCommands(t);
  MatchIndicators(t);
  MatchPages(t);
  MatchInstruments(t);
  for (int i = 0; i < matchedCount_; ++i)
    if (!AddRow(kSmartKBInstrument, i)) break;
  return rowCount_;
}

bool TSmartKB::AddRow(int16_t type, int index) {
  if (rowCount_ >= kSmartKBMaxRows) return false;
  rows_[rowCount_++] = {type, static_cast<int16_t>(index)};
  return true;
}

bool TSmartKB::MatchCommands(std::string_view t) {
  using namespace smartkb_search;
  bool any = false;
  for (const int entry : kCommandOrder) {
    const HotKeyCode &code = HotKeyTable[entry].code;
    const std::string_view keys = Field(code.keys, sizeof code.keys);
    if (code.flags != kHotKeyEnter || keys.empty() || !BeginsWith(keys, t)) continue;
    any = AddRow(kSmartKBCommand, entry) || any;
  }
  return any;
}

bool TSmartKB::MatchIndicators(std::string_view t) {
  using namespace smartkb_search;
  bool any = false;
  int n = 0;
  for (const CZkIndexGroup *group = indexes_.groups; group != nullptr; group = group->next) {
    for (const CZkIndex *index = group->indexes; index != nullptr && n <= INT16_MAX; index = index->next, ++n) {
      if (BeginsWith(Field(index->name, sizeof index->name), t)) any = AddRow(kSmartKBIndicator, n) || any;
    }
  }
  return any;
}

// Page i is offered when its own record has a file path (page 0 always);
// its row shows that record and opens it.
bool TSmartKB::MatchPages(std::string_view t) {
  using namespace smartkb_search;
  bool any = false;
  for (int i = 0; i < pages_.Count(); ++i) {
    if (i > 0 && pages_[i].path[0] == '\0') continue;
    char text[16];
    std::snprintf(text, sizeof text, ".%d", i);
    if (BeginsWith(text, t)) any = AddRow(kSmartKBPage, i) || any;
  }
  return any;
}

bool TSmartKB::MatchInstruments(std::string_view t) {
  matchedCount_ = 0;
  exactCount_ = 0;
  completions_ = 0;
  AddStockCompletions(t);
  const std::string futures = FuturesCompletion(t, smartkb_search::CurrentYear());
  ScanMarkets(t, futures, true);
  ScanMarkets(t, futures, false);
  return matchedCount_ > 0;
}

void TSmartKB::AddStockCompletions(std::string_view t) {
  for (const std::string &code : StockCompletions(t)) {
    const StkNameRecord *found = smartkb_search::FindStock(code);
    if (found == nullptr || !AddInstrument(*found, matchedCount_)) continue;
    completed_[completions_++] = smartkb_search::MarketAndIndex(*found);
  }
}

bool TSmartKB::IsCompletion(const StkNameRecord &record) const {
  const uint32_t key = smartkb_search::MarketAndIndex(record);
  for (int i = 0; i < completions_; ++i)
    if (completed_[i] == key) return true;
  return false;
}

// One pass over the futures markets (market type 1) or over the others, in
// market order and each market's index order. Exact code matches go to the
// front: in the futures pass to the very front, in the other pass after the
// exact matches so far.
void TSmartKB::ScanMarkets(std::string_view t, std::string_view futures, bool futuresMarkets) {
  using namespace smartkb_search;
  const uint8_t count = GetMarketCount();
  for (uint8_t m = 0; m < count && matchedCount_ < kSmartKBMaxInstruments; ++m) {
    const TMarketData *store = GetMarketData(m);
    if (store == nullptr || (store->info.type == kFuturesMarketType) != futuresMarkets) continue;
    for (uint32_t i = 0; i < store->instrumentCount && matchedCount_ < kSmartKBMaxInstruments; ++i) {
      const StkNameRecord &record = store->names[i];
      const std::string_view code = Field(record.code, sizeof record.code);
      const std::string_view name = Field(record.name, sizeof record.name);
      const std::string_view mapped =
          store->mappedCodes != nullptr ? Field(store->mappedCodes[i].code, sizeof store->mappedCodes[i].code)
                                        : std::string_view{};
      if (SameText(code, t) || SameText(mapped, t)) {
        AddInstrument(record, futuresMarkets ? 0 : exactCount_);
        ++exactCount_;
      } else if (BeginsWith(code, t) || BeginsWith(name, t) || BeginsWith(mapped, t) ||
                 (!futures.empty() && BeginsWith(mapped, futures)) || MatchPinyin(name, t, level2_)) {
        if (!IsCompletion(record)) AddInstrument(record, matchedCount_);
      }
    }
  }
}

// Inserts a copy of the record at the position; false when the list is full.
bool TSmartKB::AddInstrument(const StkNameRecord &record, int position) {
  if (matchedCount_ >= kSmartKBMaxInstruments) return false;
  std::memmove(&matched_[position + 1], &matched_[position],
               static_cast<size_t>(matchedCount_ - position) * sizeof(StkNameRecord));
  matched_[position] = record;
  ++matchedCount_;
  return true;
}
