/*
 * Paints the status bar's panels with GDI, each over a background already in the context. Each
 * painter selects a font through ScopedFont, which takes it from a process-wide cache keyed on
 * height, weight and face, and restores the previous font on return. DrawNewsLine and NewsItemAt
 * walk the same item chain with the same gap, so the item found under the mouse is the one drawn
 * there. DrawConnectionIndicator places its antenna with ConnectionGlyphOrigin, which adds up the
 * same per-letter advances, in the same font, as the letters it draws. StatusPaintBuffer keeps one
 * memory context between paints and rebuilds it when a larger size is asked for or after a failed
 * build.
 */
#include "frame/statusbar/StatusBarPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/main/NewsTicker.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"

namespace statusbar_paint {

// Each band ends 220 pixels past an entry's start: 220 for entry 0 and 448 (228 + 220) for entry
// 1. For example, x 300 falls on entry 1.
constexpr int kEntryBandEnds[2] = {220, 448};
// DrawNewsLine and NewsItemAt must both advance by this same gap after an item's measured width,
// or hits drift away from the drawn text.
constexpr int kNewsGap = 30;
// Because the reach is half of the 30-pixel gap, item i covers [start - 15, start + width + 15)
// and the next item begins exactly at start + width + 15, so the gap has no dead pixels.
constexpr int kNewsReach = 15;

// The painters' fonts, made on first use and kept for the process: the
// bar repaints many times a second (GUI thread only).
HFONT CachedFont(int height, int weight, const char *face) {
  // face is kept as the caller's pointer, not copied, so it must stay valid for the whole process;
  // every caller in this file passes a string literal.
  struct Entry {
    int height;
    int weight;
    const char *face;
    HFONT font;
  };
  // A linear search is enough: this file asks for five distinct fonts.
  static std::vector<Entry> cache;
  for (const Entry &e : cache)
    if (e.height == height && e.weight == weight && std::strcmp(e.face, face) == 0) return e.font;
  // The negative height asks GDI for that character height rather than that cell height.
  HFONT font = CreateFontA(-height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
  cache.push_back({height, weight, face, font});
  return font;
}

// A font selected into the context for one paint; the old font comes back
// when the scope ends.
class ScopedFont {
 public:
  // The font belongs to the cache and is never deleted here; only the previous selection is kept
  // and put back.
  ScopedFont(HDC dc, int height, int weight, const char *face)
      : dc_(dc), old_(SelectObject(dc, HGDI(CachedFont(height, weight, face)))) {}
  ~ScopedFont() { SelectObject(dc_, old_); }
  ScopedFont(const ScopedFont &) = delete;
  ScopedFont &operator=(const ScopedFont &) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// Measures the first `length` bytes in the font currently selected; the result stays 0 by 0 if the
// call fails.
SIZE TextSize(HDC dc, const char *text, size_t length) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(length), &size);
  return size;
}

SIZE TextSize(HDC dc, const std::string &text) { return TextSize(dc, text.data(), text.size()); }

// Text ending at x (right-aligned there).
void TextEndingAt(HDC dc, int x, int y, const std::string &text) {
  const SIZE size = TextSize(dc, text);
  TextOutA(dc, x - size.cx, y, text.data(), static_cast<int>(text.size()));
}

void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  const RECT box{left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &box, brush);
  DeleteObject(HGDI(brush));
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Horizontal rows of the antenna: from x0 to x1 inclusive.
void Row(HDC dc, int x0, int x1, int y) { Line(dc, x0, y, x1 + 1, y); }

// snprintf cuts any result longer than 63 bytes.
std::string Fixed2(const char *format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The antenna: two rows 10 px wide, a funnel narrowing to the 2-px mast.
void DrawAntenna(HDC dc, int x, int y) {
  // Rows at y+1 to y+5 are 10, 10, 6, 4 and 2 pixels wide, centred on x+4..x+5. The two mast lines
  // then run from y+5 to y+12, because LineTo leaves out the end point.
  Row(dc, x, x + 9, y + 1);
  Row(dc, x, x + 9, y + 2);
  Row(dc, x + 2, x + 7, y + 3);
  Row(dc, x + 3, x + 6, y + 4);
  Row(dc, x + 4, x + 5, y + 5);
  Line(dc, x + 4, y + 5, x + 4, y + 13);
  Line(dc, x + 5, y + 5, x + 5, y + 13);
}

// Three parallel strokes each way over x + 11..x + 18, y + 5..y + 13.
void DrawCross(HDC dc, int x, int y) {
  // One set of strokes slants down-right, starting at x+11, x+12 and x+13. The other slants
  // down-left, starting at x+18, x+17 and x+16. Both end at y+13, because the y+14 end point is
  // not drawn.
  for (int d = 0; d < 3; ++d) {
    Line(dc, x + 11 + d, y + 5, x + 16 + d, y + 14);
    Line(dc, x + 18 - d, y + 5, x + 13 - d, y + 14);
  }
}

// Bars 2 px wide, 3 px apart, each rising 3 px above the one before, all
// ending at y + 13.
void DrawBars(HDC dc, int x, int y, int count, COLORREF color) {
  // For i = 0 to 3, the bars start at x+10, 13, 16 and 19 and rise from y+11, 8, 5 and 2. FillRect
  // leaves out the right and bottom edges, so each bar is 2 pixels wide and ends at y+13.
  for (int i = 0; i < count; ++i) {
    const int left = x + 10 + 3 * i;
    FillBox(dc, left, y + 11 - 3 * i, left + 2, y + 14, color);
  }
}

}  // namespace statusbar_paint

// Example: 123456789 is at least 1e8 and prints 1.23 with the 亿 unit. 9999.6 is below 10000, so
// %.0f prints 10000 with no unit.
std::string FormatStatusFigure(double value) {
  using statusbar_paint::Fixed2;
  const double a = std::fabs(value);
  if (a >= 1e12) return Fixed2("%.2f万亿", value * 1e-12);
  if (a >= 1e8) return Fixed2("%.2f亿", value * 1e-8);
  if (a >= 10000) return Fixed2("%.2f万", value * 1e-4);
  return Fixed2("%.0f", value);
}

int StatusEntryAt(int x) {
  // The bands are closed on the left, so x 220 already belongs to entry 1.
  if (x < statusbar_paint::kEntryBandEnds[0]) return 0;
  if (x < statusbar_paint::kEntryBandEnds[1]) return 1;
  return 2;
}

const NewsTickerItem *NewsItemAt(const NewsTickerItem *first, int32_t offset, int x, int panelWidth) {
  using namespace statusbar_paint;
  // r is x in line coordinates, with the first item's left edge at 0; DrawNewsLine uses the same
  // mapping. Each loop step removes one item's width plus the gap. Example: offset 500, panel 400
  // and x 100 give r 200. A first item 150 wide fails the 165 test, r becomes 20, and a second
  // item at least 6 wide is hit.
  int64_t r = static_cast<int64_t>(offset) + x - panelWidth;
  // Without this test, any r below -15 would pass the first item's test and hit it.
  if (r < -kNewsReach) return nullptr;
  for (const NewsTickerItem *item = first; item != nullptr; item = item->next) {
    if (r < static_cast<int64_t>(item->width) + kNewsReach) return item;
    r -= static_cast<int64_t>(item->width) + kNewsGap;
  }
  return nullptr;
}

void DrawStatusIndex(HDC dc, int entry, int height, const StatusIndexFigures &figures, const StatusColors &colors) {
  using namespace statusbar_paint;
  if (!figures.named) return;
  // The entry draws at these offsets from x0: the name 9 pixels in, the last price ending at 86,
  // the change at 149, the figure at 219, and the separator at 227, one pixel before the next
  // entry.
  const int x0 = kStatusEntryPitch * entry;
  ScopedFont font(dc, 12, 700, "宋体");
  SetBkMode(dc, TRANSPARENT);
  const SIZE nameSize = TextSize(dc, figures.name);
  // The name's height sets the top for every text in the entry, so all four share one line.
  const int y = (height - nameSize.cy) / 2;
  SetTextColor(dc, colors.text);
  TextOutA(dc, x0 + 9, y, figures.name.data(), static_cast<int>(figures.name.size()));
  if (!figures.quoted) return;
  // The trend chooses the colour of both the last price and the change.
  SetTextColor(dc, figures.trend == 0 ? colors.text : (figures.trend > 0 ? colors.rising : colors.falling));
  TextEndingAt(dc, x0 + 86, y, Fixed2("%.2f", figures.last));
  TextEndingAt(dc, x0 + 149, y, Fixed2("%+.2f", figures.change));
  SetTextColor(dc, colors.figure);
  TextEndingAt(dc, x0 + 219, y, FormatStatusFigure(figures.figure));
  HPEN pen = CreatePen(PS_SOLID, 1, colors.separator);
  HGDIOBJ old = SelectObject(dc, HGDI(pen));
  // The separator runs from one pixel below the text's top to two pixels above its bottom, since
  // LineTo leaves out the end point.
  Line(dc, x0 + 227, y + 1, x0 + 227, y + nameSize.cy - 1);
  SelectObject(dc, old);
  DeleteObject(HGDI(pen));
}

void DrawNewsLine(HDC dc, const NewsTickerItem *first, int32_t offset, int width, int height, COLORREF color) {
  using namespace statusbar_paint;
  ScopedFont font(dc, 12, 400, "宋体");
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  // One sample glyph's height places every item, so all items share one top whatever their text.
  const int y = (height - TextSize(dc, "沪", std::strlen("沪")).cy) / 2;
  // x is 64-bit so that width - offset plus the item widths cannot overflow before the comparison.
  // Items starting left of 0 are still drawn, and the context clips them.
  int64_t x = static_cast<int64_t>(width) - offset;
  for (const NewsTickerItem *item = first; item != nullptr && x < width; item = item->next) {
    TextOutA(dc, static_cast<int>(x), y, item->text, static_cast<int>(std::strlen(item->text)));
    x += static_cast<int64_t>(item->width) + kNewsGap;
  }
}

void DrawStatusClock(HDC dc, int height, int hour, int minute, COLORREF color) {
  using namespace statusbar_paint;
  ScopedFont font(dc, 16, 400, "Arial");
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  const int y = (height - TextSize(dc, "8", 1).cy) / 2;
  TextOutA(dc, 1, y, text, static_cast<int>(std::strlen(text)));
}

int StatusClockWidth() {
  using namespace statusbar_paint;
  // This measures in a screen-compatible memory context, and the font's scope closes before
  // DeleteDC, so the font goes back out of the context first.
  HDC dc = CreateCompatibleDC(nullptr);
  int widest = 0;
  {
    ScopedFont font(dc, 16, 400, "Arial");
    for (char digit = '0'; digit <= '9'; ++digit) {
      // The array holds five characters with no terminator, and sizeof passes exactly 5.
      const char text[] = {digit, digit, ':', digit, digit};
      widest = std::max(widest, static_cast<int>(TextSize(dc, text, sizeof text).cx));
    }
  }
  DeleteDC(dc);
  return std::max(36, widest + 2);
}

POINT ConnectionGlyphOrigin(HDC dc, int height, const std::string &title) {
  using namespace statusbar_paint;
  ScopedFont font(dc, 16, 700, "Tahoma");
  // The title's width is the sum of single-letter widths, matching how DrawConnectionIndicator
  // places letters one by one. For an empty title, the height falls back to the measure of "z".
  int x = 11;
  int letterHeight = TextSize(dc, "z", 1).cy;
  for (size_t i = 0; i < title.size(); ++i) {
    const SIZE size = TextSize(dc, title.data() + i, 1);
    x += size.cx;
    letterHeight = size.cy;
  }
  return POINT{x + 10, (height - letterHeight) / 2};
}

void DrawConnectionIndicator(HDC dc, int height, const std::string &title, intptr_t tag, const StatusColors &colors) {
  using namespace statusbar_paint;
  const POINT origin = ConnectionGlyphOrigin(dc, height, title);
  ScopedFont font(dc, 16, 700, "Tahoma");
  SetBkMode(dc, TRANSPARENT);
  // Tags 3 and -3 both highlight letter index 2. Tag 0 gives -1, which matches no letter.
  const intptr_t highlighted = (tag < 0 ? -tag : tag) - 1;
  int x = 11;
  for (size_t i = 0; i < title.size(); ++i) {
    const SIZE size = TextSize(dc, title.data() + i, 1);
    SetTextColor(dc, static_cast<intptr_t>(i) == highlighted ? colors.rising : colors.text);
    TextOutA(dc, x, (height - size.cy) / 2, title.data() + i, 1);
    x += size.cx;
  }
  const COLORREF markColor = tag < 0 ? colors.rising : colors.text;
  HPEN pen = CreatePen(PS_SOLID, 1, markColor);
  HGDIOBJ old = SelectObject(dc, HGDI(pen));
  DrawAntenna(dc, origin.x, origin.y);
  if (tag == 0) DrawCross(dc, origin.x, origin.y);
  SelectObject(dc, old);
  DeleteObject(HGDI(pen));
  // The bars are filled with brushes after the pen is deselected, so they do not depend on the
  // pen; the cross is drawn with that pen only for tag 0.
  if (tag != 0) DrawBars(dc, origin.x, origin.y, tag < 0 ? 2 : 4, markColor);
}

void DrawPageName(HDC dc, int width, int height, const char *caption, COLORREF background, COLORREF color) {
  using namespace statusbar_paint;
  // Unlike the other painters, this one fills its own background.
  FillBox(dc, 0, 0, width, height, background);
  ScopedFont font(dc, 14, 700, "Tahoma");
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  // At most 32 bytes are read, and no terminator is needed within them. The text is drawn at y -1,
  // one pixel above the box.
  const size_t length = caption != nullptr ? strnlen(caption, 32) : 0;
  if (length > 0) TextOutA(dc, 2, -1, caption, static_cast<int>(length));
}

StatusPaintBuffer::~StatusPaintBuffer() { Release(); }

void StatusPaintBuffer::Release() {
  if (dc_ == nullptr) return;
  // The bitmap is deselected before it is deleted, since GDI does not delete a bitmap still
  // selected into a context.
  SelectObject(dc_, old_);
  DeleteObject(HGDI(bitmap_));
  DeleteDC(dc_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  width_ = height_ = 0;
}

HDC StatusPaintBuffer::Prepare(HDC screen, int width, int height) {
  // The buffer only grows, and the painter uses its top-left part. Example: after a 300x20 build,
  // a 200x20 request returns the same context, while 400x20 rebuilds it.
  if (dc_ != nullptr && width <= width_ && height <= height_) return dc_;
  Release();
  dc_ = CreateCompatibleDC(screen);
  // The bitmap is made compatible with the screen rather than with dc_, whose initial bitmap is a
  // monochrome 1x1.
  bitmap_ = CreateCompatibleBitmap(screen, width, height);
  // On failure the buffer is left empty, so the next Prepare tries again.
  if (dc_ == nullptr || bitmap_ == nullptr) {
    if (bitmap_ != nullptr) DeleteObject(HGDI(bitmap_));
    if (dc_ != nullptr) DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    return nullptr;
  }
  old_ = SelectObject(dc_, HGDI(bitmap_));
  width_ = width;
  height_ = height;
  return dc_;
}
