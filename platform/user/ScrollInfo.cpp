/*
 * Keeps the range, page and position of a window's SB_HORZ and SB_VERT bars in its Window entry,
 * read and written under the table lock. SB_CTL goes to the control as a message instead.
 * SetScrollInfo applies the masked fields, Settle clamps them, and any invalidation happens after
 * the lock is released.
 */
#include "platform/user/ScrollInfo.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "platform/kernel/Handles.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

namespace {

bool ValidInfo(int bar, const SCROLLINFO *si) {
  return bar >= SB_HORZ && bar <= SB_CTL && si != nullptr && si->cbSize == sizeof(SCROLLINFO);
}

DWORD StyleOf(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// The page within the range, the position within what the page leaves.
void Settle(WindowScrollBar &b) {
  // Works in int64_t because max - min + 1 can exceed int. For example, min 0, max 99 and page 10
  // give span 100 and last 90, so pos is clamped to 0..90. A page of 200 is cut to 100, which
  // leaves last 0.
  int64_t span = static_cast<int64_t>(b.max) - b.min + 1;
  b.page = static_cast<UINT>(std::min<int64_t>(b.page, span));
  int64_t last = b.page > 0 ? static_cast<int64_t>(b.max) - b.page + 1 : b.max;
  b.pos = static_cast<int>(std::clamp<int64_t>(b.pos, b.min, std::max<int64_t>(last, b.min)));
}

void Apply(WindowScrollBar &b, const SCROLLINFO &si) {
  if (si.fMask & SIF_RANGE) {
    b.min = si.nMin;
    // A maximum below the minimum collapses to the minimum, so the span is at least 1.
    b.max = std::max(si.nMin, si.nMax);
  }
  if (si.fMask & SIF_PAGE) b.page = si.nPage;
  if (si.fMask & SIF_POS) b.pos = si.nPos;
  Settle(b);
}

void Fill(SCROLLINFO &si, const WindowScrollBar &b) {
  if (si.fMask & SIF_RANGE) {
    si.nMin = b.min;
    si.nMax = b.max;
  }
  if (si.fMask & SIF_PAGE) si.nPage = b.page;
  if (si.fMask & SIF_POS) si.nPos = b.pos;
  // No drag is tracked here, so the track position reports the stored position.
  if (si.fMask & SIF_TRACKPOS) si.nTrackPos = b.pos;
}

}  // namespace

int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
  if (!ValidInfo(nBar, lpsi)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (nBar == SB_CTL) {
    return static_cast<int>(SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw ? TRUE : FALSE,
                                         reinterpret_cast<LPARAM>(lpsi)));
  }
  int pos;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(hwnd);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    WindowScrollBar &b = w->scroll[nBar];
    Apply(b, *lpsi);
    pos = b.pos;
  }
  // Runs after the guard's scope has ended, so the table lock is not held during invalidation.
  if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
  if (!ValidInfo(nBar, lpsi) || (lpsi->fMask & SIF_ALL) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (nBar == SB_CTL) {
    if (!IsWindow(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    return SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)) != 0 ? TRUE : FALSE;
  }
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = t.Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Reading a window bar needs its style, while SetScrollInfo stores values regardless of it.
  if ((w->style & StyleOf(nBar)) == 0) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return FALSE;
  }
  Fill(*lpsi, w->scroll[nBar]);
  return TRUE;
}
