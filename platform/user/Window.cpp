#include "platform/user/Window.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/kernel/Gbk.h"
#include "platform/kernel/Handles.h"
#include "platform/user/DragDropInternal.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Monitor.h"
#include "platform/user/PaintInternal.h"
#include "platform/user/Presenter.h"
#include "platform/user/SysColors.h"
#include "platform/user/WindowMove.h"
#include "platform/user/WindowTable.h"

namespace {

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// A window of the table, with the lock held; sets ERROR_INVALID_WINDOW_HANDLE
// when there is none.
Window *FindOrFail(WindowTable &t, HWND h) {
  Window *w = t.Find(h);
  if (w == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

bool ValidClassInfo(const WNDCLASSEXA &c) {
  return c.lpfnWndProc != nullptr && c.lpszClassName != nullptr && !IS_INTRESOURCE(c.lpszClassName) &&
         c.lpszClassName[0] != '\0' && c.cbClsExtra >= 0 && c.cbWndExtra >= 0 &&
         c.cbWndExtra <= 0x10000;
}

// Takes the window out of the table; its timers stop and its drop target
// is let go of.
void FreeWindow(HWND h) {
  PaintWindowGoing(h);
  DropTargetWindowGoing(h);
  std::shared_ptr<ThreadQueue> owner;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(h);
    if (w == nullptr) return;
    owner = w->queue;
    t.Remove(h);
  }
  RemoveWindowTimers(*owner, h);
}

// WM_DESTROY to the window, then to its children (each marked as being
// destroyed when its turn comes, so that its own DestroyWindow does nothing).
void SendDestroy(HWND h) {
  SendMessageA(h, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    if (Window *w = t.Find(h)) children = w->children;
  }
  for (HWND c : children) {
    {
      WindowTable &t = Windows();
      std::lock_guard<std::mutex> guard(t.lock);
      Window *cw = t.Find(c);
      if (cw == nullptr || cw->destroying) continue;
      cw->destroying = true;
    }
    SendDestroy(c);
  }
}

// WM_NCDESTROY to the children, then to the window, which then goes.
void SendNcDestroy(HWND h) {
  std::vector<HWND> children;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    if (Window *w = t.Find(h)) children = w->children;
  }
  for (HWND c : children) SendNcDestroy(c);
  if (!IsWindow(h)) return;
  SendMessageA(h, WM_NCDESTROY, 0, 0);
  FreeWindow(h);
}

// Focus and capture inside the tree of `root` go away before it is destroyed.
void TakeInputAway(ThreadQueue &q, HWND root) {
  HWND lostFocus = nullptr;
  HWND lostCapture = nullptr;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    if (q.focus != nullptr && (q.focus == root || t.IsDescendant(root, q.focus))) {
      lostFocus = q.focus;
      q.focus = nullptr;
    }
    if (t.capture != nullptr && (t.capture == root || t.IsDescendant(root, t.capture))) {
      lostCapture = t.capture;
      t.capture = nullptr;
    }
  }
  if (lostFocus) SendMessageA(lostFocus, WM_KILLFOCUS, 0, 0);
  if (lostCapture) SendMessageA(lostCapture, WM_CAPTURECHANGED, 0, 0);
  if (lostFocus) ReleaseCursorClipOnFocus(nullptr);
  ReleaseCursorClipOnCapture(lostCapture);
}

// Where a top-level window goes among the others: below the topmost ones
// unless it is topmost itself.
size_t TopInsertIndex(WindowTable &t, const std::vector<HWND> &list, bool topmost) {
  if (topmost) return 0;
  size_t i = 0;
  while (i < list.size()) {
    Window *o = t.Find(list[i]);
    if (o == nullptr || !(o->exStyle & WS_EX_TOPMOST)) break;
    ++i;
  }
  return i;
}

// Moves `w` in its sibling list as hWndInsertAfter asks; true when its place
// or its topmost state changed.
bool Reorder(WindowTable &t, Window &w, HWND after) {
  std::vector<HWND> &list = t.Siblings(w);
  auto pos = std::find(list.begin(), list.end(), w.hwnd);
  if (pos == list.end()) return false;
  size_t oldIndex = static_cast<size_t>(pos - list.begin());
  DWORD oldEx = w.exStyle;
  bool topLevel = w.parent == nullptr;
  intptr_t code = reinterpret_cast<intptr_t>(after);

  list.erase(pos);
  size_t index;
  if (code == 0 || (code == -1 && !topLevel)) {  // HWND_TOP
    index = topLevel ? TopInsertIndex(t, list, (w.exStyle & WS_EX_TOPMOST) != 0) : 0;
  } else if (code == 1) {  // HWND_BOTTOM
    if (topLevel) w.exStyle &= ~WS_EX_TOPMOST;
    index = list.size();
  } else if (code == -1) {  // HWND_TOPMOST
    w.exStyle |= WS_EX_TOPMOST;
    index = 0;
  } else if (code == -2) {  // HWND_NOTOPMOST
    if (topLevel && (w.exStyle & WS_EX_TOPMOST)) {
      w.exStyle &= ~WS_EX_TOPMOST;
      index = TopInsertIndex(t, list, false);
    } else {
      index = oldIndex;
    }
  } else {
    auto sibling = std::find(list.begin(), list.end(), after);
    index = sibling == list.end() ? oldIndex : static_cast<size_t>(sibling - list.begin()) + 1;
  }
  list.insert(list.begin() + static_cast<ptrdiff_t>(std::min(index, list.size())), w.hwnd);
  return index != oldIndex || w.exStyle != oldEx;
}

HWND ParentOrOwner(const Window &w) {
  if (w.parent != nullptr) return w.parent;
  return (w.style & WS_POPUP) ? w.owner : nullptr;
}

// Reads or writes a window value; `size` is 4 for the 32-bit forms.
LONG_PTR WindowLong(HWND h, int index, bool set, LONG_PTR value, size_t size) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, h);
  if (w == nullptr) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      if (set) w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      if (set) w->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    case GWLP_HWNDPARENT:
      old = reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
      if (set && w->parent == nullptr) w->owner = reinterpret_cast<HWND>(value);
      break;
    case GWLP_ID:
      old = w->id;
      if (set) w->id = value;
      break;
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(static_cast<LONG>(w->style));
      if (set) w->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
      if (set) w->exStyle = static_cast<DWORD>(value);
      break;
    case GWLP_USERDATA:
      old = w->userData;
      if (set) w->userData = value;
      break;
    default:
      if (index < 0 || static_cast<size_t>(index) + size > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      }
      if (size == sizeof(LONG)) {
        LONG v;
        std::memcpy(&v, &w->extra[static_cast<size_t>(index)], sizeof v);
        old = v;
        v = static_cast<LONG>(value);
        if (set) std::memcpy(&w->extra[static_cast<size_t>(index)], &v, sizeof v);
      } else {
        std::memcpy(&old, &w->extra[static_cast<size_t>(index)], sizeof old);
        if (set) std::memcpy(&w->extra[static_cast<size_t>(index)], &value, sizeof value);
      }
      break;
  }
  if (set) WindowValuesChanged();
  return old;
}

// The presenter hears of a top-level window's new placement.
void TellStateChanged(HWND h) {
  if (GetAncestor(h, GA_PARENT) != nullptr) return;
  if (Presenter *p = GetPresenter()) p->WindowStateChanged(h);
}

// WM_SIZE of a placement change whose size stayed (SetWindowPos sent none).
void SendSameSize(HWND h, WPARAM kind, SIZE before) {
  RECT r{};
  if (!GetClientRect(h, &r) || r.right != before.cx || r.bottom != before.cy) return;
  SendMessageA(h, WM_SIZE, kind, MAKELPARAM(r.right, r.bottom));
}

SIZE ClientSizeOf(const Window &w) {
  return SIZE{w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

void MinimizeWindow(HWND h) {
  SIZE size;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(h);
    if (w == nullptr || (w->style & WS_MINIMIZE)) return;
    if (w->style & WS_MAXIMIZE) {
      w->restoreMaximized = true;  // the normal rectangle was kept when it was maximised
    } else {
      w->restoreMaximized = false;
      w->normalRect = w->rect;
      w->hasNormalRect = true;
    }
    w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
    size = ClientSizeOf(*w);
  }
  SendMessageA(h, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(size.cx, size.cy));
  TellStateChanged(h);
}

// The maximised rectangle of a top-level window at `rect`: the work area of
// its monitor, after WM_GETMINMAXINFO, whose ptMaxPosition counts from the
// work area's origin.
RECT MaximizedRect(HWND h, const RECT &rect) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info))
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &info.rcWork, 0);
  const RECT work = info.rcWork;
  MINMAXINFO mmi{};
  mmi.ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
  mmi.ptMaxPosition = POINT{0, 0};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  const LONG left = work.left + mmi.ptMaxPosition.x, top = work.top + mmi.ptMaxPosition.y;
  return RECT{left, top, left + mmi.ptMaxSize.x, top + mmi.ptMaxSize.y};
}

void MaximizeWindow(HWND h) {
  HWND parent;
  SIZE before;
  RECT rect;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(h);
    if (w == nullptr || (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) == WS_MAXIMIZE) return;
    // A minimised window still has its normal rectangle (or, minimised while
    // maximised, the one kept then).
    if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
      w->normalRect = w->rect;
      w->hasNormalRect = true;
    }
    w->restoreMaximized = false;
    w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    parent = w->parent;
    before = ClientSizeOf(*w);
    rect = w->rect;
  }
  RECT area{};
  if (parent != nullptr)
    GetClientRect(parent, &area);
  else
    area = MaximizedRect(h, rect);
  SetWindowPos(h, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendSameSize(h, SIZE_MAXIMIZED, before);
  TellStateChanged(h);
}

void RestoreWindow(HWND h) {
  bool maximize = false;
  RECT normal{};
  SIZE before;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(h);
    if (w == nullptr || !(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return;
    if ((w->style & WS_MINIMIZE) && w->restoreMaximized) {
      maximize = true;
    } else {
      w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
      w->restoreMaximized = false;
      normal = w->hasNormalRect ? w->normalRect : w->rect;
      before = ClientSizeOf(*w);
    }
  }
  if (maximize) {
    MaximizeWindow(h);
    return;
  }
  SetWindowPos(h, nullptr, normal.left, normal.top, normal.right - normal.left,
               normal.bottom - normal.top, SWP_NOZORDER | SWP_NOACTIVATE);
  SendSameSize(h, SIZE_RESTORED, before);
  TellStateChanged(h);
}

}  // namespace

// --- classes ---------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA *lpwcx) {
  if (lpwcx == nullptr || lpwcx->cbSize != sizeof(WNDCLASSEXA) || !ValidClassInfo(*lpwcx)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  std::string key = UpperName(lpwcx->lpszClassName);
  if (t.classesByName.count(key) != 0) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  ATOM atom = 0;
  for (int tries = 0; tries < 0x4000 && atom == 0; ++tries) {
    ATOM candidate = t.nextAtom;
    t.nextAtom = t.nextAtom == 0xFFFF ? 0xC000 : static_cast<ATOM>(t.nextAtom + 1);
    if (t.classesByAtom.count(candidate) == 0) atom = candidate;
  }
  if (atom == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->atom = atom;
  c->name = lpwcx->lpszClassName;
  c->style = lpwcx->style;
  c->proc = lpwcx->lpfnWndProc;
  c->clsExtra = lpwcx->cbClsExtra;
  c->wndExtra = lpwcx->cbWndExtra;
  c->instance = lpwcx->hInstance;
  c->icon = lpwcx->hIcon;
  c->iconSm = lpwcx->hIconSm;
  c->cursor = lpwcx->hCursor;
  c->background = lpwcx->hbrBackground;
  if (lpwcx->lpszMenuName != nullptr && !IS_INTRESOURCE(lpwcx->lpszMenuName)) {
    c->menuNameText = lpwcx->lpszMenuName;
    c->menuName = c->menuNameText.c_str();
  } else {
    c->menuName = lpwcx->lpszMenuName;
  }
  t.classesByName[key] = c;
  t.classesByAtom[atom] = c;
  return atom;
}

ATOM RegisterClassA(const WNDCLASSA *lpWndClass) {
  if (lpWndClass == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), lpWndClass->style,        lpWndClass->lpfnWndProc,
                 lpWndClass->cbClsExtra, lpWndClass->cbWndExtra, lpWndClass->hInstance,
                 lpWndClass->hIcon,      lpWndClass->hCursor,    lpWndClass->hbrBackground,
                 lpWndClass->lpszMenuName, lpWndClass->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  std::shared_ptr<WindowClass> c = t.FindClass(lpClassName);
  if (!c) return Fail(ERROR_CLASS_DOES_NOT_EXIST);
  if (c->windows > 0) return Fail(ERROR_CLASS_HAS_WINDOWS);
  t.classesByName.erase(UpperName(c->name.c_str()));
  t.classesByAtom.erase(c->atom);
  return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx) {
  if (lpwcx == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  std::shared_ptr<WindowClass> c = t.FindClass(lpszClass);
  if (!c) return Fail(ERROR_CLASS_DOES_NOT_EXIST);
  lpwcx->style = c->style;
  lpwcx->lpfnWndProc = c->proc;
  lpwcx->cbClsExtra = c->clsExtra;
  lpwcx->cbWndExtra = c->wndExtra;
  lpwcx->hInstance = c->instance;
  lpwcx->hIcon = c->icon;
  lpwcx->hCursor = c->cursor;
  lpwcx->hbrBackground = c->background;
  lpwcx->lpszMenuName = c->menuName;
  lpwcx->lpszClassName = c->name.c_str();  // valid while the class is registered
  lpwcx->hIconSm = c->iconSm;
  return c->atom;
}

int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  if (lpClassName == nullptr || nMaxCount <= 0) return Fail(ERROR_INVALID_PARAMETER);
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, hWnd);
  if (w == nullptr) return 0;
  size_t n = std::min(w->cls->name.size(), static_cast<size_t>(nMaxCount - 1));
  std::memcpy(lpClassName, w->cls->name.data(), n);
  lpClassName[n] = '\0';
  return static_cast<int>(n);
}

namespace {

ULONG_PTR ClassLong(HWND hWnd, int nIndex, bool set, LONG_PTR value) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, hWnd);
  if (w == nullptr) return 0;
  if (nIndex != GCLP_HBRBACKGROUND) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  const auto old = reinterpret_cast<ULONG_PTR>(w->cls->background);
  if (set) w->cls->background = reinterpret_cast<HBRUSH>(value);
  return old;
}

}  // namespace

ULONG_PTR GetClassLongPtrA(HWND hWnd, int nIndex) { return ClassLong(hWnd, nIndex, false, 0); }

ULONG_PTR SetClassLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return ClassLong(hWnd, nIndex, true, dwNewLong);
}

// --- creation and destruction ------------------------------------------------

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                     int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam) {
  std::shared_ptr<ThreadQueue> queue = CurrentQueueShared();
  if (X == CW_USEDEFAULT) X = Y = 0;
  if (nWidth == CW_USEDEFAULT) nWidth = nHeight = 0;
  nWidth = std::max(nWidth, 0);
  nHeight = std::max(nHeight, 0);
  HWND h;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    std::shared_ptr<WindowClass> cls = t.FindClass(lpClassName);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    auto w = std::make_unique<Window>();
    if (dwStyle & WS_CHILD) {
      if (hWndParent == nullptr) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
      }
      Window *p = FindOrFail(t, hWndParent);
      if (p == nullptr) return nullptr;
      if (p->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      w->parent = hWndParent;
      w->id = reinterpret_cast<LONG_PTR>(hMenu);
    } else if (hWndParent != nullptr) {
      Window *o = FindOrFail(t, hWndParent);
      if (o == nullptr) return nullptr;
      while (o->parent != nullptr) o = t.Find(o->parent);
      w->owner = o->hwnd;
    }
    w->cls = cls;
    w->queue = queue;
    w->threadId = queue->threadId;
    w->proc = cls->proc;
    w->style = dwStyle & ~WS_VISIBLE;
    w->exStyle = dwExStyle;
    w->instance = hInstance;
    w->rect = RECT{X, Y, X + nWidth, Y + nHeight};
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    if (!(dwStyle & WS_CHILD)) w->surface = MakeWindowSurface(nWidth, nHeight);
    Window *raw = w.get();
    h = t.Insert(std::move(w));
    if (h == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    ++cls->windows;
    std::vector<HWND> &siblings = t.Siblings(*raw);
    if (raw->parent != nullptr)
      siblings.push_back(h);  // children in creation order
    else
      siblings.insert(siblings.begin() + static_cast<ptrdiff_t>(TopInsertIndex(
                                             t, siblings, (dwExStyle & WS_EX_TOPMOST) != 0)),
                      h);
  }

  CREATESTRUCTA cs{lpParam, hInstance, hMenu,  hWndParent,          nHeight,      nWidth,
                   Y,       X,         static_cast<LONG>(dwStyle), lpWindowName, lpClassName,
                   dwExStyle};
  if (!SendMessageA(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (IsWindow(h)) {
      SendMessageA(h, WM_NCDESTROY, 0, 0);
      FreeWindow(h);
    }
    return nullptr;
  }
  if (!IsWindow(h)) return nullptr;
  if (SendMessageA(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  RECT r;
  if (!GetClientRect(h, &r)) return nullptr;
  SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(h);
    if (w == nullptr) return nullptr;
    r = w->rect;
  }
  SendMessageA(h, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  if (dwStyle & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return IsWindow(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hWnd) {
  ThreadQueue &q = CurrentQueue();
  std::vector<HWND> owned;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = FindOrFail(t, hWnd);
    if (w == nullptr) return FALSE;
    if (w->threadId != q.threadId) return Fail(ERROR_ACCESS_DENIED);
    if (w->destroying) return TRUE;
    w->destroying = true;
    for (HWND o : t.topLevel) {
      Window *ow = t.Find(o);
      if (ow != nullptr && ow->owner == hWnd && ow->threadId == q.threadId) owned.push_back(o);
    }
  }
  for (HWND o : owned) DestroyWindow(o);
  TakeInputAway(q, hWnd);
  SendDestroy(hWnd);
  SendNcDestroy(hWnd);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.Find(hWnd) != nullptr;
}

// --- procedures ----------------------------------------------------------------

namespace {

// Where a move or size by the mouse starts: the pointer's screen position
// comes in lParam when the command comes from a press; otherwise it is where
// the pointer was at the message being handled (the press that asked for the
// drag), so that moves queued meanwhile still count.
POINT DragStart(LPARAM lParam) {
  if (lParam != 0) return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const DWORD pos = GetMessagePos();
  return POINT{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
}

}  // namespace

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE: {
      auto *cs = reinterpret_cast<const CREATESTRUCTA *>(lParam);
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) {
        WindowTable &t = Windows();
        std::lock_guard<std::mutex> guard(t.lock);
        if (Window *w = t.Find(hWnd)) w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_SETTEXT: {
      {
        WindowTable &t = Windows();
        std::lock_guard<std::mutex> guard(t.lock);
        Window *w = t.Find(hWnd);
        if (w == nullptr) return FALSE;
        const char *text = reinterpret_cast<const char *>(lParam);
        w->text = text != nullptr ? text : "";
      }
      PresentTextChanged(hWnd);
      return TRUE;
    }
    case WM_GETTEXT: {
      char *buffer = reinterpret_cast<char *>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      WindowTable &t = Windows();
      std::lock_guard<std::mutex> guard(t.lock);
      Window *w = t.Find(hWnd);
      if (w == nullptr) return 0;
      return static_cast<LRESULT>(GbkCopyToBuffer(w->text, buffer, static_cast<size_t>(wParam)));
    }
    case WM_GETTEXTLENGTH: {
      WindowTable &t = Windows();
      std::lock_guard<std::mutex> guard(t.lock);
      Window *w = t.Find(hWnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto *wp = reinterpret_cast<const WINDOWPOS *>(lParam);
      if (wp == nullptr) return 0;
      WPARAM kind = SIZE_RESTORED;
      {
        WindowTable &t = Windows();
        std::lock_guard<std::mutex> guard(t.lock);
        Window *w = t.Find(hWnd);
        if (w == nullptr) return 0;
        if (w->style & WS_MAXIMIZE) kind = SIZE_MAXIMIZED;
        if (w->style & WS_MINIMIZE) kind = SIZE_MINIMIZED;
      }
      if (!(wp->flags & SWP_NOMOVE)) SendMessageA(hWnd, WM_MOVE, 0, MAKELPARAM(wp->x, wp->y));
      if (!(wp->flags & SWP_NOSIZE)) SendMessageA(hWnd, WM_SIZE, kind, MAKELPARAM(wp->cx, wp->cy));
      return 0;
    }
    case WM_NCHITTEST: {
      RECT r;
      if (!GetWindowRect(hWnd, &r)) return HTNOWHERE;
      int x = GET_X_LPARAM(lParam);
      int y = GET_Y_LPARAM(lParam);
      return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? HTCLIENT : HTNOWHERE;
    }
    case WM_NCLBUTTONDOWN:
      // A press on the caption starts a move, one on a sizing edge or corner
      // a size by it, as the system commands do.
      if (wParam == static_cast<WPARAM>(HTCAPTION))
        SendMessageA(hWnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      else if (wParam >= static_cast<WPARAM>(HTLEFT) && wParam <= static_cast<WPARAM>(HTBOTTOMRIGHT))
        SendMessageA(hWnd, WM_SYSCOMMAND, SC_SIZE | (wParam - HTLEFT + WMSZ_LEFT), lParam);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MOVE:
          RunWindowMoveLoop(hWnd, DragStart(lParam));
          return 0;
        case SC_SIZE:
          RunWindowSizeLoop(hWnd, wParam & 0xF, DragStart(lParam));
          return 0;
        case SC_MINIMIZE:
          ShowWindow(hWnd, SW_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
          ShowWindow(hWnd, SW_MAXIMIZE);
          return 0;
        case SC_RESTORE:
          ShowWindow(hWnd, SW_RESTORE);
          return 0;
        case SC_CLOSE:
          SendMessageA(hWnd, WM_CLOSE, 0, 0);
          return 0;
        default:
          return 0;
      }
    default: {
      LRESULT result = 0;
      PaintDefWindowProc(hWnd, Msg, wParam, lParam, &result);
      return result;
    }
  }
}

LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

// --- per-window values -----------------------------------------------------------

LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex) {
  return WindowLong(hWnd, nIndex, false, 0, sizeof(LONG_PTR));
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return WindowLong(hWnd, nIndex, true, dwNewLong, sizeof(LONG_PTR));
}

uint64_t WindowValuesGeneration() { return g_windowValues.load(std::memory_order_acquire); }

LONG GetWindowLongA(HWND hWnd, int nIndex) {
  return static_cast<LONG>(WindowLong(hWnd, nIndex, false, 0, sizeof(LONG)));
}

LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  return static_cast<LONG>(WindowLong(hWnd, nIndex, true, dwNewLong, sizeof(LONG)));
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, hWnd);
  if (w == nullptr) return 0;
  if (lpdwProcessId != nullptr) *lpdwProcessId = static_cast<DWORD>(getpid());
  return w->threadId;
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  if (!IsWindow(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  lpString[0] = '\0';
  if (!IsWindow(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  return static_cast<int>(
      SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthA(HWND hWnd) {
  if (!IsWindow(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  std::shared_ptr<WindowClass> cls;
  if (lpClassName != nullptr) {
    cls = t.FindClass(lpClassName);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
  }
  std::string title = lpWindowName ? UpperName(lpWindowName) : std::string();
  for (HWND h : t.topLevel) {
    Window *w = t.Find(h);
    if (w == nullptr || (cls && w->cls != cls)) continue;
    if (lpWindowName != nullptr && UpperName(w->text.c_str()) != title) continue;
    return h;
  }
  return nullptr;
}

// --- the tree ------------------------------------------------------------------------

HWND GetParent(HWND hWnd) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, hWnd);
  return w ? ParentOrOwner(*w) : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT gaFlags) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, hwnd);
  if (w == nullptr) return nullptr;
  switch (gaFlags) {
    case GA_PARENT:
      return w->parent;
    case GA_ROOT:
      while (w->parent != nullptr) w = t.Find(w->parent);
      return w->hwnd;
    case GA_ROOTOWNER:
      for (HWND up = ParentOrOwner(*w); up != nullptr; up = ParentOrOwner(*w)) {
        Window *next = t.Find(up);
        if (next == nullptr) break;
        w = next;
      }
      return w->hwnd;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, hWnd);
  if (w == nullptr) return nullptr;
  const std::vector<HWND> &siblings = t.Siblings(*w);
  auto pos = std::find(siblings.begin(), siblings.end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST:
      return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST:
      return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:
      return pos == siblings.end() || pos + 1 == siblings.end() ? nullptr : *(pos + 1);
    case GW_HWNDPREV:
      return pos == siblings.end() || pos == siblings.begin() ? nullptr : *(pos - 1);
    case GW_OWNER:
      return w->owner;
    case GW_CHILD:
      return w->children.empty() ? nullptr : w->children.front();
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  return hWndParent != nullptr && t.IsDescendant(hWndParent, hWnd);
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  HWND old;
  RECT where;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = FindOrFail(t, hWndChild);
    if (w == nullptr) return nullptr;
    Window *p = FindOrFail(t, hWndNewParent);
    if (p == nullptr) return nullptr;
    if (w->parent == nullptr || p == w || t.IsDescendant(hWndChild, hWndNewParent) ||
        p->threadId != w->threadId || p->destroying) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    old = w->parent;
    if (old == hWndNewParent) return old;
    std::vector<HWND> &siblings = t.Siblings(*w);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hWndChild), siblings.end());
    w->parent = hWndNewParent;
    p->children.insert(p->children.begin(), hWndChild);
    where = w->rect;
  }
  PaintWindowReparented(hWndChild, old, where);
  return old;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (hWndParent == nullptr) return EnumWindows(lpEnumFunc, lParam);
  if (lpEnumFunc == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::vector<HWND> all;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = FindOrFail(t, hWndParent);
    if (w == nullptr) return FALSE;
    t.CollectDescendants(*w, &all);
  }
  for (HWND h : all) {
    if (IsWindow(h) && !lpEnumFunc(h, lParam)) break;
  }
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (lpEnumFunc == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::vector<HWND> all;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    all = t.topLevel;
  }
  for (HWND h : all) {
    if (IsWindow(h) && !lpEnumFunc(h, lParam)) return FALSE;
  }
  return TRUE;
}

// --- position, size and visibility ---------------------------------------------------

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  WINDOWPOS wp{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = FindOrFail(t, hWnd);
    if (w == nullptr) return FALSE;
    if (uFlags & SWP_NOMOVE) {
      wp.x = w->rect.left;
      wp.y = w->rect.top;
    }
    if (uFlags & SWP_NOSIZE) {
      wp.cx = w->rect.right - w->rect.left;
      wp.cy = w->rect.bottom - w->rect.top;
    }
  }
  if (!(uFlags & SWP_NOSENDCHANGING))
    SendMessageA(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));

  bool moved = false, sized = false, reordered = false, shown = false;
  RECT oldRect;
  bool wasVisible;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = FindOrFail(t, hWnd);
    if (w == nullptr) return FALSE;
    RECT r = w->rect;
    oldRect = r;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    if (!(wp.flags & SWP_NOMOVE)) {
      moved = wp.x != r.left || wp.y != r.top;
      r = RECT{wp.x, wp.y, wp.x + (r.right - r.left), wp.y + (r.bottom - r.top)};
    }
    if (!(wp.flags & SWP_NOSIZE)) {
      wp.cx = std::max(wp.cx, 0);
      wp.cy = std::max(wp.cy, 0);
      sized = wp.cx != r.right - r.left || wp.cy != r.bottom - r.top;
      r.right = r.left + wp.cx;
      r.bottom = r.top + wp.cy;
    }
    w->rect = r;
    if (!(wp.flags & SWP_NOZORDER)) reordered = Reorder(t, *w, wp.hwndInsertAfter);
    if ((wp.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
      w->style |= WS_VISIBLE;
      shown = true;
    } else if ((wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
      w->style &= ~WS_VISIBLE;
      shown = true;
    }
    wp.x = r.left;
    wp.y = r.top;
    wp.cx = r.right - r.left;
    wp.cy = r.bottom - r.top;
  }
  if (moved || sized || reordered || shown || (wp.flags & SWP_FRAMECHANGED))
    PaintWindowPosChanged(hWnd, oldRect, wasVisible, moved, sized, reordered, wp.flags);
  if (moved || sized || reordered || shown || (wp.flags & SWP_FRAMECHANGED)) {
    if (!moved) wp.flags |= SWP_NOMOVE;
    if (!sized) wp.flags |= SWP_NOSIZE;
    SendMessageA(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  }
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  if (lpRect == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, hWnd);
  if (w == nullptr) return FALSE;
  POINT o = t.ClientOrigin(*w);
  *lpRect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  if (lpRect == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, hWnd);
  if (w == nullptr) return FALSE;
  *lpRect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  if (lpPoint == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, hWnd);
  if (w == nullptr) return FALSE;
  POINT o = t.ClientOrigin(*w);
  lpPoint->x += o.x;
  lpPoint->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  if (lpPoint == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, hWnd);
  if (w == nullptr) return FALSE;
  POINT o = t.ClientOrigin(*w);
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
  return TRUE;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  bool wasVisible;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = FindOrFail(t, hWnd);
    if (w == nullptr) return FALSE;
    wasVisible = (w->style & WS_VISIBLE) != 0;
  }
  bool show = nCmdShow != SW_HIDE;
  // A hidden window that is maximised takes its size before it shows: the
  // window asked for its limits (WM_GETMINMAXINFO) is not yet visible.
  bool sizeFirst = show && !wasVisible && nCmdShow == SW_MAXIMIZE;
  if (show != wasVisible) SendMessageA(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (sizeFirst) MaximizeWindow(hWnd);
  if (show != wasVisible) {
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
  if (sizeFirst) return FALSE;
  switch (nCmdShow) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      MinimizeWindow(hWnd);
      break;
    case SW_MAXIMIZE:
      MaximizeWindow(hWnd);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWDEFAULT:
      RestoreWindow(hWnd);
      break;
    default:
      break;
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) {
  return (static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)) & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hWnd) {
  return (static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)) & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = t.Find(hWnd);
  if (w == nullptr) return FALSE;
  for (; w != nullptr; w = w->parent ? t.Find(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
  }
  return TRUE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  bool wasDisabled;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = FindOrFail(t, hWnd);
    if (w == nullptr) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (bEnable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  if (wasDisabled == !bEnable) return wasDisabled ? TRUE : FALSE;
  SendMessageA(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = t.Find(hWnd);
  return w != nullptr && !(w->style & WS_DISABLED);
}

BOOL SetForegroundWindow(HWND hWnd) {
  const HWND top = GetAncestor(hWnd, GA_ROOT);
  if (top == nullptr || !IsWindowVisible(top)) {
    SetLastError(top == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const HWND focus = GetFocus();
  if (focus == nullptr || (focus != top && !IsChild(top, focus))) SetFocus(top);
  if (Presenter *p = GetPresenter()) p->WindowRaised(top);
  return TRUE;
}
