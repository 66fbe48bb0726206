/*
 * Builds the price-volume settings dialog in code, fills it from existing settings, checks the
 * user's answer against the instrument's market hours and turns an accepted answer into settings.
 * The constructor caches the hours in FHours for the pickers' first values, while OKClick and
 * RunPriceVolumeSettingDialog read the hours again when the user confirms.
 * RunPriceVolumeSettingDialog fixes the order: construct (FormCreate runs through DoCreate),
 * ShowSettings, ShowModal, then SettingsFromAnswer and, if asked, WritePriceVolumeDefaults. The
 * minutes field gets its change handler only in FormShow, so the text set before showing does not
 * select the recent mode.
 */
#include "views/PriceVolume/PriceVolumeSettingDialog.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"
#include "platform/vcl/SysUtils.h"
#include "views/PriceVolume/DialogNumber.h"
#include "views/helpers/ViewFlags.h"

namespace pv_setting_form {

constexpr int kClientWidth = 300;
constexpr int kClientHeight = 204;
constexpr int kGroupLeft = 8;
constexpr int kGroupTop = 8;
constexpr int kGroupWidth = 284;
constexpr int kGroupHeight = 132;
// Rows inside the group box: label column, field column.
constexpr int kLabelLeft = 14;
constexpr int kFieldLeft = 76;
constexpr int kRowTop[4] = {22, 50, 76, 102};
constexpr int kEditHeight = 21;
constexpr int kUpDownWidth = 15;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 168;
// Minutes in a day: the minutes up-down's maximum and the offset of times past midnight.
constexpr int kMaxMinutes = 1440;
constexpr int kMinutesShown = 30;
// The pickers of an instrument that does not resolve.
constexpr int kFallbackYear = 2014;
constexpr int kFallbackOpen = 9 * 60;
constexpr int kFallbackClose = 15 * 60;

TLabel *AddLabel(TCustomForm *form, TWinControl *parent, int x, int y, const char *text) {
  TLabel *label = PlaceControl<TLabel>(form, parent, x, y, 0, 0);
  label->Caption = text;
  return label;
}

TUpDown *AddUpDown(TCustomForm *form, TWinControl *parent, TEdit *field, int max) {
  // The up-down sits against the field's right edge at the same top, and Associate ties it to the
  // field so that its arrows change the field's text.
  TUpDown *upDown = PlaceControl<TUpDown>(form, parent, field->Left() + field->Width(), field->Top(), kUpDownWidth,
                                          kEditHeight);
  upDown->Min = 0;
  upDown->Max = max;
  // The field holds a plain number, read back as one.
  upDown->Thousands = false;
  upDown->Associate = field;
  return upDown;
}

TDateTimePicker *AddTimePicker(TCustomForm *form, TWinControl *parent, int x, int y) {
  TDateTimePicker *picker = PlaceControl<TDateTimePicker>(form, parent, x, y, 64, kEditHeight);
  picker->Kind = dtkTime;
  picker->Format = "HH:mm";
  return picker;
}

// Only hour and minute count, and the picker's date is ignored; 21:30 gives 1290.
int32_t PickerMinute(const TDateTimePicker *picker) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  DecodeDateTime(picker->DateTime, y, mo, d, h, mi, s);
  return h * 60 + mi;
}

// A stored minute of the day as a picker shows it: after midnight of a
// night session as the plain time.
int32_t PlainMinute(int32_t minute) {
  // A night-session time stored as 1590 (26:30) shows as 150 (02:30). Anything still out of range
  // after one subtraction is clamped to 0..1439.
  if (minute >= kMaxMinutes) minute -= kMaxMinutes;
  return std::clamp(minute, 0, kMaxMinutes - 1);
}

int32_t ClampToInt32(int64_t v) {
  // DialogNumber can return values up to about 2^36 in either sign; the settings hold int32.
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace pv_setting_form

std::string PriceVolumeAnswerRefusal(const PriceVolumeAnswer &a, const PriceVolumeHours &hours) {
  // On a market whose day runs past midnight, an end before the start is accepted as next-day
  // unless the start itself lies before the day's open. With dayOpen 1260, start 1320 and end 60
  // pass, while start 600 and end 540 are refused.
  const bool endBeforeStart = a.endMinute < a.startMinute && (!hours.endsAfterMidnight || a.startMinute < hours.dayOpen);
  if (a.mode == kPvTimeRange && endBeforeStart) return "起始时间应早于结束时间。  ";
  // The first failing check's message is returned, so the user sees one warning at a time; the
  // quantity check applies in every mode.
  if (a.volume > kPvMaxVolumeLimit) return "数量限制不能超过 32767。  ";
  if (a.mode == kPvTimeRecent && a.minutes > hours.totalMinutes) {
    return Format("分钟数不能超过 %d。  ", hours.totalMinutes);
  }
  return std::string();
}

PriceVolumeSettings SettingsFromAnswer(const PriceVolumeAnswer &a, const PriceVolumeHours &hours) {
  using pv_setting_form::ClampToInt32;
  PriceVolumeSettings s;
  s.VolLimit = ClampToInt32(a.volume);
  // In all-ticks mode TimeParam1 and TimeParam2 keep their default-constructed values.
  s.TimeMode = a.mode;
  if (a.mode == kPvTimeRecent) {
    s.TimeParam1 = ClampToInt32(a.minutes);
  } else if (a.mode == kPvTimeRange) {
    int32_t start = a.startMinute;
    int32_t end = a.endMinute;
    if (hours.endsAfterMidnight) {
      // Times before the open count as after midnight. With dayOpen 1260, a start of 1320 and an
      // end of 60 give 1320 and 1500.
      if (start < hours.dayOpen) start += 1440;
      if (end < hours.dayOpen) end += 1440;
      // An end still before the start moves to the next day: with start 1380 and end 1320 (both
      // after the open), the end becomes 2760.
      if (end < start && end < 1440) end += 1440;
    }
    s.TimeParam1 = start;
    s.TimeParam2 = end;
  }
  return s;
}

TPriceVolumeSettingDialog::TPriceVolumeSettingDialog(TComponent *AOwner, const STKPTR &instrument)
    : TForm(AOwner), FInstrument(instrument), FHours(PriceVolumeHoursOf(instrument)) {
  BuildComponents();
  OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
  OnShow = [this](TObject *Sender) { FormShow(Sender); };
  StartTime->OnChange = [this](TObject *Sender) { TimeChange(Sender); };
  EndTime->OnChange = [this](TObject *Sender) { TimeChange(Sender); };
  OK->OnClick = [this](TObject *Sender) { OKClick(Sender); };
  // DoCreate fires OnCreate after every control and handler is set, so FormCreate finds the
  // pickers and the minutes field built.
  DoCreate();
}

TPriceVolumeSettingDialog::~TPriceVolumeSettingDialog() { DoDestroy(); }

void TPriceVolumeSettingDialog::BuildComponents() {
  namespace f = pv_setting_form;
  Caption = "价量分布图设置";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = f::kClientWidth;
  ClientHeight = f::kClientHeight;
  Font()->Name = "宋体";
  Font()->Height = -12;

  GroupBox1 = PlaceControl<TGroupBox>(this, this, f::kGroupLeft, f::kGroupTop, f::kGroupWidth, f::kGroupHeight);
  GroupBox1->Caption = " 统计范围 ";

  Label1 = f::AddLabel(this, GroupBox1, f::kLabelLeft, f::kRowTop[0] + 4, "数量:  ≥");
  VolumeLimit = PlaceControl<TEdit>(this, GroupBox1, f::kFieldLeft, f::kRowTop[0], 60, f::kEditHeight);
  // The up-down's maximum is the same limit PriceVolumeAnswerRefusal enforces.
  VolumeUpDown = f::AddUpDown(this, GroupBox1, VolumeLimit, static_cast<int>(kPvMaxVolumeLimit));
  Label2 = f::AddLabel(this, GroupBox1, 158, f::kRowTop[0] + 4, "手");

  Label3 = f::AddLabel(this, GroupBox1, f::kLabelLeft, f::kRowTop[1] + 4, "时间:");
  All = PlaceControl<TRadioButton>(this, GroupBox1, f::kFieldLeft, f::kRowTop[1] + 2, 60, 17);
  All->Caption = "全部";
  Near = PlaceControl<TRadioButton>(this, GroupBox1, f::kFieldLeft, f::kRowTop[2] + 2, 50, 17);
  Near->Caption = "最近";
  TimeLimit = PlaceControl<TEdit>(this, GroupBox1, 128, f::kRowTop[2], 48, f::kEditHeight);
  // This caps the arrows at a full day; the tighter limit, the kind's trading minutes, is checked
  // on OK.
  TimeUpDown = f::AddUpDown(this, GroupBox1, TimeLimit, f::kMaxMinutes);
  Label4 = f::AddLabel(this, GroupBox1, 198, f::kRowTop[2] + 4, "分钟");
  Range = PlaceControl<TRadioButton>(this, GroupBox1, f::kFieldLeft, f::kRowTop[3] + 2, 36, 17);
  Range->Caption = "从";
  StartTime = f::AddTimePicker(this, GroupBox1, 114, f::kRowTop[3]);
  Label5 = f::AddLabel(this, GroupBox1, 184, f::kRowTop[3] + 4, "到");
  EndTime = f::AddTimePicker(this, GroupBox1, 202, f::kRowTop[3]);

  Default = PlaceControl<TCheckBox>(this, this, f::kGroupLeft + 4, f::kGroupTop + f::kGroupHeight + 4, 130, 17);
  Default->Caption = "保存为默认设置";

  // right is the group box's right edge (292): Cancel sits flush with it at 217, and OK one button
  // width plus an 8-pixel gap further left at 134.
  const int right = f::kClientWidth - f::kGroupLeft;
  OK = PlaceControl<TButton>(this, this, right - 2 * f::kButtonWidth - 8, f::kButtonTop, f::kButtonWidth,
                             f::kButtonHeight);
  OK->Caption = "确定";
  // OK gets no ModalResult here; OKClick sets it only after the checks pass, so a refused answer
  // keeps the dialog open.
  OK->Default = true;
  CANCEL = PlaceControl<TButton>(this, this, right - f::kButtonWidth, f::kButtonTop, f::kButtonWidth,
                                 f::kButtonHeight);
  CANCEL->Caption = "取消";
  CANCEL->Cancel = true;
  CANCEL->ModalResult = mrCancel;
}

void TPriceVolumeSettingDialog::SetPickerTime(TDateTimePicker *picker, int32_t minuteOfDay) const {
  namespace f = pv_setting_form;
  const int32_t minute = f::PlainMinute(minuteOfDay);
  const DateTimeRecord &d = FHours.marketTime;
  TDateTime value = 0;
  // Falls back to the fixed date when the hours did not resolve or the market date does not
  // encode; minute is already within 0..1439.
  if (!(FHours.resolved && TryEncodeDateTime(d.year, d.month, d.day, minute / 60, minute % 60, 0, value))) {
    TryEncodeDateTime(f::kFallbackYear, 1, 1, minute / 60, minute % 60, 0, value);
  }
  picker->DateTime = value;
}

void TPriceVolumeSettingDialog::FormCreate(TObject *) {
  namespace f = pv_setting_form;
  // Unresolved instruments show 09:00 to 15:00.
  SetPickerTime(StartTime, FHours.resolved ? FHours.firstOpen : f::kFallbackOpen);
  SetPickerTime(EndTime, FHours.resolved ? FHours.lastClose : f::kFallbackClose);
  TimeUpDown->Position = f::kMinutesShown;
  TimeLimit->Text = IntToStr(f::kMinutesShown);
}

void TPriceVolumeSettingDialog::FormShow(TObject *) {
  // Attached only now, so the text set in FormCreate and ShowSettings does not select the recent
  // mode.
  TimeLimit->OnChange = [this](TObject *Sender) { TimeChange(Sender); };
}

void TPriceVolumeSettingDialog::TimeChange(TObject *Sender) {
  if (Sender == TimeLimit) {
    Near->Checked = true;
  } else if (Sender == StartTime || Sender == EndTime) {
    Range->Checked = true;
  }
}

void TPriceVolumeSettingDialog::ShowSettings(const PriceVolumeSettings &s) {
  VolumeUpDown->Position = s.VolLimit;
  VolumeLimit->Text = IntToStr(s.VolLimit);
  if (s.TimeMode == kPvTimeRecent) {
    Near->Checked = true;
    TimeUpDown->Position = s.TimeParam1;
    TimeLimit->Text = IntToStr(s.TimeParam1);
  } else if (s.TimeMode == kPvTimeRange) {
    Range->Checked = true;
    // Stored range minutes of 1440 and more are folded back to a plain clock time by
    // SetPickerTime.
    SetPickerTime(StartTime, s.TimeParam1);
    SetPickerTime(EndTime, s.TimeParam2);
  } else {
    All->Checked = true;
  }
}

PriceVolumeAnswer TPriceVolumeSettingDialog::Answer() const {
  PriceVolumeAnswer a;
  a.volume = DialogNumber(VolumeLimit->Text);
  // Falls to range mode when neither All nor Near is checked.
  a.mode = All->Checked ? kPvTimeAll : Near->Checked ? kPvTimeRecent : kPvTimeRange;
  a.minutes = DialogNumber(TimeLimit->Text);
  a.startMinute = pv_setting_form::PickerMinute(StartTime);
  a.endMinute = pv_setting_form::PickerMinute(EndTime);
  return a;
}

void TPriceVolumeSettingDialog::OKClick(TObject *) {
  // The hours are read again at click time rather than taken from FHours; an instrument that no
  // longer resolves closes the dialog as cancelled.
  const PriceVolumeHours hours = PriceVolumeHoursOf(FInstrument);
  if (!hours.resolved) {
    ModalResult = mrCancel;
    return;
  }
  const std::string refusal = PriceVolumeAnswerRefusal(Answer(), hours);
  if (!refusal.empty()) {
    // ModalResult is left unchanged, so the dialog stays open for correction.
    MessageBoxA(Handle, refusal.c_str(), "提示", MB_OK | MB_ICONWARNING);
    return;
  }
  ModalResult = mrOk;
}

bool RunPriceVolumeSettingDialog(TComponent *owner, const STKPTR &instrument, PriceVolumeSettings &settings) {
  auto dialog = std::make_unique<TPriceVolumeSettingDialog>(owner, instrument);
  dialog->ShowSettings(settings);
  ModalDialogOpen = true;
  const bool confirmed = dialog->ShowModal() == mrOk;
  ModalDialogOpen = false;
  if (confirmed) {
    // The answer is read after ShowModal returns while the dialog is still owned here, and the
    // hours are read once more for the midnight adjustment.
    settings = SettingsFromAnswer(dialog->Answer(), PriceVolumeHoursOf(instrument));
    // Defaults are written only on a confirmed run.
    if (dialog->Default->Checked) WritePriceVolumeDefaults(settings);
  }
  return confirmed;
}
