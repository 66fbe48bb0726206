// The indicator record: name, texts, flags and parameters as the user wrote
// them, and the compiler that makes the compiled form (variables, drawing
// statements, reference lines) the calculation runs on.
#pragma once

#include <cstdint>

#include "formula/eval/ZkIndexBase.h"
#include "formula/eval/ZkIndexExpression.h"
#include "formula/eval/ZkIndexVariable.h"
#include "market/series/KLineRecord.h"
#include "market/store/MarketRecords.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/kernel/WinTypes.h"

inline constexpr int kMaxRefLines = 16;
inline constexpr size_t kFormulaBlockSize = 4096;

class EDibBitmap;
struct ChartOrderMark;
struct ChartPositionMark;

struct CZkIndexRefLine {
  int32_t decimals;
  double value;
};

class CZkIndex : public CZkIndexBase {
 public:
  CZkIndex() = default;
  // Destroys the rest of the chain.
  ~CZkIndex() override;
  CZkIndex(const CZkIndex &) = delete;
  CZkIndex &operator=(const CZkIndex &) = delete;

  void Clear();
  void Assign(const CZkIndex &source);
  bool AssignAndCompile(const CZkIndex &source);
  void SetUsageText(const char *text);
  void SetUsageTextFromWindow(HWND edit);
  // The formula text (empty when there is none).
  const char *FormulaText() const { return formula != nullptr ? formula : ""; }
  // Replaces the formula text without compiling.
  bool SetFormulaText(const char *text);

  // Compiler.
  bool Compile(const char *text, bool skipInstrumentCheck);
  bool CompileFromWindow(HWND edit, bool skipInstrumentCheck);
  int ParseStatement(const char *text, bool skipInstrumentCheck);
  int ParseRefLines(const char *text);
  int ParseRefLineValue(const char *text);
  int ParseDrawFunction(const char *text, bool skipInstrumentCheck);
  int ParseExpression(const char *text, CZkIndexExpression *target, bool skipInstrumentCheck, bool *wholeSeries);
  int ParseFunctionCall(const char *text, CZkIndexFunction *target, bool skipInstrumentCheck, bool *wholeSeries);
  int ParseRefother(const char *text, CZkIndexRefother *target, bool skipInstrumentCheck);

  // Pane drawing (formula/draw). The chart's bar times, the indicator's own
  // bars, the visible window (first, count), the bar width and gap, the
  // pane's value range and the axis flip are those of the chart pane.
  //
  // Smallest and largest value of the visible outputs and drawing
  // statements (with the chain's when asked); false when nothing
  // contributed, both then 0.
  bool GetValueRange(const RECT &pane, uint32_t first, uint32_t count, const PackedMinuteStamp *times,
                     uint32_t timeCount, const KLineRecord *bars, uint32_t barLength, double *min, double *max,
                     bool flip, bool chain) const;
  // Value-axis labels into the axis area and dotted grid lines across the
  // pane; mode 0 values, 1 percentages of `reference`.
  void DrawScale(EDibBitmap *bitmap, const RECT &pane, const RECT &axis, double min, double max, double reference,
                 int mode, bool rightAligned, bool flip, double factor) const;
  // Pictures, outputs by style, drawing statements, the chain when asked,
  // then the order and position marks.
  void Draw(EDibBitmap *bitmap, const RECT &pane, uint32_t first, uint32_t count, const PackedMinuteStamp *times,
            uint32_t timeCount, const KLineRecord *bars, uint32_t barLength, double width, double gap, double min,
            double max, bool flip, double factor, bool chain, bool antialias, const ChartPositionMark *positions,
            int positionCount, const ChartOrderMark *orders, int orderCount, double lastPrice, bool lastPriceLine);
  // Whether the point lies on one of the painted outputs.
  bool HitTest(POINT point, const RECT &pane, uint32_t first, uint32_t count, const PackedMinuteStamp *times,
               uint32_t timeCount, const KLineRecord *bars, uint32_t barLength, double width, double gap, double min,
               double max, bool flip) const;
  // The background statements (pictures and gradients), with the chain's
  // when asked.
  void DrawBackground(HDC dc, const char *code, uint8_t seriesType, int32_t period, const StkNameRecord *record,
                      const RECT &pane, uint32_t first, uint32_t count, const PackedMinuteStamp *times,
                      uint32_t timeCount, const KLineRecord *bars, uint32_t barLength, uint8_t flag, bool chain);

  void SetError(const char *message, int32_t position, int32_t length);
  void GetError(char *buffer, int32_t *position, int32_t *length) const;

  bool AddParam(const CZkIndexParam &param);
  CZkIndexParam *GetParam(uint32_t n);
  void SetParam(uint32_t n, const CZkIndexParam &param);
  int FindParam(const char *paramName) const;
  int FindParam(const char *text, int len) const;
  bool AddRefLine(double value, int32_t decimals);
  CZkIndexRefLine *GetRefLine(uint32_t n);
  bool RestoreRefLine(uint32_t n, const void *stored);
  int FindVariable(const char *variableName) const;
  int FindVariable(const char *text, int len) const;

  char name[16] = {};
  char password[32] = {};  // edit lock text of a protected formula, kept as the files hold it
  char description[512] = {};
  char *formula = nullptr;  // owned, MemAlloc
  char *usage = nullptr;    // owned, MemAlloc
  CZkIndexRefLine refLines[kMaxRefLines] = {};
  uint32_t refLineCount = 0;
  char errorText[64] = {};
  int32_t errorPos = 0;
  int32_t errorLen = 0;
  uint8_t selected = 0;
  int32_t labelRect[4] = {};
  CZkIndex *next = nullptr;  // owned chain

 protected:
  CZkIndexBase *ChainNext() const override { return next; }

 private:
  bool StoreText(char *&block, const char *text);
  int ParseAttribute(const char *text, CZkIndexVariable *variable);
  int ParseDrawAttribute(const char *text, CZkIndexDraw *drawing);
  int ParseColor(const char *text, uint32_t *colour, const int32_t **entry);
  int ParseIntegerAttribute(const char *text, int low, int high, const char *missingDigit, const char *badValue,
                            const char *tooLong, int *value);
};
