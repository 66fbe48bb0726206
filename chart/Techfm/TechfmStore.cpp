// TTechForm: the live chart written back into the pane's record before the
// page is saved or the pane shows another view, so that a chart built from
// the record again (TechfmCreate) shows what the user left: its panes with
// their indicators, parameters and reference lines, the pane shares, the
// indicators chained on the main pane, the overlaid instruments or the
// arbitrage leg, and the side panel.
#include <algorithm>
#include <cstring>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/Techfm.h"
#include "formula/compiler/ZkIndex.h"
#include "views/records/RecordNames.h"
#include "views/records/RefLineSlot.h"

namespace techfm_store {

void CopyName(char (&to)[kIndicatorNameSize], const char *from, size_t size) {
  std::memset(to, 0, sizeof to);
  std::memcpy(to, from, std::min(size, sizeof to - 1));
  to[sizeof to - 1] = '\0';
}

// A row of parameter values: the indicator's current values, the rest
// zero; none (the first value marked "no value") without an indicator or
// parameters.
void StoreParams(double (&row)[kParamsPerRow], const CZkIndex *index) {
  std::fill(std::begin(row), std::end(row), 0.0);
  const uint32_t count = index != nullptr ? std::min<uint32_t>(index->paramCount, kParamsPerRow) : 0;
  if (count == 0) {
    SetNoValue(row[0]);
    return;
  }
  for (uint32_t k = 0; k < count; ++k) row[k] = index->params[k].value;
}

// A pane's reference lines, the slot after the last marked "no value".
void StoreRefLines(RefLineSlot (&slots)[kRefLinesPerPane], const CZkIndex *index) {
  std::memset(slots, 0, sizeof slots);
  const uint32_t count = index != nullptr ? std::min<uint32_t>(index->refLineCount, kRefLinesPerPane) : 0;
  for (uint32_t j = 0; j < count; ++j) {
    slots[j].Attribute = index->refLines[j].decimals;
    slots[j].Value = index->refLines[j].value;
  }
  if (count < static_cast<uint32_t>(kRefLinesPerPane)) SetNoValue(slots[count].Value);
}

}  // namespace techfm_store

void TTechForm::StoreLiveState(MVCDATA_16 &data) {
  data.CurrentBlock = Attr.CurrentBlock;
  StorePanes(data);
  StorePaneRatios(data);
  StoreMainChain(data);
  StoreOverlays(data);
  StoreSidePanel(data);
  data.Property = Attr.Property;
}

// Each pane's indicator name, parameters and reference lines; the panes
// past the count keep nothing.
void TTechForm::StorePanes(MVCDATA_16 &data) const {
  namespace ts = techfm_store;
  const int count = PaneCount();
  data.PaneCount = count;
  for (int i = 0; i < kChartPanes; ++i) {
    const CZkIndex *index = i < count && i < kTechPanes ? PaneIndex[i] : nullptr;
    if (i < count) {
      ts::CopyName(data.PaneIndicators[i], Attr.PaneIndicators[i], sizeof Attr.PaneIndicators[i]);
    } else {
      std::memset(data.PaneIndicators[i], 0, sizeof data.PaneIndicators[i]);
    }
    ts::StoreParams(data.PaneParams[i], index);
    ts::StoreRefLines(data.RefLines[i], index);
  }
}

// The share of every pane but the last (which takes the rest), as the
// chart reports them: while a sub pane is maximised, the shares it will
// return to.
void TTechForm::StorePaneRatios(MVCDATA_16 &data) const {
  const int count = PaneCount();
  for (int i = 0; i < kChartPanes - 1; ++i)
    data.PaneRatios[i] = i < count ? static_cast<float>(GetPaneRatio(i)) : 0.0f;
}

// The indicators chained after the main pane's own, with their
// parameters; an empty name after the last.
void TTechForm::StoreMainChain(MVCDATA_16 &data) const {
  namespace ts = techfm_store;
  const CZkIndex *index = PaneIndex[0] != nullptr ? PaneIndex[0]->next : nullptr;
  for (int k = 0; k < kOverlays; ++k) {
    if (index != nullptr) {
      ts::CopyName(data.OverlayIndicators[k], index->name, sizeof index->name);
      ts::StoreParams(data.OverlayParams[k], index);
      index = index->next;
    } else {
      std::memset(data.OverlayIndicators[k], 0, sizeof data.OverlayIndicators[k]);
      ts::StoreParams(data.OverlayParams[k], nullptr);
    }
  }
}

// The overlaid instruments in chain order, or the arbitrage leg, with the
// first record's coordinate mode or arbitrage kind and its price field.
void TTechForm::StoreOverlays(MVCDATA_16 &data) const {
  int k = 0;
  for (const COverlappedStock *o = Overlays; o != nullptr && k < kOverlays; o = o->Next) data.OverlayInstruments[k++] = o->Stock;
  for (; k < kOverlays; ++k) data.OverlayInstruments[k] = kNoOverlay;
  data.OverlayNoIndicator = Overlays != nullptr && Overlays->Index == nullptr ? 1 : 0;
  data.OverlayFlag = Overlays != nullptr ? Overlays->Relative : 1;
  data.OverlayParam = Overlays != nullptr ? Overlays->PriceField : 0;
}
