// One pane's stored records (the attribute record as that page-file version
// stores it, then the state record) turned into the current records.
//
// The result is what a version-16 file holds for the pane: for an older
// version the records are carried up the chain of layouts (block ids from
// names, instruments from texts, settings the older layouts lack) and then
// given their names and texts again, so that one conversion serves every
// version afterwards: VIEW_ATTR_FILE_VERSION_15::ToViewAttr and
// MVCDATA_16::ResolveNames.
#pragma once

#include <cstddef>
#include <cstdint>

#include "views/records/MvcData16.h"
#include "views/records/ViewAttrFileVersion15.h"

// Size in bytes of one pane's stored records (attribute record as stored in
// that file version + state record) for a page-file version (5, 7..16); 0
// for a version without a layout.
size_t PaneRecordsSize(int fileVersion);

// Turns one pane's stored records of that version into the current ones,
// step by step up the chain; false when the bytes are too short or the
// version unknown.
bool UpgradePaneRecords(int fileVersion, const uint8_t *bytes, size_t length, VIEW_ATTR_FILE_VERSION_15 &attr,
                        MVCDATA_16 &data);
