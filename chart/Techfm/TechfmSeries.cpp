// TTechForm: the series agents, the chart's copy of the bars, the time
// axis, the recalculation of the indicators, and the messages that announce
// changed formulas and parameters.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmCalc.h"
#include "core/base/Memory.h"
#include "core/env/UtilData.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/IndexParam.h"
#include "formula/store/ZkIndexManager.h"
#include "market/series/DataAgent.h"

namespace techfm_series {

// Links the chart to its data agents, copies the series agent's records into Bars, builds TimeAxis
// as the sorted union of chart and overlay times, and runs the indicator calculations.
// AttachSeries attaches every agent again in mode 0 and otherwise only refreshes them. LoadSeries
// then copies the bars, applies the price adjustment, builds the axis, asks for older history and
// clamps FirstBar and CursorBar to the new axis. RecalcIndicators and CalcDeferred run
// CZkIndex::Calculate over the chart's bars or an overlay's records through the techfm_calc
// helpers, which report each run to the shared observer. ReloadChangedIndex and
// ReloadChangedParams handle change messages by reloading indicators, recalculating and
// repainting.
constexpr const char *kNoMemoryText = "内存不足，无法显示指标。  ";
constexpr const char *kErrorCaption = "错误";

// The same subscriber value is used to attach and to detach, so that a detach matches its attach.
intptr_t Subscriber(const TTechForm &chart) { return chart.AgentSubscriber(); }

// The agent is set to -1 even when it was already -1; -1 means no agent everywhere in this file.
void Detach(const TTechForm &chart, int32_t &agent) {
  if (agent >= 0) DetachDataAgent(agent, Subscriber(chart), kAttachWindow);
  agent = -1;
}

int32_t Attach(const TTechForm &chart, STKPTR instrument, uint8_t type, uint32_t period) {
  return AttachDataAgent(instrument, type, period, Subscriber(chart), kAttachWindow);
}

// The bars an agent holds; null and 0 for -1 or an agent without records.
const KLineRecord *AgentBars(int32_t agent, uint32_t &count) {
  count = 0;
  const CDataAgent *data = agent >= 0 ? GetDataAgent(agent) : nullptr;
  if (data == nullptr) return nullptr;
  void *records = nullptr;
  int32_t n = 0;
  data->GetRecords(records, n);
  // A null record block or a count of zero or less gives null and 0, so callers only need to test
  // the pointer.
  if (records == nullptr || n <= 0) return nullptr;
  count = static_cast<uint32_t>(n);
  return static_cast<const KLineRecord *>(records);
}

void RequestHistory(int32_t agent) {
  // A -1 agent or an id with no agent behind it is ignored.
  const CDataAgent *data = agent >= 0 ? GetDataAgent(agent) : nullptr;
  if (data != nullptr) data->RequestHistory();
}

void Refresh(int32_t agent) {
  CDataAgent *data = agent >= 0 ? GetDataAgent(agent) : nullptr;
  if (data != nullptr) data->Refresh();
}

// Periods 8 to 12 are day-based.
bool DayBased(int32_t period) { return period >= 8 && period <= 12; }

// Whether the chart's first bar is older than the other series' first
// record; with no bars copied there is nothing to compare and no history
// is asked for.
bool ChartStartsEarlier(const TTechForm &chart, int32_t agent) {
  uint32_t count = 0;
  const KLineRecord *records = AgentBars(agent, count);
  if (records == nullptr || chart.BarCount == 0) return false;
  PackedMinuteStamp first = records[0].time;
  // For day-based periods, the overlay's first time is cut to midnight, so a record later on the
  // same day as the chart's first bar does not count as later.
  if (DayBased(chart.Attr.Period)) first = PackedMinuteStamp::Make(first.Year(), first.Month(), first.Day(), 0, 0);
  return chart.Bars[0].time.value < first.value;
}

void AskOlderHistory(const TTechForm &chart, int32_t agent, int mode) {
  if (agent < 0) return;
  // Mode 1 always asks for history, mode 0 only when the chart starts earlier, and any other mode
  // never does.
  if (mode == 1 || (mode == 0 && ChartStartsEarlier(chart, agent))) RequestHistory(agent);
}

// The comparison ignores case and reads at most kIndicatorNameSize characters, so names need no
// terminator within that length.
bool SameName(const char *a, const char *b) { return strncasecmp(a, b, kIndicatorNameSize) == 0; }

bool WholeSeries(const CZkIndex *index) { return index != nullptr && (index->flags & kIndexWholeSeries) != 0; }

// The pane's first indicator copied again from the store, the rest of the
// chain kept; false (and the rest deleted) when the store has no such
// indicator.
bool CopyAgain(CZkIndex *index, int32_t period) {
  // The chain is cut off before CopyIndex writes into index, so that only this node is replaced.
  CZkIndex *rest = index->next;
  index->next = nullptr;
  // The name is taken into a terminated buffer before CopyIndex overwrites index, because the
  // stored name may fill all kIndicatorNameSize bytes.
  char name[kIndicatorNameSize + 1] = {};
  std::memcpy(name, index->name, kIndicatorNameSize);
  if (GetZkIndexManager().CopyIndex(name, index) == 0) {
    delete rest;
    return false;
  }
  // The stored parameters for the chart's period are loaded into the fresh copy before the rest of
  // the chain is linked back.
  LoadIndexParams(index, period);
  index->next = rest;
  return true;
}

}  // namespace techfm_series

// ------------------------------------------------------------------ calculations

TechCalcObserver &GetTechCalcObserver() {
  // A function-local static, so every chart shares one observer, created on first use.
  static TechCalcObserver observer;
  return observer;
}

namespace techfm_calc {

// An indicator with an empty name is never calculated by the callers here.
bool Named(const CZkIndex *index) { return index != nullptr && index->name[0] != '\0'; }

// The chart's series type and period are derived from its own period, and the calculation runs
// over the chart's Bars; the observer, if set, gets a null overlay.
void OverChart(TTechForm &chart, CZkIndex *index, bool withChain, bool incremental) {
  if (index == nullptr) return;
  uint8_t type = 0;
  uint32_t period = 0;
  chart.SeriesTypeOfPeriod(type, period);
  index->Calculate(chart.Handle, chart.SeriesCode, type, static_cast<int32_t>(period), chart.NameRecord, chart.Bars,
                   chart.BarCount, withChain, incremental);
  if (GetTechCalcObserver()) GetTechCalcObserver()({index, withChain, incremental, nullptr});
}

// Here the calculation runs over the overlay's own agent records, code and name record, not over
// the chart's bars.
void OverOverlay(TTechForm &chart, COverlappedStock *overlay, bool withChain, bool incremental) {
  if (overlay == nullptr || overlay->Index == nullptr) return;
  uint8_t type = 0;
  uint32_t period = 0;
  chart.SeriesTypeOfPeriod(type, period);
  uint32_t count = 0;
  const KLineRecord *bars = overlay->AgentRecords(count);
  overlay->Index->Calculate(chart.Handle, overlay->Code, type, static_cast<int32_t>(period), overlay->NameRecord, bars,
                            count, withChain, incremental);
  if (GetTechCalcObserver()) GetTechCalcObserver()({overlay->Index, withChain, incremental, overlay});
}

}  // namespace techfm_calc

// ------------------------------------------------------------------ agents

void TTechForm::AttachSeries(int mode, bool withOverlays) {
  namespace ts = techfm_series;
  // Settings are loaded first; with no name record, no agent is attached or refreshed.
  LoadInstrumentSettings();
  NameRecord = Attr.Instrument.GetNameRecord();
  if (NameRecord == nullptr) return;
  const MappedCodeRecord *mapped = Attr.Instrument.GetMappedCode();
  // A non-empty mapped code is preferred over the instrument's own code.
  const char *code = mapped != nullptr && mapped->code[0] != '\0' ? mapped->code : NameRecord->code;
  std::memset(SeriesCode, 0, sizeof SeriesCode);
  // The buffer is zeroed and the copy is kept one short of its size, so SeriesCode stays
  // terminated.
  std::strncpy(SeriesCode, code, std::min(sizeof SeriesCode - 1, strnlen(code, sizeof SeriesCode - 1)));
  for (char &c : SeriesCode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  uint8_t type = 0;
  uint32_t period = 0;
  SeriesTypeOfPeriod(type, period);
  // Mode 0 detaches each agent before attaching it again, so no subscription is left behind; the
  // tick detail agent is attached only when BigOrderMin is above 1.
  if (mode == 0) {
    std::memset(NameCode, 0, sizeof NameCode);
    std::strncpy(NameCode, NameRecord->code, std::min(sizeof NameCode - 1, sizeof NameRecord->code));
    ts::Detach(*this, SeriesAgent);
    ts::Detach(*this, TrendAgent);
    TrendAgent = ts::Attach(*this, Attr.Instrument, kSeriesTrend, 0);
    ts::Detach(*this, TickAgent);
    TickAgent = ts::Attach(*this, Attr.Instrument, kSeriesRecentTicks, 0);
    ts::Detach(*this, TickDetailAgent);
    if (BigOrderMin > 1) TickDetailAgent = ts::Attach(*this, Attr.Instrument, kSeriesTicks, 0);
    SeriesAgent = ts::Attach(*this, Attr.Instrument, type, period);
    // The tick grid is invalidated, refilled and updated at once, not left for a later paint.
    StringGrid1->Invalidate();
    UpdateTickGrid(true);
    StringGrid1->Update();
    if (!withOverlays) return;
    for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
      ts::Detach(*this, o->KLineAgent);
      o->KLineAgent = ts::Attach(*this, o->Stock, type, period);
    }
    return;
  }
  ts::Refresh(TickAgent);
  ts::Refresh(TickDetailAgent);
  // The trend agent is refreshed in place of the series agent when no series agent is attached.
  ts::Refresh(SeriesAgent >= 0 ? SeriesAgent : TrendAgent);
  if (!withOverlays) return;
  for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) ts::Refresh(o->KLineAgent);
}

// ------------------------------------------------------------------ the chart's bars

bool TTechForm::LoadSeries(bool reloadLines, bool resetPosition, int mode) {
  namespace ts = techfm_series;
  // BarCount is zeroed first, so a failure below leaves no stale count.
  BarCount = 0;
  if (Bars == nullptr) {
    // Bars is allocated once, with room for at least one record, and then kept between loads.
    const auto room = static_cast<size_t>(std::max(MaxDataRecords, 1));
    Bars = static_cast<KLineRecord *>(MemAlloc(room * sizeof(KLineRecord)));
  }
  if (Bars == nullptr) {
    CursorBar = -1;
    FirstBar = -1;
    MessageBoxA(nullptr, ts::kNoMemoryText, ts::kErrorCaption, MB_ICONERROR);
    return false;
  }
  uint32_t count = 0;
  const KLineRecord *records = ts::AgentBars(SeriesAgent, count);
  // The room is read from the block's size, so the copy never overruns it; records beyond it are
  // dropped.
  const auto room = static_cast<uint32_t>(MemSize(Bars) / sizeof(KLineRecord));
  BarCount = std::min(count, room);
  if (BarCount > 0) std::memcpy(static_cast<void *>(Bars), records, BarCount * sizeof(KLineRecord));
  if (mode == 1) ts::RequestHistory(SeriesAgent);
  // The adjustment checked in the menu is applied to the chart's copy of the bars, after they are
  // copied.
  if (N27 != nullptr && N27->Checked)
    ApplyForwardAdjustment();
  else if (N28 != nullptr && N28->Checked)
    ApplyBackwardAdjustment();
  // In arbitrage mode the axis is built first, and only the first overlay's agent is asked for
  // older history.
  if (IsArbitrage()) {
    if (!BuildTimeAxis()) return false;
    ts::AskOlderHistory(*this, Overlays->KLineAgent, mode);
  } else {
    for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) ts::AskOlderHistory(*this, o->KLineAgent, mode);
    if (!BuildTimeAxis()) return false;
  }
  // Positions are reset on request; otherwise only those beyond the new axis are cleared to -1.
  if (resetPosition) {
    FirstBar = -1;
    CursorBar = -1;
  } else {
    if (FirstBar >= 0 && static_cast<uint32_t>(FirstBar) >= TimeAxisCount) FirstBar = -1;
    if (CursorBar >= 0 && static_cast<uint32_t>(CursorBar) >= TimeAxisCount) CursorBar = -1;
  }
  if (reloadLines) {
    LoadLineRecords();
    LoadRefLines();
  }
  return true;
}

// ------------------------------------------------------------------ time axis

namespace techfm_series {

// Equal neighbouring times still count as ascending.
bool Ascending(const KLineRecord *records, uint32_t count) {
  for (uint32_t j = 1; j < count; ++j) {
    if (records[j].time.value < records[j - 1].time.value) return false;
  }
  return true;
}

// Times of the ascending records that the ascending axis lacks, each once.
uint32_t CountNewTimes(const uint32_t *axis, uint32_t n, const KLineRecord *records, uint32_t m) {
  // Two cursors move forward together: axis {10,20,30} with records {5,20,20,40} gives 2 new
  // times, 5 and 40, the repeated 20 being skipped.
  uint32_t i = 0;
  uint32_t added = 0;
  for (uint32_t j = 0; j < m; ++j) {
    const uint32_t v = records[j].time.value;
    if (j > 0 && v == records[j - 1].time.value) continue;
    while (i < n && axis[i] < v) ++i;
    if (i < n && axis[i] == v) continue;
    ++added;
  }
  return added;
}

// Merges the ascending records' times into the axis from the back: the
// axis has room for total entries, total being n plus the new times.
void MergeFromBack(uint32_t *axis, uint32_t n, const KLineRecord *records, uint32_t m, uint32_t total) {
  // Writing from the back never overwrites an unread axis entry, because w stays at least i plus
  // the new times still to come; the example above ends as {5,10,20,30,40}.
  uint32_t w = total;
  uint32_t i = n;
  for (uint32_t j = m; j-- > 0;) {
    const uint32_t v = records[j].time.value;
    // Repeated record times are written once.
    if (j + 1 < m && v == records[j + 1].time.value) continue;
    while (i > 0 && axis[i - 1] > v) axis[--w] = axis[--i];
    if (i > 0 && axis[i - 1] == v) continue;
    axis[--w] = v;
  }
}

}  // namespace techfm_series

// The axis block has room for need entries, doubling until it does; false
// (the axis freed, a message shown) when memory runs out.
static bool GrowTimeAxis(TTechForm &chart, uint32_t need) {
  // The capacity comes from the block's allocated size, not from TimeAxisCount.
  size_t capacity = MemSize(chart.TimeAxis) / sizeof(uint32_t);
  if (capacity >= need) return true;
  while (capacity < need) capacity = std::max<size_t>(capacity * 2, 1);
  auto *grown = static_cast<uint32_t *>(MemAlloc(capacity * sizeof(uint32_t)));
  if (grown == nullptr) {
    chart.TimeAxisCount = 0;
    MemFree(chart.TimeAxis);
    chart.TimeAxis = nullptr;
    MessageBoxA(chart.Handle, techfm_series::kNoMemoryText, techfm_series::kErrorCaption, MB_ICONERROR | MB_TOPMOST);
    return false;
  }
  // Only the entries in use are copied into the larger block.
  if (chart.TimeAxisCount > 0) std::memcpy(grown, chart.TimeAxis, chart.TimeAxisCount * sizeof(uint32_t));
  MemFree(chart.TimeAxis);
  chart.TimeAxis = grown;
  return true;
}

bool TTechForm::BuildTimeAxis() {
  namespace ts = techfm_series;
  TimeAxisCount = 0;
  // The first block is sized to the largest of BarCount, the overlays' counts when there are real
  // overlays, MaxDataRecords, and 1.
  if (TimeAxis == nullptr) {
    uint32_t capacity = BarCount;
    if (HasRealOverlays()) {
      for (const COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
        uint32_t count = 0;
        ts::AgentBars(o->KLineAgent, count);
        capacity = std::max(capacity, count);
      }
    }
    capacity = std::max({capacity, static_cast<uint32_t>(std::max(MaxDataRecords, 0)), 1u});
    TimeAxis = static_cast<uint32_t *>(MemAlloc(static_cast<size_t>(capacity) * sizeof(uint32_t)));
    if (TimeAxis == nullptr) {
      MessageBoxA(Handle, ts::kNoMemoryText, ts::kErrorCaption, MB_ICONERROR | MB_TOPMOST);
      return false;
    }
  }
  if (!GrowTimeAxis(*this, BarCount)) return false;
  // The axis starts as the chart's own bar times, in their stored order.
  for (uint32_t i = 0; i < BarCount; ++i) TimeAxis[i] = Bars[i].time.value;
  TimeAxisCount = BarCount;
  // In arbitrage mode the axis holds only the chart's bars.
  if (IsArbitrage()) return true;
  for (const COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
    uint32_t count = 0;
    const KLineRecord *records = ts::AgentBars(o->KLineAgent, count);
    if (records == nullptr) continue;
    // Ascending records are merged in one pass after a single growth to the final size.
    if (ts::Ascending(records, count)) {
      const uint32_t total = TimeAxisCount + ts::CountNewTimes(TimeAxis, TimeAxisCount, records, count);
      if (!GrowTimeAxis(*this, total)) return false;
      ts::MergeFromBack(TimeAxis, TimeAxisCount, records, count, total);
      TimeAxisCount = total;
      continue;
    }
    // Records out of order are inserted one by one.
    for (uint32_t j = 0; j < count; ++j) {
      const uint32_t v = records[j].time.value;
      // The binary search needs the axis kept sorted, which the inserts below preserve.
      const uint32_t at = LowerBoundStamp(TimeAxis, TimeAxisCount, v);
      if (at < TimeAxisCount && TimeAxis[at] == v) continue;
      // Each insert grows by one entry at most, but the doubling in GrowTimeAxis keeps
      // reallocations rare.
      if (!GrowTimeAxis(*this, TimeAxisCount + 1)) return false;
      std::memmove(TimeAxis + at + 1, TimeAxis + at, (TimeAxisCount - at) * sizeof(uint32_t));
      TimeAxis[at] = v;
      ++TimeAxisCount;
    }
  }
  return true;
}

uint32_t TTechForm::LowerBoundStamp(const uint32_t *array, uint32_t count, uint32_t value) {
  // A null or empty array gives 0.
  if (array == nullptr || count == 0) return 0;
  return static_cast<uint32_t>(std::lower_bound(array, array + count, value) - array);
}

// ------------------------------------------------------------------ recalculation

void TTechForm::RecalcIndicators(const STKPTR *instrument, bool incremental) {
  namespace tk = techfm_calc;
  // A null instrument or the chart's own instrument counts as the chart's own data.
  const bool own = instrument == nullptr || *instrument == Attr.Instrument;
  if (IsArbitrage()) {
    // In arbitrage mode only the chart's own data or the first overlay's stock starts
    // CalcArbitrage.
    if (own || *instrument == Overlays->Stock) CalcArbitrage();
  } else {
    CZkIndex *main = PaneIndex[0];
    // The rest of the main chain is calculated here only without overlays and on a full
    // recalculation.
    const bool chainToo = Overlays == nullptr && !incremental;
    if (own) {
      if (tk::Named(main)) tk::OverChart(*this, main, false, incremental);
      if (chainToo && main != nullptr) {
        for (CZkIndex *index = main->next; index != nullptr; index = index->next)
          if (tk::Named(index)) tk::OverChart(*this, index, false, incremental);
      }
    } else if (main != nullptr) {
      // For another instrument, only main-pane indicators that refer to it are calculated.
      if (tk::Named(main) && main->RefersToInstrument(*instrument, false))
        tk::OverChart(*this, main, false, incremental);
      if (chainToo) {
        for (CZkIndex *index = main->next; index != nullptr; index = index->next)
          if (tk::Named(index) && index->RefersToInstrument(*instrument, false))
            tk::OverChart(*this, index, false, incremental);
      }
    }
    // Overlays are calculated for a null instrument (all of them) or for the overlay whose stock
    // matches; the chart's own instrument given by pointer skips them.
    if (instrument == nullptr || !own) {
      for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
        if (instrument != nullptr && !(o->Stock == *instrument)) continue;
        if (tk::Named(o->Index)) tk::OverOverlay(*this, o, false, incremental);
      }
    }
  }
  // Sub panes are calculated only on a full recalculation.
  if (incremental) return;
  const int count = PaneCount();
  for (int pane = 1; pane < count; ++pane) {
    CZkIndex *head = PaneIndex[pane];
    if (head == nullptr) continue;
    // For the chart's own data, each sub pane is calculated in one call on its head, with its
    // chain.
    if (own) {
      if (tk::Named(head)) tk::OverChart(*this, head, true, false);
      continue;
    }
    for (CZkIndex *index = head; index != nullptr; index = index->next)
      if (tk::Named(index) && index->RefersToInstrument(*instrument, false)) tk::OverChart(*this, index, false, false);
  }
}

bool TTechForm::RecalcDeferred() {
  // The chart is painted and composed only when some deferred calculation ran.
  const bool any = CalcDeferred();
  if (any) {
    PaintTechChart();
    RedrawScreen(true);
  }
  return any;
}

bool TTechForm::CalcDeferred() {
  namespace tk = techfm_calc;
  namespace ts = techfm_series;
  bool any = false;
  const int count = PaneCount();
  CZkIndex *main = PaneIndex[0];
  // The dirty flag is cleared before calculating; the rest of the main chain (without overlays)
  // and each named sub pane head run incrementally.
  if (SubPanesDirty) {
    SubPanesDirty = false;
    if (Overlays == nullptr && main != nullptr) {
      for (CZkIndex *index = main->next; index != nullptr; index = index->next) {
        if (!tk::Named(index)) continue;
        tk::OverChart(*this, index, false, true);
        any = true;
      }
    }
    for (int pane = 1; pane < count; ++pane) {
      if (!tk::Named(PaneIndex[pane])) continue;
      tk::OverChart(*this, PaneIndex[pane], true, true);
      any = true;
    }
  }
  // The full pass recalculates only indicators flagged kIndexWholeSeries; in arbitrage mode the
  // main pane and the overlays are skipped.
  if (FullRecalcDue) {
    FullRecalcDue = false;
    auto full = [&](CZkIndex *index) {
      if (!ts::WholeSeries(index)) return;
      tk::OverChart(*this, index, false, false);
      any = true;
    };
    if (!IsArbitrage()) {
      full(main);
      if (Overlays == nullptr) {
        for (CZkIndex *index = main != nullptr ? main->next : nullptr; index != nullptr; index = index->next)
          full(index);
      } else {
        for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
          if (!ts::WholeSeries(o->Index)) continue;
          tk::OverOverlay(*this, o, false, false);
          any = true;
        }
      }
    }
    for (int pane = 1; pane < count; ++pane)
      for (CZkIndex *index = PaneIndex[pane]; index != nullptr; index = index->next) full(index);
  }
  return any;
}

// ------------------------------------------------------------------ changed formulas and parameters

void TTechForm::ReloadChangedIndex(const char *name) {
  namespace tk = techfm_calc;
  namespace ts = techfm_series;
  if (name == nullptr) return;
  bool matched = false;
  const int count = PaneCount();
  for (int pane = 0; pane < count; ++pane) {
    if (PaneIndex[pane] == nullptr) continue;
    const bool arbitrageMain = pane == 0 && IsArbitrage();
    // In an arbitrage main pane, the search starts after the head, so the head is never reloaded
    // here.
    CZkIndex **link = arbitrageMain ? &PaneIndex[0]->next : &PaneIndex[pane];
    while (*link != nullptr && !ts::SameName((*link)->name, name)) link = &(*link)->next;
    if (*link == nullptr) continue;
    // Only the first matching indicator in each pane is reloaded.
    matched = true;
    // The reloaded indicator is calculated together with the chain after it.
    if (ts::CopyAgain(*link, Attr.Period)) tk::OverChart(*this, *link, true, false);
    // Chain colours are assigned again in every matched pane except the arbitrage main pane.
    if (!arbitrageMain) AssignDefaultChainColors(PaneIndex[pane]);
  }
  if (HasRealOverlays()) {
    for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
      if (o->Index == nullptr || !ts::SameName(o->Index->name, name)) continue;
      matched = true;
      if (ts::CopyAgain(o->Index, Attr.Period)) tk::OverOverlay(*this, o, true, false);
    }
  }
  // Without a match, nothing is painted or redrawn.
  if (!matched) return;
  PaintTechChart();
  RedrawScreen(true);
}

void TTechForm::ReloadChangedParams(const TTechForm *sender, int32_t period) {
  namespace tk = techfm_calc;
  // The message is ignored in arbitrage mode and when this chart sent it.
  if (IsArbitrage() || sender == this) return;
  // The low byte of period selects the chart period: 0 means every period, so 0x108 reaches only
  // charts whose period is 8.
  const int32_t slot = period & 0xFF;
  if (slot != 0 && slot != Attr.Period) return;
  const int count = PaneCount();
  for (int pane = 0; pane < count; ++pane) {
    if (PaneIndex[pane] == nullptr) continue;
    // Every pane's chain gets the stored parameters for this chart's period and a full
    // recalculation, whichever indicator changed.
    LoadIndexParams(PaneIndex[pane], Attr.Period);
    tk::OverChart(*this, PaneIndex[pane], true, false);
  }
  for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
    if (o->Index == nullptr) continue;
    LoadIndexParams(o->Index, Attr.Period);
    tk::OverOverlay(*this, o, true, false);
  }
  PaintTechChart();
  RedrawScreen(true);
}
