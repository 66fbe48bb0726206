#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/kernel/TimeApi.h"
#include "platform/user/WindowCapture.h"
#include "platform/vcl/MonthCalendars.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

TDateTime Day(int y, int m, int d) {
  TDateTime v = 0;
  EXPECT_TRUE(TryEncodeDateTime(y, m, d, 0, 0, 0, v)) << y << "-" << m << "-" << d;
  return v;
}

std::string Text(TDateTime v) {
  int y, mo, d, h, mi, s;
  DecodeDateTime(v, y, mo, d, h, mi, s);
  return std::to_string(y) + "-" + std::to_string(mo) + "-" + std::to_string(d);
}

POINT Middle(const RECT &r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Pixels of exactly colour c inside r of what the window shows.
int CountColour(HWND h, const RECT &r, COLORREF c) {
  std::shared_ptr<PixelBuffer> shown = CaptureWindow(h);
  if (shown == nullptr) return -1;
  const uint32_t want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += (ReadPixel(*shown, x, y) & 0xFFFFFF) == want;
  return n;
}

// Today is a chosen day while the object lives.
struct TodayIs {
  TodayIs(int y, int m, int d) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    t.wHour = 10;
    SetLocalTimeTestClock(&t);
  }
  ~TodayIs() { SetLocalTimeTestClock(nullptr); }
};

class MonthCalendarsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(400, 300));
    cal = new TMonthCalendar(form.get());
    cal->Parent = form.get();
    cal->Left = 10;
    cal->Top = 10;
    cal->OnChange = [this](TObject *) { ++changes; };
    other = new TButton(form.get());
    other->Parent = form.get();
    other->SetBounds(300, 10, 75, 25);
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  void ShowFocused() {
    form->Show();
    cal->SetFocus();
    Pump();
  }
  std::unique_ptr<TForm> form;
  TMonthCalendar *cal = nullptr;
  TButton *other = nullptr;
  int changes = 0;
};

TEST_F(MonthCalendarsTest, TheGridStartsOnTheSundayBeforeTheFirst) {
  struct Case {
    int year, month;
    int firstWeekday;  // of the 1st, 0 Sunday
    int days;
  };
  const Case cases[] = {
      {2015, 2, 0, 28},  // starts on a Sunday: no grey days before it
      {2016, 2, 1, 29},  // leap year
      {2000, 2, 2, 29},  // leap century
      {1900, 2, 4, 28},  // no leap century
      {2015, 6, 1, 30},
      {2015, 5, 5, 31},
      {2016, 12, 4, 31},  // into the next year
      {2016, 1, 5, 31},   // from the year before
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    cal->Date = Day(c.year, c.month, 15);
    EXPECT_EQ(cal->Year(), c.year);
    EXPECT_EQ(cal->Month(), c.month);
    EXPECT_EQ(cal->CellOf(Day(c.year, c.month, 1)), c.firstWeekday);
    EXPECT_EQ(cal->CellDate(0), Day(c.year, c.month, 1) - c.firstWeekday);
    const int last = c.firstWeekday + c.days - 1;
    EXPECT_EQ(cal->CellDate(last), Day(c.year, c.month, c.days));
    const int nextYear = c.month == 12 ? c.year + 1 : c.year, nextMonth = c.month % 12 + 1;
    EXPECT_EQ(cal->CellDate(last + 1), Day(nextYear, nextMonth, 1));
    EXPECT_EQ(cal->CellDate(TMonthCalendar::kCells - 1) - cal->CellDate(0), TMonthCalendar::kCells - 1);
    EXPECT_EQ(cal->CellOf(cal->CellDate(0) - 1), -1);
    EXPECT_EQ(cal->CellOf(cal->CellDate(TMonthCalendar::kCells - 1) + 1), -1);
  }
  // Cells lie week by week, seven to a row, Sunday at the left.
  RECT sunday = cal->CellRect(0), saturday = cal->CellRect(6), nextSunday = cal->CellRect(7);
  EXPECT_EQ(nextSunday.left, sunday.left);
  EXPECT_EQ(nextSunday.top, sunday.bottom);
  EXPECT_EQ(saturday.top, sunday.top);
  EXPECT_EQ(saturday.left, sunday.left + 6 * (sunday.right - sunday.left));
  EXPECT_GT(sunday.top, cal->TitleRect().bottom);
}

TEST_F(MonthCalendarsTest, DaysOfTheNeighbouringMonthsAreGrey) {
  cal->Date = Day(2015, 5, 20);
  form->Show();
  Pump();
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT), ink = ColorToRGB(cal->Font->Color);
  const RECT april = cal->CellRect(cal->CellOf(Day(2015, 4, 28)));
  const RECT may = cal->CellRect(cal->CellOf(Day(2015, 5, 28)));
  const RECT june = cal->CellRect(cal->CellOf(Day(2015, 6, 3)));
  EXPECT_GT(CountColour(cal->Handle, april, grey), 0);
  EXPECT_EQ(CountColour(cal->Handle, april, ink), 0);
  EXPECT_GT(CountColour(cal->Handle, june, grey), 0);
  EXPECT_GT(CountColour(cal->Handle, may, ink), 0);
  EXPECT_EQ(CountColour(cal->Handle, may, grey), 0);
  // The chosen day is highlighted (inside the focus frame).
  const RECT chosen = cal->CellRect(cal->CellOf(Day(2015, 5, 20)));
  EXPECT_EQ(PixelAt(cal->Handle, chosen.left + 2, chosen.bottom - 3), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(PixelAt(cal->Handle, may.left + 2, may.bottom - 3), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(MonthCalendarsTest, ClicksChooseDaysAndStepMonthsAcrossYears) {
  enum Target { kPrev, kNext, kCell };
  struct Case {
    TDateTime start;
    Target target;
    TDateTime clicked;  // the day whose cell is clicked (kCell)
    TDateTime want;
  };
  const Case cases[] = {
      {Day(2015, 12, 31), kNext, 0, Day(2016, 1, 31)},
      {Day(2016, 1, 31), kNext, 0, Day(2016, 2, 29)},  // the last day of a leap February
      {Day(2015, 1, 31), kNext, 0, Day(2015, 2, 28)},
      {Day(2015, 3, 31), kNext, 0, Day(2015, 4, 30)},
      {Day(2016, 1, 15), kPrev, 0, Day(2015, 12, 15)},
      {Day(2015, 5, 12), kCell, Day(2015, 5, 20), Day(2015, 5, 20)},
      {Day(2015, 12, 10), kCell, Day(2016, 1, 2), Day(2016, 1, 2)},    // a grey day of the next year
      {Day(2016, 1, 5), kCell, Day(2015, 12, 27), Day(2015, 12, 27)},  // a grey day of the year before
  };
  ShowFocused();
  for (const Case &c : cases) {
    SCOPED_TRACE(Text(c.start) + " to " + Text(c.want));
    cal->Date = c.start;
    changes = 0;
    RECT r = c.target == kPrev ? cal->PrevRect() : c.target == kNext ? cal->NextRect()
                                                                     : cal->CellRect(cal->CellOf(c.clicked));
    POINT p = Middle(r);
    Click(cal->Handle, p.x, p.y);
    EXPECT_EQ(Text(cal->Date), Text(c.want));
    EXPECT_EQ(changes, 1);
    // The month of the new day is shown.
    int y, m, d, h, mi, s;
    DecodeDateTime(c.want, y, m, d, h, mi, s);
    EXPECT_EQ(cal->Year(), y);
    EXPECT_EQ(cal->Month(), m);
  }
  // The chosen day again, the title or the margin: nothing changes.
  changes = 0;
  POINT p = Middle(cal->CellRect(cal->CellOf(cal->Date)));
  Click(cal->Handle, p.x, p.y);
  p = Middle(cal->TitleRect());
  Click(cal->Handle, p.x, p.y);
  Click(cal->Handle, 1, cal->Height - 2);
  EXPECT_EQ(changes, 0);
}

TEST_F(MonthCalendarsTest, KeysMoveTheDayAcrossMonthsAndYears) {
  struct Case {
    TDateTime start;
    UINT key;
    TDateTime want;
  };
  const Case cases[] = {
      {Day(2015, 12, 31), VK_RIGHT, Day(2016, 1, 1)},
      {Day(2016, 1, 1), VK_LEFT, Day(2015, 12, 31)},
      {Day(2015, 12, 28), VK_DOWN, Day(2016, 1, 4)},
      {Day(2016, 1, 3), VK_UP, Day(2015, 12, 27)},
      {Day(2016, 2, 28), VK_RIGHT, Day(2016, 2, 29)},
      {Day(2015, 2, 28), VK_RIGHT, Day(2015, 3, 1)},
      {Day(2016, 1, 31), VK_NEXT, Day(2016, 2, 29)},
      {Day(2016, 3, 31), VK_PRIOR, Day(2016, 2, 29)},
      {Day(2015, 1, 15), VK_PRIOR, Day(2014, 12, 15)},
      {Day(2015, 12, 15), VK_NEXT, Day(2016, 1, 15)},
      // The ends of the calendar hold.
      {Day(9999, 12, 31), VK_RIGHT, Day(9999, 12, 31)},
      {Day(9999, 12, 5), VK_NEXT, Day(9999, 12, 5)},
      {Day(1, 1, 1), VK_LEFT, Day(1, 1, 1)},
      {Day(1, 1, 20), VK_PRIOR, Day(1, 1, 20)},
  };
  ShowFocused();
  for (const Case &c : cases) {
    SCOPED_TRACE(Text(c.start) + " to " + Text(c.want));
    cal->Date = c.start;
    changes = 0;
    Key(c.key);
    EXPECT_EQ(Text(cal->Date), Text(c.want));
    EXPECT_EQ(changes, c.want == c.start ? 0 : 1);
    // The arrows stay with the calendar: the focus does not move on.
    EXPECT_TRUE(cal->Focused());
  }
}

TEST_F(MonthCalendarsTest, TheDateIsWholeDaysAndIgnoresNoDays) {
  cal->Date = Day(2015, 5, 12) + 0.75;
  EXPECT_EQ(cal->Date, Day(2015, 5, 12));
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e12,
                        -1e12};
  for (double v : bad) {
    cal->Date = v;
    EXPECT_EQ(cal->Date, Day(2015, 5, 12));
  }
  EXPECT_EQ(changes, 0);  // only the user's changes fire OnChange
}

TEST_F(MonthCalendarsTest, TodayIsFramedInRed) {
  TodayIs today(2015, 5, 12);
  EXPECT_EQ(TMonthCalendar::Today(), Day(2015, 5, 12));
  const COLORREF red = RGB(255, 0, 0);
  cal->Date = Day(2015, 5, 20);
  form->Show();
  Pump();
  const RECT mark = cal->CellRect(cal->CellOf(Day(2015, 5, 12)));
  EXPECT_EQ(PixelAt(cal->Handle, mark.left, (mark.top + mark.bottom) / 2), red);
  EXPECT_EQ(PixelAt(cal->Handle, mark.right - 1, (mark.top + mark.bottom) / 2), red);
  EXPECT_EQ(PixelAt(cal->Handle, (mark.left + mark.right) / 2, mark.top), red);
  EXPECT_EQ(PixelAt(cal->Handle, (mark.left + mark.right) / 2, mark.bottom - 1), red);
  const RECT all{0, 0, cal->Width, cal->Height};
  const int marked = CountColour(cal->Handle, all, red);
  EXPECT_EQ(marked, 2 * (mark.right - mark.left) + 2 * (mark.bottom - mark.top) - 4);
  // A month whose grid does not show today has no mark.
  cal->Date = Day(2015, 8, 20);
  Pump();
  EXPECT_EQ(CountColour(cal->Handle, all, red), 0);
}

TEST_F(MonthCalendarsTest, AutoSizeKeepsTheSizeTheFontNeeds) {
  const SIZE natural = cal->NaturalSize();
  EXPECT_EQ(cal->Width, natural.cx);
  EXPECT_EQ(cal->Height, natural.cy);
  // Room for the grid and the title within the frame.
  EXPECT_GE(natural.cx, cal->CellRect(6).right + 1);
  EXPECT_GE(natural.cy, cal->CellRect(TMonthCalendar::kCells - 1).bottom + 1);
  EXPECT_LE(cal->NextRect().right, natural.cx - 1);
  cal->SetBounds(5, 6, 50, 40);
  EXPECT_EQ(cal->Left, 5);
  EXPECT_EQ(cal->Top, 6);
  EXPECT_EQ(cal->Width, natural.cx);
  EXPECT_EQ(cal->Height, natural.cy);
  // Aligned to the top it keeps its width too.
  cal->Align = alTop;
  EXPECT_EQ(cal->Top, 0);
  EXPECT_EQ(cal->Width, natural.cx);
  EXPECT_EQ(cal->Height, natural.cy);
  // A bigger font makes it bigger; the cells grow with it.
  form->Font->Height = -20;
  EXPECT_GT(cal->Width, natural.cx);
  EXPECT_GT(cal->Height, natural.cy);
  EXPECT_EQ(cal->Width, cal->NaturalSize().cx);
  EXPECT_EQ(cal->Height, cal->NaturalSize().cy);
  // Without AutoSize it takes the bounds it is given.
  cal->Align = alNone;
  cal->AutoSize = false;
  cal->SetBounds(5, 6, 50, 40);
  EXPECT_EQ(cal->Width, 50);
  EXPECT_EQ(cal->Height, 40);
  cal->AutoSize = true;
  EXPECT_EQ(cal->Width, cal->NaturalSize().cx);
}

}  // namespace
