// The ranking view's lists without a window: the record layouts of the six
// ranking files, the values computed from them, the price and value colour
// bits of a row, the layout figures and the cursor moves over the 3 x 3
// grid of lists. The view (Integsort) and its tests, benchmark and fuzz
// target share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "market/store/MarketRecords.h"

namespace ranking {

inline constexpr int kMaxInstruments = 7168;  // a larger block is ranked on its first ones
inline constexpr int kPaneCount = 9;
inline constexpr int kMinListRows = 20;        // rows prepared per list at least
inline constexpr double kNoValue = 1e15;       // shown as "---"

// Request tags of the chain, in the order they are asked for.
inline constexpr int kTagChange = 1;
inline constexpr int kTagFastChange = 6;
inline constexpr int kTagImbalance = 2;
inline constexpr int kTagAmplitude = 3;
inline constexpr int kTagVolumeRatio = 4;
inline constexpr int kTagAmount = 5;

// Price flags of a row.
inline constexpr uint32_t kPriceUp = 0x20;
inline constexpr uint32_t kPriceNone = 0x40;
inline constexpr uint32_t kPriceEqual = 0x80;
// Value colour bits of a row; none means the falling colour.
inline constexpr uint32_t kValueRising = 0x02;
inline constexpr uint32_t kValueNeutral = 0x04;
inline constexpr uint32_t kValueUnchanged = 0x08;

// Bytes of one record of a tag's file; 0 for a tag outside 1-6.
int RecordBytes(int tag);
// The value of a row whose record is short, missing or unusable.
double FallbackValue(int tag);

// The pane a tag's file fills first (highest first), and the tag's next
// request: {tag, quote column}; {0, 0} after the last.
int FirstPaneOf(int tag);
// The pane a tag's file fills second (lowest first): 3, 4 and 5 for tags 1,
// 6 and 2; -1 for the others.
int SecondPaneOf(int tag);
struct ChainStep {
  int tag = 0;
  int column = 0;
};
ChainStep FirstRequest();
ChainStep NextRequest(int tag);

// Trading minutes of the ranked kind, for the volume ratio.
struct KindMinutes {
  int total = 0;
  int current = 0;  // index of the current trading minute
};

// Computes values[i] for count rows from the bytes of a tag's file: every
// row first takes the tag's fallback; the records are read in order, one
// per row; the first short record ends the reading, leaving it and all
// later rows at the fallback. quotes[i] null marks a row that is skipped
// (its record is read past, its value stays the fallback); so does a
// record whose value is not finite (doubles of the file that are infinite
// or not numbers). For tag 1 a
// quote record without a last price or a pre-settlement price takes the
// file's ones when both are non-zero. Returns the complete records read;
// -1, nothing written, for a tag outside 1-6.
int ReadValues(int tag, const uint8_t *data, size_t size, StkQuoteRecord *const *quotes, int count,
               const KindMinutes &minutes, double *values);

// The change % of a quote record from its last and pre-settlement prices;
// kNoValue when either is 0 or there is no record.
double QuoteChangeValue(const StkQuoteRecord *quote);

// Rows ranked per list: min(count, max(rows per pane, 20)).
int RankedCount(int count, int rowsPerPane);

// Price flags of a row: none when the quote has no price (hasPrice false),
// else above or equal to the pre-settlement price, 0 below.
uint32_t PriceFlags(bool hasPrice, const StkQuoteRecord *quote);
// Value colour bits of a row of a pane.
uint32_t ValueBits(int pane, double value, uint32_t priceFlags);

// Font size of the lists for a client width: (width / 3 - 4) / 13 within
// 15..25.
int FontSize(int clientWidth);
// Rows per pane: (height - 3 x row height) / (3 x row height), 0 at least.
int RowsPerPane(int clientHeight, int rowHeight);

// Texts of a row: the price "%.2f", "---" for 0; the value "%.3f" in
// panes 2, 5 and 7, "%.2f" elsewhere, "---" for +-1e15.
std::string PriceText(double price);
std::string ValueText(int pane, double value);
// Colour-scheme entries of a row's price and value by its flags.
int PriceColour(uint32_t flags);
int ValueColour(uint32_t flags);

// The row of a pane under a y coordinate: 0 above the first band, else the
// row whose band [h x (k + 1), h x (k + 2)) holds y, the last row
// (rowsPerPane - 1) beyond.
int RowAt(int y, int rowHeight, int rowsPerPane);

// The cursor state of the nine lists: the current pane and each pane's
// cursor row (-1 none).
struct GridCursor {
  int current = 0;
  int rows[kPaneCount] = {0, -1, -1, -1, -1, -1, -1, -1, -1};
};
// Moves the cursor by an arrow key (VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN
// codes); false for any other key.
bool MoveCursor(GridCursor &grid, unsigned key, int rowsPerPane);

}  // namespace ranking
