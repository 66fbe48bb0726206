// Pane commands on a real page: view switches through the factory with the
// pane's history, Back, the trend chart's mode toggles, previous and next,
// the web-page command, finding panes and linking instruments, and the
// browse lists handed from view to view.
#include <cstring>

#include "core/config/Configure.h"
#include "tests/views/page/PageFormTest.h"
#include "views/base/Cview.h"
#include "views/base/EventAttr.h"
#include "views/cmdbox/CmdBoxGlyphs.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/page/NewsUrlDialog.h"
#include "views/page/PlaceholderView.h"
#include "views/page/ViewHistory.h"
#include "views/records/BrowseListTable.h"
#include "views/records/RecordSettings.h"
#include "views/records/ViewKinds.h"

namespace {

using namespace pagetest;

// A view registered for a kind: it keeps its attributes and the list it
// was handed, and records the calls the page makes on it.
class TestView : public TChildView {
 public:
  // The attributes handed in are copied first and the kind is then forced, so Attr always reports
  // the kind the view was registered for.
  TestView(const PaneViewArgs &args, uint16_t kind) : TChildView(args.page, args.node, args.history, args.data, args.attr) {
    if (args.attr != nullptr) Attr = *args.attr;
    Attr.Kind = kind;
  }
  // Every view but a quote table gives up its browse list reference when destroyed;
  // BrowseListsCountTheirHoldersThroughSwitchesAndBack counts on this.
  ~TestView() override {
    if (Attr.Kind != kViewQuoteTable && Attr.BrowseListRef() != 0)
      BrowseListTable::Instance().Release(Attr.BrowseListRef());
  }
  // Records what the page does to the view: mode toggles, keys and their shift state, the date
  // shown, and event codes; rows is the list a quote table hands on.
  int toggles = 0;
  std::vector<WORD> keys;
  bool shifted = false;
  uint32_t date = 0;
  std::vector<STKPTR> rows;
  std::vector<int32_t> events;

  // Flips the tick-mode bit, so each toggle the page asks for shows in both the counter and the
  // mode flags.
  void N16Click(TObject *) override {
    ++toggles;
    Attr.ModeFlags ^= viewhistory::kTickMode;
  }
  void FormKeyDown(TObject *, WORD &Key, TShiftState Shift) override {
    keys.push_back(Key);
    shifted = Shift.Contains(ssShift);
  }
  void ShowHistoryDate(uint32_t stamp) override { date = stamp; }
  // Hands the page the rows of this view with 2 as the current one.
  void BrowseRows(std::vector<STKPTR> &out, int32_t &current) override {
    out = rows;
    current = 2;
  }
  // When the event data carries attributes with a browse list, the view drops the list it holds
  // before taking the new one, so each view keeps one reference at most.
  int32_t NotifyEvent(int32_t code, STKPTR, int32_t, int32_t data) override {
    events.push_back(code);
    if (const VIEW_ATTR_15 *with = EventAttr(data); with != nullptr && with->BrowseListRef() != 0) {
      if (Attr.BrowseListRef() != 0) BrowseListTable::Instance().Release(Attr.BrowseListRef());
      Attr.SetBrowseListRef(with->BrowseListRef());
    }
    return 0;
  }
};

class PaneCommands : public PageFormTest {
 protected:
  void TearDown() override {
    PageFormTest::TearDown();
    // Runs after the base TearDown has deleted the page, so the kinds are unregistered only once
    // no TestView can still be made or used.
    for (uint16_t kind : registered_) ViewFactory::Instance().Register(kind, nullptr);
    SetNewsUrlDialog(nullptr);
  }
  // Views of the kind are TestViews from now on; rows for a quote table.
  void Register(uint16_t kind, std::vector<STKPTR> rows = {}) {
    registered_.push_back(kind);
    // kind and rows are captured by value, so each view made later gets its own copy of the rows.
    ViewFactory::Instance().Register(kind, [kind, rows](const PaneViewArgs &args) {
      auto *view = new TestView(args, kind);
      view->rows = rows;
      return view;
    });
  }
  // A blank page whose pane is switched by the command.
  TMultiViewChild *PaneShowing(UINT command) {
    OpenBlank(400, 300);
    Command(command, page->ViewAt(0));
    return Only();
  }
  // The view of the root's first node; it is the only view while the page has one pane.
  TMultiViewChild *Only() const { return page->Root->First->View; }
  // History kinds from oldest to newest, index 0 first.
  static std::vector<uint16_t> Kinds(const TMultiViewChild *view) {
    std::vector<uint16_t> out;
    for (int i = 0; i < view->History->GetCount(); ++i) out.push_back(view->History->GetAt(i).Kind);
    return out;
  }
  static void SetWebPages(int enabled) {
    ConfigureMgr::Instance()->SetInt(kSettingIni, "Option", "EnableCreateWebPage", enabled);
  }

 private:
  std::vector<uint16_t> registered_;
};

TEST_F(PaneCommands, KLineToMinuteChartAndBack) {
  TMultiViewChild *kline = PaneShowing(kMsgPaneKLineChart);
  ASSERT_EQ(kline->Attr.Kind, kViewKLine);
  kline->Attr.Period = 7;
  Command(kMsgPaneMinuteChart, kline);
  TMultiViewChild *trend = Only();
  ASSERT_EQ(trend->Attr.Kind, kViewTrend);
  // The minute chart's history holds the blank view's entry and the K-line it came from.
  EXPECT_EQ(Kinds(trend), (std::vector<uint16_t>{0, kViewKLine}));
  Command(kMsgPaneKLineChart, trend);
  TMultiViewChild *again = Only();
  ASSERT_EQ(again->Attr.Kind, kViewKLine);
  EXPECT_EQ(again->Attr.Period, 7);
  // Switching back takes the K-line's saved attributes, so period 7 returns, and the trend chart
  // takes its place at the end of the history.
  EXPECT_EQ(Kinds(again), (std::vector<uint16_t>{0, kViewTrend}));
}

TEST_F(PaneCommands, QuoteTableToKLineBackAndBackAgain) {
  TMultiViewChild *table = PaneShowing(kMsgPaneQuoteTable);
  table->History->Clear();
  table->Attr.Instrument = Handle(recordstest::kSHFE, 1);
  Command(kMsgPaneKLineChart, table);
  TMultiViewChild *kline = Only();
  kline->Attr.Instrument = Handle(recordstest::kSHFE, 2);
  Command(kMsgPaneBack, kline);
  TMultiViewChild *back = Only();
  ASSERT_EQ(back->Attr.Kind, kViewQuoteTable);
  // Back restores the quote table with the instrument the chart was showing last, not the one the
  // table had, and with that instrument's block.
  EXPECT_EQ(back->Attr.Instrument, Handle(recordstest::kSHFE, 2));
  EXPECT_EQ(back->Attr.CurrentBlock, 0);  // the block of the SHFE instruments
  EXPECT_EQ(Kinds(back), std::vector<uint16_t>{kViewQuoteTable});
  Command(kMsgPaneBack, back);
  // A second Back leaves the same view in place.
  EXPECT_EQ(Only(), back);
}

TEST_F(PaneCommands, BackOnAnEmptyHistoryShowsAQuoteTableOnce) {
  TMultiViewChild *kline = PaneShowing(kMsgPaneKLineChart);
  kline->History->Clear();
  kline->Attr.Instrument = Handle(recordstest::kHK, 0);
  // With nothing to go back to, Back shows a quote table of the chart's instrument and adds no
  // history; another Back then changes nothing.
  Command(kMsgPaneBack, kline);
  TMultiViewChild *table = Only();
  ASSERT_EQ(table->Attr.Kind, kViewQuoteTable);
  EXPECT_EQ(table->Attr.Instrument, Handle(recordstest::kHK, 0));
  EXPECT_EQ(table->History->GetCount(), 0);
  Command(kMsgPaneBack, table);
  EXPECT_EQ(Only(), table);
}

TEST_F(PaneCommands, TrendChartModesToggleInPlace) {
  Register(kViewTrend);
  auto *trend = static_cast<TestView *>(PaneShowing(kMsgPaneMinuteChart));
  ASSERT_EQ(trend->toggles, 0);
  // Between minute and tick mode the same view stays and is only toggled; asking for the mode it
  // already has does nothing.
  Command(kMsgPaneTickChart, trend);
  EXPECT_EQ(Only(), trend);
  EXPECT_EQ(trend->toggles, 1);
  Command(kMsgPaneTickChart, trend);  // already in tick mode
  EXPECT_EQ(trend->toggles, 1);
  Command(kMsgPaneMinuteChart, trend);
  EXPECT_EQ(trend->toggles, 2);
  EXPECT_EQ(Only(), trend);
}

TEST_F(PaneCommands, AMinuteChartThatStartsInTickModeIsToggled) {
  Register(kViewTrend);
  auto *trend = static_cast<TestView *>(PaneShowing(kMsgPaneTickChart));
  // The new chart is built in minute mode and toggled to tick mode.
  EXPECT_EQ(trend->toggles, 1);
  Command(kMsgPaneKLineChart, trend);
  // Back to the minute chart: the saved tick chart's attributes come back,
  // and the chart is toggled to minute mode, with the K-line bar's date.
  Command(kMsgPaneMinuteChart, Only(), 0x12345678);
  auto *again = static_cast<TestView *>(Only());
  ASSERT_EQ(again->Attr.Kind, kViewTrend);
  EXPECT_EQ(again->toggles, 1);
  EXPECT_EQ(again->Attr.ModeFlags & viewhistory::kTickMode, 0);
  EXPECT_EQ(again->date, 0x12345678u);
}

TEST_F(PaneCommands, PreviousAndNextPressShiftArrowsIntoCharts) {
  Register(kViewTrend);
  Register(kViewKLine);
  struct Case {
    UINT showing;
    UINT command;
    WORD key;
  };
  const Case cases[] = {
      {kMsgPaneKLineChart, kMsgPanePrevious, VK_LEFT}, {kMsgPaneKLineChart, kMsgPaneNext, VK_RIGHT},
      {kMsgPaneMinuteChart, kMsgPanePrevious, VK_DOWN}, {kMsgPaneMinuteChart, kMsgPaneNext, VK_UP},
      {kMsgPaneTickChart, kMsgPanePrevious, VK_LEFT},  {kMsgPaneTickChart, kMsgPaneNext, VK_RIGHT},
  };
  for (const Case &c : cases) {
    auto *view = static_cast<TestView *>(PaneShowing(c.showing));
    Command(c.command, view);
    ASSERT_EQ(view->keys.size(), 1u) << c.showing;
    EXPECT_EQ(view->keys[0], c.key) << c.showing << " " << c.command;
    EXPECT_TRUE(view->shifted);
    delete page;
    page = nullptr;
    Pump();
  }
}

TEST_F(PaneCommands, AFullHistoryLosesItsOldestFive) {
  TMultiViewChild *table = PaneShowing(kMsgPaneQuoteTable);
  table->History->Clear();
  for (uint16_t kind = 1; kind <= 20; ++kind) {
    VIEW_ATTR_15 entry{ZeroedRecord{}};
    entry.Kind = kind;
    table->History->Add(entry);
  }
  // The 20 saved entries lose kinds 1 to 5 and the quote table's own entry is added: 15 plus 1
  // gives 16, oldest kind 6, newest the table.
  Command(kMsgPaneKLineChart, table);
  TMultiViewChild *kline = Only();
  ASSERT_EQ(kline->History->GetCount(), 16);
  EXPECT_EQ(kline->History->GetAt(0).Kind, 6);
  EXPECT_EQ(kline->History->GetAt(15).Kind, kViewQuoteTable);
}

TEST_F(PaneCommands, AZoomedPaneStaysZoomedAcrossASwitch) {
  OpenBlank(400, 300);
  Command(kMsgPaneSplitVertical, page->ViewAt(0));
  TMultiViewChild *left = page->Root->First->First->View;
  Command(kMsgPaneZoom, left);
  // The switch replaces the zoomed view; the new one must inherit the zoom, the restore button,
  // the focus and the full-page rectangle while the right pane stays hidden.
  Command(kMsgPaneKLineChart, left);
  TMultiViewChild *made = page->Root->First->First->View;
  ASSERT_NE(made, left);
  EXPECT_EQ(page->ZoomedPane, made);
  EXPECT_TRUE(made->IsZoomed);
  EXPECT_EQ(page->ActivePane, made);
  EXPECT_EQ(made->CmdBox->Button(0), kCmdRestore);
  EXPECT_TRUE(SameRect(ViewRect(made), RECT{2, 2, 398, 298}));
  EXPECT_FALSE(IsWindowVisible(page->Root->First->Second->View->Handle()));
}

TEST_F(PaneCommands, ANewViewTakesOverThePanesTagAndLink) {
  TMultiViewChild *table = PaneShowing(kMsgPaneQuoteTable);
  table->Linked = true;
  const int32_t tag = table->ViewId;
  MVCDATA_16 *data = table->Data;
  EArray<VIEW_ATTR_15> *history = table->History;
  Command(kMsgPaneKLineChart, table);
  TMultiViewChild *kline = Only();
  // The new view reuses the old one's id, link flag, data and history objects and its node,
  // instead of making new ones.
  EXPECT_EQ(kline->ViewId, tag);
  EXPECT_TRUE(kline->Linked);
  EXPECT_EQ(kline->Data, data);
  EXPECT_EQ(kline->History, history);
  EXPECT_EQ(kline->Node, page->Root->First);
  EXPECT_EQ(page->ViewCount(), 1);
  // The switch also asks the main window's services to activate the main window.
  EXPECT_NE(std::find(services->calls.begin(), services->calls.end(), "ActivateMainWindow()"), services->calls.end());
}

TEST_F(PaneCommands, TheWebPageCommand) {
  struct Case {
    int enabled;
    bool dialog;  // a dialog that confirms an address; else cancelled
    uint16_t kind;
    const char *url;
  };
  // With web pages off the command leaves the K-line in place and shows no dialog; with them on,
  // no dialog gives a news view of the test tree's first news address and a dialog gives the
  // address it returns.
  const Case cases[] = {
      {0, true, kViewKLine, ""},
      // Cancelled: the news view with the first news address.
      {1, false, kViewNews, recordstest::kWebUrl},
      {1, true, kViewNews, "http://news.example/a"},
  };
  for (const Case &c : cases) {
    SetWebPages(c.enabled);
    int shown = 0;
    SetNewsUrlDialog(c.dialog ? NewsUrlDialog([&shown](TComponent *, std::string *url) {
      ++shown;
      *url = "http://news.example/a";
      return true;
    })
                              : NewsUrlDialog());
    TMultiViewChild *kline = PaneShowing(kMsgPaneKLineChart);
    Command(kMsgPaneWebPage, kline);
    TMultiViewChild *now = Only();
    EXPECT_EQ(now->Attr.Kind, c.kind) << c.enabled << c.dialog;
    if (c.kind == kViewNews) {
      EXPECT_STREQ(now->Attr.Url, c.url);
    }
    // The dialog is called once, only when web pages are enabled and a dialog is set.
    EXPECT_EQ(shown, c.enabled == 1 && c.dialog ? 1 : 0);
    delete page;
    page = nullptr;
    Pump();
  }
}

TEST_F(PaneCommands, ATypedAddressWinsOverASavedNewsView) {
  SetWebPages(1);
  SetNewsUrlDialog([](TComponent *, std::string *url) {
    *url = "http://typed.example/";
    return true;
  });
  TMultiViewChild *news = PaneShowing(kMsgPaneNews);
  // The news view's address is saved into its history entry when the switch to the K-line chart
  // follows.
  std::strcpy(news->Attr.Url, "http://saved.example/");
  Command(kMsgPaneKLineChart, news);
  TMultiViewChild *kline = Only();
  Command(kMsgPaneWebPage, kline);
  ASSERT_EQ(Only()->Attr.Kind, kViewNews);
  // The address returned by the dialog replaces the one saved in the history.
  EXPECT_STREQ(Only()->Attr.Url, "http://typed.example/");
}

TEST_F(PaneCommands, FindPaneByKindSkipsAnUnlinkedActivePane) {
  OpenBlank(600, 300);
  Command(kMsgPaneSplitVertical, page->ViewAt(0));
  Command(kMsgPaneKLineChart, page->Root->First->First->View);
  Command(kMsgPaneKLineChart, page->Root->First->Second->View);
  TMultiViewChild *left = page->Root->First->First->View;
  TMultiViewChild *right = page->Root->First->Second->View;
  right->Linked = true;
  left->Activate();
  // With the flag false the active but unlinked left pane is skipped for the linked right one;
  // with it true the left pane is returned; a kind no pane shows gives nullptr.
  EXPECT_EQ(page->FindPaneByKind(kViewKLine, false), right);
  EXPECT_EQ(page->FindPaneByKind(kViewKLine, true), left);
  EXPECT_EQ(page->FindPaneByKind(kViewTrend, true), nullptr);
}

TEST_F(PaneCommands, LinkedPanesGetTheInstrument) {
  Register(kViewKLine);
  Register(kViewF10);
  OpenBlank(600, 300);
  Command(kMsgPaneSplitVertical, page->ViewAt(0));
  Command(kMsgPaneKLineChart, page->Root->First->First->View);
  Command(kMsgPaneF10, page->Root->First->Second->View);
  auto *kline = static_cast<TestView *>(page->Root->First->First->View);
  auto *f10 = static_cast<TestView *>(page->Root->First->Second->View);
  kline->Linked = true;
  f10->Linked = true;
  const uint32_t list = BrowseListTable::Instance().Create({Handle(recordstest::kSH, 1)});
  VIEW_ATTR_15 attr;
  attr.Instrument = Handle(recordstest::kSH, 1);
  attr.SetBrowseListRef(list);
  // The F10 pane was made after the chart: it is reached last.
  EXPECT_EQ(page->LinkInstrument(attr, true), 0);
  EXPECT_EQ(kline->events, std::vector<int32_t>{1});
  EXPECT_EQ(f10->events, std::vector<int32_t>{1});
  EXPECT_EQ(BrowseListTable::Instance().Find(list)->RefCount(), 2);
  Pump();
  // Once the posted messages are handled, the K-line pane is zoomed.
  EXPECT_EQ(page->ZoomedPane, kline);
  f10->Linked = false;
  // With the F10 pane unlinked and the flag false the call returns 1 instead of 0.
  EXPECT_EQ(page->LinkInstrument(attr, false), 1);
}

TEST_F(PaneCommands, BrowseListsCountTheirHoldersThroughSwitchesAndBack) {
  // Registered quote tables hand on these three instruments as their browse list.
  Register(kViewQuoteTable, {Handle(recordstest::kSHFE, 0), Handle(recordstest::kSHFE, 1), Handle(recordstest::kSHFE, 2)});
  const size_t lists = BrowseListTable::Instance().LiveCount();
  TMultiViewChild *table = PaneShowing(kMsgPaneQuoteTable);
  // A switch to news makes no list.
  Command(kMsgPaneNews, table);
  EXPECT_EQ(BrowseListTable::Instance().LiveCount(), lists);
  Command(kMsgPaneQuoteTable, Only());
  Command(kMsgPaneKLineChart, Only());
  TMultiViewChild *kline = Only();
  // Going from the table to a chart makes one list of the table's three rows, held once, at
  // position 1.
  const uint32_t list = kline->Attr.BrowseListRef();
  ASSERT_NE(list, 0u);
  EXPECT_EQ(kline->Attr.BrowsePos(), 1);
  EXPECT_EQ(BrowseListTable::Instance().Find(list)->Count(), 3);
  EXPECT_EQ(BrowseListTable::Instance().Find(list)->RefCount(), 1);
  // The list is handed on, not copied: the minute chart and then the K-line restored by Back hold
  // the same list, still counted once.
  Command(kMsgPaneMinuteChart, kline);
  EXPECT_EQ(Only()->Attr.BrowseListRef(), list);
  EXPECT_EQ(BrowseListTable::Instance().Find(list)->RefCount(), 1);
  Command(kMsgPaneBack, Only());
  ASSERT_EQ(Only()->Attr.Kind, kViewKLine);
  EXPECT_EQ(Only()->Attr.BrowseListRef(), list);
  EXPECT_EQ(BrowseListTable::Instance().Find(list)->RefCount(), 1);
  Command(kMsgPaneQuoteTable, Only());
  // Switching back to a quote table frees the list, and the number of live lists returns to where
  // it started.
  EXPECT_EQ(BrowseListTable::Instance().Find(list), nullptr);
  EXPECT_EQ(BrowseListTable::Instance().LiveCount(), lists);
}

TEST_F(PaneCommands, ACommandForAViewThatIsGoneIsIgnored) {
  TMultiViewChild *table = PaneShowing(kMsgPaneQuoteTable);
  // The three commands are posted before any is handled: the second names the table the first has
  // already replaced, and the close names no view, so only the K-line switch takes effect.
  PostMessageA(page->Handle(), kMsgPaneKLineChart, 0, reinterpret_cast<LPARAM>(table));
  PostMessageA(page->Handle(), kMsgPaneMinuteChart, 0, reinterpret_cast<LPARAM>(table));
  PostMessageA(page->Handle(), kMsgPaneClose, 0, 0);
  Pump();
  EXPECT_EQ(Only()->Attr.Kind, kViewKLine);
  EXPECT_EQ(page->ViewCount(), 1);
}

TEST_F(PaneCommands, ChartsRememberWhereTheirQuoteScreenCommandReturns) {
  TMultiViewChild *table = PaneShowing(kMsgPaneQuoteTable);
  Command(kMsgPaneKLineChart, table);
  // Bit 0x8000 of the chart's property, and of the value ReadUiProperty returns, is set for a
  // chart opened from a quote table and cleared for one opened from the option board.
  EXPECT_NE(Only()->Attr.Property & 0x8000, 0);
  EXPECT_NE(ReadUiProperty() & 0x8000, 0);
  Command(kMsgPaneOptionBoard, Only());
  Command(kMsgPaneKLineChart, Only());
  EXPECT_EQ(Only()->Attr.Property & 0x8000, 0);
  EXPECT_EQ(ReadUiProperty() & 0x8000, 0);
}

TEST_F(PaneCommands, PlaceholdersNameTheirKindAndCountQuotes) {
  TMultiViewChild *kline = PaneShowing(kMsgPaneKLineChart);
  auto *placeholder = dynamic_cast<TPlaceholderView *>(kline);
  ASSERT_NE(placeholder, nullptr);
  placeholder->Attr.Instrument = Handle(recordstest::kSHFE, 1);
  // Only the notice for the placeholder's own instrument is counted; the one for another
  // instrument is not.
  placeholder->NotifyEvent(0, Handle(recordstest::kSHFE, 1), 0, 1);
  placeholder->NotifyEvent(0, Handle(recordstest::kSHFE, 0), 0, 1);
  EXPECT_EQ(placeholder->QuoteNotices(), 1);
  const std::vector<std::string> lines = placeholder->Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "K线图");
  // The second line begins with the instrument's code and a space.
  EXPECT_EQ(lines[1].rfind("cu1509 ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[3], "行情 1");
  EXPECT_EQ(lines[4], "尚在开发中");
  EArray<STKMS> subscriptions(4);
  // The placeholder adds one subscription, for its instrument.
  placeholder->CollectSubscriptions(&subscriptions);
  EXPECT_EQ(subscriptions.GetCount(), 1);
  struct Caption {
    uint16_t kind;
    int32_t modeFlags;
    const char *text;
  };
  // The caption depends on the kind and, for the trend chart, on the mode flags: 0 and 8 give
  // different captions.
  const Caption captions[] = {{kViewQuoteTable, 0, "报价画面"}, {kViewTrend, 0, "分时图"},   {kViewTrend, 8, "闪电图"},
                              {kViewKLine, 0, "K线图"},         {kViewF10, 0, "背景资料"},   {kViewNews, 0, "新闻画面"},
                              {kViewOptionBoard, 0, "期权报价"}, {kViewRanking, 0, "综合排名"}};
  for (const Caption &c : captions) EXPECT_STREQ(PlaceholderCaption(c.kind, c.modeFlags), c.text);
}

}  // namespace
