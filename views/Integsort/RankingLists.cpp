/*
 * Decodes the fixed-size records of the six ranking files into one value per row, and maps each
 * tag to its panes and to the next request of the chain. It also derives a row's price flags,
 * value colour bits and display texts, works out the layout figures, and moves the cursor over the
 * 3 x 3 grid of panes. Record fields are read at fixed offsets after a 4-byte head. RecordValue is
 * reached only through ReadValues, which first rejects any tag without a record size.
 */
#include "views/Integsort/RankingLists.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace ranking {

namespace {

constexpr size_t kRecordHead = 4;  // the server's leading bytes, not read

// Fields are copied out with memcpy because records follow each other at 12, 16 or 20 bytes with
// no alignment.
int32_t Int32At(const uint8_t *record, size_t offset) {
  int32_t v;
  std::memcpy(&v, record + offset, sizeof v);
  return v;
}

double DoubleAt(const uint8_t *record, size_t offset) {
  double v;
  std::memcpy(&v, record + offset, sizeof v);
  return v;
}

// Percentage change from `before` to `now`; the fallback when before is 0.
double PercentChange(double now, double before, double fallback) {
  // Now 105 and before 100 give (105 - 100) * 100 / 100 = 5.
  return before != 0 ? (now - before) * 100 / before : fallback;
}

double ChangeValue(const uint8_t *r, StkQuoteRecord *quote) {
  const int32_t last = Int32At(r, kRecordHead);
  const int32_t ref = Int32At(r, kRecordHead + 4);
  // A zero field leaves the quote untouched and gives -kNoValue, the lowest value, shown as "---".
  if (last == 0 || ref == 0) return -kNoValue;
  // Only fields the quote lacks are filled; Load depends on this when it recomputes the second
  // pane from the quotes.
  if (quote->last == 0) quote->last = last;
  if (quote->preSettle == 0) quote->preSettle = ref;
  return PercentChange(last, ref, -kNoValue);
}

double ImbalanceValue(const uint8_t *r) {
  const double bid = DoubleAt(r, kRecordHead);
  const double ask = DoubleAt(r, kRecordHead + 8);
  const double total = bid + ask;
  // Bid 300 and ask 100 give 200 * 100 / 400 = 50; no volume on either side gives 0.
  return total != 0 ? (bid - ask) * 100 / total : 0;
}

double AmplitudeValue(const uint8_t *r) {
  const int32_t high = Int32At(r, kRecordHead);
  const int32_t low = Int32At(r, kRecordHead + 4);
  const int32_t ref = Int32At(r, kRecordHead + 8);
  // High 110, low 90 and reference 100 give 20; the subtraction runs in double, so it cannot
  // overflow int32.
  return ref != 0 ? (static_cast<double>(high) - low) * 100 / ref : 0;
}

// A current minute before the first trading minute gives no ratio.
double VolumeRatioValue(const uint8_t *r, const KindMinutes &minutes) {
  const double volume = DoubleAt(r, kRecordHead);
  const double average = DoubleAt(r, kRecordHead + 8);
  // An average outside 0.01 to 1e8 gives 1. Example: total 240, volume 50, average 100 and current
  // 59 give 240 * 50 / 100 / 60 = 2.
  if (!(average > 0.01 && average < 1e8) || minutes.current + 1 <= 0) return 1;
  return minutes.total * volume / average / (minutes.current + 1);
}

double RecordValue(int tag, const uint8_t *r, StkQuoteRecord *quote, const KindMinutes &minutes) {
  switch (tag) {
    case kTagChange:
      return ChangeValue(r, quote);
    case kTagFastChange:
      return PercentChange(Int32At(r, kRecordHead), Int32At(r, kRecordHead + 4), 0);
    case kTagImbalance:
      return ImbalanceValue(r);
    case kTagAmplitude:
      return AmplitudeValue(r);
    case kTagVolumeRatio:
      return VolumeRatioValue(r, minutes);
    default:
      // Only tag 5 reaches this case, and its double is scaled by 0.0001.
      return DoubleAt(r, kRecordHead) * 0.0001;
  }
}

}  // namespace

int RecordBytes(int tag) {
  switch (tag) {
    case kTagChange:
    case kTagFastChange:
    case kTagAmount:
      // Each size is the 4-byte head plus the fields read: two int32 or one double for 12, three
      // int32 for 16, two doubles for 20.
      return 12;
    case kTagAmplitude:
      return 16;
    case kTagImbalance:
    case kTagVolumeRatio:
      return 20;
    default:
      return 0;
  }
}

double FallbackValue(int tag) {
  switch (tag) {
    case kTagChange:
      return -kNoValue;
    case kTagVolumeRatio:
      // The same value VolumeRatioValue returns when the average is out of range.
      return 1;
    default:
      return 0;
  }
}

int FirstPaneOf(int tag) {
  switch (tag) {
    case kTagChange:
      return 0;
    case kTagFastChange:
      return 1;
    case kTagImbalance:
      return 2;
    case kTagAmplitude:
      return 6;
    case kTagVolumeRatio:
      return 7;
    case kTagAmount:
      return 8;
    default:
      return -1;
  }
}

int SecondPaneOf(int tag) {
  switch (tag) {
    case kTagChange:
      return 3;
    case kTagFastChange:
      return 4;
    case kTagImbalance:
      return 5;
    default:
      return -1;
  }
}

ChainStep FirstRequest() { return {kTagChange, 11}; }

ChainStep NextRequest(int tag) {
  switch (tag) {
    case kTagChange:
      return {kTagFastChange, 21};
    case kTagFastChange:
      return {kTagImbalance, 20};
    case kTagImbalance:
      return {kTagAmplitude, 12};
    case kTagAmplitude:
      return {kTagVolumeRatio, 13};
    case kTagVolumeRatio:
      return {kTagAmount, 8};
    default:
      return {};
  }
}

int ReadValues(int tag, const uint8_t *data, size_t size, StkQuoteRecord *const *quotes, int count,
               const KindMinutes &minutes, double *values) {
  const int bytes = RecordBytes(tag);
  if (bytes == 0) return -1;
  const double fallback = FallbackValue(tag);
  const size_t step = static_cast<size_t>(bytes);
  // Counts whole records only: size 30 with 12-byte records gives 2, so rows 2 and later keep the
  // fallback.
  const size_t available = data == nullptr ? 0 : size / step;
  int read = 0;
  for (int i = 0; i < count; ++i) {
    values[i] = fallback;
    if (static_cast<size_t>(i) >= available) continue;
    // A row counts as read once its record is present, even when it has no quote and keeps the
    // fallback.
    ++read;
    if (quotes[i] == nullptr) continue;
    const double v = RecordValue(tag, data + static_cast<size_t>(i) * step, quotes[i], minutes);
    if (std::isfinite(v)) values[i] = v;  // an unusable record keeps the fallback
  }
  return read;
}

double QuoteChangeValue(const StkQuoteRecord *quote) {
  // Returns +kNoValue, unlike ChangeValue's -kNoValue, so the ascending second pane also ranks
  // these rows last.
  if (quote == nullptr || quote->last == 0 || quote->preSettle == 0) return kNoValue;
  return (static_cast<double>(quote->last) - quote->preSettle) * 100 / quote->preSettle;
}

// 100 instruments with 12 rows per pane rank 20; 8 instruments rank 8.
int RankedCount(int count, int rowsPerPane) { return std::min(count, std::max(rowsPerPane, kMinListRows)); }

uint32_t PriceFlags(bool hasPrice, const StkQuoteRecord *quote) {
  // The no-price case wins over the quote's prices; a last price below the pre-settlement price
  // gives 0, the falling case.
  if (!hasPrice || quote == nullptr) return kPriceNone;
  if (quote->last > quote->preSettle) return kPriceUp;
  if (quote->last == quote->preSettle) return kPriceEqual;
  return 0;
}

uint32_t ValueBits(int pane, double value, uint32_t priceFlags) {
  switch (pane) {
    // The change panes are coloured by the price flags, not by the value they are ranked on.
    case 0:
    case 3:
      if (priceFlags & kPriceUp) return kValueRising;
      if (priceFlags & kPriceEqual) return kValueUnchanged;
      if (priceFlags & kPriceNone) return kValueNeutral;
      return 0;
    case 1:
    case 2:
    case 4:
    case 5: {
      // Values within 0.001 of 0 count as unchanged: 0.0005 scales to 0.5, and -0.001 scales to
      // -1, which falls through to 0.
      const double scaled = value * 1000;
      if (scaled >= 1) return kValueRising;  // truncated above 0
      if (scaled > -1) return kValueUnchanged;
      return 0;
    }
    case 6:
      return kValueRising;
    default:
      return kValueNeutral;
  }
}

namespace {

// "%.*f" of v cut to 63 characters. std::to_chars gives the digits printf
// gives in the C locale without parsing a format (a pane's repaint makes two
// texts a row); a text longer than the buffer takes snprintf's cut.
std::string Fixed(double v, int decimals) {
  char text[64];
  // One byte is kept out of the range, so the digits are held to the same 63 characters that the
  // snprintf fallback cuts to.
  const std::to_chars_result r = std::to_chars(text, text + sizeof text - 1, v, std::chars_format::fixed, decimals);
  if (r.ec == std::errc()) return std::string(text, r.ptr);
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

}  // namespace

std::string PriceText(double price) { return price == 0 ? "---" : Fixed(price, 2); }

std::string ValueText(int pane, double value) {
  // Both signs of kNoValue, from ChangeValue and from QuoteChangeValue, show as "---".
  if (value == kNoValue || value == -kNoValue) return "---";
  return Fixed(value, pane == 2 || pane == 5 || pane == 7 ? 3 : 2);
}

int PriceColour(uint32_t flags) {
  // The checks run in a fixed order, so flags with several bits set take the first match.
  if (flags & kPriceEqual) return 20;
  if (flags & kPriceNone) return 48;
  if (flags & kPriceUp) return 21;
  return 19;
}

int ValueColour(uint32_t flags) {
  if (flags & kValueUnchanged) return 20;
  if (flags & kValueNeutral) return 48;
  if (flags & kValueRising) return 21;
  return 19;
}

int RowAt(int y, int rowHeight, int rowsPerPane) {
  // The first band is not a row; with height 20, y 65 gives 65 / 20 - 1 = 2, capped at the last
  // row.
  if (rowHeight <= 0 || y < rowHeight) return 0;
  return std::min(y / rowHeight - 1, std::max(rowsPerPane - 1, 0));
}

// Width 900 gives (300 - 4) / 13 = 22.
int FontSize(int clientWidth) { return std::clamp((clientWidth / 3 - 4) / 13, 15, 25); }

int RowsPerPane(int clientHeight, int rowHeight) {
  if (rowHeight <= 0) return 0;
  // Height 600 and row height 20 give (600 - 60) / 60 = 9; a row height of 0 or less gives 0
  // without dividing.
  return std::max(0, (clientHeight - 3 * rowHeight) / (3 * rowHeight));
}

namespace {

constexpr unsigned kKeyLeft = 0x25;
constexpr unsigned kKeyUp = 0x26;
constexpr unsigned kKeyRight = 0x27;
constexpr unsigned kKeyDown = 0x28;

void MoveTo(GridCursor &grid, int pane, int row) {
  // The pane left behind loses its cursor row, so only the current pane holds one.
  grid.rows[grid.current] = -1;
  grid.current = pane;
  grid.rows[pane] = row;
}

}  // namespace

bool MoveCursor(GridCursor &grid, unsigned key, int rowsPerPane) {
  const int c = grid.current;
  // Panes are numbered row by row over the grid: pane 5 is grid row 1, column 2.
  const int column = c % 3;
  const int gridRow = c / 3;
  const int cursor = grid.rows[c];
  switch (key) {
    case kKeyLeft:
      // Left and right wrap within the grid row and carry the cursor row along, so left from pane
      // 3 goes to pane 5.
      MoveTo(grid, gridRow * 3 + (column + 2) % 3, cursor);
      return true;
    case kKeyRight:
      MoveTo(grid, gridRow * 3 + (column + 1) % 3, cursor);
      return true;
    case kKeyUp:
      // Up from the top row moves to the last row of the pane above, wrapping from grid row 0 to
      // grid row 2.
      if (cursor > 0)
        grid.rows[c] = cursor - 1;
      else
        MoveTo(grid, (gridRow + 2) % 3 * 3 + column, rowsPerPane - 1);
      return true;
    case kKeyDown:
      // Down from the last row moves to the first row of the pane below, wrapping from grid row 2
      // to grid row 0.
      if (cursor == rowsPerPane - 1)
        MoveTo(grid, (gridRow + 1) % 3 * 3 + column, 0);
      else
        grid.rows[c] = cursor + 1;
      return true;
    default:
      return false;
  }
}

}  // namespace ranking
