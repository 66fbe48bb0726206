// What a pane's view holds only while it runs comes back after the page is
// saved and opened again: each view kind is set, the page is saved to a
// user page file, the file is opened in the page, and the new view is
// compared with what was set.
#include <functional>
#include <string>

#include "frame/main/MainformF10.h"
#include "frame/main/MainformGlobals.h"
#include "info/F10form.h"
#include "info/Msgeform.h"
#include "options/board/Repttstlform.h"
#include "options/board/TStlColumnSets.h"
#include "quotetable/ColumnSets.h"
#include "quotetable/Reptform/Reptform.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "views/Integsort/Integsort.h"
#include "views/pagefile/PagePaths.h"
#include "views/pagefile/PageSaving.h"

namespace panememory {

class PaneMemory : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    RegisterQuoteTableView();
    RegisterOptionBoard();
    RegisterRankingView();
    RegisterNewsView();
    mainform_f10::RegisterViews();
  }
  void TearDown() override {
    FrameTest::TearDown();
    FreeColumnSets();
    FreeTStlColumnSets();
  }

  TMultiViewChild *SwitchTo(uint16_t kind) {
    VIEW_ATTR_15 attr = AttrOf(kind, STKPTR(recordstest::kSHFE, 1));
    TMultiViewChild *made = page->CreatePaneView(page->ActivePane->Node, attr, false, 1, false);
    made->Activate();
    Pump();
    return made;
  }

  // Saves the page as a user page and opens that file in the page: the
  // page's one view afterwards.
  TMultiViewChild *SaveAndOpenAgain() {
    const std::string path = UserPagePath(5);
    if (!WriteNewPageFile(path, "memory", page->BuildPageImage())) return nullptr;
    page->LoadPageFile(path.c_str());
    Pump();
    return page->ViewCount() == 1 ? page->ViewAt(0) : nullptr;
  }
};

struct Case {
  const char *name;
  uint16_t kind;
  // Changes the view as a user would; returns what the view must show
  // again, as text.
  std::function<std::string(TMultiViewChild *)> set;
  // What the view built again shows, as text.
  std::function<std::string(TMultiViewChild *)> shown;
};

std::string BoardState(TMultiViewChild *view) {
  auto *board = dynamic_cast<TReportTStl *>(view);
  if (board == nullptr) return "no board";
  // The column set as the board read it, and its sort.
  return std::to_string(board->LeftCol) + "/" + std::to_string(board->SavedSortCol) + "/" +
         std::to_string(board->SavedSortSide) + "/" + std::to_string(board->SavedDescending) + "/" +
         std::to_string(board->Attr.SortColumn);
}

std::string ZoomOf(TMultiViewChild *view) {
  auto *text = dynamic_cast<TChildView *>(view);
  return text == nullptr ? "no view" : std::to_string(text->TextZoom);
}

std::string RankedBlock(TMultiViewChild *view) { return std::to_string(view->Attr.Blocks[0]); }

TEST_F(PaneMemory, EachViewKindComesBackAsItWasLeft) {
  const Case cases[] = {
      // The remembered top row: the grid's first visible row when saved.
      {"quote table", kViewQuoteTable,
       [](TMultiViewChild *view) {
         auto *table = dynamic_cast<TReport *>(view);
         if (table == nullptr) return std::string("no table");
         return std::string("top ") + std::to_string(table->DrawGrid1->TopRow) + " stored";
       },
       [](TMultiViewChild *view) {
         return std::string("top ") + std::to_string(view->Attr.TopRowOrN) + " stored";
       }},
      // The board's first scrolled column and its sort, kept with its
      // column set.
      {"option board", kViewOptionBoard,
       [](TMultiViewChild *view) {
         auto *board = dynamic_cast<TReportTStl *>(view);
         if (board == nullptr) return std::string("no board");
         board->LeftCol = 3;
         board->SortCol = 7;
         board->SavedSortCol = 7;
         board->SavedSortSide = 1;
         board->SavedDescending = 1;
         return std::string("3/7/1/1/7");
       },
       BoardState},
      {"F10 view", kViewF10,
       [](TMultiViewChild *view) {
         view->NotifyEvent(15, STKPTR(), 1, 0);
         view->NotifyEvent(15, STKPTR(), 1, 0);
         return ZoomOf(view);
       },
       ZoomOf},
      {"news view", kViewNews,
       [](TMultiViewChild *view) {
         for (int i = 0; i < 3; ++i) view->NotifyEvent(15, STKPTR(), 1, 0);
         return ZoomOf(view);
       },
       ZoomOf},
      {"ranking view", kViewRanking,
       [](TMultiViewChild *view) {
         auto *ranking = dynamic_cast<TInteSort *>(view);
         if (ranking == nullptr) return std::string("no ranking");
         ranking->SetBlock(1);
         return RankedBlock(view);
       },
       RankedBlock},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TMultiViewChild *view = SwitchTo(c.kind);
    ASSERT_EQ(view->Attr.Kind, c.kind);
    const std::string expected = c.set(view);
    TMultiViewChild *again = SaveAndOpenAgain();
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->Attr.Kind, c.kind);
    EXPECT_EQ(c.shown(again), expected);
  }
}

}  // namespace panememory

namespace panememory {

// Back from a chart brings the table back with the state it had, taken from
// the pane's history, not the table's defaults.
TEST_F(PaneMemory, BackFromAChartBringsTheTableBackAsItWasLeft) {
  auto *table = dynamic_cast<TReport *>(SwitchTo(kViewQuoteTable));
  ASSERT_NE(table, nullptr);
  const int32_t top = table->DrawGrid1->TopRow;
  VIEW_ATTR_15 chart = AttrOf(kViewKLine, table->Attr.Instrument);
  TMultiViewChild *made = page->CreatePaneView(table->Node, chart, false, 1, true);
  Pump();
  TMultiViewChild *back = page->GoBack(made);
  Pump();
  ASSERT_NE(dynamic_cast<TReport *>(back), nullptr);
  EXPECT_EQ(back->Attr.TopRowOrN, top);
}

}  // namespace panememory
