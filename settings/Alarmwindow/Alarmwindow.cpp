// The fired-alarm window: layout, the refill and the buttons.
#include "settings/Alarmwindow/Alarmwindow.h"

#include <cstdio>

#include "formula/dialogs/ModalDialogFlag.h"
#include "market/store/NamePrices.h"
#include "views/helpers/ViewFlags.h"

namespace alarmwindow {

constexpr int kFiredColumns = 4;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kBottomHeight = 72;

const char *const kFiredTitles[kFiredColumns] = {"商品名称", "报警时间", "当前价格", "报警原因"};

struct Reason {
  uint32_t bit;
  const char *text;
};
// Order matters, because AlarmReasonText returns the first bit that matches. For example,
// kAlarmLower | kAlarmVolume shows "低于价格下限".
constexpr Reason kReasons[] = {
    {kAlarmUpper, "超过价格上限"},   {kAlarmLower, "低于价格下限"}, {kAlarmLastVolume, "高出单笔上限"},
    {kAlarmVolume, "成交量上限"},    {kAlarmAmountOrOpenInt, "金额/持仓上限"},
};

}  // namespace alarmwindow

const char *AlarmReasonText(uint32_t triggered) {
  for (const alarmwindow::Reason &r : alarmwindow::kReasons)
    if ((triggered & r.bit) != 0) return r.text;
  // Null makes FillGrid leave that alarm out of the window.
  return nullptr;
}

TAlarmWin::TAlarmWin(TComponent *AOwner) : TForm(AOwner) {
  Caption = "预警系统";
  BorderStyle = bsSizeable;
  BorderIcons = TBorderIcons{biSystemMenu};
  FormStyle = fsStayOnTop;
  Position = poScreenCenter;
  Font->Name = "Tahoma";
  Font->Height = -12;
  ClientHeight = 260;
  BuildControls();
  OnActivate = [this](TObject *s) { FormActivate(s); };
  OnClose = [this](TObject *s, TCloseAction &action) { FormClose(s, action); };
  LayOutColumns();
  FillGrid();
  if (AlarmEngine != nullptr)
    AlarmEngine->WindowsToRefresh().refreshFiredWindow = [this] {
      if (!Visible) return false;
      FillGrid();
      return true;
    };
}

TAlarmWin::~TAlarmWin() {
  // The callback captures this, so it is cleared here to stop the engine calling into a destroyed
  // window.
  if (AlarmEngine != nullptr) AlarmEngine->WindowsToRefresh().refreshFiredWindow = nullptr;
}

void TAlarmWin::BuildControls() {
  TPanel *bottom = new TPanel(this);
  bottom->Parent = this;
  bottom->Align = alBottom;
  bottom->Height = alarmwindow::kBottomHeight;
  bottom->BevelOuter = bvNone;
  bottom->Caption = "";

  Panel1 = new TPanel(this);
  Panel1->Parent = bottom;
  Panel1->Align = alTop;
  Panel1->Height = 36;
  Panel1->BevelOuter = bvLowered;
  Panel1->Caption = "";
  Label1 = new TLabel(this);
  Label1->Parent = Panel1;
  Label1->Align = alClient;
  Label1->WordWrap = true;
  Label1->Caption = "提示: 已经报警过的项目，不会继续报警。          除非再次对其进行设置。";

  const struct {
    TXPButton **button;
    const char *caption;
    TNotifyEvent click;
  } buttons[] = {
      {&XPButton4, "中止声音", [this](TObject *s) { XPButton4Click(s); }},
      {&XPButton1, "查看走势", [this](TObject *s) { XPButton1Click(s); }},
      {&XPButton2, "设置", [this](TObject *s) { XPButton2Click(s); }},
      {&XPButton3, "关闭", [this](TObject *s) { XPButton3Click(s); }},
  };
  // Each button is 75 px wide with an 8-px gap, so their left edges fall at 8, 91, 174 and 257.
  int left = 8;
  for (const auto &b : buttons) {
    TXPButton *made = new TXPButton(this);
    made->Parent = bottom;
    made->SetBounds(left, 42, alarmwindow::kButtonWidth, alarmwindow::kButtonHeight);
    made->Caption = b.caption;
    made->OnClick = b.click;
    *b.button = made;
    left += alarmwindow::kButtonWidth + 8;
  }

  AlarmGrid = new TXPStringGrid(this);
  AlarmGrid->Parent = this;
  AlarmGrid->Align = alClient;
  AlarmGrid->ColCount = alarmwindow::kFiredColumns;
  // Two rows give the single fixed header row one data row beneath it.
  AlarmGrid->RowCount = 2;
  AlarmGrid->FixedRows = 1;
  AlarmGrid->FixedCols = 0;
  AlarmGrid->Options = TGridOptions(AlarmGrid->Options) << goColSizing << goThumbTracking;
}

// Column widths from sample texts in the grid's font.
void TAlarmWin::LayOutColumns() {
  // The titles are written before measuring. The widths below come from sample texts, not from
  // these titles.
  for (int c = 0; c < alarmwindow::kFiredColumns; ++c) AlarmGrid->Cells[c][0] = alarmwindow::kFiredTitles[c];
  TCanvas *canvas = AlarmGrid->Canvas;
  // The canvas takes the grid's font so that TextWidth and TextHeight measure in the font the
  // cells use.
  canvas->Font = AlarmGrid->Font;
  const int widths[alarmwindow::kFiredColumns] = {
      canvas->TextWidth("商品代码") + 10,
      canvas->TextWidth("0000-00-00 00:00") + 30,
      canvas->TextWidth("00000.00") + 20,
      canvas->TextWidth("超过价格上限") + 10,
  };
  int total = 0;
  for (int c = 0; c < alarmwindow::kFiredColumns; ++c) {
    AlarmGrid->ColWidths[c] = widths[c];
    total += widths[c];
  }
  AlarmGrid->DefaultRowHeight = canvas->TextHeight("商") + 4;
  // The extra 30 px beyond the column total leaves room for the frame and the scroll bar.
  Width = total + 30;
}

void TAlarmWin::AddEmptyRow() {
  // The placeholder row has no entry in rows_, so XPButton1Click refuses it, because row - 1 >=
  // GetCount().
  AlarmGrid->RowCount = 2;
  for (int c = 0; c < alarmwindow::kFiredColumns; ++c) AlarmGrid->Cells[c][1] = "";
}

void TAlarmWin::FillGrid() {
  // Cutting the grid down to one row can lower FixedRows, so it is set back to 1 once rows have
  // been added.
  AlarmGrid->RowCount = 1;
  rows_.Clear();
  if (AlarmEngine != nullptr) {
    const EArray<AlarmData> &alarms = AlarmEngine->Alarms();
    // The loop walks the array backwards, so its last element appears in the top data row.
    for (int i = alarms.GetCount() - 1; i >= 0; --i) {
      const AlarmData alarm = alarms.GetAt(i);
      const char *reason = AlarmReasonText(alarm.triggered);
      // Only alarms with at least one known trigger bit get a row.
      if (reason != nullptr) AddRow(alarm, reason);
    }
  }
  // When no alarm has fired, a blank data row is added below the header.
  if (AlarmGrid->RowCount == 1) AddEmptyRow();
  AlarmGrid->FixedRows = 1;
  AlarmGrid->Invalidate();
}

void TAlarmWin::AddRow(const AlarmData &alarm, const char *reason) {
  const int row = AlarmGrid->RowCount;
  AlarmGrid->RowCount = row + 1;
  const StkNameRecord *name = alarm.instrument.GetNameRecord();
  AlarmGrid->Cells[0][row] = name != nullptr ? name->name : "";
  const SYSTEMTIME &t = alarm.triggerTime;
  char time[40];
  // The time is shown zero-padded to the minute, with no seconds.
  std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
  AlarmGrid->Cells[1][row] = time;
  // The price now, not the one at the firing.
  const StkQuoteRecord *quote = alarm.instrument.GetQuote();
  char price[48] = "";
  if (quote != nullptr) {
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", PriceDecimals(name));
    // The stored integer price is scaled by PriceDivisor. For example, a last of 123450 with
    // divisor 100 and 2 decimals shows "1234.50".
    std::snprintf(price, sizeof price, format, static_cast<double>(quote->last) / PriceDivisor(name));
  }
  AlarmGrid->Cells[2][row] = price;
  AlarmGrid->Cells[3][row] = reason;
  // rows_ runs parallel to the grid, so grid row r holds the instrument rows_[r - 1].
  rows_.Add(alarm.instrument);
}

void TAlarmWin::XPButton4Click(TObject *) {
  if (AlarmEngine != nullptr) AlarmEngine->StopSounds();
}

void TAlarmWin::XPButton1Click(TObject *) {
  const int row = AlarmGrid->Row;
  // Nothing happens on the header row, on a row without an instrument, or while a modal dialog is
  // open.
  if (row < 1 || row - 1 >= rows_.GetCount() || ModalDialogOpen || ModalDialogFlag != 0) return;
  const STKPTR instrument = rows_.GetAt(row - 1);
  if (instrument.GetNameRecord() == nullptr) return;
  if (hooks.viewTrend) hooks.viewTrend(instrument);
  // The window hides only after a trend chart was asked for; an instrument with no name record
  // returns before this point.
  Hide();
}

void TAlarmWin::XPButton2Click(TObject *) {
  Hide();
  if (hooks.openAlarmList) hooks.openAlarmList();
}

void TAlarmWin::XPButton3Click(TObject *) { Hide(); }

// A modal dialog, or a formula dialog's nested one, holds the chart back.
void TAlarmWin::FormActivate(TObject *) { XPButton1->Enabled = !ModalDialogOpen && ModalDialogFlag == 0; }

// caHide only hides the window, so the single instance and its rows survive closing.
void TAlarmWin::FormClose(TObject *, TCloseAction &Action) { Action = caHide; }
