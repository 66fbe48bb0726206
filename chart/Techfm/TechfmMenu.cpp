// TTechForm: the pop-up menu as it opens, its captions, and the display
// commands.
#include <memory>
#include <string>

#include "chart/Drawline/Drawline.h"
#include "chart/Lineproperty/Lineproperty.h"
#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/ChartDialogs.h"
#include "chart/Techfm/Techfm.h"
#include "core/config/Configure.h"
#include "core/env/HotKey.h"
#include "formula/compiler/ZkIndex.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "views/base/MainFrameServices.h"
#include "views/helpers/ShortcutText.h"
#include "views/helpers/StockPicker.h"
#include "views/helpers/ViewFlags.h"

namespace techfm_menu {

constexpr uint8_t kClrFontIni = 5;
constexpr int kFirstPeriod = 1;
constexpr int kLastPeriod = 14;

// Hot-key commands whose key names the captions show.
constexpr int kCommandOverlay = 67;
constexpr int kCommandArbitrage = 68;
constexpr int kCommandLineTools = 69;
constexpr int kCommandForward = 70;
constexpr int kCommandBackward = 71;
constexpr int kCommandIndexManager = 72;
constexpr int kCommandReversal = 73;

// Periods whose bars are whole days: 日线, 周线, 月线, 季线, 任意天.
constexpr int32_t kFirstDayPeriod = 8;
constexpr int32_t kLastDayPeriod = 12;
constexpr uint32_t kHourMinuteBits = 0x7FFu;

// 除权状态 as the radio items hold it: 0 不除权, 1 前复权, 2 后复权.
int ExRightsState(const TTechForm &chart) {
  if (chart.N27 != nullptr && chart.N27->Checked) return 1;
  if (chart.N28 != nullptr && chart.N28->Checked) return 2;
  return 0;
}

// The first selected indicator over the panes and their chains; null when
// none is selected.
const CZkIndex *FirstSelected(const TTechForm &chart) {
  for (int pane = 0; pane < chart.PaneCount(); ++pane) {
    for (const CZkIndex *index = chart.PaneIndex[pane]; index != nullptr; index = index->next) {
      if (index->selected != 0) return index;
    }
  }
  return nullptr;
}

// The picker in a mode on the view's market or block with the chart's
// instrument selected; null while another picker is open or none can be
// made.
std::unique_ptr<StockPickerDialog> OpenPicker(TTechForm &chart, int mode) {
  if (OpenStockPicker != nullptr) return nullptr;
  std::unique_ptr<StockPickerDialog> picker = MakeStockPicker(&chart, mode, chart.Attr.CurrentBlock);
  if (picker != nullptr) picker->SelectInstrument(chart.Attr.Instrument);
  return picker;
}

// Shows the picker as the one open picker, with only the modal flag set;
// true when an instrument was confirmed.
bool RunPicker(StockPickerDialog &picker) {
  OpenStockPicker = &picker;
  ModalDialogOpen = true;
  const bool confirmed = picker.ShowModal() == 1;
  ModalDialogOpen = false;
  OpenStockPicker = nullptr;
  return confirmed && picker.Picked().GetNameRecord() != nullptr;
}

// An anchor moved to the time of the first bar whose stamp is not earlier
// than the stamp chosen (the last bar when all are earlier), with the price
// chosen, and mapped to the screen again.
void MoveAnchor(const TTechForm &chart, LinePoint &anchor, const LinePoint &chosen, bool dayBars,
                const CLineContext &context) {
  uint32_t stamp = chosen.Time;
  if (dayBars) stamp &= ~kHourMinuteBits;
  uint32_t position = TTechForm::LowerBoundStamp(chart.TimeAxis, chart.TimeAxisCount, stamp);
  if (position >= chart.TimeAxisCount) position = chart.TimeAxisCount - 1;
  anchor.Time = chart.TimeAxis[position];
  anchor.Price = chosen.Price;
  LinePoint::ToScreen(anchor, context);
}

}  // namespace techfm_menu

void TTechForm::PopupMenu1Popup(TObject *Sender) {
  namespace tm = techfm_menu;
  const bool barList = DrawGrid1 != nullptr && DrawGrid1->Visible;
  Nanaly->Visible = !barList;
  N6->Visible = !barList;
  if (!barList) {
    for (TMenuItem *item : {N12, N13, N14, N17, N21, N16, N31, N51, N151, N301, N601, N1201, N2401, N22}) {
      if (item->Tag == Attr.Period && Attr.Period >= tm::kFirstPeriod && Attr.Period <= tm::kLastPeriod)
        item->Checked = true;
    }
  }
  const CZkIndex *selected = tm::FirstSelected(*this);
  EraseIdx->Visible = selected != nullptr && selected != PaneIndex[0];
  D1->Visible = HasRealOverlays();
  if (D1->Visible) {
    R1->Checked = Overlays->Relative != 0;
    R2->Checked = Overlays->Relative == 0;
  }
  MainFrameServices *host = GetMainFrameServices();
  NLine->Checked = host != nullptr && host->LineToolBoxShown();
  P1->Visible = !IsArbitrage();
  FillIndexMenu();
  TDrawView::PopupMenu1Popup(Sender);
}

void TTechForm::UpdateMenuCaptions() {
  namespace tm = techfm_menu;
  struct Row {
    TMenuItem *item;
    const char *format;
    int command;
  };
  const Row rows[] = {
      {N29, "商品叠加      %s", tm::kCommandOverlay},   {N20, "套利分析      %s", tm::kCommandArbitrage},
      {NLine, "画线工具      %s", tm::kCommandLineTools}, {N37, "启用          %s", tm::kCommandReversal},
      {N30, "指标管理      %s", tm::kCommandIndexManager}, {N12, "日线      %s", 10},
      {N13, "周线      %s", 11},                         {N14, "月线      %s", 12},
      {N17, "季线      %s", 13},                         {N21, "任意天    %s", 15},
      {N16, "1分钟     %s", 2},                          {N31, "3分钟     %s", 3},
      {N51, "5分钟     %s", 4},                          {N151, "15分钟    %s", 5},
      {N301, "30分钟    %s", 6},                         {N601, "60分钟    %s", 7},
      {N1201, "120分钟   %s", 8},                        {N2401, "240分钟   %s", 9},
      {N22, "任意分    %s", 14},                         {N27, "前复权      %s", tm::kCommandForward},
      {N28, "后复权      %s", tm::kCommandBackward},
  };
  for (const Row &row : rows) {
    std::string text = row.format;
    text.replace(text.find("%s"), 2, ShortcutText(HotKeyTable[row.command - 1].code));
    row.item->Caption = text.c_str();
  }
  TDrawView::UpdateMenuCaptions();
}

void TTechForm::N29Click(TObject *) {
  std::unique_ptr<StockPickerDialog> picker = techfm_menu::OpenPicker(*this, kStockPickerOverlay);
  if (picker == nullptr || !techfm_menu::RunPicker(*picker)) return;
  AddOverlay(picker->Picked(), picker->RelativeCoordinates(), true);
}

void TTechForm::N20Click(TObject *) {
  std::unique_ptr<StockPickerDialog> picker = techfm_menu::OpenPicker(*this, kStockPickerSpread);
  if (picker == nullptr || !techfm_menu::RunPicker(*picker)) return;
  SetArbitrage(picker->Picked(), picker->PriceField(), picker->SpreadKind(), true);
}

// Only a choice that differs from the overlays' mode changes them. The leg
// of an arbitrage chart keeps its kind in the same field and is left alone.
void TTechForm::R1Click(TObject *Sender) {
  const auto *item = dynamic_cast<const TMenuItem *>(Sender);
  if (item == nullptr || !HasRealOverlays()) return;
  const bool relativeChosen = item->Tag == 0;
  if (relativeChosen == (Overlays->Relative != 0)) return;
  const uint8_t relative = Overlays->Relative != 0 ? 0 : 1;
  for (COverlappedStock *overlay = Overlays; overlay != nullptr; overlay = overlay->Next) overlay->Relative = relative;
  RepaintChart();
}

void TTechForm::V1Click(TObject *Sender) {
  const auto *item = dynamic_cast<const TMenuItem *>(Sender);
  if (item == nullptr) return;
  const int32_t tag = static_cast<int32_t>(item->Tag);
  if (MainFrameServices *host = GetMainFrameServices()) host->CheckMainScaleItem(tag);
  for (TMenuItem *own : {V1, P1, L1}) {
    if (own->Tag == tag) own->Checked = true;
  }
  RepaintChart();
}

// Another ex-rights state loads the bars again (keeping the position and
// the drawings) and recalculates every indicator; the same one does
// nothing.
void TTechForm::N25Click(TObject *Sender) {
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  if (item == nullptr) return;
  const int before = techfm_menu::ExRightsState(*this);
  item->Checked = true;
  if (techfm_menu::ExRightsState(*this) == before) return;
  LoadSeries(false, false, 2);
  RecalcIndicators(nullptr, false);
  RepaintChart();
  UpdateInfoPanel();
}

void TTechForm::N36Click(TObject *) { N39->Checked = ReverseSub != 0; }

void TTechForm::N37Click(TObject *) {
  N37->Checked = !N37->Checked;
  RepaintChart();
}

void TTechForm::N39Click(TObject *) {
  ReverseSub = ReverseSub != 0 ? 0 : 1;
  N39->Checked = ReverseSub != 0;
  ConfigureMgr::Instance()->SetInt(techfm_menu::kClrFontIni, "Parameter", "ReverseSub", ReverseSub);
  if (!N37->Checked && N39->Checked) {
    if (MessageBoxA(Handle, "坐标反转尚未启用。是否现在启用？", "提示", MB_ICONQUESTION | MB_YESNO | MB_TOPMOST) ==
        IDYES)
      N37Click(N37);
    return;
  }
  if (N37->Checked) RepaintChart();
}

// The side panel on or off; the chart takes the width it leaves, the panes
// keep their heights.
void TTechForm::N5Click(TObject *Sender) {
  TDrawView::N5Click(Sender);
  const bool panel = Panel1->Visible;
  const int panelWidth = panel ? static_cast<int>(Panel1->Width) : 0;
  if (ChartRect.right - ChartRect.left == ClientWidth - panelWidth) return;
  const int left = panel && Panel1->Align == alLeft ? panelWidth : 0;
  ChartRect = RECT{left, 0, left + ClientWidth - panelWidth, ClientHeight};
  for (int i = 0; i < PaneCount(); ++i) {
    PaneRect[i].left = ChartRect.left;
    PaneRect[i].right = ChartRect.right;
  }
  HDC dc = GetDC(Handle);
  Canvas.Create(dc, ChartRect.right, ChartRect.bottom);
  ReleaseDC(Handle, dc);
  PlaceInfoPanel();
  PaintTechChart();
}

void TTechForm::NLineClick(TObject *) {
  if (MainFrameServices *host = GetMainFrameServices()) host->ToggleLineToolBox();
}

void TTechForm::EditLineProperty(int32_t slot) {
  if (slot < 0 || static_cast<uint32_t>(slot) >= LineCount || TimeAxisCount == 0) return;
  TLine *line = Lines[slot];
  COLORREF colour = line->Color;
  LinePoint anchors[2] = {line->Anchors[0], line->Anchors[1]};
  if (!AskLineProperties(*line, colour, anchors)) return;
  line->Color = colour;
  const bool dayBars = Attr.Period >= techfm_menu::kFirstDayPeriod && Attr.Period <= techfm_menu::kLastDayPeriod;
  techfm_menu::MoveAnchor(*this, line->Anchors[0], anchors[0], dayBars, line->Context);
  if (line->AnchorCount > 1) techfm_menu::MoveAnchor(*this, line->Anchors[1], anchors[1], dayBars, line->Context);
  AppendLineRecords();
  RedrawScreen(true);
  CursorIndex = kCursorArrow;
}

// The property dialog; true on OK with the colour and the first two anchors
// chosen.
bool TTechForm::AskLineProperties(const TLine &line, COLORREF &colour, LinePoint *anchors) {
  ChartModalScope modal;
  auto dialog = std::make_unique<TLinePropertyDlg>(NameRecord, this, line);
  if (dialog->ShowModal() != mrOk) return false;
  colour = dialog->Color;
  anchors[0] = dialog->Anchors[0];
  anchors[1] = dialog->Anchors[1];
  return true;
}

// 属性: the display options, with both modal flags set while they show.
void TTechForm::NPropertyClick(TObject *) { OpenDisplaySettings(true); }
