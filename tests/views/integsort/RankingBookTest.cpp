// The ranking view's lists filled from ranking files over a market of its
// own: the panes per tag, the falling lists, the rows prepared, skipped rows
// and the names and price flags of the rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "views/Integsort/RankingBook.h"

namespace {

using namespace ranking;

// A market with instruments in market 0 only, named S0, S1 and so on, with every quote zeroed
// until SetQuote sets one. Any other market reports zero instruments.
class FakeMarket : public RankingMarket {
 public:
  // The records are zeroed first, so every byte after the copied name stays zero and the name
  // reads back as a C string.
  explicit FakeMarket(int count) : names_(static_cast<size_t>(count)), quotes_(static_cast<size_t>(count)) {
    for (size_t i = 0; i < names_.size(); ++i) {
      std::memset(static_cast<void *>(&names_[i]), 0, sizeof names_[i]);
      std::memset(static_cast<void *>(&quotes_[i]), 0, sizeof quotes_[i]);
      const std::string name = "S" + std::to_string(i);
      std::memcpy(names_[i].name, name.data(), name.size());
    }
  }
  int InstrumentCount(uint8_t market) const override { return market == 0 ? static_cast<int>(names_.size()) : 0; }
  // Name and Quote look up through at(), so an index past the instrument count throws
  // std::out_of_range instead of reading past the vectors.
  const StkNameRecord *Name(STKPTR h) const override { return &names_.at(h.index); }
  StkQuoteRecord *Quote(STKPTR h) const override { return const_cast<StkQuoteRecord *>(&quotes_.at(h.index)); }
  // Prices are kept in hundredths: a last of 1050 gives 10.5. A zero last reports no price, which
  // is how instruments 1 and 4 in the change test count as lacking one.
  bool LastPrice(STKPTR h, double &price) const override {
    price = quotes_.at(h.index).last / 100.0;
    return price != 0;
  }
  // Every instrument gets the same minutes, whatever the handle.
  KindMinutes Minutes(STKPTR) const override { return {240, 119}; }
  // Instruments never passed here keep last and preSettle at zero.
  void SetQuote(size_t i, int32_t last, int32_t settle) {
    quotes_[i].last = last;
    quotes_[i].preSettle = settle;
  }

 private:
  std::vector<StkNameRecord> names_;
  std::vector<StkQuoteRecord> quotes_;
};

// Each member is zeroed before its index is set, so its market field is 0, the market FakeMarket
// counts instruments in.
std::vector<BLKSTKPTR> Members(std::vector<uint16_t> indexes) {
  std::vector<BLKSTKPTR> m(indexes.size());
  for (size_t i = 0; i < m.size(); ++i) {
    std::memset(static_cast<void *>(&m[i]), 0, sizeof m[i]);
    m[i].index = indexes[i];
  }
  return m;
}

// Each record is a 4-byte zero head followed by its int32 fields in host byte order. The head
// bytes are the ones the reader skips.
std::vector<uint8_t> Records(const std::vector<std::vector<int32_t>> &records) {
  std::vector<uint8_t> bytes;
  for (const auto &r : records) {
    const int32_t head = 0;
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t *>(&head), reinterpret_cast<const uint8_t *>(&head) + 4);
    for (int32_t v : r) bytes.insert(bytes.end(), reinterpret_cast<const uint8_t *>(&v), reinterpret_cast<const uint8_t *>(&v) + 4);
  }
  return bytes;
}

std::vector<std::string> Names(const std::vector<ISCI> &rows) {
  std::vector<std::string> names;
  for (const auto &r : rows) names.emplace_back(r.name);
  return names;
}

// Traced values: S0 is 1050 against 1000, giving 5. S1 has no quote, so it takes the file's 1200
// against 1000, giving 20. S2 is 990, giving -1. S3 is 1000, giving 0. S4's record is short, so it
// keeps the fallback -kNoValue and ranks last.
TEST(RankingBook, ChangeFillsTheGainersAndTheLosers) {
  FakeMarket market(5);
  market.SetQuote(0, 1050, 1000);
  market.SetQuote(2, 990, 1000);
  market.SetQuote(3, 1000, 1000);
  RankingBook book(market);
  const auto members = Members({0, 1, 2, 3, 4});
  book.SetMembers(members.data(), 5);
  // Instrument 1 lacks its prices and takes the file's; instrument 4's
  // record is short.
  auto file = Records({{1050, 1000}, {1200, 1000}, {990, 1000}, {1000, 1000}});
  // Six extra bytes are fewer than a 12-byte record (head and two int32), so reading stops before
  // S4. The 12 passed to Load is the figure that RowsPreparedPerList varies.
  file.resize(file.size() + 6);
  ASSERT_TRUE(book.Load(kTagChange, file.data(), file.size(), 12));
  const auto &gainers = book.Rows(0);
  EXPECT_EQ(Names(gainers), (std::vector<std::string>{"S1", "S0", "S3", "S2", "S4"}));
  EXPECT_DOUBLE_EQ(gainers[0].value, 20);
  // 12 is S1's file last of 1200 in hundredths, copied into its empty quote.
  EXPECT_DOUBLE_EQ(gainers[0].price, 12);
  // 1200 is above the settle of 1000, which sets kPriceUp, and a change of 20 is rising.
  EXPECT_EQ(gainers[0].flags, kPriceUp | kValueRising);
  EXPECT_EQ(gainers[2].flags, kPriceEqual | kValueUnchanged);
  // S2 is below its settle and falling, so neither price nor value bits are set.
  EXPECT_EQ(gainers[3].flags, 0u);
  EXPECT_EQ(gainers[4].value, -kNoValue);
  EXPECT_EQ(gainers[4].flags, kPriceNone | kValueNeutral);
  EXPECT_EQ(gainers[4].price, 0);
  // The losing list ranks lowest first. S4's value is now +kNoValue, so the missing change still
  // sorts last.
  const auto &losers = book.Rows(3);
  EXPECT_EQ(Names(losers), (std::vector<std::string>{"S2", "S3", "S0", "S1", "S4"}));
  EXPECT_EQ(losers[4].value, kNoValue);
  for (int pane : {1, 2, 4, 5, 6, 7, 8}) EXPECT_TRUE(book.Rows(pane).empty()) << pane;
}

// Each case is a tag with the panes it fills, -1 meaning there is no second pane. Sixty zero bytes
// hold three whole records for every tag here; the longest record is 20 bytes.
TEST(RankingBook, PanesPerTag) {
  const struct {
    int tag;
    int first, second;
  } cases[] = {{6, 1, 4}, {2, 2, 5}, {3, 6, -1}, {4, 7, -1}, {5, 8, -1}};
  for (const auto &c : cases) {
    FakeMarket market(3);
    RankingBook book(market);
    const auto members = Members({0, 1, 2});
    book.SetMembers(members.data(), 3);
    const std::vector<uint8_t> file(60, 0);
    ASSERT_TRUE(book.Load(c.tag, file.data(), file.size(), 5)) << c.tag;
    for (int pane = 0; pane < kPaneCount; ++pane) {
      const size_t want = pane == c.first || pane == c.second ? 3 : 0;
      EXPECT_EQ(book.Rows(pane).size(), want) << c.tag << " pane " << pane;
    }
  }
}

// Values are 101 against 100, giving 1; 99 against 100, giving -1; and a zero before-price, giving
// 0. Pane 1 ranks them highest first and pane 4 lowest first, on the same values.
TEST(RankingBook, FiveMinuteLosersAreTheSameValuesLowestFirst) {
  FakeMarket market(3);
  RankingBook book(market);
  const auto members = Members({0, 1, 2});
  book.SetMembers(members.data(), 3);
  const auto file = Records({{101, 100}, {99, 100}, {100, 0}});
  ASSERT_TRUE(book.Load(kTagFastChange, file.data(), file.size(), 5));
  EXPECT_EQ(Names(book.Rows(1)), (std::vector<std::string>{"S0", "S2", "S1"}));
  EXPECT_EQ(Names(book.Rows(4)), (std::vector<std::string>{"S1", "S2", "S0"}));
  // The 0x0F mask keeps the value bits and drops the price bits. The bits follow the sign: -1 sets
  // none, 0 sets unchanged, 1 sets rising.
  EXPECT_EQ(book.Rows(4)[0].flags & 0x0F, 0u);
  EXPECT_EQ(book.Rows(4)[1].flags & 0x0F, kValueUnchanged);
  EXPECT_EQ(book.Rows(4)[2].flags & 0x0F, kValueRising);
}

// Each case is the member count, the Load figure and the rows expected. With 30 members, 12 gives
// 20 and 21 gives 21. Five members give 5, and 40 is capped at the 30 members. Every record is 12
// bytes of ones.
TEST(RankingBook, RowsPreparedPerList) {
  const int cases[][3] = {{30, 12, 20}, {30, 21, 21}, {5, 12, 5}, {30, 40, 30}};
  for (const auto &c : cases) {
    FakeMarket market(c[0]);
    RankingBook book(market);
    std::vector<uint16_t> indexes;
    for (int i = 0; i < c[0]; ++i) indexes.push_back(static_cast<uint16_t>(i));
    const auto members = Members(indexes);
    book.SetMembers(members.data(), c[0]);
    const std::vector<uint8_t> file(static_cast<size_t>(c[0]) * 12, 1);
    ASSERT_TRUE(book.Load(kTagAmount, file.data(), file.size(), c[1]));
    EXPECT_EQ(book.Rows(8).size(), static_cast<size_t>(c[2])) << c[0] << " " << c[1];
  }
}

// Member 9 is past the two instruments. It still takes a row with an empty name, value 0 and
// kPriceNone, and it uses up the second record. S0 reads (5-1)/10 as 40 and S1 reads the third
// record as 10, ranking ahead of the skipped row.
TEST(RankingBook, MemberOutsideTheFirstMarketIsSkipped) {
  FakeMarket market(2);
  RankingBook book(market);
  const auto members = Members({0, 9, 1});
  book.SetMembers(members.data(), 3);
  const auto file = Records({{5, 1, 10}, {9, 1, 10}, {2, 1, 10}});
  ASSERT_TRUE(book.Load(kTagAmplitude, file.data(), file.size(), 5));
  const auto &rows = book.Rows(6);
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"S0", "S1", ""}));
  EXPECT_EQ(rows[2].instrument.index, 9);
  EXPECT_EQ(rows[2].value, 0);
  EXPECT_EQ(rows[2].flags, kPriceNone | kValueRising);
}

// Load fails before any members are set, and for tags 0 and 7 even with members set. No pane is
// filled in either case.
TEST(RankingBook, NothingWithoutMembersOrForOtherTags) {
  FakeMarket market(2);
  RankingBook book(market);
  const std::vector<uint8_t> file(40, 0);
  EXPECT_FALSE(book.Load(kTagAmount, file.data(), file.size(), 5));
  const auto members = Members({0, 1});
  book.SetMembers(members.data(), 2);
  EXPECT_FALSE(book.Load(7, file.data(), file.size(), 5));
  EXPECT_FALSE(book.Load(0, file.data(), file.size(), 5));
  for (int pane = 0; pane < kPaneCount; ++pane) EXPECT_TRUE(book.Rows(pane).empty());
}

}  // namespace
