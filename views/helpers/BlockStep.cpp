/*
 * Finds the instrument among a block's members by market and index and returns the member a fixed
 * step away, wrapping at either end; both public calls go through StepInBlock.
 */
#include "views/helpers/BlockStep.h"

#include "market/blocks/BlockGroup.h"

namespace {

// The member `step` places away from the instrument, wrapping around.
STKPTR StepInBlock(int32_t blockId, const STKPTR &instrument, int step) {
  const BlockRecord *block = FindBlockById(blockId);
  if (block == nullptr || block->count == 0 || block->members == nullptr) return instrument;
  const int count = block->count;
  for (int i = 0; i < count; ++i) {
    const BLKSTKPTR &m = block->members[i];
    if (m.market != instrument.market || m.index != instrument.index) continue;
    // Adding count keeps the index from going negative when the step is -1: at i = 0 of 5 members,
    // (5 + 0 - 1) % 5 = 4, the last.
    const BLKSTKPTR &next = block->members[(count + i + step) % count];
    // A member market at or above kNoMarket is returned as kNoMarket.
    const uint8_t market = next.market < kNoMarket ? static_cast<uint8_t>(next.market) : kNoMarket;
    return STKPTR(market, next.index);
  }
  return instrument;
}

}  // namespace

STKPTR NextInBlock(int32_t blockId, const STKPTR &instrument) { return StepInBlock(blockId, instrument, 1); }

STKPTR PrevInBlock(int32_t blockId, const STKPTR &instrument) { return StepInBlock(blockId, instrument, -1); }
