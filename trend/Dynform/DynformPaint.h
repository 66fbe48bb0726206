// What the painters of TRendForm share: scheme colours and fonts selected
// for a scope, plain and dotted pens, lines, text output and measures, the
// memory context on the chart bitmap, the polyline of the trend lines and
// the scale-label formats.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/env/ColorFont.h"
#include "platform/gdi/GdiTypes.h"
#include "trend/TickData/TrendPoints.h"

namespace dynform_paint {

// Colour and font entries by role (COLORnn, FONTnn).
inline constexpr int kBackground = 1;
inline constexpr int kLoss = 2;
inline constexpr int kProfit = 3;
inline constexpr int kOverlayFirst = 6;
inline constexpr int kScaleLines = 12;
inline constexpr int kFrameLines = 14;
inline constexpr int kBelowReference = 19;
inline constexpr int kAtReference = 20;
inline constexpr int kAboveReference = 21;
inline constexpr int kTitleText = 30;
inline constexpr int kVolume = 33;
inline constexpr int kPriceLine = 44;
inline constexpr int kAverageLine = 45;
inline constexpr int kOpenInterest = 51;
inline constexpr int kHistoryArea = 61;
inline constexpr int kScaleFont = 6;
inline constexpr int kTimeFont = 7;
inline constexpr int kTitleFont = 16;

inline constexpr int32_t kMarketForeign = 4;  // market type of the price conversion
// Property byte 0 and byte 1 bits the painters read.
inline constexpr uint8_t kPanelLeft = 0x04;
inline constexpr uint8_t kVolumeByDirection = 0x10;
inline constexpr uint8_t kWholePaneOI = 0x20;
inline constexpr uint8_t kOwnMarksHidden = 0x40;
inline uint8_t PropertyLow(int32_t property) { return static_cast<uint8_t>(property & 0xFF); }
inline uint8_t PropertyHigh(int32_t property) { return static_cast<uint8_t>((property >> 8) & 0xFF); }

// Scheme colour COLORnn.
inline COLORREF Colour(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }
// The colour of a price-scale label by the line's kind.
COLORREF GridKindColour(uint8_t kind);

// Underline of a scheme font: as the scheme says, or forced.
enum class Underline { Scheme, On, Off };

// A font, a text colour and transparent text selected while the object
// lives: a scheme font, or a face of a pixel height.
class TextScope {
 public:
  TextScope(HDC dc, int fontEntry, COLORREF colour, Underline underline = Underline::Scheme);
  TextScope(HDC dc, const char *face, int height, COLORREF colour);
  // A font the caller keeps (not deleted here).
  TextScope(HDC dc, HFONT kept, COLORREF colour);
  ~TextScope();
  TextScope(const TextScope &) = delete;
  TextScope &operator=(const TextScope &) = delete;
  void SetColour(COLORREF colour);

 private:
  void Select();
  HDC dc_;
  HFONT font_;
  bool owned_ = true;
  HGDIOBJ previousFont_ = nullptr;
  COLORREF previousColour_ = 0;
  int previousMode_ = 0;
  COLORREF colour_;
};

// A pen selected while the object lives: solid of a width, or dotted
// (geometric, flat ends, one pixel).
class PenScope {
 public:
  PenScope(HDC dc, COLORREF colour, int width = 1);
  static PenScope Dotted(HDC dc, COLORREF colour);
  ~PenScope();
  PenScope(PenScope &&other) noexcept;
  PenScope(const PenScope &) = delete;
  PenScope &operator=(const PenScope &) = delete;
  PenScope &operator=(PenScope &&) = delete;

 private:
  PenScope(HDC dc, HPEN pen);
  HDC dc_;
  HPEN pen_;
  HGDIOBJ previous_ = nullptr;
};

// A memory context holding a bitmap while the object lives.
class BitmapDc {
 public:
  explicit BitmapDc(HBITMAP bitmap);
  ~BitmapDc();
  BitmapDc(const BitmapDc &) = delete;
  BitmapDc &operator=(const BitmapDc &) = delete;
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

// A line from (x0, y0) to (x1, y1) with the selected pen, the end point
// left out.
void Line(HDC dc, int x0, int y0, int x1, int y1);
void Fill(HDC dc, const RECT &rect, COLORREF colour);
void TextAt(HDC dc, int x, int y, const char *text);
SIZE TextSize(HDC dc, const char *text);
inline int TextWidth(HDC dc, const char *text) { return TextSize(dc, text).cx; }
// Text right-aligned so that it ends at x.
void TextEndingAt(HDC dc, int x, int y, const char *text);

// A drawn line of n points with the selected pen: one point is one pixel
// of the colour, more a polyline. With the step rule (the trend lines) a
// flat last segment ends one pixel further right, and, while overlays are
// shown, a time gap between two minutes is drawn as a step.
void DrawPoints(HDC dc, const ChartPoint *points, int32_t n, COLORREF colour, bool stepRule, bool overlays);

// The precision of a format, kept within 0..10.
int ClampDecimals(int decimals);
// A price with the given decimals, at least six characters wide.
void FormatScalePrice(char *text, size_t size, double value, int decimals);
// A percentage with two decimals and its sign.
void FormatPercent(char *text, size_t size, double percent);

}  // namespace dynform_paint
