// The simulator's content without a socket: the served files agree with the
// demo market, the user-market tree and option files name what exists, the
// bar grouping, and the same options always build the same content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/quotesim/SimExchange.h"
#include "tools/simcore/SimMarket.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace sim_market_test {

using namespace quotesim_test;
using quotesim::SimContentOptions;
using quotesim::SimMarket;

namespace {

// Builds one SimMarket with default options on the first call and hands the same instance to every
// later test, since the function-local statics initialise once. The EXPECT inside the lambda also
// runs only once. The EXPECT_TRUE(built) after it runs on every call, so each test that uses a
// failed build is also marked failed.
const SimMarket &Built() {
  static SimMarket market;
  static const bool built = [] {
    std::string error;
    const bool ok = market.Build(SimContentOptions{}, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  EXPECT_TRUE(built);
  return market;
}

// Returns the served file's bytes as a string and records a failure naming the file when it is
// missing. A missing file yields an empty string, so the caller's own comparison fails as well
// instead of crashing on a null pointer.
std::string FileText(const SimMarket &market, const std::string &name) {
  const quotesim::SimFile *file = market.FindFile(name);
  EXPECT_NE(file, nullptr) << name;
  return file == nullptr ? std::string() : std::string(file->bytes.begin(), file->bytes.end());
}

// strnlen reads at most 9 bytes, so a folder name that fills its field with no terminator still
// gives a bounded string.
std::string Folder(const MarketInfoRecord &info) { return std::string(info.folder, strnlen(info.folder, 9)); }

// How far a share count that grew by `factor` may lie from the count before
// times the factor: both counts are rounded to whole shares.
double Rounding(double factor) { return 0.5 * factor + 0.5; }

}  // namespace

TEST(SimMarketContent, CalendarAndSettingFilesMatchTheDemoMarket) {
  const SimMarket &m = Built();
  // Each calendar and setting file is served byte for byte as the plan's text, with no change of
  // line endings or encoding.
  EXPECT_EQ(FileText(m, "holiday.ini"), m.Plan().holidayIni);
  EXPECT_EQ(FileText(m, "exwkday.ini"), m.Plan().extraWorkdayIni);
  EXPECT_EQ(FileText(m, "FridayEx.ini"), m.Plan().fridayIni);
  EXPECT_EQ(FileText(m, "TimeZone.ini"), m.Plan().timeZoneIni);
  // Lookup ignores the case of the name: both spellings return the same file pointer, not just
  // equal content.
  EXPECT_EQ(m.FindFile("fridayex.INI"), m.FindFile("FridayEx.ini"));
  // A name the plan does not produce finds nothing rather than an empty file.
  EXPECT_EQ(m.FindFile("daylight.ini"), nullptr);

  const std::string average = FileText(m, "mktcfgEx.ini");
  // rfind(..., 0) can only match at offset 0, so this checks that the text starts with the section
  // header.
  EXPECT_EQ(average.rfind("[AVGSET]\r\n", 0), 0u);
  // Every planned market's folder appears as a key set to 0 on a CRLF-ended line.
  for (const auto &mp : m.Plan().markets) EXPECT_NE(average.find(Folder(mp.info) + "=0\r\n"), std::string::npos);

  // The weights name every member of the block "沪深300".
  const std::string weights = FileText(m, "hs300w.ini");
  EXPECT_EQ(weights.rfind("[WEIGHT]\r\n", 0), 0u);
  // Block type kBlockTypeIndex with code 2001 is the block whose members the weights file must
  // cover.
  const std::vector<uint8_t> block = m.BlockFile(quotesim::kBlockTypeIndex, 2001);
  // The member count is a 16-bit value at byte 5; the member records follow from byte 9, 23 bytes
  // each, with the code in the first 21 bytes. Member 2, for example, starts at 9 + 2 * 23 = 55.
  const uint16_t members = At<uint16_t>(block, 5);
  ASSERT_GT(members, 0);
  for (uint16_t i = 0; i < members; ++i) {
    // The trailing "=" stops a code from matching only as the beginning of a longer key.
    EXPECT_NE(weights.find(TextAt(block, 9 + 23 * i, 21) + "="), std::string::npos);
  }
}

TEST(SimMarketContent, UserMarketTreeNamesExistingMarketsKindsAndInstruments) {
  const SimMarket &m = Built();
  const quotesim::SimFile *file = m.FindFile("usrmkt.dat");
  ASSERT_NE(file, nullptr);
  ASSERT_GT(file->bytes.size(), quotesim::kUserMarketHeaderSize);
  // After the header the file must hold only whole 93-byte nodes, or Records would misread the
  // last one.
  ASSERT_EQ((file->bytes.size() - quotesim::kUserMarketHeaderSize) % 93, 0u);
  const auto nodes = Records<quotesim::UserMarketNode>(file->bytes, quotesim::kUserMarketHeaderSize);
  // Nodes are checked in file order, so a parent must already be in this map when its child is
  // reached.
  std::map<int16_t, uint8_t> seen;  // id -> type of the nodes before
  std::set<int16_t> markets;
  int counts[3] = {0, 0, 0};
  for (const quotesim::UserMarketNode &n : nodes) {
    SCOPED_TRACE(V(n.id));
    // ASSERT stops the loop at the first duplicate id, which would make the parent checks below
    // meaningless.
    ASSERT_EQ(seen.count(V(n.id)), 0u) << "ids are unique";
    // A parent of -1 marks a root node.
    if (V(n.parent) != -1) {
      ASSERT_EQ(seen.count(V(n.parent)), 1u) << "parents come first";
      EXPECT_EQ(seen[V(n.parent)], 0) << "parents are branches";
    }
    // The type must be 0, 1 or 2; this also keeps the counts index in range.
    ASSERT_LE(n.type, 2);
    ++counts[n.type];
    seen[V(n.id)] = n.type;
    // The name must be non-empty and shorter than its 21-byte field, so it is terminated inside
    // the field.
    EXPECT_GT(strnlen(n.name, 21), 0u);
    EXPECT_LT(strnlen(n.name, 21), 21u);
    // Type 0 nodes are branches and carry no market, so only types 1 and 2 are checked against the
    // plan.
    if (n.type == 0) continue;
    const auto *mp = m.FindMarket(V(n.marketCode));
    ASSERT_NE(mp, nullptr);
    markets.insert(V(n.marketCode));
    // The detail text is read up to 65 bytes or its first zero byte.
    const std::string detail(reinterpret_cast<const char *>(n.detail),
                             strnlen(reinterpret_cast<const char *>(n.detail), 65));
    // A type 2 node names an instrument of its market; FindInstrument returns a negative index
    // when there is none.
    if (n.type == 2) {
      EXPECT_GE(m.FindInstrument(*mp, detail), 0) << detail;
    } else if (detail != "ALLGRP") {
      bool kind = false;
      for (int k = 0; k < mp->info.kindCount; ++k) kind = kind || detail == mp->info.kinds[k].name;
      EXPECT_TRUE(kind) << detail;
    }
  }
  EXPECT_GT(counts[0], 0);
  EXPECT_GT(counts[1], 0);
  EXPECT_GT(counts[2], 0);
  // Every code in the set was found by FindMarket, so equal sizes mean each planned market is
  // named by at least one leaf.
  EXPECT_EQ(markets.size(), m.Plan().markets.size());
}

TEST(SimMarketContent, OptionFilesListTheUnderlyingContractsByMappedCode) {
  const SimMarket &m = Built();
  int files = 0;
  for (const quotesim::SimFile &f : m.Files()) {
    const size_t underscore = f.name.find('_');
    // Only names whose text after the first underscore is exactly option.xml count as option
    // files.
    if (underscore == std::string::npos || f.name.substr(underscore + 1) != "option.xml") continue;
    ++files;
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(f.listed);
    const std::string folder = f.name.substr(0, underscore);
    const demomarket::MarketPlan *market = nullptr;
    for (const auto &mp : m.Plan().markets) {
      // The folder before the underscore must match the folder of a planned market.
      if (Folder(mp.info) == folder) market = &mp;
    }
    ASSERT_NE(market, nullptr);
    std::set<std::string> mapped;
    // Every Item code in the XML must be the mapped code of one of that market's instruments.
    for (const auto &ip : market->instruments) mapped.insert(ip.mapped.code);
    const std::string xml(f.bytes.begin(), f.bytes.end());
    // The Class element names the file's own folder and a fixed timestamp.
    EXPECT_NE(xml.find("<Class Market=\"" + folder + "\" DateTime=\"2025-06-16 15:30:00\"/>"), std::string::npos);
    size_t pos = 0;
    int items = 0;
    while ((pos = xml.find("<Item Code=\"", pos)) != std::string::npos) {
      // Skips the 12 characters of `<Item Code="` so the substring starts at the code and ends at
      // the closing quote.
      pos += 12;
      const std::string code = xml.substr(pos, xml.find('"', pos) - pos);
      EXPECT_EQ(mapped.count(code), 1u) << code;
      ++items;
    }
    EXPECT_GT(items, 0);
  }
  // Exactly three markets get an option file.
  EXPECT_EQ(files, 3);  // SHFE, DCE, CZCE
  // The Zhengzhou file names contracts by their three-digit mapped codes.
  const std::string czce = FileText(m, "CZCE_option.xml");
  EXPECT_NE(czce.find("Code=\"SR"), std::string::npos);
  EXPECT_EQ(czce.find("Code=\"SR2"), std::string::npos);
}

TEST(SimMarketContent, MinuteBarsGroupWithinADay) {
  std::vector<KLineRecord> bars(7);
  for (int i = 0; i < 7; ++i) {
    KLineRecord &b = bars[static_cast<size_t>(i)];
    // The bars fall on minutes 9:01 to 9:07 of one day.
    b.time = PackedMinuteStamp::Make(2025, 6, 16, 9, static_cast<uint32_t>(i + 1));
    b.open = 100 + i;
    b.close = 101 + i;
    // Bar 4 (minute 5) gets a high of 125, so the second group's high must come from that inner
    // bar rather than from its last bar.
    b.high = 105 + (i == 4 ? 20 : i);
    // Bar 1 gets a low of 85, so the first group's low must come from its middle bar.
    b.low = 95 - (i == 1 ? 10 : 0);
    b.volume = i + 1;
    b.amount = 10.0f * static_cast<float>(i + 1);
    b.openInt = 1000 + i;
    b.sideVolume = 1;
    b.otherVolume = static_cast<float>(i);
  }
  // Seven bars in groups of three give groups of 3, 3 and 1 bars; the last, partial group is kept.
  const std::vector<KLineRecord> groups = quotesim::GroupMinuteBars(bars, 3);
  ASSERT_EQ(groups.size(), 3u);
  struct Expect {
    uint32_t minute;
    int32_t open, close, high, low;
    double volume;
    float amount;
    int32_t openInt;
    float side, other;
  };
  // A group takes its open from its first bar and its close, open interest and time from its last
  // bar. It takes the maximum high and the minimum low, and sums volume, amount, side volume and
  // other volume. For bars 0 to 2: high is max(105, 106, 107) = 107, low is min(95, 85, 95) = 85,
  // volume is 1 + 2 + 3 = 6, amount is 60, and other volume is 0 + 1 + 2 = 3.
  const Expect expected[] = {{3, 100, 103, 107, 85, 6, 60, 1002, 3, 3},
                             {6, 103, 106, 125, 95, 15, 150, 1005, 3, 12},
                             {7, 106, 107, 111, 95, 7, 70, 1006, 1, 6}};
  for (size_t g = 0; g < 3; ++g) {
    SCOPED_TRACE(g);
    const KLineRecord &k = groups[g];
    const Expect &e = expected[g];
    EXPECT_EQ(k.time, PackedMinuteStamp::Make(2025, 6, 16, 9, e.minute));
    EXPECT_EQ(V(k.open), e.open);
    EXPECT_EQ(V(k.close), e.close);
    EXPECT_EQ(V(k.high), e.high);
    EXPECT_EQ(V(k.low), e.low);
    EXPECT_EQ(V(k.volume), e.volume);
    EXPECT_EQ(V(k.amount), e.amount);
    EXPECT_EQ(V(k.openInt), e.openInt);
    EXPECT_EQ(V(k.sideVolume), e.side);
    EXPECT_EQ(V(k.otherVolume), e.other);
  }
}

TEST(SimMarketContent, TheSameOptionsBuildTheSameContent) {
  SimContentOptions options;
  // The extra file is marked unlisted; it is still served but kept out of the download list.
  options.extraFiles.push_back({"extra.txt", {'a', 'b'}, false});
  SimMarket a;
  SimMarket b;
  SimMarket other;
  std::string error;
  ASSERT_TRUE(a.Build(options, &error)) << error;
  ASSERT_TRUE(b.Build(options, &error)) << error;
  // The date changes only after a and b are built, so other differs from them only in its date.
  options.date = {2025, 7, 1};
  ASSERT_TRUE(other.Build(options, &error)) << error;

  EXPECT_EQ(a.MarketInfoStream(), b.MarketInfoStream());
  EXPECT_EQ(a.BlockTypes(), b.BlockTypes());
  ASSERT_EQ(a.Files().size(), b.Files().size());
  // Files are compared by position, so their order must also be the same from build to build.
  for (size_t i = 0; i < a.Files().size(); ++i) {
    EXPECT_EQ(a.Files()[i].name, b.Files()[i].name);
    EXPECT_EQ(a.Files()[i].bytes, b.Files()[i].bytes);
  }
  // An unlisted extra file does not appear in sysdnlst.ini but can still be found by name.
  EXPECT_EQ(FileText(a, "sysdnlst.ini").find("extra.txt"), std::string::npos);  // not listed
  EXPECT_EQ(FileText(a, "extra.txt"), "ab");
  for (const int32_t market : {1000, 2001, 2300}) {
    for (const uint8_t period : {quotesim::kPeriodMinute1, quotesim::kPeriodDay}) {
      const auto &x = a.Bars(market, 1, period);
      const auto &y = b.Bars(market, 1, period);
      ASSERT_EQ(x.size(), y.size());
      // memcmp compares the raw records byte for byte, including any padding in KLineRecord.
      EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(KLineRecord)), 0);
    }
    const auto &tx = a.Ticks(market, 1);
    const auto &ty = b.Ticks(market, 1);
    ASSERT_EQ(tx.size(), ty.size());
    EXPECT_EQ(std::memcmp(tx.data(), ty.data(), tx.size() * sizeof(quotesim::WireTick)), 0);
  }
  EXPECT_NE(other.MarketInfoStream(), a.MarketInfoStream());
  // The last daily bar falls on the build date, so the date option moves the end of the bar range.
  EXPECT_EQ(other.Bars(2000, 0, quotesim::kPeriodDay).back().time, PackedMinuteStamp::Make(2025, 7, 1));
  EXPECT_EQ(a.Bars(2000, 0, quotesim::kPeriodDay).back().time, PackedMinuteStamp::Make(2025, 6, 16));
}

TEST(SimMarketContent, SharesCarryADividendABonusAndARightsIssueInTheBarRange) {
  const SimMarket &m = Built();
  size_t shares = 0;
  for (const demomarket::MarketPlan &mp : m.Plan().markets) {
    for (size_t i = 0; i < mp.instruments.size(); ++i) {
      const int index = static_cast<int>(i);
      // An instrument counts as a share when its market is of type 0 and its kind is of type 20.
      const bool share = mp.info.type == 0 && mp.info.kinds[mp.instruments[i].name.kindIndex].type == 20;
      SCOPED_TRACE(mp.instruments[i].name.code);
      EXPECT_EQ(m.IsShare(mp.info.code, index), share);
      const std::vector<quotesim::WeightWire> records = m.WeightRecords(mp.info.code, index);
      const std::vector<uint8_t> bytes = m.Weight(mp.info.code, index);
      // Each weight record takes 36 bytes, and Weight must return exactly the records' own bytes
      // in order.
      ASSERT_EQ(bytes.size(), records.size() * 36);
      // Skips memcmp when there are no records, since data() of an empty vector may be null.
      EXPECT_TRUE(records.empty() || std::memcmp(bytes.data(), records.data(), bytes.size()) == 0);
      if (!share) {
        EXPECT_TRUE(records.empty());
        continue;
      }
      ++shares;
      ASSERT_EQ(records.size(), 3u);
      const quotesim::InstrumentHistory &history = *m.History(mp.info.code, index);
      // The last day of the history is the quote day, and event dates must fall before it.
      const size_t today = history.Days().size() - 1;
      int dividends = 0, bonuses = 0, rightsIssues = 0;
      double total = 0;
      for (size_t k = 0; k < records.size(); ++k) {
        const quotesim::WeightWire &r = records[k];
        SCOPED_TRACE(k);
        // A trading day of the bar range before the quote day, in order.
        const PackedMinuteStamp date = r.date;
        EXPECT_EQ(date.Hour(), 0u);
        EXPECT_EQ(date.Minute(), 0u);
        // DayIndex takes the date as yyyymmdd; for example, 16 June 2025 becomes 20250616.
        const int day = m.DayIndex(date.Year() * 10000 + date.Month() * 100 + date.Day());
        // A day index of at least 1 guarantees a previous day, whose close the price checks use.
        ASSERT_GE(day, 1);
        EXPECT_LT(static_cast<size_t>(day), today);
        if (k > 0) {
          EXPECT_GT(date.value, records[k - 1].date.value);
        }
        EXPECT_EQ(V(r.conversion), 0u);
        EXPECT_EQ(V(r.reserved), 0u);
        // The close of the trading day before the event is the reference price for dividend and
        // rights-price bounds.
        const double close = history.Days()[static_cast<size_t>(day) - 1].bar.close;
        const double before = total;
        // before holds the previous record's total shares and total this record's, so each event
        // is checked against the capital just before it.
        total = V(r.totalShares);
        EXPECT_LE(V(r.tradableShares), V(r.totalShares));
        EXPECT_GT(V(r.tradableShares), 0u);
        if (V(r.dividend) != 0) {
          ++dividends;
          // Each record carries one kind of event: a dividend record has no bonus, no rights and
          // no rights price.
          EXPECT_EQ(V(r.bonus) + V(r.rights) + V(r.rightsPrice), 0u);
          // The dividend field must lie between 1% and 3% of ten times the previous close, with
          // one unit of slack for rounding; a close of 2000 allows 199 to 601.
          EXPECT_GE(V(r.dividend), 10 * close * 0.01 - 1);
          EXPECT_LE(V(r.dividend), 10 * close * 0.03 + 1);
          if (k > 0) {
            EXPECT_EQ(total, before) << "a dividend issues no shares";
          }
        } else if (V(r.bonus) != 0) {
          ++bonuses;
          EXPECT_EQ(V(r.rights) + V(r.rightsPrice), 0u);
          // The bonus is a whole multiple of 10000; bonus / 1e5 is the growth ratio, so 20000
          // means the share count grows by a factor of 1.2.
          EXPECT_EQ(V(r.bonus) % 10000, 0u);
          if (k > 0) {
            // With a factor of 1.2, the tolerance is Rounding(1.2) = 1.1 shares. That is half a
            // share of rounding in the earlier count, scaled by the factor, plus half a share in
            // the new count.
            EXPECT_NEAR(total, before * (1 + V(r.bonus) / 1e5), Rounding(1 + V(r.bonus) / 1e5));
          }
        } else {
          ++rightsIssues;
          EXPECT_GT(V(r.rights), 0u);
          // The rights price lies between 70% and 85% of the previous close, with one unit of
          // slack.
          EXPECT_GE(V(r.rightsPrice), close * 0.7 - 1);
          EXPECT_LE(V(r.rightsPrice), close * 0.85 + 1);
          if (k > 0) {
            // A rights issue grows the capital by rights / 1e5 in the same way as a bonus, with
            // the same tolerance.
            EXPECT_NEAR(total, before * (1 + V(r.rights) / 1e5), Rounding(1 + V(r.rights) / 1e5));
          }
        }
      }
      // Each share gets exactly one event of each kind.
      EXPECT_EQ(dividends, 1);
      EXPECT_EQ(bonuses, 1);
      EXPECT_EQ(rightsIssues, 1);
      // The capital after the last event is the finance record's.
      for (const quotesim::FinanceWire &f : m.Finance(mp.info.code)) {
        // Finance records cover the whole market, so only the one whose index matches this
        // instrument is compared.
        if (V(f.index) == i) {
          EXPECT_NEAR(V(records.back().totalShares), V(f.values[4]), 1.0);
        }
      }
    }
  }
  // The total counts the shares of both share markets.
  EXPECT_EQ(shares, 40u + 36u);  // SHSE2 and SZSE2
}

}  // namespace sim_market_test
