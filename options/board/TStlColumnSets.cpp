// Loading and saving the option boards' column set, and the board's copy of
// it.
#include "options/board/TStlColumnSets.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/config/Configure.h"
#include "options/board/Repttstlform.h"
#include "quotetable/Adjtt/Adjtt.h"
#include "quotetable/ColumnSets.h"

TStlColumnSetTable *TStlColumnSets = nullptr;

namespace tstlcolumns {

constexpr uint8_t kSettingFile = 0;  // Setting.ini
constexpr char kSection[] = "OpCTableDef";
constexpr int32_t kDefaultCount = 16;
constexpr char kDefaultIds[] = "6,10,11,7,59,30,24,25,28,26,29";
constexpr char kDefaultWidths[] = "8,8,8,8,8,6,6,6,6,7,8";
// A saved list is cut after its Count-th value only when that comma lies
// within the first 256 characters; otherwise all 128 values are written.
constexpr size_t kCutWindow = 256;

void LoadSlot0(TStlColumnSetTable &t) {
  ConfigureMgr *config = ConfigureMgr::Instance();
  t.Count[0] = config->GetInt(kSettingFile, kSection, "Count", kDefaultCount);
  if (t.Count[0] < 1) return;
  t.Count[0] = std::min(t.Count[0], kTStlColumnSlotSize);
  t.FixedCol[0] = config->GetInt(kSettingFile, kSection, "FixedCol", 0);
  t.ver[0] = config->GetInt(kSettingFile, kSection, "ver", 0);
  const std::string ids = config->GetString(kSettingFile, kSection, "Id", kDefaultIds);
  ParseIntList(t.Id[0], kTStlColumnSlotSize, ids.c_str());
  const std::string widths = config->GetString(kSettingFile, kSection, "ColWidth", kDefaultWidths);
  ParseIntList(t.ColWidth[0], kTStlColumnSlotSize, widths.c_str());
}

// All 128 values joined, cut after the count-th value as said above.
std::string SavedList(const int32_t *values, int32_t count) {
  std::string text = JoinIntList(values, kTStlColumnSlotSize);
  if (count <= 0) return std::string();
  size_t comma = std::string::npos;
  size_t from = 0;
  for (int32_t i = 0; i < count; ++i) {
    comma = text.find(',', from);
    if (comma == std::string::npos) return text;
    from = comma + 1;
  }
  return comma < kCutWindow ? text.substr(0, comma) : text;
}

}  // namespace tstlcolumns

int32_t PackTStlVer(int32_t sortCol, bool descending, int32_t sortSide, int32_t leftCol) {
  const uint32_t low = static_cast<uint32_t>(sortCol & 255) | (descending ? 256u : 0u);
  const uint32_t high = static_cast<uint32_t>(sortSide & 255) | static_cast<uint32_t>(leftCol) << 8;
  return static_cast<int32_t>(low | high << 16);
}

bool LoadTStlColumnSets() {
  if (TStlColumnSets != nullptr) return true;
  auto *table = new (std::nothrow) TStlColumnSetTable;
  if (table == nullptr) return false;
  std::memset(table, 0, sizeof *table);
  tstlcolumns::LoadSlot0(*table);
  TStlColumnSets = table;
  return true;
}

void SaveTStlColumnSets() {
  const TStlColumnSetTable *t = TStlColumnSets;
  if (t == nullptr) return;
  using namespace tstlcolumns;
  ConfigureMgr *config = ConfigureMgr::Instance();
  config->SetInt(kSettingFile, kSection, "Count", t->Count[0]);
  config->SetInt(kSettingFile, kSection, "FixedCol", t->FixedCol[0]);
  config->SetInt(kSettingFile, kSection, "ver", t->ver[0]);
  config->SetString(kSettingFile, kSection, "Id", SavedList(t->Id[0], t->Count[0]).c_str());
  config->SetString(kSettingFile, kSection, "ColWidth", SavedList(t->ColWidth[0], t->Count[0]).c_str());
}

void FreeTStlColumnSets() {
  // The column-set editor must not keep editing a freed table.
  if (TAdjTitle::OptionColumnSets == reinterpret_cast<ColumnSetTable *>(TStlColumnSets)) {
    TAdjTitle::OptionColumnSets = nullptr;
  }
  delete TStlColumnSets;
  TStlColumnSets = nullptr;
}

// ---- The board's copy ---------------------------------------------------------

void TReportTStl::LoadColumnSets() {
  if (!LoadTStlColumnSets()) return;
  SyncColumnSet(0);
}

void TReportTStl::SyncColumnSet(int32_t store) {
  TStlColumnSetTable *t = TStlColumnSets;
  if (t == nullptr) return;
  if (store == 1) {
    t->Count[0] = ColCount;
    t->ver[0] = PackTStlVer(SavedSortCol, SavedDescending != 0, SavedSortSide, LeftCol);
    t->FixedCol[0] = FixedCols;
    for (int32_t i = 0; i < std::min(ColCount, kTStlMaxColumns); ++i) {
      t->Id[0][i] = ColIds[i];
      t->ColWidth[0][i] = ColWidths[i];
    }
    return;
  }
  // A count below 1 leaves the board without columns. Entries the file left
  // unfilled (id 0 and width 0, as the default count of 16 leaves five after
  // the 11 default ids) are no columns.
  ColCount = 0;
  for (int32_t i = 0; i < std::clamp(t->Count[0], 0, kTStlMaxColumns); ++i) {
    if (t->Id[0][i] == 0 && t->ColWidth[0][i] == 0) continue;
    ColIds[ColCount] = t->Id[0][i];
    ColWidths[ColCount] = t->ColWidth[0][i];
    ++ColCount;
  }
  FixedCols = std::clamp(t->FixedCol[0], 0, ColCount);
  const uint32_t w = static_cast<uint32_t>(t->ver[0]);
  SavedSortCol = static_cast<int32_t>(w & 255);
  SavedDescending = static_cast<int8_t>((w >> 8) & 255) == 1 ? 1 : 0;
  SavedSortSide = static_cast<int32_t>((w >> 16) & 255);
  LeftCol = std::max(static_cast<int32_t>(w >> 24), FixedCols);
  if (std::find(ColIds, ColIds + ColCount, SavedSortCol) == ColIds + ColCount) SavedSortSide = 2;
}
