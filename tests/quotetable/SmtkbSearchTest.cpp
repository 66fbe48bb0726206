// The keyboard wizard's search: stock and futures completions, exact
// matches across the two market passes, pinyin initials, commands,
// indicators, pages, and the 512-instrument and 1024-row caps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quotetable/Smtkb/SmtkbCompletion.h"
#include "tests/quotetable/SmtkbFixture.h"

namespace {

using smtkbtest::SmtkbFixture;
using Strings = std::vector<std::string>;

TEST(SmtkbCompletionTest, StockCodes) {
  EXPECT_EQ(StockCompletions("123"), (Strings{"600123", "000123"}));
  EXPECT_EQ(StockCompletions("0123"), (Strings{"000123", "600123"}));
  for (const char *t : {"12", "12345", "12a", "a123", ""}) EXPECT_TRUE(StockCompletions(t).empty()) << t;
}

TEST(SmtkbCompletionTest, FuturesCodes) {
  struct Case {
    const char *t;
    int year;
    const char *completed;
  };
  const Case cases[] = {
      {"cu5", 2015, "cu15"},       {"cu509", 2015, "cu1509"},   {"CU509", 2015, "CU1509"},
      {"Cu5", 2015, "Cu15"},       {"cu5", 2025, "cu25"},       {"cu5", 2009, "cu05"},
      {"cu50", 2015, "cu150"},     {"cu5090", 2015, "cu15090"},  // lower case: any length
      {"CU5090", 2015, ""},        // upper case: at most five characters
      {"cu", 2015, ""},            {"c5", 2015, ""},            {"cua", 2015, ""},
      {"cu5a", 2015, ""},          {"cu50a", 2015, ""},         {"1u5", 2015, ""},
      {"c15", 2015, ""},
  };
  for (const Case &c : cases) EXPECT_EQ(FuturesCompletion(c.t, c.year), c.completed) << c.t << " " << c.year;
}

struct InstrumentCase {
  const char *typed;
  Strings codes;
  std::vector<int> markets;
};

TEST_F(SmtkbFixture, InstrumentOrder) {
  const InstrumentCase cases[] = {
      // Exact matches lead: the futures markets' (the later market first),
      // then the other markets', then the stock completions, then the rest.
      {"123", {"123", "123", "123", "600123", "000123", "1234"}, {3, 2, 4, 0, 1, 3}},
      {"0123", {"000123", "600123"}, {1, 0}},
      // A completion is listed once, though the scan meets it again.
      {"600", {"600600", "000600", "600123"}, {0, 1, 0}},
      {"12", {"123", "123", "1234", "123"}, {2, 3, 3, 4}},
      // A mapped code begins with the typed text.
      {"AL1", {"AL09"}, {2}},
      {"cu16", {"cu1601"}, {2}},
      // Pinyin initials of the names; digits alone never use them.
      {"hs", {"000300"}, {4}},
      {"HT", {"CU09"}, {2}},
      {"h.3", {"000300"}, {4}},
      {"300", {}, {}},
      {"lwg", {"RB"}, {4}},
  };
  TSmartKB &kb = Make();
  for (const InstrumentCase &c : cases) {
    kb.SearchAll(c.typed);
    EXPECT_EQ(Codes(), c.codes) << c.typed;
    std::vector<int> found;
    for (int i = 0; i < kb.MatchedCount(); ++i) found.push_back(kb.Matched(i).market);
    EXPECT_EQ(found, c.markets) << c.typed;
  }
}

TEST_F(SmtkbFixture, FuturesCompletionFollowsTheLocalYear) {
  TSmartKB &kb = Make();
  kb.SearchAll("cu5");
  EXPECT_EQ(Codes(), (Strings{"CU09"}));  // "cu15" begins the mapped code cu1509
  kb.SearchAll("cu509");
  EXPECT_EQ(Codes(), (Strings{"CU09"}));
  SetYear(2025);
  kb.SearchAll("cu5");
  EXPECT_EQ(Codes(), Strings{});
}

TEST_F(SmtkbFixture, CommandsIndicatorsPagesThenInstruments) {
  SetCommand(0, "1");
  SetCommand(81, "10");
  SetCommand(1, "11");
  SetCommand(74, "18");
  SetCommand(75, "19");
  SetCommand(2, "12", kHotKeyEnter | kHotKeyCtrl);  // not typed with Enter alone
  SetCommand(3, "13", 0);
  SetCommand(4, "", kHotKeyEnter);
  AddIndicators({"MA", "1ST"});
  TSmartKB &kb = Make();
  kb.SearchAll("1");
  EXPECT_EQ(Rows(), (Strings{"0:1", "0:10", "0:11", "0:18", "0:19", "2:1ST", "1:123", "1:123", "1:1234", "1:123"}));
  EXPECT_EQ(kb.Row(1).index, 81);
  EXPECT_EQ(kb.Row(3).index, 74);
  EXPECT_EQ(kb.Row(5).index, 1);
  EXPECT_EQ(kb.CellText(1, 0), "cmd");
  EXPECT_EQ(kb.CellText(1, 5), "about 1ST");
  EXPECT_EQ(kb.CellText(1, 6), "甲");
  EXPECT_EQ(kb.SearchAll(""), 0);
}

TEST_F(SmtkbFixture, IndicatorsCountOverEveryGroup) {
  AddIndicators({"MA", "MACD"}, "g1");
  AddIndicators({"KDJ", "mtm"}, "g2");
  TSmartKB &kb = Make();
  kb.SearchAll("m");
  Strings names;
  std::vector<int> positions;
  for (int i = 0; i < kb.RowCount(); ++i) {
    if (kb.Row(i).type != kSmartKBIndicator) continue;
    names.push_back(kb.CellText(0, i));
    positions.push_back(kb.Row(i).index);
  }
  EXPECT_EQ(names, (Strings{"MA", "MACD", "mtm"}));
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 3}));
}

// A page is offered by its own record's path (page 0 always), and its row
// shows that record.
TEST_F(SmtkbFixture, PageRowsFollowTheirOwnRecord) {
  pages.Append("起始", "");
  pages.Append("甲", "");
  pages.Append("乙", "..\\..\\ZenkUser\\zkpage1.ppg");
  pages.Append("丙", "..\\..\\ZenkUser\\zkpage2.ppg");
  SetCommand(5, ".5");
  TSmartKB &kb = Make();
  kb.SearchAll(".");
  EXPECT_EQ(Rows(), (Strings{"0:.5", "3:.0", "3:.2", "3:.3"}));
  EXPECT_EQ(kb.CellText(1, 1), "页面:起始");
  EXPECT_EQ(kb.CellText(1, 2), "页面:乙");
  EXPECT_EQ(kb.CellText(1, 3), "页面:丙");
  kb.SearchAll(".1");
  EXPECT_EQ(Rows(), Strings{});
  kb.SearchAll(".2");
  ASSERT_EQ(Rows(), (Strings{"3:.2"}));
  EXPECT_EQ(kb.Row(0).index, 2);
}

TEST_F(SmtkbFixture, AtMost512InstrumentsAnd1024Rows) {
  otherNames.clear();
  for (int i = 0; i < 600; ++i) otherNames.push_back(storetest::MakeName(0, ("X" + std::to_string(1000 + i)).c_str(), "x"));
  WriteNames(4, otherNames);
  std::vector<std::string> many;
  for (int i = 0; i < 1000; ++i) many.push_back("X" + std::to_string(i));
  AddIndicators(many);
  TSmartKB &kb = Make();
  EXPECT_EQ(kb.SearchAll("x"), 1024);
  EXPECT_EQ(kb.MatchedCount(), 512);
  EXPECT_EQ(kb.Matched(511).index, 511);
  EXPECT_EQ(kb.Row(999).type, kSmartKBIndicator);
  EXPECT_EQ(kb.Row(1000).type, kSmartKBInstrument);
  EXPECT_EQ(kb.Row(1023).index, 23);
}

}  // namespace
