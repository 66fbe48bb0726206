/*
 * Tracks each window's update region and paint flags, gives out DCs clipped to what of the window
 * shows in its top-level window's surface, and drives WM_PAINT, WM_ERASEBKGND and WM_NCPAINT.
 * Window state is read and changed only under the WindowTable lock; messages are sent and queues
 * nudged only after it is released, since window procedures call back into these functions.
 * Invalidation flows through Redraw into ChangeUpdate, which marks windows and collects the queues
 * to wake; the message loop then finds work with NextPaintWindow and brackets each WM_PAINT with
 * PaintDispatchBegin and PaintDispatchEnd. Each window's DCs sit in its dcs list; RefreshDcs
 * re-points them whenever the tree moves, and releasing a DC tells the presenter which part of the
 * surface may have changed.
 */
#include "platform/user/Paint.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/kernel/Handles.h"
#include "platform/user/Cursor.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/PaintInternal.h"
#include "platform/user/Presenter.h"
#include "platform/user/ScreenPixels.h"
#include "platform/user/SysColors.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

namespace {

using Queues = std::vector<std::shared_ptr<ThreadQueue>>;

// --- the window tree, lock held ------------------------------------------------

RECT ClientRect(const Window &w) {
  // The whole window rect serves as the client area: a rect of {10,20,110,70} gives {0,0,100,50}.
  return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

Window *TopOf(WindowTable &t, Window *w) {
  // A parent missing from the table stops the climb, so the last window found is returned; null
  // only comes back for a null start.
  while (w != nullptr && w->parent != nullptr) {
    Window *p = t.Find(w->parent);
    if (p == nullptr) break;
    w = p;
  }
  return w;
}

// Where the window's client origin lies in its top-level window's surface.
POINT SurfaceOrigin(WindowTable &t, const Window &w) {
  POINT pt{0, 0};
  // The top-level window's own rect is never added, because its surface starts at its own origin:
  // a child at (5,5) inside a child at (10,0) of a top gives (15,5).
  for (const Window *c = &w; c->parent != nullptr;) {
    pt.x += c->rect.left;
    pt.y += c->rect.top;
    c = t.Find(c->parent);
    if (c == nullptr) break;
  }
  return pt;
}

bool ChainVisible(WindowTable &t, const Window &w) {
  // An ancestor missing from the table ends the walk, and the chain then counts as visible.
  for (const Window *c = &w; c != nullptr; c = c->parent ? t.Find(c->parent) : nullptr) {
    if (!(c->style & WS_VISIBLE)) return false;
  }
  return true;
}

RECT Offset(RECT r, POINT by) {
  return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

// What shows of a window, in surface coordinates: its client area within
// every ancestor's, less the siblings above it (WS_CLIPSIBLINGS, for the
// window and each ancestor that has it) and, with DCX_CLIPCHILDREN, its own
// visible children.
Region VisibleRegion(WindowTable &t, const Window &w, DWORD dcx) {
  if (!ChainVisible(t, w)) return Region();
  POINT origin = SurfaceOrigin(t, w);
  Region vis(Offset(ClientRect(w), origin));
  const Window *c = &w;
  // The window's own siblings are clipped only when dcx asks for it; for each ancestor, that
  // ancestor's WS_CLIPSIBLINGS style decides (see the end of the loop).
  bool clipSiblings = (dcx & DCX_CLIPSIBLINGS) != 0;
  while (c->parent != nullptr) {
    const Window *p = t.Find(c->parent);
    if (p == nullptr) break;
    POINT porigin = SurfaceOrigin(t, *p);
    vis.And(Region(Offset(ClientRect(*p), porigin)));
    if (clipSiblings) {
      // Siblings listed before this one lie above it; their rects are in the parent's client
      // coordinates, so they are shifted by the parent's surface origin.
      for (HWND s : p->children) {
        if (s == c->hwnd) break;  // the rest lie below
        const Window *sw = t.Find(s);
        if (sw != nullptr && (sw->style & WS_VISIBLE)) vis.Diff(Region(Offset(sw->rect, porigin)));
      }
    }
    c = p;
    clipSiblings = (c->style & WS_CLIPSIBLINGS) != 0;
  }
  if (dcx & DCX_CLIPCHILDREN) {
    for (HWND ch : w.children) {
      const Window *cw = t.Find(ch);
      if (cw != nullptr && (cw->style & WS_VISIBLE)) vis.Diff(Region(Offset(cw->rect, origin)));
    }
  }
  return vis;
}

// Turns the window's clipping styles into DCX flags, as GetDC, BeginPaint and EraseNow use them.
DWORD StyleClipFlags(const Window &w) {
  DWORD f = 0;
  if (w.style & WS_CLIPCHILDREN) f |= DCX_CLIPCHILDREN;
  if (w.style & WS_CLIPSIBLINGS) f |= DCX_CLIPSIBLINGS;
  return f;
}

// Every window VisibleRegion reads, with what it reads of it, in its order.
void VisibleLayout(WindowTable &t, const Window &w, DWORD dcx, std::vector<LayoutMark> *out) {
  out->clear();
  // Siblings above are recorded at every level, visible or not and whether or not clipping applies
  // there, so any change among them counts as a changed layout.
  for (const Window *c = &w; c != nullptr; c = c->parent ? t.Find(c->parent) : nullptr) {
    out->push_back(LayoutMark{c->hwnd, c->rect, c->style, LayoutMark::kChain});
    const Window *p = c->parent ? t.Find(c->parent) : nullptr;
    if (p == nullptr) continue;
    for (HWND s : p->children) {
      if (s == c->hwnd) break;
      if (const Window *sw = t.Find(s))
        out->push_back(LayoutMark{s, sw->rect, sw->style, LayoutMark::kSiblingAbove});
    }
  }
  if ((dcx & DCX_CLIPCHILDREN) == 0) return;
  for (HWND ch : w.children) {
    if (const Window *cw = t.Find(ch)) out->push_back(LayoutMark{ch, cw->rect, cw->style, LayoutMark::kChild});
  }
}

// VisibleRegion, worked out again only when the layout it reads changed
// since the window's last DC: a window drawn into on every mouse move keeps
// its region while nothing around it moves.
const Region &KeptVisibleRegionOf(WindowTable &t, const Window &w, DWORD dcx) {
  KeptVisibleRegion &kept = w.keptVisible;
  const DWORD clipFlags = dcx & (DCX_CLIPCHILDREN | DCX_CLIPSIBLINGS);
  // The layout is built into the table's shared scratch vector; on a mismatch it is swapped into
  // the kept entry, and the scratch then holds the old layout for the next call.
  VisibleLayout(t, w, clipFlags, &t.layoutScratch);
  // The kept region is reused only when both the clip flags and every recorded window and its rect
  // and style match.
  if (kept.valid && kept.clipFlags == clipFlags && kept.layout == t.layoutScratch) return kept.region;
  kept.region = VisibleRegion(t, w, clipFlags);
  kept.layout.swap(t.layoutScratch);
  kept.clipFlags = clipFlags;
  kept.valid = true;
  return kept.region;
}

// The system clip of a window DC, in surface coordinates.
Region DcClip(WindowTable &t, const Window &w, const WindowDc &d) {
  // Copied, so narrowing it by the DC's limit and exclude regions leaves the kept region whole.
  Region vis = KeptVisibleRegionOf(t, w, d.flags);
  POINT origin = SurfaceOrigin(t, w);
  if (d.hasLimit) {
    // Limit and exclude regions are stored in client coordinates and shifted to surface
    // coordinates here.
    Region lim = d.limit;
    lim.Offset(origin.x, origin.y);
    vis.And(lim);
  }
  if (d.hasExclude) {
    Region ex = d.exclude;
    ex.Offset(origin.x, origin.y);
    vis.Diff(ex);
  }
  return vis;
}

// Makes a DC for the window and keeps it in the window's list.
HDC NewWindowDc(WindowTable &t, Window &w, WindowDc d) {
  Window *top = TopOf(t, &w);
  // Drawing goes into the top-level window's surface, so with no surface there is no DC.
  if (top == nullptr || !top->surface) return nullptr;
  Region clip = DcClip(t, w, d);
  HDC hdc = CreateSurfaceDC(top->surface, SurfaceOrigin(t, w), &clip, w.hwnd);
  if (hdc == nullptr) return nullptr;
  d.hdc = hdc;
  // The clip's bounds are kept so that ReleaseDC and EndPaint can report to the presenter which
  // part the DC could have changed.
  d.clipBounds = clip.Bounds();
  w.dcs.push_back(std::move(d));
  return hdc;
}

// Points every DC in use in a top-level window's tree at the current
// surface, place and clip.
void RefreshDcs(WindowTable &t, Window &top) {
  std::vector<HWND> tree{top.hwnd};
  // The tree starts with the top itself; its descendants are added after it.
  t.CollectDescendants(top, &tree);
  for (HWND h : tree) {
    Window *w = t.Find(h);
    if (w == nullptr) continue;
    for (WindowDc &d : w->dcs) {
      Region clip = DcClip(t, *w, d);
      // A resize replaces the top's surface and moves change origins and clips, so every live DC
      // is re-pointed rather than left on stale values.
      ResetSurfaceDC(d.hdc, top.surface, SurfaceOrigin(t, *w), &clip);
      d.clipBounds = clip.Bounds();
    }
  }
}

void AddQueue(Queues *queues, const std::shared_ptr<ThreadQueue> &q) {
  // Null queues and duplicates are skipped, so each thread is woken once per change.
  if (q && std::find(queues->begin(), queues->end(), q) == queues->end()) queues->push_back(q);
}

void Nudge(const Queues &queues) {
  // Callers run this after releasing the table lock.
  for (const auto &q : queues) NudgeQueue(*q);
}

// Adds to or takes from the update state of a window and, as the flags
// say, of its children. `area` is in the window's client coordinates (null:
// all of it). Hidden windows are left alone.
void ChangeUpdate(WindowTable &t, Window &w, const Region *area, UINT flags, Queues *wake) {
  // A window that is hidden, or sits under a hidden ancestor, is left alone along with its whole
  // subtree.
  if (!ChainVisible(t, w)) return;
  Region part(ClientRect(w));
  // The change is cut to the client rect, so invalidating wholly outside the window marks nothing
  // and wakes nobody.
  if (area != nullptr) part.And(*area);
  bool woke = false;
  if (flags & RDW_INVALIDATE) {
    if (!part.Empty()) {
      w.update.Or(part);
      // An erase is requested only when something was actually added; a frame request alone still
      // wakes the queue.
      if (flags & RDW_ERASE) w.eraseNeeded = true;
      woke = true;
    }
    if (flags & RDW_FRAME) {
      w.frameNeeded = true;
      woke = true;
    }
  } else if (flags & RDW_VALIDATE) {
    w.update.Diff(part);
    // Validating counts as the procedure having looked at its update region, so PaintDispatchEnd
    // will not clear what remains; an erase stays pending while any update is left unless
    // RDW_NOERASE is given.
    w.paintUnhandled = false;
    if (w.update.Empty() || (flags & RDW_NOERASE)) w.eraseNeeded = false;
    if (flags & RDW_NOFRAME) w.frameNeeded = false;
  }
  if (flags & RDW_INTERNALPAINT) {
    w.internalPaint = true;
    woke = true;
  } else if (flags & RDW_NOINTERNALPAINT) {
    w.internalPaint = false;
  }
  if (woke) {
    // Clearing paintTaken lets NextPaintWindow hand the window out again even if it was taken but
    // not yet dispatched.
    w.paintTaken = false;
    AddQueue(wake, w.queue);
  }
  // Children are visited when RDW_ALLCHILDREN is set, or when the window does not clip its
  // children and RDW_NOCHILDREN is absent.
  bool down = (flags & RDW_ALLCHILDREN) ||
              (!(flags & RDW_NOCHILDREN) && !(w.style & WS_CLIPCHILDREN));
  if (!down) return;
  for (HWND c : w.children) {
    Window *cw = t.Find(c);
    if (cw == nullptr || !(cw->style & WS_VISIBLE)) continue;
    Region sub = part;
    // Moves the part into the child's client coordinates: part {0,0,100,100} with a child at
    // (30,40) becomes {-30,-40,70,60}, which the child's own call then cuts to its client rect.
    sub.Offset(-cw->rect.left, -cw->rect.top);
    // An internal paint request applies only to the window it names, never to its descendants.
    ChangeUpdate(t, *cw, &sub, flags & ~RDW_INTERNALPAINT, wake);
  }
}

bool NeedsPaint(const Window &w) {
  return !w.update.Empty() || w.internalPaint || w.frameNeeded;
}

bool HasFrameStyle(const Window &w) {
  // PaintDispatchEnd sends WM_NCPAINT after every dispatch to a window with any of these styles,
  // even when no frame repaint was requested.
  return (w.style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) ||
         (w.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME));
}

// Windows needing paint within `root`, parents first (for RDW_UPDATENOW).
void CollectPaintWindows(WindowTable &t, Window &w, UINT flags, std::vector<HWND> *out) {
  // Uses the same rule as ChangeUpdate for descending, so it collects exactly the windows a redraw
  // could have marked, parents before children.
  if (!(w.style & WS_VISIBLE)) return;
  if (NeedsPaint(w)) out->push_back(w.hwnd);
  bool down = (flags & RDW_ALLCHILDREN) ||
              (!(flags & RDW_NOCHILDREN) && !(w.style & WS_CLIPCHILDREN));
  if (!down) return;
  for (HWND c : w.children) {
    if (Window *cw = t.Find(c)) CollectPaintWindows(t, *cw, flags, out);
  }
}

Window *FindOrFail(WindowTable &t, HWND h) {
  Window *w = t.Find(h);
  if (w == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// DCs of the screen (GetDC(null)): they draw nowhere; a blit from one reads
// what the screen shows of our windows then.
std::mutex g_screenLock;
// Screen DCs are listed here so that ReleaseDC can tell them from window DCs before it looks at
// the window table.
std::set<HDC> g_screenDcs;

HDC ScreenDc() {
  HDC hdc = CreateScreenDC(ComposeScreen);
  if (hdc != nullptr) {
    std::lock_guard<std::mutex> guard(g_screenLock);
    g_screenDcs.insert(hdc);
  }
  return hdc;
}

void TellSurfaceChanged(HWND top, const RECT &dirty) {
  // An empty dirty rect is not reported.
  if (RectEmpty(dirty)) return;
  if (Presenter *p = GetPresenter()) p->SurfaceChanged(top, dirty);
}

// Paints the windows now, each with WM_PAINT as DispatchMessage would.
void PaintNow(const std::vector<HWND> &windows) {
  for (HWND h : windows) {
    bool due;
    {
      WindowTable &t = Windows();
      std::lock_guard<std::mutex> guard(t.lock);
      Window *w = t.Find(h);
      // Rechecked under the lock: an earlier paint in the list may already have validated this
      // window, or hidden it.
      due = w != nullptr && NeedsPaint(*w) && ChainVisible(t, *w);
      // The internal paint flag is consumed before sending, so one request yields one WM_PAINT.
      if (due) w->internalPaint = false;
    }
    if (!due) continue;
    // Bracketed like a dispatched WM_PAINT, so an unhandled paint is validated and the frame is
    // painted afterwards.
    PaintDispatchBegin(h);
    SendMessageA(h, WM_PAINT, 0, 0);
    PaintDispatchEnd(h);
  }
}

// Sends the pending WM_ERASEBKGND of the windows (RDW_ERASENOW).
void EraseNow(const std::vector<HWND> &windows) {
  for (HWND h : windows) {
    HDC hdc = nullptr;
    {
      WindowTable &t = Windows();
      std::lock_guard<std::mutex> guard(t.lock);
      Window *w = t.Find(h);
      // This `continue` leaves the locked block too, so the guard is released before the next
      // window.
      if (w == nullptr || !w->eraseNeeded || w->update.Empty()) continue;
      // Cleared before sending, so a BeginPaint during the erase handler does not erase a second
      // time; the DC draws only within the update region.
      w->eraseNeeded = false;
      WindowDc d;
      d.flags = StyleClipFlags(*w);
      d.hasLimit = true;
      d.limit = w->update;
      hdc = NewWindowDc(t, *w, std::move(d));
    }
    if (hdc == nullptr) continue;
    SendMessageA(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    // ReleaseDC drops the DC from the window's list and reports the area it could draw into.
    ReleaseDC(h, hdc);
  }
}

// Fills all that the DC can draw into (its clip box) with a brush.
void FillClipBox(HDC hdc, HBRUSH brush) {
  auto dc = FindDc(hdc);
  auto b = FindGdi<BrushObject>(reinterpret_cast<HGDIOBJ>(brush), OBJ_BRUSH);
  if (!dc || !b) return;
  // Fills the rectangle of the DC's clip bounds, and R2_COPYPEN replaces pixels with the brush.
  RasterBrushRect(*dc, dc->clipBounds, *b, R2_COPYPEN);
}

// A class background of COLOR_x + 1 names a system colour.
HBRUSH ClassBrush(HBRUSH background) {
  auto value = reinterpret_cast<uintptr_t>(background);
  // Values from 1 to COLOR_MENUBAR+1 are read as colour indexes plus one, so COLOR_WINDOW+1 gives
  // the COLOR_WINDOW brush; any other value is passed on as a brush handle.
  if (value >= 1 && value <= static_cast<uintptr_t>(COLOR_MENUBAR) + 1)
    return GetSysColorBrush(static_cast<int>(value - 1));
  return background;
}

BOOL Redraw(HWND hWnd, const Region *area, UINT flags) {
  std::vector<HWND> roots;
  Queues wake;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    // With no window, every top-level window is changed; the area is taken in the coordinates of
    // the top-level rects and shifted into each window's client coordinates.
    if (hWnd == nullptr) {
      roots = t.topLevel;
      for (HWND h : roots) {
        Window *w = t.Find(h);
        if (w == nullptr) continue;
        if (area != nullptr) {
          Region local = *area;
          local.Offset(-w->rect.left, -w->rect.top);
          ChangeUpdate(t, *w, &local, flags, &wake);
        } else {
          ChangeUpdate(t, *w, nullptr, flags, &wake);
        }
      }
    } else {
      Window *w = FindOrFail(t, hWnd);
      // An unknown window fails with ERROR_INVALID_WINDOW_HANDLE (set by FindOrFail) before
      // anything changes.
      if (w == nullptr) return FALSE;
      ChangeUpdate(t, *w, area, flags, &wake);
      roots.push_back(hWnd);
    }
  }
  Nudge(wake);
  // The windows to paint are collected under the lock and painted after it is released;
  // RDW_UPDATENOW wins over RDW_ERASENOW, which only sends the pending erases.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    std::vector<HWND> due;
    {
      WindowTable &t = Windows();
      std::lock_guard<std::mutex> guard(t.lock);
      for (HWND h : roots) {
        if (Window *w = t.Find(h); w != nullptr && ChainVisible(t, *w))
          CollectPaintWindows(t, *w, flags, &due);
      }
    }
    if (flags & RDW_UPDATENOW)
      PaintNow(due);
    else
      EraseNow(due);
  }
  return TRUE;
}

// The region behind a handle, copied; false for a bad handle.
bool RegionOf(HRGN h, Region *out) {
  // The region is copied, so later changes to the GDI object do not touch the caller's copy.
  auto r = FindGdi<RegionObject>(reinterpret_cast<HGDIOBJ>(h), OBJ_REGION);
  if (!r) return false;
  *out = r->region;
  return true;
}

}  // namespace

// --- surfaces and the window functions' hooks -----------------------------------------

std::shared_ptr<PixelBuffer> MakeWindowSurface(int width, int height) {
  // Each side is at least 1 pixel at 32 bits; if making that fails, a 1x1 surface is tried
  // instead.
  auto s = PixelBuffer::Make(std::max(width, 1), std::max(height, 1), 32);
  return s ? s : PixelBuffer::Make(1, 1, 32);
}

void PaintWindowPosChanged(HWND h, const RECT &oldRect, bool wasVisible, bool moved, bool sized,
                           bool reordered, UINT flags) {
  Queues wake;
  bool topLevel = false, shownNow = false, hiddenNow = false;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(h);
    if (w == nullptr) return;
    topLevel = w->parent == nullptr;
    bool visibleNow = (w->style & WS_VISIBLE) != 0;
    shownNow = visibleNow && !wasVisible;
    hiddenNow = !visibleNow && wasVisible;
    // Only top-level windows own a surface, and only a size change replaces it.
    if (topLevel && sized) {
      // The new surface keeps what the old one showed where both overlap.
      auto old = w->surface;
      RECT c = ClientRect(*w);
      auto fresh = MakeWindowSurface(c.right, c.bottom);
      if (old) {
        int rows = std::min(old->height, fresh->height);
        // Copies the overlap row by row at 4 bytes a pixel: old 100x50 and new 80x60 copy 50 rows
        // of 320 bytes each.
        size_t bytes = static_cast<size_t>(std::min(old->width, fresh->width)) * 4;
        for (int y = 0; y < rows; ++y) std::memcpy(fresh->Row(y), old->Row(y), bytes);
      }
      w->surface = fresh;
    }
    // With SWP_NOREDRAW nothing is invalidated, but DCs are still refreshed and the presenter is
    // still told.
    if (!(flags & SWP_NOREDRAW)) {
      // A top-level window that only moves keeps its surface and content, so only a child's move
      // or reorder repaints the window itself.
      if (visibleNow && (shownNow || sized || (flags & SWP_FRAMECHANGED) ||
                         (!topLevel && (moved || reordered))))
        ChangeUpdate(t, *w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN,
                     &wake);
      // The old place is repainted in the parent, in the parent's client coordinates; a parent
      // being destroyed is skipped.
      if (!topLevel && (wasVisible || visibleNow) && (hiddenNow || moved || sized || reordered)) {
        if (Window *p = t.Find(w->parent); p != nullptr && !p->destroying) {
          Region old(oldRect);
          ChangeUpdate(t, *p, &old, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN, &wake);
        }
      }
    }
    if (Window *top = TopOf(t, w)) RefreshDcs(t, *top);
  }
  Nudge(wake);
  if (!topLevel) return;
  Presenter *p = GetPresenter();
  if (p == nullptr) return;
  if (shownNow) p->WindowShown(h);
  if (hiddenNow) p->WindowHidden(h);
  // A move or size is reported only when visibility did not change, since showing or hiding is
  // reported instead.
  if ((moved || sized) && !shownNow && !hiddenNow) p->WindowMoved(h);
}

// Repaints what the window uncovered in its old parent and the whole window in its new place, then
// refreshes the DCs of both top-level trees, since the window's DCs now draw into the new
// top-level window's surface.
void PaintWindowReparented(HWND h, HWND oldParent, const RECT &oldRect) {
  Queues wake;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(h);
    if (w == nullptr) return;
    bool visible = (w->style & WS_VISIBLE) != 0;
    if (Window *op = t.Find(oldParent); op != nullptr && !op->destroying) {
      if (visible) {
        Region old(oldRect);
        ChangeUpdate(t, *op, &old, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN, &wake);
      }
      if (Window *top = TopOf(t, op)) RefreshDcs(t, *top);
    }
    if (visible)
      ChangeUpdate(t, *w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN, &wake);
    if (Window *top = TopOf(t, w)) RefreshDcs(t, *top);
  }
  Nudge(wake);
}

// The window's DCs are taken off its list under the lock and deleted after it, so a later
// ReleaseDC or EndPaint on them finds nothing; a visible child's rect is repainted in its parent.
void PaintWindowGoing(HWND h) {
  Queues wake;
  bool topLevel = false;
  std::vector<HDC> dcs;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(h);
    if (w == nullptr) return;
    topLevel = w->parent == nullptr;
    for (const WindowDc &d : w->dcs) dcs.push_back(d.hdc);
    w->dcs.clear();
    if (!topLevel && (w->style & WS_VISIBLE)) {
      if (Window *p = t.Find(w->parent); p != nullptr && !p->destroying) {
        Region old(w->rect);
        ChangeUpdate(t, *p, &old, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN, &wake);
      }
    }
  }
  for (HDC hdc : dcs) DeleteDC(hdc);
  Nudge(wake);
  CaretWindowGone(h);
  if (topLevel) {
    if (Presenter *p = GetPresenter()) p->WindowDestroyed(h);
  }
}

// Depth-first over the top-level windows in table order, parents before children, skipping hidden
// subtrees; it returns the first window of the thread that needs paint, is not taken or being
// destroyed, and passes `matches`.
HWND NextPaintWindow(DWORD threadId, const std::function<bool(HWND)> &matches, bool take) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *found = nullptr;
  auto visit = [&](const std::vector<HWND> &list, auto &self) -> void {
    for (HWND h : list) {
      if (found != nullptr) return;
      Window *w = t.Find(h);
      if (w == nullptr || !(w->style & WS_VISIBLE)) continue;
      if (w->threadId == threadId && !w->paintTaken && !w->destroying && NeedsPaint(*w) &&
          matches(h)) {
        found = w;
        return;
      }
      self(w->children, self);
    }
  };
  visit(t.topLevel, visit);
  if (found == nullptr) return nullptr;
  // Taking marks the window so that repeated gets do not return it again until PaintDispatchBegin
  // or a new invalidation clears the mark; the internal paint request is consumed here.
  if (take) {
    found->paintTaken = true;
    found->internalPaint = false;
  }
  return found->hwnd;
}

void PaintDispatchBegin(HWND h) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  if (Window *w = t.Find(h)) {
    w->paintTaken = false;
    // Marked unhandled until BeginPaint, a validating GetDCEx or a validation clears the mark
    // during the dispatch.
    w->paintUnhandled = true;
  }
}

void PaintDispatchEnd(HWND h) {
  bool frame = false;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(h);
    if (w == nullptr) return;
    // Without this, a procedure that never validates would get WM_PAINT again on every pass of the
    // loop.
    if (w->paintUnhandled) {
      // The procedure never looked at its update region: it counts as painted.
      w->update.Clear();
      w->eraseNeeded = false;
      w->paintUnhandled = false;
    }
    // WM_NCPAINT goes out with the lock released, with wParam 1, whenever a frame was requested or
    // the window has a frame style.
    frame = w->frameNeeded || HasFrameStyle(*w);
    w->frameNeeded = false;
  }
  if (frame) SendMessageA(h, WM_NCPAINT, 1, 0);
}

void PresentTextChanged(HWND h) {
  bool topLevel;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(h);
    topLevel = w != nullptr && w->parent == nullptr;
  }
  // Only top-level windows report title changes to the presenter.
  if (!topLevel) return;
  if (Presenter *p = GetPresenter()) p->WindowTextChanged(h);
}

// --- the default handling ----------------------------------------------------------

namespace {

// The system shape over a non-client hit code: the double arrow of a sizing
// edge or corner, else the arrow.
LPCSTR NonClientCursor(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
  }
}

}  // namespace

// Returns true when it handled the message, with the answer in *result; false leaves the message
// to the caller.
bool PaintDefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT *result) {
  *result = 0;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint validates the whole update region, so the window stops getting WM_PAINT.
      if (BeginPaint(hWnd, &ps)) EndPaint(hWnd, &ps);
      return true;
    }
    case WM_NCPAINT:
      return true;
    case WM_ERASEBKGND: {
      HBRUSH background;
      {
        WindowTable &t = Windows();
        std::lock_guard<std::mutex> guard(t.lock);
        Window *w = t.Find(hWnd);
        if (w == nullptr) return true;
        background = w->cls->background;
      }
      // With no class brush the result stays 0, so BeginPaint reports fErase TRUE to the
      // procedure.
      if (background == nullptr) return true;
      FillClipBox(reinterpret_cast<HDC>(wParam), ClassBrush(background));
      *result = 1;
      return true;
    }
    case WM_SETREDRAW: {
      WindowTable &t = Windows();
      std::lock_guard<std::mutex> guard(t.lock);
      if (Window *w = t.Find(hWnd)) {
        // This toggles WS_VISIBLE directly, without invalidating or telling the presenter; while
        // it is off, ChangeUpdate and the paint search skip the window.
        if (wParam)
          w->style |= WS_VISIBLE;
        else
          w->style &= ~WS_VISIBLE;
      }
      return true;
    }
    case WM_SETCURSOR: {
      HWND parent;
      HCURSOR classCursor;
      {
        WindowTable &t = Windows();
        std::lock_guard<std::mutex> guard(t.lock);
        Window *w = t.Find(hWnd);
        if (w == nullptr) return true;
        parent = w->parent;
        classCursor = w->cls->cursor;
      }
      // The parent decides first.
      if (parent != nullptr && SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) {
        *result = TRUE;
        return true;
      }
      // The hit code is sign-extended from the low word, so negative hit codes stay negative.
      const LRESULT hit = static_cast<SHORT>(LOWORD(lParam));
      if (hit == HTCLIENT) {
        // In the client area a window class without a cursor leaves the cursor as it is and
        // answers 0.
        if (classCursor != nullptr) {
          SetCursor(classCursor);
          *result = TRUE;
        }
      } else {
        // Outside the client area, the cursor comes from NonClientCursor and the answer stays 0.
        SetCursor(LoadCursorA(nullptr, NonClientCursor(hit)));
      }
      return true;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      // Edit and list boxes get the window colour, scroll bars their own, and everything else the
      // 3D face; the returned brush matches the background colour.
      int back = COLOR_3DFACE;
      if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) back = COLOR_WINDOW;
      if (msg == WM_CTLCOLORSCROLLBAR) back = COLOR_SCROLLBAR;
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(hdc, GetSysColor(back));
      *result = reinterpret_cast<LRESULT>(GetSysColorBrush(back));
      return true;
    }
    default:
      return false;
  }
}

// Hit-tests at the message's point, then sends WM_SETCURSOR with the hit code in the low word and
// the mouse message in the high word, and returns the hit code; a null window gives HTNOWHERE
// without sending.
LRESULT SendSetCursor(const MSG &msg) {
  if (msg.hwnd == nullptr) return HTNOWHERE;
  LRESULT hit = SendMessageA(msg.hwnd, WM_NCHITTEST, 0, MAKELPARAM(msg.pt.x, msg.pt.y));
  SendMessageA(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd),
               MAKELPARAM(static_cast<WORD>(hit), msg.message));
  return hit;
}

// --- device contexts -------------------------------------------------------------------

HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags) {
  // A null window gives a screen DC, and the flags and region are ignored.
  if (hWnd == nullptr) return ScreenDc();
  WindowDc d;
  d.flags = flags;
  if (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) {
    Region r;
    // A null region is allowed; a bad region handle fails before the window table is locked.
    if (hrgnClip != nullptr && !RegionOf(hrgnClip, &r)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    if (flags & DCX_INTERSECTRGN) {
      d.hasLimit = true;
      d.limit = r;  // a null region leaves nothing
    } else if (hrgnClip != nullptr) {
      d.hasExclude = true;
      d.exclude = r;
    }
  }
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, hWnd);
  if (w == nullptr) return nullptr;
  // The update region narrows the limit; with DCX_VALIDATE it is then cleared, as BeginPaint
  // clears it.
  if (flags & DCX_INTERSECTUPDATE) {
    if (d.hasLimit) {
      d.limit.And(w->update);
    } else {
      d.hasLimit = true;
      d.limit = w->update;
    }
    if (flags & DCX_VALIDATE) {
      w->update.Clear();
      w->eraseNeeded = false;
      w->paintUnhandled = false;
    }
  }
  return NewWindowDc(t, *w, std::move(d));
}

HDC GetDC(HWND hWnd) {
  // The style flags are read under the lock, which is released before GetDCEx takes it again; a
  // window gone in between makes GetDCEx fail.
  if (hWnd == nullptr) return ScreenDc();
  DWORD flags;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = FindOrFail(t, hWnd);
    if (w == nullptr) return nullptr;
    flags = StyleClipFlags(*w);
  }
  return GetDCEx(hWnd, nullptr, flags | DCX_CACHE);
}

// The window DC is the same as the client DC.
HDC GetWindowDC(HWND hWnd) { return GetDC(hWnd); }

int ReleaseDC(HWND, HDC hDC) {
  {
    std::lock_guard<std::mutex> guard(g_screenLock);
    // Screen DCs are looked up first, since they belong to no window.
    if (g_screenDcs.erase(hDC) != 0) {
      DeleteDC(hDC);
      return 1;
    }
  }
  // The owner comes from the DC, not from the hWnd argument.
  HWND owner = SurfaceDCWindow(hDC);
  HWND top = nullptr;
  RECT dirty{};
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(owner);
    if (w == nullptr) return 0;
    auto it = std::find_if(w->dcs.begin(), w->dcs.end(),
                           [&](const WindowDc &d) { return d.hdc == hDC && !d.paint; });
    if (it == w->dcs.end()) return 0;
    dirty = it->clipBounds;  // where the DC could draw
    w->dcs.erase(it);
    if (Window *tw = TopOf(t, w)) top = tw->hwnd;
  }
  DeleteDC(hDC);
  if (top != nullptr) TellSurfaceChanged(top, dirty);
  return 1;
}

HWND WindowFromDC(HDC hDC) { return SurfaceDCWindow(hDC); }

// --- update regions --------------------------------------------------------------------

BOOL InvalidateRect(HWND hWnd, const RECT *lpRect, BOOL bErase) {
  // A null rect invalidates the whole window; bErase decides whether WM_ERASEBKGND is sent before
  // painting.
  UINT flags = RDW_INVALIDATE | (bErase ? RDW_ERASE : 0);
  if (lpRect == nullptr) return Redraw(hWnd, nullptr, flags);
  Region r(*lpRect);
  return Redraw(hWnd, &r, flags);
}

BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  UINT flags = RDW_INVALIDATE | (bErase ? RDW_ERASE : 0);
  if (hRgn == nullptr) return Redraw(hWnd, nullptr, flags);
  Region r;
  // A bad region handle fails with ERROR_INVALID_HANDLE before any window is touched.
  if (!RegionOf(hRgn, &r)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return Redraw(hWnd, &r, flags);
}

BOOL ValidateRect(HWND hWnd, const RECT *lpRect) {
  if (lpRect == nullptr) return Redraw(hWnd, nullptr, RDW_VALIDATE);
  Region r(*lpRect);
  return Redraw(hWnd, &r, RDW_VALIDATE);
}

BOOL ValidateRgn(HWND hWnd, HRGN hRgn) {
  if (hRgn == nullptr) return Redraw(hWnd, nullptr, RDW_VALIDATE);
  Region r;
  if (!RegionOf(hRgn, &r)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return Redraw(hWnd, &r, RDW_VALIDATE);
}

BOOL RedrawWindow(HWND hWnd, const RECT *lprcUpdate, HRGN hrgnUpdate, UINT flags) {
  // A region given along with a rect wins, and the rect is ignored.
  if (hrgnUpdate != nullptr) {
    Region r;
    if (!RegionOf(hrgnUpdate, &r)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    return Redraw(hWnd, &r, flags);
  }
  if (lprcUpdate != nullptr) {
    Region r(*lprcUpdate);
    return Redraw(hWnd, &r, flags);
  }
  return Redraw(hWnd, nullptr, flags);
}

BOOL UpdateWindow(HWND hWnd) {
  // Checked here because Redraw would read a null window as all top-level windows.
  if (hWnd == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Nothing is invalidated: the window and all descendants with pending paint are painted now,
  // parents first.
  return Redraw(hWnd, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  // EraseNow takes the lock itself, so the erase runs before the lock is taken here.
  if (bErase) EraseNow({hWnd});
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, hWnd);
  if (w == nullptr) return FALSE;
  RECT r = w->update.Bounds();
  if (lpRect != nullptr) *lpRect = r;
  // TRUE only when some update remains.
  return RectEmpty(r) ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  // The target is checked first, so a bad region fails before any erase is sent.
  auto target = FindGdi<RegionObject>(reinterpret_cast<HGDIOBJ>(hRgn), OBJ_REGION);
  if (!target) {
    SetLastError(ERROR_INVALID_HANDLE);
    return RGN_ERROR;
  }
  if (bErase) EraseNow({hWnd});
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = FindOrFail(t, hWnd);
  if (w == nullptr) return RGN_ERROR;
  target->region = w->update;
  return target->region.Kind();
}

// --- BeginPaint / EndPaint ----------------------------------------------------------------

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  if (lpPaint == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Zeroed first, so a failing call leaves a zero PAINTSTRUCT.
  std::memset(lpPaint, 0, sizeof *lpPaint);
  HDC hdc;
  bool erase;
  RECT bounds;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = FindOrFail(t, hWnd);
    if (w == nullptr) return nullptr;
    WindowDc d;
    d.flags = StyleClipFlags(*w);
    d.paint = true;
    d.hasLimit = true;
    d.limit = w->update;
    bounds = w->update.Bounds();
    erase = w->eraseNeeded && !w->update.Empty();
    // Cleared before WM_ERASEBKGND and painting, so anything invalidated meanwhile collects for
    // the next WM_PAINT; the DC is still limited to the old update region.
    w->update.Clear();
    w->eraseNeeded = false;
    w->internalPaint = false;
    w->paintUnhandled = false;
    hdc = NewWindowDc(t, *w, std::move(d));
  }
  if (hdc == nullptr) return nullptr;
  // The caret is hidden while painting and shown again by EndPaint.
  CaretHideForPaint(hWnd);
  lpPaint->hdc = hdc;
  lpPaint->rcPaint = bounds;
  if (erase)
    lpPaint->fErase = SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT *lpPaint) {
  // A null PAINTSTRUCT gives FALSE; otherwise TRUE, even when the DC is not found, and the caret
  // is shown again in either case.
  if (lpPaint == nullptr) return FALSE;
  HWND top = nullptr;
  RECT dirty{};
  bool found = false;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(hWnd);
    if (w != nullptr) {
      auto it = std::find_if(w->dcs.begin(), w->dcs.end(),
                             [&](const WindowDc &d) { return d.hdc == lpPaint->hdc && d.paint; });
      if (it != w->dcs.end()) {
        found = true;
        dirty = it->clipBounds;
        w->dcs.erase(it);
        if (Window *tw = TopOf(t, w)) top = tw->hwnd;
      }
    }
  }
  if (found) DeleteDC(lpPaint->hdc);
  CaretShowAfterPaint(hWnd);
  if (top != nullptr) TellSurfaceChanged(top, dirty);
  return TRUE;
}
