// The text and colour of one data cell of the quote table, by the rule of
// its column id, and the two colour changes a cell can take on top: the fill
// of a price at its limit and the text colour of a lit (recently changed)
// cell. Colours are numbers of the colour table (1-68; ColorTable holds
// number n at index n - 1).
#pragma once

#include <cstdint>

#include "market/blocks/BlockGroup.h"
#include "market/store/MarketRecords.h"
#include "market/store/STKPTR.h"

class TMarketData;

// The records of the instrument a row shows, resolved once per cell.
struct ReportRowSource {
  const TMarketData *store = nullptr;
  const StkNameRecord *name = nullptr;
  const MappedCodeRecord *mapped = nullptr;  // null: the market keeps none
  const StkQuoteRecord *quote = nullptr;
  STKPTR handle;
  int32_t ref = 0;             // reference price as stored
  const char *code = nullptr;  // display code: the mapped code when not empty
};

// False when the row names no instrument of a loaded market.
bool ResolveReportRow(const BLKSTKPTR &row, ReportRowSource &src);

inline constexpr int kReportCellTextSize = 64;

struct ReportCellText {
  char text[kReportCellTextSize] = {};   // the text, or the first half of a pair
  char text2[kReportCellTextSize] = {};  // the second half of a pair
  int colour = 20;
  int colour2 = 20;
  bool pair = false;  // columns 32 and 33: drawn as text / text2
};

// Text and colour of a data cell; gridRow is the grid row number shown in
// column 0.
void FormatReportCell(const ReportRowSource &src, int columnId, int gridRow, ReportCellText &out);

// The display hours of quote times and the tax rates are kept for a second
// between reads; this forgets them at once.
void ForgetReportCellMemo();

// The fill colour of a price cell standing at a limit (columns 4, 5, 6 and
// 88): 21 at the limit up, 19 at the limit down, 0 when the cell is not at
// a limit.
int ReportLimitFill(const ReportRowSource &src, int columnId);

// The text colour of a lit cell that is not inverted: the bid and ask
// columns (25, 26) turn 21, 19 and 20 into 38, 36 and 37; the volume columns
// (7, 28, 29) turn 48 into 39; anything else stays.
int ReportLitTextColour(int columnId, int colour);

// The change-mask column a cell lights with: 6 for the tax-included last
// price 88, the column itself for 6, 7, 24, 25, 26, 28 and 29, -1 for a
// column that never lights.
int ReportLitColumn(int columnId);
