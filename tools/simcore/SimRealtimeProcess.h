// The real-time price process: the quote day of the demo market continued
// step by step, one instrument at a time.
//
// Every instrument starts (step 0) from the quote the market serves (the demo
// quote, or its state at the market time; SimMarket::Quote; an index with
// the counters its day's last trend point carries), as a client holds it
// once the quote and the static part have been merged into a cleared record,
// and moves on with numbers seeded by its market, its code and the quote
// day, so its state at step k depends on nothing else: not on which other
// instruments exist, nor on when it was subscribed (a trade forced by
// MoveLast aside). Instruments are brought to the current step when they are
// looked at.
//
// At each step an instrument trades (about half the time), changes only its
// order book (about a quarter; never for an index) or stays:
// - an instrument that has not traded yet moves from its previous close, and
//   its first trade sets the open;
// - a trade moves the last price by -2..2 price steps (a tick; for an index a
//   step of about 0.005 %), inside the price limits (or half to one and a
//   half times the previous close without limits), extends high and low,
//   adds a few lots to the volume (the current volume), their value to the
//   amount, moves the open interest by at most the lots traded, and moves
//   the average price by its lots at its price (volume-weighted, going on
//   from the average the quote started with, so that a cut day's average
//   line has no step where the live trades take over);
// - the book of a quote of n levels holds bid i = last - i ticks and
//   ask i = last + (i + 1) ticks for i < n (levels outside the limits empty)
//   with drawn volumes; a book change draws the volumes again;
// - an instrument pushed with the settlement (kinds 5 and 6) takes its
//   average price (on the tick grid, inside the limits) as its settlement;
// - an index sets its three counters as its trend points carry them
//   (IndexBreadthAt, SimHistory.h): the unweighted index's deviation from
//   the previous close in 1/10000, the rising and the falling members.
//
// Which quote kind an instrument is pushed with: 10 for index kinds; else
// the option's kind (1-6), or when that is 0 kind 3 (ten levels) for a share
// (SimMarket::IsShare) and the kind {2, 6, 1, 5, 3, 4}[instrument index % 6]
// for the others. Levels deeper than the kind's are empty for the whole day.
//
// An instrument's state stays with it when the code table changes
// (SimMarket::InsertInstrument): it is kept by the instrument's slot, and its
// `index` is the one it was last looked at by. The mixed quote kinds go by
// the slot, which is the index of every instrument the market was built with.
//
// The quote day: each trade an instrument makes (MoveLast's too) goes into
// its LiveDay (SimLiveDay.h), which holds the day's minutes, trend and
// trades from the market's last served minute on; Day gives it up to the
// current step.
//
// Market time: step k is at the option's start time plus k seconds per step
// on the quote day (kept at 23:59:59 once it gets there), each market's in
// its own form (SimMarket::ClockAt: night-hours form for a market whose day
// runs past midnight).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "market/store/MarketRecords.h"
#include "net/realtime/RealtimeWire.h"
#include "tools/simcore/SimLiveDay.h"
#include "tools/simcore/SimMarket.h"
#include "tools/simcore/SimRandom.h"

namespace quotesim {

// Price levels of a quote kind (1-6); 0 for any other kind.
int RtQuoteLevels(uint8_t kind);

struct RtProcessOptions {
  uint32_t startTime = 153000;  // HHMMSS of step 0
  uint32_t secondsPerStep = 1;
  // 0: ten levels for shares, the others mixed by instrument index; 1-6:
  // that kind for every instrument but indices.
  uint8_t quoteKind = 0;
};

// The terms of an option instrument, read from its code and product.
struct RtOptionTerms {
  bool call = true;
  double strike = 0;          // exchange units
  uint32_t expiry = 0;        // YYYYMMDD, the last trading day
  int32_t style = 0;          // 0 European (index options), 1 American (futures options)
  double volatility = 0;      // the product's implied volatility, as a fraction
  int32_t underlyingMarket = 0;
  int underlyingIndex = -1;   // -1: the underlying is not in the demo market
  int underlyingSlot = -1;    // what names it for good (SimMarket::Slot)
};

using RtMarketClock = MarketClock;

struct RtInstrument {
  int32_t marketCode = 0;
  int index = 0;
  char code[kCodeSize] = {};
  uint8_t kindType = 0;
  uint8_t pushKind = 0;  // 1-6, or 10 for an index
  bool isIndex = false;
  bool isOption = false;
  RtOptionTerms option;  // for options
  // The quote as a client holds it after merging every record pushed for the
  // instrument from step 0 up to `step` into a cleared record: `time` and
  // `fastChange` stay 0 (the client keeps its own), as do the fields a record
  // of its kind does not carry. An index record does not carry the current
  // volume either: a client derives it from the volumes of two records, so
  // one that joined later holds 0 until the index's next trade.
  StkQuoteRecord quote{};
  uint32_t time = 0;       // HHMMSS of the last change (of step 0 before any)
  uint64_t step = 0;       // the step the state is at
  uint64_t changedAt = 0;  // the last step that changed it; 0: none yet

  // Process constants.
  int32_t tick = 1;
  int32_t move = 1;  // price step of a trade
  int32_t floor = 1;
  int32_t ceiling = 1;
  uint32_t divisor = 1;
  uint16_t unit = 1;
  double depth = 10;        // book volumes are drawn from 1 .. depth
  double lotsPerStep = 1;   // lots of a trade are drawn from 1 .. lotsPerStep
  double amountPerLot = 0;  // an index: turnover of one lot
  double averageValue = 0;  // volume times the average price: the average's running sum
  SimRandom random{""};
};

class RealtimeProcess {
 public:
  // `market` must outlive the process.
  RealtimeProcess(const SimMarket &market, RtProcessOptions options);

  uint64_t Step() const { return step_; }
  // Moves the market on by `steps` steps (instruments follow when looked at).
  void Advance(uint64_t steps = 1) { step_ += steps; }
  uint32_t Date() const { return date_; }  // the quote day, YYYYMMDD
  uint32_t TimeAt(uint64_t step) const;    // HHMMSS
  uint32_t Time() const { return TimeAt(step_); }
  // The time of a market at a step, in its own form (see above); the quote
  // day and TimeAt for a market without night hours or an unknown code.
  RtMarketClock MarketTimeAt(int32_t marketCode, uint64_t step) const;
  RtMarketClock MarketTime(int32_t marketCode) const { return MarketTimeAt(marketCode, step_); }

  // The instrument brought to the current step; null for one the demo market
  // does not hold.
  const RtInstrument *Instrument(int32_t marketCode, int index);

  // The quote day as the instrument has traded it up to the current step
  // (a copy), its minutes held up to the clock's once the process has
  // stepped; holds nothing for one the demo market does not hold.
  LiveDay Day(int32_t marketCode, int index);

  // A trade at `price` at the current step, outside the walk: the
  // instrument's quote moves as a trade of the walk moves it, and the walk
  // goes on from there. False (nothing changed) for an unknown instrument or
  // a price outside [floor, ceiling].
  bool MoveLast(int32_t marketCode, int index, int32_t price);

  // The option fields (ids 6, 3003, 3005, 3008-3013 in that order) from the
  // option's and its underlying's state at the current step; empty for other
  // instruments and for options without an underlying.
  std::vector<RtOptionItem> OptionFields(const RtInstrument &instrument);

 private:
  // An instrument's state and its quote day.
  struct Tracked {
    RtInstrument state;
    LiveDay day;
  };

  Tracked *Find(int32_t marketCode, int index);
  // The index of a slot now; -1 when it is not in the table.
  int IndexOfSlot(int32_t marketCode, int slot) const;
  void Init(RtInstrument &r) const;
  LiveDay StartDay(const RtInstrument &r);
  void ReadOptionTerms(RtInstrument &r) const;
  void StepOnce(Tracked &t) const;
  // A trade at `last`: the quote moves (TradeQuote) and the trade goes into
  // the quote day.
  void TradeAt(Tracked &t, int32_t last) const;
  // The trade part of a step: last, high and low, volumes, amount, open
  // interest, average price, settlement and book.
  void TradeQuote(RtInstrument &r, int32_t last) const;
  void DrawBook(RtInstrument &r) const;

  const SimMarket &market_;
  RtProcessOptions options_;
  uint32_t date_ = 0;
  uint64_t step_ = 0;
  std::map<std::pair<int32_t, int>, std::unique_ptr<Tracked>> instruments_;  // by market code and slot
  // The quote day's trading minutes per market and kind index.
  std::map<std::pair<int32_t, uint8_t>, std::shared_ptr<const std::vector<MinuteSlot>>> minutes_;
};

}  // namespace quotesim
