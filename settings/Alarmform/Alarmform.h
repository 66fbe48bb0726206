// TAlartfm: the window 预警设置 listing every price alarm of the engine, one
// grid row each with its limits and a status icon, with the commands to
// add, modify, delete and clear alarms, to open the fired-alarm window and
// to switch the alarm sound. One instance, kept until the program ends;
// closing hides it.
#pragma once

#include <functional>

#include "controls/XPCheckBox.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ToolBars.h"
#include "settings/Alarmodi/Alarmodi.h"

class TAlartfm : public TForm {
 public:
  // What the form reaches outside itself; any may be empty.
  struct Hooks {
    // Picks an instrument and edits a new alarm for it: true on OK with
    // the alarm filled.
    std::function<bool(TAlartfm *form, AlarmData *alarm)> addAlarm;
    // Edits an alarm modally: true on OK (the alarm holds the answer),
    // false on Cancel. Empty: modifying does nothing.
    std::function<bool(TAlartfm *form, AlarmData *alarm)> modifyAlarm;
    // 报警记录: refills the fired-alarm window or makes it, and shows it.
    std::function<void()> showFiredWindow;
  };

  // mainWindow gets 2626 after every change of the list.
  // While it lives, a firing refills it when it is visible.
  TAlartfm(TComponent *AOwner, HWND mainWindow);
  ~TAlartfm() override;

  TStringGrid *BaseGrid;
  TToolBar *ToolBar1;
  TToolButton *BAdd, *BModify, *BEraise, *ToolButtonSep, *BRemoveAll, *tbToolBar1;
  TXPCheckBox *CBSound;
  TXPCheckBox *CBPopWin;
  TMainMenu *MainMenu1;
  TMenuItem *N1;                                   // 控制(&C)
  TMenuItem *N2, *N4, *N5, *N6, *N7;               // 报警记录, 添加行, 删除行, 清空列表, 关闭
  TMenuItem *N3;                                   // 显示(&V)
  TMenuItem *N8;                                   // 工具栏(&T)
  TPanel *MenuPanel;                               // the menu bar of MainMenu1
  TSpeedButton *MenuButton1, *MenuButton2;         // 控制, 显示
  TImageList *ImageList1;

  Hooks hooks;

  void FillGrid();

  void FormCreate(TObject *Sender);
  void BAddClick(TObject *Sender);
  void BModifyClick(TObject *Sender);
  void BaseGridDblClick(TObject *Sender);
  void BEraiseClick(TObject *Sender);
  void BRemoveAllClick(TObject *Sender);
  void tbToolBar1Click(TObject *Sender);
  void N8Click(TObject *Sender);
  void CBSoundClick(TObject *Sender);
  void CBPopWinClick(TObject *Sender);
  void ExitAction1Execute(TObject *Sender);
  void BaseGridKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void FormClose(TObject *Sender, TCloseAction &Action);
  void BaseGridDrawCell(TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState State);

 private:
  void BuildControls();
  void BuildMenu();
  // Opens the menu of item below its button; runs the chosen entry.
  void OpenMenu(TSpeedButton *button, TMenuItem *item);
  void BuildIcons();
  void LayOutColumns();
  void AppendRow(const AlarmData &alarm);
  void ChangedList();

  HWND mainWindow_;
};

// The status texts of column 7: drawn as icons, kept as text so the icon
// follows the row.
inline constexpr char kAlarmStatusFired[] = "  ";
inline constexpr char kAlarmStatusArmed[] = " ";
