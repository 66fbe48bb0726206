// One compiled statement that yields a series: its name, style and colour,
// its expression and the per-bar buffer its calculation fills.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formula/eval/ZkIndexExpression.h"
#include "market/series/KLineRecord.h"
#include "market/store/MarketRecords.h"

class CZkIndexBase;

// Variable flags.
inline constexpr uint32_t kVarOutput = 0x1;
inline constexpr uint32_t kVarHasColor = 0x2;
inline constexpr uint32_t kVarSchemeColor = 0x4;
inline constexpr uint32_t kVarWholeSeries = 0x400;

// Tower record of a TOWERSTICK output, prices in integer units.
#pragma pack(push, 1)
struct TowerRecord {
  int32_t state;
  int32_t upTop;
  int32_t upBottom;
  int32_t downA;
  int32_t downB;
};
#pragma pack(pop)
static_assert(sizeof(TowerRecord) == 20);

// Output styles.
inline constexpr uint8_t kStyleLine = 0;
inline constexpr uint8_t kStyleColorStick = 1;
inline constexpr uint8_t kStyleVolStick = 2;
inline constexpr uint8_t kStyleCircleDot = 3;
inline constexpr uint8_t kStyleKStick = 4;
inline constexpr uint8_t kStyleBarStick = 5;
inline constexpr uint8_t kStyleTowerStick = 6;
inline constexpr uint8_t kStylePointFigure = 7;
inline constexpr uint8_t kStyleStick = 8;
inline constexpr uint8_t kStylePointDot = 9;
inline constexpr uint8_t kStyleCrossDot = 10;
inline constexpr uint8_t kStyleInternal = 11;

// Bytes per bar of a series buffer of the style.
size_t StyleElementSize(uint8_t style);
// Whether the style's series buffer holds one double per bar.
inline bool StyleHasDoubleSeries(uint8_t style) { return style <= kStyleInternal && (style < 4 || style > 7); }

// One compiled statement that yields a series.
class CZkIndexVariable {
 public:
  CZkIndexVariable() = default;
  // Destroys the expression, the series buffer and the rest of the list.
  ~CZkIndexVariable();
  CZkIndexVariable(const CZkIndexVariable &) = delete;
  CZkIndexVariable &operator=(const CZkIndexVariable &) = delete;

  // Empties the name, clears flags, style and colour, lineThick 1, destroys
  // the expression, the buffer and the rest of the list; precision stays.
  void Reset();
  // At most 15 bytes, cut at a character boundary, zero-filled.
  void SetName(const char *text);
  void SetName(const char *text, int len);
  // The double of bar n; 0 for styles without a double series or a bar
  // outside the buffer.
  double GetValue(uint32_t n) const {
    if (!StyleHasDoubleSeries(style) || values == nullptr || n >= valueBars) {
      return 0;
    }
    return static_cast<const double *>(values)[n];
  }
  void SetValue(uint32_t n, double value);
  // The colour as 0x00BBGGRR, following the scheme entry when it refers to one.
  uint32_t GetColor() const;
  bool UsesSchemeColor0() const;
  // Bars the buffer can hold.
  uint32_t BufferBars() const;

  // Fills bars start to start + count - 1 of the buffer.
  void Calculate(CZkIndexBase *index, const char *code, uint8_t seriesType, int32_t period,
                 const StkNameRecord *nameRecord, const KLineRecord *bars, uint32_t start, uint32_t count,
                 uint32_t priceDivisor);

  char name[16] = {};
  CZkIndexVariable *next = nullptr;  // owned
  uint32_t flags = 0;
  uint32_t precision = 4;
  uint8_t style = 0;
  uint32_t colour = 0;                     // 0x00BBGGRR when no scheme entry is referenced
  const int32_t *colourEntry = nullptr;    // flag 0x4: the scheme entry the colour follows
  uint32_t lineThick = 1;
  CZkIndexExpression *expression = nullptr;  // owned
  void *values = nullptr;                    // owned, MemAlloc
  uint32_t valueBars = 0;                    // bars the buffer holds
};
