// MVCDATA_16: the state a pane view builds up while it runs (quote-table
// blocks and columns, chart indicators with parameters and reference lines,
// overlays, pane heights, link and side-panel flags). The pane owns it and
// page files store it after the attributes. The layout is also a file
// format: every offset and size stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "market/store/STKPTR.h"
#include "views/records/RefLineSlot.h"
#include "views/records/ViewAttr15.h"

inline constexpr int kOverlayTextSize = 32;
inline constexpr int kDataBlockNameSlot = 16;

struct MVCDATA_16 {
  int32_t BlockCount;
  int32_t CurrentBlock;
  int16_t Blocks[kAttrBlocks];
  int32_t ColumnCount;
  int32_t FixedColumns;
  int32_t SortColumn;
  uint8_t Columns[kAttrColumns];
  int32_t TrendPaneCount;
  int32_t PaneCount;
  char PaneIndicators[kChartPanes][kIndicatorNameSize];
  char OverlayIndicators[kOverlays][kIndicatorNameSize];
  STKPTR OverlayInstruments[kOverlays];
  int32_t OverlayParam;
  RefLineSlot RefLines[kChartPanes][kRefLinesPerPane];
  double PaneParams[kChartPanes][kParamsPerRow];
  double OverlayParams[kOverlays][kParamsPerRow];
  uint8_t OverlayNoIndicator;
  uint8_t OverlayFlag;
  uint8_t Linked;
  uint8_t InfoVisible;
  float PaneRatios[kChartPanes - 1];
  char OverlayTexts[kOverlays][kOverlayTextSize];
  int32_t Property;
  uint8_t Reserved[4];
  char BlockNames[kAttrBlocks][kDataBlockNameSlot];

  // All bytes zero; the first overlay instrument invalid; the first
  // reference line of each pane and the first value of each parameter row
  // marked "no value"; Property from defui.ini [UI] Property.
  MVCDATA_16();
  explicit MVCDATA_16(ZeroedRecord);

  // Before writing: BlockNames from the first BlockCount ids that name a
  // block; OverlayTexts from the overlay instruments that resolve.
  void FillNames();
  // After reading: Blocks from BlockNames (one tab of id 0 when none names a
  // block) and the overlay instruments from OverlayTexts.
  void ResolveNames();
};

static_assert(sizeof(MVCDATA_16) == 5184);
static_assert(std::is_standard_layout_v<MVCDATA_16> && std::is_trivially_copyable_v<MVCDATA_16>);
static_assert(offsetof(MVCDATA_16, BlockCount) == 0);
static_assert(offsetof(MVCDATA_16, CurrentBlock) == 4);
static_assert(offsetof(MVCDATA_16, Blocks) == 8);
static_assert(offsetof(MVCDATA_16, ColumnCount) == 136);
static_assert(offsetof(MVCDATA_16, FixedColumns) == 140);
static_assert(offsetof(MVCDATA_16, SortColumn) == 144);
static_assert(offsetof(MVCDATA_16, Columns) == 148);
static_assert(offsetof(MVCDATA_16, TrendPaneCount) == 276);
static_assert(offsetof(MVCDATA_16, PaneCount) == 280);
static_assert(offsetof(MVCDATA_16, PaneIndicators) == 284);
static_assert(offsetof(MVCDATA_16, OverlayIndicators) == 380);
static_assert(offsetof(MVCDATA_16, OverlayInstruments) == 508);
static_assert(offsetof(MVCDATA_16, OverlayParam) == 540);
static_assert(offsetof(MVCDATA_16, RefLines) == 544);
static_assert(offsetof(MVCDATA_16, PaneParams) == 2080);
static_assert(offsetof(MVCDATA_16, OverlayParams) == 2848);
static_assert(offsetof(MVCDATA_16, OverlayNoIndicator) == 3872);
static_assert(offsetof(MVCDATA_16, OverlayFlag) == 3873);
static_assert(offsetof(MVCDATA_16, Linked) == 3874);
static_assert(offsetof(MVCDATA_16, InfoVisible) == 3875);
static_assert(offsetof(MVCDATA_16, PaneRatios) == 3876);
static_assert(offsetof(MVCDATA_16, OverlayTexts) == 3896);
static_assert(offsetof(MVCDATA_16, Property) == 4152);
static_assert(offsetof(MVCDATA_16, Reserved) == 4156);
static_assert(offsetof(MVCDATA_16, BlockNames) == 4160);
