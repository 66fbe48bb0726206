// Ex-rights records: which instruments keep them, the weight file read
// through the instrument path builder, both adjustments of a bar series,
// the events of a time span, their tooltip text and the span a hovered bar
// covers.
#include "chart/Techfm/ExRights.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "tests/market/store/StoreTree.h"

namespace exrights_test {

// Hour and minute default to 0, so Day(y, m, d) is midnight of that day; the span and text cases
// use it as the first stamp of a day and Day(y, m, d, 23, 59) as the last.
PackedMinuteStamp Day(int y, int m, int d, int h = 0, int mi = 0) {
  return PackedMinuteStamp::Make(static_cast<uint32_t>(y), static_cast<uint32_t>(m), static_cast<uint32_t>(d),
                                 static_cast<uint32_t>(h), static_cast<uint32_t>(mi));
}

// Every field defaults to zero, so a case's designated initialisers name only the items it uses
// and all others count as absent.
struct Event {
  PackedMinuteStamp date{};
  uint32_t bonus = 0;
  uint32_t rights = 0;
  uint32_t rightsPrice = 0;
  uint32_t dividend = 0;
  uint32_t conversion = 0;
  uint32_t totalShares = 0;
  uint32_t tradableShares = 0;
};

// The whole record is zeroed first, so fields Event does not carry and any padding start out
// known. Then reserved gets a fixed nonzero marker, which TheWeightFileOfAShare checks after a
// file read to see the field comes through unchanged.
WeightRecord Record(const Event &e) {
  WeightRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  r.date = e.date;
  r.bonus = e.bonus;
  r.rights = e.rights;
  r.rightsPrice = e.rightsPrice;
  r.dividend = e.dividend;
  r.conversion = e.conversion;
  r.totalShares = e.totalShares;
  r.tradableShares = e.tradableShares;
  r.reserved = 0xDEADBEEF;
  return r;
}

// The records keep the order of the events given, and the adjustment and span functions receive
// them in that order.
std::vector<WeightRecord> Records(const std::vector<Event> &events) {
  std::vector<WeightRecord> out;
  for (const Event &e : events) out.push_back(Record(e));
  return out;
}

// A bar whose four prices are all p (other fields tagged to see they stay).
KLineRecord Bar(PackedMinuteStamp t, int32_t p) {
  // Zeroing first leaves every field the lines below do not set at a known value.
  KLineRecord b;
  std::memset(static_cast<void *>(&b), 0, sizeof b);
  b.time = t;
  b.close = b.open = b.high = b.low = p;
  b.volume = 123;
  b.settle = 77;
  return b;
}

// Only closes are compared; the loop in the dividend case checks separately that the other three
// prices moved with the close.
std::vector<int32_t> Closes(const std::vector<KLineRecord> &bars) {
  std::vector<int32_t> out;
  for (const KLineRecord &b : bars) out.push_back(b.close);
  return out;
}

// --- Adjustment --------------------------------------------------------------

TEST(ExRightsAdjustment, OneDividendMovesTheBarsOnTheRightSideOfTheEvent) {
  // 100 price units per 10 shares: 1100 before the day is 1090 in today's
  // terms; 1090 on the day is 1100 in the terms of the first bar.
  const std::vector<WeightRecord> records = Records({{.date = Day(2015, 6, 10), .dividend = 100}});
  struct Case {
    const char *what;
    bool forward;
    std::vector<KLineRecord> bars;
    std::vector<int32_t> closes;
  };
  // The minute case shows the event is judged by day, not by stamp: 14:59 on the 9th moves to 1090
  // while 09:31 on the 10th stays. Backward adjustment is the mirror: bars on or after the event
  // day rise from 1090 to 1100 in the first bar's terms.
  const Case cases[] = {
      {"forward: the day before moves, the day itself stays", true,
       {Bar(Day(2015, 6, 9), 1100), Bar(Day(2015, 6, 10), 1100), Bar(Day(2015, 6, 11), 1100)},
       {1090, 1100, 1100}},
      {"forward: a minute bar late on the day before moves, one early on the day stays", true,
       {Bar(Day(2015, 6, 9, 14, 59), 1100), Bar(Day(2015, 6, 10, 9, 31), 1100)},
       {1090, 1100}},
      {"backward: the day itself moves, the day before stays", false,
       {Bar(Day(2015, 6, 9), 1090), Bar(Day(2015, 6, 10), 1090), Bar(Day(2015, 6, 30), 1090)},
       {1090, 1100, 1100}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The adjustments work in place, so each case copies its bars and starts from the prices it
    // lists.
    std::vector<KLineRecord> bars = c.bars;
    if (c.forward) {
      ApplyForwardAdjustment(bars.data(), static_cast<uint32_t>(bars.size()), records.data(), 1);
    } else {
      ApplyBackwardAdjustment(bars.data(), static_cast<uint32_t>(bars.size()), records.data(), 1);
    }
    EXPECT_EQ(Closes(bars), c.closes);
    // All four prices start equal, so equality afterwards means open, high and low went through
    // the same adjustment as the close, while volume and settle stayed as tagged.
    for (const KLineRecord &b : bars) {
      EXPECT_EQ(b.open, b.close);
      EXPECT_EQ(b.high, b.close);
      EXPECT_EQ(b.low, b.close);
      EXPECT_EQ(static_cast<double>(b.volume), 123);
      EXPECT_EQ(static_cast<int32_t>(b.settle), 77);
    }
  }
}

TEST(ExRightsAdjustment, OnePriceThroughOneEvent) {
  struct Case {
    const char *what;
    Event event;
    int32_t before;  // the price before the event
    int32_t forward;  // in the terms after it
  };
  // Every expectation fits (before × 10 − dividend + rights/10000 × rightsPrice) / (10 + (bonus +
  // rights + conversion)/10000), truncated toward zero. For example, bonus 100000 gives 2000 × 10
  // / 20 = 1000, and the negative case gives (−100 − 5) / 10 = −10.5, which truncates to −10.
  const Case cases[] = {
      {"dividend 1.00 per 10", {.dividend = 100}, 1100, 1090},
      {"10 bonus per 10 halves", {.bonus = 100000}, 2000, 1000},
      {"3 rights per 10 at 5.00", {.rights = 30000, .rightsPrice = 500}, 1000, 884},  // 11500 / 13
      {"5 converted per 10", {.conversion = 50000}, 1500, 1000},
      {"all at once", {.bonus = 20000, .rights = 10000, .rightsPrice = 800, .dividend = 50, .conversion = 20000},
       1400, 983},  // (800 + 14000 - 50) / 15
      {"a negative price truncates toward zero", {.dividend = 5}, -10, -10},  // -105 / 10
  };
  // The forward division drops its remainder (11500 / 13 leaves 884), so the way back is only
  // required to land within one unit of the starting price.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const WeightRecord r = Record(c.event);
    EXPECT_EQ(ForwardAdjustPrice(c.before, r), c.forward);
    // Back through the same event lands within one unit of where it began.
    EXPECT_NEAR(BackAdjustPrice(c.forward, r), c.before, 1);
  }
}

TEST(ExRightsAdjustment, SeveralEventsInTheirOrder) {
  // A dividend, then 10 bonus per 10 a year later.
  const std::vector<WeightRecord> records =
      Records({{.date = Day(2014, 6, 10), .dividend = 200}, {.date = Day(2015, 6, 10), .bonus = 100000}});
  // The middle bar lies on the dividend day, so forward it passes through the bonus only, and
  // backward through the dividend only. The first bar lies before both events, so backward leaves
  // it at 2200.
  std::vector<KLineRecord> bars = {Bar(Day(2014, 1, 2), 2200), Bar(Day(2014, 6, 10), 2200),
                                   Bar(Day(2015, 6, 10), 1000)};
  std::vector<KLineRecord> forward = bars;
  ApplyForwardAdjustment(forward.data(), 3, records.data(), 2);
  // (22000 - 200) / 10 = 2180, then / 2 = 1090; the middle bar only halves.
  EXPECT_EQ(Closes(forward), (std::vector<int32_t>{1090, 1100, 1000}));

  std::vector<KLineRecord> backward = bars;
  ApplyBackwardAdjustment(backward.data(), 3, records.data(), 2);
  // The last bar goes back through the bonus first (2000), then the
  // dividend ((20000 + 200) / 10 = 2020); the middle one through the
  // dividend only.
  EXPECT_EQ(Closes(backward), (std::vector<int32_t>{2200, 2220, 2020}));
}

// Every field is at its unsigned maximum. The backward results stay pinned at the int32 limits
// rather than wrapping.
TEST(ExRightsAdjustment, ExtremeFieldsSaturateInsteadOfOverflowing) {
  const WeightRecord huge = Record({.bonus = 0xFFFFFFFF, .rights = 0xFFFFFFFF, .rightsPrice = 0xFFFFFFFF,
                                    .dividend = 0xFFFFFFFF, .conversion = 0xFFFFFFFF});
  EXPECT_EQ(BackAdjustPrice(INT32_MAX, huge), INT32_MAX);
  EXPECT_EQ(BackAdjustPrice(INT32_MIN, huge), INT32_MIN);
  const WeightRecord dividend = Record({.dividend = 0xFFFFFFFF});
  // A dividend alone stays in range: (0 × 10 − 4294967295) / 10 fits in int32, so no saturation
  // occurs. The field is read as unsigned.
  EXPECT_EQ(ForwardAdjustPrice(0, dividend), -429496729);  // -4294967295 / 10
  EXPECT_EQ(BackAdjustPrice(INT32_MAX, dividend), INT32_MAX);
  // Nothing to adjust, or nothing to adjust with.
  std::vector<KLineRecord> bars = {Bar(Day(2015, 1, 5), 500)};
  // Null records or null bars, each with a nonzero count, must leave everything alone; the bar
  // keeps its close of 500.
  ApplyForwardAdjustment(bars.data(), 1, nullptr, 3);
  ApplyBackwardAdjustment(bars.data(), 1, nullptr, 3);
  ApplyForwardAdjustment(nullptr, 4, &dividend, 1);
  ApplyBackwardAdjustment(nullptr, 4, &dividend, 1);
  EXPECT_EQ(bars[0].close, 500);
}

// --- Events of a span and their text ------------------------------------------------

TEST(ExRightsSpan, WhetherAnEventLiesInTheSpan) {
  // Two records share a date, to cover duplicates.
  const std::vector<WeightRecord> records =
      Records({{.date = Day(2015, 3, 2)}, {.date = Day(2015, 3, 2)}, {.date = Day(2015, 7, 1)}});
  struct Case {
    PackedMinuteStamp from, to;
    bool found;
  };
  // The 00:01 case misses the event at midnight on 1 July, because spans compare whole stamps, not
  // days. The reversed July-to-June span still finds the event on its start date.
  const Case cases[] = {
      {Day(2015, 3, 2), Day(2015, 3, 2), true},           // exactly one day
      {Day(2015, 1, 1), Day(2015, 3, 1, 23, 59), false},  // before the first
      {Day(2015, 3, 3), Day(2015, 6, 30, 23, 59), false},  // between two
      {Day(2015, 6, 1), Day(2015, 7, 1), true},
      {Day(2015, 7, 1, 0, 1), Day(2016, 1, 1), false},    // whole stamps: after the last
      {Day(2015, 7, 1), Day(2015, 6, 1), true},           // a reversed span that starts on an event
      {Day(2015, 5, 1), Day(2015, 4, 1), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.from.value) + ".." + std::to_string(c.to.value));
    EXPECT_EQ(HasExRightsBetween(records.data(), 3, c.from, c.to), c.found);
  }
  EXPECT_FALSE(HasExRightsBetween(nullptr, 0, Day(2000, 1, 1), Day(2100, 1, 1)));
}

// The buffer is one byte longer than the size passed and filled with '#'. That extra byte must
// still be '#' afterwards, so FormatExRightsText writes at most size bytes, terminator included.
// The result is read up to the first zero.
std::string Text(const std::vector<WeightRecord> &records, PackedMinuteStamp from, PackedMinuteStamp to,
                 int decimals = 2, uint32_t divisor = 100, size_t size = kExRightsTextSize, bool *produced = nullptr) {
  std::vector<char> buffer(size + 1, '#');
  const bool made = FormatExRightsText(buffer.data(), size, records.data(), static_cast<uint32_t>(records.size()),
                                       from, to, decimals, divisor);
  if (produced != nullptr) *produced = made;
  EXPECT_EQ(buffer[size], '#') << "written past the size";
  return std::string(buffer.data());
}

TEST(ExRightsText, TheItemsOfARecordInTheirOrder) {
  const PackedMinuteStamp day = Day(2015, 6, 10);
  struct Case {
    const char *what;
    Event event;
    int decimals;
    uint32_t divisor;
    const char *text;
  };
  // The every-item case carries share counts 9 and 8, yet its text ends with the conversion line;
  // the share lines appear only in the cases with no other items. In that case tradable comes
  // before total. Bonus 12346 shows as 1.235, three places of a ten-thousandth. Decimals are
  // clamped to 0..10, and a divisor of 0 acts as 1.
  const Case cases[] = {
      {"a dividend", {.date = day, .dividend = 100}, 2, 100, "除权日 2015-06-10\r\n每10股送红利1.00元"},
      {"every item",
       {.date = day, .bonus = 12346, .rights = 30000, .rightsPrice = 512, .dividend = 75, .conversion = 5000,
        .totalShares = 9, .tradableShares = 8},
       2, 100,
       "除权日 2015-06-10\r\n每10股送1.235股\r\n每10股配3.000股\r\n配股价5.12元\r\n每10股送红利0.75元\r\n"
       "每10股转增0.500股"},
      {"share counts only: tradable before total",
       {.date = day, .totalShares = 250000, .tradableShares = 120000}, 2, 100,
       "除权日 2015-06-10\r\n上市后流通股本120000万股\r\n上市后总股本250000万股"},
      {"only the total", {.date = day, .totalShares = 7}, 2, 100, "除权日 2015-06-10\r\n上市后总股本7万股"},
      {"nothing but the date", {.date = day}, 2, 100, "除权日 2015-06-10"},
      {"three decimals of a thousandth divisor", {.date = day, .rightsPrice = 4321}, 3, 1000,
       "除权日 2015-06-10\r\n配股价4.321元"},
      {"decimals above 10 are shown as 10", {.date = day, .dividend = 1}, 255, 1,
       "除权日 2015-06-10\r\n每10股送红利1.0000000000元"},
      {"negative decimals as none", {.date = day, .dividend = 250}, -3, 100, "除权日 2015-06-10\r\n每10股送红利2元"},
      {"a zero divisor as 1", {.date = day, .dividend = 3}, 1, 0, "除权日 2015-06-10\r\n每10股送红利3.0元"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    bool produced = false;
    // The span runs from midnight to 23:59 of the record's day, so each single record is inside
    // it.
    EXPECT_EQ(Text(Records({c.event}), day, Day(2015, 6, 10, 23, 59), c.decimals, c.divisor, kExRightsTextSize,
                   &produced),
              c.text);
    EXPECT_TRUE(produced);
  }
}

TEST(ExRightsText, TheFirstThreeRecordsOfTheSpan) {
  const std::vector<WeightRecord> records =
      Records({{.date = Day(2014, 1, 6), .dividend = 10}, {.date = Day(2014, 2, 3), .dividend = 20},
               {.date = Day(2014, 3, 3), .dividend = 30}, {.date = Day(2014, 4, 1), .dividend = 40},
               {.date = Day(2014, 5, 5), .dividend = 50}});
  // Five records lie in 2014 and four fall in this span, but only the first three are written,
  // each block separated by an empty line.
  EXPECT_EQ(Text(records, Day(2014, 2, 1), Day(2014, 12, 31)),
            "除权日 2014-02-03\r\n每10股送红利0.20元\r\n\r\n"
            "除权日 2014-03-03\r\n每10股送红利0.30元\r\n\r\n"
            "除权日 2014-04-01\r\n每10股送红利0.40元");
  // The span's ends are included.
  EXPECT_EQ(Text(records, Day(2014, 1, 6), Day(2014, 2, 3)),
            "除权日 2014-01-06\r\n每10股送红利0.10元\r\n\r\n除权日 2014-02-03\r\n每10股送红利0.20元");
  bool produced = true;
  // Feb 4..Mar 2 lies between two records and 2015 lies after all of them. Both give an empty text
  // and report that nothing was produced.
  EXPECT_EQ(Text(records, Day(2014, 2, 4), Day(2014, 3, 2), 2, 100, kExRightsTextSize, &produced), "");
  EXPECT_FALSE(produced);
  EXPECT_EQ(Text(records, Day(2015, 1, 1), Day(2015, 2, 1), 2, 100, kExRightsTextSize, &produced), "");
  EXPECT_FALSE(produced);
}

TEST(ExRightsText, APieceThatDoesNotFitEndsTheText) {
  const std::vector<WeightRecord> records =
      Records({{.date = Day(2014, 1, 6), .dividend = 10, .conversion = 20000}});
  const std::string whole = "除权日 2014-01-06\r\n每10股送红利0.10元\r\n每10股转增2.000股";
  const size_t dateLine = std::strlen("除权日 2014-01-06\r\n");
  const size_t dividendLine = std::strlen("每10股送红利0.10元\r\n");
  struct Case {
    size_t size;
    std::string text;
  };
  // The expectations show each piece needs room for its own line break and the zero. The whole
  // text needs whole.size() + 3, and at + 2 its last line is dropped. The line break after the
  // last piece that fits is not kept. A size of dateLine cannot hold even the date line and its
  // zero, so nothing is written.
  const Case cases[] = {
      {whole.size() + 3, whole},                                   // everything and the zero
      {whole.size() + 2, whole.substr(0, dateLine + dividendLine - 2)},  // the last line does not fit
      {dateLine + dividendLine + 1, whole.substr(0, dateLine + dividendLine - 2)},
      {dateLine + dividendLine, whole.substr(0, dateLine - 2)},
      {dateLine, ""},
      {1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    bool produced = false;
    EXPECT_EQ(Text(records, Day(2014, 1, 6), Day(2014, 1, 6), 2, 100, c.size, &produced), c.text);
    EXPECT_EQ(produced, !c.text.empty());
  }
  // A null buffer produces nothing.
  EXPECT_FALSE(FormatExRightsText(nullptr, 10, records.data(), 1, Day(2014, 1, 6), Day(2014, 1, 6), 2, 100));
}

// --- The span of a hovered bar -------------------------------------------------------

TEST(ExRightsTipSpan, BarsWithinThreePixelsOfTheMouse) {
  // The day axis skips 5 and 7–8 March. The minute axis has a bar at 23:59, whose next minute is
  // midnight of the next day.
  const std::vector<uint32_t> days = {Day(2015, 3, 2).value, Day(2015, 3, 3).value, Day(2015, 3, 4).value,
                                      Day(2015, 3, 6).value, Day(2015, 3, 9).value};
  const std::vector<uint32_t> minutes = {Day(2015, 3, 2, 9, 59).value, Day(2015, 3, 2, 10, 5).value,
                                         Day(2015, 3, 2, 23, 59).value, Day(2015, 3, 3, 9, 0).value};
  struct Case {
    const char *what;
    const std::vector<uint32_t> *axis;
    uint32_t hover;
    double step;
    bool dayBased;
    PackedMinuteStamp from, to;
  };
  // The span runs from just after the bar before the covered ones to the end of the last covered
  // bar. Steps of 8 and 6 pixels cover only the hovered bar. A step of 1.5 covers 3 / 1.5 = 2 bars
  // on each side, so hover 2 spans indices 0..4. A step of 1 at hover 4 reaches back to index 1,
  // so the span starts the day after index 0, 3 March.
  const Case cases[] = {
      {"the first day bar covers everything up to its day", &days, 0, 8, true, Day(2015, 3, 2),
       Day(2015, 3, 2, 23, 59)},
      {"a day bar from the day after the bar before it", &days, 3, 8, true, Day(2015, 3, 5),
       Day(2015, 3, 6, 23, 59)},
      {"bars 1.5 pixels apart: two on each side", &days, 2, 1.5, true, Day(2015, 3, 2),
       Day(2015, 3, 9, 23, 59)},
      {"the newest position ends the span", &days, 4, 1, true, Day(2015, 3, 3), Day(2015, 3, 9, 23, 59)},
      {"a minute bar from the minute after the one before", &minutes, 1, 6, false, Day(2015, 3, 2, 10, 0),
       Day(2015, 3, 2, 10, 5)},
      {"23:59 before it: from midnight", &minutes, 3, 6, false, Day(2015, 3, 3), Day(2015, 3, 3, 9, 0)},
      {"the first minute bar from its own time", &minutes, 0, 6, false, Day(2015, 3, 2, 9, 59),
       Day(2015, 3, 2, 9, 59)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PackedMinuteStamp from, to;
    ASSERT_TRUE(ExRightsTipSpan(c.hover, c.step, c.axis->data(), static_cast<uint32_t>(c.axis->size()), c.dayBased,
                                from, to));
    EXPECT_EQ(from.value, c.from.value);
    EXPECT_EQ(to.value, c.to.value);
  }
  PackedMinuteStamp from, to;
  // Hover index 5 is past the five bars, and a null axis has none; both fail.
  EXPECT_FALSE(ExRightsTipSpan(5, 8, days.data(), 5, true, from, to));
  EXPECT_FALSE(ExRightsTipSpan(0, 8, nullptr, 0, true, from, to));
  // A step of 0 counts as bars too wide to share the three pixels.
  ASSERT_TRUE(ExRightsTipSpan(2, 0, days.data(), 5, true, from, to));
  // With only the hovered bar covered, the span starts the day after 3 March.
  EXPECT_EQ(from.value, Day(2015, 3, 4).value);
}

// --- Records in memory and the weight file --------------------------------------------

TEST(ExRightsRecords, WholeRecordsIntoABlockThatIsKeptWhileLargeEnough) {
  const std::vector<WeightRecord> source = Records({{.date = Day(2015, 1, 5), .dividend = 1},
                                                    {.date = Day(2015, 2, 5), .dividend = 2},
                                                    {.date = Day(2015, 3, 5), .dividend = 3}});
  // The trailing "tail" is shorter than a record, so only whole records are taken. The count
  // starts at 99 to show it is overwritten.
  std::string bytes = storetest::Bytes(source) + "tail";  // a part record at the end is not one
  WeightRecord *records = nullptr;
  uint32_t count = 99;
  StoreWeightRecords(bytes.data(), bytes.size(), records, count);
  ASSERT_EQ(count, 3u);
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(std::memcmp(records, source.data(), 3 * sizeof(WeightRecord)), 0);
  // The block has room for kWeightSpareRecords more records than it holds.
  EXPECT_GE(MemSize(records), (3 + kWeightSpareRecords) * sizeof(WeightRecord));

  const WeightRecord *block = records;
  // Fewer records fit in the block already held, so the same pointer comes back.
  StoreWeightRecords(bytes.data(), 2 * sizeof(WeightRecord) + 35, records, count);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(records, block);

  // 35 bytes are less than one record, so the count is 0; the same holds for null data with a
  // nonzero size.
  StoreWeightRecords(bytes.data(), 35, records, count);
  EXPECT_EQ(count, 0u);
  StoreWeightRecords(nullptr, 360, records, count);
  EXPECT_EQ(count, 0u);

  std::string many;
  for (int i = 0; i < 40; ++i) many += storetest::Bytes(source);
  // 120 records exceed the block, so it grows, again keeping the spare room.
  StoreWeightRecords(many.data(), many.size(), records, count);
  EXPECT_EQ(count, 120u);
  EXPECT_GE(MemSize(records), (120 + kWeightSpareRecords) * sizeof(WeightRecord));
  EXPECT_EQ(records[119].dividend, 3u);
  // Freeing also resets both the pointer and the count, which TearDown relies on.
  FreeWeightRecords(records, count);
  EXPECT_EQ(records, nullptr);
  EXPECT_EQ(count, 0u);
}

// The standard test markets with the shares of SH as kind type 20, and one
// more SH instrument whose code tries to leave the data folder.
class ExRightsFileTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Kind 1 of market 0 and kind 0 of market 2 get type 20. The appended name, with a code
    // holding "..", becomes instrument 3 of market 0.
    markets[0].kinds[1].type = 20;
    markets[2].kinds[0].type = 20;
    std::vector<StkNameRecord> names = storetest::StandardNames(0);
    names.push_back(storetest::MakeName(1, "..\\cfg\\X", "escape"));
    WriteTable(0, "nametbl", storetest::Bytes(names));
    ASSERT_TRUE(Load());
  }
  void TearDown() override {
    // Frees whatever the test read, so each test may leave records behind.
    FreeWeightRecords(records, count);
    StoreTest::TearDown();
  }

  WeightRecord *records = nullptr;
  uint32_t count = 0;
};

TEST_F(ExRightsFileTest, WhichInstrumentsKeepRecords) {
  struct Case {
    const char *what;
    STKPTR instrument;
    bool keeps;
  };
  // A kind of type 20 alone does not keep records; the share in market 0 does, while the same kind
  // type in market 2 does not.
  const Case cases[] = {
      {"a share of a type-0 market", STKPTR(0, 1), true},
      {"an index of the same market", STKPTR(0, 0), false},
      {"a future", STKPTR(1, 1), false},
      {"a kind of type 20 in a market of another type is not enough", STKPTR(2, 0), false},
      {"no instrument", STKPTR(), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HasExRightsRecords(c.instrument), c.keeps);
  }
}

TEST_F(ExRightsFileTest, TheWeightFileOfAShare) {
  const std::vector<WeightRecord> source =
      Records({{.date = Day(2014, 6, 10), .dividend = 200}, {.date = Day(2015, 6, 10), .bonus = 100000}});
  // The two extra bytes after the records are not a whole record and are dropped. The built path
  // is relative, going up one folder into data.
  tree.Write("Zenk/data/SH/weight/600000.wgt", storetest::Bytes(source) + "xx");
  EXPECT_EQ(ExRightsFilePath(STKPTR(0, 1)), "..\\data\\SH\\weight\\600000.wgt");
  ASSERT_TRUE(ReadExRightsFile(STKPTR(0, 1), records, count));
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(records[1].bonus, 100000u);
  EXPECT_EQ(records[0].reserved, 0xDEADBEEFu);

  // Another share without a file: no records, and still a success.
  EXPECT_TRUE(ReadExRightsFile(STKPTR(0, 2), records, count));
  EXPECT_EQ(count, 0u);
  // No instrument: failure.
  EXPECT_FALSE(ReadExRightsFile(STKPTR(), records, count));
  EXPECT_EQ(count, 0u);
}

TEST_F(ExRightsFileTest, ACodeThatLeavesTheDataFolderReadsNothing) {
  const STKPTR escape(0, 3);
  ASSERT_NE(escape.GetNameRecord(), nullptr);
  ASSERT_STREQ(escape.GetNameRecord()->code, "..\\cfg\\X");
  // Where the joined path would lead.
  tree.Write("Zenk/data/SH/cfg/X.wgt", storetest::Bytes(Records({{.date = Day(2015, 1, 5), .dividend = 1}})));
  EXPECT_EQ(ExRightsFilePath(escape), "");
  EXPECT_TRUE(ReadExRightsFile(escape, records, count));
  EXPECT_EQ(count, 0u);
}

}  // namespace exrights_test
