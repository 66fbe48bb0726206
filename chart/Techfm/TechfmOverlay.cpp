// TTechForm: instruments laid over the main chart, and the arbitrage chart
// against a second instrument.
#include <cstring>
#include <new>
#include <string>

#include "chart/Overlappedstock/Arbitrage.h"
#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmCalc.h"
#include "chart/routines/ChartRoutines.h"
#include "core/base/WindowMessages.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/IndexParam.h"
#include "formula/store/ZkIndexManager.h"
#include "views/base/MainFrameServices.h"

namespace techfm_overlay {

// Written into pane 0's indicator name by SetArbitrage; the menu and painters tell an arbitrage
// chart by its overlay record, not by this name.
constexpr const char *kArbitrageName = "套利分析";
constexpr const char *kTooManyText = "最多只能叠加8个品种。";
constexpr const char *kNoticeCaption = "提示";
constexpr int32_t kValueScaleTag = 0;  // 数值坐标 among the 主图坐标 items

// Reads the pane's fixed-size name buffer up to its first zero byte, or all kIndicatorNameSize
// bytes when there is none, so a full name with no terminator still gives a bounded string.
std::string PaneName(const TTechForm &chart, int pane) {
  const char(&name)[kIndicatorNameSize] = chart.Attr.PaneIndicators[pane];
  return std::string(name, strnlen(name, sizeof name));
}

// Pane 0's name, "K" when it is empty.
std::string MainName(TTechForm &chart) {
  // An empty name is replaced in place, so later readers of Attr see "K" too. The buffer is zeroed
  // first so that the single letter is terminated.
  if (chart.Attr.PaneIndicators[0][0] == '\0') {
    std::memset(chart.Attr.PaneIndicators[0], 0, kIndicatorNameSize);
    chart.Attr.PaneIndicators[0][0] = 'K';
  }
  return PaneName(chart, 0);
}

// Time of the first visible bar, 0 when the axis is empty.
uint32_t FirstVisibleTime(const TTechForm &chart) {
  // With no axis there is no bar time. RestoreFirstBar treats 0 as nothing remembered.
  if (chart.TimeAxisCount == 0) return 0;
  uint32_t first = chart.FirstVisibleBar();
  // An explicit FirstBar can lie past the axis, so it is clamped to the last entry: for example,
  // 120 with 100 entries reads TimeAxis[99].
  if (first >= chart.TimeAxisCount) first = chart.TimeAxisCount - 1;
  return chart.TimeAxis[first];
}

// FirstBar back at the remembered time, unless that time is gone or lies
// at or after the automatic first position.
void RestoreFirstBar(TTechForm &chart, uint32_t time) {
  // Setting -1 first means FirstVisibleBar below yields the automatic position, and every early
  // return leaves the chart on it.
  chart.FirstBar = -1;
  if (time == 0 || chart.TimeAxisCount == 0) return;
  const uint32_t at = FindAxisPosition(chart.TimeAxis, chart.TimeAxisCount, time);
  // A result at or past the count is taken as the time no longer being on the axis.
  if (at >= chart.TimeAxisCount) return;
  // Only a remembered position left of the automatic one is kept: with the automatic first bar at
  // 80, a remembered 50 gives FirstBar 50, while 90 stays automatic.
  if (at >= chart.FirstVisibleBar()) return;
  chart.FirstBar = static_cast<int32_t>(at);
}

// Walks the whole chain linked by next from head; a null head does nothing.
void ClearSelectedMarks(CZkIndex *head) {
  for (CZkIndex *index = head; index != nullptr; index = index->next) index->selected = 0;
}

// The rebuild is posted, not sent, so it runs later from the main window's queue. Without a main
// frame nothing is posted.
void PostRebuild() {
  if (MainFrameServices *host = GetMainFrameServices()) PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
}

// Pane 0 shows its named indicator again after an arbitrage chart: the
// chain after it is kept.
void RestoreMainIndex(TTechForm &chart, bool calculate) {
  CZkIndex *main = chart.PaneIndex[0];
  if (main == nullptr) return;
  // The chain is cut off so that CopyIndex only touches the head. It is linked back below whether
  // or not the copy succeeded.
  CZkIndex *rest = main->next;
  main->next = nullptr;
  const std::string name = MainName(chart);
  // A zero result from CopyIndex counts as failure: parameters are not loaded and nothing is
  // calculated, but the chain is still relinked and recoloured.
  const bool copied = GetZkIndexManager().CopyIndex(name.c_str(), main) != 0;
  if (copied) LoadIndexParams(main, chart.Attr.Period);
  main->next = rest;
  if (copied && calculate) techfm_calc::OverChart(chart, main, true, false);
  TTechForm::AssignDefaultChainColors(main);
}

// The value scale, on the chart's 主图坐标 items and the main window's.
void TickValueScale(TTechForm &chart) {
  // V1, P1 and L1 are ticked like a radio group, and each may be null. P1 is what the painters
  // read as percent mode, so it must be cleared here.
  if (chart.V1 != nullptr) chart.V1->Checked = true;
  if (chart.P1 != nullptr) chart.P1->Checked = false;
  if (chart.L1 != nullptr) chart.L1->Checked = false;
  if (MainFrameServices *host = GetMainFrameServices()) host->CheckMainScaleItem(kValueScaleTag);
}

}  // namespace techfm_overlay

// An arbitrage chart is told by a head record with no indicator. SetArbitrage deletes the leg's
// Index, while AddOverlay never keeps a record whose Index is null.
bool TTechForm::IsArbitrage() const { return Overlays != nullptr && Overlays->Index == nullptr; }

bool TTechForm::HasRealOverlays() const { return Overlays != nullptr && Overlays->Index != nullptr; }

// Colour slot k is the record's position in the list, starting at 0 for the head.
void TTechForm::ColorOverlays() {
  int k = 0;
  for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) o->ApplyOverlayColour(k++);
}

// Only the head's agents are released here. After the list is dropped, IsArbitrage and
// HasRealOverlays both turn false.
void TTechForm::FreeOverlays() {
  if (Overlays == nullptr) return;
  Overlays->ReleaseAgents(reinterpret_cast<HWND>(AgentSubscriber()));
  delete Overlays;
  Overlays = nullptr;
}

void TTechForm::AddOverlay(STKPTR instrument, bool relative, bool repaint) {
  namespace to = techfm_overlay;
  COverlappedStock *record = nullptr;
  // Leaving arbitrage reuses the single leg record as the first real overlay. It is detached, its
  // range cleared and its agents released, and pane 0 gets its named indicator back before the
  // record gets a new indicator below.
  if (IsArbitrage()) {
    record = Overlays;
    Overlays = nullptr;
    record->Relative = 1;
    record->RangeMin = 0;
    record->RangeMax = 0;
    record->ReleaseAgents(reinterpret_cast<HWND>(AgentSubscriber()));
    to::RestoreMainIndex(*this, repaint);
  } else {
    // An instrument that is already laid over is ignored without notice. When CanAddOverlay
    // refuses, a modal notice is shown and nothing changes.
    if (FindOverlay(Overlays, instrument) != nullptr) return;
    if (!CanAddOverlay(Overlays)) {
      MessageBoxA(Handle, to::kTooManyText, to::kNoticeCaption, MB_ICONINFORMATION);
      return;
    }
    record = new (std::nothrow) COverlappedStock;
    if (record == nullptr) return;
  }
  // Each overlay draws with its own copy of pane 0's named indicator. If that indicator or the
  // instrument's series can't be attached, the record is dropped.
  record->Index = NewChartIndex();
  uint8_t type = 0;
  uint32_t period = 0;
  SeriesTypeOfPeriod(type, period);
  if (record->Index == nullptr || !record->AttachInstrument(instrument, type, period, Handle)) {
    delete record;
    return;
  }
  record->Relative = relative ? 1 : 0;
  CZkIndex *index = record->Index;
  GetZkIndexManager().CopyIndex(to::PaneName(*this, 0).c_str(), index);
  LoadIndexParams(index, Attr.Period);
  // Reference lines are turned off on the copy. Parameters then follow pane 0's values position by
  // position up to the shorter list, so 3 parameters against 2 copies only the first 2.
  index->refLineCount = 0;
  if (const CZkIndex *main = PaneIndex[0]) {
    for (uint32_t n = 0; n < index->paramCount && n < main->paramCount; ++n)
      index->params[n].value = main->params[n].value;
  }
  // Walking to the tail also gives every existing record the new Relative, so all overlays share
  // one range mode in PaintMainPane. The new record goes last, so earlier records keep their
  // colour slots.
  COverlappedStock **tail = &Overlays;
  for (; *tail != nullptr; tail = &(*tail)->Next) (*tail)->Relative = record->Relative;
  *tail = record;
  // LoadSeries can change the axis, so the first visible bar is remembered by time rather than by
  // position.
  if (repaint) {
    const uint32_t time = to::FirstVisibleTime(*this);
    LoadSeries(false, true, 0);
    to::RestoreFirstBar(*this, time);
  }
  // Without repaint, only selection marks and colours are reset and no indicator is calculated.
  const int count = PaneCount();
  for (int pane = 0; pane < count; ++pane) {
    if (repaint && techfm_calc::Named(PaneIndex[pane])) techfm_calc::OverChart(*this, PaneIndex[pane], true, false);
    to::ClearSelectedMarks(PaneIndex[pane]);
  }
  int k = 0;
  for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next, ++k) {
    to::ClearSelectedMarks(o->Index);
    if (repaint && techfm_calc::Named(o->Index)) techfm_calc::OverOverlay(*this, o, true, false);
    o->ApplyOverlayColour(k);
  }
  if (!repaint) return;
  PaintTechChart();
  RedrawScreen(true);
  to::PostRebuild();
}

// Turns the chart into an arbitrage chart against the given instrument.
void TTechForm::SetArbitrage(STKPTR instrument, int32_t priceField, int32_t kind, bool repaint) {
  namespace to = techfm_overlay;
  CZkIndex *main = PaneIndex[0];
  if (main == nullptr) return;
  COverlappedStock *leg = nullptr;
  // An existing list becomes the leg: its agents are released, the record after the head is freed
  // and its indicator deleted, which makes IsArbitrage true from here on.
  if (Overlays != nullptr) {
    Overlays->ReleaseAgents(reinterpret_cast<HWND>(AgentSubscriber()));
    leg = Overlays;
    delete leg->Next;
    leg->Next = nullptr;
    delete leg->Index;
    leg->Index = nullptr;
  } else {
    leg = new (std::nothrow) COverlappedStock;
    if (leg == nullptr) return;
    Overlays = leg;
  }
  uint8_t type = 0;
  uint32_t period = 0;
  SeriesTypeOfPeriod(type, period);
  leg->AttachInstrument(instrument, type, period, Handle);
  leg->PriceField = priceField;
  // On the leg, Relative holds the arbitrage kind, which CalcArbitrage compares with
  // kArbitrageBoth.
  leg->Relative = static_cast<uint8_t>(kind);
  if (repaint) {
    const uint32_t time = to::FirstVisibleTime(*this);
    LoadSeries(false, true, 0);
    to::RestoreFirstBar(*this, time);
  }
  const int count = PaneCount();
  for (int pane = 0; pane < count; ++pane) to::ClearSelectedMarks(PaneIndex[pane]);
  // Pane 0's indicator is rebuilt in place with its chain detached, so Clear and Compile only
  // touch the head. "0;0;" gives two statements for kArbitrageBoth and "0;" one, and
  // FillArbitrageOutputs then fills them.
  CZkIndex *rest = main->next;
  main->next = nullptr;
  main->Clear();
  std::memset(main->name, 0, sizeof main->name);
  std::strncpy(main->name, to::kArbitrageName, sizeof main->name - 1);
  main->flags = (main->flags & ~kIndexKindMask) | kIndexSystem | 2u;
  main->Compile(kind == kArbitrageBoth ? "0;0;" : "0;", true);
  main->next = rest;
  AssignDefaultChainColors(main);
  // The values are only calculated when repainting.
  if (repaint) CalcArbitrage();
  // Arbitrage values need the value scale, so it is ticked even without a repaint.
  to::TickValueScale(*this);
  if (!repaint) return;
  // Panes from 1 only, since CalcArbitrage has already calculated pane 0.
  for (int pane = 1; pane < count; ++pane)
    if (techfm_calc::Named(PaneIndex[pane])) techfm_calc::OverChart(*this, PaneIndex[pane], true, false);
  PaintTechChart();
  RedrawScreen(true);
  to::PostRebuild();
}

void TTechForm::CalcArbitrage() {
  CZkIndex *main = PaneIndex[0];
  // The head record is the leg on an arbitrage chart.
  if (main == nullptr || !IsArbitrage()) return;
  COverlappedStock *leg = Overlays;
  uint32_t legCount = 0;
  const KLineRecord *legBars = leg->AgentRecords(legCount);
  uint8_t type = 0;
  uint32_t period = 0;
  SeriesTypeOfPeriod(type, period);
  // Sized by the leg's bars: one value per leg bar.
  main->Calculate(Handle, SeriesCode, type, static_cast<int32_t>(period), leg->NameRecord, legBars, legCount, true,
                  false);
  // The observer gets the arbitrage indicator, the same flags and the leg.
  if (GetTechCalcObserver()) GetTechCalcObserver()({main, true, false, leg});
  // Each side carries its bars and its price divisor, which is 1 when the side has no name record.
  const ArbitrageSide chart{Bars, BarCount, NameRecord != nullptr ? NameRecord->priceDivisor : 1};
  const ArbitrageSide second{legBars, legCount, leg->NameRecord != nullptr ? leg->NameRecord->priceDivisor : 1};
  ArbitrageRanges ranges;
  FillArbitrageOutputs(*main, chart, TimeAxis, TimeAxisCount, second, leg->PriceField, leg->Relative, &ranges);
  // Only kArbitrageBoth stores the difference and ratio ranges. Other kinds leave ArbDiffRange and
  // ArbRatioRange as they were.
  if (leg->Relative != kArbitrageBoth) return;
  ArbDiffRange[0] = ranges.diffMin;
  ArbDiffRange[1] = ranges.diffMax;
  ArbRatioRange[0] = ranges.ratioMin;
  ArbRatioRange[1] = ranges.ratioMax;
}

void TTechForm::CancelArbitrage() {
  // Freeing the overlays first makes IsArbitrage false before pane 0 is rebuilt.
  FreeOverlays();
  CZkIndex *main = PaneIndex[0];
  if (main == nullptr) return;
  CZkIndex *rest = main->next;
  main->next = nullptr;
  const std::string name = techfm_overlay::MainName(*this);
  // When the named indicator can't be copied, the chain after pane 0 is freed and not relinked,
  // and pane 0 is left uncalculated.
  if (GetZkIndexManager().CopyIndex(name.c_str(), main) == 0) {
    delete rest;
    return;
  }
  LoadIndexParams(main, Attr.Period);
  main->next = rest;
  AssignDefaultChainColors(main);
  techfm_calc::OverChart(*this, main, true, false);
}

void TTechForm::RemoveOverlays() {
  // The time is taken before the axis is rebuilt, because positions may shift. Nothing is painted
  // here; the caller repaints.
  const uint32_t time = techfm_overlay::FirstVisibleTime(*this);
  FreeOverlays();
  BuildTimeAxis();
  // FirstBar and CursorBar return to automatic and none; RestoreFirstBar then sets FirstBar again
  // only if the remembered time lies left of the automatic start.
  FirstBar = -1;
  CursorBar = -1;
  techfm_overlay::RestoreFirstBar(*this, time);
}
