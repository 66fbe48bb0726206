#include "frame/pages/PageSteps.h"

int CyclePageIndex(int current, int count, bool backwards) {
  if (count <= 0) return -1;
  if (backwards) return current <= 0 ? count - 1 : current - 1;
  return current >= count - 1 ? 0 : current + 1;
}

bool InPageDropZone(const RECT &button, POINT point, bool tall) {
  if (point.x < button.left || point.x >= button.right || point.y < button.top || point.y >= button.bottom)
    return false;
  return tall ? point.y >= button.bottom - kDropZoneTall : point.x >= button.right - kDropZoneWide;
}
