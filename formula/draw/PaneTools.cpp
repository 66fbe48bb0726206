/*
 * Keeps a per-thread stack of tool caches and provides the scopes that select a pen, or the pane's
 * font and colour, into a device context. Each ToolCache becomes the thread's current one when
 * constructed and restores the outer one when destroyed, so caches must end in reverse order on
 * the thread that made them. PenScope asks the current cache first, and makes and deletes its own
 * pen when there is no cache or the cache is full. PaneTextScope makes a new scheme font every
 * time.
 */
#include "formula/draw/PaneTools.h"

#include "core/env/SchemeFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

namespace {

// The innermost tool cache of this thread.
thread_local ToolCache *currentToolCache = nullptr;
// Tools a cache keeps at most: a pane's statements and outputs use a few;
// a painter shading through many colours makes the rest itself.
constexpr size_t kMostCachedTools = 64;

}  // namespace

ToolCache::ToolCache() : outer_(currentToolCache) { currentToolCache = this; }

ToolCache::~ToolCache() {
  // Every PenScope using these tools must have ended first, because a GDI object should not be
  // deleted while it is selected.
  for (const Entry &e : tools_) DeleteObject(e.object);
  currentToolCache = outer_;
}

ToolCache *ToolCache::Current() { return currentToolCache; }

HGDIOBJ ToolCache::Find(bool brush, int width, COLORREF colour) const {
  for (const Entry &e : tools_) {
    // Brushes are stored with width 0 and the brush flag set, so a width-0 pen never matches a
    // brush.
    if (e.brush == brush && e.width == width && e.colour == colour) return e.object;
  }
  return nullptr;
}

bool ToolCache::Full() const { return tools_.size() >= kMostCachedTools; }

HPEN ToolCache::Pen(int width, COLORREF colour) {
  if (HGDIOBJ pen = Find(false, width, colour)) return GdiCast<HPEN>(pen);
  // A full cache makes nothing, so the caller's own tool never ends up deleted by the cache.
  if (Full()) return nullptr;
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  // A failed creation is not stored, so the next call tries again.
  if (pen != nullptr) tools_.push_back(Entry{false, width, colour, HGDI(pen)});
  return pen;
}

HBRUSH ToolCache::Brush(COLORREF colour) {
  if (HGDIOBJ brush = Find(true, 0, colour)) return GdiCast<HBRUSH>(brush);
  if (Full()) return nullptr;
  HBRUSH brush = CreateSolidBrush(colour);
  if (brush != nullptr) tools_.push_back(Entry{true, 0, colour, HGDI(brush)});
  return brush;
}

HPEN PenScope::PenOf(int width, COLORREF colour, bool *owned) {
  ToolCache *cache = ToolCache::Current();
  HPEN pen = cache != nullptr ? cache->Pen(width, colour) : nullptr;
  *owned = pen == nullptr;
  return pen != nullptr ? pen : CreatePen(PS_SOLID, width, colour);
}

PenScope::PenScope(HDC dc, int width, COLORREF colour)
    : dc_(dc), pen_(PenOf(width, colour, &owned_)), previous_(SelectObject(dc, HGDI(pen_))) {}

PenScope::~PenScope() {
  // The previous object is selected back before the pen is deleted, so the pen is never deleted
  // while still selected.
  SelectObject(dc_, previous_);
  if (owned_) DeleteObject(HGDI(pen_));
}

PaneTextScope::PaneTextScope(HDC dc) : dc_(dc), font_(CreateSchemeFont(6)) {
  // When no font is made, nothing is selected and previousFont_ stays null, so the destructor
  // restores only the colour.
  previousFont_ = font_ != nullptr ? SelectObject(dc_, HGDI(font_)) : nullptr;
  previousColour_ = SetTextColor(dc_, SchemeColour(13));
}

PaneTextScope::~PaneTextScope() {
  SetTextColor(dc_, previousColour_);
  if (previousFont_ != nullptr) SelectObject(dc_, previousFont_);
  if (font_ != nullptr) DeleteObject(HGDI(font_));
}
