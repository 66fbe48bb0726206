/*
 * Runs a modal dialog that edits a copy of one alarm, held in Alert. The constructor copies the
 * alarm, builds the controls and then runs FormCreate. FormCreate needs the controls to exist,
 * because it writes each set limit into its edit and ticks the matching box. While the dialog is
 * open, the check boxes enable or empty their edits, and the two sound buttons browse for or
 * test-play the path in XPEdit1. On OK, Button1Click rewrites the limits and the sound in Alert
 * from the controls, and sets ModalResult back to mrNone to keep the dialog open when the input is
 * refused.
 */
#include "settings/Alarmodi/ModifyAlert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/base/FileIO.h"
#include "market/store/NamePrices.h"
#include "platform/display/Sound.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/PlaceControl.h"
#include "platform/vcl/SysUtils.h"

namespace modify_alert_form {

constexpr int kClientWidth = 322;
constexpr int kClientHeight = 290;
constexpr int kFirstRowTop = 50;
constexpr int kRowStep = 28;
constexpr size_t kLimitChars = 31;
constexpr size_t kSoundChars = kAlarmSoundPathSize - 1;  // 259
// The test play's default: the engine's default sound (paths are compared
// without regard to case).
constexpr char kTestDefaultSound[] = ".\\Alarm.wav";

// The path is checked with PathAccess mode 0, which tests only that the file exists. An empty path
// counts as missing without being checked.
bool SoundFileExists(const AnsiString &path) { return !path.empty() && PathAccess(path.c_str(), 0) == 0; }

}  // namespace modify_alert_form

float AlarmLimitFromText(const AnsiString &text) {
  // The text is trimmed before it is cut to 31 characters. For example, "  12.5 " becomes "12.5"
  // and then 12.5f, while "abc" gives atof's 0 rather than unset.
  const AnsiString trimmed = Trim(text).substr(0, modify_alert_form::kLimitChars);
  // NaN is the unset value that ShowLimit and ReadLimits pass to LimitSet.
  if (trimmed.empty()) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(std::atof(trimmed.c_str()));
}

TModifyAlert::TModifyAlert(TComponent *AOwner, const AlarmData *alarm) : TForm(AOwner), Alert(*alarm) {
  // The player is assigned before the controls exist, so a caller can replace it after
  // construction and before XPButton2 is clicked.
  PlaySoundFile = [](const char *path) { PlaySoundA(path, nullptr, SND_ASYNC | SND_FILENAME); };
  CreateControls();
  FormCreate();
  DoCreate();
}

TModifyAlert::~TModifyAlert() { DoDestroy(); }

void TModifyAlert::PlaceLimitRow(int row, TXPCheckBox *&box, TXPPriceEdit *&edit, const char *caption) {
  // Each row is 28 px below the one before it. For row 2, top = 50 + 2*28 = 106, so the edit sits
  // at 106 and the 17-px box sits at 108, centred against the 21-px edit.
  const int top = modify_alert_form::kFirstRowTop + row * modify_alert_form::kRowStep;
  box = PlaceControl<TXPCheckBox>(this, this, 24, top + 2, 130, 17);
  box->Caption = caption;
  edit = PlaceControl<TXPPriceEdit>(this, this, 160, top, 130, 21);
  // Every edit starts disabled, and ShowLimit enables only the edits whose limit is set.
  edit->Enabled = false;
  // All five boxes share one handler, which finds the edit for the box through EditOf.
  box->OnClick = [this](TObject *sender) { CheckBoxClick(sender); };
}

void TModifyAlert::CreateControls() {
  namespace f = modify_alert_form;
  Caption = "修改预警条件";
  BorderStyle = bsSingle;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = f::kClientWidth;
  ClientHeight = f::kClientHeight;
  Font()->Name = "宋体";
  Font()->Height = -12;

  Label5 = PlaceControl<TLabel>(this, this, 16, 14, 0, 0);
  // With ParentFont off, the 20-px font is kept here rather than the form's 12-px one. The caption
  // is left for the caller to set.
  Label5->ParentFont = false;
  Label5->Font()->Name = "宋体";
  Label5->Font()->Height = -20;
  PlaceLimitRow(0, CheckBox1, Edit_Up, "价格上限");
  PlaceLimitRow(1, CheckBox2, Edit_Low, "价格下限");
  PlaceLimitRow(2, CheckBox3, Edit_CurVol, "现手上限");
  PlaceLimitRow(3, CheckBox4, Edit_Vol, "成交量上限");
  PlaceLimitRow(4, CheckBox5, Edit_Amount, "持仓（金额）上限");

  Label1 = PlaceControl<TLabel>(this, this, 16, 196, 0, 0);
  Label1->Caption = "预警声音（如不填则播放默认提示音）:";
  XPEdit1 = PlaceControl<TXPEdit>(this, this, 16, 214, 196, 21);
  XPButton2 = PlaceControl<TXPButton>(this, this, 216, 213, 22, 22);
  XPButton2->Caption = "";
  // The button has no caption text, so its face is drawn entirely by XPButton2DrawCaption.
  XPButton2->OnDrawCaption = XPButton2DrawCaption;
  XPButton2->OnClick = [this](TObject *sender) { XPButton2Click(sender); };
  XPButton1 = PlaceControl<TXPButton>(this, this, 242, 213, 64, 22);
  XPButton1->Caption = "浏览...";
  XPButton1->OnClick = [this](TObject *sender) { XPButton1Click(sender); };

  Button1 = PlaceControl<TXPButton>(this, this, 146, 252, 75, 25);
  Button1->Caption = "确定";
  Button1->Default = true;
  // The button's mrOk would close the form after the click, unless Button1Click sets the form's
  // ModalResult back to mrNone.
  Button1->ModalResult = mrOk;
  Button1->OnClick = [this](TObject *sender) { Button1Click(sender); };
  Button2 = PlaceControl<TXPButton>(this, this, 231, 252, 75, 25);
  Button2->Caption = "取消";
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
}

void TModifyAlert::ShowLimit(float limit, TXPCheckBox *box, TXPPriceEdit *edit, const char *format) {
  // An unset limit leaves its box unticked and its edit disabled.
  if (!LimitSet(limit)) return;
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<double>(limit));
  edit->Text = text;
  edit->Enabled = true;
  box->Checked = true;
}

void TModifyAlert::FormCreate() {
  int decimals = 0;
  // When there is no name record, decimals stays 0, so prices are shown as "%.0f".
  if (const StkNameRecord *name = Alert.instrument.GetNameRecord()) decimals = PriceDecimals(name);
  char priceFormat[16];
  // The doubled percent sign comes out as a literal one. With decimals = 2, this builds "%.2f", so
  // a limit of 12.5 is shown as "12.50".
  std::snprintf(priceFormat, sizeof priceFormat, "%%.%df", decimals);
  ShowLimit(Alert.upper, CheckBox1, Edit_Up, priceFormat);
  ShowLimit(Alert.lower, CheckBox2, Edit_Low, priceFormat);
  ShowLimit(Alert.lastVolume, CheckBox3, Edit_CurVol, "%.0f");
  ShowLimit(Alert.volume, CheckBox4, Edit_Vol, "%.0f");
  ShowLimit(Alert.amountOrOpenInt, CheckBox5, Edit_Amount, "%.0f");
  // The last byte is forced to zero so the edit never reads past the array, even when the stored
  // path fills it completely.
  Alert.sound[sizeof Alert.sound - 1] = '\0';
  XPEdit1->Text = Alert.sound;
}

TXPPriceEdit *TModifyAlert::EditOf(TObject *box) const {
  if (box == CheckBox1) return Edit_Up;
  if (box == CheckBox2) return Edit_Low;
  if (box == CheckBox3) return Edit_CurVol;
  if (box == CheckBox4) return Edit_Vol;
  if (box == CheckBox5) return Edit_Amount;
  return nullptr;
}

void TModifyAlert::CheckBoxClick(TObject *Sender) {
  auto *box = dynamic_cast<TXPCheckBox *>(Sender);
  TXPPriceEdit *edit = EditOf(Sender);
  // A sender that is not one of the five boxes is ignored.
  if (box == nullptr || edit == nullptr) return;
  // Emptying the edit matters because ReadLimits reads every edit: an empty text gives NaN, so
  // unticking a box removes its limit.
  if (!box->Checked()) edit->Text = "";
  edit->Enabled = box->Checked();
}

bool TModifyAlert::ReadLimits() {
  // The fields are overwritten even when the method then returns false. An unticked row reads as
  // unset, because its edit was emptied by CheckBoxClick or never filled by ShowLimit.
  Alert.upper = AlarmLimitFromText(Edit_Up->Text);
  Alert.lower = AlarmLimitFromText(Edit_Low->Text);
  Alert.lastVolume = AlarmLimitFromText(Edit_CurVol->Text);
  Alert.volume = AlarmLimitFromText(Edit_Vol->Text);
  Alert.amountOrOpenInt = AlarmLimitFromText(Edit_Amount->Text);
  return LimitSet(Alert.upper) || LimitSet(Alert.lower) || LimitSet(Alert.lastVolume) || LimitSet(Alert.volume) ||
         LimitSet(Alert.amountOrOpenInt);
}

bool TModifyAlert::ReadSound() {
  const AnsiString path = AnsiString(XPEdit1->Text).substr(0, modify_alert_form::kSoundChars);
  // An empty path leaves Alert.sound all zero, since Button1Click cleared it; per Label1, that
  // means the default sound.
  if (path.empty()) return true;
  // Button1Click has already zeroed the field, so the copied bytes, at most kSoundChars of them,
  // are followed by zeros. The path is stored before the existence check, so answering Yes keeps
  // it until the next OK.
  std::memcpy(Alert.sound, path.data(), path.size());
  if (modify_alert_form::SoundFileExists(path)) return true;
  const AnsiString question = "指定的报警声音“" + path + "”不存在或路径太深，是否重新指定？  ";
  if (MessageBoxA(Handle, question.c_str(), "提示", MB_YESNO | MB_ICONWARNING | MB_TOPMOST) == IDYES) return false;
  // Answering No drops the missing file, so the alarm falls back to no sound of its own.
  std::memset(Alert.sound, 0, sizeof Alert.sound);
  return true;
}

void TModifyAlert::Button1Click(TObject *) {
  // Clearing first stops any path from the incoming alarm, or from an earlier refused OK, from
  // surviving. It also terminates a shorter new path.
  std::memset(Alert.sound, 0, sizeof Alert.sound);
  if (!ReadLimits()) {
    MessageBoxA(Handle, "必须设定至少一项报警条件。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    // mrNone overrides the button's mrOk, so the dialog stays open.
    ModalResult = mrNone;
    return;
  }
  if (!ReadSound()) ModalResult = mrNone;
}

void TModifyAlert::XPButton1Click(TObject *) {
  TOpenDialog dialog(this);
  dialog.Title = "选择预警声音";
  dialog.Filter = "声音波形文件(*.wav)|*.wav";
  dialog.FilterIndex = 1;
  dialog.InitialDir = ".\\";
  dialog.FileName = AnsiString(XPEdit1->Text).substr(0, modify_alert_form::kSoundChars);
  // ofNoChangeDir keeps the process's current directory. The relative ".\\" InitialDir and
  // kTestDefaultSound depend on that directory.
  dialog.Options = TOpenOptions{ofFileMustExist, ofHideReadOnly, ofNoChangeDir};
  if (dialog.Execute()) XPEdit1->Text = dialog.FileName.substr(0, modify_alert_form::kSoundChars);
}

void TModifyAlert::XPButton2Click(TObject *) {
  const AnsiString path = AnsiString(XPEdit1->Text).substr(0, modify_alert_form::kSoundChars);
  // A path that is set but missing only warns and plays nothing. An empty path plays the default
  // sound instead.
  if (!path.empty() && !modify_alert_form::SoundFileExists(path)) {
    MessageBoxA(Handle, "指定的报警声音不存在。  ", "提示", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  if (PlaySoundFile) PlaySoundFile(path.empty() ? modify_alert_form::kTestDefaultSound : path.c_str());
}

// The RECT is ignored, and the fixed coordinates assume the 22x22 button. LineTo leaves out its
// end point, so rows 7–10 cover x 6–8, 6–10, 6–12 and 6–14. Row 11 covers 6–15, and rows 12–15
// mirror rows 10–7, with single pixels at rows 6 and 16.
void TModifyAlert::XPButton2DrawCaption(TObject *, HDC hDC, RECT *) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(hDC, reinterpret_cast<HGDIOBJ>(pen));
  auto line = [hDC](int x1, int y1, int x2, int y2) {
    MoveToEx(hDC, x1, y1, nullptr);
    LineTo(hDC, x2, y2);
  };
  SetPixel(hDC, 6, 6, RGB(0, 0, 0));
  SetPixel(hDC, 6, 16, RGB(0, 0, 0));
  for (int i = 0; i < 4; ++i) line(6, 7 + i, 9 + 2 * i, 7 + i);
  line(6, 11, 16, 11);
  for (int i = 0; i < 4; ++i) line(6, 12 + i, 15 - 2 * i, 12 + i);
  // The old pen is selected back before the new one is deleted, because GDI must not delete a pen
  // while it is still selected.
  SelectObject(hDC, oldPen);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
}
