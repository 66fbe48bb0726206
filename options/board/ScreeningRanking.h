// The screening's reading of a ranking reply: records of column 10 ("涨跌":
// latest and reference price), 7 ("成交量": volume as a double) and 59
// ("持仓量": open interest as an int32), each starting with its
// instrument's head {int16 market code, uint16 instrument index}. Each
// value goes into the quote record the head names; a record whose market
// code names no loaded market, or whose index is at or past that market's
// instrument count, is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "market/store/MarketRecords.h"

// The quote records of one loaded market.
struct ScreeningMarket {
  int16_t marketCode = 0;
  StkQuoteRecord *quotes = nullptr;
  uint32_t count = 0;  // instruments in quotes
};

// 12 bytes for columns 7 and 10, 8 for 59, 0 for any other column.
int ScreeningRecordSize(int column);

// Stores the values of a reply of that column; the number of records
// stored, or -1 (nothing stored) when the column is not one of the three or
// size is not a whole number of its records.
int StoreScreeningValues(int column, const uint8_t *data, size_t size, const std::vector<ScreeningMarket> &markets);
