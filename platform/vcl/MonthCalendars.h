// The month calendar: a title with the month shown and an arrow on each
// side that steps it, a row of weekday names, and six weeks of seven days
// from the Sunday on or before the 1st of the month; the days of the
// neighbouring months are grey. The chosen day is highlighted and today is
// framed in red. A click on a day chooses it (a grey day moves to its
// month), a click on an arrow moves the chosen day a month back or on; the
// arrow keys move it a day (Left, Right) or a week (Up, Down), PageUp and
// PageDown a month. A day past the end of the new month becomes its last
// day. Every change by the user fires OnChange.
//
// With AutoSize (set by default) the control keeps the size its font needs,
// whatever bounds it is given (an alignment included).
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/DateTimePickers.h"

class TMonthCalendar : public TCustomControl {
  TDateTime GetDate() const { return FDay; }
  void SetDate(TDateTime v);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);

 public:
  explicit TMonthCalendar(TComponent *AOwner);

  // The chosen day in whole days; setting it shows its month and drops the
  // time of day. A value that is no day of the years 1-9999 is ignored.
  TProperty<TMonthCalendar, TDateTime, &TMonthCalendar::GetDate, &TMonthCalendar::SetDate> Date{this};
  TProperty<TMonthCalendar, bool, &TMonthCalendar::GetAutoSize, &TMonthCalendar::SetAutoSize> AutoSize{this};

  TNotifyEvent OnChange;

  // The days of the grid: six weeks, Sunday first.
  static constexpr int kCells = 42;
  // Today by the local clock, in whole days.
  static TDateTime Today();

  // The size the font needs.
  SIZE NaturalSize() const;
  // Where the parts are, in client coordinates: a day cell (0 to 41, week
  // by week), the title and its two arrows.
  RECT CellRect(int Cell) const;
  RECT TitleRect() const;
  RECT PrevRect() const;
  RECT NextRect() const;
  // The day a cell shows (cell 0: the Sunday on or before the 1st of the
  // month shown), and the cell of a day (-1 when the grid does not show it).
  TDateTime CellDate(int Cell) const;
  int CellOf(TDateTime Day) const;
  // The month shown (that of the chosen day).
  int Year() const;
  int Month() const;

  // Move the chosen day as the keys and arrows do, firing OnChange when it
  // changed.
  void MoveDays(int Delta);
  void MoveMonths(int Delta);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Dispatch(void *Message) override;
  void DefaultHandler(void *Message) override;

 protected:
  void Paint() override;
  void FontChanged() override;
  virtual void Change();

 private:
  int CellWidth() const;
  int CellHeight() const;
  int GridTop() const;
  int WeekdayTop() const;
  TDateTime FirstShown() const;
  // Makes the day the chosen one; OnChange when it differs.
  void Choose(double Day);
  void Click(POINT P);
  bool Key(WPARAM VirtualKey);
  void PaintTitle(HDC DC);
  void PaintWeekdays(HDC DC);
  void PaintDays(HDC DC);

  double FDay = 36526;  // 2000-01-01
  bool FAutoSize = true;
};
