// The menu commands on a page of spy panes: the page-window items and the
// pane commands they post, the system menu's captions, linking, the
// exchange-information items, the analysis menu's state, the indicator
// lists, history recall, the drawing tools, the colour-scheme cycle, the
// page-cycle interval, the alarm switch and the dialog openers.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "core/env/UtilData.h"
#include "core/wnd/MenuBarSkin.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexManager.h"
#include "frame/main/MainformConfig.h"
#include "market/calendar/ReferMgr.h"
#include "platform/kernel/SafeOpener.h"
#include "tests/frame/main/FrameTestSupport.h"

namespace menucommandstest {

using frametest::Queued;
using frametest::SpyView;

constexpr uint16_t T = kViewTrend;
constexpr uint16_t K = kViewKLine;
constexpr uint16_t Q = kViewQuoteTable;
constexpr uint16_t X = kViewExchangeInfo;

// The K线图 and 走势图 switches turn the active spy into the kind.
class SwitchingViews : public frametest::FakeViewHost {
 public:
  SwitchingViews(TMFrame &frame, frametest::ViewHostLog &log) : FakeViewHost(frame, log), log_(log) {}
  void SwitchToKLine() override { Switch("to kline", K); }
  void SwitchToTrend() override { Switch("to trend", T); }

 private:
  void Switch(const char *line, uint16_t kind) {
    log_.Log(line);
    if (TMultiViewChild *active = MFrame->ActivePaneOfPage()) active->Attr.Kind = kind;
  }
  frametest::ViewHostLog &log_;
};

class MenuCommands : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    LogSeams();
    savedTheme_ = ThemeIndex;
    savedLayout_ = SkinLayout;
    savedSkin_ = SkinIndex;
    views = std::make_unique<SwitchingViews>(*frame, *this);
    frame->SetViewHost(views.get());
  }
  void TearDown() override {
    ThemeIndex = savedTheme_;
    SkinLayout = savedLayout_;
    SkinIndex = savedSkin_;
    FrameTest::TearDown();
  }
  std::vector<SpyView *> Page(const std::vector<uint16_t> &kinds) {
    named = Panes(kinds);
    log.clear();
    return named;
  }
  SpyView *Active() const { return dynamic_cast<SpyView *>(page->ActivePane); }
  static void Click(TMenuItem *item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->OnClick) << std::string(item->Name);
    item->OnClick(item);
  }


 private:
  int32_t savedTheme_ = 0;
  int savedLayout_ = 0;
  int savedSkin_ = 0;
};

// The page-window items post their pane command to the page for the
// active pane; without panes they do nothing.
TEST_F(MenuCommands, WindowItemsPostTheirPaneCommand) {
  struct Row {
    TMenuItem *TMFrame::*item;
    UINT message;
  };
  const Row rows[] = {{&TMFrame::N58, 2536}, {&TMFrame::N59, 2537}, {&TMFrame::N57, 2538},  {&TMFrame::N14, 2539},
                      {&TMFrame::TICK1, 2540}, {&TMFrame::N15, 2541}, {&TMFrame::N16, 2542}};
  const std::vector<SpyView *> panes = Page({Q, K});
  for (const Row &row : rows) {
    TMenuItem *item = frame->*row.item;
    EXPECT_TRUE(item->Enabled) << std::string(item->Name);
    Click(item);
    const std::vector<Queued> queued = TakeQueued();
    int hits = 0;
    for (const Queued &q : queued)
      hits += q.window == page->Handle && q.message == row.message && q.wParam == 0 &&
                      q.lParam == reinterpret_cast<LPARAM>(panes[0])
                  ? 1
                  : 0;
    EXPECT_EQ(hits, 1) << std::string(item->Name);
  }
  frame->CurrentPage = nullptr;
  for (const Row &row : rows) {
    Click(frame->*row.item);
    EXPECT_EQ(CountQueued(TakeQueued(), page->Handle, row.message), 0);
  }
  frame->CurrentPage = page;
}

// 后退 sends Escape to the active pane (no control of it has the focus);
// without a pane nothing.
TEST_F(MenuCommands, BackButtonSendsEscapeToThePane) {
  const std::vector<SpyView *> panes = Page({K, Q});
  frame->ToolButton1->Click();
  int escapes = 0;
  for (const Queued &q : TakeQueued())
    escapes += q.window == panes[0]->Handle && q.message == WM_KEYDOWN && q.wParam == 27 && q.lParam == 0 ? 1 : 0;
  EXPECT_EQ(escapes, 1);
  frame->CurrentPage = nullptr;
  frame->ToolButton1->Click();
  EXPECT_EQ(CountQueued(TakeQueued(), panes[0]->Handle, WM_KEYDOWN), 0);
  frame->CurrentPage = page;
}

// 系统 opening: the connect caption without clients and the zoom caption
// by the page's zoom, with the zoom key's text.
TEST_F(MenuCommands, SystemMenuCaptionsFollowConnectionAndZoom) {
  const std::vector<SpyView *> panes = Page({Q, K});
  frame->N1->OnClick(frame->N1);
  EXPECT_EQ(std::string(frame->C1->Caption), "连接主站(&C)");
  EXPECT_EQ(std::string(frame->N54->Caption), "窗口放大      F7");
  page->ZoomedPane = panes[1];
  frame->N1->OnClick(frame->N1);
  EXPECT_EQ(std::string(frame->N54->Caption), "窗口还原      F7");
  page->ZoomedPane = nullptr;
}

// 联动 off unlinks every pane at once; on links them.
TEST_F(MenuCommands, LinkItemSetsEveryPane) {
  const std::vector<SpyView *> panes = Page({Q, K, T});
  frame->N11->Checked = true;
  Click(frame->N11);
  for (SpyView *pane : panes) EXPECT_FALSE(pane->Linked);
  Click(frame->N11);
  for (SpyView *pane : panes) EXPECT_TRUE(pane->Linked);
}

// 报价网格 reaches the quote tables only.
TEST_F(MenuCommands, GridItemReachesQuoteTables) {
  Page({Q, K, Q});
  frame->N51->Checked = false;
  Click(frame->N51);
  EXPECT_TRUE(frame->N51->Checked);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"grid on #0", "grid on #2", "repaint grid #0", "repaint grid #2"}));
}

// 上证信息 with an exchange-information pane on the page: that pane is
// activated and told the default instrument with parameter 0; another
// pane's zoom goes to it. Without one, one is made.
TEST_F(MenuCommands, ExchangeInfoReusesTheExistingPane) {
  std::vector<SpyView *> panes = Page({Q, T});
  Pretend(panes[1], X);
  page->ZoomedPane = panes[0];
  Click(frame->N45);
  EXPECT_EQ(page->ActivePane, panes[1]);
  ASSERT_FALSE(panes[1]->events.empty());
  EXPECT_EQ(panes[1]->events.back().code, 1);
  EXPECT_EQ(panes[1]->events.back().param, 0);
  const std::vector<Queued> queued = TakeQueued();
  int zooms = 0;
  for (const Queued &q : queued)
    zooms += q.message == kMsgPaneZoom && q.lParam == reinterpret_cast<LPARAM>(panes[1]) ? 1 : 0;
  EXPECT_EQ(zooms, 1);
  page->ZoomedPane = nullptr;
  EXPECT_EQ(page->ViewCount(), 2);
}

// Without one, the view is made in the active pane's place (the factory
// decides which view class answers the kind).
TEST_F(MenuCommands, ExchangeInfoMadeWhenNone) {
  const std::vector<SpyView *> panes = Page({Q, K});
  const TMultiViewChild *before = panes[0];
  Click(frame->N44);
  Pump();
  EXPECT_EQ(page->ViewCount(), 2);
  EXPECT_NE(page->ActivePane, before);
}

// The analysis menu's state from the K-line chart; without one 除权状态 is
// hidden.
TEST_F(MenuCommands, AnalysisMenuFollowsTheKLineChart) {
  struct Case {
    const char *what;
    uint16_t kind;
    TMFrame::KLineMenuState state;
    bool exRightsShown;
    bool forward, backward, none;
    bool overlayShown;
    bool percentShown;
  };
  const Case cases[] = {
      {"stock market, forward", K, {true, 1, false, false, false, false, false}, true, true, false, false, false, true},
      {"other market", K, {false, 2, false, false, false, false, false}, false, false, true, false, false, true},
      {"overlay with indicator", K, {true, 0, true, true, false, false, false}, true, false, false, true, true, true},
      {"overlay without indicator", K, {true, 0, false, false, true, false, false}, true, false, false, true, false,
       false},
      {"trend chart", T, {true, 1, true, true, false, false, false}, false, false, false, true, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Page({c.kind});
    views->klineState = c.state;
    frame->N39->Visible = true;
    frame->N40->Checked = true;
    frame->N42->Checked = frame->N43->Checked = false;
    frame->D1->Visible = false;
    frame->P1->Visible = true;
    frame->MenuItem117->OnClick(frame->MenuItem117);
    EXPECT_EQ(frame->N39->Visible, c.exRightsShown);
    if (c.kind == K) {
      EXPECT_EQ(frame->N42->Checked, c.forward);
      EXPECT_EQ(frame->N43->Checked, c.backward);
      EXPECT_EQ(frame->N40->Checked, c.none);
      EXPECT_EQ(frame->D1->Visible, c.overlayShown);
      EXPECT_EQ(frame->P1->Visible, c.percentShown);
    }
  }
  Page({K});
  views->klineState = {true, 0, true, true, false, true, true};
  frame->MenuItem117->OnClick(frame->MenuItem117);
  EXPECT_TRUE(frame->R1->Checked);
  EXPECT_FALSE(frame->R2->Checked);
  frame->G1->OnClick(frame->G1);
  EXPECT_TRUE(frame->CtrlR1->Checked);
  EXPECT_TRUE(frame->S2->Checked);
}

// Chart items forward to the chart's own handler only for their kind; the
// special functions first switch the pane.
TEST_F(MenuCommands, ChartItemsForwardForTheirKind) {
  using Op = TMFrame::ChartOp;
  const auto op = [](Op o) { return std::to_string(static_cast<int>(o)); };
  struct Case {
    const char *what;
    uint16_t kind;
    TMenuItem *TMFrame::*item;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"overlay on a K-line chart", K, &TMFrame::N65, {"chart " + op(Op::kOverlay) + " #0"}},
      {"overlay on a trend chart", T, &TMFrame::N65, {"chart " + op(Op::kOverlay) + " #0"}},
      {"overlay on a quote table", Q, &TMFrame::N65, {}},
      {"arbitrage", K, &TMFrame::A1, {"chart " + op(Op::kArbitrage) + " A1 #0"}},
      {"arbitrage on a trend chart", T, &TMFrame::A1, {}},
      {"percent axis with its item", K, &TMFrame::P1, {"chart " + op(Op::kMainAxis) + " P1 #0"}},
      {"backward adjustment", K, &TMFrame::N43, {"chart " + op(Op::kExRights) + " N43 #0"}},
      {"reference lines", K, &TMFrame::R3, {"chart " + op(Op::kRefLines) + " R3 #0"}},
      {"special overlay from a quote table", Q, &TMFrame::N76,
       {"to kline", "chart " + op(Op::kOverlay) + " #0"}},
      {"special arbitrage from a trend chart", T, &TMFrame::N77,
       {"to kline", "chart " + op(Op::kArbitrage) + " #0"}},
      {"price-volume from a K-line chart", K, &TMFrame::N75,
       {"to trend", "chart " + op(Op::kPriceVolume) + " #0"}},
      {"data refresh of a chart", T, &TMFrame::N22, {"reload #0"}},
      {"data refresh of a quote table", Q, &TMFrame::N22, {}},
      {"column editor of a quote table", Q, &TMFrame::MenuItem145, {"columns #0"}},
      {"column editor of a chart", K, &TMFrame::MenuItem145, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Page({c.kind});
    Click(frame->*c.item);
    EXPECT_EQ(log, c.log);
  }
}

// 选择指标 is rebuilt from the store; choosing an indicator on a quote
// table turns the pane into a K-line chart, waits, then applies the name.
TEST_F(MenuCommands, IndicatorChosenFromAQuoteTable) {
  auto *group = new CZkIndexGroup;
  group->SetName("趋势指标");
  auto *ma = new CZkIndex;
  std::strncpy(ma->name, "MA", sizeof ma->name - 1);
  std::strncpy(ma->description, "均线", sizeof ma->description - 1);
  group->AddIndex(ma);
  auto *macd = new CZkIndex;
  std::strncpy(macd->name, "MACD", sizeof macd->name - 1);
  group->AddIndex(macd);
  GetZkIndexManager().AddGroup(group);

  Page({Q});
  frame->MenuItem117->OnClick(frame->MenuItem117);
  int groups = 0;
  for (const CZkIndexGroup *g = GetZkIndexManager().groups; g != nullptr; g = g->next) ++groups;
  ASSERT_EQ(frame->I1->Count, groups);
  TMenuItem *groupItem = frame->I1->Items[groups - 1];
  EXPECT_EQ(std::string(groupItem->Caption), "趋势指标");
  ASSERT_EQ(groupItem->Count, 2);
  EXPECT_EQ(std::string(groupItem->Items[0]->Caption), "MA              均线");
  EXPECT_EQ(std::string(groupItem->Items[1]->Caption), "MACD            ");
  // A second opening rebuilds rather than adds.
  frame->N70->OnClick(frame->N70);
  frame->N70->OnClick(frame->N70);
  EXPECT_EQ(frame->N82->Count, groups);

  Click(groupItem->Items[1]);
  EXPECT_EQ(log, (std::vector<std::string>{"to kline", "pump 500", "indicator MACD #0"}));
  log.clear();
  Click(groupItem->Items[0]);
  EXPECT_EQ(log, (std::vector<std::string>{"indicator MA #0"}));
}

// History recall switches a K-line chart to the trend chart first.
TEST_F(MenuCommands, HistoryRecallOnATrendChart) {
  const std::string op = std::to_string(static_cast<int>(TMFrame::ChartOp::kHistory));
  Page({K});
  Click(frame->HR3);
  EXPECT_EQ(log, (std::vector<std::string>{"to trend", "pump 500", "chart " + op + " HR3 #0"}));
  log.clear();
  Click(frame->HRD);
  EXPECT_EQ(log, (std::vector<std::string>{"chart " + op + " HRD #0"}));
}

// The drawing tools go through the palette: the menu choice brings it up
// as the button does and still selects the tool, whose palette button is
// down; 全部删除 asks first and releases the chosen tool either way.
TEST_F(MenuCommands, DrawingToolsThroughThePalette) {
  EXPECT_TRUE(frame->LineItems[0]->Enabled);
  EXPECT_TRUE(frame->LineBtn->Enabled);
  Page({K});
  Click(frame->LineItems[1]);  // the palette comes up, 两点线段 chosen
  ASSERT_NE(frame->LineToolBox, nullptr);
  EXPECT_TRUE(frame->LineToolBox->Visible);
  EXPECT_TRUE(frame->LineBtn->Down);
  EXPECT_EQ(frame->CurrentLineTool, 2);
  EXPECT_TRUE(frame->LineToolDown(2));
  Click(frame->LineItems[0]);  // 两点直线 with the palette up: it hides, the tool is chosen
  EXPECT_FALSE(frame->LineToolBox->Visible);
  EXPECT_EQ(frame->CurrentLineTool, 1);
  EXPECT_TRUE(frame->LineToolDown(1));
  EXPECT_FALSE(frame->LineToolDown(2));
  frame->MenuItem128->OnClick(frame->MenuItem128);
  EXPECT_TRUE(frame->LineItems[0]->Checked);
  EXPECT_FALSE(frame->LineItems[1]->Checked);

  log.clear();
  answer = IDNO;
  Click(frame->LineItems[18]);
  EXPECT_FALSE(frame->LineToolDown(1));
  EXPECT_EQ(std::count(log.begin(), log.end(), "delete lines #0"), 0);
  answer = IDYES;
  Click(frame->LineItems[18]);
  EXPECT_EQ(std::count(log.begin(), log.end(), "delete lines #0"), 1);
}

// 螺历 is a switch of the chart and of the box's button.
TEST_F(MenuCommands, CycleTableSwitch) {
  Page({K});
  Click(frame->LineItems[27]);
  EXPECT_TRUE(frame->LineItems[27]->Checked);
  EXPECT_EQ(log.back(), "cycle table on #0");
  Click(frame->LineItems[27]);
  EXPECT_EQ(log.back(), "cycle table off #0");
  Page({T});
  Click(frame->LineItems[27]);
  EXPECT_TRUE(log.empty());
}

// The scheme button steps through the schemes and from the last back to
// the first; with one scheme it does nothing.
TEST_F(MenuCommands, SchemeButtonCyclesBackToTheFirst) {
  tree.Write("Zenk/cfg/clrfont.ini",
             "[Color0]\r\nName=A\r\nCOLOR01=111\r\n[Color1]\r\nName=B\r\nCOLOR01=222\r\n"
             "[Color2]\r\nName=C\r\nCOLOR01=333\r\n[Color3]\r\nName=D\r\nCOLOR01=444\r\n");
  for (int n = 0; n < 4; ++n) {
    auto *item = new TMenuItem(frame);
    item->Tag = n;
    item->RadioItem = true;
    frame->N33->Add(item);
  }
  struct Step {
    int32_t from;
    int32_t to;
    int32_t background;
  };
  const Step steps[] = {{3, 0, 111}, {0, 1, 222}, {2, 3, 444}};
  for (const Step &s : steps) {
    ThemeIndex = s.from;
    frame->ToolButton15->Click();
    EXPECT_EQ(ThemeIndex, s.to);
    EXPECT_TRUE(frame->N33->Items[s.to]->Checked);
    EXPECT_EQ(ColorTable[0], s.background);
  }
  // The scheme in use only takes the check mark.
  ThemeIndex = 2;
  ColorTable[0] = 7;
  frame->N33->Items[2]->OnClick = [this](TObject *sender) { frame->ColorClick(sender); };
  frame->N33->Items[2]->OnClick(frame->N33->Items[2]);
  EXPECT_TRUE(frame->N33->Items[2]->Checked);
  EXPECT_EQ(ColorTable[0], 7);

  while (frame->N33->Count > 1) {
    TMenuItem *item = frame->N33->Items[frame->N33->Count - 1];
    frame->N33->Remove(item);
    delete item;
  }
  ThemeIndex = 0;
  frame->ToolButton15->Click();
  EXPECT_EQ(ThemeIndex, 0);
}

// The openers: an item whose dialog has none is disabled; registered, it
// is enabled and called modally; removed, disabled again.
TEST_F(MenuCommands, DialogItemsFollowTheirOpeners) {
  struct Row {
    const char *dialog;
    TMenuItem *TMFrame::*item;
    bool modal;
  };
  const Row rows[] = {{"TQuoteOptionDlg", &TMFrame::O2, true},  {"TSetHotkeyDlg", &TMFrame::N35, true},
                      {"TAlartfm", &TMFrame::S1, false},         {"TAlarmWin", &TMFrame::L1, false},
                      {"TIndexManagerDlg", &TMFrame::N81, true}, {"TInputTextDlg", &TMFrame::N55, true}};
  frame->O1->Checked = true;  // no alarm question
  EXPECT_TRUE(frame->O2->Enabled) << "the main window registers the display settings itself";
  for (const Row &row : rows) {
    SCOPED_TRACE(row.dialog);
    TMenuItem *item = frame->*row.item;
    // From no opener, whatever the frame registers itself.
    frame->RegisterDialogOpener(row.dialog, nullptr);
    EXPECT_FALSE(item->Enabled);
    int calls = 0;
    bool modal = false;
    frame->RegisterDialogOpener(row.dialog, [&](TMFrame::DialogRequest &) {
      ++calls;
      modal = KeyRouterPaused && ModalDialogOpen;
      return static_cast<int>(mrCancel);
    });
    EXPECT_TRUE(item->Enabled);
    Click(item);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(modal, row.modal);
    EXPECT_FALSE(KeyRouterPaused);
    frame->RegisterDialogOpener(row.dialog, nullptr);
    EXPECT_FALSE(item->Enabled);
  }
}

// The options dialog's OK repaints every pane (2630); cancel does nothing.
TEST_F(MenuCommands, OptionsOkRepaintsThePanes) {
  int result = mrOk;
  frame->RegisterDialogOpener("TQuoteOptionDlg", [&](TMFrame::DialogRequest &) { return result; });
  Click(frame->O2);
  EXPECT_EQ(frame->Count(kMsgDisplayOptionsChanged), 1);
  result = mrCancel;
  Click(frame->O2);
  EXPECT_EQ(frame->Count(kMsgDisplayOptionsChanged), 1);
}

// After the options dialog's OK the skin is taken again only when the
// stored layout or skin differs from the one in use.
TEST_F(MenuCommands, OptionsOkReappliesAChangedSkin) {
  frame->RegisterDialogOpener("TQuoteOptionDlg", [](TMFrame::DialogRequest &) { return static_cast<int>(mrOk); });
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  const int layout = cfg->GetInt(mainform_config::kDefUiIni, "UI", "Layout", 1);
  const int skin = cfg->GetInt(mainform_config::kDefUiIni, "UI", "Skin", 1);
  SkinLayout = layout + 1;
  SkinIndex = skin;
  Click(frame->O2);
  EXPECT_EQ(SkinLayout, layout);
  EXPECT_EQ(SkinIndex, skin);
}

// A time reference: made current and checked; quote tables repaint.
TEST_F(MenuCommands, TimeReferenceRepaintsQuoteTables) {
  Page({Q, K});
  auto *item = new TMenuItem(frame);
  item->Tag = 0;
  frame->N49->Add(item);
  frame->ConnectSchemeItems();
  Click(item);
  EXPECT_TRUE(item->Checked);
  EXPECT_EQ(CReferMgr::Instance()->GetCurrentRefer(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"repaint grid #0"}));
}

// The page-cycle dialog: its captions, the interval shown, and what each
// answer leaves.
TEST_F(MenuCommands, PageCycleInterval) {
  struct Case {
    const char *what;
    int result;
    const char *typed;
    int32_t seconds;
    bool cycling;
  };
  const Case cases[] = {{"start with 20", mrOk, "20", 20, true},
                        {"start with 0", mrOk, "0", 0, false},
                        {"not a number", mrOk, "abc", 0, false},
                        {"digits then letters", mrOk, "12s", 12, true},
                        {"empty keeps the interval", mrOk, "", 12, true},
                        {"stop", mrCancel, "30", 12, false}};
  TMFrame::DialogRequest seen;
  const Case *current = nullptr;
  frame->RegisterDialogOpener("TInputTextDlg", [&](TMFrame::DialogRequest &request) {
    seen = request;
    request.text = current->typed;
    return current->result;
  });
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    current = &c;
    Click(frame->N55);
    EXPECT_EQ(frame->PageTicks, c.seconds);
    EXPECT_EQ(frame->CyclePaging, c.cycling);
    EXPECT_EQ(frame->N55->Checked, c.cycling);
  }
  EXPECT_EQ(seen.caption, "循环报价时间设定");
  EXPECT_EQ(seen.prompt, "请输入秒数:");
  EXPECT_EQ(seen.firstButton, "开始循环");
  EXPECT_EQ(seen.secondButton, "停止循环");
  EXPECT_EQ(seen.maxLength, 10u);
  EXPECT_EQ(seen.text, "12");
}

// 预警设置 with the alarms off asks; No keeps them off and still opens the
// list, Yes switches them on.
TEST_F(MenuCommands, AlarmSettingsAskForTheSwitch) {
  int opened = 0;
  frame->RegisterDialogOpener("TAlartfm", [&](TMFrame::DialogRequest &) { return ++opened; });
  frame->O1->Checked = false;
  answer = IDNO;
  Click(frame->S1);
  EXPECT_FALSE(frame->O1->Checked);
  EXPECT_EQ(opened, 1);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "预警功能已禁用。要启用吗?");
  answer = IDYES;
  Click(frame->S1);
  EXPECT_TRUE(frame->O1->Checked);
  const size_t asked = boxes.size();
  Click(frame->S1);
  EXPECT_EQ(boxes.size(), asked);
  Click(frame->O1);
  EXPECT_FALSE(frame->O1->Checked);
}

// The manual's address goes to the opener; one it refuses shows the
// error.
TEST_F(MenuCommands, ManualOpensThroughTheOpener) {
  std::vector<std::string> opened;
  SetShellOpenSink([&opened](const std::string &target) {
    opened.push_back(target);
    return true;
  });
  tree.Write("Zenk/cfg/usersetting.ini", "[MktID]\r\nMarketId=1000\r\n[Help]\r\nManualURL=http://h/m.htm\r\n");
  Click(frame->MenuItem167);
  EXPECT_EQ(opened, (std::vector<std::string>{"http://h/m.htm"}));
  tree.Write("Zenk/cfg/usersetting.ini", "[MktID]\r\nMarketId=1000\r\n[Help]\r\nManualURL=file:///etc/passwd\r\n");
  Click(frame->MenuItem167);
  SetShellOpenSink(nullptr);
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "无法启动浏览器。  ");
}

// The services of the option dialog reach the charts' quote boards.
TEST_F(MenuCommands, RepaintServicesReachTheirKinds) {
  Page({Q, K, T});
  frame->RepaintChartPanels();
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"quote board #1", "quote board #2"}));
}

}  // namespace menucommandstest
