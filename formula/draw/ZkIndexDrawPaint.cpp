// Painting of drawing statements: the statement at one bar (by kind, to the
// painters of each area), the background statements evaluated at the last
// visible bar, and what the painters share.
#include "formula/draw/ZkIndexDrawPaint.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>

#include "core/wnd/EDibBitmap.h"
#include "formula/draw/PictureName.h"
#include "formula/eval/ZkIndexBase.h"
#include "formula/eval/ZkIndexCalcContext.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/PathMap.h"

namespace statementpaint {

// Gives the pixel column of the middle of a bar's slot: each bar takes width plus gap, and its
// slot begins after one gap. For example, with width 6 and gap 2, bar first+3 lands at pane.left +
// 8*3 + 2 + 3 = pane.left + 29. The bar is a double so fractional bar positions can be placed too.
int Frame::CentreX(double bar) const {
  const double offset = bar - static_cast<double>(first);
  return static_cast<int>(pane.left) + ClampToPixel((width + gap) * offset + gap + 0.5 * width);
}

// The offset from the first visible bar is taken in 64 bits, so subtracting first from bar cannot
// wrap.
int Frame::SlotLeft(int64_t bar) const {
  return BarSlotAt(pane, width, gap, bar - static_cast<int64_t>(first)).left;
}

// Maps a value to a pixel row through ValueToY, using the pane, the inversion flag, the bottom
// value and the scale.
int Frame::Y(double value) const { return ValueToY(pane, inverted, value, bottomValue, scale); }

// All four edges count as inside. This differs from the usual RECT reading, where right and bottom
// are exclusive.
bool Frame::Inside(int x, int y) const {
  return x >= pane.left && x <= pane.right && y >= pane.top && y <= pane.bottom;
}

// XOR with 0xFFFFFF flips each of the three colour bytes of scheme colour 1. For example, 0x000000
// becomes 0xFFFFFF.
COLORREF InverseBackground() { return SchemeColour(1) ^ 0xFFFFFFu; }

// A stored 0xFFFFFFFF means no colour was given, so the inverse colour is used.
COLORREF StatementColor(const CZkIndexDraw &d) {
  return d.color != 0xFFFFFFFFu ? static_cast<COLORREF>(d.color) : InverseBackground();
}

// A given colour wins over everything else. If open or close is NaN, both comparisons are false
// and the inverse colour is used.
COLORREF BarColor(const CZkIndexDraw &d, double open, double close) {
  if (d.color != 0xFFFFFFFFu) return static_cast<COLORREF>(d.color);
  if (open > close) return SchemeColour(2);
  if (open < close) return SchemeColour(3);
  return InverseBackground();
}

// Borrows the brush of the current ToolCache when it has one. Otherwise it creates a brush, which
// it owns and deletes in the destructor.
BrushScope::BrushScope(COLORREF color) {
  ToolCache *cache = ToolCache::Current();
  brush_ = cache != nullptr ? cache->Brush(color) : nullptr;
  owned_ = brush_ == nullptr;
  if (owned_) brush_ = CreateSolidBrush(color);
}

BrushScope::~BrushScope() {
  if (owned_) DeleteObject(HGDI(brush_));
}

// Moves first and then draws, so the current position never leaks in from earlier drawing. GDI's
// LineTo leaves the end pixel itself unpainted.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Fills the 3x3 square centred on (x, y): x-1 up to but not including x+2. It does this with an
// opaque empty ExtTextOut in the background colour, then restores the previous background colour.
void FillSquare3(HDC dc, int x, int y, COLORREF color) {
  const COLORREF previous = SetBkColor(dc, color);
  const RECT r{x - 1, y - 1, x + 2, y + 2};
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr);
  SetBkColor(dc, previous);
}

// Accepts series 0 to 3 and bars in [0, bufferBars). On false, *value is left untouched, which is
// why callers set it to 0 first and may ignore the result.
bool SeriesAt(const CZkIndexDraw &d, int s, int32_t n, double *value) {
  if (s < 0 || s > 3 || d.series[s] == nullptr || n < 0 || static_cast<uint32_t>(n) >= d.bufferBars) {
    return false;
  }
  *value = d.series[s][n];
  return true;
}

namespace {

// The Bmp folder's file a picture path names, when it lies in that folder
// once links and "." are resolved.
bool ResolvesInPictureFolder(const std::string &path) {
  // Canonicalising fails for a missing file or folder, and that counts as outside the folder.
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(MapPathToHost(kPictureFolder), error);
  if (error) return false;
  const std::filesystem::path file = std::filesystem::canonical(MapPathToHost(path.c_str()), error);
  // Only files directly in the folder pass, because files in subfolders have a different parent.
  return !error && file.parent_path() == folder;
}

// A width and height of 0 with LR_LOADFROMFILE loads the bitmap at its own size.
HBITMAP LoadBitmapFile(const std::string &path) {
  return static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

// An empty path from PicturePath is rejected before the filesystem is touched.
HBITMAP LoadFormulaPicture(const char *name) {
  const std::string path = PicturePath(name);
  if (path.empty() || !ResolvesInPictureFolder(path)) return nullptr;
  return LoadBitmapFile(path);
}

// The first four bytes of text hold the icon number as a raw int32. memcpy reads them without
// alignment or aliasing concerns.
int32_t IconNumber(const CZkIndexDraw &d) {
  int32_t n = 0;
  std::memcpy(&n, d.text, sizeof n);
  return n;
}

// The buffers a kind paints from: the bit array, and series 1 to 4.
bool HasBuffers(const CZkIndexDraw &d) {
  auto has = [&d](std::initializer_list<int> list) {
    for (int s : list) {
      if (d.series[s] == nullptr) return false;
    }
    return true;
  };
  // Every kind except DRAWKLINE and DRAWBARLINE needs the bit array. Kinds not listed, such as the
  // background ones, get false, so Paint skips them.
  const bool mask = d.mask != nullptr;
  switch (d.kind) {
    case kDrawText:
    case kDrawIcon:
    case kDrawBmp:
    case kPartLine:
    case kPolyLine:
      return mask && has({0});
    case kDrawNumber:
      return mask && has({0, 1, 2});
    case kFillRgn:
      return mask && has({0, 1});
    case kStickLine:
    case kDrawSl:
      return mask && has({0, 1, 2, 3});
    case kDrawLine:
      return mask && has({0, 2, 3});
    case kDrawKLine:
    case kDrawBarLine:
      return has({0, 1, 2, 3});
    case kVertLine:
      return mask;
    default:
      return false;
  }
}

// Background statements.

// The indicator bar a background statement is decided at: the last one
// not later than the last visible chart bar; -1 when the indicator's bars
// and the visible window do not meet.
int32_t DecidingBar(uint32_t first, uint32_t count, const PackedMinuteStamp *times, uint32_t timeCount,
                    const KLineRecord *bars, uint32_t barCount) {
  // With no times, no bars, an empty window, or a first bar past the time table, there is nothing
  // to decide at.
  if (times == nullptr || bars == nullptr || barCount == 0 || count == 0 || first >= timeCount) return -1;
  // The sum is taken in 64 bits so first + count cannot overflow. For example, first 90, count 20
  // and timeCount 100 give end 110, which is clamped to last = 99.
  const uint64_t end = static_cast<uint64_t>(first) + count;
  const uint32_t last = end < timeCount ? static_cast<uint32_t>(end - 1) : timeCount - 1;
  const uint32_t lastTime = times[last].value;
  // The indicator must start strictly before the last visible time and must not end before the
  // first visible time. A first bar exactly at the last visible time also gives -1.
  if (!(bars[0].time.value < lastTime) || bars[barCount - 1].time.value < times[first].value) return -1;
  // When the indicator runs past the window, the bar is searched for; otherwise its last bar is
  // used.
  if (lastTime < bars[barCount - 1].time.value) return FindBarAtOrBefore(bars, barCount, lastTime);
  return static_cast<int32_t>(barCount - 1);
}

// Expressions of a background statement at one bar of the indicator.
struct Evaluation {
  CZkIndexBase *index = nullptr;
  const char *code = nullptr;
  uint8_t seriesType = 0;
  int32_t period = 0;
  const StkNameRecord *nameRecord = nullptr;
  const KLineRecord *bars = nullptr;
  uint32_t barCount = 0;
  uint32_t priceDivisor = 0;
  uint32_t bar = 0;

  // Each call builds a fresh context with a new serial from NextContextSerial. A null expression
  // gives 0, which PaintBackground reads as false or as colour 0.
  double operator()(CZkIndexExpression *expression) const {
    if (expression == nullptr) return 0;
    CZkIndexCalcContext c;
    c.seriesType = seriesType;
    c.period = period;
    // Copies the code until its terminator or until the context's field is full, whichever comes
    // first.
    for (size_t i = 0; code != nullptr && i < sizeof c.code && code[i] != '\0'; ++i) c.code[i] = code[i];
    c.nameRecord = nameRecord;
    c.bars = bars;
    c.end = barCount;
    c.bar = bar;
    c.priceDivisor = priceDivisor;
    c.index = index;
    c.serial = NextContextSerial();
    return expression->Evaluate(&c);
  }
};

// The picture copied 1:1 under the title line at the pane's left, cut to
// the pane, one column short.
void PaintBackPicture(HDC dc, const RECT &pane, HBITMAP picture) {
  BITMAP info{};
  if (GetObjectA(picture, sizeof info, &info) == 0) return;
  // The picture starts one column in from the pane's left edge and just below the title line.
  const int left = static_cast<int>(pane.left) + 1;
  const int top = static_cast<int>(pane.top) + kPaneTitleHeight;
  const RECT placed{left, top, left + info.bmWidth, top + info.bmHeight};
  RECT cut;
  if (!IntersectRect(&cut, &placed, &pane)) return;
  // One column is dropped from the cut width; a picture cut down to one column or less is not
  // drawn.
  const int width = static_cast<int>(cut.right - cut.left) - 1;
  if (width <= 0) return;
  const PictureSource memory(dc, picture);
  if (memory.get() == nullptr) return;
  // The source offset is the cut's distance from the placed corner. A picture cut at the top
  // therefore starts from its matching row.
  BitBlt(dc, cut.left, cut.top, width, static_cast<int>(cut.bottom - cut.top), memory.get(), cut.left - left,
         cut.top - top, SRCCOPY);
}

// A double as an integer for colours and modes: rounded half up, kept in
// range (not finite gives 0).
int64_t RoundedInteger(double v) {
  // For example, 2.5 gives 3 and 2.4 gives 2. The ±4e18 bounds keep the cast inside int64_t.
  if (!std::isfinite(v)) return 0;
  v = std::trunc(v + 0.5);
  if (v > 4.0e18) return static_cast<int64_t>(4.0e18);
  if (v < -4.0e18) return static_cast<int64_t>(-4.0e18);
  return static_cast<int64_t>(v);
}

// Returns the byte at `shift`: 0, 8 or 16 for the COLORREF's red, green and blue bytes.
int Channel(uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// Each channel moves linearly and is truncated. For example, red 0 to 255 at f = 0.5 gives 127.
COLORREF Blend(uint32_t from, uint32_t to, double f) {
  COLORREF out = 0;
  for (int shift : {0, 8, 16}) {
    const int a = Channel(from, shift);
    const int b = Channel(to, shift);
    const int v = static_cast<int>(std::trunc(a + (b - a) * f));
    out |= static_cast<COLORREF>(v & 0xFF) << shift;
  }
  return out;
}

// A one-pixel pen of the colour asked for, made anew only when the colour
// changes: neighbouring lines of a gradient mostly share theirs.
class GradientPen {
 public:
  explicit GradientPen(HDC dc) : dc_(dc) {}
  // emplace destroys the previous PenScope before building the new one, so only one gradient pen
  // exists at a time.
  void Use(COLORREF colour) {
    if (pen_.has_value() && colour == colour_) return;
    pen_.emplace(dc_, 1, colour);
    colour_ = colour;
  }

 private:
  HDC dc_;
  COLORREF colour_ = 0;
  std::optional<PenScope> pen_;
};

// Lines shading from c1 to c2: d = 0 column by column left to right, d = 1
// row by row top to bottom, under the title line.
void PaintGradient(HDC dc, const RECT &pane, uint32_t c1, uint32_t c2, int64_t d) {
  const int left = static_cast<int>(pane.left) + 1;
  const int top = static_cast<int>(pane.top) + kPaneTitleHeight;
  const int right = static_cast<int>(pane.right);
  const int bottom = static_cast<int>(pane.bottom);
  GradientPen pen(dc);
  if (d == 0) {
    // The fraction stays below 1, so the last line stops short of c2. A pane two or fewer columns
    // wide runs no iterations, which also avoids dividing by zero.
    for (int x = left; x <= right - 2; ++x) {
      pen.Use(Blend(c1, c2, static_cast<double>(x - left) / (right - left)));
      Line(dc, x, top, x, bottom);
    }
  } else if (d == 1) {
    // Rows go from the title line down to bottom - 1. When bottom equals top, no row is drawn and
    // the division never happens.
    for (int y = top; y <= bottom - 1; ++y) {
      pen.Use(Blend(c1, c2, static_cast<double>(y - top) / (bottom - top)));
      Line(dc, left, y, right - 1, y);
    }
  }
}

}  // namespace

namespace {

// The innermost scope of this thread's painting, if any.
thread_local PictureContexts *currentPictureContexts = nullptr;

}  // namespace

// Scopes form a per-thread stack, so they must end in the reverse order they began.
PictureContexts::PictureContexts() : outer_(currentPictureContexts) { currentPictureContexts = this; }

// Puts back each memory context's previous bitmap before deleting it, then reinstates the outer
// scope.
PictureContexts::~PictureContexts() {
  for (const Entry &e : entries_) {
    SelectObject(e.dc, e.previous);
    DeleteDC(e.dc);
  }
  currentPictureContexts = outer_;
}

// One memory context per picture is reused within the scope. A context that fails to be created is
// not recorded, so a later call tries again.
HDC PictureContexts::ContextOf(HDC like, HBITMAP picture) {
  for (const Entry &e : entries_) {
    if (e.picture == picture) return e.dc;
  }
  HDC dc = CreateCompatibleDC(like);
  if (dc == nullptr) return nullptr;
  entries_.push_back(Entry{picture, dc, SelectObject(dc, HGDI(picture))});
  return dc;
}

// Inside a PictureContexts scope the context is shared and not owned. Otherwise it makes its own
// context, which is freed on destruction. get() is null when creation failed.
PictureSource::PictureSource(HDC like, HBITMAP picture) {
  if (currentPictureContexts != nullptr) {
    dc_ = currentPictureContexts->ContextOf(like, picture);
    return;
  }
  dc_ = CreateCompatibleDC(like);
  owned_ = dc_ != nullptr;
  if (owned_) previous_ = SelectObject(dc_, HGDI(picture));
}

PictureSource::~PictureSource() {
  if (!owned_) return;
  SelectObject(dc_, previous_);
  DeleteDC(dc_);
}

// The picture is loaded on first use and kept in d.bitmap. A failed load stays null and is retried
// on the next paint. Other kinds always get null.
HBITMAP StatementPicture(CZkIndexDraw &d) {
  if (d.bitmap == nullptr) {
    if (d.kind == kDrawIcon) {
      d.bitmap = LoadBitmapFile(IconPath(IconNumber(d)));
    } else if (d.kind == kDrawBmp || d.kind == kDrawBkBmp) {
      d.bitmap = LoadFormulaPicture(d.text);
    }
  }
  return d.bitmap;
}

}  // namespace statementpaint

void CZkIndexDraw::Paint(EDibBitmap *target, double gap, double width, int32_t bar, int32_t previousBar,
                         uint32_t first, uint32_t count, int32_t dataBar, int32_t previousDataBar, double scale,
                         double bottomValue, double topValue, const RECT &pane, bool inverted) {
  // Nothing is painted without a target context or without every buffer the kind needs.
  if (target == nullptr || target->GetDC() == nullptr || !statementpaint::HasBuffers(*this)) return;
  statementpaint::Frame f;
  f.target = target;
  f.dc = target->GetDC();
  f.gap = gap;
  f.width = width;
  f.first = first;
  f.count = count;
  f.scale = scale;
  f.bottomValue = bottomValue;
  f.topValue = topValue;
  f.pane = pane;
  f.inverted = inverted;
  // Sends each kind to its painter; the background kinds are handled by PaintBackground instead.
  switch (kind) {
    case kDrawText:
    case kDrawIcon:
    case kDrawBmp:
    case kDrawNumber:
      statementpaint::PaintLabel(*this, f, bar, dataBar);
      break;
    case kFillRgn:
      statementpaint::PaintFillRgn(*this, f, bar, previousBar, dataBar, previousDataBar);
      break;
    case kStickLine:
      statementpaint::PaintStickLine(*this, f, bar, dataBar);
      break;
    case kDrawKLine:
      statementpaint::PaintKLine(*this, f, bar, dataBar);
      break;
    case kDrawBarLine:
      statementpaint::PaintBarLine(*this, f, bar, dataBar);
      break;
    case kPartLine:
      statementpaint::PaintPartLine(*this, f, bar, previousBar, dataBar, previousDataBar);
      break;
    case kPolyLine:
      statementpaint::PaintPolyLine(*this, f, bar, dataBar);
      break;
    case kDrawLine:
      statementpaint::PaintDrawLine(*this, f, bar, dataBar);
      break;
    case kDrawSl:
      statementpaint::PaintDrawSl(*this, f, bar, dataBar);
      break;
    case kVertLine:
      statementpaint::PaintVertLine(*this, f, bar);
      break;
    default:
      break;
  }
}

void CZkIndexDraw::PaintBackground(HDC dc, const RECT &pane, CZkIndexBase *index, const char *code,
                                   uint8_t seriesType, int32_t period, const StkNameRecord *nameRecord,
                                   uint32_t first, uint32_t count, const PackedMinuteStamp *times,
                                   uint32_t timeCount, const KLineRecord *bars, uint32_t barCount,
                                   uint32_t priceDivisor) {
  // Only DRAWBKBMP and DRAWGBK statements paint here.
  if (dc == nullptr || (kind != kDrawBkBmp && kind != kDrawGbk)) return;
  const int32_t bar = statementpaint::DecidingBar(first, count, times, timeCount, bars, barCount);
  if (bar < 0) return;
  statementpaint::Evaluation evaluate;
  evaluate.index = index;
  evaluate.code = code;
  evaluate.seriesType = seriesType;
  evaluate.period = period;
  evaluate.nameRecord = nameRecord;
  evaluate.bars = bars;
  evaluate.barCount = barCount;
  evaluate.priceDivisor = priceDivisor;
  evaluate.bar = static_cast<uint32_t>(bar);
  // A false or missing condition at the deciding bar paints nothing.
  if (evaluate(condition) == 0) return;
  if (kind == kDrawBkBmp) {
    HBITMAP picture = statementpaint::StatementPicture(*this);
    if (picture != nullptr) statementpaint::PaintBackPicture(dc, pane, picture);
    return;
  }
  // Colours are kept to their low 24 bits, so any value maps to some colour.
  const uint32_t c1 = static_cast<uint32_t>(statementpaint::RoundedInteger(evaluate(args[0]))) & 0xFFFFFFu;
  const uint32_t c2 = static_cast<uint32_t>(statementpaint::RoundedInteger(evaluate(args[1]))) & 0xFFFFFFu;
  // The rounded direction picks the gradient: 0 shades by columns, 1 by rows, and any other value
  // draws nothing.
  statementpaint::PaintGradient(dc, pane, c1, c2, statementpaint::RoundedInteger(evaluate(args[2])));
}
