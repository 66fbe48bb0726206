// The option board's sorts on the option columns over a raw socket: the
// board's cells of one side go to the simulator as the sort field the
// information client sends for the column, and the board's ranking reader
// takes from the reply the values the simulator holds for each option.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "options/board/TStlRanking.h"
#include "options/board/TStlSorts.h"
#include "quotetable/Ranking/RankingSources.h"
#include "tests/quotesim/SimFixture.h"
#include "tools/quotesim/SimRealtime.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace board_ranking_replies_test {

using namespace quotesim_test;
using quotesim::RtInstrument;

namespace {

// The board's instruments as the reader sees them: one quote and name per
// option, markets by their index in `codes_`. An option value is formed
// from the prices the reader stored, so a test sees which prices arrived.
class BoardWorld : public RankingSources {
 public:
  struct Entry {
    StkNameRecord name{};
    StkQuoteRecord quote{};
    double delta = 0;
    bool deltaStored = false;
  };

  // The market index of a market code, added on first use.
  uint8_t MarketOf(int16_t code) {
    for (size_t i = 0; i < codes_.size(); ++i) {
      if (codes_[i] == code) return static_cast<uint8_t>(i);
    }
    codes_.push_back(code);
    return static_cast<uint8_t>(codes_.size() - 1);
  }

  Entry &Add(int16_t code, uint16_t index) {
    Entry &e = entries_[{MarketOf(code), index}];
    e.name.priceDivisor = 1;
    return e;
  }

  Entry &At(int16_t code, uint16_t index) { return entries_.at({MarketOf(code), index}); }

  static double FormedValue(const StkQuoteRecord &q) { return q.last * 1000.0 + q.preSettle; }

  bool Find(uint32_t market, uint32_t index, RankingInstrument &out) const override {
    const auto it = entries_.find({market, index});
    if (it == entries_.end()) return false;
    Entry &e = const_cast<Entry &>(it->second);
    out.name = &e.name;
    out.quote = &e.quote;
    out.kind = nullptr;
    out.marketCode = codes_[market];
    out.marketType = 0;
    out.market = static_cast<uint8_t>(market);
    out.index = static_cast<uint16_t>(index);
    return true;
  }

  bool FindByCode(int32_t marketCode, uint32_t index, RankingInstrument &out) const override {
    for (size_t i = 0; i < codes_.size(); ++i) {
      if (codes_[i] == marketCode) return Find(static_cast<uint32_t>(i), index, out);
    }
    return false;
  }

  double BondYield(const RankingInstrument &, double) const override { return 0; }
  double AccruedInterest(const RankingInstrument &) const override { return 0; }
  bool TreasuryFuturesValue(const RankingInstrument &, int, int32_t, double &) const override { return false; }

  bool OptionValue(const RankingInstrument &option, int, double &out) const override {
    out = FormedValue(*option.quote);
    return true;
  }
  bool HasOptionData(const RankingInstrument &) const override { return true; }
  void StoreDelta(const RankingInstrument &option, double delta) const override {
    Entry &e = const_cast<BoardWorld *>(this)->entries_.at({option.market, option.index});
    e.delta = delta;
    e.deltaStored = true;
  }
  double TaxRate(const RankingInstrument &) const override { return 1; }

 private:
  std::vector<int16_t> codes_;
  std::map<std::pair<uint32_t, uint32_t>, Entry> entries_;
};

// What the simulator holds for one option.
struct Held {
  StkQuoteRecord quote{};
  std::vector<RtOptionItem> fields;

  double Field(uint16_t id) const {
    for (const auto &item : fields) {
      if (item.id == id) return item.value;
    }
    return 0;
  }
};

// A board column, the sort field the information client sends for it, and
// what the reader must give for an option (`prices`: the reader stores the
// option's last and pre-settlement price before the value is formed).
struct ColumnCase {
  int column;
  uint8_t field;
  bool prices;
  bool delta;  // the reader also stores the option's delta
  double (*expected)(const Held &);
};

double Formed(const Held &h) { return BoardWorld::FormedValue(h.quote); }

const ColumnCase kColumnCases[] = {
    {75, 14, true, false, Formed},
    {82, 14, true, false, Formed},
    {83, 14, true, false, Formed},
    {84, 30, false, false, [](const Held &h) { return h.Field(kOptionHistoricalVolatility); }},
    {85, 31, false, false, [](const Held &h) { return h.Field(kOptionImpliedVolatility); }},
    {86, 32, false, false, [](const Held &h) { return h.Field(kOptionDelta); }},
    {87, 37, true, true, Formed},
};

using Item = std::pair<uint16_t, uint16_t>;

class BoardRankingReplies : public SimFixture {
 protected:
  Held HeldOf(const Item &item) {
    RtInstrument now;
    Held h;
    EXPECT_TRUE(sim_->Realtime().Instrument(item.first, item.second, &now)) << item.first << "/" << item.second;
    h.quote = now.quote;
    h.fields = sim_->Realtime().OptionFields(item.first, item.second);
    return h;
  }

  // Up to `n` options whose fields the real-time side pushes, calls and
  // puts alike.
  std::vector<Item> PricedOptions(size_t n) {
    std::vector<Item> out;
    for (const auto &mp : Market().Plan().markets) {
      for (size_t i = 0; i < mp.instruments.size() && out.size() < n; ++i) {
        if (!sim_->Realtime().OptionFields(mp.info.code, static_cast<int>(i)).empty()) {
          out.emplace_back(static_cast<uint16_t>(mp.info.code), static_cast<uint16_t>(i));
        }
      }
    }
    return out;
  }

  // The reply's bytes after the sort field each packet leads with: what the
  // information client writes to the ranking file.
  std::vector<uint8_t> ReplyFile(uint8_t field, const std::vector<Item> &items) {
    ReplyFrames reply;
    EXPECT_TRUE(Ask(client_, 101, RankListBody(field, items), &reply));
    std::vector<uint8_t> file;
    for (const auto &packet : reply.bodies) {
      EXPECT_FALSE(packet.empty());
      if (!packet.empty()) file.insert(file.end(), packet.begin() + 1, packet.end());
    }
    return file;
  }
};

}  // namespace

// Rows in strike order with a cell on the sorted side, and one row without:
// the cells are asked for in row order; each column's reply gives every
// row the simulator's own value for its option, and the row without a cell
// keeps the sentinel.
TEST_F(BoardRankingReplies, OptionColumnsGiveTheSimulatorsValuesPerRow) {
  sim_->Realtime().PushStep(30);
  const std::vector<Item> options = PricedOptions(5);
  ASSERT_EQ(options.size(), 5u) << "the demo market prices too few options";
  std::vector<Held> held;
  for (const Item &item : options) {
    held.push_back(HeldOf(item));
    ASSERT_NE(V(held.back().quote.last), 0);
    ASSERT_NE(V(held.back().quote.preSettle), 0) << "the reference would be the pre-close";
    ASSERT_FALSE(held.back().fields.empty());
  }

  for (const ColumnCase &c : kColumnCases) {
    for (const bool descending : {false, true}) {
      SCOPED_TRACE("column " + std::to_string(c.column) + (descending ? " descending" : " ascending"));
      BoardWorld world;
      std::vector<TStlRankingCell> cells;
      for (size_t i = 0; i < options.size(); ++i) {
        world.Add(static_cast<int16_t>(options[i].first), options[i].second);
        cells.push_back({true, world.MarketOf(static_cast<int16_t>(options[i].first)), options[i].second});
        if (i == 1) cells.push_back({});  // a row with no option on this side
      }
      const std::vector<uint8_t> file = ReplyFile(c.field, options);
      ASSERT_EQ(file.size(), options.size() * static_cast<size_t>(TStlRankingRecordSize(c.column)));

      std::vector<double> values;
      ASSERT_TRUE(ReadTStlRanking(world, c.column, descending, file.data(), file.size(), cells, values));
      ASSERT_EQ(values.size(), cells.size());
      EXPECT_EQ(values[2], TStlSentinel(descending)) << "the row without a cell";
      for (size_t i = 0; i < options.size(); ++i) {
        const size_t row = i < 2 ? i : i + 1;
        const Held &h = held[i];
        EXPECT_EQ(values[row], c.expected(h)) << "option " << i;
        BoardWorld::Entry &e = world.At(static_cast<int16_t>(options[i].first), options[i].second);
        if (c.prices) {
          EXPECT_EQ(V(e.quote.last), V(h.quote.last)) << "option " << i;
          EXPECT_EQ(V(e.quote.preSettle), V(h.quote.preSettle)) << "option " << i;
        }
        EXPECT_EQ(e.deltaStored, c.delta) << "option " << i;
        if (c.delta) {
          EXPECT_EQ(e.delta, h.Field(kOptionDelta)) << "option " << i;
        }
      }
    }
  }
}

// The values follow the simulator's pushes: after more steps a reply for
// the same options gives the new last prices and volatilities.
TEST_F(BoardRankingReplies, RepliesFollowThePushes) {
  const std::vector<Item> options = PricedOptions(8);
  ASSERT_FALSE(options.empty());
  sim_->Realtime().PushStep(60);
  bool moved = false;
  for (const ColumnCase &c : {kColumnCases[0], kColumnCases[4]}) {
    SCOPED_TRACE("column " + std::to_string(c.column));
    BoardWorld world;
    std::vector<TStlRankingCell> cells;
    for (const Item &item : options) {
      world.Add(static_cast<int16_t>(item.first), item.second);
      cells.push_back({true, world.MarketOf(static_cast<int16_t>(item.first)), item.second});
    }
    const std::vector<uint8_t> file = ReplyFile(c.field, options);
    std::vector<double> values;
    ASSERT_TRUE(ReadTStlRanking(world, c.column, false, file.data(), file.size(), cells, values));
    for (size_t i = 0; i < options.size(); ++i) {
      const Held h = HeldOf(options[i]);
      EXPECT_EQ(values[i], c.expected(h)) << "option " << i;
      if (c.column == 75) {
        const StkQuoteRecord &demo = Market().FindMarket(options[i].first)->instruments[options[i].second].quote;
        moved |= h.quote.last != demo.last;
      }
    }
  }
  EXPECT_TRUE(moved) << "no option's last price moved in 60 steps";
}

}  // namespace board_ranking_replies_test
