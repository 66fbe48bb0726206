// The default attributes of a view kind, as a new view of that kind starts.
#pragma once

#include <cstdint>

#include "views/records/ViewAttr15.h"

// Keeps the record's Url, zeroes the rest and sets Kind; the instrument and
// CurrentBlock from the first SysBlocks block with members; Property from
// the display settings; then the kind's own defaults. Returns 1 for the
// kinds that have defaults (4097, 4098, 8192, 8193, 8195, 8196, 8197), 0 for
// any other, which gets only the common part.
int DefaultViewAttr(uint16_t kind, VIEW_ATTR_15 &record);
