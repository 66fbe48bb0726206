// Loading, saving and choosing the quote tables' column sets.
#include "quotetable/ColumnSets.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/config/Configure.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"

// LoadColumnSets creates this table once, and FreeColumnSets sets it back to null, so a later
// LoadColumnSets builds it afresh.
ColumnSetTable *ReportColumnSets = nullptr;

namespace columnsets {

constexpr uint8_t kSettingFile = 0;  // Setting.ini of the configuration store
// These are used when a section has no Id key: 16 ids, matching kDefaultCount, each paired with
// one of the 16 widths of 8 in kDefaultWidths.
constexpr char kDefaultIds[] = "0,9,1,3,6,10,11,7,24,8,4,5,12,13,21,2";
constexpr char kDefaultWidths[] = "8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8";
constexpr int32_t kDefaultCount = 16;
constexpr int32_t kFallbackWidth = 8;

// Set numbers start at 0 but section numbers start at 1: set 0 reads TableDef1 and set 14 reads
// TableDef15.
std::string Section(int set) { return "TableDef" + std::to_string(set + 1); }

// The leading decimal number of an item, 0 when it has none; clamped to int32.
int32_t ItemValue(const char *begin, const char *end) {
  std::string item(begin, end);
  // strtoll stops at the first non-digit, so "12x" gives 12 and "x" gives 0. "9999999999" is
  // beyond int32 and becomes INT_MAX.
  const long long v = std::strtoll(item.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int32_t>(v);
}

void FillFromView(ColumnSetTable &t, int set, const ColumnSetFallback &view) {
  // A null ids pointer counts as no columns. A count outside 0-128 is clamped, so -3 gives 0 and
  // 200 gives 128. Every fallback column gets width 8.
  int32_t count = view.ids != nullptr ? view.count : 0;
  count = count < 0 ? 0 : (count > kMaxSetColumns ? kMaxSetColumns : count);
  t.count[set] = count;
  for (int32_t c = 0; c < count; ++c) {
    t.ids[set][c] = view.ids[c];
    t.widths[set][c] = kFallbackWidth;
  }
  t.fixed[set] = view.fixed;
  t.sortColumn[set] = 0;
}

void LoadSet(ColumnSetTable &t, int set, const ColumnSetFallback &view) {
  ConfigureMgr *config = ConfigureMgr::Instance();
  const std::string section = Section(set);
  int32_t count = config->GetInt(kSettingFile, section.c_str(), "Count", kDefaultCount);
  // A Count below 1 takes the fallback view's columns instead of the defaults. An absent Count
  // reads as 16 and goes on to the Id and ColWidth lists.
  if (count < 1) {
    FillFromView(t, set, view);
    return;
  }
  // The count is capped at 128 but never raised. FixedCol is taken as stored.
  t.count[set] = count > kMaxSetColumns ? kMaxSetColumns : count;
  t.fixed[set] = config->GetInt(kSettingFile, section.c_str(), "FixedCol", 0);
  t.sortColumn[set] = 0;
  const std::string ids = config->GetString(kSettingFile, section.c_str(), "Id", kDefaultIds);
  const std::string widths = config->GetString(kSettingFile, section.c_str(), "ColWidth", kDefaultWidths);
  // ParseIntList writes only the items present. With Count 5 and an Id list of 3 items, ids 3 and
  // 4 keep the -1 that LoadColumnSets' memset left.
  ParseIntList(t.ids[set], kMaxSetColumns, ids.c_str());
  ParseIntList(t.widths[set], kMaxSetColumns, widths.c_str());
}

void SaveSet(const ColumnSetTable &t, int set) {
  ConfigureMgr *config = ConfigureMgr::Instance();
  const std::string section = Section(set);
  // The count is clamped to 0-128, so the joined lists stay within a set's 128 entries.
  const int32_t count = t.count[set] < 0 ? 0 : (t.count[set] > kMaxSetColumns ? kMaxSetColumns : t.count[set]);
  // Each save also writes ver=1 into the section.
  config->SetString(kSettingFile, section.c_str(), "ver", "1");
  config->SetInt(kSettingFile, section.c_str(), "Count", count);
  config->SetInt(kSettingFile, section.c_str(), "FixedCol", t.fixed[set]);
  config->SetString(kSettingFile, section.c_str(), "Id", JoinIntList(t.ids[set], count).c_str());
  config->SetString(kSettingFile, section.c_str(), "ColWidth", JoinIntList(t.widths[set], count).c_str());
}

// What the rules read of a block's market and kind; -1 when unknown.
struct BlockMarket {
  int marketType = -1;
  int marketCode = -1;
  int kindType = -1;
};

BlockMarket MarketOf(const BlockRecord &block) {
  BlockMarket m;
  const TMarketData *store = GetMarketData(block.market);
  if (store == nullptr) {
    return m;
  }
  m.marketType = store->info.type;
  m.marketCode = store->marketCode;
  const MarketKindRecord *kind = store->GetKind(block.kind);
  m.kindType = kind != nullptr ? kind->type : -1;
  return m;
}

bool IsBondMarketGroup(const BlockRecord &block) {
  // Looks up block type group 4 and compares its id with the block's group id, narrowed to int16.
  const BlockGroupRecord *group = FindBlockTypeGroup(4);
  return group != nullptr && group->groupId == static_cast<int16_t>(block.groupId);
}

// Compares the first 8 bytes of the block's name with the literal, byte for byte.
bool IsCsi300Name(const BlockRecord &block) { return std::memcmp(block.name, "沪深300", 8) == 0; }

// Rules 7-13: by market type.
int SetByMarket(const BlockRecord &block, const BlockMarket &m) {
  // The tests run in order. A block of market type 0 with kind type 100 skips the second rule and
  // is caught by the third, giving 9 for market codes 2300, 2310 or 21004 and 0 otherwise.
  if (m.marketType == 6) return 4;
  if (m.marketType == 0 && m.kindType != 100 && m.kindType != 201) return IsCsi300Name(block) ? 10 : 1;
  if (m.marketType == 1 || m.kindType == 100) {
    return m.marketCode == 2300 || m.marketCode == 2310 || m.marketCode == 21004 ? 9 : 0;
  }
  if (m.kindType == 201 || m.marketType == 2) return 2;
  if (m.marketType == 3) return 3;
  if (m.marketType == 4) return m.kindType == 130 ? 5 : 11;
  return 6;
}

}  // namespace columnsets

// Example: width 35 gives 20, -4 gives 0, and 12 stays 12.
int32_t UsableColumnDigits(int32_t width) { return std::clamp<int32_t>(width, 0, kMaxColumnDigits); }

int32_t UsableBoardColumnChars(int32_t width) { return std::clamp<int32_t>(width, 0, kMaxBoardColumnChars); }

void ParseIntList(int32_t *values, int n, const char *text) {
  if (values == nullptr || text == nullptr) {
    return;
  }
  int stored = 0;
  const char *p = text;
  // Stops after n values or at the end of the text. Example: "3,,x,5" with n 8 stores 3, 0, 5 and
  // leaves values[3..7] as they were, since the empty item is skipped and "x" reads as 0.
  while (stored < n && *p != 0) {
    const char *end = std::strchr(p, ',');
    if (end == nullptr) {
      end = p + std::strlen(p);
    }
    if (end > p) {
      values[stored++] = columnsets::ItemValue(p, end);
    }
    // Steps past the comma, or stays on the terminating NUL so the loop ends.
    p = *end == ',' ? end + 1 : end;
  }
}

std::string JoinIntList(const int32_t *values, int n) {
  std::string text;
  // With n 0 the result is empty; values {8, 12} give "8,12".
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      text += ',';
    }
    text += std::to_string(values[i]);
  }
  return text;
}

void LoadColumnSets(const ColumnSetFallback &view) {
  if (ReportColumnSets != nullptr) {
    return;
  }
  ReportColumnSets = new ColumnSetTable;
  // Filling every byte with 0xFF makes each int32 field -1 before loading, so entries that no list
  // reaches read as -1.
  std::memset(ReportColumnSets, 0xFF, sizeof(ColumnSetTable));
  for (int set = 0; set < kColumnSetCount; ++set) {
    columnsets::LoadSet(*ReportColumnSets, set, view);
  }
}

void SaveColumnSets() {
  if (ReportColumnSets == nullptr) {
    return;
  }
  for (int set = 0; set < kColumnSetCount; ++set) {
    columnsets::SaveSet(*ReportColumnSets, set);
  }
}

void FreeColumnSets() {
  delete ReportColumnSets;
  ReportColumnSets = nullptr;
}

int ColumnSetForBlock(const BlockRecord *block) {
  if (block == nullptr) {
    return 6;
  }
  // INI and user blocks always take set 6, before any market is looked at.
  if (block->blockKind == kIniBlock || block->blockKind == kUserBlock) return 6;
  const columnsets::BlockMarket m = columnsets::MarketOf(*block);
  // Kind-type rules come before the market-type rules, so kind type 102 gives 12 whatever the
  // market type. An unknown store leaves all three values -1, so only the block-group test can
  // still give 13, and otherwise SetByMarket returns 6.
  if (m.kindType == 110 || m.kindType == 111 || m.kindType == 112) return 14;
  if (m.kindType == 102) return 12;
  if (m.kindType == 202 || columnsets::IsBondMarketGroup(*block)) return 13;
  if (m.kindType == 204) return 7;
  if (m.kindType == 203 || m.kindType == 205) return 8;
  return columnsets::SetByMarket(*block, m);
}
