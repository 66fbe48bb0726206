// History replies over a raw socket: K-line bars of every period with their
// range rules and paging, ticks with held/total paging, recent ticks, the
// day's trend, history trends and weight data; and the agreement of every
// series with the demo quotes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/quotesim/SimFixture.h"
#include "tools/simcore/SimRecords.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace history_replies_test {

using namespace quotesim_test;
using quotesim::WireBar;
using quotesim::WireTick;

namespace {

// Fixture over SimFixture that picks instruments from the simulated market and decodes K-line
// replies sent through the fixture's client_ socket with Ask.
class HistoryReplies : public SimFixture {
 protected:
  // Identifies an instrument by market code, by its position in that market's instrument list, and
  // by the code text that requests carry. The weight test builds one with index -1 for a code the
  // market does not hold.
  struct Instrument {
    uint16_t market;
    int index;
    std::string code;
  };

  // The instrument of a market with the most trades on the quote day.
  Instrument Busiest(uint16_t market) const {
    // The market must exist and hold at least one instrument, since the first instrument is the
    // starting choice. It stays the choice when no instrument has any trades.
    const auto *mp = Market().FindMarket(market);
    Instrument best{market, 0, mp->instruments[0].name.code};
    size_t most = 0;
    for (size_t i = 0; i < mp->instruments.size(); ++i) {
      const size_t n = Market().Ticks(market, static_cast<int>(i)).size();
      // The strict comparison keeps the earliest instrument on a tie. For example, tick counts 5,
      // 8, 8 pick index 1.
      if (n > most) {
        most = n;
        best = {market, static_cast<int>(i), mp->instruments[i].name.code};
      }
    }
    return best;
  }

  // Reads the quote straight from the market plan, so the instrument's index must be a valid
  // position, not -1.
  const StkQuoteRecord &Quote(const Instrument &in) const {
    return Market().FindMarket(in.market)->instruments[static_cast<size_t>(in.index)].quote;
  }

  // The bars of a K-line reply, each packet checked for its header.
  std::vector<KLineRecord> AskBars(const std::vector<uint8_t> &request) {
    // Sends a type-12 request and gathers the bars from every packet of the reply in arrival
    // order. An empty result means each packet held only the echoed header.
    ReplyFrames reply;
    EXPECT_TRUE(Ask(client_, 12, request, &reply));
    EXPECT_EQ(reply.type, 12);
    std::vector<KLineRecord> bars;
    for (const auto &body : reply.bodies) {
      // Each packet starts with the request's first 28 bytes echoed back, followed by whole
      // 46-byte bar records, at most 170 per packet. A 200-bar reply therefore needs at least two
      // packets.
      EXPECT_GE(body.size(), 28u);
      EXPECT_TRUE(std::equal(body.begin(), body.begin() + 28, request.begin())) << "header echoes the request";
      EXPECT_EQ((body.size() - 28) % 46, 0u);
      EXPECT_LE((body.size() - 28) / 46, 170u);
      // Records<WireBar> reads the bar records that follow the 28-byte header.
      for (const WireBar &w : Records<WireBar>(body, 28)) {
        EXPECT_EQ(V(w.unused), 0);
        // The wire bar is rebuilt as a KLineRecord: the time is copied, then the 40 bytes from
        // close onward. This assumes both structs lay out those 40 bytes the same way. otherVolume
        // is derived as volume minus sideVolume, so 1000 and 400 give 600.
        KLineRecord k{};
        k.time = w.time;
        std::memcpy(&k.close, &w.close, 40);
        k.otherVolume = static_cast<float>(w.volume - w.sideVolume);
        bars.push_back(k);
      }
    }
    return bars;
  }
};

// One minute later (calendar days of a month are enough here).
PackedMinuteStamp NextMinute(PackedMinuteStamp t) {
  // Rolls minute 59 over to 0 and hour 23 over to 0, but never rolls the month. For example, the
  // 13th at 23:59 becomes the 14th at 00:00.
  uint32_t minute = t.Minute() + 1;
  uint32_t hour = t.Hour();
  uint32_t day = t.Day();
  if (minute == 60) {
    minute = 0;
    ++hour;
  }
  if (hour == 24) {
    hour = 0;
    ++day;
  }
  return PackedMinuteStamp::Make(t.Year(), t.Month(), day, hour, minute);
}

// Compares a reply against a slice of the expected series. Only the first 44 bytes of each record
// are compared; anything past them is ignored.
bool SameBars(const std::vector<KLineRecord> &a, std::vector<KLineRecord>::const_iterator from,
              std::vector<KLineRecord>::const_iterator to) {
  // A length mismatch fails first, so the byte loop never reads past the slice.
  if (a.size() != static_cast<size_t>(to - from)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i], &*(from + static_cast<std::ptrdiff_t>(i)), 44) != 0) return false;
  }
  return true;
}

}  // namespace

// Checks the range rules of periods 1, 4, 7 and 8 on three instruments: the busiest of markets
// 2000 and 2301, and the third instrument of market 1000.
TEST_F(HistoryReplies, KLineRangesOfEveryPeriod) {
  const Instrument instruments[] = {
      Busiest(2000), {1000, 2, Market().FindMarket(1000)->instruments[2].name.code}, Busiest(2301)};
  for (const Instrument &in : instruments) {
    for (uint8_t period : {1, 4, 7, 8}) {
      SCOPED_TRACE(in.code + " period " + std::to_string(period));
      const std::vector<KLineRecord> &all = Market().Bars(in.market, in.index, period);
      const size_t n = all.size();
      // More than 210 bars keeps every offset used below (10, 99, n-3, the latest 200) inside the
      // series. Strictly rising times make "after a stamp" unambiguous.
      ASSERT_GT(n, 210u);
      for (size_t i = 1; i < n; ++i) ASSERT_LT(all[i - 1].time.value, all[i].time.value);
      const auto begin = all.begin();
      const auto end = all.end();

      // No stamps: the latest 200 bars.
      EXPECT_TRUE(SameBars(AskBars(KLineBody(period, in.market, in.code, 0, 0)), end - 200, end));
      // A start stamp only: the first 500 from there.
      EXPECT_TRUE(SameBars(AskBars(KLineBody(period, in.market, in.code, all[10].time.value, 0)), begin + 10,
                           begin + static_cast<std::ptrdiff_t>(std::min<size_t>(n, 510))));
      // From one minute after a bar: the bars after it.
      EXPECT_TRUE(
          SameBars(AskBars(KLineBody(period, in.market, in.code, NextMinute(all[n - 3].time).value, 0)), end - 2, end));
      // An end stamp only: the latest 200 up to it.
      const size_t middle = n / 2;
      // The window ends at the end stamp inclusive and holds up to 200 bars. For example, n = 400
      // gives middle 200 and bars 1 to 200.
      EXPECT_TRUE(SameBars(AskBars(KLineBody(period, in.market, in.code, 0, all[middle].time.value)),
                           begin + static_cast<std::ptrdiff_t>(middle >= 199 ? middle - 199 : 0),
                           begin + static_cast<std::ptrdiff_t>(middle + 1)));
      // Near the start the window is shorter: an end stamp at bar 99 yields just the first 100
      // bars.
      EXPECT_TRUE(SameBars(AskBars(KLineBody(period, in.market, in.code, 0, all[99].time.value)), begin, begin + 100));
      // Nothing after the last bar, nothing before the first.
      EXPECT_TRUE(AskBars(KLineBody(period, in.market, in.code, NextMinute(all.back().time).value, 0)).empty());
      // An end stamp earlier than the first bar returns only headers, just as a start stamp after
      // the last bar does.
      EXPECT_TRUE(AskBars(KLineBody(period, in.market, in.code, 0, PackedMinuteStamp::Make(2020, 1, 2).value)).empty());
    }
  }
  // The day period (8) of the first instrument of market 2000 holds exactly kDayBarDays bars.
  EXPECT_EQ(Market().Bars(2000, 0, 8).size(), quotesim::kDayBarDays);
  // An instrument the market does not hold: the header alone.
  EXPECT_TRUE(AskBars(KLineBody(8, 2000, "zz9999", 0, 0)).empty());
}

// For every seventh instrument of every market, matches the quote-day bar, the previous day, the
// minute-period bars and the ticks against the instrument's quote record.
TEST_F(HistoryReplies, EverySeriesAgreesWithTheQuote) {
  for (const auto &mp : Market().Plan().markets) {
    for (size_t i = 0; i < mp.instruments.size(); i += 7) {
      const uint16_t market = static_cast<uint16_t>(mp.info.code);
      const StkQuoteRecord &q = mp.instruments[i].quote;
      SCOPED_TRACE(std::string(mp.instruments[i].name.code));
      const quotesim::InstrumentHistory *history = Market().History(market, static_cast<int>(i));
      ASSERT_NE(history, nullptr);
      // The last day in Days() is the quote day. Reading today - 1 needs at least two days of
      // history.
      const size_t today = history->Days().size() - 1;
      const KLineRecord &day = history->Days()[today].bar;
      EXPECT_EQ(V(day.open), V(q.open));
      EXPECT_EQ(V(day.high), V(q.high));
      EXPECT_EQ(V(day.low), V(q.low));
      EXPECT_EQ(V(day.close), V(q.last));
      EXPECT_EQ(V(day.volume), V(q.volume));
      EXPECT_EQ(V(day.openInt), static_cast<int32_t>(q.openInt));
      EXPECT_EQ(V(day.settle), V(q.settle));
      EXPECT_EQ(V(history->Days()[today - 1].bar.close), V(q.preClose));
      EXPECT_EQ(V(history->Days()[today - 1].bar.settle), V(q.preSettle));
      EXPECT_EQ(history->Days()[today].preClose, V(q.preClose));

      // Today's minutes in each minute period: open, close, extremes, volume.
      const size_t minutes = history->MinuteBars(today).size();
      ASSERT_GT(minutes, 0u);
      // Pairs each period with its minutes per bar: 1 to 1, 4 to 5, 7 to 60. The count uses
      // ceiling division, so 555 minutes in 60-minute bars gives (555 + 59) / 60 = 10 bars, the
      // last one partial.
      for (const auto &[period, size] : {std::pair<uint8_t, size_t>{1, 1}, {4, 5}, {7, 60}}) {
        const std::vector<KLineRecord> &bars = Market().Bars(market, static_cast<int>(i), period);
        const size_t count = (minutes + size - 1) / size;
        ASSERT_GE(bars.size(), count);
        const auto first = bars.end() - static_cast<std::ptrdiff_t>(count);
        double volume = 0;
        int32_t high = first->high;
        int32_t low = first->low;
        for (auto it = first; it != bars.end(); ++it) {
          volume += it->volume;
          // Adding 0 yields a plain arithmetic value from each field for the min, max and ordering
          // checks.
          high = std::max<int32_t>(high, it->high + 0);
          low = std::min<int32_t>(low, it->low + 0);
          EXPECT_GE(it->high + 0, std::max<int32_t>(it->open + 0, it->close + 0));
          EXPECT_LE(it->low + 0, std::min<int32_t>(it->open + 0, it->close + 0));
        }
        EXPECT_EQ(V(first->open), V(q.open)) << int(period);
        EXPECT_EQ(V(bars.back().close), V(q.last)) << int(period);
        EXPECT_EQ(high, V(q.high)) << int(period);
        EXPECT_EQ(low, V(q.low)) << int(period);
        // The day's volume must equal the sum of the last count bars exactly, with no tolerance.
        EXPECT_EQ(volume, V(q.volume)) << int(period);
        EXPECT_EQ(V(bars.back().openInt), static_cast<int32_t>(q.openInt));
      }

      // The day's trades end at the quote.
      const std::vector<WireTick> &ticks = Market().Ticks(market, static_cast<int>(i));
      ASSERT_FALSE(ticks.empty());
      EXPECT_EQ(V(ticks.back().price), V(q.last));
      EXPECT_EQ(V(ticks.back().volume), V(q.volume));
      // Tick volume is cumulative, so it never falls, while times rise strictly.
      for (size_t t = 1; t < ticks.size(); ++t) {
        ASSERT_GE(V(ticks[t].volume), V(ticks[t - 1].volume));
        ASSERT_GT(ticks[t].time.value, ticks[t - 1].time.value);
      }
    }
  }
}

TEST_F(HistoryReplies, NightSessionBarsAndTradesFollowTheCalendar) {
  // A contract of the kind trading 21:00-02:30, 09:00-10:15, 10:30-11:30,
  // 13:30-15:00; the quote day is Monday 2025-06-16, its evening Friday the 13th.
  const auto *mp = Market().FindMarket(2000);
  // rfind at position 0 is a prefix test. It finds the first instrument of market 2000 whose code
  // starts with "au".
  int index = -1;
  for (size_t i = 0; i < mp->instruments.size(); ++i) {
    if (std::string(mp->instruments[i].name.code).rfind("au", 0) == 0) {
      index = static_cast<int>(i);
      break;
    }
  }
  ASSERT_GE(index, 0);
  const quotesim::InstrumentHistory *history = Market().History(2000, index);
  const std::vector<KLineRecord> day = history->MinuteBars(history->Days().size() - 1);
  // Minutes per session: 330 (21:00-02:30), 75 (09:00-10:15), 60 (10:30-11:30) and 90
  // (13:30-15:00).
  ASSERT_EQ(day.size(), 330u + 75u + 60u + 90u);
  // Each minute bar carries its closing minute, and bars after midnight carry the next calendar
  // date. Bar 179 is 21:01 plus 179 minutes, which is 00:00 on the 14th.
  EXPECT_EQ(day.front().time, PackedMinuteStamp::Make(2025, 6, 13, 21, 1));
  EXPECT_EQ(day[179].time, PackedMinuteStamp::Make(2025, 6, 14, 0, 0));
  EXPECT_EQ(day[180].time, PackedMinuteStamp::Make(2025, 6, 14, 0, 1));
  EXPECT_EQ(day[329].time, PackedMinuteStamp::Make(2025, 6, 14, 2, 30));
  // Bar 330 jumps over the weekend to 09:01 on Monday.
  EXPECT_EQ(day[330].time, PackedMinuteStamp::Make(2025, 6, 16, 9, 1));
  EXPECT_EQ(day[404].time, PackedMinuteStamp::Make(2025, 6, 16, 10, 15));
  // The 10:15-10:30 break leaves a gap between bar 404 and bar 405.
  EXPECT_EQ(day[405].time, PackedMinuteStamp::Make(2025, 6, 16, 10, 31));
  EXPECT_EQ(day.back().time, PackedMinuteStamp::Make(2025, 6, 16, 15, 0));

  // Trades keep the evening's date with hours 24-47 after midnight.
  const std::vector<WireTick> &ticks = Market().Ticks(2000, index);
  ASSERT_FALSE(ticks.empty());
  // Ticks carry the minute they fall in, so the first is at 21:00 and the last at 14:59, unlike
  // bars stamped 21:01 and 15:00.
  EXPECT_EQ(ticks.front().time.Day(), 13u);
  EXPECT_EQ(ticks.front().time.Hour(), 21u);
  EXPECT_EQ(ticks.front().time.Minute(), 0u);
  EXPECT_EQ(ticks.back().time.Day(), 16u);
  EXPECT_EQ(ticks.back().time.Hour(), 14u);
  EXPECT_EQ(ticks.back().time.Minute(), 59u);
  // An hour of 26 on the 13th is 02:xx after midnight, still dated to the evening.
  EXPECT_TRUE(std::any_of(ticks.begin(), ticks.end(),
                          [](const WireTick &t) { return t.time.Day() == 13 && t.time.Hour() == 26; }));

  // A day-only market: 09:30-11:30 and 13:00-15:00 on the day itself.
  const std::vector<KLineRecord> index300 = Market().History(1000, 0)->MinuteBars(quotesim::kDayBarDays - 1);
  ASSERT_EQ(index300.size(), 240u);
  EXPECT_EQ(index300.front().time, PackedMinuteStamp::Make(2025, 6, 16, 9, 31));
  EXPECT_EQ(index300[119].time, PackedMinuteStamp::Make(2025, 6, 16, 11, 30));
  EXPECT_EQ(index300[120].time, PackedMinuteStamp::Make(2025, 6, 16, 13, 1));
}

TEST_F(HistoryReplies, TicksArePagedByTheNumberHeld) {
  const Instrument in = Busiest(2000);
  const std::vector<WireTick> &all = Market().Ticks(in.market, in.index);
  ASSERT_GT(all.size(), 2000u);
  std::vector<uint8_t> received;
  uint32_t held = 0;
  int requests = 0;
  uint32_t total = 0;
  // Each round asks from the number of ticks already held. The cap of 10 requests ends the loop if
  // the total is never reached.
  do {
    ReplyFrames reply;
    ASSERT_TRUE(Ask(client_, 20, TicksBody(in.market, in.code, held), &reply));
    ASSERT_EQ(reply.type, 20);
    ++requests;
    size_t inReply = 0;
    for (const auto &body : reply.bodies) {
      ASSERT_GE(body.size(), 33u);
      EXPECT_EQ(TextAt(body, 2, 21), in.code);
      // Each packet states its first tick's offset (held plus ticks in earlier packets of this
      // reply) at byte 23, its count at 27 and the total at 29. A 33-byte header is followed by 21
      // bytes per tick, at most 380 per packet.
      EXPECT_EQ(At<uint32_t>(body, 23), held + inReply);
      const uint16_t count = At<uint16_t>(body, 27);
      total = At<uint32_t>(body, 29);
      ASSERT_EQ(body.size(), 33u + 21u * count);
      EXPECT_LE(count, 380);
      received.insert(received.end(), body.begin() + 33, body.end());
      inReply += count;
    }
    // One reply carries at most 2000 ticks. Exactly two requests means the busiest instrument has
    // between 2001 and 4000 ticks.
    EXPECT_LE(inReply, 2000u);
    held += static_cast<uint32_t>(inReply);
  } while (held < total && requests < 10);
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(total, all.size());
  ASSERT_EQ(received.size(), all.size() * 21);
  // The received bytes equal the WireTick array byte for byte, in order.
  EXPECT_EQ(std::memcmp(received.data(), all.data(), received.size()), 0);

  // Everything held: the header alone.
  ReplyFrames reply;
  // Asking from the total gives one packet holding only the 33-byte header.
  ASSERT_TRUE(Ask(client_, 20, TicksBody(in.market, in.code, total), &reply));
  ASSERT_EQ(reply.bodies.size(), 1u);
  EXPECT_EQ(reply.bodies[0].size(), 33u);

  // The latest trades.
  ASSERT_TRUE(Ask(client_, 11, RecentTicksBody(in.market, in.code, 50), &reply));
  ASSERT_EQ(reply.type, 11);
  ASSERT_EQ(reply.bodies.size(), 1u);
  EXPECT_EQ(std::vector<uint8_t>(reply.bodies[0].begin(), reply.bodies[0].begin() + 27),
            RecentTicksBody(in.market, in.code, 50));
  ASSERT_EQ(reply.bodies[0].size(), 27u + 50 * 21);
  EXPECT_EQ(std::memcmp(reply.bodies[0].data() + 27, all.data() + all.size() - 50, 50 * 21), 0);
}

TEST_F(HistoryReplies, TrendFromTheLastPointHeld) {
  const Instrument in = Busiest(2100);
  const StkQuoteRecord &q = Quote(in);
  const quotesim::InstrumentHistory *history = Market().History(in.market, in.index);
  const size_t today = history->Days().size() - 1;
  // There is one point more than the day has minute bars. When sent from zero, the first point has
  // the open price and zero volume.
  const size_t points = history->MinuteBars(today).size() + 1;
  const std::vector<quotesim::SimTrendPoint> trend = history->TrendPoints(today);
  ASSERT_EQ(trend.size(), points);

  // The held values cover the start, the middle, the last point, and a value past the end. 9000 is
  // clamped to points - 1, so only the last point comes back.
  for (uint16_t lastHeld : {uint16_t{0}, uint16_t{100}, static_cast<uint16_t>(points - 1), uint16_t{9000}}) {
    SCOPED_TRACE(lastHeld);
    ReplyFrames reply;
    ASSERT_TRUE(Ask(client_, 10, TrendBody(in.market, in.code, lastHeld), &reply));
    ASSERT_EQ(reply.type, 10);
    std::vector<quotesim::WireTrendPointB> got;
    const size_t from = std::min<size_t>(lastHeld, points - 1);
    for (size_t p = 0; p < reply.bodies.size(); ++p) {
      const auto &body = reply.bodies[p];
      ASSERT_GE(body.size(), 26u);
      EXPECT_EQ(At<uint16_t>(body, 0), in.market);
      EXPECT_EQ(TextAt(body, 2, 21), in.code);
      // The 16-bit field at byte 23 is the index of the packet's first point, continuing across
      // packets.
      EXPECT_EQ(At<uint16_t>(body, 23), from + got.size());
      EXPECT_EQ(body[25], quotesim::kTrendLayoutB);  // futures: open interest and average
      size_t at = 26;
      // Only the first packet carries the 24-byte tail at bytes 26-49 with the previous close,
      // settle and open interest, and the volume split into two sides. Points are 44 bytes each,
      // at most 180 per packet.
      if (p == 0) {
        ASSERT_GE(body.size(), 50u);
        const auto tail = At<quotesim::TrendHeaderTail>(body, 26);
        EXPECT_EQ(V(tail.preClose), V(q.preClose));
        EXPECT_EQ(V(tail.preSettle), V(q.preSettle));
        EXPECT_EQ(V(tail.preOpenInt), V(q.preOpenInt));
        EXPECT_EQ(V(tail.volume), static_cast<uint32_t>(q.volume));
        EXPECT_FLOAT_EQ(V(tail.firstSideVolume) + V(tail.secondSideVolume), static_cast<float>(q.volume));
        at = 50;
      }
      ASSERT_EQ((body.size() - at) % 44, 0u);
      const auto part = Records<quotesim::WireTrendPointB>(body, at);
      EXPECT_LE(part.size(), 180u);
      got.insert(got.end(), part.begin(), part.end());
    }
    // The held point is resent. For example, 556 points with 100 held gives 456 points, starting
    // at index 100.
    ASSERT_EQ(got.size(), points - from);
    EXPECT_EQ(V(got.back().price), V(q.last));
    EXPECT_EQ(V(got.back().volume), V(q.volume));
    if (from == 0) {
      EXPECT_EQ(V(got.front().price), V(q.open));
      EXPECT_EQ(V(got.front().volume), 0.0);
    }
    // The resent point is the one held last.
    EXPECT_EQ(V(got.front().price), trend[from].price);
    EXPECT_EQ(V(got.front().volume), trend[from].volume);
    EXPECT_EQ(V(got.front().openInt), trend[from].openInt);
    EXPECT_EQ(V(got.front().avgPrice), trend[from].avgPrice);
  }
}

TEST_F(HistoryReplies, HistoryTrendOfTradingDaysOnly) {
  const Instrument in = Busiest(2200);
  const quotesim::InstrumentHistory *history = Market().History(in.market, in.index);
  // Friday 2025-06-13 must be one of the market's days, or the reply below has nothing to compare.
  const int dayIndex = Market().DayIndex(20250613);
  ASSERT_GE(dayIndex, 0);
  const auto points = history->TrendPoints(static_cast<size_t>(dayIndex));
  const auto tail = history->TrendTail(static_cast<size_t>(dayIndex));
  const PackedMinuteStamp friday = PackedMinuteStamp::Make(2025, 6, 13);

  ReplyFrames reply;
  ASSERT_TRUE(Ask(client_, 31, HistoryTrendBody(in.market, in.code, friday), &reply));
  ASSERT_EQ(reply.type, 31);
  std::vector<quotesim::WireHistoryTrendPointB> got;
  for (size_t p = 0; p < reply.bodies.size(); ++p) {
    const auto &body = reply.bodies[p];
    ASSERT_GE(body.size(), 28u);
    // Every packet echoes the asked date at byte 23 and the layout byte at 27. The first packet
    // adds a 20-byte tail equal to TrendTail's bytes, and points are 36 bytes each.
    EXPECT_EQ(At<uint32_t>(body, 23), friday.value);
    EXPECT_EQ(body[27], quotesim::kTrendLayoutB);
    size_t at = 28;
    if (p == 0) {
      ASSERT_GE(body.size(), 48u);
      EXPECT_EQ(std::memcmp(body.data() + 28, &tail, 20), 0);
      at = 48;
    }
    ASSERT_EQ((body.size() - at) % 36, 0u);
    const auto part = Records<quotesim::WireHistoryTrendPointB>(body, at);
    got.insert(got.end(), part.begin(), part.end());
  }
  ASSERT_EQ(got.size(), points.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(V(got[i].price), V(points[i].price));
    EXPECT_EQ(V(got[i].volume), V(points[i].volume));
    EXPECT_EQ(V(got[i].openInt), points[i].openInt);
    EXPECT_EQ(V(got[i].avgPrice), points[i].avgPrice);
    EXPECT_EQ(V(got[i].sideVolume), points[i].sideVolume);
  }
  // The day's last point closes the day bar.
  EXPECT_EQ(V(got.back().price), V(history->Days()[static_cast<size_t>(dayIndex)].bar.close));
  EXPECT_EQ(V(got.back().volume), V(history->Days()[static_cast<size_t>(dayIndex)].bar.volume));

  // No data: a Saturday, a day before the bar range, an unknown code.
  const std::pair<std::string, PackedMinuteStamp> none[] = {
      {in.code, PackedMinuteStamp::Make(2025, 6, 14)},
      {in.code, PackedMinuteStamp::Make(2020, 1, 2)},
      {"XX999", friday},
  };
  // Each no-data case answers with type 2 and four zero bytes rather than a type-31 header.
  for (const auto &[code, day] : none) {
    ASSERT_TRUE(Ask(client_, 31, HistoryTrendBody(in.market, code, day), &reply));
    EXPECT_EQ(reply.type, 2) << code << " " << day.value;
    EXPECT_EQ(reply.Joined(), (std::vector<uint8_t>{0, 0, 0, 0}));
  }
}

TEST_F(HistoryReplies, WeightDataOfSharesOnlyFollowsTheEchoedHeader) {
  const auto *stocks = Market().FindMarket(1000);
  // FindInstrument returns a negative index when the code is absent, so the share must be present
  // for its weight records to be checked.
  const int share = Market().FindInstrument(*stocks, "609002");
  ASSERT_GE(share, 0);
  const Instrument futures = Busiest(2300);
  // Each case pairs an instrument with the number of 36-byte weight records expected. Only the
  // share has any.
  const struct {
    Instrument in;
    size_t records;
  } cases[] = {
      {{1000, share, "609002"}, 3},
      {{1000, 2, stocks->instruments[2].name.code}, 0},  // an index
      {futures, 0},
      {{1000, -1, "609999"}, 0},  // a code the market does not hold
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.in.code);
    ReplyFrames reply;
    ASSERT_TRUE(Ask(client_, 18, WeightBody(c.in.market, c.in.code), &reply));
    ASSERT_EQ(reply.type, 18);
    ASSERT_EQ(reply.bodies.size(), 1u);
    const std::vector<uint8_t> &body = reply.bodies[0];
    // Every reply is a single packet: the 27-byte request echoed, then the records. Indexes,
    // futures and unknown codes get the header alone.
    ASSERT_EQ(body.size(), 27u + 36u * c.records);
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 27), WeightBody(c.in.market, c.in.code));
    if (c.records > 0) {
      // The record bytes must equal the market's weight data for that instrument exactly.
      EXPECT_EQ(std::vector<uint8_t>(body.begin() + 27, body.end()), Market().Weight(c.in.market, c.in.index));
    }
  }
}

}  // namespace history_replies_test
