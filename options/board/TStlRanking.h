// The option board's reading of a ranking reply: one record per cell of
// the request (for sort column 14 after two records of the stock markets'
// reference changes), little-endian, each starting with {int16 market code,
// uint16 instrument index}; its size and fields depend on the sort column.
// Records are matched to the requested cells by that head, so a reply in
// another order lands on the right rows; a record whose head names no
// requested cell, or one already answered, is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quotetable/Ranking/RankingSources.h"

// Size of the records of a sort column (8, 12, 16 or 20); 0 when the board
// has no layout for it.
int TStlRankingRecordSize(int column);

// One row of the request: its cell on the sorted side, when it has one.
struct TStlRankingCell {
  bool present = false;
  uint8_t market = 0;
  uint16_t index = 0;
};

// Fills values (one per cell) with the value of the column, or the
// sentinel of the direction for a row without a cell or without an answer.
// False, with values left to the sentinel, when the column has no layout or
// a cell names no instrument: the caller then applies no order.
bool ReadTStlRanking(const RankingSources &sources, int column, bool descending, const uint8_t *data,
                     size_t size, const std::vector<TStlRankingCell> &cells, std::vector<double> &values);
