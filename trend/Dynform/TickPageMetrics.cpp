// The tick-detail page's geometry.
#include "trend/Dynform/TickPageMetrics.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"

namespace {

constexpr int32_t kMarketPlainFutures = 1;  // market type with open and close columns
constexpr int32_t kMarketCommodity = 5;     // market type with the kind word only

// Replaces any earlier columns and sums the widths into the group width.
void SetColumns(TickPageMetrics &m, std::initializer_list<int32_t> widths) {
  m.columnCount = 0;
  m.groupWidth = 0;
  for (int32_t w : widths) {
    m.columnWidths[m.columnCount++] = w;
    m.groupWidth += w;
  }
}

}  // namespace

TickPageColumns TickPageColumnsFor(int32_t marketType) {
  if (marketType == kMarketPlainFutures) return TickPageColumns::WithOpenClose;
  if (marketType == kMarketCommodity) return TickPageColumns::WithKind;
  return TickPageColumns::Plain;
}

TickPageMetrics ComputeTickPageMetrics(const TickPageFontMeasures &fonts, TickPageColumns columns, const RECT &body,
                                       int32_t tradeCount) {
  TickPageMetrics m;
  // Each measure is raised to at least 1, so the divisions below never divide by zero, even after
  // a null DC.
  m.d = std::max(fonts.digitWidth, 1);
  m.c = std::max(fonts.glyphWidth, 1);
  const int32_t hd = std::max(fonts.digitHeight, 1);
  const int32_t hc = std::max(fonts.glyphHeight, 1);
  // The row height is 1.4 times the taller font, truncated: heights 12 and 14 give 19.
  m.rowHeight = std::max(static_cast<int32_t>(std::max(hd, hc) * 1.4), 1);
  // Centres each font within the row: with 19, 12 and 14 the offsets are 4 and 3.
  m.numberOffset = (m.rowHeight - hd + 1) / 2;
  m.textOffset = (m.rowHeight - hc + 1) / 2;
  m.columns = columns;
  const int32_t d = m.d;
  // The kind-word column fits two glyphs and one digit.
  const int32_t kind = 2 * m.c + d;
  switch (columns) {
    case TickPageColumns::WithKind:
      SetColumns(m, {6 * d, 8 * d, 6 * d, 5 * d, kind});
      break;
    case TickPageColumns::WithOpenClose:
      SetColumns(m, {6 * d, 8 * d, 6 * d, 5 * d, 5 * d, 5 * d, kind});
      break;
    case TickPageColumns::Plain:
      SetColumns(m, {6 * d, 8 * d, 6 * d, 9 * d});
      break;
  }
  const int32_t width = body.right - body.left;
  const int32_t height = body.bottom - body.top;
  // There is at least one group, even when the body is narrower than a group.
  m.groups = std::max(width / m.groupWidth, 1);
  // One row height goes to the caption row.
  m.rows = std::max(height / m.rowHeight - 1, 1);
  // Leftover width is spread evenly between the groups.
  m.gap = std::max((width - m.groups * m.groupWidth) / m.groups, 0);
  const int32_t trades = std::max(tradeCount, 0);
  const int32_t pages = static_cast<int32_t>((static_cast<int64_t>(trades) + m.rows - 1) / m.rows);
  // The last page ends with the last trade's column: 250 trades, 20 rows and 4 groups give 13
  // columns and a first trade of 180, so 180 to 259 are shown with the last group part empty. With
  // no more columns than groups, the page starts at 0.
  m.lastPageFirst = m.groups < pages ? (pages - m.groups) * m.rows : 0;
  return m;
}

// Only the first replaced object is kept, so the DC's original font is restored at the end; a null
// font leaves the current font to be measured.
TickPageFontMeasures MeasureTickPageFonts(HDC dc, HFONT numberFont, HFONT textFont) {
  TickPageFontMeasures measures;
  // Without a DC every measure stays 0, which ComputeTickPageMetrics raises to 1.
  if (dc == nullptr) return measures;
  SIZE size{0, 0};
  HGDIOBJ previous = nullptr;
  auto select = [&](HFONT font) {
    if (font == nullptr) return;
    HGDIOBJ old = SelectObject(dc, HGDI(font));
    if (previous == nullptr) previous = old;
  };
  select(numberFont);
  GetTextExtentPoint32A(dc, "0", 1, &size);
  measures.digitWidth = size.cx;
  measures.digitHeight = size.cy;
  select(textFont);
  const char *glyph = "芝";
  GetTextExtentPoint32A(dc, glyph, static_cast<int>(std::strlen(glyph)), &size);
  measures.glyphWidth = size.cx;
  measures.glyphHeight = size.cy;
  if (previous != nullptr) SelectObject(dc, previous);
  return measures;
}
