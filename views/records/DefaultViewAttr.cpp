/*
 * Fills a VIEW_ATTR_15 with the defaults of a view kind. The Url is kept aside, the record is
 * zeroed and Kind is set. The system block text is read once and serves both the starting
 * instrument and the quote table's block tabs. The per-kind steps then read the [UI] settings of
 * defui.ini or fixed tables; the Url comes back only for news and exchange info.
 */
#include "views/records/DefaultViewAttr.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Strings.h"
#include "core/config/Configure.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexManager.h"
#include "market/blocks/BlockGroup.h"
#include "views/records/RecordSettings.h"
#include "views/records/RecordText.h"
#include "views/records/SysBlocksScanner.h"
#include "views/records/ViewKinds.h"

namespace {

constexpr uint32_t kMainChartIndex = 2;
constexpr uint32_t kSubChartIndex = 0;
constexpr int32_t kDefaultPeriod = 8;  // day
constexpr int16_t kRankingBlock = 11;
constexpr uint8_t kQuoteColumns[] = {0, 1, 6, 24, 25, 26, 28, 29, 7, 10, 59, 30, 3, 4, 5, 11};

// The callback returns true to go on scanning and false to stop at the first block with members.
void TakeFirstBlockWithMembers(VIEW_ATTR_15 &record, const std::string &sysBlocks) {
  ScanSysBlocks(sysBlocks, [&record](const BlockRecord &block) {
    if (block.count == 0 || block.members == nullptr) return true;
    record.Instrument = STKPTR(static_cast<uint8_t>(block.members[0].market), block.members[0].index);
    record.CurrentBlock = block.blockId;
    return false;
  });
}

// The items of a comma-separated setting, each cut to 15 bytes and trimmed.
std::vector<std::string> IndicatorItems(const char *key, const char *def) {
  const std::string text = ConfigureMgr::Instance()->GetString(kDefUiIni, "UI", key, def);
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    // A comma is never the trail byte of a double-byte character.
    const size_t comma = text.find(',', start);
    char name[kIndicatorNameSize];
    // With npos the substr takes the rest of the text. For "VOL,MACD", the comma at 3 gives "VOL",
    // then start 4 with no comma gives "MACD". An empty setting yields one empty item.
    SetFieldText(name, std::string_view(text).substr(start, comma == std::string::npos ? comma : comma - start));
    TrimString(name);
    items.emplace_back(name);
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

bool IsIndicatorOfKind(const std::string &name, uint32_t kind) {
  if (name.empty()) return false;
  const CZkIndex *index = GetZkIndexManager().FindIndex(name.c_str());
  return index != nullptr && (index->flags & kIndexKindMask) == kind;
}

void KLineDefaults(VIEW_ATTR_15 &record) {
  const std::vector<std::string> main = IndicatorItems("MainGraph", "K");
  // The main pane shows the first item only when it names an indicator of the main-chart kind;
  // otherwise it shows "K".
  const bool known = !main.empty() && IsIndicatorOfKind(main[0], kMainChartIndex);
  SetFieldText(record.PaneIndicators[0], known ? main[0] : std::string("K"));
  int taken = 0;
  for (const std::string &name : IndicatorItems("SubGraph", "VOL,MACD")) {
    // At most kChartPanes - 1 sub panes are taken; names of another kind use no slot.
    if (taken == kChartPanes - 1) break;
    if (IsIndicatorOfKind(name, kSubChartIndex)) SetFieldText(record.PaneIndicators[1 + taken++], name);
  }
  record.PaneCount = 1 + taken;
  // The default is period 8.
  record.Period = ConfigureMgr::Instance()->GetInt(kDefUiIni, "UI", "DefCycle", kDefaultPeriod);
}

void QuoteTableDefaults(VIEW_ATTR_15 &record, const std::string &sysBlocks) {
  record.TopRowOrN = -1;
  int found = 0;
  ScanSysBlocks(sysBlocks, [&record, &found](const BlockRecord &block) {
    // The write comes before the check, and the scan stops once found reaches kAttrBlocks, so
    // Blocks never overflows.
    record.Blocks[found++] = static_cast<int16_t>(block.blockId);
    return found < kAttrBlocks;
  });
  // With no blocks, one tab stays, and its id is the 0 left by the zeroing.
  record.BlockCount = found > 0 ? found : 1;
  record.SortColumn = 0;
  record.FixedColumns = 0;
  record.ColumnCount = static_cast<int32_t>(sizeof kQuoteColumns);
  std::memcpy(record.Columns, kQuoteColumns, sizeof kQuoteColumns);
}

}  // namespace

int DefaultViewAttr(uint16_t kind, VIEW_ATTR_15 &record) {
  char url[kUrlSize];
  // The Url is saved because the zeroing below clears it.
  std::memcpy(url, record.Url, sizeof url);
  record = VIEW_ATTR_15(ZeroedRecord{});
  record.Kind = kind;
  const std::string sysBlocks = ReadSysBlocks();
  TakeFirstBlockWithMembers(record, sysBlocks);
  // Runs after the zeroing, so Property is set for every kind, including the kinds that return 0.
  record.LoadUiProperty();
  switch (kind) {
    case kViewKLine:
      KLineDefaults(record);
      return 1;
    case kViewTrend:
    case kViewF10:
      return 1;
    case kViewRanking:
      record.BlockCount = 1;
      record.Blocks[0] = kRankingBlock;
      return 1;
    case kViewQuoteTable:
      QuoteTableDefaults(record, sysBlocks);
      return 1;
    case kViewNews:
    case kViewExchangeInfo:
      std::memcpy(record.Url, url, sizeof url);
      return 1;
    default:
      return 0;
  }
}
