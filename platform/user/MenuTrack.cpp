// The menu loop: opening and closing popups, the mouse and the keyboard
// while a popup menu is tracked, and the item rectangles of open menus.
#include <algorithm>

#include "platform/kernel/Win32.h"
#include "platform/user/Hook.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/MenuInternal.h"
#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/user/Window.h"

namespace menu_internal {
namespace {

// Points at the stack Tracking of the TrackPopupMenuEx running on this thread: one loop per
// thread, null when none.
thread_local Tracking *current = nullptr;

// The work area is the full screen size from the system metrics.
RECT WorkArea() {
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// Opens `menu` as a new level: the owner prepares it, its window is made,
// sized, placed and shown. For a submenu `parentLevel` is the level and
// `item` the index of the item it opens from.
bool OpenLevel(Tracking &t, HMENU menu, int parentLevel, int item, POINT at) {
  // Sent before the menu is checked, so the owner can fill an empty menu here. lParam is the item
  // index for a submenu and 0 for the root.
  if (t.notify())
    SendMessageA(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                 MAKELPARAM(parentLevel < 0 ? 0 : item, FALSE));
  MenuObject *m = FindMenu(menu);
  // t.done catches a loop that was ended from inside that handler.
  if (m == nullptr || m->items.empty() || t.done) return false;
  RegisterMenuWindowClass();
  Level lv;
  lv.menu = menu;
  t.levels.push_back(lv);
  HWND wnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MENU_WINDOW_CLASS, "",
                             WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS, 0, 0, 0, 0, t.owner, nullptr,
                             nullptr, nullptr);
  if (wnd == nullptr) {
    t.levels.pop_back();
    return false;
  }
  t.levels.back().wnd = wnd;
  // Sizes the window to its items; the size is then read back from the window rectangle.
  SendMessageA(wnd, MN_SIZEWINDOW, 1, 0);
  RECT wr;
  GetWindowRect(wnd, &wr);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  RECT work = WorkArea();
  int x, y;
  if (parentLevel < 0) {
    x = at.x;
    y = at.y;
    if (t.flags & TPM_RIGHTALIGN)
      x -= w;
    else if (t.flags & TPM_CENTERALIGN)
      x -= w / 2;
    if (t.flags & TPM_BOTTOMALIGN)
      y -= h;
    else if (t.flags & TPM_VCENTERALIGN)
      y -= h / 2;
    // Past the right or bottom edge the menu opens the other way.
    if (x + w > work.right && !(t.flags & (TPM_RIGHTALIGN | TPM_CENTERALIGN))) x = at.x - w;
    if (y + h > work.bottom && !(t.flags & (TPM_BOTTOMALIGN | TPM_VCENTERALIGN))) y = at.y - h;
  } else {
    // Lines up the submenu's first item with the parent item: parent top 100, item top 43 and own
    // item area top 3 give y = 140. x overlaps the parent frame by 3 pixels, and the submenu flips
    // to the left side if it would pass the right edge.
    const Level &p = t.levels[static_cast<size_t>(parentLevel)];
    RECT pr;
    GetWindowRect(p.wnd, &pr);
    RECT ir = static_cast<size_t>(item) < p.rects.size() ? p.rects[static_cast<size_t>(item)]
                                                           : p.itemArea;
    RECT myArea = t.levels.back().itemArea;
    x = pr.right - 3;
    y = pr.top + ir.top - myArea.top;
    if (x + w > work.right) x = pr.left - w + 3;
  }
  // The upper bound never falls below the lower, so a window wider than the screen is pinned to
  // the left edge.
  x = Clamp(x, work.left, std::max(work.left, work.right - w));
  y = Clamp(y, work.top, std::max(work.top, work.bottom - h));
  SetWindowPos(wnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  // SW_SHOWNA shows the window without activating it. UpdateWindow paints it before the loop
  // waits.
  ShowWindow(wnd, SW_SHOWNA);
  UpdateWindow(wnd);
  return true;
}

// Copies the level because pop_back frees it. Closing the root sets closing before the
// notification and releases the capture put on the root window.
void CloseDeepest(Tracking &t) {
  if (t.levels.empty()) return;
  Level lv = t.levels.back();
  bool root = t.levels.size() == 1;
  if (root) t.closing = true;
  if (t.notify())
    SendMessageA(t.owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(lv.menu), 0);
  if (root && GetCapture() == lv.wnd) ReleaseCapture();
  DestroyWindow(lv.wnd);
  t.levels.pop_back();
}

void CloseAbove(Tracking &t, size_t level) {
  while (t.levels.size() > level + 1) CloseDeepest(t);
}

// Deeper levels close first, so selecting in a parent closes its open submenu. The selection
// itself happens only through MN_SELECTITEM.
void Select(Tracking &t, size_t level, int index) {
  CloseAbove(t, level);
  if (level < t.levels.size())
    SendMessageA(t.levels[level].wnd, MN_SELECTITEM, static_cast<WPARAM>(index), 0);
}

const Item *ItemAt(const Level &lv, int index) {
  MenuObject *m = FindMenu(lv.menu);
  if (m == nullptr || index < 0 || static_cast<size_t>(index) >= m->items.size()) return nullptr;
  return &m->items[static_cast<size_t>(index)];
}

// Opens the submenu of the selected item of `level`; with `first` its first
// selectable item is selected.
void OpenSub(Tracking &t, size_t level, bool first) {
  Level &lv = t.levels[level];
  const Item *it = ItemAt(lv, lv.selected);
  // A grayed or disabled submenu item does not open. A submenu that is already open for this item
  // is kept.
  if (it == nullptr || it->sub == nullptr || (it->state & MFS_GRAYED)) return;
  if (t.levels.size() > level + 1 && t.levels[level + 1].menu == it->sub) return;
  CloseAbove(t, level);
  if (!OpenLevel(t, it->sub, static_cast<int>(level), lv.selected, POINT{0, 0}) || !first) return;
  MenuObject *m = FindMenu(t.levels.back().menu);
  for (size_t i = 0; m != nullptr && i < m->items.size(); ++i)
    if (Selectable(m->items[i])) {
      Select(t, t.levels.size() - 1, static_cast<int>(i));
      break;
    }
}

// Only records the choice; the loop ends when it next checks done.
void Choose(Tracking &t, const Item &it) {
  t.chosen = it.id;
  t.done = true;
}

// Activates the selected item of the deepest level: opens its submenu or
// chooses it.
void Activate(Tracking &t, size_t level) {
  const Item *it = ItemAt(t.levels[level], t.levels[level].selected);
  if (it == nullptr || !Selectable(*it)) return;
  if (it->sub != nullptr)
    OpenSub(t, level, true);
  else
    Choose(t, *it);
}

// Wraps around and skips unselectable items. With nothing selected, down starts at item 0 and up
// at the last. Example: with four items and item 3 selected, step 1 selects item 0.
void MoveSelection(Tracking &t, int step) {
  size_t level = t.levels.size() - 1;
  Level &lv = t.levels[level];
  MenuObject *m = FindMenu(lv.menu);
  if (m == nullptr || m->items.empty()) return;
  int n = static_cast<int>(m->items.size());
  int i = lv.selected;
  if (i < 0) i = step > 0 ? -1 : n;
  for (int k = 0; k < n; ++k) {
    i = ((i + step) % n + n) % n;
    if (Selectable(m->items[static_cast<size_t>(i)])) {
      Select(t, level, i);
      return;
    }
  }
}

// Compares upper-cased mnemonics in the deepest level. A single match is selected and activated.
// With several matches, the sorted hits and upper_bound pick the next one and wrap: hits {1, 4}
// with item 1 selected selects 4, then 1.
void Accelerator(Tracking &t, char ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  size_t level = t.levels.size() - 1;
  MenuObject *m = FindMenu(t.levels[level].menu);
  if (m == nullptr) return;
  std::vector<int> hits;
  for (size_t i = 0; i < m->items.size(); ++i)
    if (!(m->items[i].type & MFT_SEPARATOR) && Mnemonic(m->items[i].text) == ch)
      hits.push_back(static_cast<int>(i));
  if (hits.empty()) return;
  if (hits.size() == 1) {
    Select(t, level, hits[0]);
    if (!t.levels.empty()) Activate(t, level);
    return;
  }
  // Several items share the letter: each press selects the next.
  int sel = t.levels[level].selected;
  auto next = std::upper_bound(hits.begin(), hits.end(), sel);
  Select(t, level, next == hits.end() ? hits[0] : *next);
}

// Characters go to the mnemonic search, and unhandled keys go to TranslateMessage, whose WM_CHAR
// comes back through the loop. Left and Escape close only a submenu; Escape at the root dismisses,
// as Alt and F10 do.
void HandleKey(Tracking &t, const MSG &m) {
  if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
    Accelerator(t, static_cast<char>(m.wParam));
    return;
  }
  if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return;
  size_t level = t.levels.size() - 1;
  switch (m.wParam) {
    case VK_DOWN: MoveSelection(t, 1); break;
    case VK_UP: MoveSelection(t, -1); break;
    case VK_RIGHT: OpenSub(t, level, true); break;
    case VK_LEFT:
      if (level > 0) CloseDeepest(t);
      break;
    case VK_ESCAPE:
      if (level > 0)
        CloseDeepest(t);
      else
        t.done = true;
      break;
    case VK_RETURN: Activate(t, level); break;
    case VK_MENU:
    case VK_F10: t.done = true; break;
    default: TranslateMessage(&m); break;
  }
}

// The level and item under a screen point: -1 for none.
void HitTest(const Tracking &t, POINT pt, int &level, int &item) {
  level = item = -1;
  for (size_t i = t.levels.size(); i-- > 0;) {
    RECT wr;
    GetWindowRect(t.levels[i].wnd, &wr);
    if (pt.x < wr.left || pt.x >= wr.right || pt.y < wr.top || pt.y >= wr.bottom) continue;
    level = static_cast<int>(i);
    POINT local{pt.x - wr.left, pt.y - wr.top};
    const auto &rects = t.levels[i].rects;
    for (size_t k = 0; k < rects.size(); ++k) {
      const RECT &r = rects[k];
      if (local.x >= r.left && local.x < r.right && local.y >= r.top && local.y < r.bottom) {
        item = static_cast<int>(k);
        break;
      }
    }
    return;
  }
}

void HandleMouse(Tracking &t, const MSG &m) {
  POINT pt{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
  // Coordinates arrive relative to m.hwnd; HitTest needs screen points.
  if (m.hwnd != nullptr) ClientToScreen(m.hwnd, &pt);
  int level, item;
  HitTest(t, pt, level, item);
  bool rightButtons = (t.flags & TPM_RIGHTBUTTON) != 0;
  switch (m.message) {
    case WM_MOUSEMOVE: {
      if (level < 0) return;
      size_t lvl = static_cast<size_t>(level);
      const Item *it = ItemAt(t.levels[lvl], item);
      if (it == nullptr || (it->type & MFT_SEPARATOR)) {
        // Between items: a submenu that is open stays with its item.
        if (t.levels.size() == lvl + 1) Select(t, lvl, -1);
        return;
      }
      if (t.levels[lvl].selected != item) Select(t, lvl, item);
      // Select's messages run window code, so the level is checked again before use.
      if (lvl >= t.levels.size()) return;
      it = ItemAt(t.levels[lvl], item);
      if (it != nullptr && it->sub != nullptr) OpenSub(t, lvl, false);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      if (level < 0) {
        t.done = true;  // a click outside every menu dismisses it
        return;
      }
      // A press only selects, and opens a submenu; choosing happens on release.
      if (item >= 0) {
        size_t lvl = static_cast<size_t>(level);
        if (t.levels[lvl].selected != item) Select(t, lvl, item);
        const Item *it = lvl < t.levels.size() ? ItemAt(t.levels[lvl], item) : nullptr;
        if (it != nullptr && it->sub != nullptr) OpenSub(t, lvl, false);
      }
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      // A right-button release chooses only with TPM_RIGHTBUTTON.
      if (m.message == WM_RBUTTONUP && !rightButtons) return;
      if (level < 0 || item < 0) return;
      const Item *it = ItemAt(t.levels[static_cast<size_t>(level)], item);
      if (it != nullptr && it->sub == nullptr && Selectable(*it)) Choose(t, *it);
      return;
    }
    default: return;
  }
}

bool IsMouse(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }
bool IsKey(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

// Each turn polls the queue, sends WM_ENTERIDLE once when it is empty and polls again, then blocks
// in GetMessage. WH_MSGFILTER hooks see each message through CallMsgFilterA and can swallow it.
// Mouse and key messages are handled here and never dispatched.
void RunLoop(Tracking &t) {
  while (!t.done && !t.levels.empty()) {
    MSG m;
    bool have = PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) != FALSE;
    if (!have && t.notify()) {
      SendMessageA(t.owner, WM_ENTERIDLE, MSGF_MENU,
                   reinterpret_cast<LPARAM>(t.levels.back().wnd));
      // The idle handler may have ended the loop.
      if (t.done || t.levels.empty()) break;
      have = PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) != FALSE;
    }
    if (!have && GetMessageA(&m, nullptr, 0, 0) < 0) break;
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));  // the outer loop ends too
      t.done = true;
      break;
    }
    if (CallMsgFilterA(&m, MSGF_MENU)) continue;
    if (IsMouse(m.message))
      HandleMouse(t, m);
    else if (IsKey(m.message))
      HandleKey(t, m);
    else
      DispatchMessageA(&m);
    if (!IsWindow(t.owner)) t.done = true;
  }
}

}  // namespace

Tracking *CurrentTracking() { return current; }

Level *LevelOfWindow(HWND wnd) {
  if (current == nullptr || wnd == nullptr) return nullptr;
  for (Level &lv : current->levels)
    if (lv.wnd == wnd) return &lv;
  return nullptr;
}

// Skips levels whose window doesn't exist yet, so callers never repaint a null window.
Level *LevelOfMenu(HMENU menu) {
  if (current == nullptr) return nullptr;
  for (Level &lv : current->levels)
    if (lv.menu == menu && lv.wnd != nullptr) return &lv;
  return nullptr;
}

}  // namespace menu_internal

using namespace menu_internal;

// lptpm is ignored. current points at this frame's Tracking, and a normal return clears it before
// Guard runs, so Guard acts only during exception unwinding. All levels close before the final
// WM_MENUSELECT and WM_EXITMENULOOP. Without TPM_RETURNCMD, WM_COMMAND is posted, so the owner
// handles it after this call returns.
BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS) {
  if (FindMenu(hMenu) == nullptr) return FALSE;
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (current != nullptr) {
    SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
    return FALSE;
  }
  Tracking t;
  t.owner = hwnd;
  t.flags = uFlags;
  current = &t;
  // A handler that throws through the loop leaves no loop state behind.
  struct Guard {
    Tracking &t;
    ~Guard() {
      if (current != &t) return;
      for (Level &lv : t.levels) DestroyWindow(lv.wnd);
      current = nullptr;
    }
  } guard{t};
  if (t.notify()) {
    SendMessageA(hwnd, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageA(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
  }
  if (OpenLevel(t, hMenu, -1, 0, POINT{x, y})) {
    // Capture on the root window lets the loop see clicks outside every menu, which dismiss it.
    SetCapture(t.levels.front().wnd);
    RunLoop(t);
  }
  t.done = true;
  while (!t.levels.empty()) CloseDeepest(t);
  if (t.notify()) {
    SendMessageA(hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageA(hwnd, WM_EXITMENULOOP, TRUE, 0);
  }
  current = nullptr;
  if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(t.chosen);
  if (t.chosen != 0) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(t.chosen, 0), 0);
  return TRUE;
}

// nReserved and prcRect are ignored.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT *) {
  return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

// current is thread-local, so only the calling thread's loop ends. WM_NULL with no window goes to
// this thread's queue and wakes a blocked GetMessage.
BOOL EndMenu() {
  if (current == nullptr) return FALSE;
  current->done = true;
  PostMessageA(nullptr, WM_NULL, 0, 0);  // wakes the loop
  return TRUE;
}

// Item rectangles are stored in window coordinates and shifted by the window origin: {3, 3, 100,
// 21} in a window at (200, 150) becomes {203, 153, 300, 171}.
BOOL GetMenuItemRect(HWND, HMENU hMenu, UINT uItem, LPRECT lprcItem) {
  Level *lv = LevelOfMenu(hMenu);
  if (lv == nullptr || lprcItem == nullptr || uItem >= lv->rects.size()) return FALSE;
  RECT wr;
  GetWindowRect(lv->wnd, &wr);
  RECT r = lv->rects[uItem];
  *lprcItem = RECT{r.left + wr.left, r.top + wr.top, r.right + wr.left, r.bottom + wr.top};
  return TRUE;
}
