// The nine lists of the ranking view without its windows: the block's
// instruments and their values, read from one ranking file per tag and
// ranked into the lists' rows. The market is reached through a small
// interface so that tests and the benchmark can bring their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "market/blocks/BlockGroup.h"
#include "market/store/STKPTR.h"
#include "views/Integsort/RankingLists.h"
#include "views/Integsort/RankingSort.h"

// One row of a ranking list.
struct ISCI {
  char name[24];       // at most 21 characters used
  double price;        // last price as the quote table shows it, 0 for none
  double value;        // ranking value
  uint32_t flags;      // price flags and value colour bits
  STKPTR instrument;
};

class RankingMarket {
 public:
  virtual ~RankingMarket() = default;
  // Instruments of a market index; 0 for a market that does not exist.
  virtual int InstrumentCount(uint8_t market) const = 0;
  // Name and quote records of an instrument of a market that exists.
  virtual const StkNameRecord *Name(STKPTR instrument) const = 0;
  virtual StkQuoteRecord *Quote(STKPTR instrument) const = 0;
  // The last price as the quote table's price column shows it; false when
  // there is none.
  virtual bool LastPrice(STKPTR instrument, double &price) const = 0;
  // Trading minutes of the instrument's kind.
  virtual ranking::KindMinutes Minutes(STKPTR instrument) const = 0;
};

class RankingBook {
 public:
  explicit RankingBook(const RankingMarket &market);

  // Takes the block's members (at most the first 7,168).
  void SetMembers(const BLKSTKPTR *members, int count);
  int InstrumentCount() const { return count_; }

  // Reads a tag's file and fills its panes, each with the first
  // min(count, max(rowsPerPane, 20)) instruments; false for a tag outside
  // 1-6 or without members.
  bool Load(int tag, const uint8_t *data, size_t size, int rowsPerPane);

  const std::vector<ISCI> &Rows(int pane) const { return panes_[pane]; }

 private:
  void RebuildInstruments(uint8_t *firstMarketOk);
  void Rank(int pane, int ranked, bool descending);
  ISCI MakeRow(int pane, int i) const;

  const RankingMarket &market_;
  std::vector<BLKSTKPTR> members_;
  int count_ = 0;
  std::vector<STKPTR> instruments_;
  std::vector<double> values_;
  std::vector<StkQuoteRecord *> quotes_;
  std::vector<ISCI> panes_[ranking::kPaneCount];
  ranking::PassSorter sorter_;
};

// The market of the running program: the market stores and the quote
// table's price column.
class StoreRankingMarket : public RankingMarket {
 public:
  int InstrumentCount(uint8_t market) const override;
  const StkNameRecord *Name(STKPTR instrument) const override;
  StkQuoteRecord *Quote(STKPTR instrument) const override;
  bool LastPrice(STKPTR instrument, double &price) const override;
  ranking::KindMinutes Minutes(STKPTR instrument) const override;
};
