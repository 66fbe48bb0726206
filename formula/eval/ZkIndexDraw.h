// A compiled drawing-function statement: its expressions and options, and the
// per-bar buffers its calculation fills for the pane painting.
#pragma once

#include <cstdint>

#include "formula/eval/ZkIndexExpression.h"
#include "market/calendar/PackedTime.h"
#include "market/series/KLineRecord.h"
#include "market/store/MarketRecords.h"
#include "platform/gdi/GdiTypes.h"

class CZkIndexBase;
class EDibBitmap;

// A remembered point that holds none.
inline constexpr int32_t kNoPoint = 0x7FFFFFFF;

// Drawing kinds.
inline constexpr int32_t kDrawText = 1;
inline constexpr int32_t kDrawIcon = 2;
inline constexpr int32_t kDrawBmp = 3;
inline constexpr int32_t kDrawBkBmp = 4;
inline constexpr int32_t kDrawGbk = 5;
inline constexpr int32_t kDrawNumber = 7;
inline constexpr int32_t kFillRgn = 8;
inline constexpr int32_t kStickLine = 9;
inline constexpr int32_t kDrawKLine = 10;
inline constexpr int32_t kPartLine = 12;
inline constexpr int32_t kPolyLine = 13;
inline constexpr int32_t kDrawBarLine = 14;
inline constexpr int32_t kDrawLine = 15;
inline constexpr int32_t kDrawSl = 16;
inline constexpr int32_t kVertLine = 17;

class CZkIndexDraw {
 public:
  CZkIndexDraw() = default;
  // Destroys the expressions, the buffers and the rest of the list.
  ~CZkIndexDraw();
  CZkIndexDraw(const CZkIndexDraw &) = delete;
  CZkIndexDraw &operator=(const CZkIndexDraw &) = delete;

  // Whether the kind keeps a bit array, and how many series it keeps.
  bool HasMask() const;
  int SeriesCount() const;
  // Whether the bit of bar n is set (false outside the buffer).
  bool GetMask(uint32_t n) const;
  // Value of series s (0-3) at bar n; 0 when there is no such buffer.
  double GetSeries(int s, uint32_t n) const;

  // Evaluates the statement over bars first to first + count - 1.
  void Calculate(CZkIndexBase *index, uint8_t seriesType, int32_t period, const char *code,
                 const StkNameRecord *nameRecord, const KLineRecord *bars, uint32_t priceDivisor, uint32_t first,
                 uint32_t count);

  // Painting (formula/draw). Paints the statement at chart bar `bar`
  // (previous chart bar `previousBar`, -1 when none) whose values sit at
  // data bar `dataBar` (`previousDataBar`), into the pane of the target
  // bitmap: bar slots from gap and width after the first visible bar, rows
  // from the scale (pixels per unit) and the pane's bottom and top values.
  void Paint(EDibBitmap *target, double gap, double width, int32_t bar, int32_t previousBar, uint32_t first,
             uint32_t count, int32_t dataBar, int32_t previousDataBar, double scale, double bottomValue,
             double topValue, const RECT &pane, bool inverted);
  // Paints a background statement (picture or gradient), evaluated at the
  // last visible bar; other kinds return at once.
  void PaintBackground(HDC dc, const RECT &pane, CZkIndexBase *index, const char *code, uint8_t seriesType,
                       int32_t period, const StkNameRecord *nameRecord, uint32_t first, uint32_t count,
                       const PackedMinuteStamp *times, uint32_t timeCount, const KLineRecord *bars,
                       uint32_t barCount, uint32_t priceDivisor);

  CZkIndexDraw *next = nullptr;  // owned
  int32_t kind = 0;
  uint32_t flags = 0;  // 0x400: needs the whole series
  CZkIndexExpression *condition = nullptr;
  CZkIndexExpression *args[4] = {};
  uint8_t *mask = nullptr;        // MemAlloc; bit (i mod 8) of byte i / 8 for bar i
  double *series[4] = {};         // MemAlloc
  uint32_t alignment = 0x00010001;
  uint32_t color = 0xFFFFFFFF;    // none given
  uint8_t lineStyle = 0;
  uint8_t lineThick = 1;
  uint8_t fontSize = 0;
  char text[260] = {};
  uint32_t bufferBars = 0;  // bars the mask and series buffers hold
  HBITMAP bitmap = nullptr;  // owned: the picture, loaded at the first painting that needs it
  // A point remembered from one bar to the next while the pane is painted.
  int32_t lastX = kNoPoint;
  int32_t lastY = kNoPoint;
};
