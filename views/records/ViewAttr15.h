// VIEW_ATTR_15: what a pane view shows (its kind, instrument, columns, block
// tabs, chart panes, period and display settings). Every view receives one,
// the pane history keeps whole records, and page files store one per pane.
// The layout is also a file format: every offset and size stays.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "market/store/STKPTR.h"

static_assert(std::endian::native == std::endian::little, "records are stored in host order");

inline constexpr int kAttrColumns = 128;
inline constexpr int kAttrBlocks = 64;
inline constexpr int kChartPanes = 6;
inline constexpr int kIndicatorNameSize = 16;
inline constexpr int kDetailItemsSize = 128;
inline constexpr int kUrlSize = 128;

// Asks for a record with every byte zero and no settings read.
struct ZeroedRecord {};

struct VIEW_ATTR_15 {
  uint16_t Kind;
  STKPTR Instrument;
  uint8_t Padding[2];
  int32_t ColumnCount;
  int32_t FixedColumns;
  int32_t SortColumn;
  uint8_t Columns[kAttrColumns];
  int32_t BlockCount;
  int32_t CurrentBlock;
  int16_t Blocks[kAttrBlocks];
  int32_t PaneCount;
  char PaneIndicators[kChartPanes][kIndicatorNameSize];
  int32_t Period;
  int32_t ModeFlags;
  int32_t FontStep;
  int32_t TopRowOrN;
  uint8_t DetailItems[kDetailItemsSize];
  int32_t Property;
  char Url[kUrlSize];

  // All bytes zero, then Property from the display settings and Url from
  // the first news address (at most 127 bytes).
  VIEW_ATTR_15();
  explicit VIEW_ATTR_15(ZeroedRecord);

  // Property from defui.ini [UI] Property (default 0).
  void LoadUiProperty();
  // Writes Property to defui.ini [UI] Property.
  void SaveUiProperty() const;

  // The last 8 bytes of Blocks while the record travels from a page to a
  // newly opened chart or F10 view: a position in a browse list and the
  // handle of that list (BrowseList.h). A stored record never relies on them.
  int32_t BrowsePos() const;
  void SetBrowsePos(int32_t position);
  uint32_t BrowseListRef() const;
  void SetBrowseListRef(uint32_t handle);
};

static_assert(sizeof(VIEW_ATTR_15) == 660);
static_assert(std::is_standard_layout_v<VIEW_ATTR_15> && std::is_trivially_copyable_v<VIEW_ATTR_15>);
static_assert(offsetof(VIEW_ATTR_15, Kind) == 0);
static_assert(offsetof(VIEW_ATTR_15, Instrument) == 2);
static_assert(offsetof(VIEW_ATTR_15, Padding) == 6);
static_assert(offsetof(VIEW_ATTR_15, ColumnCount) == 8);
static_assert(offsetof(VIEW_ATTR_15, FixedColumns) == 12);
static_assert(offsetof(VIEW_ATTR_15, SortColumn) == 16);
static_assert(offsetof(VIEW_ATTR_15, Columns) == 20);
static_assert(offsetof(VIEW_ATTR_15, BlockCount) == 148);
static_assert(offsetof(VIEW_ATTR_15, CurrentBlock) == 152);
static_assert(offsetof(VIEW_ATTR_15, Blocks) == 156);
static_assert(offsetof(VIEW_ATTR_15, PaneCount) == 284);
static_assert(offsetof(VIEW_ATTR_15, PaneIndicators) == 288);
static_assert(offsetof(VIEW_ATTR_15, Period) == 384);
static_assert(offsetof(VIEW_ATTR_15, ModeFlags) == 388);
static_assert(offsetof(VIEW_ATTR_15, FontStep) == 392);
static_assert(offsetof(VIEW_ATTR_15, TopRowOrN) == 396);
static_assert(offsetof(VIEW_ATTR_15, DetailItems) == 400);
static_assert(offsetof(VIEW_ATTR_15, Property) == 528);
static_assert(offsetof(VIEW_ATTR_15, Url) == 532);

// Byte offsets of the browse slot inside the record.
inline constexpr size_t kBrowsePosOffset = 276;
inline constexpr size_t kBrowseListRefOffset = 280;
static_assert(kBrowseListRefOffset + 4 == offsetof(VIEW_ATTR_15, PaneCount));
