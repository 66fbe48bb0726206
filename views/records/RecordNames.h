// Block tabs and instruments as the stored records keep them: block names
// for block ids, "<folder> <code>" texts for instrument handles.
// Block names compare exactly; folder names and codes without regard to
// ASCII case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "market/store/STKPTR.h"

// The end marker of an overlay-instrument list.
inline constexpr STKPTR kNoOverlay{};
bool IsOverlayEnd(const STKPTR &handle);

// The ids of the first count names (count clamped to 0..slots) that name a
// block, in order.
std::vector<uint16_t> BlockIdsFromNames(const char (*names)[16], int slots, int32_t count);
// Writes the ids as Blocks (zeroing all slots first) and returns the
// BlockCount: the number found, or 1 with id 0 when none was found.
template <typename Id>
int32_t StoreBlockIds(const std::vector<uint16_t> &ids, Id *blocks, int slots) {
  for (int i = 0; i < slots; ++i) blocks[i] = 0;
  const int n = static_cast<int>(ids.size()) < slots ? static_cast<int>(ids.size()) : slots;
  for (int i = 0; i < n; ++i) blocks[i] = static_cast<Id>(ids[i]);
  return n > 0 ? n : 1;
}
// Zeroes the name slots, then writes the name of each of the first count ids
// (clamped to 0..slots) that names a block.
template <typename Id>
void StoreBlockNames(const Id *blocks, int32_t count, char (*names)[16], int slots);
void StoreBlockName(int32_t id, char (&name)[16]);

// "<folder> <code>" of a handle that resolves to a name record, else empty.
std::string InstrumentText(const STKPTR &handle);
// The handle of a text: split at its first space, the market by folder and
// the instrument by code. False (handle untouched) when either is not found.
bool InstrumentFromText(std::string_view text, STKPTR &handle);

// Zeroes the texts, then writes the text of each instrument before the list
// end that resolves.
void FillOverlayTexts(const STKPTR (&instruments)[8], char (&texts)[8][32]);
// Slot 0 upwards: the instrument of each text; the first text that does not
// resolve (an empty one included) marks its slot as the list end and stops.
void OverlayInstrumentsFromTexts(const char (&texts)[8][32], STKPTR (&instruments)[8]);

template <typename Id>
void StoreBlockNames(const Id *blocks, int32_t count, char (*names)[16], int slots) {
  for (int i = 0; i < slots; ++i) {
    for (char &c : names[i]) c = 0;
  }
  const int n = count < 0 ? 0 : (count > slots ? slots : static_cast<int>(count));
  for (int i = 0; i < n; ++i) StoreBlockName(static_cast<int32_t>(blocks[i]), names[i]);
}
