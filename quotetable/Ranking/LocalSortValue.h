// The values the quote table sorts by without asking the server: finance
// figures, accrued interest and the option figures and dates.
#pragma once

#include "market/blocks/BlockGroup.h"
#include "market/store/MarketRecords.h"

// The name record of a row's instrument; null when the market or the index
// names none.
const StkNameRecord *RowNameRecord(const BLKSTKPTR &row);

// Whether a column is sorted locally by a value (46-53, 57, 63, 74, 76-81).
bool IsLocalValueColumn(int column);

// The value of a row for one of those columns, missing when it has none.
float LocalSortValue(const BLKSTKPTR &row, int column, float missing);
