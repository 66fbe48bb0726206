/*
 * Runs the control's own mouse handling first; then a left click focuses it and, inside the open
 * line's rectangle (right and bottom edges excluded), opens the address, as Enter does.
 */
#include "info/InfoBrowser.h"

#include "info/InfoLinks.h"

void TInfoBrowser::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The control's own handling, less its opening: the focus only.
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (CanFocus()) SetFocus();
  const RECT open = OpenLineRect();
  if (X >= open.left && X < open.right && Y >= open.top && Y < open.bottom) OpenAddress();
}

bool TInfoBrowser::DoKeyDown(WORD &Key, TShiftState Shift) {
  if (Key == VK_RETURN) {
    OpenAddress();
    // Enter is consumed so that the base handling never sees it.
    Key = 0;
    return false;
  }
  return TCustomControl::DoKeyDown(Key, Shift);
}

void TInfoBrowser::OpenAddress() {
  if (LocationURL().empty()) return;
  OpenInfoLink(HandleAllocated() ? static_cast<HWND>(Handle) : nullptr, LocationURL());
}
