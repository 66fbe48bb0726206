// Where the simulated broker takes its prices from. The engine asks its
// source for a contract's quote at the time of its clock; by default the
// quotes are those the demo market derives for the day, or with an anchor
// in the configuration the quote simulator's live ones; tests may put a
// scripted table in front of them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "adapter/SimMarket.h"
#include "tools/simcore/SimAnchor.h"

namespace quotesim {
struct RtInstrument;
}  // namespace quotesim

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

// The live quotes of the quote simulator: the real-time price process of
// the demo market (tools/simcore), stepped against the anchor the quote
// simulator runs on. A time of the engine's clock is a market time of the
// anchor's quote day: its step is the seconds since the anchor's market time
// over the seconds per step (step 0 before it). Last, best bid and ask,
// limits and previous settlement are the instrument's at that step, as the
// terminal is shown them. Contracts the process does not hold (and every
// contract when the market cannot be built) are asked of the source behind.
// The market is built at the first quote asked.
class LivePriceSource : public SimPriceSource {
 public:
  LivePriceSource(const quotesim::SimAnchor &anchor, const SimPriceSource &behind);
  ~LivePriceSource() override;
  bool Quote(const std::string &code, const ExchangeTime &at, SimQuote *out) const override;

  const quotesim::SimAnchor &Anchor() const { return anchor_; }
  // The step of the price process at a time of the engine's clock.
  uint64_t StepAt(const ExchangeTime &at) const;

 private:
  struct Process;
  // The futures contract of the code brought to the step of a time (the
  // process made at the first call); null when there is none (mutex_ held).
  const quotesim::RtInstrument *InstrumentAt(const std::string &code, const ExchangeTime &at) const;

  const quotesim::SimAnchor anchor_;
  const SimPriceSource &behind_;
  mutable std::mutex mutex_;
  mutable std::unique_ptr<Process> process_;
  mutable bool failed_ = false;
};

// Quotes set one contract at a time, at any time of day; other contracts
// are asked of the source behind, which may be changed.
class ScriptedPriceSource : public SimPriceSource {
 public:
  explicit ScriptedPriceSource(const SimPriceSource &behind) : behind_(&behind) {}
  bool Quote(const std::string &code, const ExchangeTime &at, SimQuote *out) const override;

  void Set(const std::string &code, const SimQuote &quote) { table_[code] = quote; }
  void Clear() { table_.clear(); }
  bool Empty() const { return table_.empty(); }
  const SimPriceSource &Behind() const { return *behind_; }
  void SetBehind(const SimPriceSource &behind) { behind_ = &behind; }

 private:
  const SimPriceSource *behind_;
  std::map<std::string, SimQuote> table_;
};

}  // namespace sim
