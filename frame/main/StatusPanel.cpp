/*
 * Paints through the skin callback when one is set, else as a plain TPanel.
 */
#include "frame/main/StatusPanel.h"

void TSkinStatusPanel::Paint() {
  if (!PaintBackground) {
    TPanel::Paint();
    return;
  }
  PaintBackground(Canvas->Handle, Width, Height);
}
