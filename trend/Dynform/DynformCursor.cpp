// TRendForm: the cursor overlay. The cross-hair and a split's drag line are
// XOR-drawn into ChartBitmap, so that drawing them again takes them away;
// the value and time labels are put straight on the window and removed by
// copying the clean strips of ChartBitmap back. Home and End put the cursor
// on the first and last point shown.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/env/ColorFont.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/user/Cursor.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Dynform/DynformInternal.h"
#include "trend/Dynform/DynformPaint.h"

namespace dynform_cursor {

constexpr int kLabelWidth = 80;
constexpr int kLabelHeight = 30;
constexpr int kTimeStripWidth = 300;
constexpr int kTimeStripLead = 50;  // the time strip starts this far before the old label
constexpr int kStrip = 3;           // rows and columns copied around a line
constexpr int kJoinedStrips = 16;   // old and new lines this close are copied as one
constexpr int kRowsAhead = 32;      // rows of a column fetched ahead of the one drawn
constexpr int kCrossHairColour = 16;
constexpr int kLabelFont = 10;
constexpr COLORREF kLabelBlue = RGB(0, 97, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The label's fill, frame and text colours by the background.
struct LabelColours {
  COLORREF fill;
  COLORREF ink;
};

LabelColours LabelColoursNow() {
  if (IsDarkBackground(dynform_paint::Colour(dynform_paint::kBackground))) return {kLabelBlue, kWhite};
  return {kWhite, kLabelBlue};
}

// The one-pixel XOR pen selected while the object lives.
class XorPen {
 public:
  explicit XorPen(HDC dc) : dc_(dc), pen_(CreatePen(PS_SOLID, 1, dynform_paint::Colour(kCrossHairColour))) {
    previous_ = SelectObject(dc_, HGDI(pen_));
    previousRop_ = SetROP2(dc_, R2_XORPEN);
  }
  ~XorPen() {
    SetROP2(dc_, previousRop_);
    SelectObject(dc_, previous_);
    DeleteObject(HGDI(pen_));
  }
  XorPen(const XorPen &) = delete;
  XorPen &operator=(const XorPen &) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ previous_ = nullptr;
  int previousRop_ = 0;
};

// The lines of an XOR pen straight on the pixels of a 32-bit bitmap, end
// points left out, each pixel's colour XOR the pen's: the cross-hair at
// `from` taken away (when it was drawn) and the one at `to` drawn, each as
// its row from left to right and its column from top to bottom. Both
// columns go down the plot in one pass: every row of a column is a new
// cache line and page, which a second pass would fetch again. A move of the
// cross-hair redraws four long lines; through the line rasteriser they cost
// more than everything else the move does. False when the bitmap is not
// 32-bit.
bool XorMoveOnPixels(HBITMAP bitmap, COLORREF colour, const RECT &plot, const POINT *from, POINT to) {
  const std::shared_ptr<PixelBuffer> pixels = BitmapPixels(bitmap);
  if (pixels == nullptr || pixels->bitsPerPixel != 32) return false;
  const uint32_t pen = ColorToPixel(colour);
  const int left = std::max<int>(plot.left, 0);
  const int right = std::min<int>(plot.right, pixels->width);
  auto row = [&](LONG y) {
    if (y < 0 || y >= pixels->height || left >= right) return;
    auto *pixel = reinterpret_cast<uint32_t *>(pixels->Row(static_cast<int>(y)));
    for (int k = left; k < right; ++k) pixel[k] ^= pen;
  };
  if (from != nullptr) row(from->y);
  row(to.y);
  const bool oldColumn = from != nullptr && from->x >= 0 && from->x < pixels->width;
  const bool newColumn = to.x >= 0 && to.x < pixels->width;
  const int top = std::max<int>(plot.top, 0);
  const int bottom = std::min<int>(plot.bottom, pixels->height);
  const int column = newColumn ? static_cast<int>(to.x) : oldColumn ? static_cast<int>(from->x) : 0;
  for (int k = top; k < bottom && (oldColumn || newColumn); ++k) {
    // The rows ahead are asked for early, so that their fetches from
    // memory overlap instead of coming one after the other.
    if (k + kRowsAhead < bottom) __builtin_prefetch(pixels->Row(k + kRowsAhead) + 4 * column, 1);
    auto *pixel = reinterpret_cast<uint32_t *>(pixels->Row(k));
    if (oldColumn) pixel[from->x] ^= pen;
    if (newColumn) pixel[to.x] ^= pen;
  }
  return true;
}

// The memory context of one cursor move: the label images are drawn in it
// and put from it and the chart's strips are copied from it, each by
// selecting its bitmap, so that a move needs one context, not one a copy.
// The context is the view's kept one; its own bitmap goes back at the end.
class MoveDc {
 public:
  explicit MoveDc(HDC kept) : dc_(kept) {}
  ~MoveDc() {
    if (dc_ != nullptr && previous_ != nullptr) SelectObject(dc_, previous_);
  }
  MoveDc(const MoveDc &) = delete;
  MoveDc &operator=(const MoveDc &) = delete;
  // The context with the bitmap selected; null without either.
  HDC With(HBITMAP bitmap) {
    if (dc_ == nullptr || bitmap == nullptr) return nullptr;
    if (bitmap != selected_) {
      HGDIOBJ old = SelectObject(dc_, HGDI(bitmap));
      if (old == nullptr) return nullptr;
      if (previous_ == nullptr) previous_ = old;
      selected_ = bitmap;
    }
    return dc_;
  }
  // The part of the bitmap inside rect copied to the same place of target.
  void Copy(HDC target, HBITMAP bitmap, const RECT &rect) {
    HDC source = With(bitmap);
    if (target == nullptr || source == nullptr) return;
    BitBlt(target, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, rect.left, rect.top,
           SRCCOPY);
  }

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
  HBITMAP selected_ = nullptr;
};

// One label image: the text in the label font on its fill, framed. dc is
// a memory context with the label's bitmap selected and the label font and
// colour set.
SIZE DrawLabelImage(HDC dc, const char *text, int extraHeight, const LabelColours &colours) {
  namespace dp = dynform_paint;
  const SIZE size = dp::TextSize(dc, text);
  const RECT box{0, 0, size.cx + 4, size.cy + extraHeight};
  dp::Fill(dc, box, colours.fill);
  HBRUSH frame = CreateSolidBrush(colours.ink);
  FrameRect(dc, &box, frame);
  DeleteObject(HGDI(frame));
  dp::TextAt(dc, 2, 2, text);
  return size;
}

// The part of a label image at (0, 0) of the given size copied onto dc.
void PutImage(HDC dc, MoveDc &move, HBITMAP image, int x, int y, int width, int height) {
  HDC source = move.With(image);
  if (source == nullptr) return;
  BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
}

}  // namespace dynform_cursor

namespace dynform {

KeptDc::~KeptDc() {
  if (dc_ != nullptr) DeleteDC(dc_);
}

HDC KeptDc::Get() {
  if (dc_ == nullptr) dc_ = CreateCompatibleDC(nullptr);
  return dc_;
}

}  // namespace dynform

// ------------------------------------------------------------------ geometry

RECT TRendForm::PlotRect() const {
  if ((Attr.ModeFlags & (kTrendTickMode | kTrendTickPage | kTrendPricePage)) != 0) return Tick.GetInnerRect();
  return Trend.GetInnerRect();
}

void TRendForm::XorCross(const POINT *from, POINT to) const {
  namespace dc = dynform_cursor;
  const RECT plot = PlotRect();
  const COLORREF colour = dynform_paint::Colour(dc::kCrossHairColour);
  if (dc::XorMoveOnPixels(ChartBitmap, colour, plot, from, to)) return;
  dynform_paint::BitmapDc chart(ChartBitmap);
  dc::XorPen pen(chart);
  for (const POINT *at : {from, static_cast<const POINT *>(&to)}) {
    if (at == nullptr) continue;
    dynform_paint::Line(chart, plot.left, at->y, plot.right, at->y);
    dynform_paint::Line(chart, at->x, plot.top, at->x, plot.bottom);
  }
}

// ------------------------------------------------------------------ labels

void TRendForm::MakeLabelImages(dynform_cursor::MoveDc &move, const char *value, const char *time, SIZE &valueSize,
                                SIZE &timeSize) {
  namespace dc = dynform_cursor;
  if (ValueLabelBitmap == nullptr || TimeLabelBitmap == nullptr) {
    HDC window = GetDC(Handle);
    if (ValueLabelBitmap == nullptr) ValueLabelBitmap = CreateCompatibleBitmap(window, dc::kLabelWidth, dc::kLabelHeight);
    if (TimeLabelBitmap == nullptr) TimeLabelBitmap = CreateCompatibleBitmap(window, dc::kLabelWidth, dc::kLabelHeight);
    ReleaseDC(Handle, window);
    valueImage_.drawn = timeImage_.drawn = false;
  }
  const dc::LabelColours colours = dc::LabelColoursNow();
  HFONT labelFont = labelFont_.For(dc::kLabelFont);
  const uint32_t font = labelFont_.Made();
  // An image already holding its text is put on the window as it is: a
  // move within one price step or one minute draws no label.
  const bool valueDue = !valueImage_.Holds(value, ValueLabelBitmap, font, colours.fill, colours.ink);
  const bool timeDue = !timeImage_.Holds(time, TimeLabelBitmap, font, colours.fill, colours.ink);
  if (!valueDue && !timeDue) {
    valueSize = valueImage_.size;
    timeSize = timeImage_.size;
    return;
  }
  // Both images take the label font once; it stays selected in the move's
  // context while the bitmaps change under it.
  HDC image = move.With(valueDue ? ValueLabelBitmap : TimeLabelBitmap);
  if (image == nullptr) return;
  dynform_paint::TextScope scope(image, labelFont, colours.ink);
  auto draw = [&](dynform::LabelImageState &state, HBITMAP bitmap, const char *text, int extraHeight) {
    state.drawn = false;
    if (move.With(bitmap) == nullptr) return;
    state.size = dc::DrawLabelImage(image, text, extraHeight, colours);
    state.text = text;
    state.bitmap = bitmap;
    state.font = font;
    state.fill = colours.fill;
    state.ink = colours.ink;
    state.drawn = true;
  };
  if (valueDue) draw(valueImage_, ValueLabelBitmap, value, 4);
  if (timeDue) draw(timeImage_, TimeLabelBitmap, time, 3);
  valueSize = valueImage_.drawn ? valueImage_.size : SIZE{0, 0};
  timeSize = timeImage_.drawn ? timeImage_.size : SIZE{0, 0};
}

void TRendForm::ShowLabelsOnWindow(HDC window, dynform_cursor::MoveDc &move, int x, int y, const char *value,
                                   const char *time, int right, int bottom, SIZE valueSize, SIZE timeSize) {
  namespace dc = dynform_cursor;
  if (CrossX != 0 && CrossY != 0) {
    const int w = AxisLabelWidth < dc::kLabelWidth + 1 || right < AxisLabelWidth ? dc::kLabelWidth : AxisLabelWidth + 5;
    move.Copy(window, ChartBitmap, RECT{right - w, CrossY - dc::kLabelHeight, right, CrossY});
    const int left = CrossX - timeSize.cx - dc::kTimeStripLead;
    move.Copy(window, ChartBitmap, RECT{left, bottom + 1, left + dc::kTimeStripWidth, bottom + 1 + dc::kLabelHeight});
  }
  const int margin = right - PlotRect().right;
  if (value[0] != '\0')
    dc::PutImage(window, move, ValueLabelBitmap, right - margin, y - valueSize.cy - 4, valueSize.cx + 4,
                 valueSize.cy + 4);
  if (time[0] != '\0') {
    // Near the right edge the label moves left so that it ends 4 pixels
    // before the limit.
    const int width = timeSize.cx + 4;
    const int at = x + width >= right ? right - width - 4 : x;
    dc::PutImage(window, move, TimeLabelBitmap, at, bottom + 1, width, timeSize.cy + 3);
  }
  CrossY = y;
  CrossX = x;
}

void TRendForm::DrawCursorLabels(int x, int y, const char *value, const char *time, int right, int bottom) {
  if (ChartBitmap == nullptr) return;
  dynform_cursor::MoveDc move(moveDc_.Get());
  SIZE valueSize{0, 0};
  SIZE timeSize{0, 0};
  MakeLabelImages(move, value, time, valueSize, timeSize);
  HDC window = GetDC(Handle);
  ShowLabelsOnWindow(window, move, x, y, value, time, right, bottom, valueSize, timeSize);
  ReleaseDC(Handle, window);
}

// ------------------------------------------------------------------ cross-hair

void TRendForm::DrawCrossHairWithLabels(int x, int y, const char *value, const char *time, int right, int bottom) {
  namespace dc = dynform_cursor;
  if (ChartBitmap == nullptr) return;
  const int oldX = CrossX;
  const int oldY = CrossY;
  dc::MoveDc move(moveDc_.Get());
  SIZE valueSize{0, 0};
  SIZE timeSize{0, 0};
  MakeLabelImages(move, value, time, valueSize, timeSize);
  const POINT from{oldX, oldY};
  XorCross(oldX != 0 && oldY != 0 ? &from : nullptr, POINT{x, y});
  const RECT plot = PlotRect();
  HDC window = GetDC(Handle);
  // The strips of the old and the new lines; two close ones (the usual
  // move of a few pixels) go as one copy of the plot between them.
  if (std::abs(y - oldY) <= dc::kJoinedStrips) {
    move.Copy(window, ChartBitmap,
              RECT{plot.left, std::min(y, oldY) - 1, plot.right, std::max(y, oldY) - 1 + dc::kStrip});
  } else {
    for (int row : {y, oldY})
      move.Copy(window, ChartBitmap, RECT{plot.left, row - 1, plot.right, row - 1 + dc::kStrip});
  }
  if (std::abs(x - oldX) <= dc::kJoinedStrips) {
    move.Copy(window, ChartBitmap,
              RECT{std::min(x, oldX) - 1, plot.top, std::max(x, oldX) - 1 + dc::kStrip, plot.bottom});
  } else {
    for (int column : {x, oldX})
      move.Copy(window, ChartBitmap, RECT{column - 1, plot.top, column - 1 + dc::kStrip, plot.bottom});
  }
  ShowLabelsOnWindow(window, move, x, y, value, time, right, bottom, valueSize, timeSize);
  ReleaseDC(Handle, window);
}

void TRendForm::EraseCrossHair() {
  if (ChartBitmap == nullptr) return;
  if (CrossX != 0 || CrossY != 0) XorCross(nullptr, POINT{CrossX, CrossY});
  HDC window = GetDC(Handle);
  dynform::CopyBitmapPart(window, ChartBitmap, ChartRect);
  ReleaseDC(Handle, window);
  CrossX = CrossY = 0;
}

void TRendForm::DrawSplitDragLine(int x1, int y1, int x2, int y2, int ox1, int oy1, int ox2, int oy2) {
  namespace dc = dynform_cursor;
  if (ChartBitmap == nullptr) return;
  {
    dynform_paint::BitmapDc chart(ChartBitmap);
    dc::XorPen pen(chart);
    if (oy1 != 0 && oy2 != 0) dynform_paint::Line(chart, ox1, oy1, ox2, oy2);
    dynform_paint::Line(chart, x1, y1, x2, y2);
  }
  HDC window = GetDC(Handle);
  if (oy1 != 0) dynform::CopyBitmapPart(window, ChartBitmap, RECT{ox1, oy1 - 1, ox2, oy1 - 1 + dc::kStrip});
  dynform::CopyBitmapPart(window, ChartBitmap, RECT{x1, y1 - 1, x2, y1 - 1 + dc::kStrip});
  ReleaseDC(Handle, window);
}

// ------------------------------------------------------------------ Home and End

void TRendForm::CursorToFirst() { CursorToPoint(false); }

void TRendForm::CursorToLast() { CursorToPoint(true); }

void TRendForm::CursorToPoint(bool last) {
  if (!CrossHair) {
    CrossHair = true;
    CrossX = CrossY = 0;
  }
  if ((Attr.ModeFlags & kTrendTickMode) != 0) {
    const int32_t points = static_cast<int32_t>(Tick.PricePoints.size());
    const int32_t k = last ? Tick.EndTick - Tick.FirstTick - 1 : 0;
    const int32_t trade = last ? Tick.EndTick - 1 : Tick.FirstTick;
    if (k < 0 || k >= points || trade < 0 || trade >= static_cast<int32_t>(Tick.Ticks.size())) return;
    const ChartPoint &point = Tick.PricePoints[static_cast<size_t>(k)];
    MouseY = point.y;
    WarpPointer(point.x, point.y);
    const KLineRecord bar = TickBar(trade);
    ShowTickCursor(point.x, MouseY, &bar, true);
    Tick.CursorTick = trade;
    return;
  }
  const CTickData *day = Trend.Day(Trend.CursorDay());
  if (Trend.CursorDay() < 0 || day == nullptr || day->PricePoints() == nullptr) return;
  if (day->MinuteCount() <= 0) return;
  const int32_t index = last ? day->MinuteCount() - 1 : 0;
  const ChartPoint &point = day->PricePoints()[index];
  MouseY = point.y;
  WarpPointer(point.x, point.y);
  ShowTrendCursor(point.x, MouseY, &point, day->IsHistory());
  Trend.SetCursorPoint(Trend.CursorDay(), index);
}
