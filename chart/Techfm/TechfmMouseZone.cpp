// TTechForm: the time-axis drag that scrolls the bars, and the end of a
// zone selection: its menu, the zoom into the zone (区间放大) and the zone
// statistics (区间统计).
#include <algorithm>
#include <cstdlib>

#include "chart/Techfm/ChartDialogs.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "market/calendar/ReferMgr.h"
#include "platform/user/Cursor.h"
#include "platform/user/Menu.h"

namespace techfm_mouse_zone {

// A zone must span more than this many pitches to offer its menu or zoom.
constexpr double kSmallestZone = 4.0;
// Share of the plot the newest bars fill when the chart follows them.
constexpr double kAutoFill = 0.93;
constexpr int kZoomCommand = 1;
constexpr int kStatCommand = 2;

}  // namespace techfm_mouse_zone

// ------------------------------------------------------------------ time-axis drag

// Each whole pitch the pointer travels scrolls one bar: to the right older
// bars come into view. The first step from the automatic position only pins
// FirstBar there; reaching the oldest bar asks the agent for older history;
// coming back to the automatic position follows the newest bar again.
void TTechForm::ScrollByAxis(int x) {
  namespace tz = techfm_mouse_zone;
  const double pitch = BarPitchAt(ZoomLevel);
  const int d = x - DragPoint.x;
  if (pitch > std::abs(d)) return;
  const auto n = static_cast<int64_t>(d / pitch);
  const auto automatic = [this, pitch] {
    const auto fit = static_cast<int64_t>(PlotWidth() * tz::kAutoFill / pitch);
    return std::max<int64_t>(static_cast<int64_t>(TimeAxisCount) - fit, 0);
  };
  const int64_t a = automatic();
  bool repaint = false;
  if (FirstBar == -1) {
    if (n > 0 && a != 0) {
      FirstBar = static_cast<int32_t>(a);
      if (n >= a) {
        LoadSeries(false, false, 1);
        RecalcIndicators(nullptr, false);
      }
      if (static_cast<uint32_t>(FirstBar) >= TimeAxisCount) FirstBar = -1;
      repaint = true;
    }
  } else if (n < 1) {
    const int64_t next = static_cast<int64_t>(FirstBar) - n;
    FirstBar = next >= automatic() ? -1 : static_cast<int32_t>(next);
    repaint = true;
  } else if (FirstBar > 0) {
    FirstBar = static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(FirstBar) - n, 0));
    repaint = true;
  }
  if (repaint) {
    PaintTechChart();
    RedrawScreen(true);
  }
  const auto moved = static_cast<int>(static_cast<double>(n) * pitch);
  DragPoint.x = moved == 0 ? x : DragPoint.x + moved;
}

// ------------------------------------------------------------------ zone selection

// The selection ends before its menu or dialog runs, so that input those
// loops pass on finds no gesture under way; its rectangle stays on the
// window until the repaint that follows.
void TTechForm::EndZoneSelection(int x) {
  namespace tz = techfm_mouse_zone;
  ClipCursor(nullptr);
  const double bars = std::abs(SelectStart.x - x) / BarPitchAt(ZoomLevel);
  if (bars <= tz::kSmallestZone) {
    DrawSelectionFrame(nullptr);
    Selecting = false;
    SelectDrawn = false;
    return;
  }
  const bool drawn = SelectDrawn;
  Selecting = false;
  SelectDrawn = false;
  const int choice = drawn ? ZoneMenuChoice() : tz::kZoomCommand;
  if (choice == tz::kZoomCommand) {
    ZoomToZone(x);
  } else if (choice == tz::kStatCommand) {
    ShowZoneStatistics(x);
  } else {
    Invalidate();
  }
}

// The zone's menu at the moving corner: 区间放大, and 区间统计 when nothing
// is laid over the chart; 0 when the menu was dismissed.
int TTechForm::ZoneMenuChoice() const {
  namespace tz = techfm_mouse_zone;
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return 0;
  AppendMenuA(menu, MF_STRING, tz::kZoomCommand, "区间放大 (&Z)");
  if (Overlays == nullptr) AppendMenuA(menu, MF_STRING, tz::kStatCommand, "区间统计 (&S)");
  POINT at = SelectCurrent;
  ::ClientToScreen(Handle, &at);
  const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, Handle, nullptr);
  DestroyMenu(menu);
  return chosen;
}

// The zoom level whose pitch is the largest not above plot width / bars,
// with the zone's first bar at the left edge unless the automatic placement
// already shows it.
void TTechForm::ZoomToZone(int x) {
  const double pitch = BarPitchAt(ZoomLevel);
  const double bars = std::abs(SelectStart.x - x) / pitch;
  const int left = std::min(static_cast<int>(SelectStart.x), x) - PlotLeft(PaneRect[0]);
  const int64_t first = std::max<int64_t>(static_cast<int64_t>(left / pitch), 0) + FirstVisibleBar();
  const double wanted = PlotWidth() / bars;
  int z = kZoomLevels - 1;
  while (z >= 0 && BarPitchAt(z) > wanted) --z;
  ZoomLevel = std::max(z, 0);
  FirstBar = -1;
  if (static_cast<int64_t>(FirstVisibleBar()) > first) FirstBar = static_cast<int32_t>(first);
  PaintTechChart();
  Invalidate();
}

// The statistics of the bars under the zone's two edges, in display time;
// the shading the dialog asked for goes when it closes.
void TTechForm::ShowZoneStatistics(int x) {
  if (TimeAxisCount > 0) {
    const auto last = static_cast<int64_t>(TimeAxisCount) - 1;
    const auto positionUnder = [this, last](int px) {
      const int left = px - PlotLeft(PaneRect[0]);
      const int64_t offset = left < 0 ? 0 : static_cast<int64_t>(left / BarPitchAt(ZoomLevel));
      return std::min<int64_t>(static_cast<int64_t>(FirstVisibleBar()) + offset, last);
    };
    PackedMinuteStamp start(TimeAxis[positionUnder(std::min(static_cast<int>(SelectStart.x), x))]);
    PackedMinuteStamp end(TimeAxis[positionUnder(std::max(static_cast<int>(SelectStart.x), x))]);
    // The dialog takes the stamps in display time and clears the shading.
    ShowZoneStat(start.value, end.value);
    return;
  }
  ZoneStart = ZoneEnd = 0;
  PaintTechChart();
  RedrawScreen(true);
  UpdateInfoPanel();
  Invalidate();
}
