// The page maker: the pages described in tools/runtree/pages.txt, built in
// a program tree with the demo market and written by the tool's code, read
// back through the views' reader with the kinds, instruments and split tree
// described; files the tree has are kept; bad descriptions are refused with
// the line named.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexGroup.h"
#include "formula/store/ZkIndexManager.h"
#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "tests/market/store/StoreTree.h"
#include "tests/support/ProgramTree.h"
#include "tools/demomarket/DemoMarket.h"
#include "tools/pagemaker/PageBuilder.h"
#include "tools/pagemaker/PageDescription.h"
#include "tools/pagemaker/PageFiles.h"
#include "views/pagefile/PageFileStore.h"
#include "views/records/ViewKinds.h"
#include "TestPaths.h"

namespace page_maker_test {

namespace {

using pagemaker::PageRecipe;

// Reads the runtree's description file, found relative to ZK_TEST_DATA, so that the tests parse
// the same text the page maker tool reads.
std::string DescribedPages() { return ReadHostFile(std::string(ZK_TEST_DATA) + "/../../tools/runtree/pages.txt"); }

// The split tree below node as text: a split as across(first,second) or
// down(first,second) with its children's sides and ratios checked, a pane
// as its kind.
std::string Shape(const PageImage &image, int node) {
  // Uses at() on every index, so a child or pane index outside its vector throws and fails the
  // test instead of reading past the array.
  const PageImageNode &n = image.nodes.at(static_cast<size_t>(node));
  // A node with a pane index of 0 or more is a leaf and prints as the decimal text of its view
  // kind, which is why the expected shapes are built from std::to_string of the kind constants.
  if (n.pane >= 0) return std::to_string(image.panes.at(static_cast<size_t>(n.pane)).attr.Attr.Kind);
  const PageImageNode &a = image.nodes.at(static_cast<size_t>(n.first));
  const PageImageNode &b = image.nodes.at(static_cast<size_t>(n.second));
  // Sides 1 and 2 on the first and second child make an across split, and 3 and 4 make a down
  // split. Any other pair fails the check but still prints "?" so that the rest of the tree
  // appears in the message.
  const bool across = a.side == 1 && b.side == 2;
  const bool down = a.side == 3 && b.side == 4;
  EXPECT_TRUE(across || down) << "sides " << a.side << " and " << b.side;
  // The two children share the parent's space, so their ratios must add up to 1 within 1e-6, as
  // with 0.5 and 0.5, or 0.3 and 0.7.
  EXPECT_NEAR(a.ratio + b.ratio, 1.0f, 1e-6f);
  // Walks the first child before the second, so a quote table above a trend/K-line pair prints as
  // down(q,across(t,k)) with the kinds' numbers in place of the letters.
  return std::string(across ? "across" : down ? "down" : "?") + "(" + Shape(image, n.first) + "," +
         Shape(image, n.second) + ")";
}

// Panes of an image in pre-order.
void Panes(const PageImage &image, int node, std::vector<const PaneRecords *> *out) {
  // The pointers point into image.panes, so the caller must keep the PageFileContents alive while
  // it uses them.
  const PageImageNode &n = image.nodes.at(static_cast<size_t>(node));
  if (n.pane >= 0) {
    out->push_back(&image.panes.at(static_cast<size_t>(n.pane)));
    return;
  }
  // Visits the first child before the second, the same order Shape uses, so the i-th pointer
  // belongs to the i-th leaf in the shape text.
  Panes(image, n.first, out);
  Panes(image, n.second, out);
}

// Gives the empty string when the handle has no name record, so that a failed comparison prints a
// readable value rather than dereferencing null.
std::string CodeOf(const STKPTR &instrument) {
  const StkNameRecord *record = instrument.GetNameRecord();
  return record != nullptr ? record->code : "";
}

// Each test gets a fresh program tree with the trading settings and a written demo market, the
// market data loaded through TDataIO, and two indicators registered. TearDown undoes these steps
// in the reverse order.
class PageMakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resets the market load hooks to a default-built set before loading, so hooks left behind by
    // another test do not act on this load.
    GetMarketLoadHooks() = MarketLoadHooks{};
    SetUserFolder("..\\..\\ZenkUser\\");
    tree_.Write("Zenk/cfg/Trading.ini", storetest::TradingIni());
    std::string error;
    // Saturday 12 December 2026: the nearest contracts are January's.
    ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 12, &error)) << error;
    // Built only after the demo market files are written. Succeeded() is asserted next, so a
    // failed load stops the test before any page is made.
    markets_ = std::make_unique<TDataIO>();
    ASSERT_TRUE(markets_->Succeeded());
    AddIndicators();
  }
  void TearDown() override {
    // Empties the indicator manager, drops the loaded markets and clears the market tables, so
    // state from this test does not reach the next SetUp.
    GetZkIndexManager().Clear();
    markets_.reset();
    ClearMarketTables();
  }

  // The K-line chart's default panes need their indicators in the store.
  static void AddIndicators() {
    // Builds one group named "test" that holds a VOL index and a MACD index, both with flags 0,
    // and registers it with the manager that TearDown clears.
    auto *group = new CZkIndexGroup;
    group->SetName("test");
    for (const char *name : {"VOL", "MACD"}) {
      auto *index = new CZkIndex;
      // Copies at most sizeof name - 1 bytes, and the short names used here fit together with
      // their terminator.
      std::strncpy(index->name, name, sizeof index->name - 1);
      index->flags = 0;
      group->AddIndex(index);
    }
    GetZkIndexManager().AddGroup(group);
  }

  // A parse failure is reported with its message but does not end the test; the test goes on with
  // whatever pages were filled in.
  static std::vector<PageRecipe> Parse(const std::string &text) {
    std::vector<PageRecipe> pages;
    std::string error;
    EXPECT_TRUE(pagemaker::ParseDescription(text, &pages, &error)) << error;
    return pages;
  }

  // Takes the path as the program names it, relative and with backslashes, and expects the views'
  // reader to report kLoaded for it.
  static PageFileContents ReadBack(const std::string &path) {
    PageFileContents contents;
    EXPECT_EQ(LoadPageFileImage(path.c_str(), &contents), PageLoadResult::kLoaded) << path;
    return contents;
  }

  ProgramTree tree_;
  std::unique_ptr<TDataIO> markets_;
};

TEST_F(PageMakerTest, TheDescribedPagesReadBackWithTheirNamesKindsAndTrees) {
  const std::vector<PageRecipe> pages = Parse(DescribedPages());
  pagemaker::WriteCounts counts;
  std::string error;
  // None of the described pages exists in a fresh tree, so each one is written: five written and
  // none kept.
  ASSERT_TRUE(pagemaker::WriteMissingPages(pages, &counts, &error)) << error;
  EXPECT_EQ(counts.written, 5);
  EXPECT_EQ(counts.kept, 0);

  // The kinds as text, used to build the expected shapes in the same form that Shape prints.
  const std::string quotes = std::to_string(kViewQuoteTable), trend = std::to_string(kViewTrend),
                    kline = std::to_string(kViewKLine), news = std::to_string(kViewNews),
                    options = std::to_string(kViewOptionBoard);
  struct Case {
    const char *file;  // in the tree
    const char *path;  // as the program names it
    const char *name;
    std::string shape;
  };
  // Default.ppg is opened as "..\\CFG\\Default.ppg" while the tree holds "cfg", so the load is
  // expected to succeed whatever the letter case of the folder.
  const Case cases[] = {
      {"Zenk/cfg/derare0.diz", "..\\cfg\\derare0.diz", "综合行情",
       "down(" + quotes + ",across(" + trend + "," + kline + "))"},
      {"Zenk/cfg/Default.ppg", "..\\CFG\\Default.ppg", "默认页面", "down(" + quotes + "," + kline + ")"},
      {"Zenk/cfg/zkpage1.ppg", "..\\cfg\\zkpage1.ppg", "四图组合",
       "down(across(" + kline + "," + kline + "),across(" + kline + "," + kline + "))"},
      {"Zenk/cfg/zkpage2.ppg", "..\\cfg\\zkpage2.ppg", "行情资讯",
       "down(across(" + quotes + "," + news + ")," + trend + ")"},
      {"Zenk/cfg/zkpage3.ppg", "..\\cfg\\zkpage3.ppg", "期权报价", "down(" + options + "," + kline + ")"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(tree_.Exists(c.file));
    const PageFileContents page = ReadBack(c.path);
    // Each written page is expected to carry version 16, the same version that PaneRecordsSize and
    // UpgradePaneRecords accept.
    EXPECT_EQ(page.version, 16);
    EXPECT_EQ(std::string(page.name), c.name);
    ASSERT_FALSE(page.image.nodes.empty());
    // The top node spans the page, as a new page's one pane does.
    EXPECT_EQ(page.image.nodes[0].side, 1);
    EXPECT_FLOAT_EQ(page.image.nodes[0].ratio, 1.0f);
    // While building the text, Shape also checks every split's sides and ratios.
    EXPECT_EQ(Shape(page.image, 0), c.shape);
  }
}

TEST_F(PageMakerTest, ThePanesCarryTheDescribedInstrumentsAndTheirKindsDefaults) {
  pagemaker::WriteCounts counts;
  std::string error;
  ASSERT_TRUE(pagemaker::WriteMissingPages(Parse(DescribedPages()), &counts, &error)) << error;

  // Four K-line charts: the nearest contract of each product, the day
  // period of the defaults but where one is given, the default panes.
  const PageFileContents charts = ReadBack("..\\cfg\\zkpage1.ppg");
  std::vector<const PaneRecords *> panes;
  // The layout is down(across(k,k),across(k,k)), so the pre-order walk yields the first split's
  // two panes and then the second split's two, four in all.
  Panes(charts.image, 0, &panes);
  ASSERT_EQ(panes.size(), 4u);
  const struct {
    const char *code;
    int period;
  } wanted[] = {{"au2702", 8}, {"m2701", 8}, {"SR2701", 8}, {"IF2612", 5}};
  for (size_t i = 0; i < panes.size(); ++i) {
    SCOPED_TRACE(wanted[i].code);
    const VIEW_ATTR_15 &attr = panes[i]->attr.Attr;
    EXPECT_EQ(CodeOf(attr.Instrument), wanted[i].code);
    EXPECT_EQ(attr.Period, wanted[i].period);
    EXPECT_EQ(attr.PaneCount, 3);
    // Pane 0's indicator is not checked. Panes 1 and 2 use the VOL and MACD indexes that
    // AddIndicators registered.
    EXPECT_STREQ(attr.PaneIndicators[1], "VOL");
    EXPECT_STREQ(attr.PaneIndicators[2], "MACD");
    // Both the attribute record and the data record carry the pane count and the indicators, and
    // both copies must agree.
    EXPECT_EQ(panes[i]->data.PaneCount, 3);
    EXPECT_STREQ(panes[i]->data.PaneIndicators[2], "MACD");
  }

  // The start page: the quote table with its default columns, the charts
  // below on the nearest copper contract.
  const PageFileContents start = ReadBack("..\\cfg\\derare0.diz");
  panes.clear();
  Panes(start.image, 0, &panes);
  ASSERT_EQ(panes.size(), 3u);
  // Sixteen columns and a TopRowOrN of -1 are the quote table defaults that QuoteTableDefaults
  // also expects from DefaultViewAttr.
  EXPECT_EQ(panes[0]->attr.Attr.ColumnCount, 16);
  EXPECT_EQ(panes[0]->attr.Attr.TopRowOrN, -1);
  EXPECT_EQ(panes[0]->data.ColumnCount, 16);
  // Both chart panes below the quote table are expected on the same nearest copper contract.
  EXPECT_EQ(CodeOf(panes[1]->attr.Attr.Instrument), "cu2701");
  EXPECT_EQ(CodeOf(panes[2]->attr.Attr.Instrument), "cu2701");
}

TEST_F(PageMakerTest, FilesTheTreeHasAreKept) {
  // The first file sits under its own name and the second under different letter case, and both
  // count as already present.
  tree_.Write("Zenk/cfg/zkpage2.ppg", "mine");
  tree_.Write("Zenk/cfg/DeRare0.DIZ", "shipped");
  pagemaker::WriteCounts counts;
  std::string error;
  ASSERT_TRUE(pagemaker::WriteMissingPages(Parse(DescribedPages()), &counts, &error)) << error;
  // Two pages are kept, so only the other three of the five described pages are written, and the
  // kept files' contents stay as they were.
  EXPECT_EQ(counts.written, 3);
  EXPECT_EQ(counts.kept, 2);
  EXPECT_EQ(tree_.Read("Zenk/cfg/zkpage2.ppg"), "mine");
  EXPECT_EQ(tree_.Read("Zenk/cfg/DeRare0.DIZ"), "shipped");
  // The existing file is matched without regard to case, and no lower-case copy is written beside
  // it.
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/derare0.diz"));
}

TEST_F(PageMakerTest, AnInstrumentTheTreeLacksStopsTheRunWithItsLine) {
  // The trend pane on the fourth description line names a product that the demo market lacks.
  const std::vector<PageRecipe> pages =
      Parse("page ..\\cfg\\zkpage1.ppg a\nsplit across 0.5\n  pane kline instrument=DCE:c\n"
            "  pane trend instrument=SHFE:zz\n");
  // A product is matched whole: c is not the first cs contract.
  EXPECT_EQ(CodeOf(pagemaker::FindDescribedInstrument("DCE", "c")), "c2701");
  EXPECT_EQ(CodeOf(pagemaker::FindDescribedInstrument("SHSE", "000300")), "000300");
  EXPECT_EQ(CodeOf(pagemaker::FindDescribedInstrument("SHSE", "")), "000001");
  // An unknown exchange gives a handle that is not valid rather than throwing or failing.
  EXPECT_FALSE(pagemaker::FindDescribedInstrument("NONE", "").IsValid());
  pagemaker::WriteCounts counts;
  std::string error;
  // The whole run fails before anything is written, so zkpage1 is not created even though its
  // first pane resolves.
  EXPECT_FALSE(pagemaker::WriteMissingPages(pages, &counts, &error));
  EXPECT_NE(error.find("line 4"), std::string::npos) << error;
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/zkpage1.ppg"));
}

// Each error message must contain the given phrase, including the line number where one is given.
// A split with one child lacks a part, ratios of 0 and 1 and trailing text are refused, a path
// that differs only in case counts as the same page, and an overlong name is refused.
TEST(PageDescriptionTest, BadDescriptionsAreRefusedNamingTheLine) {
  const struct {
    const char *text;
    const char *says;
  } cases[] = {
      {"", "line 1: no page described"},
      {"pane quotes\n", "line 1: a node before the first page line"},
      {"page ..\\cfg\\zkpage1.ppg a\nsplit down 0.5\npane quotes\n", "lacks a part"},
      {"page ..\\cfg\\zkpage1.ppg a\npane quotes\npane trend\n", "line 3: the page's tree is already whole"},
      {"page ..\\cfg\\zkpage1.ppg a\nsplit down 1\n", "line 2: the ratio"},
      {"page ..\\cfg\\zkpage1.ppg a\nsplit down 0\n", "line 2: the ratio"},
      {"page ..\\cfg\\zkpage1.ppg a\nsplit down 0.5x\n", "line 2: the ratio"},
      {"page ..\\cfg\\zkpage1.ppg a\nsplit sideways 0.5\n", "line 2: split across or down"},
      {"page ..\\cfg\\zkpage1.ppg a\npane chart\n", "line 2: unknown pane kind"},
      {"page ..\\cfg\\zkpage1.ppg a\npane trend period=8\n", "line 2: only a K-line chart"},
      {"page ..\\cfg\\zkpage1.ppg a\npane kline period=15\n", "line 2: the period"},
      {"page ..\\cfg\\zkpage1.ppg a\npane kline instrument=SHFE:\n", "line 2: instrument="},
      {"page ..\\cfg\\zkpage1.ppg a\npane kline colour=red\n", "line 2: unknown pane attribute"},
      {"page ..\\..\\ZenkUser\\zkpage1.ppg a\npane quotes\n", "line 1: not a page that comes with"},
      {"page ..\\cfg\\other.ppg a\npane quotes\n", "line 1: not a page that comes with"},
      {"page ..\\cfg\\zkpage1.ppg a\npane quotes\npage ..\\CFG\\ZKPAGE1.ppg b\npane quotes\n",
       "line 3: the page is described twice"},
      {"page ..\\cfg\\zkpage1.ppg aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\npane quotes\n",
       "line 1: the page name"},
      {"frame 1\n", "line 1: unknown keyword"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<PageRecipe> pages;
    std::string error;
    EXPECT_FALSE(pagemaker::ParseDescription(c.text, &pages, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace

}  // namespace page_maker_test
