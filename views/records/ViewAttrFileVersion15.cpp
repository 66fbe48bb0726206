/*
 * Converts between VIEW_ATTR_15 and its page-file form: saving writes names and text from the
 * current tables, and loading resolves them back to ids and a handle.
 */
#include "views/records/ViewAttrFileVersion15.h"

#include <cstring>

#include "views/records/RecordNames.h"
#include "views/records/RecordText.h"
#include "views/records/ViewKinds.h"

// Attr is zeroed through its ZeroedRecord constructor, so no settings are read.
VIEW_ATTR_FILE_VERSION_15::VIEW_ATTR_FILE_VERSION_15() : Attr(ZeroedRecord{}) {
  std::memset(BlockNames, 0, sizeof BlockNames);
  std::memset(InstrumentText, 0, sizeof InstrumentText);
}

VIEW_ATTR_FILE_VERSION_15::VIEW_ATTR_FILE_VERSION_15(const VIEW_ATTR_15 &attr) : VIEW_ATTR_FILE_VERSION_15() {
  Attr = attr;
  if (attr.Kind == kViewQuoteTable) StoreBlockNames(attr.Blocks, attr.BlockCount, BlockNames, kAttrBlocks);
  SetFieldText(InstrumentText, ::InstrumentText(attr.Instrument));
}

VIEW_ATTR_15 VIEW_ATTR_FILE_VERSION_15::ToViewAttr() const {
  VIEW_ATTR_15 attr = Attr;
  if (attr.Kind == kViewQuoteTable) {
    // The stored BlockCount says how many names to read, and the count of ids found replaces it.
    attr.BlockCount = StoreBlockIds(BlockIdsFromNames(BlockNames, kAttrBlocks, attr.BlockCount), attr.Blocks,
                                    kAttrBlocks);
  }
  InstrumentFromText(FieldText(InstrumentText), attr.Instrument);
  return attr;
}
