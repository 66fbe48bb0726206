// The indicator record: name, texts, flags and parameters as the user wrote
// them, the compiled form (variables, drawing statements, reference lines)
// and the results of the last calculation.
#pragma once

#include <cstdint>

#include "formula/compiler/ZkIndexExpression.h"
#include "formula/eval/ZkIndexLastCalculation.h"
#include "market/series/KLineRecord.h"
#include "market/store/MarketRecords.h"
#include "platform/kernel/WinTypes.h"

class CZkIndexDraw;

// Indicator flags.
inline constexpr uint32_t kIndexKindMask = 0x3;       // 0 sub-chart, 1 overlay, 2 main chart
inline constexpr uint32_t kIndexProtected = 0x4;
inline constexpr uint32_t kIndexSystem = 0x8;
inline constexpr uint32_t kIndexRelative = 0x10;
inline constexpr uint32_t kIndexWholeSeries = 0x400;

// Variable flags.
inline constexpr uint32_t kVarOutput = 0x1;
inline constexpr uint32_t kVarHasColor = 0x2;
inline constexpr uint32_t kVarSchemeColor = 0x4;
inline constexpr uint32_t kVarWholeSeries = 0x400;

inline constexpr int kMaxIndexParams = 16;
inline constexpr int kMaxRefLines = 16;
inline constexpr size_t kFormulaBlockSize = 4096;

// One parameter as stored in the formula files.
#pragma pack(push, 1)
struct CZkIndexParam {
  char name[32];
  double min;
  double max;
  double defaultValue;
  double reserved;  // written as 1.0 by the formula editor
  double value;     // what a formula reads
};
#pragma pack(pop)
static_assert(sizeof(CZkIndexParam) == 72);

struct CZkIndexRefLine {
  int32_t decimals;
  double value;
};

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
  void Calculate(class CZkIndex *index, const char *code, uint8_t seriesType, int32_t period,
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

class CZkIndex {
 public:
  CZkIndex() = default;
  ~CZkIndex();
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
  CZkIndexVariable *GetVariable(int n) const;
  void AddVariable(CZkIndexVariable *variable);
  void AddDrawing(CZkIndexDraw *drawing);

  // Calculation driver.
  void Calculate(HWND window, const char *code, uint8_t seriesType, int32_t period, const StkNameRecord *record,
                 const KLineRecord *bars, uint32_t count, bool withChain, bool incremental);
  bool RefersToInstrument(const STKPTR &instrument, bool wholeChain) const;
  int AssignDefaultColors(int position);

  char name[16] = {};
  char password[32] = {};  // edit lock text of a protected formula, kept as the files hold it
  char description[512] = {};
  char *formula = nullptr;  // owned, MemAlloc
  char *usage = nullptr;    // owned, MemAlloc
  uint32_t flags = 0;
  CZkIndexParam params[kMaxIndexParams] = {};
  uint32_t paramCount = 0;
  CZkIndexRefLine refLines[kMaxRefLines] = {};
  uint32_t refLineCount = 0;
  CZkIndexVariable *variables = nullptr;  // owned
  CZkIndexVariable *current = nullptr;    // not owned
  CZkIndexDraw *drawings = nullptr;       // owned
  char errorText[64] = {};
  int32_t errorPos = 0;
  int32_t errorLen = 0;
  const StkNameRecord *nameRecord = nullptr;
  uint32_t barCount = 0;
  // Calculation time limit of a pane in milliseconds (0: none), read from the
  // indicator Calculate is called for and applied to its whole chain. An
  // indicator whose calculation the limit cut short has timedOut set and
  // barCount 0: nothing of it is drawn.
  uint32_t calcTimeLimit = 0;
  bool timedOut = false;
  uint8_t selected = 0;
  int32_t labelRect[4] = {};
  CZkIndex *next = nullptr;  // owned chain

 private:
  ZkIndexLastCalculation lastCalculation_;

  void DestroyCompiled();
  // Steps of Calculate.
  void RequestAllSeries(HWND window, uint8_t seriesType, int32_t period);
  bool PrepareVariableBuffers(uint32_t count, bool incremental);
  bool PrepareDrawingBuffers(uint32_t count, bool incremental, uint32_t start);
  void CalculateBars(const char *code, uint8_t seriesType, int32_t period, const StkNameRecord *record,
                     const KLineRecord *bars, uint32_t start, uint32_t count);
  bool StoreText(char *&block, const char *text);
  int ParseAttribute(const char *text, CZkIndexVariable *variable);
  int ParseDrawAttribute(const char *text, CZkIndexDraw *drawing);
  int ParseColor(const char *text, uint32_t *colour, const int32_t **entry);
  int ParseIntegerAttribute(const char *text, int low, int high, const char *missingDigit, const char *badValue,
                            const char *tooLong, int *value);
};
