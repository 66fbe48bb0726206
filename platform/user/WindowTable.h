// Internal to the window layer: the process-wide table of window classes and
// windows, the window tree and the mouse state. One mutex guards all of it;
// it is never held while a window procedure, hook or callback runs, and never
// while a thread queue's mutex is taken.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Region.h"
#include "platform/kernel/SlotHandles.h"
#include "platform/user/UserTypes.h"

struct ThreadQueue;

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSm = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  LPCSTR menuName = nullptr;  // a resource id, or points into menuNameText
  std::string menuNameText;
  int windows = 0;  // live windows of the class
};

// A device context handed out for a window (GetDC, GetDCEx, BeginPaint),
// kept so that its clip follows the window tree until it is released.
struct WindowDc {
  HDC hdc = nullptr;
  DWORD flags = 0;     // DCX_* the clip was made with
  bool paint = false;  // from BeginPaint
  bool hasLimit = false;
  Region limit;  // client coordinates: the paint region or the GetDCEx region
  bool hasExclude = false;
  Region exclude;  // client coordinates: DCX_EXCLUDERGN
  RECT clipBounds{};  // surface coordinates: around the clip the DC draws within
};

// One window the visible region of another is worked out from, as it stood
// then: a window of the parent chain, a sibling above one of them, or a
// child clipped out.
struct LayoutMark {
  enum Kind : uint8_t { kChain, kSiblingAbove, kChild };
  HWND hwnd = nullptr;
  RECT rect{};
  DWORD style = 0;
  Kind kind = kChain;
  bool operator==(const LayoutMark &o) const {
    return hwnd == o.hwnd && rect.left == o.rect.left && rect.top == o.rect.top && rect.right == o.rect.right &&
           rect.bottom == o.rect.bottom && style == o.style && kind == o.kind;
  }
};

// The visible region last worked out for a window's DCs with the layout it
// came from: while the layout is the same, the region is the same.
struct KeptVisibleRegion {
  bool valid = false;
  DWORD clipFlags = 0;  // DCX_CLIPCHILDREN and DCX_CLIPSIBLINGS
  std::vector<LayoutMark> layout;
  Region region;  // surface coordinates
};

// The values of a window's own scroll bar (ScrollInfo.h).
struct WindowScrollBar {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
};

struct Window {
  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> cls;
  std::shared_ptr<ThreadQueue> queue;  // of the creating thread
  DWORD threadId = 0;
  WNDPROC proc = nullptr;
  HWND parent = nullptr;  // of a WS_CHILD window
  HWND owner = nullptr;   // of a top-level window
  std::vector<HWND> children;  // Z order, topmost first
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  RECT rect{};  // in the parent's client coordinates, or the screen's
  std::string text;
  std::vector<BYTE> extra;
  bool destroying = false;
  WindowScrollBar scroll[2];  // SB_HORZ, SB_VERT

  // Minimise and maximise (ShowWindow): the rectangle SW_RESTORE puts back,
  // and whether a window minimised while maximised is restored maximised.
  bool hasNormalRect = false;
  RECT normalRect{};
  bool restoreMaximized = false;

  // Painting (Paint.cpp). A top-level window owns the surface its whole tree
  // draws into; the update state is per window, in client coordinates.
  std::shared_ptr<PixelBuffer> surface;
  Region update;
  bool eraseNeeded = false;
  bool frameNeeded = false;
  bool internalPaint = false;
  bool paintTaken = false;    // WM_PAINT taken from the queue, not yet dispatched
  bool paintUnhandled = false;  // WM_PAINT sent; cleared when the update is taken
  std::vector<WindowDc> dcs;
  mutable KeptVisibleRegion keptVisible;  // worked out under the lock (Paint.cpp)
};

class WindowTable {
 public:
  std::mutex lock;

  // Everything below is used with `lock` held.

  Window *Find(HWND h) const;
  // Enters the window, fills in its handle and returns it; null when the
  // table is full.
  HWND Insert(std::unique_ptr<Window> window);
  // Takes the window out of the table, the tree and the mouse state.
  void Remove(HWND h);

  // The sibling list a window is in: its parent's children or the top-level
  // windows.
  std::vector<HWND> &Siblings(const Window &w);
  // Parents before children, Z order.
  void CollectDescendants(const Window &w, std::vector<HWND> *out) const;
  bool IsDescendant(HWND ancestor, HWND h) const;
  // The screen position of a window's client origin.
  POINT ClientOrigin(const Window &w) const;

  std::shared_ptr<WindowClass> FindClass(LPCSTR nameOrAtom) const;

  std::vector<HWND> topLevel;  // Z order, topmost first
  std::map<std::string, std::shared_ptr<WindowClass>> classesByName;  // key: upper-cased name
  std::map<ATOM, std::shared_ptr<WindowClass>> classesByAtom;
  ATOM nextAtom = 0xC000;

  // Mouse state (process-wide).
  HWND capture = nullptr;
  HWND hover = nullptr;    // the window under the mouse
  HWND tracked = nullptr;  // TME_LEAVE
  // TME_HOVER: the window, its thread, the rest it needs and when the
  // current rest has lasted that long.
  HWND hoverTracked = nullptr;
  DWORD hoverThread = 0;
  DWORD hoverTime = 0;
  ULONGLONG hoverDue = 0;
  BYTE keys[256] = {};     // bit 7 down, bit 0 toggled

  // Scratch room of the visible-region check (Paint.cpp).
  std::vector<LayoutMark> layoutScratch;

 private:
  SlotHandles<std::unique_ptr<Window>> handles_;
};

WindowTable &Windows();

// Bumped, with the table's lock held, whenever a window leaves the table or
// one of its window values (SetWindowLongPtr) is written: what was read of a
// window at one value, its procedure or its extra bytes, still holds while
// the value is unchanged. Starts at 1.
extern std::atomic<uint64_t> g_windowValues;
inline void WindowValuesChanged() { g_windowValues.fetch_add(1, std::memory_order_release); }

// The last mouse position in screen coordinates; readable without the lock.
POINT CursorPos();
void SetCursorPosValue(POINT pt);

// ASCII case folding that leaves the trail bytes of double-byte characters
// alone.
std::string UpperName(const char *s);

// Removes every window of a thread that ended, without messages.
void PurgeWindowsOfThread(DWORD threadId);
