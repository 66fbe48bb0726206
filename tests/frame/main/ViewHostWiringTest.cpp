// The main window's calls into the views of its page, through the
// program's own view host and the real view classes: the trading lists
// rebuild the charts, the trading panel's sync moves a quote table, the
// order panel's exit, a code-table reload and a login that leave every
// chart on its instrument (and the rankings asked again), Ctrl+Z on a
// chart, the quote cycling and data refresh codes, and the wheel over a
// chart whose tick list is browsing.
#include <cstring>
#include <string>
#include <vector>

#include "chart/Techfm/ChartDialogs.h"
#include "chart/Techfm/Techfm.h"
#include "core/base/WindowMessages.h"
#include "frame/main/MainformGlobals.h"
#include "frame/main/MainformViews.h"
#include "market/blocks/BlockGroup.h"
#include "market/series/DataAgent.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/info/InfoReplies.h"
#include "net/linkport/LinkPort.h"
#include "platform/user/Input.h"
#include "platform/vcl/Edits.h"
#include "quotetable/ColumnSets.h"
#include "quotetable/Reptform/Reptform.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trend/Dynform/Dynform.h"
#include "views/Dview/Dview.h"

namespace viewhostwiring {

using recordstest::kSHFE;

// The program's own host with the user-block chooser answered as a user
// would, and the data refreshes it passed on counted.
class ChosenBlockViews : public MainformViews {
 public:
  using MainformViews::MainformViews;
  int32_t chosen = -1;
  std::vector<TMultiViewChild *> reloaded;
  int32_t ChooseUserBlock() override { return chosen; }
  void ReloadData(TMultiViewChild *chart) override {
    reloaded.push_back(chart);
    MainformViews::ReloadData(chart);
  }
};

class ViewHostWiring : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    RegisterTechFormView();
    RegisterTrendFormView();
    RegisterQuoteTableView();
  }
  void TearDown() override {
    frame->SetViewHost(nullptr);
    FrameTest::TearDown();
    FreeColumnSets();
  }

  // The page's panes, left to right.
  std::vector<TMultiViewChild *> Open(const std::vector<VIEW_ATTR_15> &attrs) {
    std::vector<TMultiViewChild *> out;
    TMultiViewChild *last = page->ActivePane;
    for (size_t i = 0; i < attrs.size(); ++i) {
      VIEW_ATTR_15 attr = attrs[i];
      TMultiViewChild *made = i == 0 ? page->CreatePaneView(last->Node, attr, false, 1, false)
                                     : page->SplitPane(last->Node, attr, 0.5f, panes::kCutVertical);
      out.push_back(made);
      last = made;
    }
    // Each pane shown once (its first show attaches its series), the
    // first one active.
    for (auto pane = out.rbegin(); pane != out.rend(); ++pane) {
      if (!(*pane)->Ready) SendMessageA((*pane)->Handle, kMsgPaneFirstShow, 0, 0);
      (*pane)->Activate();
      Pump();
    }
    return out;
  }
  static VIEW_ATTR_15 Chart(uint16_t kind, STKPTR instrument) { return AttrOf(kind, instrument); }
  // A quote table showing block 0 (every SHFE instrument), sorted by a column.
  static VIEW_ATTR_15 Table(int32_t sortColumn) {
    VIEW_ATTR_15 attr = AttrOf(kViewQuoteTable, STKPTR(kSHFE, 0));
    attr.BlockCount = 1;
    attr.Blocks[0] = 0;
    attr.CurrentBlock = 0;
    attr.SortColumn = sortColumn;
    return attr;
  }

  // A new code table of the market with an instrument ahead of the others,
  // as the information client writes it: every instrument moves one up.
  static void InsertInstrumentAhead(uint8_t market, const char *code) {
    TMarketData *store = GetMarketData(market);
    ASSERT_NE(store, nullptr);
    ASSERT_LT(store->instrumentCount, store->capacity);
    const uint16_t n = store->instrumentCount;
    std::memmove(static_cast<void *>(store->names + 1), store->names, n * sizeof(StkNameRecord));
    std::memset(store->names[0].code, 0, sizeof store->names[0].code);
    std::strncpy(store->names[0].code, code, sizeof store->names[0].code - 1);
    store->instrumentCount = static_cast<uint16_t>(n + 1);
    for (uint16_t i = 0; i <= n; ++i) store->names[i].index = i;
  }
  static std::string CodeOf(STKPTR instrument) {
    const StkNameRecord *record = instrument.GetNameRecord();
    return record != nullptr ? record->code : "";
  }
  void Wheel(bool forward) {
    MSG msg{};
    msg.hwnd = page->ActivePane->Handle;
    msg.message = WM_MOUSEWHEEL;
    msg.wParam = static_cast<WPARAM>(static_cast<uint16_t>(forward ? 120 : -120)) << 16;
    bool handled = false;
    frame->AppMessage(msg, handled);
  }
};

// 2565 wParam 0: every chart takes its marks again and is rebuilt and
// repainted, the trend chart's picture and the K-line chart's off-screen
// chart both.
TEST_F(ViewHostWiring, ChangedTradingListsRebuildAndRepaintEveryChart) {
  const std::vector<TMultiViewChild *> panes =
      Open({Chart(kViewKLine, STKPTR(kSHFE, 1)), Chart(kViewTrend, STKPTR(kSHFE, 1))});
  auto *kline = dynamic_cast<TTechForm *>(panes[0]);
  auto *trend = dynamic_cast<TRendForm *>(panes[1]);
  ASSERT_NE(kline, nullptr);
  ASSERT_NE(trend, nullptr);
  ASSERT_NE(kline->Canvas.GetHandle(), nullptr);
  const int x = (kline->ChartRect.left + kline->ChartRect.right) / 2;
  const int y = (kline->ChartRect.top + kline->ChartRect.bottom) / 2;
  kline->Canvas.SetPixel(x, y, RGB(255, 0, 255));
  const uint32_t trendPaints = trend->ChartPaints;
  SendMessageA(frame->Handle, kMsgLinkPort, kLinkPortListsChanged, 0);
  EXPECT_GT(trend->ChartPaints, trendPaints);
  BYTE r = 0, g = 0, b = 0;
  kline->Canvas.GetPixel(x, y, &r, &g, &b);
  EXPECT_FALSE(r == 255 && g == 0 && b == 255) << "the K-line chart was painted again";
}

// The trading panel's sync (and the link port's instrument) moves a quote
// table's selection to the instrument.
TEST_F(ViewHostWiring, TheTradingPanelsSyncSelectsTheInstrumentInAQuoteTable) {
  auto *table = dynamic_cast<TReport *>(Open({Table(0)})[0]);
  ASSERT_NE(table, nullptr);
  frame->GotoInstrument(STKPTR(kSHFE, 2));
  EXPECT_EQ(table->Attr.Instrument, STKPTR(kSHFE, 2));
  frame->GotoInstrument(STKPTR(kSHFE, 1));
  EXPECT_EQ(table->Attr.Instrument, STKPTR(kSHFE, 1));
}

// An instrument of another tab's block: the table switches to that tab,
// and the keyboard stays in the field the user types in.
TEST_F(ViewHostWiring, TheSyncToAnotherTabLeavesTheFocusWhereTheUserTypes) {
  VIEW_ATTR_15 attr = Table(0);
  attr.BlockCount = 2;
  attr.Blocks[1] = 2;
  auto *table = dynamic_cast<TReport *>(Open({attr})[0]);
  ASSERT_NE(table, nullptr);
  auto *typing = new TEdit(frame);
  typing->Parent = frame;
  typing->SetFocus();
  ASSERT_EQ(GetFocus(), typing->Handle);
  frame->GotoInstrument(STKPTR(recordstest::kSH, 1));
  EXPECT_EQ(table->Attr.Instrument, STKPTR(recordstest::kSH, 1));
  EXPECT_EQ(table->CurrentBlock, FindBlockById(2));
  EXPECT_EQ(GetFocus(), typing->Handle);
}

// 2567 for 查可开 with the focus outside the order-entry panel: the panel
// lost the focus and takes its plain colour again.
TEST_F(ViewHostWiring, TheOrderEntryPanelLosingTheFocusTakesItsPlainColour) {
  frame->CreateTradingObjects();
  TradePanel *panel = frame->TradingPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(frame->XPButton39, nullptr);
  const auto entered = static_cast<TColor>(RGB(252, 222, 139));
  panel->OwnerDrawPanel1->Color = entered;
  SetFocus(frame->Handle);
  SendMessageA(frame->Handle, kMsgOrderPanelFocus, 0, reinterpret_cast<LPARAM>(frame->XPButton39));
  EXPECT_EQ(panel->OwnerDrawPanel1->Color, clWhite);
}

// A market's new code table moves its instruments to new indexes: after
// the reload (2624 type 51) each chart shows the instrument it showed, by
// code, and the trend chart's series agents are those of that instrument.
TEST_F(ViewHostWiring, ACodeTableReloadKeepsEveryChartOnItsInstrument) {
  const std::vector<TMultiViewChild *> panes =
      Open({Chart(kViewKLine, STKPTR(kSHFE, 1)), Chart(kViewTrend, STKPTR(kSHFE, 1))});
  auto *trend = dynamic_cast<TRendForm *>(panes[1]);
  ASSERT_NE(trend, nullptr);
  const std::string code = CodeOf(STKPTR(kSHFE, 1));
  ASSERT_FALSE(code.empty());
  ASSERT_TRUE(trend->Ready);
  ASSERT_STREQ(trend->InstrumentCode, code.c_str());
  InsertInstrumentAhead(kSHFE, "AA1509");
  SendMessageA(frame->Handle, kMsgInfoReply, static_cast<WPARAM>(kReplyCodeTable) << 16, kSHFE);
  for (TMultiViewChild *pane : panes) {
    SCOPED_TRACE(pane->Attr.Kind);
    EXPECT_EQ(pane->Attr.Instrument, STKPTR(kSHFE, 2));
    EXPECT_EQ(CodeOf(pane->Attr.Instrument), code);
  }
  const CDataAgent *agent = GetDataAgent(trend->TrendAgent);
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->handle, STKPTR(kSHFE, 2));
}

// After a login each quote table sorted by a server-ranked column asks for
// its ranking again; one sorted by code does not; the charts find their
// instrument again.
TEST_F(ViewHostWiring, ALoginAsksServerRankingsAgainAndKeepsTheChartsOnTheirInstrument) {
  const std::vector<TMultiViewChild *> panes =
      Open({Table(11), Table(9), Chart(kViewKLine, STKPTR(kSHFE, 1)), Chart(kViewTrend, STKPTR(kSHFE, 1))});
  auto *ranked = dynamic_cast<TReport *>(panes[0]);
  auto *byCode = dynamic_cast<TReport *>(panes[1]);
  ASSERT_NE(ranked, nullptr);
  ASSERT_NE(byCode, nullptr);
  // Sorted by 幅度% (ranked by the server) and by code.
  ranked->Attr.SortColumn = 11;
  byCode->Attr.SortColumn = 9;
  const int32_t rankedSeq = ranked->RankingRequestSeq;
  const int32_t byCodeSeq = byCode->RankingRequestSeq;
  InsertInstrumentAhead(kSHFE, "AA1509");
  frame->AfterLogin(0, 0);
  EXPECT_EQ(ranked->RankingRequestSeq, rankedSeq + 1);
  EXPECT_EQ(byCode->RankingRequestSeq, byCodeSeq);
  EXPECT_EQ(panes[2]->Attr.Instrument, STKPTR(kSHFE, 2));
  EXPECT_EQ(panes[3]->Attr.Instrument, STKPTR(kSHFE, 2));
}

// Ctrl+Z (65) on a trend or K-line chart adds the chart's instrument to the
// user block chosen; left without a choice nothing is added.
TEST_F(ViewHostWiring, AddToUserBlockTakesTheChartsInstrument) {
  BlockRecord *block = NewBlock();
  ASSERT_NE(block, nullptr);
  SetBlockName(block->name, "自选一");
  block->blockKind = kUserBlock;
  block->count = 0;
  ChosenBlockViews own(*frame);
  frame->SetViewHost(&own);
  const struct {
    uint16_t kind;
    STKPTR instrument;
  } cases[] = {{kViewKLine, STKPTR(kSHFE, 1)}, {kViewTrend, STKPTR(kSHFE, 2)}};
  uint16_t expected = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    Open({Chart(c.kind, c.instrument)});
    own.chosen = -1;
    frame->ExecuteCommand(65);
    EXPECT_EQ(block->count, expected);
    own.chosen = block->blockId;
    frame->ExecuteCommand(65);
    ++expected;
    ASSERT_EQ(block->count, expected);
    EXPECT_EQ(STKPTR(static_cast<uint8_t>(block->members[expected - 1].market), block->members[expected - 1].index),
              c.instrument);
  }
}

// 循环报价 (58) asks for the interval of the quote cycling; 数据刷新 (62)
// reloads the active chart's data.
TEST_F(ViewHostWiring, QuoteCyclingAndDataRefreshCodesRunTheirCommands) {
  std::vector<std::string> asked;
  frame->RegisterDialogOpener("TInputTextDlg", [&asked](TMFrame::DialogRequest &request) {
    asked.push_back(request.caption);
    return 0;
  });
  frame->ExecuteCommand(58);
  EXPECT_EQ(asked, std::vector<std::string>{"循环报价时间设定"});
  ChosenBlockViews own(*frame);
  frame->SetViewHost(&own);
  TMultiViewChild *chart = Open({Chart(kViewKLine, STKPTR(kSHFE, 1))})[0];
  frame->ExecuteCommand(62);
  EXPECT_EQ(own.reloaded, std::vector<TMultiViewChild *>{chart});
  frame->RegisterDialogOpener("TInputTextDlg", nullptr);
}

// The wheel over a chart pages it, but not while its tick list browses.
TEST_F(ViewHostWiring, TheWheelLeavesAChartWhoseTickListBrowses) {
  for (uint16_t kind : {kViewKLine, kViewTrend}) {
    SCOPED_TRACE(kind);
    auto *chart = dynamic_cast<TDrawView *>(Open({Chart(kind, STKPTR(kSHFE, 1))})[0]);
    ASSERT_NE(chart, nullptr);
    SetFocus(chart->Handle);
    for (bool browsing : {false, true}) {
      chart->TickBrowse = browsing;
      TakeQueued();
      Wheel(true);
      int pageUps = 0;
      for (const frametest::Queued &q : TakeQueued())
        pageUps += q.window == chart->Handle && q.message == WM_KEYDOWN && q.wParam == VK_PRIOR ? 1 : 0;
      EXPECT_EQ(pageUps, browsing ? 0 : 1) << (browsing ? "browsing" : "not browsing");
    }
    chart->TickBrowse = false;
  }
}

}  // namespace viewhostwiring
