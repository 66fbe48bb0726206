// What the last calculation of an indicator ran over, so that a request to
// update only the newest bars can tell whether the bars before them, the
// instrument, the series and the parameters are still those: when they are
// not, the indicator has to be calculated in full.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "market/series/KLineRecord.h"
#include "market/store/MarketRecords.h"

// Word i of a bar.
inline uint64_t BarWord(const KLineRecord &r, size_t i) {
  uint64_t w = 0;
  std::memcpy(&w, reinterpret_cast<const unsigned char *>(&r) + i * sizeof w, sizeof w);
  return w;
}

// Whether two bars are the same to the byte; compared 16 bytes at a time
// where the processor has the instructions, else a word at a time, without
// a call or a loop.
inline bool SameBarRecord(const KLineRecord &a, const KLineRecord &b) {
  static_assert(sizeof(KLineRecord) == 6 * sizeof(uint64_t));
#if defined(__SSE2__)
  const auto *p = reinterpret_cast<const __m128i *>(&a);
  const auto *q = reinterpret_cast<const __m128i *>(&b);
  const __m128i differ =
      _mm_or_si128(_mm_or_si128(_mm_xor_si128(_mm_loadu_si128(p), _mm_loadu_si128(q)),
                                _mm_xor_si128(_mm_loadu_si128(p + 1), _mm_loadu_si128(q + 1))),
                   _mm_xor_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(q + 2)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF;
#else
  return ((BarWord(a, 0) ^ BarWord(b, 0)) | (BarWord(a, 1) ^ BarWord(b, 1)) | (BarWord(a, 2) ^ BarWord(b, 2)) |
          (BarWord(a, 3) ^ BarWord(b, 3)) | (BarWord(a, 4) ^ BarWord(b, 4)) | (BarWord(a, 5) ^ BarWord(b, 5))) == 0;
#endif
}

// Copies a bar 16 bytes at a time where the processor has the instructions
// (a plain assignment may become a string move of many steps).
inline void CopyBarRecord(KLineRecord *to, const KLineRecord &from) {
#if defined(__SSE2__)
  const auto *p = reinterpret_cast<const __m128i *>(&from);
  auto *q = reinterpret_cast<__m128i *>(to);
  const __m128i a = _mm_loadu_si128(p);
  const __m128i b = _mm_loadu_si128(p + 1);
  const __m128i c = _mm_loadu_si128(p + 2);
  _mm_storeu_si128(q, a);
  _mm_storeu_si128(q + 1, b);
  _mm_storeu_si128(q + 2, c);
#else
  std::memcpy(static_cast<void *>(to), &from, sizeof from);
#endif
}

class ZkIndexLastCalculation {
 public:
  static constexpr int kParams = 16;

  // What a calculation runs over.
  struct Inputs {
    const char *code = nullptr;  // 32 bytes at most
    uint8_t seriesType = 0;
    int32_t period = 0;
    const StkNameRecord *record = nullptr;
    const double *params = nullptr;  // kParams values
    const KLineRecord *bars = nullptr;
    uint32_t count = 0;
  };

  // Nothing to continue from.
  void Forget() { complete_ = false; }
  // A calculation over the inputs ran to its end; continued: it was an
  // update that Continues allowed from a start above 0 (the setting and
  // the first bar are those remembered).
  void Remember(const Inputs &inputs, bool continued);
  // Whether a calculation over the inputs may keep bars 0..start-1 of the
  // last one: the last one ran to its end over the same instrument, series
  // and parameters, and its first bar and its bar start - 1 are where they
  // were.
  bool Continues(const Inputs &inputs, uint32_t start) const;

  // Whether a live update over bars may keep bars 0..start-1 of the last
  // calculation, start being its count - 2: as Continues, but for the
  // parameter values, which the caller compares itself.
  bool ContinuesUpdate(const char *code, uint8_t seriesType, int32_t period, const StkNameRecord *record,
                       const KLineRecord *bars, uint32_t start) const {
    return complete_ && start + 2 == count_ && start > 0 && SameCode(code) && seriesType == seriesType_ &&
           period == period_ && record == record_ && record != nullptr && record->priceDivisor == priceDivisor_ &&
           bars != nullptr && SameBarRecord(bars[0], first_) && SameBarRecord(bars[start - 1], kept_);
  }
  // An update that ContinuesUpdate allowed ran to its end over count bars.
  void RememberUpdate(const KLineRecord *bars, uint32_t count) {
    if (count != count_) {
      // The same count keeps the same bar count - 3, just compared.
      if (count >= 3) {
        CopyBarRecord(&kept_, bars[count - 3]);
      } else {
        kept_ = KLineRecord{};
      }
      count_ = count;
    }
  }

  // The count of calculations of the indicator, one more for each.
  uint64_t NextGeneration() { return ++generation_; }

 private:
  bool SameSetting(const Inputs &inputs) const;
  // Whether code, cut at 32 bytes, is the one kept: its bytes before the
  // end of the kept one are the same (a shorter code differs at its end, where
  // the compare stops), and it ends there too.
  bool SameCode(const char *code) const {
    if (code == nullptr) {
      return codeLength_ == 0;
    }
    // The kept code is padded with zeros: the library's compare, which reads
    // no byte past the end of either, stops at its end or after 32 bytes.
    return std::strncmp(code, code_, sizeof code_) == 0;
  }

  bool complete_ = false;
  char code_[32] = {};
  uint32_t codeLength_ = 0;  // bytes of code_ before its end
  uint8_t seriesType_ = 0;
  int32_t period_ = 0;
  const StkNameRecord *record_ = nullptr;
  uint32_t priceDivisor_ = 0;
  double params_[kParams] = {};
  uint32_t count_ = 0;
  KLineRecord first_ = {};
  KLineRecord kept_ = {};  // bar count_ - 3, the last one a later update keeps
  uint64_t generation_ = 0;
};
