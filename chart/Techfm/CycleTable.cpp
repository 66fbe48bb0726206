/*
 * Computes and draws the time-cycle table. CycleBaseDate makes a yyyymmdd number from a stamp.
 * CycleDate adds a fractional number of days, moving whole hundreds of days into a carry so the
 * day field stays two digits. FormatCycleDate spreads the carried day over month lengths.
 * DrawTimeCycleTable sizes the table from the font height, prints the base date, the captions and
 * the 9 x 4 grid, then restores the device context and deletes its GDI objects.
 */
#include "chart/Techfm/CycleTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/env/ColorFont.h"
#include "core/env/SchemeFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

const double CycleFibonacci[kCycleRows] = {1, 2, 3, 5, 8, 13, 21, 34, 55};
const double CycleDayPeriods[kCycleColumns] = {25.2, 29.53, 87.97, 58.6};
const char *const CycleCaptions[kCycleColumns] = {"Sun", "Moon", "Mer2", "Mer1"};

namespace {

constexpr int kTableFont = 10;         // FONT10
constexpr int kBackgroundColour = 0;   // COLOR01
constexpr int kFrameColour = 12;       // COLOR13
constexpr int kTextColour = 29;        // COLOR30
constexpr int kDateTextSize = 16;
// Beyond this many days the carry cannot come from a cycle of the table;
// such a date is not formatted (and the month loop below stays short).
constexpr int64_t kMaxCarriedDays = 100000;

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Works on the two-digit year, so year 00 counts as a leap year through the 400 rule.
bool IsLeapTwoDigitYear(int64_t yy) { return yy % 400 == 0 || (yy % 4 == 0 && yy % 100 != 0); }

int64_t MonthLength(int64_t yy, int64_t mm) {
  // mm must be 1-12 here, which the range check and the month loop in FormatCycleDate ensure.
  return mm == 2 && IsLeapTwoDigitYear(yy) ? 29 : kMonthDays[mm - 1];
}

void TextAt(HDC dc, int x, int y, const char *text) {
  TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

}  // namespace

int64_t CycleBaseDate(PackedMinuteStamp stamp) {
  return static_cast<int64_t>(stamp.Year()) * 10000 + stamp.Month() * 100 + stamp.Day();
}

CycleDateValue CycleDate(int64_t base, int row, int column) {
  if (row < 0 || row >= kCycleRows) {
    row = 0;
  }
  if (column < 0 || column >= kCycleColumns) {
    column = 0;
  }
  // For row 4 (Fibonacci 5) and column 1 (29.53 days), the offset is sqrt(5) x 29.53, about 66.03
  // days.
  const double offset = std::sqrt(CycleFibonacci[row]) * CycleDayPeriods[column];
  const int64_t day = base % 100;
  // For row 8 (55) and column 2 (87.97), the offset is about 652.4. With day 15, trunc((15 +
  // 652.4) x 0.01) gives a carry of 6.
  const auto carry = static_cast<int32_t>(std::trunc((static_cast<double>(day) + offset) * 0.01));
  // Subtracting carry x 100 leaves the day part at day + offset - 100 x carry, below 100, so the
  // month digits are untouched. In the example that is base + 52 after truncation: day 67, carry
  // 6.
  const auto date = static_cast<int64_t>(std::trunc(static_cast<double>(base) + offset - carry * 100.0));
  return {date, carry};
}

void FormatCycleDate(char *buffer, size_t size, int64_t date, int32_t carry) {
  if (buffer == nullptr || size == 0) {
    return;
  }
  // Only the two-digit year is kept, whatever century the base had.
  int64_t yy = (date / 10000) % 100;
  int64_t mm = (date % 10000) / 100;
  int64_t dd = date % 100 + static_cast<int64_t>(carry) * 100;
  // Caps the carried day, which also keeps the month loop short.
  if (mm < 1 || mm > 12 || dd < 1 || dd > kMaxCarriedDays || yy < 0) {
    std::snprintf(buffer, size, "--");
    return;
  }
  // Day 67 of month 1 in a non-leap year: 67 - 31 = 36 in month 2, then 36 - 28 = 8, giving month
  // 3, day 8.
  while (dd > MonthLength(yy, mm)) {
    dd -= MonthLength(yy, mm);
    if (++mm > 12) {
      // Two-digit years: the year after 99 is 00.
      mm = 1;
      yy = (yy + 1) % 100;
    }
  }
  std::snprintf(buffer, size, "%02d-%02d-%02d", static_cast<int>(yy), static_cast<int>(mm), static_cast<int>(dd));
}

CycleTableGeometry CycleTableGeometryFor(int fontHeight) {
  CycleTableGeometry g;
  // For a font 12 pixels high: columns 53 wide, rows 13 high, the table 210 x 143.
  g.columnWidth = 4 * fontHeight + 5;
  g.rowHeight = fontHeight + 1;
  g.width = kCycleColumns * g.columnWidth - 2;
  g.height = kCycleTableRows * g.rowHeight;
  return g;
}

RECT DrawTimeCycleTable(HDC dc, int left, int top, int64_t baseDate) {
  const int h = FontTable[kTableFont - 1].height;
  const CycleTableGeometry g = CycleTableGeometryFor(h);
  const RECT table{left, top, left + g.width, top + g.height};

  HFONT font = CreateSchemeFont(kTableFont);
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorTable[kBackgroundColour]));
  HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(ColorTable[kFrameColour]));
  HGDIOBJ oldFont = SelectObject(dc, HGDI(font));
  HGDIOBJ oldBrush = SelectObject(dc, HGDI(brush));
  HGDIOBJ oldPen = SelectObject(dc, HGDI(pen));
  Rectangle(dc, table.left, table.top, table.right, table.bottom);
  // Transparent text keeps the fill showing behind the digits.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, static_cast<COLORREF>(ColorTable[kTextColour]));

  char text[kDateTextSize];
  // The base date is formatted with carry 0 and placed 1.5 column widths in, on the first row.
  FormatCycleDate(text, sizeof text, baseDate, 0);
  TextAt(dc, left + static_cast<int>(1.5 * g.columnWidth), top + 1, text);
  for (int j = 0; j < kCycleColumns; ++j) {
    TextAt(dc, left + h + j * g.columnWidth, top + g.rowHeight, CycleCaptions[j]);
  }
  for (int i = 0; i < kCycleRows; ++i) {
    for (int j = 0; j < kCycleColumns; ++j) {
      const CycleDateValue shifted = CycleDate(baseDate, i, j);
      FormatCycleDate(text, sizeof text, shifted.date, shifted.carry);
      TextAt(dc, left + 2 + j * g.columnWidth, top + (2 + i) * g.rowHeight, text);
    }
  }

  // Restoring the old objects first means the created pen, brush and font are no longer selected
  // when they are deleted.
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldFont);
  DeleteObject(HGDI(pen));
  DeleteObject(HGDI(brush));
  DeleteObject(HGDI(font));
  return table;
}

bool CycleTableBasePosition(int32_t cursorBar, uint32_t barCount, uint32_t axisCount, uint32_t &position) {
  if (barCount == 0 || axisCount == 0) {
    return false;
  }
  // Positions count on the time axis, which is longer than the bars when
  // overlays add times of their own.
  const uint32_t newest = axisCount - 1;
  // A negative cursor means the newest position, and a cursor past the axis is clamped to it.
  // barCount is only tested for zero.
  position = cursorBar < 0 ? newest : std::min(static_cast<uint32_t>(cursorBar), newest);
  return true;
}
