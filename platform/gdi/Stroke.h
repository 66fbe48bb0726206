// Internal to the drawing layer: how pens draw. Coordinates here are target
// coordinates (see DeviceContext::OffsetX); the shapes and the lines share
// these so one pen looks the same on every primitive.
#pragma once

#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/ShapeSpans.h"

// The selected pen as the drawing code needs it.
struct PenState {
  bool null = false;      // PS_NULL: draws nothing
  bool wide = false;      // geometric and wider than one pixel
  int width = 1;
  int endCap = PS_ENDCAP_ROUND;
  int join = PS_JOIN_ROUND;
  bool insideFrame = false;
  uint32_t pixel = 0;     // 0x00RRGGBB
  // Styled pens: on and off lengths in pixels, times patternScale; empty
  // for a solid pen. The scale is the width for the predefined styles of a
  // wide pen (its dashes grow with it), else 1.
  std::vector<int> pattern;
  int patternScale = 1;
  bool opaqueGaps = false;  // one-pixel styled pen, OPAQUE mode
  uint32_t bkPixel = 0;
  int rop2 = R2_COPYPEN;
};

PenState PenOf(const DeviceContext &dc);

// The part of the target worth computing: the DC's clip bounds grown by a
// margin (pen widths, neighbours of edge pixels). Drawing code makes no
// pixels far outside it, so huge coordinates cost only what shows.
RECT DrawWindow(const DeviceContext &dc, int margin);
inline RowRange RowsOf(const RECT &window) { return RowRange{window.top, window.bottom}; }

// Plots the pixels of one-pixel lines one after another, carrying the pen's
// style from pixel to pixel. The place in the style is kept as the dash or
// gap the next pixel falls in and its pixels left, so a pixel costs a
// count down; into 24- and 32-bit pixels each pixel is mixed straight into
// its row, the clip rectangle the last one fell in tried first.
class StylePlotter {
 public:
  StylePlotter(DeviceContext &dc, const PenState &pen);
  void Plot(int x, int y);
  // Asks for the pixel at (x, y) early, for writing (a 24- or 32-bit
  // target only): a line about to reach that row.
  void Fetch(int x, int y) const;
  // Moves the style on by n pixels without drawing them.
  void Skip(int64_t n) {
    position_ += n;
    placed_ = false;
  }
  // Whether the next pixel is a dash (true) or a gap, without moving on.
  bool NextOn() const;
  // A horizontal or vertical line from (x0, y0) towards (x1, y1), leaving
  // (x1, y1) out, written straight into 24- or 32-bit rows: the clip
  // settled once per clip rectangle and the style read from a table of
  // its cycle, the same pixels as plotting them one by one. False (nothing
  // done) for any other line or target, or a cycle too long to tabulate.
  bool Straight(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
  // Any line from (x0, y0) towards (x1, y1) the same way (a 24- or 32-bit
  // target only), clip rectangle by clip rectangle: the pixels CosmeticLine
  // plots in `window`, with the style counted as it counts it.
  void Slanted(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const RECT &window);

 private:
  // The part of the cycle the next pixel falls in, from the position.
  void Place();
  // Whether the next pixel is a dash, moving on past it.
  bool Step();
  void Write(int x, int y, uint32_t pixel, const Rop2Mix &mix);
  // Makes the clip rectangle holding (x, y) the one tried first; false
  // when none holds it.
  bool Reach(int x, int y);
  // Fills the style table when it is still empty; false when the cycle is
  // too long for one.
  bool MakeTable();
  // The n pixels of a straight run from p, each `step` bytes after the one
  // before, the first at `place` pixels into the style.
  template <int Bytes>
  void Run(uint8_t *p, ptrdiff_t step, int64_t n, int64_t place) const;
  // The same for n 32-bit pixels from p rightwards, a stretch of the
  // table at a time.
  void RunRight32(uint32_t *p, int64_t n, int64_t place) const;
  // Slanted() into Bytes-byte pixels.
  template <int Bytes>
  void SlantedInto(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const RECT &window);

  DeviceContext &dc_;
  const PenState &pen_;
  // Dash, gap, dash, gap... in pixels: the pattern, twice when it has an
  // odd number of lengths (dashes and gaps swap on each repeat then).
  std::vector<int64_t> cycle_;
  int64_t cycleLength_ = 0;
  int64_t position_ = 0;  // pixels gone by
  bool placed_ = false;   // part_ and left_ agree with position_
  size_t part_ = 0;
  int64_t left_ = 0;
  bool direct_ = false;  // 24- or 32-bit target
  int bytes_ = 0;
  RECT clip_{};  // the clip rectangle tried first, within the clip bounds
  Rop2Mix dash_, gap_;
  // Per pixel of the cycle, whole cycles repeated over a few dozen pixels: the
  // result bits where the destination bit is 1 and where it is 0, and the
  // destination bits kept as they are (all of them in a transparent gap,
  // none elsewhere).
  std::vector<uint32_t> whereSet_, whereClear_, keep_;
};

// A one-pixel line from (x0, y0) towards (x1, y1), leaving (x1, y1) out;
// only its pixels near the window are made (the style still counts the
// others).
void CosmeticLine(StylePlotter &plot, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  const RECT &window);
// The pixels of such a line near the window, in drawing order.
void CosmeticLinePixels(std::vector<POINT> &out, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                        const RECT &window);

// One-pixel lines through the n logical points (target point = logical
// point + offset), each leaving its last point out, the pen's style carried
// from one to the next: pixel by pixel through the raster functions, for
// any target, clip, style and raster operation.
void PlotCosmeticPolyline(DeviceContext &dc, const PenState &pen, const POINT *pts, size_t n, POINT offset);
// The same pixels written straight into the rows of a 24- or 32-bit
// target, clip rectangle by clip rectangle; false, with nothing drawn, for
// any other target or R2_NOP.
bool WriteCosmeticPolyline(DeviceContext &dc, const PenState &pen, const POINT *pts, size_t n, POINT offset);

// The pixels a wide pen covers along the points (joins between segments;
// end caps unless closed), dashed when the pen is styled. Normalised rows.
std::vector<SpanRow> WideStrokeRows(const PenState &pen, const std::vector<PointF> &points,
                                    bool closed, const RECT &window);
// The same pixels for one segment of a solid wide pen, its parallelogram
// scanned directly (a point goes to the general stroke).
std::vector<SpanRow> WideSegmentRows(const PenState &pen, PointF a, PointF b, const RECT &window);
// Paints those rows with the pen's colour and raster operation.
void PaintWideSegment(DeviceContext &dc, const PenState &pen, PointF a, PointF b, const RECT &window);
// Paints normalised rows with the pen's colour and raster operation.
void PaintPenRows(DeviceContext &dc, const PenState &pen, const std::vector<SpanRow> &rows);
// Paints normalised rows with the DC's brush and raster operation.
void PaintBrushRows(DeviceContext &dc, const std::vector<SpanRow> &rows);
