// The pane-state records of earlier releases, as older page files store
// them. The layouts stay byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "market/store/STKPTR.h"
#include "views/records/MvcData16.h"
#include "views/records/RefLineSlot.h"
#include "views/records/ViewAttrLayouts.h"

// The asserts fix Blocks at 64 bytes (ColumnCount at 72) and Columns at 64 bytes (84 to 148).
struct MVCDATA_5 {
  int32_t BlockCount;
  int32_t CurrentBlock;
  // Block ids are int32 here, but int16 from MVCDATA_11 on.
  int32_t Blocks[kOldBlocks];
  int32_t ColumnCount;
  int32_t FixedColumns;
  int32_t SortColumn;
  uint8_t Columns[kOldColumns];
  int32_t TrendPaneCount;
  int32_t PaneCount;
  char PaneIndicators[kChartPanes][kIndicatorNameSize];
  char OverlayIndicators[kOverlays][kIndicatorNameSize];
  STKPTR OverlayInstruments[kOverlays];
  int32_t OverlayParam;
  // 1536 bytes, from 416 to 1952, the same size as in MVCDATA_16.
  RefLineSlot RefLines[kChartPanes][kRefLinesPerPane];
  double PaneParams[kChartPanes][kParamsPerRow];
  double OverlayParams[kOverlays][kParamsPerRow];
  uint8_t OverlayNoIndicator;
  uint8_t OverlayFlag;
  uint8_t Linked;
  uint8_t InfoVisible;
  // Pads the record to 3752.
  uint8_t Unused3748[4];
};
static_assert(sizeof(MVCDATA_5) == 3752);
static_assert(offsetof(MVCDATA_5, CurrentBlock) == 4);
static_assert(offsetof(MVCDATA_5, Blocks) == 8);
static_assert(offsetof(MVCDATA_5, ColumnCount) == 72);
static_assert(offsetof(MVCDATA_5, FixedColumns) == 76);
static_assert(offsetof(MVCDATA_5, SortColumn) == 80);
static_assert(offsetof(MVCDATA_5, Columns) == 84);
static_assert(offsetof(MVCDATA_5, TrendPaneCount) == 148);
static_assert(offsetof(MVCDATA_5, PaneCount) == 152);
static_assert(offsetof(MVCDATA_5, PaneIndicators) == 156);
static_assert(offsetof(MVCDATA_5, OverlayIndicators) == 252);
static_assert(offsetof(MVCDATA_5, OverlayInstruments) == 380);
static_assert(offsetof(MVCDATA_5, OverlayParam) == 412);
static_assert(offsetof(MVCDATA_5, RefLines) == 416);
static_assert(offsetof(MVCDATA_5, PaneParams) == 1952);
static_assert(offsetof(MVCDATA_5, OverlayParams) == 2720);
static_assert(offsetof(MVCDATA_5, OverlayNoIndicator) == 3744);
static_assert(offsetof(MVCDATA_5, InfoVisible) == 3747);
static_assert(offsetof(MVCDATA_5, Unused3748) == 3748);

// Adds the pane ratios after the whole version-5 record: 20 bytes from 3752, then 4 unused bytes
// up to 3776.
struct MVCDATA_7 {
  MVCDATA_5 V5;
  float PaneRatios[kChartPanes - 1];
  uint8_t Unused3772[4];
};
static_assert(sizeof(MVCDATA_7) == 3776);
static_assert(offsetof(MVCDATA_7, PaneRatios) == 3752);

// Only 8 unused bytes more; the contents are those of MVCDATA_7.
struct MVCDATA_8 {
  MVCDATA_7 V7;
  uint8_t Unused3776[8];
};
static_assert(sizeof(MVCDATA_8) == 3784);

// Adds the overlay texts at 3784, 256 bytes, after the whole version-8 record.
struct MVCDATA_10 {
  MVCDATA_8 V8;
  char OverlayTexts[kOverlays][kOverlayTextSize];
};
static_assert(sizeof(MVCDATA_10) == 4040);
static_assert(offsetof(MVCDATA_10, OverlayTexts) == 3784);

// A flat layout, no longer nested: Blocks become int16 in 128 bytes and Columns keep 64 bytes.
// Every later field therefore sits 64 bytes further than in MVCDATA_10, for example
// OverlayNoIndicator at 3808 instead of 3744.
struct MVCDATA_11 {
  int32_t BlockCount;
  int32_t CurrentBlock;
  int16_t Blocks[kAttrBlocks];
  int32_t ColumnCount;
  int32_t FixedColumns;
  int32_t SortColumn;
  uint8_t Columns[kOldColumns];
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
  // The unused bytes of the nested layouts are gone, so the ratios follow InfoVisible directly at
  // 3812.
  float PaneRatios[kChartPanes - 1];
  char OverlayTexts[kOverlays][kOverlayTextSize];
};
static_assert(sizeof(MVCDATA_11) == 4088);
static_assert(offsetof(MVCDATA_11, Blocks) == 8);
static_assert(offsetof(MVCDATA_11, ColumnCount) == 136);
static_assert(offsetof(MVCDATA_11, FixedColumns) == 140);
static_assert(offsetof(MVCDATA_11, SortColumn) == 144);
static_assert(offsetof(MVCDATA_11, Columns) == 148);
static_assert(offsetof(MVCDATA_11, TrendPaneCount) == 212);
static_assert(offsetof(MVCDATA_11, PaneCount) == 216);
static_assert(offsetof(MVCDATA_11, PaneIndicators) == 220);
static_assert(offsetof(MVCDATA_11, OverlayIndicators) == 316);
static_assert(offsetof(MVCDATA_11, OverlayInstruments) == 444);
static_assert(offsetof(MVCDATA_11, OverlayParam) == 476);
static_assert(offsetof(MVCDATA_11, RefLines) == 480);
static_assert(offsetof(MVCDATA_11, PaneParams) == 2016);
static_assert(offsetof(MVCDATA_11, OverlayParams) == 2784);
static_assert(offsetof(MVCDATA_11, OverlayNoIndicator) == 3808);
static_assert(offsetof(MVCDATA_11, PaneRatios) == 3812);
static_assert(offsetof(MVCDATA_11, OverlayTexts) == 3832);

struct MVCDATA_12 {
  MVCDATA_11 V11;
  // 32 unused bytes after the version-11 record, then Property at 4120 and 4 unused bytes.
  uint8_t Unused4088[32];
  int32_t Property;
  uint8_t Unused4124[4];
};
static_assert(sizeof(MVCDATA_12) == 4128);
static_assert(offsetof(MVCDATA_12, Property) == 4120);

// MVCDATA_16 without BlockNames.
struct MVCDATA_15 {
  int32_t BlockCount;
  int32_t CurrentBlock;
  int16_t Blocks[kAttrBlocks];
  int32_t ColumnCount;
  int32_t FixedColumns;
  int32_t SortColumn;
  // Columns grow to 128 bytes (148 to 276) here, which moves TrendPaneCount from 212 to 276.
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
  // Property at 4152 and the later offsets match MVCDATA_16.
  int32_t Property;
  uint8_t Reserved[4];
};
// Equal to the offset of BlockNames in MVCDATA_16, so this record is exactly the leading bytes of
// the newer one.
static_assert(sizeof(MVCDATA_15) == 4160);
static_assert(offsetof(MVCDATA_15, Blocks) == 8);
static_assert(offsetof(MVCDATA_15, Columns) == 148);
static_assert(offsetof(MVCDATA_15, TrendPaneCount) == 276);
static_assert(offsetof(MVCDATA_15, OverlayInstruments) == 508);
static_assert(offsetof(MVCDATA_15, RefLines) == 544);
static_assert(offsetof(MVCDATA_15, PaneParams) == 2080);
static_assert(offsetof(MVCDATA_15, OverlayParams) == 2848);
static_assert(offsetof(MVCDATA_15, OverlayNoIndicator) == 3872);
static_assert(offsetof(MVCDATA_15, PaneRatios) == 3876);
static_assert(offsetof(MVCDATA_15, OverlayTexts) == 3896);
static_assert(offsetof(MVCDATA_15, Property) == 4152);
