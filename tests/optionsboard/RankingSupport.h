// Ranking replies built as bytes, and a world of instruments of its own for
// the reply reader (no market store needed).
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "quotetable/Ranking/RankingSources.h"

namespace boardtest {

// One record: the head, then the fields given.
class RecordBytes {
 public:
  RecordBytes(int16_t marketCode, uint16_t index) {
    Put(marketCode);
    Put(index);
  }
  RecordBytes &I32(int32_t v) { return Put(v); }
  RecordBytes &F64(double v) { return Put(v); }
  operator std::string() const { return bytes_; }

 private:
  template <typename T>
  RecordBytes &Put(T v) {
    char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    bytes_.append(raw, sizeof v);
    return *this;
  }
  std::string bytes_;
};

// Instruments by market index and instrument index, each with its own
// records; a market code names a market index. Option values are the last
// price less the pre-settlement price (false without a last price).
class FakeSources : public RankingSources {
 public:
  struct Item {
    StkNameRecord name{};
    StkQuoteRecord quote{};
    MarketKindRecord kind{};
    RankingInstrument in;
  };

  Item &Add(uint8_t market, uint16_t index, int16_t marketCode, uint8_t marketType, uint32_t divisor = 1) {
    Item &item = items_.emplace_back();
    item.name.priceDivisor = divisor;
    item.name.market = market;
    item.name.index = index;
    item.in.name = &item.name;
    item.in.quote = &item.quote;
    item.in.kind = &item.kind;
    item.in.marketCode = marketCode;
    item.in.marketType = marketType;
    item.in.market = market;
    item.in.index = index;
    codes_[marketCode] = market;
    return item;
  }

  void Clear() {
    items_.clear();
    codes_.clear();
    deltas.clear();
  }

  bool Find(uint32_t market, uint32_t index, RankingInstrument &out) const override {
    for (const Item &item : items_) {
      if (item.in.market == market && item.in.index == index) {
        out = item.in;
        return true;
      }
    }
    return false;
  }
  bool FindByCode(int32_t marketCode, uint32_t index, RankingInstrument &out) const override {
    const auto it = codes_.find(marketCode);
    return it != codes_.end() && Find(it->second, index, out);
  }
  double BondYield(const RankingInstrument &, double) const override { return 0; }
  double AccruedInterest(const RankingInstrument &) const override { return 0; }
  bool TreasuryFuturesValue(const RankingInstrument &, int, int32_t, double &) const override { return false; }
  bool OptionValue(const RankingInstrument &option, int, double &out) const override {
    if (option.quote->last == 0) return false;
    out = static_cast<double>(option.quote->last) - option.quote->preSettle;
    return true;
  }
  bool HasOptionData(const RankingInstrument &) const override { return true; }
  void StoreDelta(const RankingInstrument &option, double delta) const override { deltas[option.index] = delta; }
  double TaxRate(const RankingInstrument &) const override { return 1; }

  mutable std::map<uint16_t, double> deltas;

 private:
  std::deque<Item> items_;
  std::map<int32_t, uint8_t> codes_;
};

}  // namespace boardtest
