/*
 * Keeps the one process caret in g_caret under g_lock and draws it by XOR-ing its rectangle into
 * the top-level window's surface, so each Toggle undoes the last. Every entry point declares a
 * Report before locking g_lock. Toggle queues the changed rectangles in t_changes, and Report's
 * destructor runs after the guard's, handing them to the presenter outside the lock. Hide counts,
 * the paint flag and the blink timer decide when PutOn and TakeOff toggle the caret.
 */
#include "platform/user/Caret.h"

#include <memory>
#include <utility>
#include <vector>
#include <mutex>

#include "platform/gdi/GdiObjects.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/user/PaintInternal.h"
#include "platform/user/Presenter.h"
#include "platform/user/SysColors.h"
#include "platform/user/Timer.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

namespace {

// The blink timer's id among the caret window's timers.
constexpr UINT_PTR kBlinkTimer = 0x7FFFCA7E;

struct Caret {
  HWND hwnd = nullptr;
  DWORD threadId = 0;
  int width = 1;
  int height = 1;
  POINT pos{0, 0};
  int hidden = 1;          // hide count
  bool drawn = false;      // inverted into the surface now
  bool paintHid = false;   // taken off by BeginPaint
  uint32_t xorColor = 0xFFFFFF;
  std::shared_ptr<PixelBuffer> pattern;  // of a bitmap caret
};

std::mutex g_lock;  // taken before the window table's lock, never after
Caret g_caret;
UINT g_blink = 500;

// Surface changes to report once g_lock is released: declared before the
// lock guard, a Report tells the presenter when it goes out of scope.
thread_local std::vector<std::pair<HWND, RECT>> t_changes;
struct Report {
  Report() = default;
  Report(const Report &) = delete;
  Report &operator=(const Report &) = delete;
  ~Report() {
    auto changes = std::move(t_changes);
    t_changes.clear();
    Presenter *p = GetPresenter();
    if (p == nullptr) return;
    for (auto &[top, dirty] : changes) p->SurfaceChanged(top, dirty);
  }
};

// Inverts the caret's rectangle in the surface, within what shows of its
// window. g_lock held.
void Toggle() {
  Caret &c = g_caret;
  HWND top = nullptr;
  RECT dirty{};
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    // A missing window or a hidden chain returns without flipping drawn, so drawn counts only
    // inversions that were painted.
    Window *w = t.Find(c.hwnd);
    if (w == nullptr) return;
    // Visible part: the window's client area within its ancestors.
    bool visible = true;
    POINT origin{0, 0};
    Window *topw = w;
    // clip is kept in the caret window's client coordinates, and each ancestor's extent is shifted
    // by the summed origin. Example: a 100 x 50 child at (10, 20) in a 60 x 60 parent gives origin
    // (10, 20), parent rect (-10, -20, 50, 40) and clip (0, 0, 50, 40).
    RECT clip{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    for (Window *x = w; x != nullptr;) {
      if (!(x->style & WS_VISIBLE)) visible = false;
      if (x->parent == nullptr) {
        topw = x;
        break;
      }
      Window *p = t.Find(x->parent);
      if (p == nullptr) break;
      origin.x += x->rect.left;
      origin.y += x->rect.top;
      RECT pc{-origin.x, -origin.y, -origin.x + (p->rect.right - p->rect.left),
              -origin.y + (p->rect.bottom - p->rect.top)};
      clip = RectIntersect(clip, pc);
      x = p;
    }
    if (!visible || !topw->surface) return;
    RECT r = RectIntersect(RECT{c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height}, clip);
    PixelBuffer &s = *topw->surface;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        int sx = x + origin.x, sy = y + origin.y;
        if (!s.Contains(sx, sy)) continue;
        uint32_t mask = c.xorColor;
        // A bitmap caret reads its mask at the pixel's place within the caret, so the pattern is
        // aligned to the caret's top left.
        if (c.pattern) mask = ReadPixel(*c.pattern, x - c.pos.x, y - c.pos.y) & 0xFFFFFF;
        WritePixel(s, sx, sy, ReadPixel(s, sx, sy) ^ mask);
      }
    }
    top = topw->hwnd;
    dirty = RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
  }
  // drawn flips even when the clipped rectangle is empty, which keeps the on/off pairing right for
  // the next toggle.
  c.drawn = !c.drawn;
  if (!RectEmpty(dirty)) t_changes.emplace_back(top, dirty);
}

void TakeOff() {
  if (g_caret.drawn) Toggle();
}

void PutOn() {
  if (!g_caret.drawn && g_caret.hidden == 0 && !g_caret.paintHid) Toggle();
}

void Blink(HWND, UINT, UINT_PTR, DWORD) {
  Report report;
  std::lock_guard<std::mutex> guard(g_lock);
  // The timer may fire after the caret was hidden or destroyed; in that case nothing toggles.
  if (g_caret.hwnd == nullptr || g_caret.hidden != 0 || g_caret.paintHid) return;
  Toggle();
}

// The caret of the calling thread, matching hWnd (null: any). g_lock held.
bool Mine(HWND hWnd) {
  // Only the creating thread may act on the caret, so calls from any other thread answer FALSE.
  return g_caret.hwnd != nullptr && g_caret.threadId == GetCurrentThreadId() &&
         (hWnd == nullptr || hWnd == g_caret.hwnd);
}

// Restarts the blinking with the caret on. g_lock held; the timer calls
// happen on the caret's thread.
void RestartBlink() {
  // PutOn shows the caret at once, so a move or a show is visible before the first blink interval
  // ends.
  PutOn();
  SetTimer(g_caret.hwnd, kBlinkTimer, g_blink, Blink);
}

}  // namespace

BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(hWnd);
    // The window check runs under the table lock. That lock is released before DestroyCaret takes
    // g_lock, so g_lock is never taken after it.
    if (w == nullptr || w->threadId != GetCurrentThreadId()) {
      SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  DestroyCaret();
  Caret c;
  c.hwnd = hWnd;
  c.threadId = GetCurrentThreadId();
  c.width = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
  c.height = nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER);
  if (reinterpret_cast<uintptr_t>(hBitmap) == 1) {
    c.xorColor = 0x808080;
  } else if (hBitmap != nullptr) {
    auto bm = FindGdi<BitmapObject>(reinterpret_cast<HGDIOBJ>(hBitmap), OBJ_BITMAP);
    if (!bm || !bm->pixels) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    c.pattern = bm->pixels;
    c.width = bm->pixels->width;
    c.height = bm->pixels->height;
  }
  Report report;
  std::lock_guard<std::mutex> guard(g_lock);
  // The caret is installed undrawn and hidden; its blink timer starts with the first ShowCaret
  // that brings the count to 0.
  g_caret = c;
  return TRUE;
}

BOOL DestroyCaret() {
  HWND owner;
  {
    Report report;
  std::lock_guard<std::mutex> guard(g_lock);
    if (!Mine(nullptr)) return FALSE;
    TakeOff();
    owner = g_caret.hwnd;
    g_caret = Caret{};
  }
  // The owner is copied out so the timer can be killed after g_lock is released.
  KillTimer(owner, kBlinkTimer);
  return TRUE;
}

BOOL ShowCaret(HWND hWnd) {
  Report report;
  std::lock_guard<std::mutex> guard(g_lock);
  // Showing a caret that already shows fails rather than driving the count negative. Example:
  // create (1), hide (2), show (1), show (0), and only the last call puts it on.
  if (!Mine(hWnd) || g_caret.hidden == 0) return FALSE;
  if (--g_caret.hidden == 0) RestartBlink();
  return TRUE;
}

BOOL HideCaret(HWND hWnd) {
  Report report;
  std::lock_guard<std::mutex> guard(g_lock);
  if (!Mine(hWnd)) return FALSE;
  TakeOff();
  ++g_caret.hidden;
  return TRUE;
}

BOOL SetCaretPos(int X, int Y) {
  Report report;
  std::lock_guard<std::mutex> guard(g_lock);
  if (!Mine(nullptr)) return FALSE;
  bool wasDrawn = g_caret.drawn;
  TakeOff();
  g_caret.pos = POINT{X, Y};
  // A caret that was drawn or is showing is put on at the new place with a fresh blink period.
  if (wasDrawn || g_caret.hidden == 0) RestartBlink();
  return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint) {
  if (lpPoint == nullptr) return FALSE;
  Report report;
  std::lock_guard<std::mutex> guard(g_lock);
  if (!Mine(nullptr)) return FALSE;
  *lpPoint = g_caret.pos;
  return TRUE;
}

BOOL SetCaretBlinkTime(UINT uMSeconds) {
  Report report;
  std::lock_guard<std::mutex> guard(g_lock);
  g_blink = uMSeconds;
  if (Mine(nullptr) && g_caret.hidden == 0) RestartBlink();
  return TRUE;
}

UINT GetCaretBlinkTime() {
  Report report;
  std::lock_guard<std::mutex> guard(g_lock);
  return g_blink;
}

void CaretHideForPaint(HWND h) {
  Report report;
  std::lock_guard<std::mutex> guard(g_lock);
  // Only the caret's own window matters, and a second BeginPaint does not hide the caret twice.
  if (g_caret.hwnd != h || g_caret.paintHid) return;
  TakeOff();
  g_caret.paintHid = true;
}

void CaretShowAfterPaint(HWND h) {
  Report report;
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_caret.hwnd != h || !g_caret.paintHid) return;
  g_caret.paintHid = false;
  PutOn();
}

void CaretWindowGone(HWND h) {
  Report report;
  std::lock_guard<std::mutex> guard(g_lock);
  // The caret is reset without Toggle, so nothing is drawn into the window that is going.
  if (g_caret.hwnd == h) g_caret = Caret{};  // its timers go with the window
}
