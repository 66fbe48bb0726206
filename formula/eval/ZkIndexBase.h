// What an indicator calculates with: its flags and parameter values, the
// compiled variables and drawing statements, and the results of its last
// calculation. The indicator record (formula/compiler) builds on it.
#pragma once

#include <cstdint>

#include "formula/eval/ZkIndexLastCalculation.h"
#include "formula/eval/ZkIndexTimeOut.h"
#include "market/series/KLineRecord.h"
#include "market/store/MarketRecords.h"
#include "market/store/STKPTR.h"
#include "platform/kernel/WinTypes.h"

class CZkIndexDraw;
class CZkIndexVariable;
class ZkIndexPlan;

// Indicator flags.
inline constexpr uint32_t kIndexKindMask = 0x3;       // 0 sub-chart, 1 overlay, 2 main chart
inline constexpr uint32_t kIndexProtected = 0x4;
inline constexpr uint32_t kIndexSystem = 0x8;
inline constexpr uint32_t kIndexRelative = 0x10;
inline constexpr uint32_t kIndexWholeSeries = 0x400;

// A main-chart overlay in a value range of its own.
inline bool IsRelativeOverlay(uint32_t flags) {
  return (flags & kIndexKindMask) == 1 && (flags & kIndexRelative) != 0;
}

inline constexpr int kMaxIndexParams = 16;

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

class CZkIndexBase {
 public:
  CZkIndexBase() = default;
  // Destroys the variables and the drawings.
  virtual ~CZkIndexBase();
  CZkIndexBase(const CZkIndexBase &) = delete;
  CZkIndexBase &operator=(const CZkIndexBase &) = delete;

  // Variable n (0 the first); -1 the one being computed; null past the end.
  CZkIndexVariable *GetVariable(int n) const;
  void AddVariable(CZkIndexVariable *variable);
  void AddDrawing(CZkIndexDraw *drawing);

  // Calculation driver.
  void Calculate(HWND window, const char *code, uint8_t seriesType, int32_t period, const StkNameRecord *record,
                 const KLineRecord *bars, uint32_t count, bool withChain, bool incremental);
  bool RefersToInstrument(const STKPTR &instrument, bool wholeChain) const;
  int AssignDefaultColors(int position);

  uint32_t flags = 0;
  CZkIndexParam params[kMaxIndexParams] = {};
  uint32_t paramCount = 0;
  CZkIndexVariable *variables = nullptr;  // owned
  CZkIndexVariable *current = nullptr;    // not owned
  CZkIndexDraw *drawings = nullptr;       // owned
  const StkNameRecord *nameRecord = nullptr;
  uint32_t barCount = 0;
  // Calculation time limit of a pane in milliseconds (0: none), read from the
  // indicator Calculate is called for and applied to its whole chain. An
  // indicator whose calculation the limit cut short has timedOut set and
  // barCount 0: nothing of it is drawn. One that was running when the limit
  // passed then stays stopped: incremental calls return at once, and so do
  // full ones until its formula, parameter values, instrument, series,
  // period or limit change. The chain after it is calculated as usual.
  uint32_t calcTimeLimit = 0;
  bool timedOut = false;

 protected:
  // The indicator after this one in its chain, calculated along with it.
  virtual CZkIndexBase *ChainNext() const { return nullptr; }
  // Destroys the variables and drawings and forgets the last calculation
  // and a time-out.
  void DestroyCompiled();

 private:
  ZkIndexLastCalculation lastCalculation_;
  // The setting of the calculation the limit cut short, while timedOut.
  ZkIndexTimeOut timeOut_;
  // The variables compiled for the parameter values of the last full
  // calculation (owned, made when first needed); planRefused_ when they hold
  // what it does not run.
  ZkIndexPlan *plan_ = nullptr;
  bool planRefused_ = false;

  // Steps of Calculate.
  // Whether the call is to return at once: this indicator timed out over
  // the same setting, or the call is incremental.
  bool StaysStopped(const ZkIndexLastCalculation::Inputs &inputs, bool incremental) const;
  // Calculate when the update by plan does not apply: under the time limit,
  // variable by variable where the plan cannot run them. Kept out of line so
  // that a live update does not pay for its frame.
  [[gnu::noinline]] void CalculateInPasses(HWND window, const char *code, uint8_t seriesType, int32_t period,
                                           const StkNameRecord *record, const KLineRecord *bars, uint32_t count,
                                           bool withChain, bool incremental);
  void CalculateFollowing(HWND window, const char *code, uint8_t seriesType, int32_t period,
                          const StkNameRecord *record, const KLineRecord *bars, uint32_t count, bool withChain,
                          bool incremental);
  void RequestAllSeries(HWND window, uint8_t seriesType, int32_t period);
  bool PrepareVariableBuffers(uint32_t count, bool incremental);
  bool PrepareDrawingBuffers(uint32_t count, bool incremental, uint32_t start);
  void CalculateBars(const char *code, uint8_t seriesType, int32_t period, const StkNameRecord *record,
                     const KLineRecord *bars, uint32_t start, uint32_t count);
  // The variables at bars start..count-1 (fewer when the bars before the
  // first changed one are those of the last calculation) by the plan; false
  // when it cannot run them, with nothing computed.
  bool CalculateVariablesByPlan(const KLineRecord *bars, uint32_t priceDivisor, uint32_t start, uint32_t count);
  // A live update of bars barCount - 2..count-1 by the plan alone, without
  // the time limit, the requests and the passes of other calculations; false
  // (with nothing computed but buffers made ready) when it does not apply.
  inline bool UpdateNewestBarsByPlan(const char *code, uint8_t seriesType, int32_t period,
                                     const StkNameRecord *record, const KLineRecord *bars, uint32_t count);
  // The plan made when the formula changes.
  void ForgetPlan();
};
