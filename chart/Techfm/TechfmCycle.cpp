// TTechForm: the time-cycle table over the main pane.
#include "chart/Techfm/CycleTable.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "platform/user/Paint.h"

// Drawn on the window (or the composition), never into the off-screen
// chart: its base is the cursor's bar, or the newest one.
void TTechForm::DrawCycleTable(HDC given) {
  uint32_t position = 0;
  if (!CycleTable || !CycleTableBasePosition(CursorBar, BarCount, TimeAxisCount, position)) return;
  HDC dc = given != nullptr ? given : GetDC(Handle);
  DrawTimeCycleTable(dc, PlotLeft(PaneRect[0]), PaneRect[0].top + kPaneTitleHeight,
                     CycleBaseDate(PackedMinuteStamp(TimeAxis[position])));
  if (given == nullptr) ReleaseDC(Handle, dc);
}
