// VIEW_ATTR_FILE_VERSION_15: the attributes as page files store them, with
// the block tabs as names and the instrument as "<folder> <code>", so that a
// page survives changed block ids and instrument indexes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "views/records/ViewAttr15.h"

inline constexpr int kBlockNameSlot = 16;
inline constexpr int kInstrumentTextSize = 32;

struct VIEW_ATTR_FILE_VERSION_15 {
  VIEW_ATTR_15 Attr;
  char BlockNames[kAttrBlocks][kBlockNameSlot];
  char InstrumentText[kInstrumentTextSize];

  // All 1716 bytes zero.
  VIEW_ATTR_FILE_VERSION_15();
  // For saving: the record, the names of a quote table's first BlockCount
  // ids that name a block, and the instrument's text when it resolves.
  explicit VIEW_ATTR_FILE_VERSION_15(const VIEW_ATTR_15 &attr);

  // For loading: the record with a quote table's Blocks rebuilt from the
  // names (one tab of id 0 when none names a block) and Instrument from the
  // text when market and code are found (else the stored handle stays).
  VIEW_ATTR_15 ToViewAttr() const;
};

static_assert(sizeof(VIEW_ATTR_FILE_VERSION_15) == 1716);
static_assert(std::is_standard_layout_v<VIEW_ATTR_FILE_VERSION_15> &&
              std::is_trivially_copyable_v<VIEW_ATTR_FILE_VERSION_15>);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_15, Attr) == 0);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_15, BlockNames) == 660);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_15, InstrumentText) == 1684);
