#include "formula/draw/PaneTools.h"

#include "core/env/SchemeFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

namespace {

// The innermost pen cache of this thread.
thread_local PenCache *currentPenCache = nullptr;
// Pens a cache keeps at most: a pane's statements and outputs use a few;
// a painter shading through many colours makes the rest itself.
constexpr size_t kMostCachedPens = 64;

}  // namespace

PenCache::PenCache() : outer_(currentPenCache) { currentPenCache = this; }

PenCache::~PenCache() {
  for (const Entry &e : pens_) DeleteObject(HGDI(e.pen));
  currentPenCache = outer_;
}

PenCache *PenCache::Current() { return currentPenCache; }

HPEN PenCache::Get(int width, COLORREF colour) {
  for (const Entry &e : pens_) {
    if (e.width == width && e.colour == colour) return e.pen;
  }
  if (pens_.size() >= kMostCachedPens) return nullptr;
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  if (pen != nullptr) pens_.push_back(Entry{width, colour, pen});
  return pen;
}

HPEN PenScope::PenOf(int width, COLORREF colour, bool *owned) {
  PenCache *cache = PenCache::Current();
  HPEN pen = cache != nullptr ? cache->Get(width, colour) : nullptr;
  *owned = pen == nullptr;
  return pen != nullptr ? pen : CreatePen(PS_SOLID, width, colour);
}

PenScope::PenScope(HDC dc, int width, COLORREF colour)
    : dc_(dc), pen_(PenOf(width, colour, &owned_)), previous_(SelectObject(dc, HGDI(pen_))) {}

PenScope::~PenScope() {
  SelectObject(dc_, previous_);
  if (owned_) DeleteObject(HGDI(pen_));
}

PaneTextScope::PaneTextScope(HDC dc) : dc_(dc), font_(CreateSchemeFont(6)) {
  previousFont_ = font_ != nullptr ? SelectObject(dc_, HGDI(font_)) : nullptr;
  previousColour_ = SetTextColor(dc_, SchemeColour(13));
}

PaneTextScope::~PaneTextScope() {
  SetTextColor(dc_, previousColour_);
  if (previousFont_ != nullptr) SelectObject(dc_, previousFont_);
  if (font_ != nullptr) DeleteObject(HGDI(font_));
}
