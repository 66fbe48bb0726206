// The time-cycle table (螺历) drawn over the top-left corner of the K-line
// chart's main pane: for a base date, the dates reached after cycles of the
// Fibonacci numbers 1 to 55 (rows) times four fixed periods in days
// (columns Sun, Moon, Mer2, Mer1). Dates are yyyymmdd numbers whose day may
// run past its month until they are formatted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "market/calendar/PackedTime.h"
#include "platform/gdi/GdiTypes.h"

inline constexpr int kCycleRows = 9;
inline constexpr int kCycleColumns = 4;
// Rows of the drawn table: the base date, the captions, the nine cycles.
inline constexpr int kCycleTableRows = 11;

// 1, 2, 3, 5, 8, 13, 21, 34, 55.
extern const double CycleFibonacci[kCycleRows];
// 25.2, 29.53, 87.97, 58.6 days.
extern const double CycleDayPeriods[kCycleColumns];
// "Sun", "Moon", "Mer2", "Mer1".
extern const char *const CycleCaptions[kCycleColumns];

// A shifted date: the base with its day advanced, less whole hundreds of
// days, which travel in the carry.
struct CycleDateValue {
  int64_t date;
  int32_t carry;
};

// year x 10000 + month x 100 + day of the stamp.
int64_t CycleBaseDate(PackedMinuteStamp stamp);
// The base date advanced by sqrt(CycleFibonacci[row]) x CycleDayPeriods[column]
// days; a row or column out of range counts as 0.
CycleDateValue CycleDate(int64_t base, int row, int column);
// "yy-mm-dd" of the date with carry x 100 days added, the day carried over
// the month lengths (February 29 days in years whose two-digit number is a
// leap year, 00 included; the year after 99 is 00); "--" when the month is
// not 1-12 or the day not at least 1.
void FormatCycleDate(char *buffer, size_t size, int64_t date, int32_t carry);

// Geometry of the table for a font of the given pixel height h: columns
// 4h + 5 wide, rows h + 1 high; the table is 4 columns less 2 pixels wide
// and 11 rows high.
struct CycleTableGeometry {
  int columnWidth;
  int rowHeight;
  int width;
  int height;
};
CycleTableGeometry CycleTableGeometryFor(int fontHeight);

// Draws the table with its top-left corner at (left, top) in FONT10: the
// frame filled with COLOR01 and outlined in COLOR13, the texts in COLOR30.
// Returns the table's rectangle.
RECT DrawTimeCycleTable(HDC dc, int left, int top, int64_t baseDate);

// The time-axis position whose date is the table's base: the cursor bar,
// or the newest position without one, kept on the axis. False when there
// are no bars or no axis.
bool CycleTableBasePosition(int32_t cursorBar, uint32_t barCount, uint32_t axisCount, uint32_t &position);
