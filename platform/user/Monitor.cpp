/*
 * Answers monitor queries from a display list that CurrentDisplays rebuilds on every call, from
 * the presenter or else as one screen-sized display. Pick gives the rectangle to the display it
 * overlaps most; with no overlap the flag picks the first display, null, or the display at the
 * smallest gap. A handle is the list index plus one, so GetMonitorInfoA maps it back into the
 * current list and reports the first entry as primary.
 */
#include "platform/user/Monitor.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/kernel/Handles.h"
#include "platform/user/Presenter.h"
#include "platform/user/SysColors.h"

namespace zk_monitor {

bool HasArea(const RECT &r) { return r.right > r.left && r.bottom > r.top; }

// The displays as the presenter reports them, or the one of the screen.
std::vector<Presenter::Display> CurrentDisplays() {
  std::vector<Presenter::Display> displays;
  Presenter *p = GetPresenter();
  if (p != nullptr && p->GetDisplays(&displays)) {
    // Displays without area are dropped; a display whose work area is empty uses its whole bounds
    // as its work area.
    std::erase_if(displays, [](const Presenter::Display &d) { return !HasArea(d.bounds); });
    for (Presenter::Display &d : displays) {
      if (!HasArea(d.work)) d.work = d.bounds;
    }
    // When the presenter fails or every display was dropped, this falls through to a single
    // screen-sized display.
    if (!displays.empty()) return displays;
  }
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT work = screen;
  RECT given{};
  if (p != nullptr && p->GetWorkArea(&given) && HasArea(given)) work = given;
  return {Presenter::Display{screen, work}};
}

int64_t OverlapArea(const RECT &a, const RECT &b) {
  int64_t w = int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
  int64_t h = int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// The squared distance between two rectangles that do not meet.
int64_t GapSquared(const RECT &a, const RECT &b) {
  // The +1 measures from the last pixel inside one rectangle to the first pixel of the other, as
  // right and bottom are exclusive: a={0,0,10,10}, b={15,0,20,10} gives dx=6, dy=0, so 36.
  int64_t dx = std::max<int64_t>({0, int64_t{b.left} - a.right + 1, int64_t{a.left} - b.right + 1});
  int64_t dy = std::max<int64_t>({0, int64_t{b.top} - a.bottom + 1, int64_t{a.top} - b.bottom + 1});
  return dx * dx + dy * dy;
}

// Adding one keeps the first display's handle from being null.
HMONITOR HandleOf(size_t index) { return reinterpret_cast<HMONITOR>(index + 1); }

HMONITOR Pick(const RECT &r, DWORD flags) {
  const std::vector<Presenter::Display> displays = CurrentDisplays();
  size_t best = 0;
  int64_t bestArea = 0;
  for (size_t i = 0; i < displays.size(); ++i) {
    int64_t area = OverlapArea(r, displays[i].bounds);
    // Only a strictly larger overlap replaces the best, so ties go to the earlier display.
    if (area > bestArea) {
      best = i;
      bestArea = area;
    }
  }
  if (bestArea > 0) return HandleOf(best);
  if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(0);
  // Any flag other than the two named ones, MONITOR_DEFAULTTONULL included, gives null.
  if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
  int64_t bestGap = INT64_MAX;
  for (size_t i = 0; i < displays.size(); ++i) {
    int64_t gap = GapSquared(r, displays[i].bounds);
    if (gap < bestGap) {
      best = i;
      bestGap = gap;
    }
  }
  return HandleOf(best);
}

}  // namespace zk_monitor

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) {
  // As a 1x1 rectangle, the point overlaps a display only when it lies in [left,right) and
  // [top,bottom).
  return zk_monitor::Pick(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1}, dwFlags);
}

HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags) {
  if (lprc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!zk_monitor::HasArea(*lprc)) return MonitorFromPoint(POINT{lprc->left, lprc->top}, dwFlags);
  return zk_monitor::Pick(*lprc, dwFlags);
}

BOOL GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  if (lpmi == nullptr || lpmi->cbSize != sizeof(MONITORINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::vector<Presenter::Display> displays = zk_monitor::CurrentDisplays();
  const uintptr_t index = reinterpret_cast<uintptr_t>(hMonitor);
  // The index is checked against the list as it is now, so a handle stops being valid once the
  // display list shrinks below it.
  if (index == 0 || index > displays.size()) {
    SetLastError(ERROR_INVALID_MONITOR_HANDLE);
    return FALSE;
  }
  const Presenter::Display &d = displays[index - 1];
  lpmi->rcMonitor = d.bounds;
  lpmi->rcWork = d.work;
  lpmi->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}
