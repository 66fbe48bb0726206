/*
 * Carries a pane's state record up through layouts 5, 7, 8, 10, 11, 12, 15 and 16, with one
 * UpgradeData overload per step, and each step starts from a zeroed target. The steps 5 to 7, 8 to
 * 10 and 11 to 12 nest the older record whole as V5, V8 or V11. The steps to 11, 15 and 16 flatten
 * nested fields by name through CopyCharts and CopyTail. Overlay texts and block names come from
 * the market and block tables current at the time of the call.
 */
#include "views/records/MvcDataUpgrade.h"

#include <cstring>

#include "views/records/RecordNames.h"
#include "views/records/RecordSettings.h"

namespace {

// The chart and overlay fields every layout shares by name.
template <typename To, typename From>
void CopyCharts(To &to, const From &from) {
  to.CurrentBlock = from.CurrentBlock;
  to.BlockCount = from.BlockCount;
  to.ColumnCount = from.ColumnCount;
  to.FixedColumns = from.FixedColumns;
  to.SortColumn = from.SortColumn;
  // Only the first kOldColumns bytes come across; the rest of the target's Columns keeps the zero
  // the caller wrote.
  std::memcpy(to.Columns, from.Columns, kOldColumns);
  to.TrendPaneCount = from.TrendPaneCount;
  to.PaneCount = from.PaneCount;
  std::memcpy(to.PaneIndicators, from.PaneIndicators, sizeof to.PaneIndicators);
  std::memcpy(to.OverlayIndicators, from.OverlayIndicators, sizeof to.OverlayIndicators);
  std::memcpy(to.OverlayInstruments, from.OverlayInstruments, sizeof to.OverlayInstruments);
  to.OverlayParam = from.OverlayParam;
  std::memcpy(to.RefLines, from.RefLines, sizeof to.RefLines);
  std::memcpy(to.PaneParams, from.PaneParams, sizeof to.PaneParams);
  std::memcpy(to.OverlayParams, from.OverlayParams, sizeof to.OverlayParams);
  to.OverlayNoIndicator = from.OverlayNoIndicator;
  to.OverlayFlag = from.OverlayFlag;
  to.Linked = from.Linked;
  to.InfoVisible = from.InfoVisible;
}

// The fields of the layouts 11 to 16 beyond the shared ones.
template <typename To, typename From>
void CopyTail(To &to, const From &from) {
  std::memcpy(to.Blocks, from.Blocks, sizeof from.Blocks);
  std::memcpy(to.PaneRatios, from.PaneRatios, sizeof to.PaneRatios);
  std::memcpy(to.OverlayTexts, from.OverlayTexts, sizeof to.OverlayTexts);
}

}  // namespace

MVCDATA_7 UpgradeData(const MVCDATA_5 &old) {
  MVCDATA_7 next;
  ZeroRecord(next);
  next.V5 = old;
  return next;
}

MVCDATA_10 UpgradeData(const MVCDATA_8 &old) {
  MVCDATA_10 next;
  ZeroRecord(next);
  next.V8 = old;
  FillOverlayTexts(old.V7.V5.OverlayInstruments, next.OverlayTexts);
  return next;
}

// Wraps the record in a zeroed MVCDATA_8 so the 8-to-10 step serves both versions; the fields
// layout 8 adds stay zero.
MVCDATA_10 UpgradeData(const MVCDATA_7 &old) {
  MVCDATA_8 v8;
  ZeroRecord(v8);
  v8.V7 = old;
  return UpgradeData(v8);
}

// The instruments come from the current tables by text, replacing the copied handles.
MVCDATA_10 DataFromStored(const MVCDATA_10 &stored) {
  MVCDATA_10 data = stored;
  OverlayInstrumentsFromTexts(data.OverlayTexts, data.V8.V7.V5.OverlayInstruments);
  return data;
}

MVCDATA_11 UpgradeData(const MVCDATA_10 &old) {
  const MVCDATA_5 &v5 = old.V8.V7.V5;
  MVCDATA_11 next;
  ZeroRecord(next);
  CopyCharts(next, v5);
  // Example: a stored id of 70000 (0x11170) keeps 0x1170, that is 4464.
  for (int i = 0; i < kOldBlocks; ++i) next.Blocks[i] = static_cast<int16_t>(v5.Blocks[i] & 0xFFFF);
  std::memcpy(next.PaneRatios, old.V8.V7.PaneRatios, sizeof next.PaneRatios);
  std::memcpy(next.OverlayTexts, old.OverlayTexts, sizeof next.OverlayTexts);
  return next;
}

MVCDATA_12 UpgradeData(const MVCDATA_11 &old) {
  MVCDATA_12 next;
  ZeroRecord(next);
  next.V11 = old;
  // Read from the settings at upgrade time, so the result depends on the current defui.ini, not on
  // the stored record.
  next.Property = ReadUiProperty();
  return next;
}

MVCDATA_15 UpgradeData(const MVCDATA_12 &old) {
  MVCDATA_15 next;
  ZeroRecord(next);
  CopyCharts(next, old.V11);
  CopyTail(next, old.V11);
  next.Property = old.Property;
  return next;
}

MVCDATA_16 UpgradeData(const MVCDATA_15 &old) {
  MVCDATA_16 next{ZeroedRecord{}};
  CopyCharts(next, old);
  CopyTail(next, old);
  // Overwrites the kOldColumns bytes that CopyCharts wrote with all of layout 15's Columns.
  std::memcpy(next.Columns, old.Columns, sizeof next.Columns);
  next.Property = old.Property;
  std::memcpy(next.Reserved, old.Reserved, sizeof next.Reserved);
  // Names are looked up in the current block table; an id that names no block leaves its slot
  // zeroed.
  StoreBlockNames(next.Blocks, next.BlockCount, next.BlockNames, kAttrBlocks);
  return next;
}
