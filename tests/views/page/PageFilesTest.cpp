// Pages and their files: opening a page from its file (the last page, the
// default page, damaged and empty files), the views a stored pane becomes,
// saving in place with each view's state, and a page saved and opened
// again.
#include <cstring>

#include "core/base/DamagedFiles.h"
#include "tests/support/DamagedFileCases.h"
#include "tests/views/page/PageFormTest.h"
#include "tests/views/pagefile/PageFileFixtures.h"
#include "views/helpers/ViewFlags.h"
#include "views/pagefile/LastPageFile.h"
#include "views/pagefile/PageImageWriter.h"
#include "views/pageindex/Pagemanager.h"
#include "views/pagefile/PagePaths.h"
#include "views/records/ViewKinds.h"

namespace {

using namespace pagetest;
using pagefixture::Pane;

// Encodes the image under the given page name and writes the bytes at the relative path of the
// test program tree.
void PutPageFile(const ProgramTree &tree, const std::string &relative, const PageImage &image, const char *name) {
  const std::vector<uint8_t> bytes = EncodePageFile(image, name);
  tree.Write(relative, std::string(bytes.begin(), bytes.end()));
}

class PageFiles : public PageFormTest {
 protected:
  void Put(const std::string &relative, const PageImage &image, const char *name = "page") {
    PutPageFile(tree, relative, image, name);
  }
  static std::vector<uint16_t> KindsOf(const std::vector<TMultiViewChild *> &views) {
    std::vector<uint16_t> out;
    for (const TMultiViewChild *v : views) out.push_back(v->Attr.Kind);
    return out;
  }
  // The old page is deleted and the pending messages pumped before the named page opens at 600 x
  // 400. Passing nullptr opens whatever the last-page file names.
  void Reopen(const char *name) {
    delete page;
    page = nullptr;
    Pump();
    Open(kPageNamed, 600, 400, name);
  }
};

// A quote table above a K-line chart and an F10 view side by side.
PageImage ThreePanes() {
  PageImage image;
  image.nodes = {PageImageNode{1, 1.0f, 1, 2, -1}, PageImageNode{3, 0.4f, -1, -1, 0},
                 PageImageNode{4, 0.6f, 3, 4, -1}, PageImageNode{1, 0.5f, -1, -1, 1},
                 PageImageNode{2, 0.5f, -1, -1, 2}};
  // The three panes are the quote table, the K-line chart with 3, and the F10 view, in that order.
  image.panes = {Pane(kViewQuoteTable), Pane(kViewKLine, 3), Pane(kViewF10)};
  return image;
}

TEST_F(PageFiles, AnEmptyNameWithAShortLastPageFileOpensTheDefaultPageFile) {
  Put("Zenk/cfg/Default.ppg", ThreePanes());
  Put("ZenkUser/zkpage1.ppg", pagefixture::OnePane(kViewKLine));
  std::string lastPage(100, '\0');
  // 26 is the length of the copied path. The remaining bytes stay zero, so the path ends there.
  std::memcpy(lastPage.data(), "..\\..\\ZenkUser\\zkpage1.ppg", 26);
  tree.Write("ZenkUser/LP3.DAT", lastPage);
  Open(kPageNamed, 600, 400);
  EXPECT_EQ(page->PageName, kDefaultPagePath);
  EXPECT_EQ(KindsOf(TreeViews()), (std::vector<uint16_t>{kViewQuoteTable, kViewKLine, kViewF10}));
  // The short file is damaged: kept as LP3.DAT.bad, the user told.
  EXPECT_TRUE(zktest::OneNoticeOf(TakeDamagedFileNotices(), "..\\..\\ZenkUser\\LP3.DAT"));
  // The short file is kept byte for byte under the .bad name.
  EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT.bad"), lastPage);
  // The whole 260 bytes name the user's page.
  lastPage.resize(260, '\0');
  tree.Write("ZenkUser/LP3.DAT", lastPage);
  Reopen(nullptr);
  EXPECT_EQ(page->PageName, "..\\..\\ZenkUser\\zkpage1.ppg");
  EXPECT_EQ(KindsOf(TreeViews()), std::vector<uint16_t>{kViewKLine});
}

TEST_F(PageFiles, AStoredTreeKeepsItsSidesAndRatiosAndActivatesItsFirstView) {
  Put("Zenk/cfg/Default.ppg", ThreePanes());
  Open(kPageDefault, 600, 400);
  const PaneNode *top = page->Root->First;
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->First, nullptr);
  // The top pane's height of 160 is its stored ratio 0.4 of the 400-pixel page.
  EXPECT_EQ(top->First->Side, kSideTop);
  EXPECT_EQ(top->First->Height, 160);
  EXPECT_EQ(top->Second->Second->Side, kSideRight);
  EXPECT_FLOAT_EQ(top->Second->Second->Ratio, 0.5f);
  EXPECT_EQ(page->ActivePane, page->ViewAt(0));
  // Every view opens with an empty history, ready, and with its node pointing back to it.
  for (TMultiViewChild *view : TreeViews()) {
    EXPECT_EQ(view->History->GetCount(), 0);
    EXPECT_TRUE(view->Ready);
    EXPECT_EQ(view->Node->View, view);
  }
}

TEST_F(PageFiles, StoredPanesBecomeViewsByTheirKind) {
  PageImage image = ThreePanes();
  // The quote table's tabs name block 2, the chart carries tabs it does
  // not use, the F10 view an instrument that names nothing.
  PaneRecords &table = image.panes[0];
  table.attr.Attr.BlockCount = 1;
  std::strcpy(table.attr.BlockNames[0], "中金 股指");
  VIEW_ATTR_15 chartAttr{ZeroedRecord{}};
  chartAttr.Kind = kViewKLine;
  chartAttr.Instrument = Handle(recordstest::kSHFE, 1);
  chartAttr.Blocks[0] = 3;
  PaneRecords &chart = image.panes[1];
  chart.attr = VIEW_ATTR_FILE_VERSION_15(chartAttr);
  chart.data.Linked = 1;
  std::strcpy(image.panes[2].attr.InstrumentText, "SHFE nothing");
  image.panes[2].attr.Attr.Instrument = STKPTR();
  Put("Zenk/cfg/Default.ppg", image);
  Open(kPageDefault, 600, 400);
  const std::vector<TMultiViewChild *> views = TreeViews();
  ASSERT_EQ(views.size(), 3u);
  // The stored tab name resolves to block 2, which lands both in the view's Attr and in its Data.
  EXPECT_EQ(views[0]->Attr.Blocks[0], 2);
  EXPECT_EQ(views[0]->Data->BlockCount, 1);
  EXPECT_EQ(views[0]->Data->Blocks[0], 2);
  // The chart's stored block 3 is cleared on opening. Its Linked flag of 1 becomes true and its
  // instrument is kept.
  EXPECT_EQ(views[1]->Attr.Blocks[0], 0);
  EXPECT_TRUE(views[1]->Linked);
  EXPECT_EQ(views[1]->Attr.Instrument, Handle(recordstest::kSHFE, 1));
  // An instrument text that names nothing gives an all-zero handle, whatever handle was stored.
  const STKPTR none = views[2]->Attr.Instrument;
  EXPECT_EQ(none.market, 0);
  EXPECT_EQ(none.kind, 0);
  EXPECT_EQ(none.index, 0);
}

TEST_F(PageFiles, KindsWithoutAViewClassBecomeEmptyPanes) {
  PageImage image = pagefixture::TwoPanes();
  image.panes[0].attr.Attr.Kind = kViewExchangeInfo;
  Put("Zenk/cfg/Default.ppg", image);
  Open(kPageDefault, 600, 400);
  // A stored kind with no view class opens as kind 0, while the other pane keeps its K-line view.
  EXPECT_EQ(KindsOf(TreeViews()), (std::vector<uint16_t>{0, kViewKLine}));
}

TEST_F(PageFiles, FilesThatShowNothingGiveTheDefaultPage) {
  struct Case {
    const char *what;
    std::string bytes;
    bool keptAside;  // renamed to .bad
  };
  PageImage noView;
  noView.nodes = {PageImageNode{1, 1.0f, 1, -1, -1}, PageImageNode{3, 1.0f, -1, -1, -1}};
  const std::vector<uint8_t> empty = EncodePageFile(noView, "empty");
  const std::vector<uint8_t> sound = EncodePageFile(pagefixture::OnePane(kViewKLine), "p");
  std::string damaged(sound.begin(), sound.end());
  damaged[72] ^= 1;  // the length no longer matches
  // Both files fall back to the default page, but only the damaged one is renamed to .bad. The
  // sound file without a view stays where it was.
  const Case cases[] = {
      {"sound without a view", std::string(empty.begin(), empty.end()), false},
      {"damaged", damaged, true},
  };
  for (const Case &c : cases) {
    tree.Write("ZenkUser/zkpage2.ppg", c.bytes);
    Open(kPageNamed, 600, 400, "..\\..\\ZenkUser\\zkpage2.ppg");
    EXPECT_EQ(page->PageName, "Default") << c.what;
    ASSERT_EQ(page->ViewCount(), 1) << c.what;
    EXPECT_EQ(page->ViewAt(0)->Attr.Kind, kViewQuoteTable);
    EXPECT_EQ(page->ActivePane, page->ViewAt(0));
    EXPECT_EQ(tree.Exists("ZenkUser/zkpage2.ppg"), !c.keptAside) << c.what;
    EXPECT_EQ(tree.Exists("ZenkUser/zkpage2.ppg.bad"), c.keptAside) << c.what;
    delete page;
    page = nullptr;
    Pump();
  }
}

// Builds a K-line chart on the left, with the right side split into a quote table above and an
// empty pane below. It then sets chart and table state, saves to user page 5, reopens it, and
// compares the layout and state.
TEST_F(PageFiles, APageSavedAndOpenedAgainIsTheSame) {
  OpenBlank(600, 400);
  Command(kMsgPaneSplitVertical, page->ViewAt(0));
  Command(kMsgPaneKLineChart, page->Root->First->First->View);
  Command(kMsgPaneSplitHorizontal, page->Root->First->Second->View);
  Command(kMsgPaneQuoteTable, page->Root->First->Second->First->View);
  TMultiViewChild *kline = page->Root->First->First->View;
  kline->Attr.Period = 9;
  kline->Attr.Instrument = Handle(recordstest::kSHFE, 1);
  kline->Linked = true;
  TMultiViewChild *table = page->Root->First->Second->First->View;
  table->Attr.BlockCount = 2;
  table->Attr.Blocks[0] = 2;
  table->Attr.Blocks[1] = 0;
  table->Attr.CurrentBlock = 2;
  table->Attr.SortColumn = 4;
  // UserPagePath(5) names the file that lands at ZenkUser/zkpage5.ppg.
  const std::string path = UserPagePath(5);
  page->PageName = path;
  page->SavePage(2);
  ASSERT_TRUE(tree.Exists("ZenkUser/zkpage5.ppg"));
  const std::vector<uint16_t> kinds = KindsOf(TreeViews());
  Reopen(path.c_str());
  EXPECT_EQ(KindsOf(TreeViews()), kinds);
  const PaneNode *top = page->Root->First;
  EXPECT_EQ(top->First->Side, kSideLeft);
  EXPECT_EQ(top->Second->Second->Side, kSideBottom);
  EXPECT_FLOAT_EQ(top->Second->First->Ratio, 0.5f);
  TMultiViewChild *k = top->First->View;
  EXPECT_EQ(k->Attr.Period, 9);
  EXPECT_EQ(k->Attr.Instrument, Handle(recordstest::kSHFE, 1));
  EXPECT_TRUE(k->Linked);
  TMultiViewChild *t = top->Second->First->View;
  EXPECT_EQ(t->Attr.BlockCount, 2);
  EXPECT_EQ(t->Attr.Blocks[0], 2);
  EXPECT_EQ(t->Data->Blocks[0], 2);
  EXPECT_EQ(t->Data->CurrentBlock, 2);
  EXPECT_EQ(t->Data->SortColumn, 4);
  // The empty pane is stored and opened again as kind 0.
  EXPECT_EQ(top->Second->Second->View->Attr.Kind, 0);
}

TEST_F(PageFiles, ClosingThePageSavesItWhenAutoSaveIsOn) {
  for (const bool autoSave : {false, true}) {
    services->autoSave = autoSave;
    Put("ZenkUser/zkpage3.ppg", pagefixture::OnePane(kViewQuoteTable));
    Open(kPageNamed, 600, 400, "..\\..\\ZenkUser\\zkpage3.ppg");
    Command(kMsgPaneKLineChart, page->ViewAt(0));
    page->Close();
    Pump();
    page = nullptr;
    Open(kPageNamed, 600, 400, "..\\..\\ZenkUser\\zkpage3.ppg");
    // Without auto-save the file still holds the quote table; with it, the K-line chart replaced
    // on the page was written on close.
    EXPECT_EQ(page->ViewAt(0)->Attr.Kind, autoSave ? kViewKLine : kViewQuoteTable) << autoSave;
    services->autoSave = false;
    delete page;
    page = nullptr;
    Pump();
  }
}

TEST_F(PageFiles, ResetPageOpensAnotherPageInTheSameForm) {
  Put("Zenk/cfg/Default.ppg", ThreePanes());
  Put("ZenkUser/zkpage4.ppg", pagefixture::OnePane(kViewKLine));
  OpenBlank(600, 400);
  // A path opens a named page. Afterwards nullptr with 2 opens the default page from Default.ppg,
  // with its three views and the first one active.
  page->ResetPage("..\\..\\ZenkUser\\zkpage4.ppg", 0);
  EXPECT_EQ(page->PageType, kPageNamed);
  EXPECT_EQ(KindsOf(TreeViews()), std::vector<uint16_t>{kViewKLine});
  EXPECT_EQ(page->ViewCount(), 1);
  page->ResetPage(nullptr, 2);
  EXPECT_EQ(page->PageType, kPageDefault);
  EXPECT_EQ(page->PageName, kDefaultPagePath);
  EXPECT_EQ(page->ViewCount(), 3);
  EXPECT_EQ(page->ActivePane, page->ViewAt(0));
}

TEST_F(PageFiles, PreparingAPaneForSaveCopiesWhatTheFileKeeps) {
  OpenBlank(600, 400);
  Command(kMsgPaneQuoteTable, page->ViewAt(0));
  TMultiViewChild *table = page->ViewAt(0);
  table->Attr.ColumnCount = 3;
  table->Attr.Columns[2] = 17;
  table->Attr.FixedColumns = 2;
  table->Linked = true;
  page->PreparePaneForSave(table);
  EXPECT_EQ(table->Data->ColumnCount, 3);
  EXPECT_EQ(table->Data->Columns[2], 17);
  EXPECT_EQ(table->Data->FixedColumns, 2);
  // A true Linked is stored as 1 in the pane's Data.
  EXPECT_EQ(table->Data->Linked, 1);
  Command(kMsgPaneKLineChart, table);
  TMultiViewChild *kline = page->ViewAt(0);
  kline->Attr.PaneCount = 2;
  std::strcpy(kline->Attr.PaneIndicators[1], "KDJ");
  std::strcpy(kline->Attr.PaneIndicators[2], "ZZZ");
  page->PreparePaneForSave(kline);
  // With a pane count of 2, indicator 1 is copied and indicator 2, past the count, is not.
  EXPECT_EQ(kline->Data->PaneCount, 2);
  EXPECT_STREQ(kline->Data->PaneIndicators[1], "KDJ");
  EXPECT_STRNE(kline->Data->PaneIndicators[2], "ZZZ");
}

}  // namespace

namespace {

using namespace pagetest;

// The message id LaterActions posts under, so that an answer runs once the page manager is up
// inside SavePage.
constexpr UINT kLater = WM_USER + 950;

class PageSaveAs : public pagetest::PageFormTest {
 protected:
  void Put(const std::string &relative, const PageImage &image) { PutPageFile(tree, relative, image, "page"); }
};

// The page manager that is up now, named and confirmed or cancelled.
void AnswerPageManager(bool confirm, const char *name) {
  // Runs while SavePage waits on the modal page manager. The key router must be paused and the
  // modal flag set at that point.
  auto *dialog = dynamic_cast<TPageMngr *>(static_cast<TCustomForm *>(Screen->ActiveForm));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(KeyRouterPaused);
  EXPECT_TRUE(ModalDialogOpen);
  EXPECT_FALSE(dialog->XPButton1->Visible);
  // Cancelling sets ModalResult to mrCancel. Confirming types the name into Edit1 and clicks
  // Button1.
  if (!confirm) {
    dialog->ModalResult = mrCancel;
    return;
  }
  dialog->Edit1->Text = name;
  dialog->Button1->Click();
}

TEST_F(PageSaveAs, ANewPageIsSavedAsTheSmallestFreeNumber) {
  // zkpage0 is taken, so a confirmed new page becomes number 1.
  Put("ZenkUser/zkpage0.ppg", pagefixture::OnePane(kViewQuoteTable));
  for (const bool confirm : {false, true}) {
    OpenBlank(600, 400);
    Command(kMsgPaneKLineChart, page->ViewAt(0));
    dialogtest::LaterActions later(kLater);
    later.Post(page->Handle(), [confirm] { AnswerPageManager(confirm, "我的页面"); });
    page->SavePage(0);
    // Whether the dialog was cancelled or confirmed, both the key router pause and the modal flag
    // are cleared once SavePage returns.
    EXPECT_FALSE(KeyRouterPaused);
    EXPECT_FALSE(ModalDialogOpen);
    EXPECT_EQ(tree.Exists("ZenkUser/zkpage1.ppg"), confirm);
    if (confirm) {
      EXPECT_EQ(page->PageName, UserPagePath(1));
      EXPECT_EQ(ReadLastPage(), UserPagePath(1));
      ASSERT_FALSE(services->calls.empty());
      // rfind from position 0 returns 0 only when the last service call starts with
      // BuildPageMenu(.
      EXPECT_EQ(services->calls.back().rfind("BuildPageMenu(", 0), 0u);
    } else {
      // After a cancel the page stays unnamed and no file is written.
      EXPECT_EQ(page->PageName, "");
    }
    delete page;
    page = nullptr;
    Pump();
  }
}

}  // namespace
