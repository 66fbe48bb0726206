// TRendForm: the switch between the minute trend chart and the tick chart.
// A switch keeps only the newest day and drops the overlays and the
// cross-hair.
#include "market/series/DataAgent.h"
#include "trend/Dynform/Dynform.h"

namespace dynform_modes {

constexpr int kTickTag = 0;

}  // namespace dynform_modes

// With an item its tag chooses (0 tick chart, 1 minute chart); without one
// (the page and the main window) the mode toggles.
void TRendForm::N16Click(TObject *Sender) {
  if (IsIndexInstrument()) return;
  Trend.KeepLastDayOnly();
  const auto *item = dynamic_cast<const TMenuItem *>(Sender);
  const bool toTick = item != nullptr ? item->Tag == dynform_modes::kTickTag : (Attr.ModeFlags & kTrendTickMode) == 0;
  if (toTick) {
    RebuildTabs(false);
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
      CTickData &day = *Trend.Day(Trend.DayCount() - 1);
      day.SetDate(CurrentTradeDate());
      day.SetHistory(false);
    }
  }
  if (TabChooser->Tabs->Count > 0) TabChooser->TabIndex = 0;
  FreeOverlays();
  ForgetOverlayHistory();
  CrossHair = false;
  RefreshChart(1);
  SyncToolbar();
  for (TMenuItem *overlayItem : {N13, N14, N15}) overlayItem->Visible = !toTick;
}
