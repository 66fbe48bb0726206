// The quote tables' vertical scroll bars run under ScrollBarWndProc: it
// notes a drag starting and, when the bar loses the mouse capture, asks the
// main window for one subscription rebuild (2626) instead of one per moved
// row. Every subclassed bar's previous window procedure is kept in
// ScrollBarProcMap under the bar's window. GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/EMap.h"
#include "platform/user/Window.h"

// Set while a scroll-bar drag or a scrolling key is under way: no
// subscription rebuild is asked for meanwhile.
extern uint8_t ScrollInProgress;

// Bar window -> its previous window procedure: 17 buckets, nodes 10 at a
// time; all storage goes with the last entry.
class ScrollBarProcTable : public EMap<HWND, WNDPROC> {
 public:
  ScrollBarProcTable();
  // Whether the bucket table or any node block is allocated.
  bool HoldsStorage() const { return m_table != nullptr || m_blocks != nullptr; }
  int Count() const { return m_count; }
};

extern ScrollBarProcTable ScrollBarProcMap;

// The window procedure put under the quote tables' vertical scroll bars.
LRESULT ScrollBarWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// Puts ScrollBarWndProc under bar and keeps its previous procedure; true
// when the bar runs under it (also when it already did).
bool SubclassScrollBar(HWND bar);
// Gives bar its previous procedure back and forgets it; nothing for a bar
// that is not subclassed.
void UnsubclassScrollBar(HWND bar);
