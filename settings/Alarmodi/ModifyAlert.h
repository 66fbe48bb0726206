// TModifyAlert: the modal dialog 修改预警条件 that edits a copy of one price
// alarm: up to five limits, each switched on by its own check box, and the
// sound file played when the alarm fires. The caller reads the copy back
// after OK; the trigger bits and time are left as they came.
#pragma once

#include <functional>

#include "controls/XPCheckBox.h"
#include "controls/XPPriceEdit.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "settings/Alarmodi/Alarmodi.h"

class TModifyAlert : public TForm {
 public:
  // Copies the alarm into the working record and fills the controls from it.
  TModifyAlert(TComponent *AOwner, const AlarmData *alarm);
  ~TModifyAlert() override;

  TLabel *Label5;  // the instrument, set by the caller
  TXPCheckBox *CheckBox1;  // 价格上限
  TXPPriceEdit *Edit_Up;
  TXPCheckBox *CheckBox2;  // 价格下限
  TXPPriceEdit *Edit_Low;
  TXPCheckBox *CheckBox3;  // 现手上限
  TXPPriceEdit *Edit_CurVol;
  TXPCheckBox *CheckBox4;  // 成交量上限
  TXPPriceEdit *Edit_Vol;
  TXPCheckBox *CheckBox5;  // 持仓（金额）上限
  TXPPriceEdit *Edit_Amount;
  TLabel *Label1;     // "预警声音（如不填则播放默认提示音）:"
  TXPEdit *XPEdit1;   // the sound file
  TXPButton *XPButton2;  // test play, drawn as a play symbol
  TXPButton *XPButton1;  // 浏览...
  TXPButton *Button1;    // 确定 (default, OK)
  TXPButton *Button2;    // 取消 (cancel)

  // The working record: read by the caller after OK.
  AlarmData Alert;

  // Plays a sound file asynchronously (the platform's PlaySoundA unless a
  // test gives its own).
  std::function<void(const char *path)> PlaySoundFile;

  // A ticked box enables its edit; an unticked one empties and disables it.
  void CheckBoxClick(TObject *Sender);
  // OK: the limits and sound from the controls; keeps the dialog open when
  // no limit is set or the user wants to choose the missing sound again.
  void Button1Click(TObject *Sender);
  // 浏览...: chooses a WAV file for XPEdit1.
  void XPButton1Click(TObject *Sender);
  // Test-plays the sound of XPEdit1, or the default sound when it is empty.
  void XPButton2Click(TObject *Sender);
  // The right-pointing triangle of the test button, in black.
  static void XPButton2DrawCaption(TObject *Sender, HDC hDC, RECT *pRect);

 private:
  void CreateControls();
  void PlaceLimitRow(int row, TXPCheckBox *&box, TXPPriceEdit *&edit, const char *caption);
  void FormCreate();
  // Writes a set limit into its edit and ticks its box.
  void ShowLimit(float limit, TXPCheckBox *box, TXPPriceEdit *edit, const char *format);
  // The edit a check box switches.
  TXPPriceEdit *EditOf(TObject *box) const;
  // The limits of the working record from the edits; false when none is set.
  bool ReadLimits();
  // The sound path from XPEdit1; false when the user chose to pick again.
  bool ReadSound();
};

// The limit a limit edit's text gives: its first 31 characters after the
// blanks at both ends are removed, converted as atof does; unset (NaN) when
// nothing is left.
float AlarmLimitFromText(const AnsiString &text);
