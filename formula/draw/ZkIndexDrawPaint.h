// What the painters of the drawing statements share (formula/draw only):
// the geometry of one painting call, the statement's colours, pens and
// brushes made and deleted around one drawing step, and the painters of each
// area (labels and pictures, bars and fills, lines).
#pragma once

#include <cstdint>
#include <vector>

#include "formula/draw/PaneGeometry.h"
#include "formula/draw/PaneTools.h"
#include "formula/eval/ZkIndexDraw.h"
#include "platform/gdi/GdiTypes.h"

class EDibBitmap;

namespace statementpaint {

// Where one call paints: the pane, its bar slots and its value axis.
struct Frame {
  EDibBitmap *target = nullptr;
  HDC dc = nullptr;
  double gap = 0;
  double width = 0;
  uint32_t first = 0;  // first visible chart bar
  uint32_t count = 0;  // visible chart bars
  double scale = 0;    // pixels per value unit
  double bottomValue = 0;
  double topValue = 0;
  RECT pane{};
  bool inverted = false;

  // Centre column and slot start column of a chart bar.
  int CentreX(double bar) const;
  int SlotLeft(int64_t bar) const;
  // Row of a value.
  int Y(double value) const;
  // First row of the value area, under the title line.
  int ValueTop() const { return static_cast<int>(pane.top) + kPaneTitleHeight; }
  // left <= x <= right and top <= y <= bottom.
  bool Inside(int x, int y) const;
};

// The statement's colour, or the inverse of the chart background when it
// gives none.
COLORREF StatementColor(const CZkIndexDraw &d);
COLORREF InverseBackground();
// Falling, rising and flat bar colours of DRAWKLINE and DRAWBARLINE.
COLORREF BarColor(const CZkIndexDraw &d, double open, double close);

// A solid brush for one scope: the ToolCache's while one lives, else one
// made and deleted here.
class BrushScope {
 public:
  explicit BrushScope(COLORREF color);
  ~BrushScope();
  BrushScope(const BrushScope &) = delete;
  BrushScope &operator=(const BrushScope &) = delete;
  HBRUSH get() const { return brush_; }

 private:
  HBRUSH brush_ = nullptr;
  bool owned_ = false;
};

// A line from (x0, y0) up to but not including (x1, y1) in the current pen.
void Line(HDC dc, int x0, int y0, int x1, int y1);
// The 3 x 3 square centred on (x, y) filled opaquely in the colour; the
// context's background colour is put back afterwards.
void FillSquare3(HDC dc, int x, int y, COLORREF color);
// Floor division by 2 (the halves of the label places round down).
inline int Half(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// The value of series s at data bar n, when that buffer exists and holds
// the bar.
bool SeriesAt(const CZkIndexDraw &d, int s, int32_t n, double *value);

// The painters, one per kind; each returns doing nothing when a value it
// needs is missing or not finite.
void PaintLabel(CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar);
void PaintFillRgn(const CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t previousBar, int32_t dataBar,
                  int32_t previousDataBar);
void PaintStickLine(const CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar);
void PaintKLine(const CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar);
void PaintBarLine(const CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar);
void PaintPartLine(const CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t previousBar, int32_t dataBar,
                   int32_t previousDataBar);
void PaintPolyLine(CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar);
void PaintDrawLine(CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar);
void PaintDrawSl(const CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar);
void PaintVertLine(const CZkIndexDraw &d, const Frame &f, int32_t bar);

// While one lives, the pictures the painters copy on this thread stay
// selected into memory contexts of their own, one a picture, made at its
// first copy and deleted with the scope: a statement painted at every bar
// then makes one context rather than one a bar. Scopes may nest.
class PictureContexts {
 public:
  PictureContexts();
  ~PictureContexts();
  PictureContexts(const PictureContexts &) = delete;
  PictureContexts &operator=(const PictureContexts &) = delete;

 private:
  friend class PictureSource;
  struct Entry {
    HBITMAP picture;
    HDC dc;
    HGDIOBJ previous;
  };
  // The context of a picture, made when it has none yet; null when none
  // can be made.
  HDC ContextOf(HDC like, HBITMAP picture);

  std::vector<Entry> entries_;
  PictureContexts *outer_;
};

// A memory context with the picture selected, for the copies of one
// painter: the scope's when one lives, else one of its own, deleted with
// this object.
class PictureSource {
 public:
  PictureSource(HDC like, HBITMAP picture);
  ~PictureSource();
  PictureSource(const PictureSource &) = delete;
  PictureSource &operator=(const PictureSource &) = delete;
  // Null when no context could be made.
  HDC get() const { return dc_; }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  bool owned_ = false;
};

// The statement's picture (DRAWBMP, DRAWBKBMP: the file its text names;
// DRAWICON: the icon of its number), loaded when it is not yet; null while
// it cannot be loaded.
HBITMAP StatementPicture(CZkIndexDraw &d);

}  // namespace statementpaint
