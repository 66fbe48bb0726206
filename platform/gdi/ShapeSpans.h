// Internal to the drawing layer: the pixel rows of the filled shapes shared
// by the region constructors and the shape primitives, so that an elliptic
// region and the inside of Ellipse cover the same pixels.
//
// A shape is given by its bounding rectangle, right and bottom exclusive.
// Pixels are taken by their centres: a pixel belongs to a shape when its
// centre (x + 0.5, y + 0.5) lies inside (on a polygon's left edge counts,
// on its right edge does not).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/Region.h"

// The pixels [x0, x1) of row y.
struct SpanRow {
  int y;
  int x0;
  int x1;
};

// The rows [from, to) a caller needs: the shape functions make no rows
// outside them, so a huge figure costs only what can be seen of it.
struct RowRange {
  int from;
  int to;
};
// The rows the region constructors make: beyond them no surface reaches.
constexpr RowRange kRegionRows{-(1 << 16), 1 << 16};

// The ellipse inscribed in r: one span per row, symmetric left to right and
// top to bottom. Rows are never empty (a very flat ellipse keeps its middle
// pixel or two). Empty for an empty rectangle.
std::vector<SpanRow> EllipseRows(const RECT &r, RowRange rows);
// A rectangle with its corners rounded by quarters of a w x h ellipse.
std::vector<SpanRow> RoundRectRows(const RECT &r, int w, int h, RowRange rows);
// Polygons (counts[i] points each, closed implicitly) filled by ALTERNATE
// or WINDING. Rows ascending in y, spans ascending in x and disjoint.
std::vector<SpanRow> PolygonRows(const POINT *points, const int *counts, int polygons,
                                 int fillMode, RowRange rows);

// A point with fractional coordinates, for the outlines of wide pens.
struct PointF {
  double x;
  double y;
};
// Polygons with fractional vertices, pixel (x, y) sampled at
// (x + sample, y + sample): 0.5 for pixel squares (the fill rule above), a
// tiny offset for pen outlines, whose pixel centres are the integer points
// (the offset settles ties towards the top and left).
std::vector<SpanRow> PolygonRowsF(const std::vector<std::vector<PointF>> &polygons, int fillMode,
                                  double sample, RowRange rows);
// The pixels whose centres (the integer points, with the same tiny offset)
// lie in the closed disc.
void AddDiscRows(std::vector<SpanRow> &rows, double cx, double cy, double radius, RowRange range);
// The sample offset of pen outlines.
constexpr double kPenSample = 1.0 / 1024;

// Sorts rows by y and x and joins overlapping or touching spans of a row.
void NormalizeRows(std::vector<SpanRow> &rows);
// Cuts rows to the columns [left, right).
std::vector<SpanRow> ClipRows(const std::vector<SpanRow> &rows, int left, int right);
// The pixels of a not in b; both normalised, so is the result.
std::vector<SpanRow> SubtractRows(const std::vector<SpanRow> &a, const std::vector<SpanRow> &b);
// The pixels of the rows as a region.
Region RegionFromRows(const std::vector<SpanRow> &rows);
// A rectangle with its sides in order (left <= right, top <= bottom), each
// kept within +-kCoordLimit, the reach of drawing coordinates (so sizes and
// sums never overflow).
constexpr int64_t kCoordLimit = 1 << 27;
RECT OrderedRect(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
// A rectangle moved by (dx, dy), sides kept within +-kCoordLimit and not
// reordered (an inverted rectangle stays empty).
RECT ShiftedRect(const RECT &r, int64_t dx, int64_t dy);
// Whether a region's rectangles stay within +-kCoordLimit after moving by
// (dx, dy).
bool OffsetInReach(const Region &region, int64_t dx, int64_t dy);
