// The quote table in the main window: the view factory builds it for its
// kind and for kinds without a view class on a switch, the tab commands and
// the fast-change repaint reach the active table, the grid-lines item and
// the quote button are the window's, and the snapshot shows each table.
#include <memory>

#include "frame/StateDump.h"
#include "frame/main/MainformGlobals.h"
#include "net/info/InfoReplies.h"
#include "quotetable/ColumnSets.h"
#include "quotetable/Reptform/Reptform.h"
#include "tests/quotetable/ScriptedQuoteTableHost.h"
#include "frame/main/MainformViews.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "views/helpers/ChooseBlock.h"

namespace quotewiring {

// A chooser the user leaves without a choice; counts its showings.
class LeftChooser : public BlockChooser {
 public:
  explicit LeftChooser(int *shown) : shown_(shown) {}
  void ShowModal() override { ++*shown_; }
  bool Chosen() const override { return false; }
  uint16_t ChosenId() const override { return 0; }

 private:
  int *shown_;
};

class QuoteTableWiring : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    RegisterQuoteTableView();
  }
  void TearDown() override {
    FrameTest::TearDown();
    FreeColumnSets();
  }

  // The page's one pane switched to a view of the kind.
  TMultiViewChild *SwitchTo(uint16_t kind) {
    VIEW_ATTR_15 attr = AttrOf(kind, STKPTR(recordstest::kSH, 1));
    TMultiViewChild *made = page->CreatePaneView(page->ActivePane->Node, attr, false, 1, false);
    made->Activate();
    Pump();
    return made;
  }
};

TEST_F(QuoteTableWiring, TheFactoryBuildsQuoteTablesForTheirKindAndUnknownKinds) {
  for (uint16_t kind : {kViewQuoteTable, static_cast<uint16_t>(9000)}) {
    TMultiViewChild *made = SwitchTo(kind);
    auto *table = dynamic_cast<TReport *>(made);
    ASSERT_NE(table, nullptr) << kind;
    EXPECT_EQ(table->Attr.Kind, kViewQuoteTable);
  }
  // A kind with a view class keeps it.
  EXPECT_EQ(dynamic_cast<TReport *>(SwitchTo(kViewKLine)), nullptr);
}

// Commands 63 and 64 reach the active quote table (添加板块, 关闭板块), and
// nothing on a chart.
TEST_F(QuoteTableWiring, TabCommandsReachTheActiveQuoteTable) {
  auto *table = dynamic_cast<TReport *>(SwitchTo(kViewQuoteTable));
  ASSERT_NE(table, nullptr);
  // The program's own view host, with the commands it is given seen.
  class SeenViews : public MainformViews {
   public:
    using MainformViews::MainformViews;
    std::vector<std::pair<TMultiViewChild *, int>> seen;
    void ViewCommand(TMultiViewChild *pane, int code) override {
      seen.push_back({pane, code});
      MainformViews::ViewCommand(pane, code);
    }
  };
  // The main window hosts the tables; here a stand-in host whose block
  // chooser the user leaves.
  EXPECT_NE(TReport::MainHost, nullptr);
  ScriptedQuoteTableHost tables;
  SeenViews seenViews(*frame);
  frame->SetViewHost(&seenViews);
  const std::vector<std::pair<TMultiViewChild *, int>> &seen = seenViews.seen;
  int shown = 0;
  tables.openBlockChooser = [&shown] { return std::make_unique<LeftChooser>(&shown); };
  frame->ExecuteCommand(63);
  EXPECT_EQ(shown, 1);
  frame->ExecuteCommand(64);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(static_cast<TMultiViewChild *>(table), 63));
  EXPECT_EQ(seen[1], std::make_pair(static_cast<TMultiViewChild *>(table), 64));
  // On a chart the same codes do nothing.
  SwitchTo(kViewKLine);
  frame->ExecuteCommand(63);
  EXPECT_EQ(seen.size(), 2u);
  frame->SetViewHost(nullptr);
}

TEST_F(QuoteTableWiring, FastChangeAnswerFindsTheTableByItsRequestTag) {
  auto *table = dynamic_cast<TReport *>(SwitchTo(kViewQuoteTable));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(frame->QuoteTableOfRequest(reinterpret_cast<HWND>(static_cast<intptr_t>(table->ViewId))), table);
  EXPECT_EQ(frame->QuoteTableOfRequest(reinterpret_cast<HWND>(static_cast<intptr_t>(table->ViewId + 1))), nullptr);
  ASSERT_NE(GetInfoReplyPanes(), nullptr);
  GetInfoReplyPanes()->RedrawQuickChangeColumn(reinterpret_cast<HWND>(static_cast<intptr_t>(table->ViewId)));
}

TEST_F(QuoteTableWiring, GridLinesItemAndQuoteButton) {
  frame->N51->Checked = true;
  EXPECT_TRUE(frame->QuoteGridLines());
  frame->N51->Checked = false;
  EXPECT_FALSE(frame->QuoteGridLines());
  frame->CycleReport->Down = false;
  auto *table = dynamic_cast<TReport *>(SwitchTo(kViewQuoteTable));
  ASSERT_NE(table, nullptr);
  table->SyncToolbar();
  EXPECT_TRUE(frame->CycleReport->Down);
  EXPECT_EQ(table->GridLines, 0);
}

TEST_F(QuoteTableWiring, SnapshotShowsEachQuoteTable) {
  auto *table = dynamic_cast<TReport *>(SwitchTo(kViewQuoteTable));
  ASSERT_NE(table, nullptr);
  table->QuoteNotices = 7;
  table->Attr.SortColumn = 11;
  const std::string text = StateDumpText(1);
  EXPECT_NE(text.find("pane\t8193\t"), std::string::npos) << text;
  EXPECT_NE(text.find("\t7\ntable\t"), std::string::npos) << text;
  const size_t line = text.find("table\t");
  ASSERT_NE(line, std::string::npos);
  const std::string tableLine = text.substr(line, text.find('\n', line) - line);
  EXPECT_NE(tableLine.find("\t11\t7\t"), std::string::npos) << tableLine;
  // The last field: the grid's columns.
  const std::string columns = "\t" + std::to_string(table->DrawGrid1->ColCount);
  ASSERT_GE(tableLine.size(), columns.size());
  EXPECT_EQ(tableLine.substr(tableLine.size() - columns.size()), columns) << tableLine;
}

}  // namespace quotewiring
