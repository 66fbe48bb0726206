/*
 * Implements a date and time picker that keeps its value as six separate integer fields and shows
 * them as parts laid out by a format string; the user can step the parts, type digits into them,
 * or choose a day from a drop-down month calendar. The calendar arithmetic converts civil dates to
 * and from day counts based at 1970, and kEpochShift moves those counts onto TDateTime's scale of
 * days plus a fraction of a day. Tokens splits the format into literal and field tokens. Paint,
 * the click hit-test, Step and TypeDigit all walk that list, with part_ indexing the field tokens
 * and typed_/typedValue_ tracking digits typed into the current part. Mouse, focus and dialog-code
 * messages go through Dispatch, and keys and characters through DefaultHandler. The calendar is a
 * separate top-level window, created on first open, that holds mouse capture while shown and hands
 * its date back through CloseCalendar.
 */
#include "platform/vcl/DateTimePickers.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/CommonControlPaint.h"
#include "platform/vcl/ControlFrames.h"
#include "platform/vcl/ScrollBars.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Expects m in 1..12; February gets 29 in a leap year.
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 of a civil date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Counts years from March so the leap day falls at the end of the year; January and February
  // belong to the year before.
  y -= m <= 2;
  // era is the 400-year cycle, rounded down for negative years so that yoe stays in 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the year counted from March 1: (153 * monthIndex + 2) / 5 gives the days before the
  // month, e.g. April (index 1) gives 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Trace for 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, and 4*146097+135080 equals
  // the subtracted constant, so the result is 0.
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil; d, m and y are written only here.
void CivilFromDays(int64_t z, int &y, int &m, int &d) {
  z += 719468;
  // Floor division by the 146097-day cycle, so that negative day counts still give doe in range.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Removes the leap days at the 4-, 100- and 400-year boundaries before dividing by 365.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Month indexes 10 and 11 (counted from March) become January and February, and the next line
  // moves those into the following year.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Computes to -25569, so TDateTime days equal DaysFromCivil minus this; 1970-01-01 becomes 25569.
const int64_t kEpochShift = DaysFromCivil(1899, 12, 30);  // TDateTime 0 in days from 1970

}  // namespace

// On any out-of-range part it returns false and leaves Result untouched; for example 2023-02-29
// fails because DaysInMonth gives 28.
bool TryEncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second, TDateTime &Result) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month)) return false;
  if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59) return false;
  double days = static_cast<double>(DaysFromCivil(Year, Month, Day) - kEpochShift);
  // The time becomes a fraction of a day: 1970-01-01 12:00:00 gives 25569.5.
  Result = days + (Hour * 3600 + Minute * 60 + Second) / 86400.0;
  return true;
}

// Index 0 is the first column of the calendar, which is the numbering FirstWeekday uses (Thursday
// is 4); outside 0..6 it returns an empty string.
const char *ShortWeekdayName(int Weekday) {
  static const char *const kNames[] = {"日", "一", "二", "三", "四", "五", "六"};
  return Weekday >= 0 && Weekday < 7 ? kNames[Weekday] : "";
}

// floor keeps the fraction positive for negative values, so a moment before the base day decodes
// as the earlier day plus a time.
void DecodeDateTime(TDateTime Value, int &Year, int &Month, int &Day, int &Hour, int &Minute, int &Second) {
  double whole = std::floor(Value);
  auto secs = static_cast<int64_t>(std::llround((Value - whole) * 86400.0));
  auto days = static_cast<int64_t>(whole);
  // Rounding to whole seconds can reach 86400 (e.g. a fraction of 0.999999), which is carried into
  // the next day.
  if (secs >= 86400) {
    secs -= 86400;
    ++days;
  }
  CivilFromDays(days + kEpochShift, Year, Month, Day);
  Hour = static_cast<int>(secs / 3600);
  Minute = static_cast<int>(secs / 60 % 60);
  Second = static_cast<int>(secs % 60);
}

TDateTimePicker::TDateTimePicker(TComponent *AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 186, 21);
  TabStop = true;
  Color = clWindow;
  // No capture of its own: the open calendar holds the mouse.
  ControlStyle = TControlStyle{csClickEvents, csDoubleClicks, csOpaque};
}

// calendar_ is created only by OpenCalendar, so it may still be null here.
TDateTimePicker::~TDateTimePicker() { delete calendar_; }

// A new format can change the number of parts, so the current part and any partial entry are
// reset.
void TDateTimePicker::SetDateFormat(TDTDateFormat v) {
  dateFormat_ = v;
  part_ = 0;
  typed_ = 0;
  Invalidate();
}

void TDateTimePicker::SetDateMode(TDTDateMode v) {
  dateMode_ = v;
  Invalidate();
}

void TDateTimePicker::CreateParams(TCreateParams &Params) {
  TCustomControl::CreateParams(Params);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// If the fields do not form a valid date, TryEncodeDateTime fails and the result is 0.
TDateTime TDateTimePicker::GetDateTime() const {
  TDateTime v = 0;
  TryEncodeDateTime(year_, month_, day_, hour_, minute_, second_, v);
  return v;
}

void TDateTimePicker::SetDateTime(TDateTime v) {
  DecodeDateTime(v, year_, month_, day_, hour_, minute_, second_);
  Invalidate();
}

TDateTime TDateTimePicker::GetDate() const { return std::floor(GetDateTime()); }

// Decoding the floored value gives 0:00:00, which goes to throwaway locals, so the time fields
// keep their values.
void TDateTimePicker::SetDate(TDateTime v) {
  int h, mi, s;
  DecodeDateTime(std::floor(v), year_, month_, day_, h, mi, s);
  Invalidate();
}

// For example, 12:00:00 gives 0.5.
TDateTime TDateTimePicker::GetTime() const { return (hour_ * 3600 + minute_ * 60 + second_) / 86400.0; }

// Only the fraction is decoded, so the date fields are kept.
void TDateTimePicker::SetTime(TDateTime v) {
  int y, mo, d;
  DecodeDateTime(v - std::floor(v), y, mo, d, hour_, minute_, second_);
  Invalidate();
}

void TDateTimePicker::SetKind(TDateTimeKind v) {
  kind_ = v;
  part_ = 0;
  typed_ = 0;
  Invalidate();
}

void TDateTimePicker::SetFormat(AnsiString v) {
  format_ = std::move(v);
  part_ = 0;
  typed_ = 0;
  Invalidate();
}

// An empty format_ is replaced by a built-in one chosen by Kind and DateFormat. Quoted text
// becomes a literal, a run of one letter becomes a field, and any other character is a literal.
// "yyyy-M-d" gives year (width 4), "-", month (width 0), "-", day (width 0).
std::vector<TDateTimePicker::Token> TDateTimePicker::Tokens() const {
  AnsiString f = format_;
  if (f.empty()) f = kind_ == dtkTime ? "H:mm:ss" : dateFormat_ == dfLong ? "yyyy'年'M'月'd'日'" : "yyyy-M-d";
  std::vector<Token> out;
  size_t i = 0;
  // Adjacent literal pieces merge into one token; fYear and 0 fill unused slots of a literal
  // token.
  auto literal = [&](const AnsiString &s) {
    if (!out.empty() && !out.back().field) out.back().literal += s;
    else out.push_back(Token{false, fYear, 0, s});
  };
  while (i < f.size()) {
    char c = f[i];
    if (c == '\'') {
      // A quote without a closing one takes the rest of the format.
      size_t j = f.find('\'', i + 1);
      if (j == AnsiString::npos) j = f.size();
      literal(f.substr(i + 1, j - i - 1));
      // Skips the closing quote; with no closing quote, i passes the end and the loop stops.
      i = j + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < f.size() && f[i + run] == c) ++run;
    Token t;
    t.field = true;
    switch (c) {
      // Any run shorter than four y's, such as "yy" or "yyy", gives a two-digit year.
      case 'y': t.which = fYear; t.width = run >= 4 ? 4 : 2; break;
      case 'M': t.which = fMonth; break;
      case 'd': t.which = fDay; break;
      case 'H':
      // Both letters select the hour, which is kept in 0..23.
      case 'h': t.which = fHour; break;
      case 'm': t.which = fMinute; break;
      case 's': t.which = fSecond; break;
      default: t.field = false; break;
    }
    if (!t.field) {
      // Takes a whole double-byte character so that it is not split in two.
      literal(f.substr(i, GbkCharLength(f, i)));
      i += GbkCharLength(f, i);
      continue;
    }
    // Width is the number of digits padded to: doubled letters ("mm", "dd") give 2, a single
    // letter gives 0 (no padding).
    if (c != 'y') t.width = run >= 2 ? 2 : 0;
    out.push_back(t);
    i += run;
  }
  return out;
}

// Positions in Tokens() of the field tokens; part_ indexes this list.
std::vector<int> TDateTimePicker::FieldTokens() const {
  std::vector<int> v;
  auto t = Tokens();
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].field) v.push_back(static_cast<int>(i));
  return v;
}

int TDateTimePicker::Get(Field f) const {
  switch (f) {
    case fYear: return year_;
    case fMonth: return month_;
    case fDay: return day_;
    case fHour: return hour_;
    case fMinute: return minute_;
    case fSecond: return second_;
  }
  return 0;
}

// Each part is clamped to its range. Day has only a lower bound here and is then cut to the
// month's length after any change, so 2023-01-31 with the month set to 2 becomes 2023-02-28.
void TDateTimePicker::Set(Field f, int v) {
  switch (f) {
    case fYear: year_ = std::clamp(v, 1, 9999); break;
    case fMonth: month_ = std::clamp(v, 1, 12); break;
    case fDay: day_ = std::max(v, 1); break;
    case fHour: hour_ = std::clamp(v, 0, 23); break;
    case fMinute: minute_ = std::clamp(v, 0, 59); break;
    case fSecond: second_ = std::clamp(v, 0, 59); break;
  }
  day_ = std::min(day_, DaysInMonth(year_, month_));
}

// Formats like Paint: two-digit years keep the last two digits, and numbers are zero-padded to the
// token's width.
AnsiString TDateTimePicker::DisplayText() const {
  AnsiString s;
  for (const Token &t : Tokens()) {
    if (!t.field) {
      s += t.literal;
      continue;
    }
    int v = Get(t.which);
    if (t.which == fYear && t.width == 2) v %= 100;
    AnsiString n = IntToStr(v);
    while (static_cast<int>(n.size()) < t.width) n = "0" + n;
    s += n;
  }
  return s;
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

// part_ is clamped first because a later format may have fewer parts than before.
void TDateTimePicker::Step(int delta) {
  auto fields = FieldTokens();
  if (fields.empty()) return;
  part_ = std::clamp(part_, 0, static_cast<int>(fields.size()) - 1);
  Field f = Tokens()[static_cast<size_t>(fields[static_cast<size_t>(part_)])].which;
  int v = Get(f) + delta;
  // The parts go round within their ranges, as the Windows field does.
  int lo = 0, hi = 0;
  switch (f) {
    case fYear: lo = 1; hi = 9999; break;
    case fMonth: lo = 1; hi = 12; break;
    // The day wraps within the current month, so stepping down from day 1 in April gives 30.
    case fDay: lo = 1; hi = DaysInMonth(year_, month_); break;
    case fHour: hi = 23; break;
    case fMinute:
    case fSecond: hi = 59; break;
  }
  // Wraps around: month 12 + 1 gives 1, and minute 0 - 1 gives 59.
  if (v > hi) v = lo;
  if (v < lo) v = hi;
  Set(f, v);
  typed_ = 0;
  Invalidate();
  Change();
}

// Typing into the month part: "1" sets 1 and waits, since 10 <= 12; "2" then makes 12 and ends the
// part. "3" ends the part at once because 30 > 12. "1" followed by "5" gives 15 > 12, so the entry
// restarts as 5.
void TDateTimePicker::TypeDigit(int digit) {
  auto fields = FieldTokens();
  if (fields.empty()) return;
  part_ = std::clamp(part_, 0, static_cast<int>(fields.size()) - 1);
  const Token t = Tokens()[static_cast<size_t>(fields[static_cast<size_t>(part_)])];
  bool shortYear = t.which == fYear && t.width == 2;
  int maxDigits = t.which == fYear && !shortYear ? 4 : 2;
  int hi = 59;
  switch (t.which) {
    case fYear: hi = shortYear ? 99 : 9999; break;
    case fMonth: hi = 12; break;
    case fDay: hi = DaysInMonth(year_, month_); break;
    case fHour: hi = 23; break;
    default: break;
  }
  // Digits add up in the part; one that would pass its range starts anew.
  int v = typed_ == 0 ? digit : typedValue_ * 10 + digit;
  if (typed_ > 0 && v > hi) {
    v = digit;
    typed_ = 0;
  }
  typedValue_ = v;
  ++typed_;
  // A short year replaces only the last two digits: year 2024 plus a typed 9 gives 2009. A full
  // year is set digit by digit, never below 1.
  if (t.which == fYear) Set(fYear, std::max(shortYear ? year_ / 100 * 100 + v : v, 1));
  else if (v > 0 || t.which >= fHour) Set(t.which, v);
  // The part is done when no further digit could follow.
  if (typed_ >= maxDigits || v * 10 > hi) {
    // The part is done: the entry resets and the next part becomes current; on the last part it
    // stays.
    typed_ = 0;
    if (part_ + 1 < static_cast<int>(fields.size())) ++part_;
  }
  Invalidate();
  Change();
}

// The arrow area is a scroll-bar width on the right, inside the frame.
RECT TDateTimePicker::SpinRect() const {
  RECT r = InsideStyleFrame(handle_);
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return RECT{r.right - w, r.top, r.right, r.bottom};
}

// In calendar mode there is one down-arrow button, shown pressed while the calendar is open;
// otherwise the arrow area is split into up and down halves.
void TDateTimePicker::Paint() {
  HDC dc = Canvas->Handle;
  RECT inner = PaintStyleFrame(dc, handle_, ClientRect());
  FillSolid(dc, inner, ColorToRGB(Enabled ? Color() : clBtnFace));
  RECT spin = SpinRect();
  if (HasCalendar()) {
    PaintArrowButton(dc, spin, true, true, Enabled, DroppedDown());
  } else {
    RECT up = spin, down = spin;
    up.bottom = (spin.top + spin.bottom) / 2;
    down.top = up.bottom;
    PaintArrowButton(dc, up, true, false, Enabled, false);
    PaintArrowButton(dc, down, true, true, Enabled, false);
  }
  // The parts one after the other; the current one highlighted while focused.
  int x = inner.left + 2;
  auto tokens = Tokens();
  auto fields = FieldTokens();
  // Token index of the current part, or -1 when the format has no fields.
  int current = fields.empty() ? -1 : fields[static_cast<size_t>(std::clamp(part_, 0, static_cast<int>(fields.size()) - 1))];
  bool focused = Focused();
  COLORREF text = Enabled ? ColorToRGB(Font->Color) : GetSysColor(COLOR_GRAYTEXT);
  for (size_t i = 0; i < tokens.size(); ++i) {
    AnsiString s;
    const Token &t = tokens[i];
    if (t.field) {
      int v = Get(t.which);
      if (t.which == fYear && t.width == 2) v %= 100;
      s = IntToStr(v);
      while (static_cast<int>(s.size()) < t.width) s = "0" + s;
    } else {
      s = t.literal;
    }
    // Each piece is measured with the control's Font and painted at the running x, so parts sit
    // edge to edge.
    int w = TextExtent(Font, s).cx;
    RECT r{x, inner.top, x + w, inner.bottom};
    COLORREF c = text;
    if (focused && static_cast<int>(i) == current) {
      FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
      c = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    DrawTextIn(dc, Font, s, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, c);
    x += w;
  }
}

// A press takes the focus first, so the current-part highlight shows.
void TDateTimePicker::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      if (CanFocus() && !Focused()) SetFocus();
      RECT spin = SpinRect();
      if (PtInRect(&spin, p)) {
        if (HasCalendar()) {
          if (DroppedDown()) CloseCalendar(false);
          else OpenCalendar();
        } else {
          // The upper half steps up by one and the lower half steps down.
          Step(p.y < (spin.top + spin.bottom) / 2 ? 1 : -1);
        }
        break;
      }
      // A click on a part makes it the current one.
      RECT inner = InsideStyleFrame(handle_);
      // Starts at the same x as Paint, so the hit-test walks the parts the same way.
      int x = inner.left + 2, field = 0;
      auto tokens = Tokens();
      for (size_t i = 0; i < tokens.size(); ++i) {
        // Fields are measured as a string of zeros of the token's width (two zeros when unpadded),
        // not as the digits shown.
        AnsiString s = tokens[i].field ? AnsiString(tokens[i].width > 0 ? std::string(static_cast<size_t>(tokens[i].width), '0') : "00")
                                       : tokens[i].literal;
        int w = TextExtent(Font, s).cx;
        if (tokens[i].field) {
          // The first field whose right edge lies past the click becomes current, so a click on a
          // literal picks the following field; a click past the last field changes nothing.
          if (p.x < x + w) {
            part_ = field;
            typed_ = 0;
            Invalidate();
            break;
          }
          ++field;
        }
        x += w;
      }
      break;
    }
    // Losing focus closes the calendar without taking its date and drops any partial entry.
    case WM_KILLFOCUS:
      CloseCalendar(false);
      typed_ = 0;
      Invalidate();
      break;
    case WM_SETFOCUS:
      typed_ = 0;
      Invalidate();
      break;
    // Returns before the base Dispatch so this Result is kept.
    case WM_GETDLGCODE:
      // While the calendar is open Enter and Escape are its own.
      m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? DLGC_WANTALLKEYS : 0);
      return;
    default:
      break;
  }
  TCustomControl::Dispatch(Message);
}

// Keys reach this handler only after Dispatch and its base leave them.
void TDateTimePicker::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_SYSKEYDOWN:
      // Alt+Down or Alt+Up toggles the calendar; closing this way takes its date.
      if (HasCalendar() && (m.WParam == VK_DOWN || m.WParam == VK_UP)) {
        if (DroppedDown()) CloseCalendar(true);
        else OpenCalendar();
        return;
      }
      break;
    case WM_KEYDOWN: {
      // While the calendar is open, every key is used by CalendarKey and stops here.
      if (CalendarKey(static_cast<WORD>(m.WParam))) return;
      int n = static_cast<int>(FieldTokens().size());
      switch (m.WParam) {
        case VK_LEFT: part_ = std::max(part_ - 1, 0); typed_ = 0; Invalidate(); return;
        // With no fields (n = 0), part_ stays 0.
        case VK_RIGHT: part_ = std::min(part_ + 1, std::max(n - 1, 0)); typed_ = 0; Invalidate(); return;
        case VK_HOME: part_ = 0; typed_ = 0; Invalidate(); return;
        case VK_END: part_ = std::max(n - 1, 0); typed_ = 0; Invalidate(); return;
        case VK_UP: Step(1); return;
        case VK_DOWN: Step(-1); return;
        default: break;
      }
      break;
    }
    case WM_CHAR: {
      char c = static_cast<char>(m.WParam);
      if (c >= '0' && c <= '9') {
        TypeDigit(c - '0');
        return;
      }
      // A separator moves on to the next part.
      if (c == '-' || c == '/' || c == '.' || c == ':' || c == ' ') {
        int n = static_cast<int>(FieldTokens().size());
        if (part_ + 1 < n) ++part_;
        typed_ = 0;
        Invalidate();
        return;
      }
      // Any other character is swallowed and not passed to the base handler.
      return;
    }
    default:
      break;
  }
  TCustomControl::DefaultHandler(Message);
}

// ------------------------------------------------------------ the calendar

bool TDateTimePicker::DroppedDown() const { return calendar_ && calendar_->HandleAllocated() && calendar_->Visible; }

// Needs the picker's window for ClientToScreen. Copies the date and Font into the popup, then
// places it below the picker, or above it when it would pass the bottom of the screen: with a
// screen height of 768, a bottom edge at 700 and a popup 180 high, it goes above.
void TDateTimePicker::OpenCalendar() {
  if (!HasCalendar() || DroppedDown() || !handle_) return;
  if (!calendar_) calendar_ = new TMonthCalendarPopup(this);
  calendar_->Year = year_;
  calendar_->Month = month_;
  calendar_->Day = day_;
  calendar_->Font = Font;
  SIZE e = calendar_->Extent();
  POINT below = ClientToScreen(POINT{0, height_});
  int y = below.y;
  if (y + e.cy > GetSystemMetrics(SM_CYSCREEN)) y = ClientToScreen(POINT{0, 0}).y - e.cy;
  calendar_->SetBounds(below.x, y, e.cx, e.cy);
  calendar_->HandleNeeded();
  calendar_->Visible = true;
  // Capture sends every mouse press to the popup, whose Dispatch closes it on clicks outside its
  // client area.
  SetCapture(calendar_->Handle);
  Invalidate();
}

// Choose false discards the calendar's date. With true, year, month and day are copied, and
// OnChange fires only when they differ; the time fields are untouched.
void TDateTimePicker::CloseCalendar(bool Choose) {
  if (!DroppedDown()) return;
  calendar_->Visible = false;
  // Releases capture only if the popup still holds it; when capture already moved, nothing is
  // released.
  if (GetCapture() == calendar_->Handle()) ReleaseCapture();
  Invalidate();
  if (!Choose) return;
  if (calendar_->Year == year_ && calendar_->Month == month_ && calendar_->Day == day_) return;
  year_ = calendar_->Year;
  month_ = calendar_->Month;
  day_ = calendar_->Day;
  Change();
}

// F4 toggles the calendar and is always used. While the calendar is open every key is used: arrows
// move by a day or a week, Page Up and Page Down by a month.
bool TDateTimePicker::CalendarKey(WORD key) {
  if (HasCalendar() && key == VK_F4) {
    if (DroppedDown()) CloseCalendar(true);
    else OpenCalendar();
    return true;
  }
  if (!DroppedDown()) return false;
  switch (key) {
    case VK_ESCAPE: CloseCalendar(false); return true;
    case VK_RETURN: CloseCalendar(true); return true;
    case VK_LEFT: calendar_->MoveDays(-1); return true;
    case VK_RIGHT: calendar_->MoveDays(1); return true;
    case VK_UP: calendar_->MoveDays(-7); return true;
    case VK_DOWN: calendar_->MoveDays(7); return true;
    case VK_PRIOR: calendar_->MoveMonths(-1); return true;
    case VK_NEXT: calendar_->MoveMonths(1); return true;
    default: return true;  // other keys wait until it closes
  }
}

// Created with no owner; the picker's destructor frees it. It stays hidden until OpenCalendar
// shows it.
TMonthCalendarPopup::TMonthCalendarPopup(TDateTimePicker *Picker) : TCustomControl(nullptr), picker_(Picker) {
  Visible = false;
  TabStop = false;
  Color = clWindow;
  ControlStyle = TControlStyle{csOpaque};
}

void TMonthCalendarPopup::CreateParams(TCreateParams &Params) {
  TCustomControl::CreateParams(Params);
  // A top-level popup instead of a child, owned by the picker's root window through ParentWindow;
  // a tool window that stays on top.
  Params.Style = (Params.Style & ~(WS_CHILD | WS_TABSTOP)) | WS_POPUP | WS_BORDER;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

HWND TMonthCalendarPopup::ParentWindow() const {
  return picker_->HandleAllocated() ? GetAncestor(picker_->Handle, GA_ROOT) : nullptr;
}

// Each cell fits a two-digit day or a weekday name plus 8 pixels, and is at least 20 wide.
int TMonthCalendarPopup::CellWidth() const {
  return std::max<int>({20, static_cast<int>(TextExtent(Font, "30").cx) + 8,
                        static_cast<int>(TextExtent(Font, "三").cx) + 8});
}

int TMonthCalendarPopup::CellHeight() const { return FontLineHeight(Font) + 4; }

// With a cell of 24 by 17, the extent is 174 by 146. Six rows hold any month: 31 days starting in
// the last column span six weeks.
SIZE TMonthCalendarPopup::Extent() const {
  // One pixel of border and two of margin on each side; the title, the
  // weekday row and six weeks.
  return SIZE{7 * CellWidth() + 6, (CellHeight() + 4) + CellHeight() + 6 * CellHeight() + 6};
}

int TMonthCalendarPopup::FirstWeekday() const {
  // 1970-01-01 was a Thursday.
  int64_t d = DaysFromCivil(Year, Month, 1);
  // Column 0 is the weekday four before Thursday; +7 keeps the remainder positive for dates before
  // 1970.
  return static_cast<int>(((d % 7) + 7 + 4) % 7);
}

RECT TMonthCalendarPopup::PrevRect() const { return RECT{3, 3, 3 + CellWidth(), 3 + CellHeight() + 4}; }

RECT TMonthCalendarPopup::NextRect() const {
  int cw = CellWidth();
  return RECT{3 + 6 * cw, 3, 3 + 7 * cw, 3 + CellHeight() + 4};
}

// A month starting in column 3 puts day 10 at cell 12, i.e. column 5 of the second week row.
RECT TMonthCalendarPopup::DayRect(int D) const {
  int cw = CellWidth(), ch = CellHeight();
  int i = FirstWeekday() + D - 1;
  int x = 3 + (i % 7) * cw, y = 3 + (ch + 4) + ch + (i / 7) * ch;
  return RECT{x, y, x + cw, y + ch};
}

// Counting in days carries across months and years: Jan 1 - 1 gives Dec 31 of the year before.
void TMonthCalendarPopup::MoveDays(int Delta) {
  int64_t d = DaysFromCivil(Year, Month, Day) + Delta;
  CivilFromDays(d, Year, Month, Day);
  Year = std::clamp(Year, 1, 9999);
  Invalidate();
}

// Months are counted from year 0: January 2024 - 1 gives 2023*12 + 11, i.e. December 2023. Day is
// cut to the new month, so March 31 - 1 gives February 29, 2024.
void TMonthCalendarPopup::MoveMonths(int Delta) {
  int m = Year * 12 + (Month - 1) + Delta;
  Year = std::clamp(m / 12, 1, 9999);
  Month = m % 12 + 1;
  Day = std::min(Day, DaysInMonth(Year, Month));
  Invalidate();
}

void TMonthCalendarPopup::Paint() {
  HDC dc = Canvas->Handle;
  RECT client = ClientRect();
  RECT inner = PaintStyleFrame(dc, handle_, client);
  FillSolid(dc, inner, ColorToRGB(Color));
  int cw = CellWidth(), ch = CellHeight();
  COLORREF text = ColorToRGB(Font->Color);
  RECT title{3, 3, 3 + 7 * cw, 3 + ch + 4};
  FillSolid(dc, title, GetSysColor(COLOR_BTNFACE));
  // The title is the year and month through Format, centred above the grid.
  DrawTextIn(dc, Font, Format("%d年%d月", Year, Month), title, DT_SINGLELINE | DT_CENTER | DT_VCENTER, text);
  RECT prev = PrevRect(), next = NextRect();
  InflateRect(&prev, -2, -2);
  InflateRect(&next, -2, -2);
  PaintArrowButton(dc, prev, false, false, true, false);
  PaintArrowButton(dc, next, false, true, true, false);
  for (int i = 0; i < 7; ++i) {
    RECT r{3 + i * cw, title.bottom, 3 + (i + 1) * cw, title.bottom + ch};
    DrawTextIn(dc, Font, ShortWeekdayName(i), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER, GetSysColor(COLOR_GRAYTEXT));
  }
  // Only the month's own days are drawn; the selected Day is highlighted.
  for (int d = 1; d <= DaysInMonth(Year, Month); ++d) {
    RECT r = DayRect(d);
    COLORREF c = text;
    if (d == Day) {
      FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
      c = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    DrawTextIn(dc, Font, IntToStr(d), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER, c);
  }
}

void TMonthCalendarPopup::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      RECT client = ClientRect();
      // Under capture, presses outside the popup arrive here too; they close it without choosing.
      if (!PtInRect(&client, p)) {
        picker_->CloseCalendar(false);
        return;
      }
      RECT prev = PrevRect(), next = NextRect();
      if (PtInRect(&prev, p)) {
        MoveMonths(-1);
        return;
      }
      if (PtInRect(&next, p)) {
        MoveMonths(1);
        return;
      }
      for (int d = 1; d <= DaysInMonth(Year, Month); ++d) {
        RECT r = DayRect(d);
        if (PtInRect(&r, p)) {
          Day = d;
          picker_->CloseCalendar(true);
          return;
        }
      }
      // Clicks on the title, the weekday row or empty cells do nothing.
      return;
    }
    // Swallowed so that the base handler does not act on them while the popup holds capture.
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      return;
    case WM_CAPTURECHANGED:
      // When another window takes capture, the popup closes without choosing.
      if (reinterpret_cast<HWND>(m.LParam) != handle_) picker_->CloseCalendar(false);
      break;
    default:
      break;
  }
  TCustomControl::Dispatch(Message);
}
