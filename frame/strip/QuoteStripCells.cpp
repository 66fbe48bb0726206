/*
 * Lays out and paints the quote strip's grid of cells with GDI. MeasureStripCell sizes a cell from
 * the scheme's fonts, and StripColumnsForWidth and StripRowCount fit the grid to the client area.
 * PaintStripCell stacks four bands top to bottom (name, time, split price, then low and high) with
 * the same line spacing and the same time and price sample texts as the measurement, so the bands
 * fill the measured height. Colours come from the scheme's table by 1-based number, and the price
 * tail's colour from the cell data. The fonts belong to QuoteStripFonts, while brushes and pens
 * are made and deleted within each call.
 */
#include "frame/strip/QuoteStripCells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/env/ColorFont.h"
#include "core/env/SchemeFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"

namespace quotestrip_cells {

// The grid never shows more than three columns, however wide it is.
constexpr int kMaxColumns = 3;

// COLORn of the scheme.
COLORREF SchemeColor(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

// The font is selected only for the measurement and the previous one is restored, so callers keep
// their own selection.
SIZE Measure(HDC dc, HFONT font, const char *text) {
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  return size;
}

SIZE Measure(HDC dc, HFONT font, const std::string &text) {
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  return size;
}

// Example: a 12-pixel line gives lround(16.8) = 17.
int Spaced(int height) { return static_cast<int>(std::lround(height * kStripLineSpacing)); }

void FillBand(HDC dc, const RECT &band, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &band, brush);
  DeleteObject(HGDI(brush));
}

// One line of text in its band: the band filled, the text single-line.
void TextBand(HDC dc, RECT band, HFONT font, COLORREF text, COLORREF background, const std::string &line,
              UINT align) {
  // The band is filled first because PaintStripCell sets transparent mode, so the glyphs have no
  // background of their own.
  FillBand(dc, band, background);
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  SetTextColor(dc, text);
  // DT_VCENTER takes effect only together with DT_SINGLELINE, and DT_NOPREFIX makes "&" show as
  // itself.
  DrawTextA(dc, line.data(), static_cast<int>(line.size()), &band, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

// The price line: head in FONT09 right-aligned at the middle of the two
// parts' joint width, tail in FONT11 right after it, both on one baseline
// at the bottom.
void PriceBand(HDC dc, const RECT &band, const StripCellData &data, const QuoteStripFonts &fonts) {
  FillBand(dc, band, SchemeColor(56));
  const StripPriceParts parts = SplitStripPrice(data.price, data.decimals);
  const SIZE head = Measure(dc, fonts.head, parts.head);
  const SIZE tail = Measure(dc, fonts.tail, parts.tail);
  const int bandHeight = band.bottom - band.top;
  // Both parts are bottom-aligned to this line, placed as if the tail alone were centred. Example:
  // in a band 20 high with a tail 14 high, the line is 3 pixels above band.bottom.
  const int bottom = band.bottom - (bandHeight - tail.cy) / 2;
  // The two parts are centred as one block. Example: in a band 100 wide with a head 40 and a tail
  // 20 wide, the block starts 20 in, and the head ends at left + 60, where the tail begins.
  const int headRight = band.left + (band.right - band.left - head.cx - tail.cx) / 2 + head.cx;
  HGDIOBJ old = SelectObject(dc, HGDI(fonts.head));
  SetTextColor(dc, SchemeColor(48));
  RECT headBox{band.left, band.top, headRight, bottom};
  DrawTextA(dc, parts.head.data(), static_cast<int>(parts.head.size()), &headBox,
            DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, HGDI(fonts.tail));
  // priceColor is a 0-based table index, so the default 19 reads COLOR20.
  SetTextColor(dc, SchemeColor(data.priceColor + 1));
  RECT tailBox{headRight, band.top, band.right, bottom};
  DrawTextA(dc, parts.tail.data(), static_cast<int>(parts.tail.size()), &tailBox,
            DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

// The 1-pixel frame, one pixel further left and up where a neighbour lies
// there, so that the two share the line.
void Frame(HDC dc, const RECT &cell, int column, int row) {
  // Example: when cells abut, column 1's frame starts at x 99 for a left of 100, which is column
  // 0's right line, drawn at its right - 1.
  const int left = cell.left - (column > 0 ? 1 : 0);
  const int top = cell.top - (row > 0 ? 1 : 0);
  HPEN pen = CreatePen(PS_SOLID, 1, SchemeColor(32));
  HGDIOBJ old = SelectObject(dc, HGDI(pen));
  MoveToEx(dc, left, top, nullptr);
  // The lines stop one pixel inside the right and bottom edges, since a RECT leaves those edges
  // out.
  LineTo(dc, cell.right - 1, top);
  LineTo(dc, cell.right - 1, cell.bottom - 1);
  LineTo(dc, left, cell.bottom - 1);
  LineTo(dc, left, top);
  SelectObject(dc, old);
  DeleteObject(HGDI(pen));
}

}  // namespace quotestrip_cells

QuoteStripFonts::QuoteStripFonts()
    : name(CreateSchemeFont(1)),
      time(CreateSchemeFont(8)),
      head(CreateSchemeFont(9)),
      tail(CreateSchemeFont(11)),
      range(CreateSchemeFont(15)) {}

QuoteStripFonts::~QuoteStripFonts() {
  // Null handles are skipped.
  for (HFONT font : {name, time, head, tail, range})
    if (font != nullptr) DeleteObject(HGDI(font));
}

StripCellSize MeasureStripCell(HDC dc, const QuoteStripFonts &fonts) {
  using namespace quotestrip_cells;
  const SIZE name = Measure(dc, fonts.name, "欧元美元");
  const SIZE time = Measure(dc, fonts.time, "00:00:00");
  const SIZE head = Measure(dc, fonts.head, "0000");
  const SIZE tail = Measure(dc, fonts.tail, "0.0");
  // Room for the widest price the markets show, five digits and two
  // decimals, and a gap between the low and the high.
  const SIZE range = Measure(dc, fonts.range, "L:00000.00  ");
  StripCellSize size;
  // All four heights are summed and then spaced once. PaintStripCell spaces and rounds each line
  // on its own, so its bands can differ by a pixel or two, which the last band takes up.
  size.height = static_cast<int>(
      std::lround((std::max(head.cy, tail.cy) + name.cy + time.cy + range.cy) * kStripLineSpacing));
  // The range line needs two halves, each as wide as its sample. The height in the list keeps the
  // cell at least square.
  size.width = std::max({name.cx, head.cx + tail.cx, time.cx, 2 * range.cx, size.height});
  return size;
}

int StripColumnsForWidth(int gridWidth, int cellWidth) {
  // Example: a grid 700 wide with 200-pixel cells gives min(3, 3) = 3 columns; a grid 150 wide
  // gives 0.
  if (cellWidth <= 0) return 0;
  return std::min(gridWidth / cellWidth, quotestrip_cells::kMaxColumns);
}

int StripRowCount(int entries, int columns, int gridHeight, int cellHeight, bool blockSet) {
  if (!blockSet || columns <= 0 || cellHeight <= 0) return 1;
  // This divides rounding up: 7 entries in 3 columns need 3 rows. With room for only 2 rows the
  // result is 2, and a grid shorter than one cell still gets 1.
  const int needed = (entries + columns - 1) / columns;
  return std::max(1, std::min(needed, gridHeight / cellHeight));
}

StripPriceParts SplitStripPrice(const std::string &text, int decimals) {
  // Example: with two decimals, "1234.56" splits into "1234." and "56". With one decimal, "123.4"
  // splits into "12" and "3.4".
  const size_t tail = decimals == 1 ? 3 : 2;
  // With one decimal, a text of 3 characters also stays whole in the tail.
  if (text.size() <= 2 || text.size() <= tail) return {"", text};
  return {text.substr(0, text.size() - tail), text.substr(text.size() - tail)};
}

std::string FormatStripPrice(int32_t price, uint32_t divisor, int decimals) {
  char format[16];
  // The format is built at run time: decimals 2 gives "%.2f". Example: price 123456 with divisor
  // 100 prints 1234.56. A divisor of 0 divides by 1.
  std::snprintf(format, sizeof format, "%%.%df", std::clamp(decimals, 0, 9));
  char text[48];
  std::snprintf(text, sizeof text, format, static_cast<double>(price) / (divisor != 0 ? divisor : 1));
  return text;
}

void PaintStripCell(HDC dc, const RECT &cell, int column, int row, const StripCellData &data,
                    const QuoteStripFonts &fonts) {
  using namespace quotestrip_cells;
  SetBkMode(dc, TRANSPARENT);
  // An empty name is measured as "0", so its band keeps one line's height.
  const int nameHeight = Spaced(Measure(dc, fonts.name, data.name.empty() ? "0" : data.name.c_str()).cy);
  const int timeHeight = Spaced(Measure(dc, fonts.time, "00:00:00").cy);
  const int priceHeight =
      Spaced(std::max(Measure(dc, fonts.head, "0000").cy, Measure(dc, fonts.tail, "0.0").cy));
  RECT band{cell.left, cell.top, cell.right, cell.top + nameHeight};
  TextBand(dc, band, fonts.name, SchemeColor(24), SchemeColor(56), data.name, DT_CENTER);
  band.top = band.bottom;
  band.bottom = band.top + timeHeight;
  TextBand(dc, band, fonts.time, SchemeColor(18), SchemeColor(62), data.time, DT_CENTER);
  band.top = band.bottom;
  band.bottom = band.top + priceHeight;
  PriceBand(dc, band, data, fonts);
  // The last band takes what the rounding of the lines left of the cell.
  band.top = std::min(band.bottom, cell.bottom);
  band.bottom = std::max(band.top, cell.bottom);
  const int middle = (cell.left + cell.right) / 2;
  TextBand(dc, RECT{cell.left, band.top, middle, band.bottom}, fonts.range, SchemeColor(18), SchemeColor(62),
           data.low, DT_CENTER);
  TextBand(dc, RECT{middle, band.top, cell.right, band.bottom}, fonts.range, SchemeColor(18), SchemeColor(62),
           data.high, DT_CENTER);
  // The frame is drawn last so that no band fill covers it.
  Frame(dc, cell, column, row);
}

void PaintStripHint(HDC dc, const RECT &cell, const char *text) {
  using namespace quotestrip_cells;
  // The hint makes and deletes its own font on each call rather than using the scheme's fonts.
  HFONT font = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, SchemeColor(24));
  RECT box{cell.left + 4, cell.top + 4, cell.right - 4, cell.bottom - 4};
  DrawTextA(dc, text, static_cast<int>(std::strlen(text)), &box, DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(HGDI(font));
}
