// The scheme's colour and font tables and the chart settings KLineMode and
// AntiAlias as a painting test found them, put back when the guard goes;
// the test sets the entries it paints with.
#pragma once

#include <cstring>

#include "chart/routines/ChartSettings.h"
#include "core/env/ColorFont.h"
#include "platform/gdi/GdiTypes.h"

namespace painttest {

class SchemeGuard {
 public:
  SchemeGuard() {
    std::memcpy(colours_, ColorTable, sizeof colours_);
    std::memcpy(fonts_, FontTable, sizeof fonts_);
  }
  ~SchemeGuard() {
    std::memcpy(ColorTable, colours_, sizeof colours_);
    std::memcpy(FontTable, fonts_, sizeof fonts_);
    KLineMode = kLineMode_;
    AntiAlias = antiAlias_;
  }
  SchemeGuard(const SchemeGuard &) = delete;
  SchemeGuard &operator=(const SchemeGuard &) = delete;

  // COLORn and FONTn.
  static void SetColour(int n, COLORREF c) { ColorTable[n - 1] = static_cast<int32_t>(c); }
  static void SetFont(int n, uint8_t style, int32_t height, const char *face) {
    FontRecord &f = FontTable[n - 1];
    f = FontRecord{};
    f.style = style;
    f.height = height;
    std::strncpy(f.face, face, sizeof f.face - 1);
  }

 private:
  int32_t colours_[kColorCount];
  FontRecord fonts_[kFontCount];
  int32_t kLineMode_ = KLineMode;
  int32_t antiAlias_ = AntiAlias;
};

}  // namespace painttest
