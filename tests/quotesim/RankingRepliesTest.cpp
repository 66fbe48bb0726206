// Ranking replies over a raw socket: for every sort field the record size,
// one record per instrument in the order asked, and values that agree with
// what the simulator pushes for the instrument.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/quotesim/SimFixture.h"
#include "tools/quotesim/SimRealtime.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace ranking_replies_test {

using namespace quotesim_test;
using quotesim::RtInstrument;

namespace {

using Items = std::vector<std::pair<uint16_t, uint16_t>>;

// The records of a reply: each packet led by the sort field and holding
// whole records of `size` bytes.
std::vector<std::vector<uint8_t>> AskRecords(RawClient &client, const std::vector<uint8_t> &body, size_t size) {
  ReplyFrames reply;
  EXPECT_TRUE(Ask(client, 101, body, &reply));
  EXPECT_EQ(reply.type, 101);
  std::vector<std::vector<uint8_t>> records;
  for (const auto &packet : reply.bodies) {
    EXPECT_EQ(packet[0], body[0]);
    EXPECT_EQ((packet.size() - 1) % size, 0u) << "field " << int(body[0]) << ": records cut between packets";
    for (size_t at = 1; at + size <= packet.size(); at += size) {
      records.emplace_back(packet.begin() + static_cast<std::ptrdiff_t>(at),
                           packet.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
  }
  return records;
}

// The values behind the reference, read by a layout: 'i' an int32, 'd' a
// double.
std::vector<double> Values(const std::vector<uint8_t> &record, const std::string &layout) {
  std::vector<double> out;
  size_t at = 4;
  for (char c : layout) {
    if (c == 'i') {
      out.push_back(At<int32_t>(record, at));
      at += 4;
    } else {
      out.push_back(At<double>(record, at));
      at += 8;
    }
  }
  return out;
}

struct Subject {
  RtInstrument now;                  // the state the real-time side pushes
  std::vector<RtOptionItem> option;
  int32_t fiveMinutesEarlier = 0;   // close of the 1-minute bar five before the last
};

double OptionValue(const Subject &s, uint16_t id) {
  for (const auto &item : s.option) {
    if (item.id == id) return item.value;
  }
  return 0;
}

double Ref(const StkQuoteRecord &q) { return q.preSettle != 0 ? q.preSettle : q.preClose; }

double Sum5(const QuoteLevel *levels) {
  double sum = 0;
  for (int i = 0; i < 5; ++i) sum += levels[i].volume;
  return sum;
}

struct FieldCase {
  uint8_t field;
  size_t size;
  const char *layout;
  std::vector<double> (*expected)(const Subject &);
};

const FieldCase kFieldCases[] = {
    {0, 8, "i", [](const Subject &s) { return std::vector<double>{double(s.now.quote.preClose)}; }},
    {1, 8, "i", [](const Subject &s) { return std::vector<double>{double(s.now.quote.open)}; }},
    {2, 8, "i", [](const Subject &s) { return std::vector<double>{double(s.now.quote.high)}; }},
    {3, 8, "i", [](const Subject &s) { return std::vector<double>{double(s.now.quote.low)}; }},
    {4, 8, "i", [](const Subject &s) { return std::vector<double>{double(s.now.quote.last)}; }},
    {5, 12, "d", [](const Subject &s) { return std::vector<double>{s.now.quote.volume}; }},
    {6, 12, "d", [](const Subject &s) { return std::vector<double>{s.now.quote.amount}; }},
    {7, 12, "d", [](const Subject &s) { return std::vector<double>{s.now.quote.curVolume}; }},
    {8, 8, "i", [](const Subject &s) { return std::vector<double>{double(s.now.quote.bid[0].price)}; }},
    {9, 8, "i", [](const Subject &s) { return std::vector<double>{double(s.now.quote.ask[0].price)}; }},
    {10, 12, "d", [](const Subject &s) { return std::vector<double>{double(s.now.quote.bid[0].volume)}; }},
    {11, 12, "d", [](const Subject &s) { return std::vector<double>{double(s.now.quote.ask[0].volume)}; }},
    {12, 8, "i", [](const Subject &s) { return std::vector<double>{double(s.now.quote.avgPrice)}; }},
    {13, 16, "iii",
     [](const Subject &s) {
       return std::vector<double>{double(s.now.quote.high), double(s.now.quote.low), Ref(s.now.quote)};
     }},
    {14, 12, "ii", [](const Subject &s) { return std::vector<double>{double(s.now.quote.last), Ref(s.now.quote)}; }},
    {15, 12, "ii", [](const Subject &s) { return std::vector<double>{double(s.now.quote.last), Ref(s.now.quote)}; }},
    {16, 20, "dd", [](const Subject &s) { return std::vector<double>{s.now.quote.volume, s.now.quote.avgVolume}; }},
    {17, 12, "ii",
     [](const Subject &s) { return std::vector<double>{double(s.now.quote.last), double(s.now.quote.preClose)}; }},
    {18, 20, "dd", [](const Subject &s) { return std::vector<double>{Sum5(s.now.quote.bid), Sum5(s.now.quote.ask)}; }},
    {21, 8, "i", [](const Subject &s) { return std::vector<double>{double(s.now.quote.settle)}; }},
    {22, 8, "i", [](const Subject &s) { return std::vector<double>{double(s.now.quote.openInt)}; }},
    {23, 8, "i", [](const Subject &s) { return std::vector<double>{double(s.now.quote.preSettle)}; }},
    {24, 8, "i", [](const Subject &s) { return std::vector<double>{double(s.now.quote.preOpenInt)}; }},
    {25, 12, "ii",
     [](const Subject &s) { return std::vector<double>{double(s.now.quote.last), double(s.fiveMinutesEarlier)}; }},
    {26, 12, "ii",
     [](const Subject &s) { return std::vector<double>{double(s.now.quote.openInt), double(s.now.quote.preOpenInt)}; }},
    {30, 12, "d", [](const Subject &s) { return std::vector<double>{OptionValue(s, kOptionHistoricalVolatility)}; }},
    {31, 12, "d", [](const Subject &s) { return std::vector<double>{OptionValue(s, kOptionImpliedVolatility)}; }},
    {32, 12, "d", [](const Subject &s) { return std::vector<double>{OptionValue(s, kOptionDelta)}; }},
    {37, 20, "iid",
     [](const Subject &s) {
       return std::vector<double>{double(s.now.quote.last), double(s.now.quote.preSettle), OptionValue(s, kOptionDelta)};
     }},
};

class RankingReplies : public SimFixture {
 protected:
  Subject SubjectOf(uint16_t marketCode, uint16_t index) {
    Subject s;
    EXPECT_TRUE(sim_->Realtime().Instrument(marketCode, index, &s.now)) << marketCode << "/" << index;
    s.option = sim_->Realtime().OptionFields(marketCode, index);
    const auto &bars = Market().Bars(marketCode, index, quotesim::kPeriodMinute1);
    EXPECT_GT(bars.size(), 6u);
    if (bars.size() > 6) s.fiveMinutesEarlier = bars[bars.size() - 6].close;
    return s;
  }

  // An option whose fields the real-time side pushes.
  std::pair<uint16_t, uint16_t> PricedOption() {
    for (const auto &mp : Market().Plan().markets) {
      for (size_t i = 0; i < mp.instruments.size(); ++i) {
        if (!sim_->Realtime().OptionFields(mp.info.code, static_cast<int>(i)).empty()) {
          return {static_cast<uint16_t>(mp.info.code), static_cast<uint16_t>(i)};
        }
      }
    }
    ADD_FAILURE() << "no priced option";
    return {2100, 0};
  }
};

}  // namespace

// Futures out of index order, an index and an option: every field gives its
// record size, one record per item in the order asked, and the values of the
// instrument's pushed state.
TEST_F(RankingReplies, EveryFieldGivesItsRecordPerItemInRequestOrder) {
  const Items items = {{2100, 7}, {2100, 2}, {1000, 1}, {2100, 5}, PricedOption(), {2300, 0}};
  std::vector<Subject> subjects;
  for (const auto &[market, index] : items) subjects.push_back(SubjectOf(market, index));
  ASSERT_FALSE(subjects[4].option.empty());

  for (const FieldCase &c : kFieldCases) {
    SCOPED_TRACE("sort field " + std::to_string(c.field));
    const auto records = AskRecords(client_, RankListBody(c.field, items), c.size);
    const size_t lead = c.field == 17 ? 2 : 0;
    ASSERT_EQ(records.size(), items.size() + lead);
    for (size_t i = 0; i < items.size(); ++i) {
      const auto &r = records[lead + i];
      EXPECT_EQ(At<int16_t>(r, 0), items[i].first) << "item " << i;
      EXPECT_EQ(At<uint16_t>(r, 2), items[i].second) << "item " << i;
      EXPECT_EQ(Values(r, c.layout), c.expected(subjects[i])) << "item " << i;
    }
  }
}

// Field 17 leads with the first instruments of markets 1000 and 1001 (their
// indices 000001 and 399001), whatever the list holds.
TEST_F(RankingReplies, RelativeStrengthLeadsWithTheStockMarketsFirstInstruments) {
  const auto records = AskRecords(client_, RankListBody(17, {{2100, 3}}), 12);
  ASSERT_EQ(records.size(), 3u);
  for (const int16_t market : {1000, 1001}) {
    SCOPED_TRACE(market);
    const auto &record = records[market == 1000 ? 0 : 1];
    const StkQuoteRecord &first = SubjectOf(market, 0).now.quote;
    EXPECT_EQ(At<int16_t>(record, 0), market);
    EXPECT_EQ(At<uint16_t>(record, 2), 0);
    EXPECT_EQ(Values(record, "ii"), (std::vector<double>{double(first.last), double(first.preClose)}));
    EXPECT_NE(first.preClose, 0);
  }
  EXPECT_EQ(At<uint16_t>(records[2], 2), 3);
}

// A whole market and one of its kinds: every member once, by instrument
// index, whole records in every packet of a reply longer than one packet.
TEST_F(RankingReplies, BlocksComeInInstrumentIndexOrder) {
  const auto *futures = Market().FindMarket(2100);
  ASSERT_NE(futures, nullptr);
  for (const uint8_t field : {uint8_t{4}, uint8_t{16}}) {
    const size_t size = field == 4 ? 8 : 20;
    const auto all = AskRecords(client_, RankBlockBody(field, 2100, -1), size);
    ASSERT_EQ(all.size(), futures->instruments.size());
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(At<uint16_t>(all[i], 2), i);
  }
  const auto kind = AskRecords(client_, RankBlockBody(15, 2100, 1), 12);
  std::vector<uint16_t> expected;
  for (size_t i = 0; i < futures->instruments.size(); ++i) {
    if (futures->instruments[i].name.kindIndex == 1) expected.push_back(static_cast<uint16_t>(i));
  }
  std::vector<uint16_t> got;
  for (const auto &r : kind) got.push_back(At<uint16_t>(r, 2));
  EXPECT_EQ(got, expected);
}

// After pushes the records follow the pushed quotes, not the demo quotes.
TEST_F(RankingReplies, RecordsFollowThePushedQuotes) {
  sim_->Realtime().PushStep(40);
  const Items items = {{2100, 0}, {2100, 1}, {2100, 2}, {2100, 3}};
  const auto records = AskRecords(client_, RankListBody(4, items), 8);
  ASSERT_EQ(records.size(), items.size());
  bool moved = false;
  for (size_t i = 0; i < items.size(); ++i) {
    const Subject s = SubjectOf(items[i].first, items[i].second);
    EXPECT_EQ(At<int32_t>(records[i], 4), V(s.now.quote.last));
    moved |= s.now.quote.last != Market().FindMarket(2100)->instruments[items[i].second].quote.last;
  }
  EXPECT_TRUE(moved) << "no last price moved in 40 steps";
}

}  // namespace ranking_replies_test
