/*
 * Builds the record of a pane that has none yet. It takes the quote-table defaults' blocks and
 * columns and the K-line defaults' panes and property, sets two trend panes, leaves the pane
 * unlinked, and reads InfoVisible from the display settings. MainPaneOverlays splits the MainGraph
 * value at commas and skips the first item. It cuts each remaining item to name size, trims it,
 * and keeps only names the formula store flags as overlays.
 */
#include "views/base/NewPaneData.h"

#include <cstring>

#include "core/config/Configure.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/kernel/Gbk.h"
#include "views/records/RecordSettings.h"
#include "views/records/ViewKinds.h"
#include "views/records/DefaultViewAttr.h"

namespace {

// Kind bits (flags bits 0-1) of an overlay indicator.
constexpr uint32_t kOverlayIndicator = 1;

// Comma is below the trail-byte range of GBK: a plain split is safe.
std::vector<std::string> SplitAtCommas(const std::string &text) {
  // Empty pieces are kept: "K,,MA" gives "K", "" and "MA", and a text with no comma gives one
  // item.
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

std::string CutAndTrim(const std::string &item) {
  // GbkCutLength limits the cut to kIndicatorNameSize - 1 bytes, leaving one byte for the
  // terminator.
  std::string s = item.substr(0, GbkCutLength(item, kIndicatorNameSize - 1));
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool IsOverlayIndicator(const std::string &name) {
  const CZkIndex *index = GetZkIndexManager().FindIndex(name.c_str());
  // A name counts only if the store knows it and the low two flag bits equal 1.
  return index != nullptr && (index->flags & 3u) == kOverlayIndicator;
}

void CopyName(char (&slot)[kIndicatorNameSize], const std::string &name) {
  std::memset(slot, 0, sizeof slot);
  // The slot is zero-filled first and at most size - 1 bytes are copied, so the name is always
  // terminated.
  std::memcpy(slot, name.data(), name.size() < sizeof slot ? name.size() : sizeof slot - 1);
}

void TakeQuoteTableDefaults(MVCDATA_16 &data) {
  VIEW_ATTR_15 table;
  DefaultViewAttr(kViewQuoteTable, table);
  data.BlockCount = table.BlockCount;
  std::memcpy(data.Blocks, table.Blocks, sizeof data.Blocks);
  // The current block and the sort column start at the first entry.
  data.CurrentBlock = 0;
  data.ColumnCount = table.ColumnCount;
  std::memcpy(data.Columns, table.Columns, sizeof data.Columns);
  data.FixedColumns = table.FixedColumns;
  data.SortColumn = 0;
}

void TakeKLineDefaults(MVCDATA_16 &data) {
  VIEW_ATTR_15 chart;
  DefaultViewAttr(kViewKLine, chart);
  data.PaneCount = chart.PaneCount;
  std::memcpy(data.PaneIndicators, chart.PaneIndicators, sizeof data.PaneIndicators);
  data.Property = chart.Property;
}

}  // namespace

std::vector<std::string> MainPaneOverlays(const std::string &mainGraph) {
  const std::vector<std::string> items = SplitAtCommas(mainGraph);
  std::vector<std::string> overlays;
  // Index 1 skips the main graph. With the default "K,MA" only "MA" is checked, and at most
  // kOverlays names are kept.
  for (size_t i = 1; i < items.size() && overlays.size() < kOverlays; ++i) {
    std::string name = CutAndTrim(items[i]);
    if (!name.empty() && IsOverlayIndicator(name)) overlays.push_back(name);
  }
  return overlays;
}

MVCDATA_16 *NewPaneData() {
  auto *data = new MVCDATA_16;
  TakeQuoteTableDefaults(*data);
  data->TrendPaneCount = 2;
  TakeKLineDefaults(*data);
  data->Linked = 0;
  ConfigureMgr *config = ConfigureMgr::Instance();
  // Any nonzero setting is stored as 1.
  data->InfoVisible = config->GetInt(kDefUiIni, "UI", "InfoVisible", 1) != 0 ? 1 : 0;
  const std::vector<std::string> overlays =
      MainPaneOverlays(config->GetString(kDefUiIni, "UI", "MainGraph", "K,MA"));
  for (size_t i = 0; i < overlays.size(); ++i) CopyName(data->OverlayIndicators[i], overlays[i]);
  return data;
}
