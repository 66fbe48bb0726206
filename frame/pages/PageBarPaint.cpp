/*
 * Paints the page buttons with plain GDI calls. DrawPageButtonLook picks the background: a tab for
 * a tall button, a gradient for a hot wide one, and nothing otherwise, so the bar shows through.
 * DrawCaption then chooses one of four layouts from tall and dropDown. Tall captions go through
 * DrawWrappedText, which measures each character and lets WrapCharacters place them in a column
 * one Chinese character wide, so they stack one per line. The triangles are set pixel by pixel.
 */
#include "frame/pages/PageBarPaint.h"

#include <string_view>
#include <utility>

#include "chart/routines/ChartRoutines.h"
#include "frame/toolbar/ToolBarPaint.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Gbk.h"

namespace pagebar_paint {

// Bytes of the character the text starts with.
size_t CharSize(std::string_view text) { return GbkCutLength(text, 1) == 0 && text.size() >= 2 ? 2 : 1; }

int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// A line from (x0, y0) to (x1, y1), the end point left out.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  // A new pen is made for each line. The previous object is selected back before DeleteObject so
  // that the pen is not deleted while still selected.
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, HGDI(pen));
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(HGDI(pen));
}

// Fills the 4-connected area around the seed that no `border` pixel
// bounds, inside the clip rectangle. Each pixel is looked at once, so a
// context that keeps no pixel (outside its bitmap) cannot stall the fill.
void FillInside(HDC dc, POINT seed, COLORREF border, COLORREF fill, const RECT &clip) {
  const int width = clip.right - clip.left;
  const int height = clip.bottom - clip.top;
  if (width <= 0 || height <= 0) return;
  // There is one flag per pixel of the clip; for example, a 40 by 60 clip keeps 2400 flags.
  std::vector<bool> seen(static_cast<size_t>(width) * static_cast<size_t>(height), false);
  auto take = [&](int x, int y) {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return false;
    const size_t at =
        static_cast<size_t>(y - clip.top) * static_cast<size_t>(width) + static_cast<size_t>(x - clip.left);
    if (seen[at]) return false;
    // The pixel is marked before it is read, so each pixel costs at most one GetPixel.
    seen[at] = true;
    // Only the exact border colour stops the spread. A pixel already in the fill colour counts as
    // inside; it is the seen flags, not the colour, that keep it from being pushed twice.
    return GetPixel(dc, x, y) != border;
  };
  std::vector<POINT> stack;
  // A seed that is on the border or outside the clip fills nothing.
  if (take(seed.x, seed.y)) stack.push_back(seed);
  // The explicit stack replaces recursion, so its depth is bounded by the pixel count rather than
  // by the call stack.
  while (!stack.empty()) {
    const POINT p = stack.back();
    stack.pop_back();
    SetPixelV(dc, p.x, p.y, fill);
    for (const POINT next : {POINT{p.x - 1, p.y}, POINT{p.x + 1, p.y}, POINT{p.x, p.y - 1}, POINT{p.x, p.y + 1}})
      if (take(next.x, next.y)) stack.push_back(next);
  }
}

// The tab of a tall button: the outline in the border colour, its inside
// filled, the slanted foot smoothed.
void DrawTab(HDC dc, const RECT &r, COLORREF border, COLORREF fill) {
  // The outline has no right or bottom side of its own. FillInside is clipped to r, and the clip
  // edges close the shape on those sides.
  Line(dc, r.left + 4, r.top, r.right, r.top, border);
  SetPixelV(dc, r.left + 3, r.top + 1, border);
  Line(dc, r.left + 2, r.top + 2, r.left + 2, r.bottom - 10, border);
  // This hard foot line closes the outline at the slant so the fill stops there.
  Line(dc, r.left + 2, r.bottom - 11, r.right + 1, r.bottom, border);
  FillInside(dc, {r.left + 4, r.top + 1}, border, fill, r);
  // Once the inside is filled, the hard foot is painted over in the fill colour and then replaced
  // by the antialiased line.
  Line(dc, r.left + 2, r.bottom - 11, r.right + 1, r.bottom, fill);
  DrawAntialiasedLine(dc, r.left + 2, r.bottom - 11, r.right + 1, r.bottom, border);
}

int TextWidth(HDC dc, const char *text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::string_view(text).size()), &size);
  return size.cx;
}

// The caption's column: as wide as one Chinese character, centred.
RECT Column(HDC dc, const RECT &r, int top, int bottom) {
  // Measuring one wide character in the current font makes the column fit exactly one, which
  // forces one character per line.
  const int width = TextWidth(dc, "沪");
  // For example, a 30-pixel button and a 12-pixel character give left = r.left + 9.
  const int left = r.left + (r.right - r.left - width) / 2;
  return {left, top, left + width, bottom};
}

void DrawSingleLine(HDC dc, const std::string &text, RECT rect) {
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void DrawCaption(HDC dc, const PageButtonLook &look, COLORREF colour) {
  const RECT &r = look.rect;
  const std::string caption = look.caption.substr(0, GbkCutLength(look.caption, kPageCaptionLimit));
  SetTextColor(dc, colour);
  SetBkMode(dc, TRANSPARENT);
  // In the wide drop-down case, the trailing blank keeps the text clear of the triangle, whose
  // apex sits 10 pixels in from the right, 2 below the middle.
  if (look.dropDown && !look.tall) {
    DrawSingleLine(dc, caption + " ", r);
    DrawDownTriangle(dc, r.right - 10, (r.top + r.bottom) / 2 + 2, colour);
  } else if (look.dropDown) {
    // The column stops 19 pixels above the bottom to leave room for the right-pointing triangle
    // drawn at bottom - 17.
    const RECT column = Column(dc, r, r.top + 10, r.bottom - 19);
    DrawWrappedText(dc, caption.c_str(), static_cast<int>(caption.size()), column);
    DrawRightTriangle(dc, (column.left + column.right) / 2 - 2, r.bottom - 17, colour);
  } else if (!look.tall) {
    DrawSingleLine(dc, caption, r);
  } else {
    const RECT column = Column(dc, r, r.top + 14, r.bottom - 11);
    DrawWrappedText(dc, caption.c_str(), static_cast<int>(caption.size()), column);
  }
}

}  // namespace pagebar_paint

void DrawPageButtonLook(HDC dc, const PageButtonLook &look, const PageBarColors &colors) {
  if (look.tall) {
    // The tab is filled with selectedBottom when hot and normalTop otherwise.
    pagebar_paint::DrawTab(dc, look.rect, colors.border, look.hot ? colors.selectedBottom : colors.normalTop);
  } else if (look.hot) {
    toolbarpaint::PaintGradient(dc, look.rect, colors.selectedTop, colors.selectedBottom);
  }
  pagebar_paint::DrawCaption(dc, look, look.hot ? colors.hotText : colors.text);
}

std::vector<WrappedChar> WrapCharacters(const char *text, int length, const RECT &rect,
                                        const std::vector<int> &widths, int lineHeight) {
  std::vector<WrappedChar> placed;
  const std::string_view all(text, static_cast<size_t>(length));
  POINT at{rect.left, rect.top};
  size_t i = 0;
  // The loop stops at the end of the text, after 64 characters, or when the widths run out;
  // DrawWrappedText supplies one width per character.
  for (size_t n = 0; i < all.size() && n < 64 && n < widths.size(); ++n) {
    const size_t size = pagebar_paint::CharSize(all.substr(i));
    const int width = widths[n];
    // A wrap happens only when the line already holds a character. A character wider than the
    // column still gets its own line instead of being skipped. For example, in a 12-pixel column
    // with 12-pixel characters, the second one gives left + 24 > left + 12 and goes one line down.
    if (at.x + width > rect.right && at.x > rect.left) {
      at.x = rect.left;
      at.y += lineHeight;
      // Only new lines are checked against the bottom; the first line is always placed.
      if (at.y + lineHeight > rect.bottom) break;
    }
    placed.push_back({static_cast<int>(i), static_cast<int>(size), at});
    at.x += width;
    i += size;
  }
  return placed;
}

void DrawWrappedText(HDC dc, const char *text, int length, const RECT &rect) {
  if (text == nullptr || length <= 0) return;
  const std::string_view all(text, static_cast<size_t>(length));
  std::vector<int> widths;
  // The cap of 64 matches WrapCharacters, so no width is measured for a character that would never
  // be drawn.
  for (size_t i = 0; i < all.size() && widths.size() < 64;) {
    const size_t size = pagebar_paint::CharSize(all.substr(i));
    SIZE extent{};
    GetTextExtentPoint32A(dc, all.data() + i, static_cast<int>(size), &extent);
    widths.push_back(extent.cx);
    i += size;
  }
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  // The line height is the font's tmHeight.
  for (const WrappedChar &c : WrapCharacters(text, length, rect, widths, metrics.tmHeight))
    TextOutA(dc, c.at.x, c.at.y, text + c.offset, c.length);
}

void DrawDownTriangle(HDC dc, int centreX, int apexY, COLORREF colour) {
  // Row r covers centreX ± (3 - r) at y = apexY - 3 + r, so the one-pixel row lands on apexY.
  for (int row = 0; row < 4; ++row) {
    const int half = 3 - row;
    for (int x = centreX - half; x <= centreX + half; ++x) SetPixelV(dc, x, apexY - 3 + row, colour);
  }
}

void DrawRightTriangle(HDC dc, int left, int middleY, COLORREF colour) {
  for (int column = 0; column < 4; ++column) {
    const int half = 3 - column;
    for (int y = middleY - half; y <= middleY + half; ++y) SetPixelV(dc, left + column, y, colour);
  }
}
