/*
 * Routes each subclassed scroll bar's messages through ScrollBarWndProc, which sets
 * ScrollInProgress on a left-button press and, when the mouse capture passes to another window,
 * clears it and posts one rebuild request to the main window before forwarding the message to the
 * procedure saved in ScrollBarProcMap.
 */
#include "quotetable/ScrollBarProc/ScrollBarProc.h"

#include "core/base/WindowMessages.h"
#include "platform/user/Message.h"
#include "views/base/MainFrameServices.h"

uint8_t ScrollInProgress = 0;

namespace {
constexpr int kScrollBarProcNodesPerBlock = 10;
constexpr unsigned int kScrollBarProcBuckets = 17;
}  // namespace

ScrollBarProcTable::ScrollBarProcTable() : EMap<HWND, WNDPROC>(kScrollBarProcNodesPerBlock) {
  InitTable(kScrollBarProcBuckets, false);
}

ScrollBarProcTable ScrollBarProcMap;

namespace {

void AskForSubscriptionRebuild() {
  const MainFrameServices *host = GetMainFrameServices();
  if (host != nullptr && host->MainWindow() != nullptr) {
    PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
  }
}

}  // namespace

LRESULT ScrollBarWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (Msg == WM_LBUTTONDOWN) ScrollInProgress = 1;
  // lParam names the window gaining the capture; a bar that keeps the capture is not ending a
  // drag.
  if (Msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lParam) != hWnd) {
    ScrollInProgress = 0;
    AskForSubscriptionRebuild();
  }
  WNDPROC previous = nullptr;
  // A window with no saved procedure gets 0 and no default handling.
  if (!ScrollBarProcMap.Lookup(hWnd, previous)) return 0;
  const LRESULT result = CallWindowProcA(previous, hWnd, Msg, wParam, lParam);
  // A bar destroyed while subclassed leaves no entry behind for a later
  // window that gets its handle.
  if (Msg == WM_NCDESTROY) ScrollBarProcMap.RemoveKey(hWnd);
  return result;
}

bool SubclassScrollBar(HWND bar) {
  if (bar == nullptr) return false;
  WNDPROC previous = nullptr;
  if (ScrollBarProcMap.Lookup(bar, previous)) return true;
  // The entry is made before the swap so that a failed SetWindowLongPtrA, which returns 0, is
  // undone by removing it again.
  WNDPROC &slot = ScrollBarProcMap.GetOrAdd(bar);
  const LONG_PTR old = SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScrollBarWndProc));
  if (old == 0) {
    ScrollBarProcMap.RemoveKey(bar);
    return false;
  }
  slot = reinterpret_cast<WNDPROC>(old);
  return true;
}

void UnsubclassScrollBar(HWND bar) {
  WNDPROC previous = nullptr;
  if (bar == nullptr || !ScrollBarProcMap.Lookup(bar, previous)) return;
  SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  ScrollBarProcMap.RemoveKey(bar);
}
