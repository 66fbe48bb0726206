/*
 * Implements the month calendar. The chosen day is kept in FDay as a whole number of days, and the
 * shown month, the grid's first Sunday and every cell's date are derived from it on each call. The
 * layout helpers build every part's rectangle from a cell size measured on the font, so a font
 * change alters the natural size. Clicks and keys go through MoveDays, MoveMonths or a cell's date
 * into Choose, which clamps the day, repaints and fires Change only when the day really moved.
 * Setting Date bypasses Choose and fires nothing.
 */
#include "platform/vcl/MonthCalendars.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/kernel/TimeApi.h"
#include "platform/vcl/CommonControlPaint.h"
#include "platform/vcl/ScrollBars.h"
#include "platform/vcl/SysUtils.h"

namespace month_calendar {

// The first and last day a TDateTime of the years 1-9999 can hold.
constexpr double kFirstDay = -693593;  // 0001-01-01
constexpr double kLastDay = 2958465;   // 9999-12-31

// The frame round the control and the margin inside it.
constexpr int kFrame = 1;
constexpr int kMargin = 3;

// Any time on the last day passes, since the upper bound is the day after it; NaN and infinities
// fail std::isfinite.
bool IsDay(double day) { return std::isfinite(day) && day >= kFirstDay && day < kLastDay + 1; }

// The time of day is decoded and dropped.
void SplitDay(double day, int &year, int &month, int &dayOfMonth) {
  int h, mi, s;
  DecodeDateTime(day, year, month, dayOfMonth, h, mi, s);
}

double DayOf(int year, int month, int dayOfMonth) {
  // v starts at 0 so that it holds a value whatever the call does; the call's result is not
  // checked, and MoveMonths caps the day at DaysInMonth so the dates it builds exist.
  TDateTime v = 0;
  TryEncodeDateTime(year, month, dayOfMonth, 0, 0, 0, v);
  return v;
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2024 and 2000 are leap years and 1900 is not, so February 1900 has 28 days.
  // month must be 1 to 12.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// 0 Sunday; TDateTime 0 (1899-12-30) was a Saturday.
int WeekdayOf(double day) {
  const auto n = static_cast<long long>(day);
  // The +7 lifts the negative remainders of days before 1899-12-30 back into 0 to 6, and the +6
  // puts Saturday at 6. Day 0 gives 6, day 1 gives 0 (Sunday), and day -1 gives (-1 + 13) % 7 = 5
  // (Friday).
  return static_cast<int>(((n % 7) + 7 + 6) % 7);
}

// A one-pixel frame just inside r.
void FrameSolid(HDC dc, const RECT &r, COLORREF color) {
  // Top, bottom, left and right strips, each one pixel thick.
  FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, color);
  FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
  FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
  FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
}

}  // namespace month_calendar

TMonthCalendar::TMonthCalendar(TComponent *AOwner) : TCustomControl(AOwner) {
  TabStop = true;
  Color = clWindow;
  // No double clicks: a quick second click on an arrow steps again.
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csOpaque};
  FDay = Today();
  // AutoSize is on at construction, so this zero size is replaced by NaturalSize.
  SetBounds(0, 0, 0, 0);
}

TDateTime TMonthCalendar::Today() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // A whole day, so it compares exactly with cell dates in PaintDays.
  return month_calendar::DayOf(now.wYear, now.wMonth, now.wDay);
}

void TMonthCalendar::SetDate(TDateTime v) {
  if (!month_calendar::IsDay(v)) return;
  // Unlike Choose, this fires no OnChange.
  FDay = std::floor(v);
  Invalidate();
}

void TMonthCalendar::SetAutoSize(bool v) {
  FAutoSize = v;
  // Reapplies the current bounds, so switching AutoSize on resizes at once; switching it off keeps
  // the present size.
  SetBounds(left_, top_, width_, height_);
}

int TMonthCalendar::Year() const {
  int y, m, d;
  month_calendar::SplitDay(FDay, y, m, d);
  return y;
}

int TMonthCalendar::Month() const {
  int y, m, d;
  month_calendar::SplitDay(FDay, y, m, d);
  return m;
}

// ------------------------------------------------------------------ layout

int TMonthCalendar::CellWidth() const {
  // The widest day number or weekday name, with room on both sides.
  const LONG widest = std::max(TextExtent(Font, "30").cx, TextExtent(Font, ShortWeekdayName(0)).cx);
  // Only weekday 0's name is measured. Example: "30" at 14 px and the name at 20 px give a 30 px
  // cell.
  return static_cast<int>(widest) + 10;
}

int TMonthCalendar::CellHeight() const { return FontLineHeight(Font) + 4; }

RECT TMonthCalendar::TitleRect() const {
  const int frame = month_calendar::kFrame;
  // With 30 by 20 px cells this is {1, 1, 217, 29}; the weekday row then starts at 31 and the grid
  // at 53.
  return RECT{frame, frame, frame + 2 * month_calendar::kMargin + 7 * CellWidth(), frame + CellHeight() + 8};
}

int TMonthCalendar::WeekdayTop() const { return TitleRect().bottom + 2; }

// Below the weekday row and the line under it.
int TMonthCalendar::GridTop() const { return WeekdayTop() + CellHeight() + 2; }

SIZE TMonthCalendar::NaturalSize() const {
  const int frame = month_calendar::kFrame, margin = month_calendar::kMargin;
  // With the same cells: 218 by 177 (53 + 6 * 20 + 3 + 1).
  return SIZE{2 * frame + 2 * margin + 7 * CellWidth(), GridTop() + 6 * CellHeight() + margin + frame};
}

RECT TMonthCalendar::CellRect(int Cell) const {
  const int cw = CellWidth(), ch = CellHeight();
  // Cell 9 is column 2 of week 1: x = 1 + 3 + 60 = 64 and y = 53 + 20 = 73.
  const int x = month_calendar::kFrame + month_calendar::kMargin + (Cell % 7) * cw;
  const int y = GridTop() + (Cell / 7) * ch;
  return RECT{x, y, x + cw, y + ch};
}

RECT TMonthCalendar::PrevRect() const {
  const RECT title = TitleRect();
  const int left = title.left + month_calendar::kMargin;
  // A button one cell wide, inset 4 px from the title's top and bottom; NextRect mirrors it at the
  // right end.
  return RECT{left, title.top + 4, left + CellWidth(), title.bottom - 4};
}

RECT TMonthCalendar::NextRect() const {
  const RECT title = TitleRect();
  const int right = title.right - month_calendar::kMargin;
  return RECT{right - CellWidth(), title.top + 4, right, title.bottom - 4};
}

TDateTime TMonthCalendar::FirstShown() const {
  const double first = month_calendar::DayOf(Year(), Month(), 1);
  // Steps back by the weekday of the 1st, so a month starting on a Wednesday (3) begins the grid
  // three days earlier. The offset is at most 6, and 6 + 31 = 37 days fit in the 42 cells.
  return first - month_calendar::WeekdayOf(first);
}

TDateTime TMonthCalendar::CellDate(int Cell) const { return FirstShown() + Cell; }

int TMonthCalendar::CellOf(TDateTime Day) const {
  if (!std::isfinite(Day)) return -1;
  // Flooring maps any time of a day to that day's cell.
  const double cell = std::floor(Day) - FirstShown();
  return cell >= 0 && cell < kCells ? static_cast<int>(cell) : -1;
}

void TMonthCalendar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FAutoSize) {
    // The requested size is dropped and only the position is kept.
    const SIZE natural = NaturalSize();
    AWidth = natural.cx;
    AHeight = natural.cy;
  }
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TMonthCalendar::FontChanged() {
  TCustomControl::FontChanged();
  // Cell sizes come from the font, so the natural size changes with it.
  if (FAutoSize) SetBounds(left_, top_, width_, height_);
  Invalidate();
}

// ------------------------------------------------------------------ moving

void TMonthCalendar::Change() {
  if (OnChange) OnChange(this);
}

void TMonthCalendar::Choose(double Day) {
  // Grid dates past 9999-12-31 or before 0001-01-01 are pulled back to the limit. Choosing the day
  // already chosen fires nothing.
  Day = std::clamp(std::floor(Day), month_calendar::kFirstDay, month_calendar::kLastDay);
  if (Day == FDay) return;
  FDay = Day;
  Invalidate();
  Change();
}

void TMonthCalendar::MoveDays(int Delta) { Choose(FDay + Delta); }

void TMonthCalendar::MoveMonths(int Delta) {
  int y, m, d;
  month_calendar::SplitDay(FDay, y, m, d);
  // Months are counted from year 0 and held between January of year 1 and December 9999. Example:
  // 2024-01-31 plus one month gives 24289, that is 2024 and month 2, and the day becomes min(31,
  // 29) = 29.
  const int months = std::clamp(y * 12 + (m - 1) + Delta, 12, 9999 * 12 + 11);
  y = months / 12;
  m = months % 12 + 1;
  Choose(month_calendar::DayOf(y, m, std::min(d, month_calendar::DaysInMonth(y, m))));
}

void TMonthCalendar::Click(POINT P) {
  const RECT prev = PrevRect(), next = NextRect();
  if (PtInRect(&prev, P)) {
    MoveMonths(-1);
    return;
  }
  if (PtInRect(&next, P)) {
    MoveMonths(1);
    return;
  }
  // A point outside the arrows and the cells does nothing. Choosing a grey cell's date moves the
  // shown month along with it.
  for (int cell = 0; cell < kCells; ++cell) {
    const RECT r = CellRect(cell);
    if (PtInRect(&r, P)) {
      Choose(CellDate(cell));
      return;
    }
  }
}

bool TMonthCalendar::Key(WPARAM VirtualKey) {
  // Other keys return false so that DefaultHandler passes them on.
  switch (VirtualKey) {
    case VK_LEFT: MoveDays(-1); return true;
    case VK_RIGHT: MoveDays(1); return true;
    case VK_UP: MoveDays(-7); return true;
    case VK_DOWN: MoveDays(7); return true;
    case VK_PRIOR: MoveMonths(-1); return true;
    case VK_NEXT: MoveMonths(1); return true;
    default: return false;
  }
}

void TMonthCalendar::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Double clicks take the same path as single clicks.
      if (CanFocus() && !Focused()) SetFocus();
      Click(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
      break;
    case WM_GETDLGCODE:
      // Returning here without calling the base handler keeps the arrow keys for the control
      // instead of dialog navigation.
      m.Result = DLGC_WANTARROWS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle on the chosen day depends on Focused().
      Invalidate();
      break;
    default:
      break;
  }
  TCustomControl::Dispatch(Message);
}

void TMonthCalendar::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  // Keys the calendar handles go no further.
  if (m.Msg == WM_KEYDOWN && Key(m.WParam)) return;
  TCustomControl::DefaultHandler(Message);
}

// ---------------------------------------------------------------- painting

void TMonthCalendar::Paint() {
  // Later steps paint over earlier ones: background, frame, title, weekday row, then days.
  HDC dc = Canvas->Handle;
  const RECT client = ClientRect();
  FillSolid(dc, client, ColorToRGB(Color));
  month_calendar::FrameSolid(dc, client, GetSysColor(COLOR_BTNSHADOW));
  PaintTitle(dc);
  PaintWeekdays(dc);
  PaintDays(dc);
}

void TMonthCalendar::PaintTitle(HDC DC) {
  const RECT title = TitleRect();
  FillSolid(DC, title, GetSysColor(COLOR_BTNFACE));
  DrawTextIn(DC, Font, Format("%d年%d月", Year(), Month()), title, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX,
             ColorToRGB(Font->Color));
  // The arrows are drawn disabled when the control is disabled.
  PaintArrowButton(DC, PrevRect(), false, false, Enabled, false);
  PaintArrowButton(DC, NextRect(), false, true, Enabled, false);
}

void TMonthCalendar::PaintWeekdays(HDC DC) {
  const int top = WeekdayTop(), ch = CellHeight();
  for (int day = 0; day < 7; ++day) {
    RECT r = CellRect(day);
    // Columns come from the grid cells and the row from WeekdayTop.
    r.top = top;
    r.bottom = top + ch;
    DrawTextIn(DC, Font, ShortWeekdayName(day), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER, ColorToRGB(Font->Color));
  }
  const RECT first = CellRect(0), last = CellRect(6);
  // The line sits in the 2 px gap that GridTop leaves below the weekday row.
  FillSolid(DC, RECT{first.left, top + ch, last.right, top + ch + 1}, GetSysColor(COLOR_BTNSHADOW));
}

void TMonthCalendar::PaintDays(HDC DC) {
  const int month = Month();
  const double today = Today();
  const COLORREF text = Enabled ? ColorToRGB(Font->Color) : GetSysColor(COLOR_GRAYTEXT);
  for (int cell = 0; cell < kCells; ++cell) {
    const double day = CellDate(cell);
    int y, m, d;
    month_calendar::SplitDay(day, y, m, d);
    const RECT r = CellRect(cell);
    // Days of the neighbouring months are grey; when the control is disabled, every day is grey.
    COLORREF ink = m == month ? text : GetSysColor(COLOR_GRAYTEXT);
    // Exact comparison works because FDay and the cell dates are both whole days.
    if (day == FDay) {
      FillSolid(DC, r, GetSysColor(COLOR_HIGHLIGHT));
      ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
      if (Focused()) {
        RECT focus = r;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(DC, &focus);
      }
    }
    // The frame is drawn after the highlight, so a chosen today shows both.
    if (day == today) month_calendar::FrameSolid(DC, r, ColorToRGB(clRed));
    DrawTextIn(DC, Font, IntToStr(d), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER, ink);
  }
}
