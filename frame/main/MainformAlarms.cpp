// TMFrame: the price-alarm engine, made after the login and deleted at the
// close, with the quote check, the subscription's armed instruments and the
// save and load around a code-table reload; the alarm list form and the
// fired-alarm window it opens; the alarm editor the views' 加入预警 open.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "frame/StateDump.h"
#include "frame/main/Mainform.h"
#include "settings/Alarmform/Alarmform.h"
#include "settings/Alarmodi/AlarmEditor.h"
#include "settings/Alarmodi/Alarmodi.h"
#include "settings/Alarmwindow/Alarmwindow.h"
#include "views/helpers/PriceAlarm.h"
#include "views/helpers/StockPicker.h"
#include "views/helpers/ViewFlags.h"
#include "views/records/RecordNames.h"
#include "views/records/ViewKinds.h"

namespace mainform_alarms {

// The instrument picker of 添加 in its tree layout on no market; its
// pointer stands in the process-wide slot while it is up. False when
// nothing was picked.
bool PickInstrument(TAlartfm *form, STKPTR *picked) {
  if (OpenStockPicker != nullptr) return false;
  std::unique_ptr<StockPickerDialog> picker = MakeStockPicker(form, kStockPickerTree, 0);
  if (picker == nullptr) return false;
  OpenStockPicker = picker.get();
  ModalDialogOpen = true;
  const bool confirmed = picker->ShowModal() == 1;
  ModalDialogOpen = false;
  OpenStockPicker = nullptr;
  if (!confirmed) return false;
  *picked = picker->Picked();
  return true;
}

// A limit as the dump writes it: empty when unset.
std::string LimitText(float limit) {
  if (!LimitSet(limit)) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(limit));
  return text;
}

std::string RectText(const RECT &r) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right), static_cast<long>(r.bottom));
  return text;
}

bool Shown(const TForm *form) { return form != nullptr && form->Showing(); }

// A grid cell's rectangle on the screen.
RECT CellOnScreen(TStringGrid &grid, int col, int row) {
  RECT cell = grid.CellRect(col, row);
  const POINT origin = grid.ClientToScreen(POINT{0, 0});
  return RECT{cell.left + origin.x, cell.top + origin.y, cell.right + origin.x, cell.bottom + origin.y};
}

void AppendEngineAlarms(std::string &out) {
  if (AlarmEngine == nullptr) return;
  const EArray<AlarmData> &alarms = AlarmEngine->Alarms();
  for (int i = 0; i < alarms.GetCount(); ++i) {
    const AlarmData &a = alarms.GetData()[i];
    const char *reason = AlarmReasonText(a.triggered);
    AppendStateLine(out, {"alarm", std::to_string(i + 1), InstrumentText(a.instrument), std::to_string(a.triggered),
                          reason != nullptr ? reason : "", LimitText(a.upper), LimitText(a.lower),
                          LimitText(a.lastVolume), LimitText(a.volume), LimitText(a.amountOrOpenInt)});
  }
}

// The list form's rows: the cells but the status, then the status as the
// icon shows it and the status cell on the screen.
void AppendListForm(std::string &out, TAlartfm *form) {
  if (form == nullptr) return;
  TStringGrid &grid = *form->BaseGrid;
  const int rows = grid.RowCount - 1;
  AppendStateLine(out, {"alarmlist", Shown(form) ? "1" : "0", AnsiString(form->Caption).c_str(), std::to_string(rows)});
  constexpr int kStatus = 7;
  for (int r = 1; r <= rows; ++r) {
    const AnsiString status = grid.Cells[kStatus][r];
    const char *mark = status.empty() ? "" : status == kAlarmStatusArmed ? "armed" : "fired";
    AppendStateLine(out, {"alarmlistrow", std::to_string(r), AnsiString(grid.Cells[0][r]).c_str(),
                          AnsiString(grid.Cells[1][r]).c_str(), AnsiString(grid.Cells[2][r]).c_str(),
                          AnsiString(grid.Cells[3][r]).c_str(), AnsiString(grid.Cells[4][r]).c_str(),
                          AnsiString(grid.Cells[5][r]).c_str(), AnsiString(grid.Cells[6][r]).c_str(), mark,
                          RectText(CellOnScreen(grid, kStatus, r))});
  }
}

void AppendFiredWindow(std::string &out, TAlarmWin *window) {
  if (window == nullptr) return;
  TStringGrid &grid = *window->AlarmGrid;
  const int rows = grid.RowCount - 1;
  AppendStateLine(out,
                  {"alarmwin", Shown(window) ? "1" : "0", AnsiString(window->Caption).c_str(), std::to_string(rows)});
  for (int r = 1; r <= rows; ++r) {
    AppendStateLine(out, {"alarmwinrow", std::to_string(r), AnsiString(grid.Cells[0][r]).c_str(),
                          AnsiString(grid.Cells[1][r]).c_str(), AnsiString(grid.Cells[2][r]).c_str(),
                          AnsiString(grid.Cells[3][r]).c_str()});
  }
}

}  // namespace mainform_alarms

void TMFrame::CreateAlarm() {
  if (AlarmEngine == nullptr) AlarmEngine = new TAlarm(Handle);
}

void TMFrame::ConnectAlarms() {
  // The alarm switch 预警开关 is on at every start; it is not stored.
  O1->Checked = true;
  RegisterDialogOpener("TAlartfm", [this](DialogRequest &) {
    ShowAlarmList();
    return 1;
  });
  RegisterDialogOpener("TAlarmWin", [this](DialogRequest &) {
    ShowFiredAlarms();
    return 1;
  });
  SetPriceAlarmOpener([](TComponent *owner, STKPTR instrument) { EditAlarm(owner, instrument, nullptr); });
}

// The alarm engine exists from the end of the start-up (step 43) to the
// close: each call below checks for it.
void TMFrame::CheckAlarms(STKPTR instrument, const StkQuoteRecord &quote) {
  ::CheckAlarms(AlarmEngine, instrument, &quote);
}

// A new day arms every alarm again.
void TMFrame::RearmAlarms() {
  if (AlarmEngine == nullptr) return;
  EArray<AlarmData> &alarms = AlarmEngine->Alarms();
  for (int i = 0; i < alarms.GetCount(); ++i) {
    AlarmData &a = alarms.GetData()[i];
    a.triggered = 0;
    std::memset(&a.triggerTime, 0, sizeof a.triggerTime);
  }
}

void TMFrame::ArmedAlarmInstruments(std::vector<STKPTR> &instruments) const {
  if (AlarmEngine == nullptr) return;
  const EArray<AlarmData> &alarms = AlarmEngine->Alarms();
  for (int i = 0; i < alarms.GetCount(); ++i) {
    if (alarms.GetData()[i].triggered == 0) instruments.push_back(alarms.GetData()[i].instrument);
  }
}

void TMFrame::SaveAlarms() {
  if (AlarmEngine != nullptr) AlarmEngine->Save();
}

void TMFrame::LoadAlarms() {
  if (AlarmEngine != nullptr) AlarmEngine->Load();
}

void TMFrame::AlarmTick() {
  if (AlarmEngine != nullptr) AlarmEngine->Tick();
}

void TMFrame::OnAlarmFired() {
  ShowFiredAlarms();
  if (Alartfm != nullptr) Alartfm->FillGrid();
}

void TMFrame::ShowAlarmList() {
  if (Alartfm == nullptr) {
    Alartfm = new TAlartfm(this, Handle);
    Alartfm->hooks.addAlarm = [](TAlartfm *form, AlarmData *alarm) {
      STKPTR picked;
      if (!mainform_alarms::PickInstrument(form, &picked)) return false;
      *alarm = EmptyAlarm(picked);
      return EditAlarm(form, picked, alarm);
    };
    Alartfm->hooks.modifyAlarm = [](TAlartfm *form, AlarmData *alarm) {
      return EditAlarm(form, alarm->instrument, alarm);
    };
    Alartfm->hooks.showFiredWindow = [this] { ShowFiredAlarms(); };
  }
  Alartfm->Show();
  Alartfm->FillGrid();
}

void TMFrame::ShowFiredAlarms() {
  if (AlarmWin == nullptr) {
    AlarmWin = new TAlarmWin(nullptr);
    AlarmWin->hooks.viewTrend = [this](STKPTR instrument) { ShowInstrumentInChart(instrument, kViewTrend); };
    AlarmWin->hooks.openAlarmList = [this] { S1Click(nullptr); };
  } else {
    AlarmWin->FillGrid();
  }
  AlarmWin->Show();
}

void TMFrame::EndAlarms() {
  SetPriceAlarmOpener({});
  delete Alartfm;
  Alartfm = nullptr;
  delete AlarmWin;
  AlarmWin = nullptr;
  delete AlarmEngine;
  AlarmEngine = nullptr;
}

void TMFrame::AppendAlarmState(std::string &out) const {
  mainform_alarms::AppendEngineAlarms(out);
  mainform_alarms::AppendListForm(out, Alartfm);
  mainform_alarms::AppendFiredWindow(out, AlarmWin);
}
