// Where the simulated broker takes its prices from. The engine asks its
// source for a contract's quote at the time of its clock; by default the
// quotes are those the demo market derives for the day, and tests may put a
// scripted table in front of them.
#pragma once

#include <map>
#include <string>

#include "adapter/SimMarket.h"

namespace sim {

// Exchange time (UTC+8) of the engine's clock.
struct ExchangeTime {
  CivilDate date;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Prices in exchange units; 0 where there is none (no ask at the upper
// limit, no bid at the lower).
struct SimQuote {
  double last = 0;
  double bid = 0;    // best bid
  double ask = 0;    // best ask
  double upper = 0;  // daily limits
  double lower = 0;
  double preSettle = 0;
};

class SimPriceSource {
 public:
  virtual ~SimPriceSource() = default;
  // The quote of a contract at a time; false when the contract has none.
  virtual bool Quote(const std::string &code, const ExchangeTime &at, SimQuote *out) const = 0;
};

// The demo market's quotes of the listed futures: the same seeded figures
// the demo market writes into its quote files for the day, so that the
// broker and the terminal's quotes agree.
class DemoPriceSource : public SimPriceSource {
 public:
  explicit DemoPriceSource(const SimMarket &market) : market_(market) {}
  bool Quote(const std::string &code, const ExchangeTime &at, SimQuote *out) const override;

 private:
  const SimMarket &market_;
};

// Quotes set one contract at a time, at any time of day; other contracts
// are asked of the source behind.
class ScriptedPriceSource : public SimPriceSource {
 public:
  explicit ScriptedPriceSource(const SimPriceSource &behind) : behind_(behind) {}
  bool Quote(const std::string &code, const ExchangeTime &at, SimQuote *out) const override;

  void Set(const std::string &code, const SimQuote &quote) { table_[code] = quote; }
  void Clear() { table_.clear(); }
  bool Empty() const { return table_.empty(); }

 private:
  const SimPriceSource &behind_;
  std::map<std::string, SimQuote> table_;
};

}  // namespace sim
