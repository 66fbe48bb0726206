/*
 * Shared painting helpers: scope objects that select a font with its text colour and transparent
 * background, a pen, or a bitmap in a memory context, and restore what they displaced when
 * destroyed. Alongside them are wrappers for lines, fills and text measurement, the polyline
 * builder for chart points, and the scale-label formats. Each scope saves the object it replaced,
 * so scopes on one context must end in the reverse order of their creation. Otherwise an older
 * selection comes back while a newer scope's object is deleted.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "core/env/SchemeFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "trend/Dynform/DynformPaint.h"

namespace dynform_paint {

namespace {

// With Underline::Scheme the font comes from CreateSchemeFont. Otherwise the scheme record is
// rebuilt here so the underline can be forced: style bit 1 gives bold, bit 2 italic, bit 8
// strikeout. An entry out of 1..kFontCount gives nullptr, which TextScope then leaves unselected.
HFONT MakeSchemeFont(int entry, Underline underline) {
  if (underline == Underline::Scheme) return CreateSchemeFont(entry);
  if (entry < 1 || entry > kFontCount) return nullptr;
  const FontRecord &f = FontTable[entry - 1];
  const int weight = (f.style & 1) != 0 ? FW_BOLD : FW_NORMAL;
  return CreateFontA(-f.height, 0, 0, 0, weight, (f.style & 2) != 0, underline == Underline::On ? TRUE : FALSE,
                     (f.style & 8) != 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     FF_SWISS, f.face);
}

int Length(const char *text) { return static_cast<int>(std::strlen(text)); }

// The next minute of (hour, minute) on the same day; false for an hour or
// minute out of range or past 23:59.
bool NextMinute(int32_t &hour, int32_t &minute) {
  // Out-of-range input is rejected before stepping. 12:59 becomes 13:00 and returns true; 23:59
  // wraps to hour 24 and returns false.
  if (hour > 23 || minute > 59) return false;
  if (++minute == 60) {
    minute = 0;
    if (++hour == 24) return false;
  }
  return true;
}

// Whether the minute after point a is not point b's minute.
bool IsTimeGap(const ChartPoint &a, const ChartPoint &b) {
  // Only the low five bits of the hour are compared. An invalid time in a counts as no gap. A
  // point at 23:59 has no next minute, so anything after it is a gap. With a at 09:30, b at 09:31
  // is no gap and b at 09:35 is one.
  int32_t hour = a.hour & 0x1F;
  int32_t minute = a.minute;
  if (hour > 23 || minute > 59) return false;
  if (!NextMinute(hour, minute)) return true;
  return hour != (b.hour & 0x1F) || minute != b.minute;
}

}  // namespace

// Any kind other than the three grid kinds takes the volume colour.
COLORREF GridKindColour(uint8_t kind) {
  switch (kind) {
    case kGridAbove: return Colour(kAboveReference);
    case kGridReference: return Colour(kAtReference);
    case kGridBelow: return Colour(kBelowReference);
    default: return Colour(kVolume);
  }
}

TextScope::TextScope(HDC dc, int fontEntry, COLORREF colour, Underline underline)
    : dc_(dc), font_(MakeSchemeFont(fontEntry, underline)), colour_(colour) {
  Select();
}

TextScope::TextScope(HDC dc, const char *face, int height, COLORREF colour)
    : dc_(dc),
      font_(CreateFontA(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, face)),
      colour_(colour) {
  Select();
}

TextScope::TextScope(HDC dc, HFONT kept, COLORREF colour) : dc_(dc), font_(kept), owned_(false), colour_(colour) {
  Select();
}

// With no font nothing is selected and previousFont_ stays null, but the colour and transparent
// mode are still set and their old values kept.
void TextScope::Select() {
  previousFont_ = font_ != nullptr ? SelectObject(dc_, HGDI(font_)) : nullptr;
  previousColour_ = SetTextColor(dc_, colour_);
  previousMode_ = SetBkMode(dc_, TRANSPARENT);
}

// Restores in the reverse order of Select. Only a font this scope created is deleted; a kept font
// stays the caller's.
TextScope::~TextScope() {
  SetBkMode(dc_, previousMode_);
  SetTextColor(dc_, previousColour_);
  if (font_ != nullptr) {
    SelectObject(dc_, previousFont_);
    if (owned_) DeleteObject(HGDI(font_));
  }
}

// The new colour is not recorded; the destructor still restores the colour from before
// construction.
void TextScope::SetColour(COLORREF colour) { SetTextColor(dc_, colour); }

PenScope::PenScope(HDC dc, COLORREF colour, int width) : PenScope(dc, CreatePen(PS_SOLID, width, colour)) {}

// A pen that failed to be created is not selected, and the destructor then does nothing.
PenScope::PenScope(HDC dc, HPEN pen) : dc_(dc), pen_(pen) {
  if (pen_ != nullptr) previous_ = SelectObject(dc_, HGDI(pen_));
}

PenScope PenScope::Dotted(HDC dc, COLORREF colour) {
  LOGBRUSH brush{BS_SOLID, colour, 0};
  return PenScope(dc, ExtCreatePen(PS_GEOMETRIC | PS_DOT | PS_ENDCAP_FLAT, 1, &brush, 0, nullptr));
}

// The moved-from scope keeps a null pen, so only one destructor restores the context and deletes
// the pen.
PenScope::PenScope(PenScope &&other) noexcept
    : dc_(other.dc_), pen_(std::exchange(other.pen_, nullptr)), previous_(other.previous_) {}

// The old pen goes back in before this one is deleted, so the pen is no longer selected when it is
// freed.
PenScope::~PenScope() {
  if (pen_ == nullptr) return;
  SelectObject(dc_, previous_);
  DeleteObject(HGDI(pen_));
}

// The memory context is compatible with the screen. The bitmap is selected only when both exist,
// and it is never deleted here.
BitmapDc::BitmapDc(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)) {
  if (dc_ != nullptr && bitmap != nullptr) previous_ = SelectObject(dc_, HGDI(bitmap));
}

BitmapDc::~BitmapDc() {
  if (dc_ == nullptr) return;
  if (previous_ != nullptr) SelectObject(dc_, previous_);
  DeleteDC(dc_);
}

// LineTo leaves out the end pixel and leaves the current position at (x1, y1).
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// A brush is created and deleted on every call.
void Fill(HDC dc, const RECT &rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(HGDI(brush));
}

void TextAt(HDC dc, int x, int y, const char *text) { TextOutA(dc, x, y, text, Length(text)); }

// A failed measurement returns 0 by 0.
SIZE TextSize(HDC dc, const char *text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, Length(text), &size);
  return size;
}

// With x 200 and text 46 pixels wide, drawing starts at 154.
void TextEndingAt(HDC dc, int x, int y, const char *text) { TextAt(dc, x - TextWidth(dc, text), y, text); }

// Only the single-point case uses colour; a polyline is drawn with the pen already selected.
void DrawPoints(HDC dc, const ChartPoint *points, int32_t n, COLORREF colour, bool stepRule, bool overlays) {
  if (points == nullptr || n <= 0) return;
  if (n == 1) {
    SetPixel(dc, points[0].x, points[0].y, colour);
    return;
  }
  // One polyline through the points and the steps, each segment leaving
  // out its end point as a line to it would; the pen ends at the last one.
  // A point where the path already is adds nothing (a segment of no length
  // draws no pixel): minutes of a many-day chart often share their pixel.
  std::vector<POINT> path;
  // The first point plus at most two vertices per later point gives at most 2n - 1 vertices.
  path.reserve(2 * static_cast<size_t>(n));
  path.push_back(POINT{points[0].x, points[0].y});
  auto to = [&path](int32_t x, int32_t y) {
    if (path.back().x != x || path.back().y != y) path.push_back(POINT{x, y});
  };
  for (int32_t k = 1; k < n; ++k) {
    const ChartPoint &a = points[k - 1];
    const ChartPoint &b = points[k];
    // Polyline leaves out its final vertex, so a flat last segment ends one pixel further: a at
    // (10,50) and b at (14,50) go to (15,50), which draws pixels 10 through 14.
    if (stepRule && k == n - 1 && a.y == b.y) {
      to(b.x + 1, b.y);
      continue;
    }
    // A gap becomes a horizontal run at a's height, then a vertical drop: a at (10,40) and b at
    // (20,60) add (20,40) and then (20,60).
    if (stepRule && overlays && IsTimeGap(a, b)) to(b.x, a.y);
    to(b.x, b.y);
  }
  Polyline(dc, path.data(), static_cast<int>(path.size()));
  // Polyline neither uses nor moves the current position; this sets it to the last vertex for any
  // following LineTo.
  MoveToEx(dc, path.back().x, path.back().y, nullptr);
}

// 12 becomes 10 and -1 becomes 0.
int ClampDecimals(int decimals) { return std::clamp(decimals, 0, 10); }

void FormatScalePrice(char *text, size_t size, double value, int decimals) {
  // Value 3.5 with 2 decimals gives "  3.50", padded to six characters.
  std::snprintf(text, size, "%6.*f", ClampDecimals(decimals), value);
}

// The sign is always printed: 1.234 gives "+1.23%" and -0.5 gives "-0.50%".
void FormatPercent(char *text, size_t size, double percent) { std::snprintf(text, size, "%+-.2f%%", percent); }

}  // namespace dynform_paint
