#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/DateTimePickers.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/EditWindowClass.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

void TypeText(HWND focus, const AnsiString &text) {
  for (char c : text) PostMessageA(focus, WM_CHAR, static_cast<BYTE>(c), 1);
  Pump();
}

class DateTimePickersTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(300, 200));
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  std::unique_ptr<TForm> form;
};

TEST_F(DateTimePickersTest, DatesEncodeAndDecode) {
  TDateTime v = 0;
  ASSERT_TRUE(TryEncodeDateTime(1899, 12, 30, 0, 0, 0, v));
  EXPECT_EQ(v, 0.0);
  ASSERT_TRUE(TryEncodeDateTime(2015, 5, 12, 18, 0, 0, v));
  EXPECT_DOUBLE_EQ(v, 42136.75);
  int y, mo, d, h, mi, s;
  DecodeDateTime(v, y, mo, d, h, mi, s);
  EXPECT_EQ(y, 2015);
  EXPECT_EQ(mo, 5);
  EXPECT_EQ(d, 12);
  EXPECT_EQ(h, 18);
  EXPECT_EQ(mi, 0);
  EXPECT_FALSE(TryEncodeDateTime(2015, 2, 29, 0, 0, 0, v));
  EXPECT_TRUE(TryEncodeDateTime(2016, 2, 29, 0, 0, 0, v));
}

TEST_F(DateTimePickersTest, PartsAreEditedByKeys) {
  auto *p = new TDateTimePicker(form.get());
  p->Parent = form.get();
  p->SetBounds(10, 10, 150, 21);
  TDateTime start = 0;
  ASSERT_TRUE(TryEncodeDateTime(2015, 1, 31, 9, 30, 0, start));
  p->DateTime = start;
  int changes = 0;
  p->OnChange = [&](TObject *) { ++changes; };
  form->Show();
  p->SetFocus();
  Pump();
  EXPECT_EQ(p->DisplayText(), "2015-1-31");
  p->DateFormat = dfLong;
  EXPECT_EQ(p->DisplayText(), "2015年1月31日");
  p->DateFormat = dfShort;
  Key(VK_RIGHT);  // to the month
  Key(VK_UP);     // February: the 31st becomes the 28th
  EXPECT_EQ(p->DisplayText(), "2015-2-28");
  Key(VK_LEFT);
  Key(VK_DOWN);
  EXPECT_EQ(p->DisplayText(), "2014-2-28");
  TypeText(p->Handle, "2016");  // the year typed, then on to the month
  EXPECT_EQ(p->CurrentPart(), 1);
  TypeText(p->Handle, "3");  // no second digit can follow: on to the day
  EXPECT_EQ(p->CurrentPart(), 2);
  TypeText(p->Handle, "7");
  EXPECT_EQ(p->DisplayText(), "2016-3-7");
  EXPECT_GT(changes, 3);
  // The time of day is kept while the date changes.
  int y, mo, d, h, mi, s;
  DecodeDateTime(p->DateTime, y, mo, d, h, mi, s);
  EXPECT_EQ(h, 9);
  EXPECT_EQ(mi, 30);
  // A time field.
  p->Kind = dtkTime;
  EXPECT_EQ(p->DisplayText(), "9:30:00");
  Key(VK_DOWN);  // hours go round
  TypeText(p->Handle, ":");
  TypeText(p->Handle, "75");  // no minute starts with 7 and a second digit: 5 goes to the seconds
  EXPECT_EQ(p->DisplayText(), "8:07:05");
  Key(VK_HOME);
  TypeText(p->Handle, "13");  // 13 is no hour... of a 12-hour clock only: 13 it is
  EXPECT_EQ(p->DisplayText(), "13:07:05");
  TypeText(p->Handle, "69");  // 6 takes no second digit either
  EXPECT_EQ(p->DisplayText(), "13:06:09");
  p->Format = "yy'/'M'/'d";
  p->Kind = dtkDate;
  p->Format = "yy'/'M'/'d";
  EXPECT_EQ(p->DisplayText(), "16/3/7");
  Key(VK_RIGHT);
  TypeText(p->Handle, "15");  // 15 is no month: 5 starts anew
  EXPECT_EQ(p->DisplayText(), "16/5/7");
}

TEST_F(DateTimePickersTest, TheSpinButtonsStepTheCurrentPart) {
  auto *p = new TDateTimePicker(form.get());
  p->Parent = form.get();
  p->SetBounds(10, 10, 150, 21);
  TDateTime start = 0;
  ASSERT_TRUE(TryEncodeDateTime(2020, 12, 31, 0, 0, 0, start));
  p->DateTime = start;
  p->DateMode = dmUpDown;
  form->Show();
  Pump();
  Click(p->Handle, 150 - 8, 4);  // the upper spin button, on the year
  EXPECT_EQ(p->DisplayText(), "2021-12-31");
  Click(p->Handle, 150 - 8, 17);
  Click(p->Handle, 150 - 8, 17);
  EXPECT_EQ(p->DisplayText(), "2019-12-31");
}

TEST_F(DateTimePickersTest, TheDropDownCalendarPicksADay) {
  auto *p = new TDateTimePicker(form.get());
  p->Parent = form.get();
  p->SetBounds(10, 10, 150, 21);
  TDateTime start = 0;
  ASSERT_TRUE(TryEncodeDateTime(2015, 5, 12, 0, 0, 0, start));
  p->DateTime = start;
  int changes = 0;
  p->OnChange = [&](TObject *) { ++changes; };
  form->Show();
  p->SetFocus();
  Pump();
  Click(p->Handle, 150 - 8, 10);  // the drop-down button
  ASSERT_TRUE(p->DroppedDown());
  TMonthCalendarPopup *cal = p->Calendar();
  EXPECT_EQ(cal->Year, 2015);
  EXPECT_EQ(cal->Month, 5);
  // 2015-05-01 was a Friday: the 1st sits in the sixth column of the first row.
  RECT first = cal->DayRect(1), eighth = cal->DayRect(8);
  EXPECT_EQ(first.top, eighth.top - (first.bottom - first.top));
  EXPECT_EQ(first.left, eighth.left);
  EXPECT_EQ(cal->DayRect(3).left, cal->DayRect(10).left);
  RECT sunday = cal->DayRect(3);
  EXPECT_EQ(sunday.left, 3);
  RECT d20 = cal->DayRect(20);
  Click(cal->Handle, (d20.left + d20.right) / 2, (d20.top + d20.bottom) / 2);
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->DisplayText(), "2015-5-20");
  EXPECT_EQ(changes, 1);
  // The keys: F4 opens, the arrows walk the days, PageDown the months,
  // Enter takes the day.
  Key(VK_F4);
  ASSERT_TRUE(p->DroppedDown());
  Key(VK_RIGHT);
  Key(VK_DOWN);
  Key(VK_NEXT);
  Key(VK_RETURN);
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->DisplayText(), "2015-6-28");
  // Escape and a click elsewhere close it and keep the date.
  Key(VK_F4);
  Key(VK_LEFT);
  Key(VK_ESCAPE);
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->DisplayText(), "2015-6-28");
  Key(VK_F4);
  ASSERT_TRUE(p->DroppedDown());
  RECT next = cal->NextRect();
  Click(cal->Handle, (next.left + next.right) / 2, (next.top + next.bottom) / 2);
  EXPECT_EQ(cal->Month, 7);
  Click(cal->Handle, -50, -50);
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->DisplayText(), "2015-6-28");
  EXPECT_EQ(changes, 2);
}

// A field that hosts an EDIT window and filters what is typed into it, as
// the date field of the control set does.
class TEditHost : public TCustomControl {
 public:
  explicit TEditHost(TComponent *AOwner) : TCustomControl(AOwner) { TabStop = true; }
  // The window of a control is cut loose before it goes, so its WM_DESTROY
  // does not come here when the object is freed: the field goes first.
  ~TEditHost() override { Release(); }
  void Release() {
    if (edit) DestroyWindow(edit);
    edit = nullptr;
    if (font) DeleteObject(reinterpret_cast<HGDIOBJ>(font));
    font = nullptr;
  }
  HWND edit = nullptr;
  HFONT font = nullptr;

  static LRESULT FilterProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto *self = reinterpret_cast<TEditHost *>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (msg == WM_CHAR) {
      char c = static_cast<char>(wp);
      if (c == ',' || c == '-' || c == '.' || c == '/' || c == '\\') wp = '-';
      else if (!(c == 8 || (c >= '0' && c <= '9'))) return 0;
    }
    return CallWindowProcA(self->old, h, msg, wp, lp);
  }
  WNDPROC old = nullptr;

  void WndProc(TMessage &m) override {
    if ((m.Msg == WM_KEYDOWN || m.Msg == WM_KEYUP) && edit) {
      m.Result = SendMessageA(edit, m.Msg, m.WParam, m.LParam);
      return;
    }
    TCustomControl::WndProc(m);
    switch (m.Msg) {
      case WM_CREATE:
        edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2, 2, Width - 12, Height - 4,
                               Handle, reinterpret_cast<HMENU>(static_cast<intptr_t>(1001)), nullptr, nullptr);
        SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        old = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TEditHost::FilterProc)));
        font = CreateFontA(-14, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "SimSun");
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
        break;
      case WM_DESTROY:
        Release();
        break;
      case WM_SETFOCUS:
        SendMessageA(edit, EM_SETSEL, 0, -1);
        ::SetFocus(edit);
        break;
      default:
        break;
    }
  }
};

TEST_F(DateTimePickersTest, TheEditWindowClassBacksAChildField) {
  RegisterEditWindowClass();
  auto *host = new TEditHost(form.get());
  host->Parent = form.get();
  host->SetBounds(10, 40, 120, 22);
  form->Show();
  Pump();
  ASSERT_NE(host->edit, nullptr);
  char cls[16] = {};
  GetClassNameA(host->edit, cls, sizeof cls);
  EXPECT_STREQ(cls, "EDIT");
  EXPECT_EQ(GetWindowLongPtrA(host->edit, GWLP_ID), 1001);
  RECT r{};
  GetClientRect(host->edit, &r);
  EXPECT_EQ(r.right, 108);
  EXPECT_EQ(r.bottom, 18);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(host->edit, WM_GETFONT, 0, 0)), host->font);

  host->SetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), host->edit);
  TypeText(host->edit, "2015.5/12a");
  char text[32] = {};
  GetWindowTextA(host->edit, text, sizeof text);
  EXPECT_STREQ(text, "2015-5-12");
  // Keys sent to the host reach the field: Home then Delete removes "2".
  SendMessageA(host->Handle, WM_KEYDOWN, VK_HOME, 0);
  SendMessageA(host->Handle, WM_KEYDOWN, VK_DELETE, 0);
  GetWindowTextA(host->edit, text, sizeof text);
  EXPECT_STREQ(text, "015-5-12");
  // Focus again selects the whole text, so typing replaces it.
  form->SetFocus();
  Pump();
  host->SetFocus();
  Pump();
  TypeText(host->edit, "7");
  GetWindowTextA(host->edit, text, sizeof text);
  EXPECT_STREQ(text, "7");
  // A caption given at creation is the first text.
  HWND other = CreateWindowExA(0, "EDIT", "abc", WS_CHILD, 0, 0, 50, 20, form->Handle, nullptr, nullptr, nullptr);
  GetWindowTextA(other, text, sizeof text);
  EXPECT_STREQ(text, "abc");
  DestroyWindow(other);
}

}  // namespace
