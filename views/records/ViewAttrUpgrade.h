// The upgrade steps of the attribute records: each builds the next layout
// from the previous one. Fields a step does not name are copied; fields the
// older layout lacks are zero unless the step sets them.
#pragma once

#include "views/records/ViewAttr15.h"
#include "views/records/ViewAttrLayouts.h"

// FontStep 1; TopRowOrN -1 for a quote table, else 1.
VIEW_ATTR_10 UpgradeAttr(const VIEW_ATTR_5 &old);
// Blocks: the low 16 bits of the 16 ids; the int32 at 156 dropped.
VIEW_ATTR_11 UpgradeAttr(const VIEW_ATTR_10 &old);
// DetailItems zero; Property from the display settings.
VIEW_ATTR_12 UpgradeAttr(const VIEW_ATTR_11 &old);
// The first 376 bytes; Url from the first news address (a stored Url of a
// version-13 record is replaced); the 32 detail items as the first 32 of 64.
VIEW_ATTR_14 UpgradeAttr(const VIEW_ATTR_12 &old);
VIEW_ATTR_14 UpgradeAttr(const VIEW_ATTR_13 &old);
// Columns and DetailItems widened, Period widened from a byte, the int32 at
// 220 dropped.
VIEW_ATTR_15 UpgradeAttr(const VIEW_ATTR_14 &old);

// The stored forms: a quote table's block ids rebuilt from its names;
// versions 10 to 13 also resolve the instrument text.
VIEW_ATTR_5 AttrFromStored(const VIEW_ATTR_FILE_VERSION_7 &stored);
VIEW_ATTR_10 AttrFromStored(const VIEW_ATTR_FILE_VERSION_8 &stored);
VIEW_ATTR_10 AttrFromStored(const VIEW_ATTR_FILE_VERSION_10 &stored);
VIEW_ATTR_11 AttrFromStored(const VIEW_ATTR_FILE_VERSION_11 &stored);
VIEW_ATTR_12 AttrFromStored(const VIEW_ATTR_FILE_VERSION_12 &stored);
VIEW_ATTR_13 AttrFromStored(const VIEW_ATTR_FILE_VERSION_13 &stored);
