// Text output and text extents.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gdi/Raster.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextAudit.h"
#include "platform/gdi/TextRender.h"

namespace {

RECT Intersect(const RECT &a, const RECT &b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// A solid band of rows [y0, y1) from x0 to x1, inside `lim`.
void Band(DeviceContext &dc, const RECT &lim, int x0, int x1, int y0, int y1, uint32_t pixel) {
  const RECT r = Intersect(RECT{x0, y0, x1, y1}, lim);
  if (r.left < r.right && r.top < r.bottom) RasterRect(dc, r, pixel, R2_COPYPEN);
}

bool Contains(const RECT &outer, const RECT &r) {
  return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

// True when r lies inside one of the DC's clip rectangles.
bool InsideOneClipRect(const DeviceContext &dc, const RECT &r) {
  for (const RECT &c : dc.clipRects) {
    if (Contains(c, r)) return true;
  }
  return false;
}

// The glyph's ink with its pen position at (penX, baseline), in runs per
// row. A glyph that lies wholly inside `lim` and one clip rectangle of a
// 24- or 32-bit target needs no clipping.
void PaintGlyph(DeviceContext &dc, const Glyph &g, int penX, int baseline, const RECT &lim,
                uint32_t pixel) {
  if (g.runs.empty()) return;  // a space, or a control character
  const int left = penX + g.left, top = baseline - g.top;
  const RECT box{left, top, left + g.width, top + g.rows};
  if (Contains(lim, box) && InsideOneClipRect(dc, box) &&
      WriteGlyphUnclipped(*dc.target, g, left, top, pixel))
    return;
  for (const GlyphRun &run : g.runs) {
    const int y = top + run.y;
    if (y < lim.top || y >= lim.bottom) continue;
    const int x0 = std::max<int>(left + run.x0, lim.left);
    const int x1 = std::min<int>(left + run.x1, lim.right);
    if (x0 < x1) RasterSpan(dc, y, x0, x1, pixel, R2_COPYPEN);
  }
}

// Text on a turned baseline: each glyph (rendered turned) at its pen
// position stepped along the baseline. No background box, no lines.
void PaintTurned(DeviceContext &dc, RealizedFont &f, const std::vector<PlacedChar> &chars, int x,
                 int y, const RECT &lim, uint32_t pixel) {
  const double a = f.escapement / 10.0 * 3.14159265358979323846 / 180.0;
  const double ux = std::cos(a), uy = -std::sin(a);  // along the baseline (y down)
  const double vx = std::sin(a), vy = std::cos(a);   // down from the baseline
  double px = x + f.ascent * vx, py = y + f.ascent * vy;
  for (const PlacedChar &ch : chars) {
    if (ch.ink) {
      const Glyph &g = GlyphOf(*f.strike, ch.cp);
      PaintGlyph(dc, g, static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)), lim,
                 pixel);
    }
    px += ch.advance * ux;
    py += ch.advance * uy;
  }
}

}  // namespace

void PaintChars(DeviceContext &dc, RealizedFont &f, const std::vector<PlacedChar> &chars, int x,
                int y, const RECT *clip, bool opaque) {
  if (!dc.target) return;
  const RECT lim = clip ? *clip : RECT{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
  const uint32_t text = ColorToPixel(dc.a.textColor);
  if (!TextAuditFile().empty()) AuditText(dc, f, chars, x, y, lim, opaque);
  if (f.escapement != 0) {
    PaintTurned(dc, f, chars, x, y, lim, text);
    return;
  }
  int width = 0;
  for (const PlacedChar &ch : chars) width += ch.advance;
  const int height = f.Height();
  if (opaque && width > 0) Band(dc, lim, x, x + width, y, y + height, ColorToPixel(dc.a.bkColor));

  const int baseline = y + f.ascent;
  int pen = x;
  for (const PlacedChar &ch : chars) {
    if (ch.ink)
      PaintGlyph(dc, ch.glyph ? *ch.glyph : GlyphOf(*f.strike, ch.cp), pen, baseline, lim, text);
    if (ch.underline) {
      const int row = y + f.underlineRow;
      Band(dc, lim, pen, pen + ch.advance, row, row + f.underlineThickness, text);
    }
    pen += ch.advance;
  }
  if (f.underline) {
    const int row = y + f.underlineRow;
    Band(dc, lim, x, x + width, row, row + f.underlineThickness, text);
  }
  if (f.strikeOut) {
    const int row = y + f.strikeRow;
    Band(dc, lim, x, x + width, row, row + f.strikeThickness, text);
  }
}

namespace {

// *lprc in target coordinates; an empty rectangle without one.
RECT TargetRect(const DeviceContext &dc, const RECT *lprc) {
  if (!lprc) return RECT{0, 0, 0, 0};
  const int ox = dc.OffsetX(), oy = dc.OffsetY();
  return RECT{lprc->left + ox, lprc->top + oy, lprc->right + ox, lprc->bottom + oy};
}

// True when ETO_OPAQUE fills the rectangle (target coordinates).
bool FillsOpaque(const DeviceContext &dc, UINT options, const RECT *lprc, const RECT &rect) {
  return (options & ETO_OPAQUE) && lprc && dc.target && rect.left < rect.right && rect.top < rect.bottom;
}

// ETO_OPAQUE: the rectangle (target coordinates) in the background colour.
void FillOpaque(DeviceContext &dc, UINT options, const RECT *lprc, const RECT &rect) {
  if (FillsOpaque(dc, options, lprc, rect)) RasterRect(dc, rect, ColorToPixel(dc.a.bkColor), R2_COPYPEN);
}

}  // namespace

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT *lprc, LPCSTR lpString, UINT c,
                 const INT *lpDx) {
  auto dc = FindDc(hdc);
  if (!dc || (c > 0 && !lpString) || c > INT_MAX) return FALSE;
  const RECT rect = TargetRect(*dc, lprc);
  if (c == 0) {
    // The fast rectangle fill: no font, no glyph, and the current position
    // stays where it is.
    FillOpaque(*dc, options, lprc, rect);
    return TRUE;
  }
  TextLock lock;
  RealizedFont &f = FontOf(*dc);
  TextScratch &scratch = LockedScratch(lock);
  DecodeGbk(lpString, c, scratch.chars);
  std::vector<PlacedChar> &placed = scratch.placed;
  placed.clear();
  int width = 0;
  for (const GbkChar &ch : scratch.chars) {
    PlacedChar p;
    p.cp = ch.cp;
    p.glyph = &GlyphOf(*f.strike, ch.cp);
    if (lpDx) {
      for (int k = 0; k < ch.bytes; ++k) p.advance += lpDx[ch.offset + k];
    } else {
      p.advance = p.glyph->advance + dc->a.textCharacterExtra;
    }
    width += p.advance;
    placed.push_back(p);
  }

  const UINT align = dc->a.textAlign;
  const bool updateCp = (align & TA_UPDATECP) != 0;
  const POINT ref = updateCp ? dc->a.current : POINT{x, y};
  const UINT horizontal = align & TA_CENTER;  // TA_LEFT, TA_RIGHT or TA_CENTER
  const UINT vertical = align & TA_BASELINE;  // TA_TOP, TA_BOTTOM or TA_BASELINE
  const int along = horizontal == TA_RIGHT ? width : horizontal == TA_CENTER ? width / 2 : 0;
  const int down = vertical == TA_BASELINE ? f.ascent : vertical == TA_BOTTOM ? f.Height() : 0;
  int left = ref.x - along, top = ref.y - down;
  if (f.escapement != 0) {
    // The offsets run along the turned baseline and across it.
    const double a = f.escapement / 10.0 * 3.14159265358979323846 / 180.0;
    left = ref.x - static_cast<int>(std::lround(along * std::cos(a) + down * std::sin(a)));
    top = ref.y - static_cast<int>(std::lround(-along * std::sin(a) + down * std::cos(a)));
  }

  const int ox = dc->OffsetX(), oy = dc->OffsetY();
  FillOpaque(*dc, options, lprc, rect);
  // The text's background box adds nothing inside the rectangle just filled
  // in the same colour.
  const RECT box{left + ox, top + oy, left + ox + width, top + oy + f.Height()};
  const bool boxFilled = FillsOpaque(*dc, options, lprc, rect) && Contains(rect, box);
  if (!placed.empty())
    PaintChars(*dc, f, placed, left + ox, top + oy, (options & ETO_CLIPPED) && lprc ? &rect : nullptr,
               dc->a.bkMode == OPAQUE && !boxFilled);

  if (updateCp) {
    if (horizontal == TA_LEFT) dc->a.current.x = ref.x + width;
    if (horizontal == TA_RIGHT) dc->a.current.x = ref.x - width;
  }
  return TRUE;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  if (c < 0) return FALSE;
  return ExtTextOutA(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

BOOL GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                           LPINT lpnDx, LPSIZE lpSize) {
  auto dc = FindDc(hdc);
  if (!dc || !lpSize || cchString < 0 || (cchString > 0 && !lpszString)) return FALSE;
  TextLock lock;
  RealizedFont &f = FontOf(*dc);
  std::vector<GbkChar> &chars = LockedScratch(lock).chars;
  DecodeGbk(lpszString, static_cast<size_t>(cchString), chars);
  int extent = 0;
  int fit = 0;
  bool fitting = true;
  for (const GbkChar &ch : chars) {
    extent += CharAdvance(f, ch.cp, dc->a.textCharacterExtra);
    if (lpnDx)
      for (int k = 0; k < ch.bytes; ++k) lpnDx[ch.offset + k] = extent;
    if (fitting && extent <= nMaxExtent)
      fit = ch.offset + ch.bytes;
    else
      fitting = false;
  }
  if (lpnFit) *lpnFit = fit;
  lpSize->cx = extent;
  lpSize->cy = f.Height();
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  return GetTextExtentExPointA(hdc, lpString, c, 0, nullptr, nullptr, psizl);
}

BOOL GetTextExtentPointA(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  return GetTextExtentPoint32A(hdc, lpString, c, psizl);
}
