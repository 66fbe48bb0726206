// TTechForm: zone statistics of the visible bars, or of a dragged zone.
#include "chart/Techfm/ChartDialogs.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Zonestat/Zonestat.h"
#include "market/calendar/ReferMgr.h"

void TTechForm::NZoneStatClick(TObject *) {
  // Nothing happens while a zone dialog is open or when there are no bars. The zone runs from the
  // first visible bar's time, or the last slot if that index is past the axis, to the last
  // time-axis entry.
  if (ActiveZoneStatDlg != nullptr || TimeAxisCount == 0) return;
  ShowZoneStat(TimeAxis[FirstVisibleBar() < TimeAxisCount ? FirstVisibleBar() : TimeAxisCount - 1],
               TimeAxis[TimeAxisCount - 1]);
}

void TTechForm::ShowZoneStat(uint32_t start, uint32_t end) {
  // Checked again because ShowZoneStat is also reached without NZoneStatClick, for example from a
  // dragged zone.
  if (ActiveZoneStatDlg != nullptr) return;
  if (const CReferMgr *refer = CReferMgr::Instance()) {
    // Both ends are converted from market to display minute stamps; without a CReferMgr instance
    // they pass through unchanged.
    start = refer->MarketToDisplayStamp(Attr.Instrument.market, PackedMinuteStamp(start)).value;
    end = refer->MarketToDisplayStamp(Attr.Instrument.market, PackedMinuteStamp(end)).value;
  }
  uint8_t seriesType = 0;
  uint32_t period = 0;
  SeriesTypeOfPeriod(seriesType, period);
  {
    ChartModalScope modal;
    TZoneStatDlg dialog(Handle, Attr.Instrument, &BarCount, end, start, &Bars, seriesType);
    // ActiveZoneStatDlg points at the stack dialog only while it runs, and is cleared before the
    // dialog is destroyed.
    ActiveZoneStatDlg = &dialog;
    dialog.ShowModal();
    ActiveZoneStatDlg = nullptr;
  }
  // The dragged zone is cleared, then the chart is repainted, the screen redrawn and the info
  // panel updated, so no zone highlight remains after the dialog.
  ZoneStart = 0;
  ZoneEnd = 0;
  PaintTechChart();
  RedrawScreen(true);
  UpdateInfoPanel();
}
