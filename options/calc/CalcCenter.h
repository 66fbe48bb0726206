// The process-wide registry of calculators by kind. Callers ask for a kind
// and use the pointer as the class of that kind; the registry owns the
// calculators. No lock: created on the GUI thread at start, and otherwise
// used only while no other thread reads it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "options/calc/CommonCalculator.h"

inline constexpr uint8_t kCommonCalculator = 0;
inline constexpr uint8_t kOptionsCalculator = 1;
inline constexpr uint8_t kArbitrageCalculator = 2;

class CalcCenter {
 public:
  // The registry, created on the first call.
  static CalcCenter *GetInstance();
  // Destroys the registry (clearing its calculators first); the next
  // GetInstance builds a new one. Harmless when there is none.
  static void FreeInstance();

  ~CalcCenter();
  CalcCenter(const CalcCenter &) = delete;
  CalcCenter &operator=(const CalcCenter &) = delete;

  // The calculator of the kind, created and registered on first request;
  // null (and nothing registered) for a kind other than 0, 1 and 2.
  CommonCalculator *GetCalculator(uint8_t kind);
  // Deletes every calculator and empties the map.
  void ClearCalculators();

  const std::map<uint32_t, std::unique_ptr<CommonCalculator>> &Calculators() const { return calculators_; }

 private:
  CalcCenter() = default;

  std::map<uint32_t, std::unique_ptr<CommonCalculator>> calculators_;
};
