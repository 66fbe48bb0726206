// Internal to the drawing layer: the pixel rows of the filled shapes shared
// by the region constructors and the shape primitives, so that an elliptic
// region and the inside of Ellipse cover the same pixels.
//
// A shape is given by its bounding rectangle, right and bottom exclusive.
// Pixels are taken by their centres: a pixel belongs to a shape when its
// centre (x + 0.5, y + 0.5) lies inside (on a polygon's left edge counts,
// on its right edge does not).
#pragma once

#include <vector>

#include "platform/gdi/Region.h"

// The pixels [x0, x1) of row y.
struct SpanRow {
  int y;
  int x0;
  int x1;
};

// The ellipse inscribed in r: one span per row, symmetric left to right and
// top to bottom. Rows are never empty (a very flat ellipse keeps its middle
// pixel or two). Empty for an empty rectangle.
std::vector<SpanRow> EllipseRows(const RECT &r);
// A rectangle with its corners rounded by quarters of a w x h ellipse.
std::vector<SpanRow> RoundRectRows(const RECT &r, int w, int h);
// Polygons (counts[i] points each, closed implicitly) filled by ALTERNATE
// or WINDING. Rows ascending in y, spans ascending in x and disjoint.
std::vector<SpanRow> PolygonRows(const POINT *points, const int *counts, int polygons,
                                 int fillMode);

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
                                  double sample);
// The pixels whose centres (the integer points, with the same tiny offset)
// lie in the closed disc.
void AddDiscRows(std::vector<SpanRow> &rows, double cx, double cy, double radius);
// The sample offset of pen outlines.
constexpr double kPenSample = 1.0 / 1024;

// Sorts rows by y and x and joins overlapping or touching spans of a row.
void NormalizeRows(std::vector<SpanRow> &rows);
// The pixels of a not in b; both normalised, so is the result.
std::vector<SpanRow> SubtractRows(const std::vector<SpanRow> &a, const std::vector<SpanRow> &b);
// The pixels of the rows as a region.
Region RegionFromRows(const std::vector<SpanRow> &rows);
// A rectangle with its sides in order (left <= right, top <= bottom).
RECT OrderedRect(int x1, int y1, int x2, int y2);
