// TRendForm: the switch between the minute trend chart and the tick chart
// (a switch keeps only the newest day and drops the overlays and the
// cross-hair), the two pages over the chart, the pane count, the context
// menu's items for the mode, and the overlays from the title strip's
// 商品叠加 button.
#include <algorithm>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "market/series/DataAgent.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/Window.h"
#include "trend/Dynform/Dynform.h"
#include "trend/TickData/TrendInstruments.h"
#include "views/helpers/StockPicker.h"

namespace dynform_modes {

// A menu item with this tag switches to the tick chart in N16Click; any other tag switches to the
// minute chart.
constexpr int kTickTag = 0;
// In N7Click, tag 1 gives one pane; any other tag gives two.
constexpr int kOnePaneTag = 1;
// Page commands: 28, 29 the tick-detail page, 30, 31 the price-volume page.
constexpr int kFirstTickPageCommand = 28;
// SwitchSidePage accepts 28 to 31: up to this value it opens the tick-detail page, above it the
// price-volume page.
constexpr int kLastTickPageCommand = 29;
constexpr int kLastPriceVolumeCommand = 31;
// Market codes, looked up through FindMarketIndex, whose kind-0 instruments fill the overlay menu
// in the futures layout, in this order.
constexpr int32_t kIndexFuturesMarkets[] = {21004, 2300};
constexpr uint8_t kIndexFuturesKind = 0;

// Instruments are compared by market and index only.
bool SameInstrument(STKPTR a, STKPTR b) { return a.market == b.market && a.index == b.index; }

// Walks the overlay chain from its head until Next is null.
bool Overlaid(const COverlappedStock *chain, STKPTR instrument) {
  for (const COverlappedStock *o = chain; o != nullptr; o = o->Next)
    if (SameInstrument(o->Stock, instrument)) return true;
  return false;
}

const char *NameOf(STKPTR instrument) {
  const StkNameRecord *name = instrument.GetNameRecord();
  // With no name record, the menu item gets an empty text.
  return name != nullptr ? name->name : "";
}

// An item at a position with command position + 1, ticked when overlaid.
void InsertInstrumentItem(HMENU menu, int position, STKPTR instrument, bool ticked) {
  // The command is position + 1, so it is never 0, which TrackPopupMenu returns when nothing is
  // chosen; RunOverlayCommand maps command - 1 back to the candidates.
  InsertMenuA(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | (ticked ? MF_CHECKED : MF_UNCHECKED),
              static_cast<UINT_PTR>(position + 1), NameOf(instrument));
}

}  // namespace dynform_modes

// With an item its tag chooses (0 tick chart, 1 minute chart); without one
// (the page and the main window) the mode toggles.
void TRendForm::N16Click(TObject *Sender) {
  // Index instruments return before anything changes.
  if (IsIndexInstrument()) return;
  // Only the newest day is kept across a switch.
  Trend.KeepLastDayOnly();
  const auto *item = dynamic_cast<const TMenuItem *>(Sender);
  // A Sender that is not a menu item toggles the mode.
  const bool toTick = item != nullptr ? item->Tag == dynform_modes::kTickTag : (Attr.ModeFlags & kTrendTickMode) == 0;
  if (toTick) {
    RebuildTabs(false);
    // A negative TickDetailAgent gets an agent through ReattachAgent first, and the tick list is
    // refreshed.
    if (TickDetailAgent < 0) {
      ReattachAgent(TickDetailAgent, Attr.Instrument, kSeriesTicks);
      RefreshTickList(true);
    }
    Attr.ModeFlags = (Attr.ModeFlags & ~kTrendModeBits) | kTrendTickMode;
    Tick.FirstTick = -1;
  } else {
    RebuildTabs(true);
    Attr.ModeFlags &= ~kTrendModeBits;
    if (Trend.DayCount() > 0) {
      // The newest day is set to the current trade date and made live, so the minute chart opens
      // on today.
      CTickData &day = *Trend.Day(Trend.DayCount() - 1);
      day.SetDate(CurrentTradeDate());
      day.SetHistory(false);
    }
  }
  // The first tab is selected whenever there are tabs.
  if (TabChooser->Tabs->Count > 0) TabChooser->TabIndex = 0;
  FreeOverlays();
  ForgetOverlayHistory();
  // Any switch drops the overlays, their history and the cross-hair.
  CrossHair = false;
  RefreshChart(1);
  SyncToolbar();
  // The overlay menu items are hidden in tick mode.
  for (TMenuItem *overlayItem : {N13, N14, N15}) overlayItem->Visible = !toTick;
}

void TRendForm::SwitchSidePage(int command) {
  namespace dm = dynform_modes;
  // Commands outside 28 to 31 are ignored.
  if (command < dm::kFirstTickPageCommand || command > dm::kLastPriceVolumeCommand) return;
  if (IsIndexInstrument()) return;
  if (TickDetailAgent < 0) {
    ReattachAgent(TickDetailAgent, Attr.Instrument, kSeriesTicks);
    RefreshTickList(true);
  }
  const bool tickPage = command <= dm::kLastTickPageCommand;
  if (tickPage) {
    Attr.ModeFlags = (Attr.ModeFlags & ~kTrendPricePage) | kTrendTickPage;
    // Tag -1 opens the tick-detail page at its last page.
    OwnerDrawPanel1->Tag = -1;
    Panel3->Visible = false;
  } else {
    Attr.ModeFlags = (Attr.ModeFlags & ~kTrendTickPage) | kTrendPricePage;
    Panel2->Visible = false;
  }
  WatchPage->Visible = false;
  CrossHair = false;
  EraseCrossHair();
  RefreshChart(0);
  if (tickPage)
    OwnerDrawPanel1->SetFocus();
  else
    DrawGrid2->SetFocus();
  // Hidden while the page covers the chart; LeavePage shows it again.
  if (ChartCmdBox != nullptr) ShowWindow(ChartCmdBox->GetHandle(), SW_HIDE);
}

void TRendForm::N7Click(TObject *Sender) {
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  if (item == nullptr) return;
  // The chosen item is checked.
  item->Checked = true;
  const bool one = item->Tag == dynform_modes::kOnePaneTag;
  Attr.PaneCount = one ? 1 : 2;
  // Passes 1.0 for one pane and 0.7 for two.
  SetPaneShares(one ? 1.0 : 0.7, one ? 1.0 : 0.7);
  RefreshChart(0);
}

void TRendForm::PopupMenu1Popup(TObject *Sender) {
  TDrawView::PopupMenu1Popup(Sender);
  // H1 shows only when no mode flag is set.
  H1->Visible = Attr.ModeFlags == 0;
  N13->Enabled = StockPickerAvailable();
  // With a page shown, both mode items are visible; otherwise only the item of the mode not in use
  // shows.
  if ((Attr.ModeFlags & (kTrendTickPage | kTrendPricePage)) != 0) {
    Minfm->Visible = true;
    Tickfm->Visible = true;
  } else if ((Attr.ModeFlags & kTrendTickMode) != 0) {
    Tickfm->Visible = false;
  } else {
    Minfm->Visible = false;
  }
}

// ------------------------------------------------------------------ the overlay popup

int TRendForm::AddInstrumentItems(int32_t marketCode, int32_t kind, int position, HMENU menu,
                                  std::vector<STKPTR> &candidates) {
  const uint8_t market = FindMarketIndex(marketCode);
  const TMarketData *store = GetMarketData(market);
  // Without a store or its names table, no item is added and the position stays the same.
  if (store == nullptr || store->names == nullptr) return position;
  for (uint16_t i = 0; i < store->instrumentCount; ++i) {
    // Only instruments of the given kind are listed.
    if (store->names[i].kindIndex != kind) continue;
    const STKPTR instrument(market, i);
    dynform_modes::InsertInstrumentItem(menu, position, instrument, dynform_modes::Overlaid(Overlays, instrument));
    // candidates grows to reach position, so each item's index there equals its command - 1.
    if (static_cast<size_t>(position) >= candidates.size()) candidates.resize(static_cast<size_t>(position) + 1);
    candidates[static_cast<size_t>(position)] = instrument;
    ++position;
  }
  // The returned position is the next free one.
  return position;
}

int TRendForm::BuildOverlayMenu(HMENU menu, std::vector<STKPTR> &candidates) {
  namespace dm = dynform_modes;
  const STKPTR index = BasisIndexInstrument();
  const bool hasIndex = index.GetNameRecord() != nullptr;
  int n = 0;
  // The futures layout applies when the instrument's market has data and the instrument is an
  // index future or is the basis index itself.
  const bool futuresLayout = GetMarketData(Attr.Instrument.market) != nullptr &&
                             (IsIndexFuturesInstrument(Attr.Instrument) ||
                              (hasIndex && dm::SameInstrument(index, Attr.Instrument)));
  if (futuresLayout) {
    if (hasIndex) {
      // The basis index comes first, at position 0.
      dm::InsertInstrumentItem(menu, 0, index, dm::Overlaid(Overlays, index));
      // candidates is reset to hold only the index.
      candidates.assign(1, index);
      n = 1;
    }
    for (int32_t code : dm::kIndexFuturesMarkets) n = AddInstrumentItems(code, dm::kIndexFuturesKind, n, menu, candidates);
    // In the futures layout a separator always follows the instruments.
    InsertMenuA(menu, static_cast<UINT>(n), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  } else {
    // Otherwise the menu lists the current overlays, all ticked, in chain order.
    for (const COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
      dm::InsertInstrumentItem(menu, n, o->Stock, true);
      candidates.push_back(o->Stock);
      ++n;
    }
    if (n > 0) InsertMenuA(menu, static_cast<UINT>(n), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  }
  // k counts the instrument items. Example: 3 overlays give commands 1 to 3, the separator at
  // position 3, 选择商品 with command 5 and 取消叠加 with command 6.
  const int k = n;
  const UINT pickerState = StockPickerAvailable() ? MF_ENABLED : MF_GRAYED | MF_DISABLED;
  // Commands k + 2 and k + 3 match the items + 2 and items + 3 that RunOverlayCommand tests.
  InsertMenuA(menu, static_cast<UINT>(k + 1), MF_BYPOSITION | MF_STRING | pickerState, static_cast<UINT_PTR>(k + 2),
              "选择商品 (&S)");
  // 取消叠加 is greyed when there are no overlays.
  const UINT removeState = HasOverlays() ? MF_ENABLED : MF_GRAYED | MF_DISABLED;
  InsertMenuA(menu, static_cast<UINT>(k + 2), MF_BYPOSITION | MF_STRING | removeState, static_cast<UINT_PTR>(k + 3),
              "取消叠加 (&C)");
  return k;
}

void TRendForm::RunOverlayCommand(int command, int items, const std::vector<STKPTR> &candidates) {
  // An instrument item toggles: an overlaid instrument is removed, any other is added.
  if (command >= 1 && command <= items && static_cast<size_t>(command - 1) < candidates.size()) {
    const STKPTR chosen = candidates[static_cast<size_t>(command - 1)];
    if (RemoveOverlay(chosen)) {
      // A single history day holds its overlays' minutes by slot, and the
      // later overlays have moved up one slot: read them again.
      if (Trend.DayCount() == 1 && Trend.Day(0)->IsHistory() && HasOverlays())
        LoadSingleHistoryDayOverlays(*Trend.Day(0));
      AttachSeriesAgents(0);
      RefreshChart(1);
      PostSubscriptionRebuild();
    } else {
      AddOverlay(chosen);
    }
  } else if (command == items + 2) {
    // Availability is tested again before N13Click runs.
    if (StockPickerAvailable()) N13Click(this);
  } else if (command == items + 3) {
    // The 取消叠加 item runs N15Click.
    N15Click(this);
  }
}

bool TRendForm::RemoveOverlay(STKPTR instrument) {
  // Walking through the link pointers unlinks the head the same way as any other record.
  for (COverlappedStock **link = &Overlays; *link != nullptr; link = &(*link)->Next) {
    COverlappedStock *overlay = *link;
    if (!dynform_modes::SameInstrument(overlay->Stock, instrument)) continue;
    *link = overlay->Next;
    // Next is cleared before the delete, so the freed record no longer points into the chain.
    overlay->Next = nullptr;
    overlay->ReleaseAgents(static_cast<HWND>(reinterpret_cast<void *>(AgentSubscriber())));
    delete overlay;
    ForgetOverlayHistory();
    // Only the first match is removed; AddOverlay never adds a duplicate.
    return true;
  }
  return false;
}

void TRendForm::ShowOverlayPopup() {
  DrawOverlayButton(nullptr);
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  std::vector<STKPTR> candidates;
  const int items = BuildOverlayMenu(menu, candidates);
  // Index 0 is the cursor that ShowSplitFeedback sets away from the split.
  CursorIndex = 0;
  SetCursor(Cursors[0]);
  // The popup opens at the button's bottom-left corner.
  POINT corner{OverlayButtonRect.left, OverlayButtonRect.bottom};
  ::ClientToScreen(Handle, &corner);
  // With TPM_RETURNCMD the chosen command comes back here (0 when dismissed) instead of being sent
  // as a message.
  const int command = TrackPopupMenu(menu, TPM_RETURNCMD, corner.x, corner.y, 0, Handle, nullptr);
  // The menu can go before the command runs, since the instruments are kept in candidates.
  DestroyMenu(menu);
  if (command > 0) RunOverlayCommand(command, items, candidates);
}

void TRendForm::AddOverlay(STKPTR instrument) {
  // The chart's own instrument, a duplicate and any overlay past kTrendMaxOverlays are refused.
  if (dynform_modes::SameInstrument(instrument, Attr.Instrument)) return;
  if (dynform_modes::Overlaid(Overlays, instrument) || CountOverlays(Overlays) >= kTrendMaxOverlays) return;
  auto *overlay = new COverlappedStock;
  const HWND window = static_cast<HWND>(reinterpret_cast<void *>(AgentSubscriber()));
  // The record's own attach takes the instrument, its name and shown code;
  // the agent it makes is the intraday chart's trend agent.
  if (!overlay->AttachInstrument(instrument, kSeriesTrend, 0, window)) {
    delete overlay;
    // When attaching fails, the record is freed and the chain stays unchanged.
    return;
  }
  overlay->TrendAgent = overlay->KLineAgent;
  overlay->KLineAgent = -1;
  // Appended at the tail, so the menu and the day's slots follow the order overlays were added.
  COverlappedStock **tail = &Overlays;
  while (*tail != nullptr) tail = &(*tail)->Next;
  *tail = overlay;
  OverlayShown = true;
  ForgetOverlayHistory();
  // A single history day loads the overlays' history at once and attaches no agents.
  if (Trend.DayCount() == 1 && Trend.Day(0)->IsHistory() && HasOverlays()) {
    LoadSingleHistoryDayOverlays(*Trend.Day(0));
    RefreshChart(0);
    return;
  }
  AttachSeriesAgents(0);
  // Busy is set and the timer stopped for the refresh; the timer is enabled again on both paths.
  Busy = 1;
  Timer1->Enabled = false;
  if (RefreshChart(1)) {
    Busy = 0;
    PostSubscriptionRebuild();
  } else {
    // When RefreshChart returns false, N15Click runs before Busy is cleared.
    N15Click(this);
    Busy = 0;
  }
  Timer1->Enabled = true;
}

// A single history day takes the overlays at once: its records and every
// overlay's history of that day read again.
void TRendForm::LoadSingleHistoryDayOverlays(CTickData &day) {
  int32_t slot = 0;
  // Slots are filled in chain order, stopping at kOverlaySlots.
  for (COverlappedStock *o = Overlays; o != nullptr && slot < kOverlaySlots; o = o->Next, ++slot)
    day.SetOverlayInstrument(slot, o->Stock);
  const int32_t overlays = std::min(CountOverlays(Overlays), static_cast<int>(kOverlaySlots));
  day.SetOverlayState(true, overlays);
  day.SetInstrument(Attr.Instrument);
  day.LoadRecords(nullptr, 0, Attr);
  // Minute counts are zeroed before loading, for the day and for each overlay slot below.
  day.SetMinuteCount(0);
  const auto request = static_cast<uint32_t>(ViewId);
  if (day.Minutes() != nullptr) LoadHistoryDay(day, request);
  slot = 0;
  for (COverlappedStock *o = Overlays; o != nullptr && slot < kOverlaySlots; o = o->Next, ++slot) {
    day.SetOverlayMinuteCount(slot, 0);
    // Only slots with a minute buffer are loaded.
    if (day.OverlayMinutes(slot) != nullptr) LoadHistoryOverlay(day, request, o->Stock, slot);
  }
}
