/*
 * Translates between ids or handles and the names or texts that stored records keep, using the
 * block table and the market lookup. The block helpers serve Blocks and BlockNames, and the
 * overlay helpers apply the instrument text conversions to the fixed eight-slot lists.
 */
#include "views/records/RecordNames.h"

#include <cstring>

#include "market/blocks/BlockGroup.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "views/records/RecordText.h"

// Compares the three fields one by one against a default-constructed handle.
bool IsOverlayEnd(const STKPTR &handle) {
  return handle.market == kNoOverlay.market && handle.kind == kNoOverlay.kind && handle.index == kNoOverlay.index;
}

std::vector<uint16_t> BlockIdsFromNames(const char (*names)[16], int slots, int32_t count) {
  std::vector<uint16_t> ids;
  // Example with 64 slots: a count of 70 gives 64, and a count of -3 gives 0.
  const int n = count < 0 ? 0 : (count > slots ? slots : static_cast<int>(count));
  for (int i = 0; i < n; ++i) {
    const std::string name(FieldText(names[i], 16));
    // A name with no block is skipped, so later ids move up and the vector can be shorter than n.
    if (const BlockRecord *block = FindBlockByName(name.c_str())) ids.push_back(block->blockId);
  }
  return ids;
}

void StoreBlockName(int32_t id, char (&name)[16]) {
  std::memset(name, 0, sizeof name);
  if (const BlockRecord *block = FindBlockById(id)) {
    SetFieldText(name, FieldText(block->name));
  }
}

std::string InstrumentText(const STKPTR &handle) {
  const StkNameRecord *record = handle.GetNameRecord();
  const MarketInfoRecord *market = GetMarketInfo(handle.market);
  if (record == nullptr || market == nullptr) return {};
  return MarketFolderName(*market) + " " + std::string(RecordCode(*record));
}

bool InstrumentFromText(std::string_view text, STKPTR &handle) {
  // A space byte is never the trail byte of a double-byte character.
  const size_t space = text.find(' ');
  if (space == std::string_view::npos) return false;
  const std::string folder(text.substr(0, space));
  // Everything after the first space is the code, further spaces included.
  const std::string code(text.substr(space + 1));
  const TMarketData *store = FindMarketByFolder(folder.c_str());
  const StkNameRecord *record = store != nullptr ? store->FindByCode(code.c_str()) : nullptr;
  if (record == nullptr) return false;
  handle = STKPTR(record);
  return true;
}

void FillOverlayTexts(const STKPTR (&instruments)[8], char (&texts)[8][32]) {
  std::memset(texts, 0, sizeof texts);
  // SetFieldText cuts each text to 31 bytes; a handle that does not resolve gives an empty text
  // and leaves its slot zero.
  for (int i = 0; i < 8 && !IsOverlayEnd(instruments[i]); ++i) {
    SetFieldText(texts[i], InstrumentText(instruments[i]));
  }
}

void OverlayInstrumentsFromTexts(const char (&texts)[8][32], STKPTR (&instruments)[8]) {
  for (int i = 0; i < 8; ++i) {
    if (!InstrumentFromText(FieldText(texts[i]), instruments[i])) {
      // Slots after this one are left as they were.
      instruments[i] = kNoOverlay;
      return;
    }
  }
}
