// A new instrument put into a market's code table ahead of others: each
// instrument from there on keeps its history, quote, finance, weights,
// blocks and real-time state under its new index, the new one has its own,
// and the table's total and sub-version say that it changed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/quotesim/RealtimeClient.h"
#include "tests/quotesim/SimExchange.h"
#include "tools/simcore/SimMarket.h"
#include "tools/simcore/SimRealtimeProcess.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace code_table_insert_test {

using quotesim::RealtimeProcess;
using quotesim::RtProcessOptions;
using quotesim::SimContentOptions;
using quotesim::SimMarket;

namespace {

std::string CodeAt(const SimMarket &m, int32_t market, int index) {
  demomarket::InstrumentPlan ip;
  if (!m.InstrumentAt(market, index, &ip)) return "(none)";
  return std::string(ip.name.code, strnlen(ip.name.code, sizeof ip.name.code));
}

// What the simulator serves of one instrument by its index.
struct Served {
  std::string code;
  std::vector<KLineRecord> days;
  std::vector<KLineRecord> minutes;
  size_t ticks = 0;
  int32_t last = 0;
  std::vector<uint8_t> weight;
  std::vector<float> finance;  // its finance record's values; empty without one
  StkQuoteRecord live{};       // the real-time process's quote
};

Served Take(const SimMarket &m, RealtimeProcess &process, int32_t market, int index) {
  Served s;
  s.code = CodeAt(m, market, index);
  s.days = m.Bars(market, index, quotesim::kPeriodDay);
  s.minutes = m.Bars(market, index, quotesim::kPeriodMinute5);
  s.ticks = m.Ticks(market, index).size();
  s.last = m.Quote(market, index).last;
  s.weight = m.Weight(market, index);
  for (const quotesim::FinanceWire &f : m.Finance(market)) {
    if (f.index == index) s.finance.assign(std::begin(f.values), std::end(f.values));
  }
  const quotesim::RtInstrument *r = process.Instrument(market, index);
  if (r != nullptr) s.live = r->quote;
  return s;
}

bool SameBars(const std::vector<KLineRecord> &a, const std::vector<KLineRecord> &b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

void ExpectSame(const Served &before, const Served &after) {
  EXPECT_EQ(after.code, before.code);
  EXPECT_TRUE(SameBars(after.days, before.days)) << "day bars of " << before.code;
  EXPECT_TRUE(SameBars(after.minutes, before.minutes)) << "5-minute bars of " << before.code;
  EXPECT_EQ(after.ticks, before.ticks);
  EXPECT_EQ(after.last, before.last);
  EXPECT_EQ(after.weight, before.weight);
  EXPECT_EQ(after.finance, before.finance);
  EXPECT_EQ(std::memcmp(&after.live, &before.live, sizeof before.live), 0) << "real-time quote of " << before.code;
}

// Every block's member file of a content.
std::vector<std::vector<uint8_t>> BlockFiles(const SimMarket &m) {
  std::vector<std::vector<uint8_t>> files;
  for (uint8_t type : {quotesim::kBlockTypeLeading, quotesim::kBlockTypeIndex}) {
    for (uint32_t number : {1001u, 1002u, 1003u, 1004u, 2001u}) files.push_back(m.BlockFile(type, number));
  }
  return files;
}

}  // namespace

TEST(CodeTableInsert, InstrumentsFollowToTheirNewIndexAndTheNewOneHasItsOwn) {
  struct Case {
    const char *what;
    int32_t market;
    int at;  // -1: the last index
    const char *code;
    const char *name;
  };
  const Case cases[] = {
      {"ahead of the first share and index", 1000, 0, "600999", "新股"},
      {"in the middle of the futures", 2000, 5, "zz2609", "新合约"},
      {"ahead of the last futures contract", 2000, -1, "zz2612", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SimMarket m;
    std::string error;
    ASSERT_TRUE(m.Build(SimContentOptions{}, &error)) << error;
    RealtimeProcess process(m, RtProcessOptions{});
    const size_t count = m.InstrumentCount(c.market);
    ASSERT_GT(count, 6u);
    const int at = c.at < 0 ? static_cast<int>(count) - 1 : c.at;
    std::vector<int> watched = {at};
    if (at + 1 < static_cast<int>(count)) watched.push_back(at + 1);
    if (at + 1 < static_cast<int>(count) - 1) watched.push_back(static_cast<int>(count) - 1);
    process.Advance(7);
    // Taken before the change, so that whatever is kept of them must follow.
    std::vector<Served> before;
    for (int i : watched) before.push_back(Take(m, process, c.market, i));
    const std::vector<std::vector<uint8_t>> blocks = BlockFiles(m);

    ASSERT_TRUE(m.InsertInstrument(c.market, at, c.code, c.name, &error)) << error;

    // The table: one more, its sub-version up, the new one at `at`.
    EXPECT_EQ(m.InstrumentCount(c.market), count + 1);
    EXPECT_EQ(m.TableSubVersion(c.market), SimMarket::kTableSubVersion + 1);
    EXPECT_EQ(m.TableSubVersion(c.market == 1000 ? 2000 : 1000), SimMarket::kTableSubVersion);
    for (const quotesim::MarketStateRecord &s : m.MarketStates(2, 150000)) {
      if (s.marketCode != c.market) continue;
      EXPECT_EQ(s.tableTotal, count + 1);
      EXPECT_EQ(s.tableSubVersion, SimMarket::kTableSubVersion + 1);
    }
    demomarket::InstrumentPlan added;
    ASSERT_TRUE(m.InstrumentAt(c.market, at, &added));
    EXPECT_EQ(CodeAt(m, c.market, at), c.code);
    EXPECT_STREQ(added.name.name, *c.name != '\0' ? c.name : c.code);
    EXPECT_EQ(added.name.index, at);
    EXPECT_EQ(m.FindInstrument(*m.FindMarket(c.market), c.code), at);
    EXPECT_EQ(m.FindInstrument(*m.FindMarket(c.market), before[0].code), at + 1);
    EXPECT_EQ(m.MarketInstruments(c.market, -1).size(), count + 1);

    // Each instrument from `at` on, one index up, with what it had, the
    // real-time process's state included.
    for (size_t k = 0; k < before.size(); ++k) {
      SCOPED_TRACE(before[k].code);
      ExpectSame(before[k], Take(m, process, c.market, watched[k] + 1));
      EXPECT_EQ(process.Instrument(c.market, watched[k] + 1)->index, watched[k] + 1);
    }

    // The new one: its own history, and prices a tenth above the one it
    // went ahead of.
    const Served fresh = Take(m, process, c.market, at);
    EXPECT_EQ(fresh.code, c.code);
    EXPECT_FALSE(fresh.days.empty());
    EXPECT_FALSE(SameBars(fresh.days, before[0].days));
    EXPECT_GT(fresh.last, before[0].last);
    EXPECT_EQ(quotesim_test::CodeOf(process.Instrument(c.market, at)->code), c.code);

    // Blocks name their members by code: the same members.
    EXPECT_EQ(BlockFiles(m), blocks);
  }
}

// The real-time state of the instrument after its move is what it would have
// been without one: a second content without the change, stepped alike.
TEST(CodeTableInsert, TheRealtimeProcessGoesOnWithTheInstrumentAsIfNothingMoved) {
  SimMarket changed, plain;
  std::string error;
  ASSERT_TRUE(changed.Build(SimContentOptions{}, &error)) << error;
  ASSERT_TRUE(plain.Build(SimContentOptions{}, &error)) << error;
  RealtimeProcess a(changed, RtProcessOptions{}), b(plain, RtProcessOptions{});
  constexpr int32_t kMarket = 2000;
  const int count = static_cast<int>(plain.InstrumentCount(kMarket));
  for (int i = 0; i < count; ++i) a.Instrument(kMarket, i);
  a.Advance(5);
  b.Advance(5);
  for (int i = 0; i < count; i += 2) a.Instrument(kMarket, i);
  ASSERT_TRUE(changed.InsertInstrument(kMarket, 0, "zz0001", "", &error)) << error;
  a.Advance(9);
  b.Advance(9);
  for (int i = 0; i < count; ++i) {
    const quotesim::RtInstrument *x = b.Instrument(kMarket, i);
    const quotesim::RtInstrument *y = a.Instrument(kMarket, i + 1);
    ASSERT_TRUE(x != nullptr && y != nullptr) << i;
    EXPECT_STREQ(y->code, x->code);
    EXPECT_EQ(y->pushKind, x->pushKind) << x->code;
    EXPECT_EQ(std::memcmp(&y->quote, &x->quote, sizeof x->quote), 0) << x->code;
    EXPECT_TRUE(SameBars(a.Day(kMarket, i + 1).Bars(), b.Day(kMarket, i).Bars())) << x->code;
  }
  // An option's underlying is found at its new index.
  constexpr int32_t kOptions = 2001;
  const int options = static_cast<int>(plain.InstrumentCount(kOptions));
  size_t priced = 0;
  for (int i = 0; i < options; ++i) {
    const quotesim::RtInstrument *x = b.Instrument(kOptions, i);
    const quotesim::RtInstrument *y = a.Instrument(kOptions, i);
    ASSERT_TRUE(x != nullptr && y != nullptr) << i;
    const std::vector<RtOptionItem> want = b.OptionFields(*x), got = a.OptionFields(*y);
    ASSERT_EQ(got.size(), want.size()) << x->code;
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(std::memcmp(&got[k], &want[k], sizeof want[k]), 0) << x->code;
    priced += want.empty() ? 0 : 1;
  }
  EXPECT_GT(priced, 0u);
}

TEST(CodeTableInsert, RefusesWhatTheTableCannotTake) {
  SimMarket m;
  std::string error;
  ASSERT_TRUE(m.Build(SimContentOptions{}, &error)) << error;
  const size_t count = m.InstrumentCount(2000);
  const std::string taken = CodeAt(m, 2000, 3);
  const struct {
    int32_t market;
    int index;
    std::string code;
    std::string name;
    std::string why;
  } cases[] = {
      {4242, 0, "x1", "", "no market 4242"},
      {2000, -1, "x1", "", "no index -1 in market 2000"},
      {2000, static_cast<int>(count), "x1", "", "no index " + std::to_string(count) + " in market 2000"},
      {2000, 0, "", "", "a code has 1 to 20 bytes"},
      {2000, 0, std::string(21, 'x'), "", "a code has 1 to 20 bytes"},
      {2000, 0, "x1", std::string(21, 'n'), "a name has at most 20 bytes"},
      {2000, 0, taken, "", "market 2000 has " + taken},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    error.clear();
    EXPECT_FALSE(m.InsertInstrument(c.market, c.index, c.code, c.name, &error));
    EXPECT_EQ(error, c.why);
  }
  // Nothing changed.
  EXPECT_EQ(m.InstrumentCount(2000), count);
  EXPECT_EQ(m.TableSubVersion(2000), SimMarket::kTableSubVersion);
  EXPECT_EQ(CodeAt(m, 2000, 3), taken);
}

}  // namespace code_table_insert_test
