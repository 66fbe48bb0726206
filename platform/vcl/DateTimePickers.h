// The date and time field: a framed field showing a date (dtkDate) or a
// time (dtkTime) in Format, whose parts (year, month, day / hours,
// minutes, seconds) are edited from the keyboard: Left and Right choose the
// part, Up and Down (or the spin buttons at the right) step it, digits type
// it. A date field in dmComboBox mode has a drop-down button instead of the
// spin buttons: it (or F4, or Alt+Down) opens a month calendar under the
// field, where a click on a day (or Enter on the day chosen with the arrow
// keys) takes that date and Escape or a click elsewhere closes it. Every
// change by the user fires OnChange. A day past the end of the month is
// brought back to its last day.
//
// TDateTime counts days from 1899-12-30; the fraction is the time of day.
#pragma once

#include <functional>

#include <vector>

#include "platform/vcl/Controls.h"

using TDateTime = double;

enum TDateTimeKind { dtkDate, dtkTime };
// The date shown: short ("yyyy-M-d") or long ("yyyy年M月d日").
enum TDTDateFormat { dfShort, dfLong };
// A date field with a drop-down calendar or with spin buttons.
enum TDTDateMode { dmComboBox, dmUpDown };

class TDateTimePicker;
class TMonthCalendarPopup;

class TDateTimePicker : public TCustomControl {
  TDateTime GetDateTime() const;
  void SetDateTime(TDateTime v);
  TDateTime GetDate() const;
  void SetDate(TDateTime v);
  TDateTime GetTime() const;
  void SetTime(TDateTime v);
  TDateTimeKind GetKind() const { return kind_; }
  void SetKind(TDateTimeKind v);
  AnsiString GetFormat() const { return format_; }
  void SetFormat(AnsiString v);
  TDTDateFormat GetDateFormat() const { return dateFormat_; }
  void SetDateFormat(TDTDateFormat v);
  TDTDateMode GetDateMode() const { return dateMode_; }
  void SetDateMode(TDTDateMode v);

 public:
  explicit TDateTimePicker(TComponent *AOwner);
  ~TDateTimePicker() override;

  TProperty<TDateTimePicker, TDateTime, &TDateTimePicker::GetDateTime, &TDateTimePicker::SetDateTime>
      DateTime{this};
  // The whole days (setting it keeps the time).
  TProperty<TDateTimePicker, TDateTime, &TDateTimePicker::GetDate, &TDateTimePicker::SetDate> Date{this};
  // The fraction (setting it keeps the date).
  TProperty<TDateTimePicker, TDateTime, &TDateTimePicker::GetTime, &TDateTimePicker::SetTime> Time{this};
  TProperty<TDateTimePicker, TDateTimeKind, &TDateTimePicker::GetKind, &TDateTimePicker::SetKind> Kind{this};
  // yyyy, yy, MM, M, dd, d, HH, H, mm, m, ss, s; text in single quotes and
  // other characters stand for themselves. Empty: the DateFormat's for a
  // date, "H:mm:ss" for a time.
  TProperty<TDateTimePicker, AnsiString, &TDateTimePicker::GetFormat, &TDateTimePicker::SetFormat> Format{this};
  TProperty<TDateTimePicker, TDTDateFormat, &TDateTimePicker::GetDateFormat, &TDateTimePicker::SetDateFormat>
      DateFormat{this};
  TProperty<TDateTimePicker, TDTDateMode, &TDateTimePicker::GetDateMode, &TDateTimePicker::SetDateMode> DateMode{
      this};

  TNotifyEvent OnChange;

  // The text shown.
  AnsiString DisplayText() const;
  // The part being edited: 0 the first of the format, and so on.
  int CurrentPart() const { return part_; }
  // The drop-down calendar is open.
  bool DroppedDown() const;
  void OpenCalendar();
  // Closes it, taking the day chosen in it when Choose is set.
  void CloseCalendar(bool Choose);
  // The calendar's window (null before it first opened).
  TMonthCalendarPopup *Calendar() const { return calendar_; }

  void Dispatch(void *Message) override;
  void DefaultHandler(void *Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
  void Paint() override;
  virtual void Change();

 private:
  enum Field { fYear, fMonth, fDay, fHour, fMinute, fSecond };
  struct Token {
    bool field = false;
    Field which = fYear;
    int width = 0;  // digits shown (0: as many as needed)
    AnsiString literal;
  };
  std::vector<Token> Tokens() const;
  std::vector<int> FieldTokens() const;  // the token index of each part
  int Get(Field f) const;
  void Set(Field f, int v);  // keeps the parts valid
  void Step(int delta);
  void TypeDigit(int digit);
  RECT SpinRect() const;
  bool HasCalendar() const { return kind_ == dtkDate && dateMode_ == dmComboBox; }
  bool CalendarKey(WORD key);
  friend class TMonthCalendarPopup;

  int year_ = 2000, month_ = 1, day_ = 1, hour_ = 0, minute_ = 0, second_ = 0;
  TDateTimeKind kind_ = dtkDate;
  AnsiString format_;
  TDTDateFormat dateFormat_ = dfShort;
  TDTDateMode dateMode_ = dmComboBox;
  TMonthCalendarPopup *calendar_ = nullptr;
  int part_ = 0;
  int typed_ = 0;      // digits typed into the part so far
  int typedValue_ = 0;
};

// The month calendar under a date field: a title with the month and two
// arrows, the weekdays, and six weeks of days from the Sunday on or before
// the first of the month; the chosen day is highlighted.
class TMonthCalendarPopup : public TCustomControl {
 public:
  explicit TMonthCalendarPopup(TDateTimePicker *Picker);
  int Year = 2000, Month = 1, Day = 1;  // the day chosen in it
  // The whole size it needs.
  SIZE Extent() const;
  // The day cell of a date of the month shown (row 0 the first week).
  RECT DayRect(int D) const;
  RECT PrevRect() const;
  RECT NextRect() const;
  void MoveDays(int Delta);
  void MoveMonths(int Delta);
  void Dispatch(void *Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
  HWND ParentWindow() const override;
  void Paint() override;

 private:
  int CellWidth() const;
  int CellHeight() const;
  int FirstWeekday() const;  // of the 1st of the month shown, 0 Sunday
  TDateTimePicker *picker_;
};

// Days since 1899-12-30 and the time as a fraction of a day; false for a
// date that does not exist.
bool TryEncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second, TDateTime &Result);
void DecodeDateTime(TDateTime Value, int &Year, int &Month, int &Day, int &Hour, int &Minute, int &Second);

// The short name of a weekday in the platform's language (Chinese, one
// character: "日" for Sunday, 0, to "六" for Saturday, 6); "" outside 0-6.
const char *ShortWeekdayName(int Weekday);
