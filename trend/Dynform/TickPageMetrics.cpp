#include "trend/Dynform/TickPageMetrics.h"

#include <algorithm>
#include <cstring>

#include "core/env/SchemeFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"

namespace {

constexpr int kTextFont = 4;    // FONT04
constexpr int kNumberFont = 5;  // FONT05
constexpr int32_t kMarketFutures = 1;
constexpr int32_t kMarketOptions = 5;

// Width and height of text in a scheme font.
SIZE MeasureIn(HDC dc, int fontEntry, const char *text) {
  SIZE size{0, 0};
  HFONT font = CreateSchemeFont(fontEntry);
  HGDIOBJ previous = font != nullptr ? SelectObject(dc, HGDI(font)) : nullptr;
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  if (font != nullptr) {
    SelectObject(dc, previous);
    DeleteObject(HGDI(font));
  }
  return size;
}

int32_t GroupWidth(int32_t digit, int32_t glyph, int32_t marketType) {
  if (marketType == kMarketOptions) return 26 * digit + 2 * glyph;
  if (marketType == kMarketFutures) return 36 * digit + 2 * glyph;
  return 29 * digit;
}

}  // namespace

TickPageMetrics TickPageLayout(int32_t digit, int32_t glyph, int32_t textHeight, int32_t marketType, int32_t width,
                               int32_t height) {
  TickPageMetrics m;
  m.digit = std::max(digit, 1);
  m.glyph = std::max(glyph, 1);
  m.rowHeight = std::max(static_cast<int32_t>(std::max(textHeight, 1) * 1.4), 1);
  m.groupWidth = std::max(GroupWidth(m.digit, m.glyph, marketType), 1);
  m.columns = std::max(width / m.groupWidth, 1);
  m.rows = std::max(height / m.rowHeight - 1, 1);
  return m;
}

TickPageMetrics MeasureTickPage(HDC dc, int32_t marketType, int32_t width, int32_t height) {
  const SIZE number = MeasureIn(dc, kNumberFont, "0");
  const SIZE text = MeasureIn(dc, kTextFont, "芝");
  return TickPageLayout(number.cx, text.cx, std::max(number.cy, text.cy), marketType, width, height);
}

int32_t TickPageLastStart(const TickPageMetrics &metrics, int32_t count) {
  const int32_t rows = std::max(metrics.rows, 1);
  const int32_t pages = (std::max(count, 0) + rows - 1) / rows;
  return metrics.columns < pages ? rows * (pages - metrics.columns) : 0;
}
