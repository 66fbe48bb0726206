// Helpers of the pane tests of indicators: the chart's bar times, the range
// an indicator answers, and a surface with a fixed colour table and font.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/env/ColorFont.h"
#include "core/wnd/EDibBitmap.h"
#include "formula/compiler/ZkIndex.h"
#include "market/series/KLineRecord.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/formula/FormulaTestSupport.h"

namespace panetest {

// The times of the bars, as the chart's bar-time array.
inline std::vector<PackedMinuteStamp> TimesOf(const std::vector<KLineRecord> &bars) {
  std::vector<PackedMinuteStamp> times;
  for (const KLineRecord &b : bars) times.push_back(b.time);
  return times;
}

// Day bars closing at the given prices from 2010-03-01 on.
inline std::vector<KLineRecord> Closes(const std::vector<double> &closes) { return formulatest::CloseBars(closes); }

// What GetValueRange answers.
struct Range {
  bool found;
  double min;
  double max;
};

// The chart window and pane a range is asked for.
struct Window {
  uint32_t first = 0;
  uint32_t count = 1000;
  RECT pane{0, 0, 400, 217};
  bool flip = false;
  bool chain = false;
};

inline Range RangeOf(const CZkIndex &index, const std::vector<PackedMinuteStamp> &times,
                     const std::vector<KLineRecord> &bars, const Window &w = {}) {
  Range r{false, -1, -1};
  r.found = index.GetValueRange(w.pane, w.first, w.count, times.data(), static_cast<uint32_t>(times.size()),
                                bars.data(), static_cast<uint32_t>(bars.size()), &r.min, &r.max, w.flip, w.chain);
  return r;
}

// A formula calculated over the bars.
inline std::unique_ptr<CZkIndex> Indicator(const std::string &formula, const std::vector<KLineRecord> &bars,
                                           uint32_t flags = 0) {
  auto index = formulatest::RunFormula(formula, bars);
  index->flags |= flags;
  return index;
}

// A width x height bitmap selected into a memory context, painted in one
// colour; the scheme's colours and fonts are the test's for its lifetime.
class Surface {
 public:
  Surface(int width, int height, COLORREF background) : dc_(CreateCompatibleDC(nullptr)) {
    std::memcpy(savedColours_, ColorTable, sizeof savedColours_);
    std::memcpy(savedFonts_, FontTable, sizeof savedFonts_);
    bitmap_.Create(dc_, width, height);
    previous_ = bitmap_.SelectInto(dc_);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) bitmap_.SetPixel(x, y, background);
    }
  }
  ~Surface() {
    bitmap_.Deselect(previous_);
    DeleteDC(dc_);
    std::memcpy(ColorTable, savedColours_, sizeof savedColours_);
    std::memcpy(FontTable, savedFonts_, sizeof savedFonts_);
  }
  Surface(const Surface &) = delete;
  Surface &operator=(const Surface &) = delete;

  EDibBitmap *Bitmap() { return &bitmap_; }
  HDC Dc() const { return dc_; }
  int Width() const { return bitmap_.GetWidth(); }
  int Height() const { return bitmap_.GetHeight(); }
  COLORREF At(int x, int y) const {
    BYTE r, g, b;
    bitmap_.GetPixel(x, y, &r, &g, &b);
    return RGB(r, g, b);
  }

  static void SetColour(int n, COLORREF c) { ColorTable[n - 1] = static_cast<int32_t>(c); }
  static void SetFont(int n, uint8_t style, int32_t height, const char *face) {
    FontRecord &f = FontTable[n - 1];
    f = FontRecord{};
    f.style = style;
    f.height = height;
    std::strncpy(f.face, face, sizeof f.face - 1);
  }

 private:
  HDC dc_;
  EDibBitmap bitmap_;
  HGDIOBJ previous_;
  int32_t savedColours_[kColorCount];
  FontRecord savedFonts_[kFontCount];
};

}  // namespace panetest
