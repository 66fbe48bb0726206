// TPriceVolumeSettingDialog: the modal dialog that limits the price-volume
// statistics by a smallest trade size and a time window (all ticks, the
// last minutes, or a range of the day), and the run that turns its answer
// into the page's settings.
#pragma once

#include <cstdint>
#include <string>

#include "market/store/STKPTR.h"
#include "platform/vcl/DateTimePickers.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UpDowns.h"
#include "views/PriceVolume/PriceVolumeMarket.h"
#include "views/PriceVolume/PriceVolumeStats.h"

// What the dialog holds when the user confirms it.
struct PriceVolumeAnswer {
  int64_t volume = 0;       // the number in the quantity field
  int32_t mode = 0;         // 0 all, 1 the last minutes, 2 a range
  int64_t minutes = 0;      // the number in the minutes field
  int32_t startMinute = 0;  // hour * 60 + minute of each picker
  int32_t endMinute = 0;
};

inline constexpr int64_t kPvMaxVolumeLimit = 32767;

// The warning the answer earns, empty when it is acceptable: a range whose
// end lies before its start (on a market whose day runs past midnight only
// when the start also lies before the day's open), a quantity above 32767,
// or more minutes than the kind trades.
std::string PriceVolumeAnswerRefusal(const PriceVolumeAnswer &answer, const PriceVolumeHours &hours);

// The settings an accepted answer gives. A range on a market whose day
// runs past midnight counts times before the day's open as after midnight
// (1440 added), and an end before the start as on the next day.
PriceVolumeSettings SettingsFromAnswer(const PriceVolumeAnswer &answer, const PriceVolumeHours &hours);

class TPriceVolumeSettingDialog : public TForm {
 public:
  TPriceVolumeSettingDialog(TComponent *AOwner, const STKPTR &instrument);
  ~TPriceVolumeSettingDialog() override;

  TGroupBox *GroupBox1;        // " 统计范围 "
  TLabel *Label1;              // "数量:  ≥"
  TEdit *VolumeLimit;
  TUpDown *VolumeUpDown;       // 0 to 32767
  TLabel *Label2;              // "手"
  TLabel *Label3;              // "时间:"
  TRadioButton *All;           // "全部"
  TRadioButton *Near;          // "最近"
  TEdit *TimeLimit;
  TUpDown *TimeUpDown;         // 0 to 1440
  TLabel *Label4;              // "分钟"
  TRadioButton *Range;         // "从"
  TDateTimePicker *StartTime;
  TLabel *Label5;              // "到"
  TDateTimePicker *EndTime;
  TCheckBox *Default;          // "保存为默认设置"
  TButton *OK;                 // "确定"
  TButton *CANCEL;             // "取消"

  // The pickers: the market's current date with the kind's first open and
  // last close (2014-01-01, 09:00 and 15:00 for an instrument that does not
  // resolve); 30 minutes.
  void FormCreate(TObject *Sender);
  // From now on a change of the minutes chooses "最近".
  void FormShow(TObject *Sender);
  // A change of the minutes chooses "最近", of a picker "从".
  void TimeChange(TObject *Sender);
  // Closes with OK when the answer passes the checks; warns and stays open
  // otherwise; closes as cancelled when the instrument does not resolve.
  void OKClick(TObject *Sender);

  // Shows the settings: the quantity, and the mode with its minutes or
  // times.
  void ShowSettings(const PriceVolumeSettings &settings);
  // What the controls hold now.
  PriceVolumeAnswer Answer() const;

 private:
  void BuildComponents();
  // The market's current date (or 2014-01-01) at a minute of the day.
  void SetPickerTime(TDateTimePicker *picker, int32_t minuteOfDay) const;

  STKPTR FInstrument;
  PriceVolumeHours FHours;
};

// The settings run of the page: shows the dialog over the settings, with
// ModalDialogOpen set meanwhile; on OK the settings take the answer and,
// when "保存为默认设置" is checked, become the stored defaults. True on OK.
bool RunPriceVolumeSettingDialog(TComponent *owner, const STKPTR &instrument, PriceVolumeSettings &settings);
