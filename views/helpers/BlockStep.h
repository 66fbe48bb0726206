// Stepping through the members of a block: the chart and F10 views' next and
// previous keys.
#pragma once

#include <cstdint>

#include "market/store/STKPTR.h"

// The member after the instrument in the block, the first after the last.
// The instrument itself when no block has that id, the block is empty or the
// instrument is not a member (members compare by market and instrument
// index).
STKPTR NextInBlock(int32_t blockId, const STKPTR &instrument);
// The member before the instrument, the last before the first; otherwise as
// NextInBlock.
STKPTR PrevInBlock(int32_t blockId, const STKPTR &instrument);
