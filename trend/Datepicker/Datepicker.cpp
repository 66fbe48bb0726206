/*
 * Builds the date dialog in code: an auto-sized month calendar at the top, over an OK button (the
 * default) and a Cancel button, each closing the form with its modal result. Arrange fits the form
 * to the calendar and places the buttons. It runs at construction and again on each show, when the
 * calendar is also set back to today.
 */
#include "trend/Datepicker/Datepicker.h"

#include "platform/user/SysColors.h"
#include "platform/vcl/PlaceControl.h"

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// Placed at the origin at a fixed 75 by 25; Arrange later sets the real position.
TButton *AddButton(TDatePickerDlg *form, const char *caption, TModalResult result) {
  TButton *button = PlaceControl<TButton>(form, form, 0, 0, kButtonWidth, kButtonHeight);
  button->Caption = caption;
  button->ModalResult = result;
  return button;
}

}  // namespace

TDatePickerDlg::TDatePickerDlg(TComponent *AOwner) : TForm(AOwner) {
  Caption = "选择日期";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  Font()->Name = "Tahoma";
  Font()->Size = 8;

  MonthCalendar1 = new TMonthCalendar(this);
  MonthCalendar1->Parent = this;
  MonthCalendar1->Align = alTop;
  MonthCalendar1->AutoSize = true;
  Button1 = AddButton(this, "确定", mrOk);
  Button1->Default = true;
  Button2 = AddButton(this, "取消", mrCancel);
  Button2->Cancel = true;

  // Sized now as well, so that the form is centred at the size it shows with.
  Arrange();
  OnShow = [this](TObject *Sender) { FormShow(Sender); };
  DoCreate();
}

TDatePickerDlg::~TDatePickerDlg() { DoDestroy(); }

void TDatePickerDlg::FormShow(TObject *) {
  Arrange();
  MonthCalendar1->Date = TMonthCalendar::Today();
}

void TDatePickerDlg::Arrange() {
  const int border = GetSystemMetrics(SM_CXBORDER);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int calendarHeight = MonthCalendar1->Height;
  Width = border + MonthCalendar1->Width + border + 4;
  Height = calendarHeight + Button1->Height + border + caption + 18;
  Button1->Top = calendarHeight + 7;
  Button2->Top = calendarHeight + 7;
  // Both buttons end at the right with a 5-pixel gap between them: with Width 200, Button2 sits at
  // 113 and Button1 at 33, ending at 108.
  Button1->Left = Width - Button2->Width - Button1->Width - 17;
  Button2->Left = Width - Button2->Width - 12;
}
