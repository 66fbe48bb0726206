// TTechForm: the quick menu of the title row's 商品叠加 link. Index futures
// (and the 000300 index itself) are offered the 000300 index and the kind-0
// instruments of the two index-futures markets; every other chart lists its
// overlays. Choosing an instrument lays it over the chart, or takes its
// overlay away when it is there already.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmCalc.h"
#include "chart/routines/ChartRoutines.h"
#include "core/base/WindowMessages.h"
#include "formula/compiler/ZkIndex.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/user/Cursor.h"
#include "platform/user/Menu.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"
#include "views/base/MainFrameServices.h"

namespace techfm_overlay_menu {

constexpr int32_t kIndexFuturesMarket = 2300;
constexpr int32_t kOtherIndexFuturesMarket = 21004;
constexpr const char *kIndexCode = "000300";
constexpr uint8_t kIndexMarket = 0;
constexpr uint8_t kFuturesKind = 0;
// Palette slot that pane 0's chain starts from when colours are reassigned after a removal.
constexpr int kFirstPalette = 3;

// Reads at most the buffer's size, stopping at the first zero byte.
std::string NameOf(const StkNameRecord &record) { return {record.name, strnlen(record.name, sizeof record.name)}; }

// The chart's overlay of the instrument; null on an arbitrage chart.
COverlappedStock *OverlayOf(TTechForm &chart, STKPTR instrument) {
  // Arbitrage legs are never reported. On an arbitrage chart no item is checked, and choosing one
  // adds an overlay through AddOverlay, which ends the arbitrage.
  return chart.HasRealOverlays() ? FindOverlay(chart.Overlays, instrument) : nullptr;
}

// Appends an instrument item at position with command position + 1 and
// keeps the instrument as that command's candidate.
void AddInstrumentItem(TTechForm &chart, HMENU menu, int position, STKPTR instrument,
                       std::vector<STKPTR> &candidates) {
  const StkNameRecord *record = instrument.GetNameRecord();
  const std::string name = record != nullptr ? NameOf(*record) : std::string();
  // Command ids are position + 1, so 0, which TrackPopupMenu returns when nothing is chosen, never
  // maps to an item: for example, position 2 gets id 3 and candidates[2].
  UINT flags = MF_BYPOSITION | MF_STRING;
  if (OverlayOf(chart, instrument) != nullptr) flags |= MF_CHECKED;
  InsertMenuA(menu, static_cast<UINT>(position), flags, static_cast<UINT_PTR>(position) + 1, name.c_str());
  // The vector grows as needed so that it stays indexed by menu position.
  if (candidates.size() <= static_cast<size_t>(position)) candidates.resize(static_cast<size_t>(position) + 1);
  candidates[static_cast<size_t>(position)] = instrument;
}

// Whether the chart lists the index-futures markets: a kind-0 instrument of
// either market, or the 000300 index itself.
bool MarketListLayout(const TTechForm &chart, const StkNameRecord *index) {
  const STKPTR instrument = chart.Attr.Instrument;
  // Without a name record or market data, the chart falls back to the plain overlay list.
  const TMarketData *market = instrument.GetNameRecord() != nullptr ? GetMarketData(instrument.market) : nullptr;
  if (market == nullptr) return false;
  const MarketKindRecord *kind = TMarketData::GetKindRecord(instrument.GetNameRecord());
  const bool futuresMarket =
      market->marketCode == kIndexFuturesMarket || market->marketCode == kOtherIndexFuturesMarket;
  if (futuresMarket && kind != nullptr && kind->type == kFuturesKind) return true;
  // The index is recognised by its market and index fields, not by code.
  return index != nullptr && index->market == instrument.market && index->index == instrument.index;
}

void PostRebuild() {
  // Posted, not sent, so the main window rebuilds its subscriptions after this handler returns.
  if (MainFrameServices *host = GetMainFrameServices()) PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
}

}  // namespace techfm_overlay_menu

void TTechForm::ShowOverlayMenu() {
  namespace tm = techfm_overlay_menu;
  DrawOverlayLink(nullptr);
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  std::vector<STKPTR> candidates;
  // The 000300 index is looked up in market 0 and may be missing, in which case it is simply not
  // listed.
  const StkNameRecord *index = FindInstrumentByCode(tm::kIndexCode, tm::kIndexMarket);
  int n = 0;
  // Items go in this order: the index, the kind-0 instruments of 21004, those of 2300, then a
  // separator that takes up a position.
  if (tm::MarketListLayout(*this, index)) {
    if (index != nullptr) tm::AddInstrumentItem(*this, menu, n++, STKPTR(index), candidates);
    n = AddMarketKindItems(tm::kOtherIndexFuturesMarket, tm::kFuturesKind, n, menu, candidates);
    n = AddMarketKindItems(tm::kIndexFuturesMarket, tm::kFuturesKind, n, menu, candidates);
    InsertMenuA(menu, static_cast<UINT>(n++), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  } else {
    // Otherwise the current overlays are listed and checked, with a separator only when at least
    // one was listed. In both branches n ends at k + 1, so the two fixed items always get ids k +
    // 2 and k + 3.
    if (HasRealOverlays()) {
      for (const COverlappedStock *o = Overlays; o != nullptr; o = o->Next)
        tm::AddInstrumentItem(*this, menu, n++, o->Stock, candidates);
    }
    if (n > 0) InsertMenuA(menu, static_cast<UINT>(n), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    ++n;
  }
  // k is the number of instrument items; ids 1 to k map to candidates.
  const auto k = static_cast<int>(candidates.size());
  InsertMenuA(menu, static_cast<UINT>(n), MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(n) + 1, "选择商品 (&S)");
  ++n;
  // The cancel item is greyed only when there is no record at all; an arbitrage leg leaves it
  // enabled.
  const UINT removeFlags = Overlays != nullptr ? 0 : MF_GRAYED | MF_DISABLED;
  InsertMenuA(menu, static_cast<UINT>(n), MF_BYPOSITION | MF_STRING | removeFlags, static_cast<UINT_PTR>(n) + 1,
              "取消叠加 (&C)");
  CursorIndex = kCursorArrow;
  SetCursor(Cursors[kCursorArrow]);
  // The menu opens at the link's bottom-left corner, converted from client to screen coordinates.
  POINT at{OverlayLinkRect.left, OverlayLinkRect.bottom};
  ::ClientToScreen(Handle, &at);
  // TPM_RETURNCMD makes the chosen id the result instead of a WM_COMMAND. A dismissed menu returns
  // 0, which matches no branch.
  const int command = TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, Handle, nullptr);
  DestroyMenu(menu);
  if (command >= 1 && command <= k) {
    const STKPTR chosen = candidates[static_cast<size_t>(command) - 1];
    // Choosing a listed instrument toggles it: an existing overlay goes, otherwise one is added.
    if (tm::OverlayOf(*this, chosen) != nullptr) {
      RemoveOneOverlay(chosen);
    } else {
      // A new overlay follows the head's mode, and is relative by default when there is no head.
      AddOverlay(chosen, Overlays != nullptr ? Overlays->Relative != 0 : true, true);
    }
  } else if (command == k + 2) {
    N29Click(this);
  } else if (command == k + 3) {
    // RemoveOverlays doesn't paint, so the repaint and the subscription rebuild happen here.
    RemoveOverlays();
    PaintTechChart();
    RedrawScreen(true);
    tm::PostRebuild();
  }
}

int TTechForm::AddMarketKindItems(int32_t marketCode, int32_t kindType, int position, HMENU menu,
                                  std::vector<STKPTR> &candidates) {
  // 255 means the market code was not found.
  const uint8_t marketIndex = FindMarketIndex(marketCode);
  const TMarketData *market = marketIndex != 255 ? GetMarketData(marketIndex) : nullptr;
  // The found entry's code is checked again. On any failure position comes back unchanged, so no
  // item is added.
  if (market == nullptr || market->marketCode != marketCode || market->names == nullptr) return position;
  // Items follow table order. The return value is the next free position, which the caller chains
  // into the next call.
  for (uint16_t i = 0; i < market->instrumentCount; ++i) {
    const MarketKindRecord *kind = TMarketData::GetKindRecord(&market->names[i]);
    if (kind == nullptr || kind->type != kindType) continue;
    techfm_overlay_menu::AddInstrumentItem(*this, menu, position++, STKPTR(marketIndex, i), candidates);
  }
  return position;
}

// The overlay of the instrument goes; the chart keeps its first visible bar
// by time, the others are calculated again and take the default colours
// after pane 0's indicator.
void TTechForm::RemoveOneOverlay(STKPTR instrument) {
  namespace tm = techfm_overlay_menu;
  // link points at the field holding the current record, so unlinking works the same for the head
  // and for any later record. A match needs both market and index.
  COverlappedStock **link = &Overlays;
  while (*link != nullptr && !((*link)->Stock.market == instrument.market && (*link)->Stock.index == instrument.index))
    link = &(*link)->Next;
  COverlappedStock *gone = *link;
  if (gone == nullptr) return;
  *link = gone->Next;
  // Next is cleared so that the removed record no longer reaches the rest of the list when it is
  // deleted.
  gone->Next = nullptr;
  gone->ReleaseAgents(reinterpret_cast<HWND>(AgentSubscriber()));
  delete gone;
  // This is the first visible bar's time, clamped to the last entry as FirstVisibleTime does, and
  // 0 with an empty axis.
  const uint32_t time = TimeAxisCount != 0 ? TimeAxis[std::min(FirstVisibleBar(), TimeAxisCount - 1)] : 0;
  LoadSeries(false, true, 2);
  // Unlike RestoreFirstBar, FirstBar is not reset first, so the remembered position is compared
  // with the first bar as it stands after the reload.
  const uint32_t first = FirstVisibleBar();
  if (time != 0 && TimeAxisCount != 0) {
    const uint32_t at = FindAxisPosition(TimeAxis, TimeAxisCount, time);
    if (at < TimeAxisCount && at < first) FirstBar = static_cast<int32_t>(at);
  }
  for (int pane = 0; pane < PaneCount(); ++pane) {
    if (techfm_calc::Named(PaneIndex[pane])) techfm_calc::OverChart(*this, PaneIndex[pane], true, false);
    for (CZkIndex *index = PaneIndex[pane]; index != nullptr; index = index->next) index->selected = 0;
  }
  // Palette slots run on from pane 0's chain through each overlay's indicator. Each
  // AssignDefaultColors returns the next free slot, and records without an indicator are skipped.
  int palette = tm::kFirstPalette;
  if (PaneIndex[0] != nullptr) palette = PaneIndex[0]->AssignDefaultColors(palette);
  for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
    if (o->Index == nullptr) continue;
    o->Index->selected = 0;
    if (techfm_calc::Named(o->Index)) techfm_calc::OverOverlay(*this, o, true, false);
    palette = o->Index->AssignDefaultColors(palette);
  }
  PaintTechChart();
  RedrawScreen(true);
  tm::PostRebuild();
}
