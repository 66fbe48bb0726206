// The quote strip's cells: their size from the scheme's fonts, the grid's
// rows and columns, the price split into a large head and a small tail, and
// the painting of one cell (name, quote time, last price, low and high in
// bands, framed so that neighbours share their borders) or of the hint in
// the first cell of an empty strip.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/GdiTypes.h"

// The scheme's fonts of the strip, made once per layout: FONT01 name,
// FONT08 time, FONT09 price head, FONT11 price tail, FONT15 low and high.
class QuoteStripFonts {
 public:
  QuoteStripFonts();
  ~QuoteStripFonts();
  QuoteStripFonts(const QuoteStripFonts &) = delete;
  QuoteStripFonts &operator=(const QuoteStripFonts &) = delete;

  HFONT name = nullptr;
  HFONT time = nullptr;
  HFONT head = nullptr;
  HFONT tail = nullptr;
  HFONT range = nullptr;
};

struct StripCellSize {
  int width = 0;
  int height = 0;
};

// Every text line takes its text height times this, rounded.
constexpr double kStripLineSpacing = 1.4;

// The cell size measured with the fonts in the context: the four lines'
// heights times the spacing; the width of the widest line, never less than
// the height.
StripCellSize MeasureStripCell(HDC dc, const QuoteStripFonts &fonts);

// Columns for a grid width: at most 3; 0 when not even one fits (the grid
// then takes one cell's width).
int StripColumnsForWidth(int gridWidth, int cellWidth);
// Rows: as many as the entries need, at most as many as fit; 1 without a
// block or entries, so that the hint has its cell.
int StripRowCount(int entries, int columns, int gridHeight, int cellHeight, bool blockSet);

// The last price's text split in two: the tail is the last 3 characters
// with one decimal, else the last 2; a text of 2 characters or fewer is all
// tail.
struct StripPriceParts {
  std::string head;
  std::string tail;
};
StripPriceParts SplitStripPrice(const std::string &text, int decimals);
// A price in units of its divisor with `decimals` decimals.
std::string FormatStripPrice(int32_t price, uint32_t divisor, int decimals);

// What one cell shows.
struct StripCellData {
  std::string name;
  std::string time;    // "hh:mm:ss"
  std::string price;   // the last price's text
  int decimals = 0;
  int priceColor = 19; // colour index of the price against its reference
  std::string low;     // "L:..."
  std::string high;    // "H:..."
};

// Paints the cell at column c, row r of the grid into its rectangle with
// the scheme's colours.
void PaintStripCell(HDC dc, const RECT &cell, int column, int row, const StripCellData &data,
                    const QuoteStripFonts &fonts);
// The hint word-wrapped in the cell, inset by 4 pixels.
void PaintStripHint(HDC dc, const RECT &cell, const char *text);
