#include "frame/statusbar/NewsLineStrip.h"

#include <algorithm>
#include <cstddef>

#include "frame/main/NewsTicker.h"
#include "frame/statusbar/StatusBarPaint.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"

namespace news_strip {

// Columns kept left of the first item for ink reaching past its edge.
constexpr int kLead = 16;
// A line scrolled further than this is drawn in place.
constexpr int kLongestStrip = 32768;

// The strip's empty pixel: any colour but the text's.
COLORREF BlankColor(COLORREF text) { return text ^ 0xFFFFFFu; }

uint32_t PixelOf(COLORREF color) {
  return static_cast<uint32_t>(GetRValue(color)) << 16 | static_cast<uint32_t>(GetGValue(color)) << 8 |
         GetBValue(color);
}

}  // namespace news_strip

NewsLineStrip::~NewsLineStrip() { Release(); }

bool NewsLineStrip::Same(const Key &a, const Key &b) {
  return a.revision == b.revision && a.color == b.color && a.height == b.height;
}

void NewsLineStrip::Draw(HDC dc, const NewsTickerList &list, int32_t offset, int width, int height,
                         COLORREF color) {
  const NewsTickerItem *first = list.First();
  if (first == nullptr || width <= 0 || height <= 0) return;
  // The line reaches at most the head's width plus the panel's before the
  // head leaves; a longer strip is drawn only when the line is further on.
  const int64_t reach = std::max<int64_t>(int64_t{first->width} + width, offset);
  const bool plain = GetDeviceCaps(dc, BITSPIXEL) >= 24;
  const Key key{list.Revision(), color, height};
  if (!plain || reach > news_strip::kLongestStrip || offset < -news_strip::kLongestStrip) {
    DrawNewsLine(dc, first, offset, width, height, color);
    return;
  }
  if (dc_ == nullptr || !Same(key, key_) || offset > lineEnd_) {
    if (!Build(dc, list, key, static_cast<int>(reach))) {
      DrawNewsLine(dc, first, offset, width, height, color);
      return;
    }
  }
  // The panel shows line coordinates [offset - width, offset).
  const int64_t from = std::max<int64_t>(int64_t{offset} - width, -news_strip::kLead);
  const int64_t to = std::min<int64_t>(offset, lineEnd_);
  if (from >= to || inkTop_ >= inkBottom_) return;
  const int x = static_cast<int>(from - offset + width);
  const int columns = static_cast<int>(to - from);
  const int rows = inkBottom_ - inkTop_;
  TransparentBlt(dc, x, inkTop_, columns, rows, dc_, static_cast<int>(from + news_strip::kLead), inkTop_, columns,
                 rows, news_strip::BlankColor(key_.color));
}

bool NewsLineStrip::Build(HDC dc, const NewsTickerList &list, const Key &key, int lineEnd) {
  Release();
  const int width = news_strip::kLead + lineEnd;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -key.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  bitmap_ = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  dc_ = CreateCompatibleDC(dc);
  if (bitmap_ == nullptr || bits == nullptr || dc_ == nullptr) {
    Release();
    return false;
  }
  old_ = SelectObject(dc_, HGDI(bitmap_));
  bits_ = static_cast<uint32_t *>(bits);
  blank_ = news_strip::PixelOf(news_strip::BlankColor(key.color));
  std::fill(bits_, bits_ + static_cast<size_t>(width) * key.height, blank_);
  // The same drawing as in place, on a panel as wide as the strip whose
  // line starts news_strip::kLead columns in.
  DrawNewsLine(dc_, list.First(), width - news_strip::kLead, width, key.height, key.color);
  key_ = key;
  lineEnd_ = lineEnd;
  stripWidth_ = width;
  FindInkRows();
  ++builds_;
  return true;
}

void NewsLineStrip::FindInkRows() {
  const auto inked = [this](int row) {
    const uint32_t *p = bits_ + static_cast<size_t>(row) * stripWidth_;
    return std::any_of(p, p + stripWidth_, [this](uint32_t pixel) { return (pixel & 0xFFFFFFu) != blank_; });
  };
  inkTop_ = 0;
  inkBottom_ = key_.height;
  while (inkTop_ < inkBottom_ && !inked(inkTop_)) ++inkTop_;
  while (inkBottom_ > inkTop_ && !inked(inkBottom_ - 1)) --inkBottom_;
}

void NewsLineStrip::Release() {
  if (dc_ != nullptr) {
    if (old_ != nullptr) SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  if (bitmap_ != nullptr) DeleteObject(HGDI(bitmap_));
  dc_ = nullptr;
  bitmap_ = nullptr;
  old_ = nullptr;
  bits_ = nullptr;
  stripWidth_ = 0;
  lineEnd_ = 0;
}
