// The quote board of the chart views' side panel: the text and colour of
// each value type for the view's instrument, the labels, the item groups,
// and the alternative price unit of foreign futures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "market/store/STKPTR.h"
#include "views/BoardFormat/AltUnit.h"
#include "views/BoardFormat/BoardValueText.h"

// What the view holds that the values depend on.
struct BoardContext {
  STKPTR instrument;
  bool altUnitOn = false;       // prices in the alternative unit
  double altUnitRate = 1.0;     // factor of the alternative unit
  int32_t altUnitDecimals = 0;  // decimals in the alternative unit
  int32_t trendAgent = -1;      // pool index of the view's trend agent; -1 none
};

// Text and colour index (COLOR(k + 1) of the scheme) of value type `type`
// (0-51) for the context's instrument; "---" in colour 19 for a type
// outside 0-51 or an instrument without name or quote record. The text is
// cut to size - 1 bytes and always ends with a NUL.
void FormatBoardValue(const BoardContext &context, int type, char *text, size_t size, int *colour);

// Label of value type `type` for the instrument; empty for a type without
// one.
const char *BoardItemLabel(STKPTR instrument, int type);

// Group of a quote-board item id: 1 the asks (27-31), 2 the bids (17-21),
// 3 the general items (1-16, 37, 38, 43-52), 4 ids 39 and 40, else 0. A
// change of group between two entries of the item list draws a separator.
int BoardItemGroup(int id);

// The alternative unit of the instrument: for a market of type 4, its
// forfur.ini entry with the currency rate of forex.ini applied (a missing
// rate counts as 1); any other instrument, or one without entry, has rate
// 1 and no names.
AltUnit LoadAltUnit(STKPTR instrument);
