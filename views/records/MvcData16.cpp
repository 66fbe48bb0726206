/*
 * Builds the default MVCDATA_16 and converts between its ids and the names stored beside them:
 * FillNames before writing, ResolveNames after reading.
 */
#include "views/records/MvcData16.h"

#include <cstring>

#include "views/records/RecordNames.h"
#include "views/records/RecordSettings.h"

// Clearing through memset also zeroes the padding, so written records carry no stray bytes.
MVCDATA_16::MVCDATA_16(ZeroedRecord) { std::memset(static_cast<void *>(this), 0, sizeof *this); }

MVCDATA_16::MVCDATA_16() : MVCDATA_16(ZeroedRecord{}) {
  OverlayInstruments[0] = kNoOverlay;
  for (auto &pane : RefLines) SetNoValue(pane[0].Value);
  for (auto &row : PaneParams) SetNoValue(row[0]);
  for (auto &row : OverlayParams) SetNoValue(row[0]);
  Property = ReadUiProperty();
}

void MVCDATA_16::FillNames() {
  StoreBlockNames(Blocks, BlockCount, BlockNames, kAttrBlocks);
  FillOverlayTexts(OverlayInstruments, OverlayTexts);
}

void MVCDATA_16::ResolveNames() {
  BlockCount = StoreBlockIds(BlockIdsFromNames(BlockNames, kAttrBlocks, BlockCount), Blocks, kAttrBlocks);
  OverlayInstrumentsFromTexts(OverlayTexts, OverlayInstruments);
}
