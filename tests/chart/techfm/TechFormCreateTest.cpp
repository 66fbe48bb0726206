// The K-line chart's construction: its menus, members and defaults, the
// panes' indicators and shares taken from the pane's record, the settings it
// reads; its first show, pane layout, colours and closing.
#include <cmath>
#include <limits>

#include "chart/routines/ChartSettings.h"
#include "core/base/Memory.h"
#include "net/info/NormalClnt.h"
#include "platform/user/Cursor.h"
#include "tests/chart/techfm/TechFormFixture.h"
#include "views/cmdbox/MVCmdBox.h"

namespace techfmtest {
namespace {

// ------------------------------------------------------------------ construction

TEST_F(TechFormTest, ANewChartStartsWithItsDefaults) {
  // Record(0) stores no pane count, so the chart takes one pane showing "K". The chain below shows
  // that the main pane gets MA added from the MaOnK setting, even though the record names no
  // overlay indicators.
  TTechForm *chart = Make(Record(0));
  EXPECT_EQ(chart->Attr.Kind, kViewKLine);
  EXPECT_EQ(chart->Attr.PaneCount, 1);
  EXPECT_STREQ(chart->Attr.PaneIndicators[0], "K");
  // "MA" goes on the candles by the MaOnK setting (default 1).
  EXPECT_EQ(ChainNames(chart->PaneIndex[0]), (std::vector<std::string>{"K", "MA"}));
  // With one pane, every other slot of PaneIndex stays null. Later tests rely on a null slot
  // meaning "pane not in use".
  for (int i = 1; i < kTechPanes; ++i) EXPECT_EQ(chart->PaneIndex[i], nullptr) << i;
  EXPECT_EQ(chart->ActivePane, 0);
  EXPECT_EQ(chart->SeriesCode[0], '\0');
  EXPECT_EQ(chart->NameCode[0], '\0');
  EXPECT_EQ(chart->NameRecord, nullptr);
  EXPECT_EQ(chart->CursorIndex, kCursorArrow);
  EXPECT_EQ(chart->SeriesAgent, -1);
  EXPECT_EQ(chart->Bars, nullptr);
  EXPECT_EQ(chart->BarCount, 0u);
  EXPECT_EQ(chart->CursorBar, -1);
  EXPECT_EQ(chart->ExRights, nullptr);
  EXPECT_EQ(chart->Overlays, nullptr);
  EXPECT_EQ(chart->TimeAxis, nullptr);
  EXPECT_FALSE(chart->AltLayout);
  // ScaleWidth 61 is the price-scale strip that the layout tests subtract. For example, PlotLeft
  // is 100 + 61 = 161 when the scale sits on the left.
  EXPECT_EQ(chart->ScaleWidth, 61);
  EXPECT_EQ(chart->ZoomLevel, 16);
  EXPECT_EQ(chart->FirstBar, -1);
  EXPECT_EQ(chart->DividerDrag, 0);
  EXPECT_EQ(chart->ZoneStart, 0u);
  EXPECT_EQ(chart->ZoneEnd, 0u);
  EXPECT_FALSE(chart->Selecting || chart->SelectDrawn || chart->CursorBarOn || chart->AxisDrag);
  EXPECT_FALSE(chart->TrackingMouse || chart->HoverArmed || chart->SubPanesDirty || chart->FullRecalcDue);
  EXPECT_EQ(chart->DragPoint.x, -1);
  EXPECT_EQ(chart->DragPoint.y, -1);
  EXPECT_EQ(chart->MouseX, -1);
  EXPECT_EQ(chart->MouseY, -1);
  EXPECT_EQ(chart->TipX, -1);
  EXPECT_EQ(chart->TipY, -1);
  EXPECT_EQ(chart->LineCount, 0u);
  EXPECT_EQ(chart->SelectedLine, 0u);
  EXPECT_EQ(chart->CreationTool, -1);
  EXPECT_EQ(chart->LineEditState, 0);
  EXPECT_FALSE(chart->CycleTable);
  // LoadPercent starts at 100 while no data load is pending.
  EXPECT_EQ(chart->LoadPercent, 100);
  EXPECT_EQ(chart->TitleTextWidth, 0);
  EXPECT_TRUE(chart->KeyPreview);
  // The form's parts as the form gives them.
  EXPECT_FALSE(chart->Panel2->Visible);
  EXPECT_EQ(chart->Panel2->Width, 60);
  EXPECT_FALSE(chart->DrawGrid1->Visible);
  EXPECT_EQ(chart->DrawGrid1->ColCount, 7);
  EXPECT_EQ(chart->DrawGrid1->DefaultColWidth, 82);
  EXPECT_EQ(chart->DrawGrid1->PopupMenu, chart->PopupMenu1);
  for (TLabel *label : {chart->Label11, chart->Label12, chart->Label19, chart->Label20})
    EXPECT_EQ(static_cast<std::string>(label->Caption), "------");
}

TEST_F(TechFormTest, TheMenusStartWithTheirItemsChecked) {
  TTechForm *chart = Make(Record(0));
  struct Case {
    TMenuItem *item;
    bool checked;
    bool visible;
  };
  // L1, EraseIdx, Keckfm and Barfm start hidden. Every other item is visible, and only N12, N25,
  // R1, V1 and N39 start checked.
  const Case cases[] = {
      {chart->N12, true, true},  {chart->N13, false, true}, {chart->N25, true, true},   {chart->N27, false, true},
      {chart->R1, true, true},   {chart->R2, false, true},  {chart->V1, true, true},    {chart->P1, false, true},
      {chart->L1, false, false}, {chart->N37, false, true}, {chart->N39, true, true},   {chart->EraseIdx, false, false},
      {chart->prt, false, true}, {chart->Keckfm, false, false}, {chart->Barfm, false, false},
  };
  for (const Case &c : cases) {
    // The trace names the failing item by caption, because the table itself carries no names.
    SCOPED_TRACE(c.item->Caption.c_str());
    EXPECT_EQ(c.item->Checked, c.checked);
    EXPECT_EQ(c.item->Visible, c.visible);
  }
  // The period items carry the period ids, the layout items the pane count.
  EXPECT_EQ(chart->N1->Count, 14);
  // The Tags of N22, N21 and N2401 are period ids. The Tags of N18 and N19 (5 and 6) are the pane
  // counts of the fifth and sixth layout items. DelLine carries -1.
  EXPECT_EQ(chart->N22->Tag, 3);
  EXPECT_EQ(chart->N21->Tag, 12);
  EXPECT_EQ(chart->N2401->Tag, 14);
  EXPECT_EQ(chart->N18->Tag, 5);
  EXPECT_EQ(chart->N19->Tag, 6);
  EXPECT_EQ(chart->DelLine->Tag, -1);
}

// Captions of a menu level, top to bottom.
std::vector<std::string> Captions(TMenuItem *menu) {
  std::vector<std::string> captions;
  // Separator items come back as "-", which is how the expected lists mark them.
  for (int i = 0; i < menu->Count; ++i) captions.emplace_back(menu->Items[i]->Caption.c_str());
  return captions;
}

TEST_F(TechFormTest, ThePopupMenusHoldTheChartsItemsInOrder) {
  TTechForm *chart = Make(Record(0));
  // The base's items keep their captions (some take hot-key names); the
  // chart's own come between them.
  const std::vector<TMenuItem *> top = {
      chart->Back, chart->Changeform, chart->N2,    chart->AddBk,     chart->A2,   chart->Ndviewsp2,
      chart->N29,  chart->D1,         chart->N20,   chart->NZoneStat, chart->NLine, chart->Nanaly,
      chart->N23,  chart->N1,         chart->NWeight, chart->N6,      chart->Ndviewsp3, chart->N5,
      chart->dadantiqu, chart->N32,   chart->NSync, chart->prt,       chart->NProperty, chart->N4};
  TMenuItem *root = chart->PopupMenu1->Items;
  // The count is asserted first, so the index loop cannot step past the menu's end when the count
  // is wrong.
  ASSERT_EQ(root->Count, static_cast<int>(top.size()));
  for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(root->Items[static_cast<int>(i)], top[i]) << i;
  // The construction writes the hot keys into the captions; the test's
  // hot-key table is empty, so they carry no key names.
  const std::vector<std::string> own = {"商品叠加      ", "叠加坐标(&D)", "套利分析      ", "区间统计(&Q)",
                                        "画线工具      "};
  // Indexes 6 to 10 of the top menu are N29, D1, N20, NZoneStat and NLine. Captions padded with
  // spaces have no accelerator, while those with "(&X)" do.
  for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(Captions(root)[6 + i], own[i]);
  // N23, N32 and N4 sit in the top-level order as separators, not as commands.
  for (TMenuItem *separator : {chart->N23, chart->N32, chart->N4}) EXPECT_TRUE(separator->IsLine());
  const std::vector<std::string> analysis = {"主图坐标(&C)", "坐标反转(&E)", "-", "删除指标(&D)", "指标参数(&P)",
                                             "参考线(&R)", "-", "指标管理      ", "-"};
  EXPECT_EQ(Captions(chart->Nanaly), analysis);
  const std::vector<std::string> periods = {
      "日线      ",  "周线      ",  "月线      ",  "季线      ",  "任意天    ",   "1分钟     ",   "3分钟     ",
      "5分钟     ", "15分钟    ", "30分钟    ", "60分钟    ", "120分钟   ", "240分钟   ", "任意分    "};
  EXPECT_EQ(Captions(chart->N1), periods);
  const std::vector<std::string> layouts = {"一图组合(&1)", "二图组合(&2)", "三图组合(&3)",
                                            "四图组合(&4)", "五图组合(&5)", "六图组合(&6)"};
  EXPECT_EQ(Captions(chart->N6), layouts);
  EXPECT_EQ(Captions(chart->NWeight), (std::vector<std::string>{"不除权(&R)", "-", "前复权      ", "后复权      "}));
  EXPECT_EQ(Captions(chart->PopupMenu2->Items),
            (std::vector<std::string>{"删除指标(&D)", "-", "指标参数(&P)", "修改公式(&F)"}));
  EXPECT_EQ(Captions(chart->DelPopMenu->Items),
            (std::vector<std::string>{"删除画线(&E)", "全部删除(&A)", "画线属性(&P)"}));
}

TEST_F(TechFormTest, ThePaneCountComesFromTheRecordWithinOneToSix) {
  struct Case {
    int stored;
    int panes;
    int active;
    std::vector<double> shares;
  };
  // A stored count of 0 or below becomes one pane, and a count above 6 becomes six. The active
  // pane is always the last one, and the default shares depend only on the final count.
  const Case cases[] = {
      {0, 1, 0, {1.0}},
      {1, 1, 0, {1.0}},
      {2, 2, 1, {0.7, 0.3}},
      {3, 3, 2, {0.6, 0.16, 0.24}},
      {5, 5, 4, {0.44, 0.14, 0.14, 0.14, 0.14}},
      {6, 6, 5, {0.4, 0.12, 0.12, 0.12, 0.12, 0.12}},
      {9, 6, 5, {0.4, 0.12, 0.12, 0.12, 0.12, 0.12}},
      {-4, 1, 0, {1.0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    // Each case builds its own chart, so the shares and menu checks see only that case's stored
    // count.
    TTechForm *chart = Make(Record(c.stored));
    EXPECT_EQ(chart->Attr.PaneCount, c.panes);
    EXPECT_EQ(chart->PaneCount(), c.panes);
    EXPECT_EQ(chart->ActivePane, c.active);
    for (int i = 0; i < kTechPanes; ++i) {
      // Slots beyond the pane count must hold a share of exactly 0.0, not leftovers from a default
      // table.
      const double expected = i < c.panes ? c.shares[static_cast<size_t>(i)] : 0.0;
      EXPECT_DOUBLE_EQ(chart->PaneShares[i], expected) << i;
      // PaneSharesAlt starts as a copy of PaneShares for every slot.
      EXPECT_DOUBLE_EQ(chart->PaneSharesAlt[i], expected) << i;
      EXPECT_EQ(chart->PaneIndex[i] != nullptr, i < c.panes) << i;
    }
    TMenuItem *const layouts[] = {chart->N7, chart->N8, chart->N9, chart->N10, chart->N18, chart->N19};
    // Exactly one layout item is checked: the one at index panes - 1. For example, a stored 9
    // checks N19.
    for (int i = 0; i < kTechPanes; ++i) EXPECT_EQ(layouts[i]->Checked, i == c.panes - 1) << i;
    Close(chart);
  }
}

TEST_F(TechFormTest, StoredSharesAreTakenWhenTheMainShareIsSet) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *what;
    int panes;
    std::vector<double> stored;
    std::vector<double> shares;
  };
  // Stored shares are used only when the main share is positive, a number, and the stored shares
  // sum to at most one. The last pane then gets the remainder, so 0.5 and 0.2 leave 0.3. Otherwise
  // the default table applies, as with 0.8 + 0.5 = 1.3.
  const Case cases[] = {
      {"taken, the last pane the rest", 3, {0.5, 0.2}, {0.5, 0.2, 0.3}},
      {"a main share of 0 ignores all", 3, {0.0, 0.5}, {0.6, 0.16, 0.24}},
      {"one pane takes all", 1, {0.9}, {1.0}},
      {"not a number", 3, {nan, 0.2}, {0.6, 0.16, 0.24}},
      {"more than the whole", 3, {0.8, 0.5}, {0.6, 0.16, 0.24}},
      {"negative", 2, {-0.5}, {0.7, 0.3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    MVCDATA_16 *data = Record(c.panes);
    // The record stores shares as float, hence the 1e-6 tolerance below instead of an exact
    // compare.
    for (size_t i = 0; i < c.stored.size(); ++i) data->PaneRatios[i] = static_cast<float>(c.stored[i]);
    TTechForm *chart = Make(data);
    for (int i = 0; i < c.panes; ++i) {
      EXPECT_NEAR(chart->PaneShares[i], c.shares[static_cast<size_t>(i)], 1e-6) << i;
      // The alternate layout's shares are seeded from the same values as the main layout's.
      EXPECT_DOUBLE_EQ(chart->PaneSharesAlt[i], chart->PaneShares[i]) << i;
    }
    Close(chart);
  }
}

// Two indicators that need a right of the login, and one that does not.
void AddProtectedIndicators() {
  // The group holds JZSP and JZSP2, each compiling the formula "A:C;". Only the exact name JZSP is
  // subject to the login right.
  auto *group = new CZkIndexGroup;
  group->SetName("test");
  for (const char *name : {"JZSP", "JZSP2"}) {
    auto *index = new CZkIndex;
    SetName(index->name, name);
    ASSERT_TRUE(index->Compile("A:C;", true));
    group->AddIndex(index);
  }
  // Adding the group to the global manager lets the chart find both names by lookup. SetUp's Clear
  // removes them again for the next test.
  GetZkIndexManager().AddGroup(group);
}

TEST_F(TechFormTest, PaneIndicatorsFallBackToKAndVol) {
  AddProtectedIndicators();
  struct Case {
    const char *what;
    std::vector<const char *> stored;
    bool right;
    std::vector<const char *> names;  // the panes' names afterwards
    std::vector<const char *> shown;  // the indicators they show
  };
  // Name lookup ignores case: "kdj" shows KDJ and "jzsp" shows JZSP. The pane keeps the name as
  // stored, and only a pane whose name is refused falls back to K for the first pane or VOL for
  // the others.
  const Case cases[] = {
      {"known names stay", {"K", "MACD", "kdj"}, false, {"K", "MACD", "kdj"}, {"K", "MACD", "KDJ"}},
      {"unknown names", {"NOPE", "NOPE"}, false, {"K", "VOL"}, {"K", "VOL"}},
      {"empty names", {"", ""}, false, {"K", "VOL"}, {"K", "VOL"}},
      {"protected without the right", {"jzsp", "JzSp"}, false, {"K", "VOL"}, {"K", "VOL"}},
      {"protected with the right", {"K", "jzsp"}, true, {"K", "jzsp"}, {"K", "JZSP"}},
      {"a longer name is not protected", {"K", "jzsp2"}, false, {"K", "jzsp2"}, {"K", "JZSP2"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Bit 0x08 of FeatureRights[2] grants the right. 0xF7 sets every bit of that byte except 0x08,
    // proving that no other bit grants it.
    FeatureRights[2] = c.right ? 0x08 : 0xF7;
    TTechForm *chart = Make(Record(static_cast<int>(c.stored.size()), c.stored));
    for (size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_STREQ(chart->Attr.PaneIndicators[i], c.names[i]) << i;
      ASSERT_NE(chart->PaneIndex[i], nullptr) << i;
      EXPECT_STREQ(chart->PaneIndex[i]->name, c.shown[i]) << i;
    }
    Close(chart);
  }
  // Resetting the byte keeps the right from leaking into later tests, which run with no rights.
  FeatureRights[2] = 0;
}

TEST_F(TechFormTest, TheMainPaneChainsTheStoredMainChartIndicators) {
  struct Case {
    const char *what;
    std::vector<const char *> stored;
    bool overlay;
    std::vector<std::string> chain;
  };
  // Stored overlay names are chained after K in order, and stop at the first empty name. A name
  // the store lacks is skipped, not ended on. A stored overlay instrument drops them all, leaving
  // only the MA from MaOnK.
  const Case cases[] = {
      {"in order, up to the first empty name", {"MA", "EMA", "", "BBI"}, false, {"K", "MA", "EMA"}},
      {"one the store lacks is left out", {"MA", "NOPE", "BOLL"}, false, {"K", "MA", "BOLL"}},
      {"not with a stored overlay (MA by the MaOnK setting)", {"MA", "EMA"}, true, {"K", "MA"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    MVCDATA_16 *data = Record(2, {"K", "VOL"});
    for (size_t k = 0; k < c.stored.size(); ++k) SetName(data->OverlayIndicators[k], c.stored[k]);
    // Any non-empty first overlay instrument is enough to suppress the stored main-chart
    // indicators.
    if (c.overlay) data->OverlayInstruments[0] = H(1, 0);
    TTechForm *chart = Make(data);
    EXPECT_EQ(ChainNames(chart->PaneIndex[0]), c.chain);
    // The sub pane is untouched by overlay names; only the main pane chains them.
    EXPECT_EQ(ChainNames(chart->PaneIndex[1]), std::vector<std::string>{"VOL"});
    Close(chart);
  }
}

TEST_F(TechFormTest, EveryIndicatorGetsTheCalculationTimeLimit) {
  // The first chart of a run reads the limit, the others keep it.
  tree.Write("Zenk/cfg/Setting.ini", std::string(formulakeys::kSection) + "[Parameter]\r\nCalcTimeLimit=777\r\n");
  // The global is set directly so the expected 777 holds whether or not this chart is the first of
  // the run to read the file. It is restored at the end.
  const uint32_t saved = CalcTimeLimit;
  CalcTimeLimit = 777;
  MVCDATA_16 *data = Record(3, {"K", "VOL", "MACD"});
  SetName(data->OverlayIndicators[0], "MA");
  TTechForm *chart = Make(data);
  int seen = 0;
  for (const CZkIndex *head : chart->PaneIndex) {
    for (const CZkIndex *index = head; index != nullptr; index = index->next) {
      EXPECT_EQ(index->calcTimeLimit, 777u) << index->name;
      ++seen;
    }
  }
  // Four indicators are seen: K and MA chained in the main pane, then VOL and MACD alone in their
  // panes.
  EXPECT_EQ(seen, 4);
  CalcTimeLimit = saved;
}

TEST_F(TechFormTest, TheZoomLevelComesFromTheSettingsWithinTheTable) {
  struct Case {
    const char *value;
    int32_t level;
  };
  // The level is clamped to the table's range 0..28. A missing key gives 16, 40 gives 28, and -3
  // gives 0.
  const Case cases[] = {{nullptr, 16}, {"8", 8}, {"0", 0}, {"28", 28}, {"40", 28}, {"-3", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "none");
    tree.Write("Zenk/cfg/clrfont.ini",
               c.value != nullptr ? std::string("[Parameter]\r\nZoomLevel=") + c.value + "\r\n" : std::string());
    TTechForm *chart = Make(Record(0));
    EXPECT_EQ(chart->ZoomLevel, c.level);
    Close(chart);
  }
}

TEST_F(TechFormTest, TheBarListPageShowsItsGridAtOnce) {
  // Only ModeFlags 2 shows the bar-list grid at construction. Flag value 0 leaves it hidden.
  for (int32_t flags : {0, 2}) {
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kViewKLine, attr);
    attr.Instrument = H(1, 1);
    attr.ModeFlags = flags;
    PaneViewArgs args;
    args.page = page.get();
    args.attr = &attr;
    args.data = Record(0);
    // The chart is built directly instead of through Make, so ModeFlags reaches the constructor
    // before anything else sees the attributes.
    auto *chart = new TTechForm(args);
    EXPECT_EQ(chart->DrawGrid1->Visible, flags == 2) << flags;
    Close(chart);
  }
}

TEST_F(TechFormTest, EveryChartSharesTheNineCursors) {
  TTechForm *first = Make(Record(0));
  TTechForm *second = Make(Record(0));
  for (int i = 0; i < kTechCursors; ++i) {
    EXPECT_NE(first->Cursors[i], nullptr) << i;
    // The cursor handles are loaded once and shared, so two charts hold identical handles in every
    // slot.
    EXPECT_EQ(first->Cursors[i], second->Cursors[i]) << i;
  }
  EXPECT_EQ(first->Cursors[kCursorArrow], LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(first->Cursors[kCursorSizeNS], LoadCursorA(nullptr, IDC_SIZENS));
  EXPECT_EQ(first->Cursors[kCursorSizeWE], LoadCursorA(nullptr, IDC_SIZEWE));
  EXPECT_EQ(first->Cursors[kCursorIcon], LoadCursorA(nullptr, MAKEINTRESOURCEA(32641)));
  // The chart's own shapes are pictures of their own.
  for (int i : {kCursorCross, kCursorHand, kCursorHand2, kCursorRubber, kCursorDrag}) {
    CursorImage image;
    // A handle that cannot be read stops the case, since the size checks would otherwise read an
    // empty image.
    ASSERT_TRUE(GetCursorImage(first->Cursors[i], &image)) << i;
    EXPECT_EQ(image.systemShape, 0) << i;
    EXPECT_EQ(image.width, 16) << i;
  }
}

// ------------------------------------------------------------------ before and at the first show

TEST_F(TechFormTest, BeforeTheFirstShowNoHandlerOfTheChartRuns) {
  TTechForm *chart = Make(Record(3, {"K", "VOL", "MACD"}));
  EXPECT_FALSE(chart->OnResize);
  EXPECT_FALSE(chart->OnPaint);
  EXPECT_FALSE(chart->OnKeyDown);
  EXPECT_FALSE(chart->OnKeyUp);
  EXPECT_FALSE(chart->OnMouseDown);
  EXPECT_FALSE(chart->OnMouseMove);
  EXPECT_FALSE(chart->OnMouseUp);
  // Sizing and a synchronous WM_PAINT before AfterShow must leave ChartRect, the pane rectangles
  // and the canvas untouched. This shows that no layout or paint code is hooked yet.
  chart->SetBounds(0, 0, 640, 480);
  SendMessageA(chart->Handle, WM_PAINT, 0, 0);
  EXPECT_EQ(chart->ChartRect.right, 0);
  EXPECT_EQ(chart->PaneRect[0].bottom, 0);
  EXPECT_EQ(chart->Canvas.GetHandle(), nullptr);
}

TEST_F(TechFormTest, TheFirstShowHooksTheHandlersAndLaysOutTheChart) {
  TTechForm *chart = Make(Record(3, {"K", "VOL", "MACD"}));
  // AfterShow hooks all seven handlers, creates the command box, and lays out the chart at the 800
  // by 600 that Make set.
  chart->AfterShow();
  EXPECT_TRUE(chart->OnResize);
  EXPECT_TRUE(chart->OnPaint);
  EXPECT_TRUE(chart->OnKeyDown);
  EXPECT_TRUE(chart->OnKeyUp);
  EXPECT_TRUE(chart->OnMouseDown);
  EXPECT_TRUE(chart->OnMouseMove);
  EXPECT_TRUE(chart->OnMouseUp);
  EXPECT_NE(chart->ChartCmdBox, nullptr);
  EXPECT_EQ(chart->ChartRect.right, 800);
  EXPECT_EQ(chart->ChartRect.bottom, 600);
  EXPECT_EQ(chart->Canvas.GetWidth(), 800);
  EXPECT_EQ(chart->Canvas.GetHeight(), 600);
  // A later resize goes to the chart's handler.
  chart->SetBounds(0, 0, 700, 500);
  EXPECT_EQ(chart->ChartRect.right, 700);
  EXPECT_EQ(chart->Canvas.GetWidth(), 700);
  EXPECT_EQ(chart->Canvas.GetHeight(), 500);
}

struct LayoutCase {
  const char *what;
  int panes;
  int32_t property;
  int panel;                            // 0 none, 1 on the left, 2 on the right
  std::vector<std::pair<int, int>> ys;  // top and bottom of each pane
};

TEST_F(TechFormTest, ThePanesShareTheHeightBetweenTheTitleAndTheTimeAxis) {
  // 800 x 600: the panes share 600 - 18 - 16 = 566 pixels from y 18, and
  // the chart spans the width beside the side panel.
  const LayoutCase cases[] = {
      {"one pane", 1, 0, 0, {{18, 584}}},
      {"two panes", 2, 0, 0, {{18, 414}, {414, 584}}},
      {"three panes", 3, 0, 0, {{18, 357}, {357, 447}, {447, 584}}},
      {"six panes", 6, 0, 0, {{18, 244}, {244, 311}, {311, 378}, {378, 445}, {445, 512}, {512, 584}}},
      {"scale on the right", 1, 0x40, 0, {{18, 584}}},
      {"scale hidden", 1, 0x20, 0, {{18, 584}}},
      {"side panel on the left", 2, 0, 1, {{18, 414}, {414, 584}}},
      {"side panel on the right", 1, 0x40, 2, {{18, 584}}},
  };
  for (const LayoutCase &c : cases) {
    SCOPED_TRACE(c.what);
    MVCDATA_16 *data = Record(c.panes);
    // InfoVisible in the record decides whether Panel1, the side panel, is shown.
    data->InfoVisible = c.panel != 0 ? 1 : 0;
    TTechForm *chart = Make(data, H(1, 1), 800, 600, c.property);
    // The alignment is set before AfterShow, so the first layout sees which side the panel is on.
    if (c.panel != 0) chart->Panel1->Align = c.panel == 1 ? alLeft : alRight;
    chart->AfterShow();
    ASSERT_EQ(chart->Panel1->Visible, c.panel != 0);
    const int panel = c.panel != 0 ? static_cast<int>(chart->Panel1->Width) : 0;
    const int left = c.panel == 1 ? panel : 0;
    // The chart spans the width not taken by the panel. For example, with the panel on the left of
    // width w, the chart runs from w to 800.
    const int right = left + 800 - panel;
    const RECT &chartRect = chart->ChartRect;
    EXPECT_EQ(chartRect.left, left);
    EXPECT_EQ(chartRect.top, 0);
    EXPECT_EQ(chartRect.right, right);
    EXPECT_EQ(chartRect.bottom, 600);
    for (int i = 0; i < c.panes; ++i) {
      const RECT &got = chart->PaneRect[i];
      EXPECT_EQ(got.left, left) << i;
      EXPECT_EQ(got.right, right) << i;
      EXPECT_EQ(got.top, c.ys[static_cast<size_t>(i)].first) << i;
      EXPECT_EQ(got.bottom, c.ys[static_cast<size_t>(i)].second) << i;
    }
    EXPECT_EQ(chart->Canvas.GetWidth(), right);
    EXPECT_EQ(chart->Canvas.GetHeight(), 600);
    // The info window over the price-scale strip, below the title row and
    // the main pane's title line.
    EXPECT_EQ(chart->Panel2->Left, (c.property & 0x40) != 0 ? right - 61 + 1 : left + 1);
    EXPECT_EQ(chart->Panel2->Top, 35);
    Close(chart);
  }
}

TEST_F(TechFormTest, AResizeThatKeepsTheSizeKeepsThePanes) {
  TTechForm *chart = Make(Record(2));
  chart->AfterShow();
  const RECT before = chart->PaneRect[0];
  chart->PaneShares[0] = 0.5;
  chart->PaneShares[1] = 0.5;
  // A resize to the unchanged size keeps the old pane rectangles, even though the shares were
  // changed just before.
  chart->FormResize(chart);
  EXPECT_EQ(chart->PaneRect[0].bottom, before.bottom);
  // Another size lays the panes out by the shares now held.
  chart->SetBounds(0, 0, 800, 634);
  // The height 634 leaves 634 - 18 - 16 = 600 pixels for the panes, so the 0.5 share ends the
  // first pane at 18 + 300.
  EXPECT_EQ(chart->PaneRect[0].bottom, 18 + 300);
  EXPECT_EQ(chart->PaneRect[1].bottom, 634 - 16);
}

TEST_F(TechFormTest, TheBarListHidesTheChartCommandStripOnResize) {
  TTechForm *chart = Make(Record(1));
  chart->AfterShow();
  ASSERT_NE(chart->ChartCmdBox, nullptr);
  EXPECT_TRUE(IsWindowVisible(chart->ChartCmdBox->GetHandle()));
  chart->DrawGrid1->Visible = true;
  // With the bar-list grid shown, the resize handler hides the chart's command box.
  chart->SetBounds(0, 0, 760, 560);
  EXPECT_FALSE(IsWindowVisible(chart->ChartCmdBox->GetHandle()));
}

TEST_F(TechFormTest, PaneSharesFollowThePaneHeights) {
  TTechForm *chart = Make(Record(3));
  chart->PaneRect[0] = RECT{0, 18, 800, 138};
  chart->PaneRect[1] = RECT{0, 138, 800, 198};
  chart->PaneRect[2] = RECT{0, 198, 800, 258};
  // Each share is the pane's height over the summed height. Here 120, 60 and 60 of 240 give 0.5,
  // 0.25 and 0.25.
  chart->SyncPaneRatios();
  EXPECT_DOUBLE_EQ(chart->PaneShares[0], 0.5);
  EXPECT_DOUBLE_EQ(chart->PaneShares[1], 0.25);
  EXPECT_DOUBLE_EQ(chart->PaneShares[2], 0.25);
  // Panes without height keep their shares.
  for (RECT &r : chart->PaneRect) r = RECT{0, 0, 0, 0};
  // When all heights are zero, the total is zero and no shares are written, so the earlier 0.5
  // survives.
  chart->SyncPaneRatios();
  EXPECT_DOUBLE_EQ(chart->PaneShares[0], 0.5);
}

TEST_F(TechFormTest, ThePlotAreaLeavesOutThePriceScale) {
  struct Case {
    int32_t property;
    int left;
    int right;
  };
  // Property 0x40 puts the scale on the right and 0x20 hides it. With both set, hiding wins. A
  // left scale of 61 moves the plot's left edge from 100 to 161, and a right scale moves its right
  // edge from 900 to 839.
  const Case cases[] = {{0, 161, 900}, {0x40, 100, 839}, {0x20, 100, 900}, {0x60, 100, 900}};
  TTechForm *chart = Make(Record(1));
  const RECT pane{100, 18, 900, 300};
  for (const Case &c : cases) {
    chart->Attr.Property = c.property;
    EXPECT_EQ(chart->PlotLeft(pane), c.left) << c.property;
    EXPECT_EQ(chart->PlotRight(pane), c.right) << c.property;
  }
}

// ------------------------------------------------------------------ colours

TEST_F(TechFormTest, ColoursComeFromTheSchemeEachTimeTheyAreApplied) {
  TTechForm *chart = Make(Record(2, {"K", "MACD"}));
  auto check = [&] {
    EXPECT_EQ(chart->Panel2->Font->Color, static_cast<TColor>(ColorTable[30]));
    EXPECT_EQ(chart->Panel2->Color, static_cast<TColor>(ColorTable[0]));
    EXPECT_EQ(chart->DrawGrid1->Color, static_cast<TColor>(ColorTable[0]));
    EXPECT_EQ(chart->DrawGrid1->FixedColor, static_cast<TColor>(ColorTable[33]));
    // The labels use the background colour with every RGB bit flipped. For example, RGB(250, 250,
    // 240) gives RGB(5, 5, 15).
    const auto inverted = static_cast<TColor>(static_cast<uint32_t>(ColorTable[0]) ^ 0xFFFFFFu);
    for (TLabel *label : {chart->Label11, chart->Label12, chart->Label13, chart->Label14, chart->Label15,
                          chart->Label16, chart->Label17, chart->Label18, chart->Label19, chart->Label20})
      EXPECT_EQ(label->Font->Color, inverted);
    // The sub pane's lines take the palette from COLOR04 on.
    const CZkIndexVariable *dif = chart->PaneIndex[1]->variables;
    ASSERT_NE(dif, nullptr);
    EXPECT_STREQ(dif->name, "DIF");
    // DIF, the sub pane's first line, takes ColorTable[3], which is COLOR04 in the fixture's
    // scheme.
    EXPECT_EQ(dif->colour, static_cast<uint32_t>(ColorTable[3]));
  };
  check();
  // The table is changed after construction. Passing the second check proves that ApplyColors
  // reads the table again instead of reusing values taken at construction.
  ColorTable[0] = static_cast<int32_t>(RGB(250, 250, 240));
  ColorTable[3] = static_cast<int32_t>(RGB(1, 2, 3));
  ColorTable[30] = static_cast<int32_t>(RGB(9, 8, 7));
  chart->ApplyColors();
  check();
}

TEST_F(TechFormTest, ApplyingColoursReadsTheMainChartSettingsAgain) {
  TTechForm *chart = Make(Record(1));
  tree.Write("Zenk/cfg/clrfont.ini", "[Parameter]\r\nMaOnK=0\r\nKLineMode=1\r\nAntiAlias=0\r\n");
  // ApplyColors rereads the main-chart settings from clrfont.ini into the globals MaOnK, KLineMode
  // and AntiAlias.
  chart->ApplyColors();
  EXPECT_EQ(MaOnK, 0);
  EXPECT_EQ(KLineMode, 1);
  EXPECT_EQ(AntiAlias, 0);
  tree.Write("Zenk/cfg/clrfont.ini", "");
  // An empty file restores the defaults: MaOnK 1, KLineMode 0, AntiAlias 1.
  chart->ApplyColors();
  EXPECT_EQ(MaOnK, 1);
  EXPECT_EQ(KLineMode, 0);
  EXPECT_EQ(AntiAlias, 1);
}

// ------------------------------------------------------------------ closing

TEST_F(TechFormTest, ClosingBeforeTheFirstShowIsSafe) {
  // The agent count is taken before the chart, so closing an unshown chart must leave the pool
  // exactly as it found it.
  const int agents = ActiveAgents();
  TTechForm *chart = Make(Record(6));
  Close(chart);
  EXPECT_EQ(ActiveAgents(), agents);
  // Closing hides the host's chart tooltip once, even when the chart was never shown.
  EXPECT_EQ(host->tooltipHides, 1);
}

TEST_F(TechFormTest, ClosingReleasesEverythingTheChartOwns) {
  TTechForm *chart = Make(Record(3, {"K", "VOL", "MACD"}));
  chart->AfterShow();
  // The first load made the bar and axis buffers.
  ASSERT_NE(chart->Bars, nullptr);
  ASSERT_NE(chart->TimeAxis, nullptr);
  // The counts are set non-zero so the check after FormClose proves they are reset along with
  // their buffers.
  chart->BarCount = 4;
  chart->TimeAxisCount = 4;
  ASSERT_EQ(chart->ExRights, nullptr);
  // The test gives the chart a two-record buffer from MemAlloc, so FormClose has a weight buffer
  // of its own to release.
  chart->ExRights = static_cast<WeightRecord *>(MemAlloc(36 * 2));
  chart->ExRightsCount = 2;
  ASSERT_NE(chart->Canvas.GetHandle(), nullptr);
  TCloseAction action = caNone;
  chart->FormClose(chart, action);
  // FormClose asks for caFree. It releases the pane indicators, the bar, axis and weight buffers,
  // the canvas and the drawn lines, and leaves each pointer null.
  EXPECT_EQ(action, caFree);
  for (const CZkIndex *index : chart->PaneIndex) EXPECT_EQ(index, nullptr);
  EXPECT_EQ(chart->Bars, nullptr);
  EXPECT_EQ(chart->TimeAxis, nullptr);
  EXPECT_EQ(chart->ExRights, nullptr);
  EXPECT_EQ(chart->BarCount + chart->TimeAxisCount + chart->ExRightsCount, 0u);
  EXPECT_EQ(chart->Canvas.GetHandle(), nullptr);
  EXPECT_EQ(chart->LineCount, 0u);
  // The destructor after it releases nothing twice.
  delete chart;
}

TEST_F(TechFormTest, AfterTheCloseTheAgentPoolIsAsBeforeTheChart) {
  const int before = ActiveAgents();
  TTechForm *chart = Make(Record(2));
  chart->AfterShow();
  // The agents a shown chart holds: its bars, and the base's trend and
  // ticks.
  uint8_t type = 0;
  uint32_t period = 0;
  // The period that Make sets maps to day bars, and the chart's series agent is of that same type.
  chart->SeriesTypeOfPeriod(type, period);
  EXPECT_EQ(type, kSeriesDayBars);
  ASSERT_GE(chart->SeriesAgent, 0);
  EXPECT_EQ(GetDataAgent(chart->SeriesAgent)->type, type);
  ASSERT_GE(chart->TrendAgent, 0);
  EXPECT_EQ(GetDataAgent(chart->TrendAgent)->type, kSeriesTrend);
  ASSERT_GE(chart->TickAgent, 0);
  EXPECT_EQ(GetDataAgent(chart->TickAgent)->type, kSeriesRecentTicks);
  // A shown chart holds three agents beyond the pool's starting count: its series, trend and tick
  // agents. Close must return all of them.
  ASSERT_GT(ActiveAgents(), before);
  Close(chart);
  EXPECT_EQ(ActiveAgents(), before);
}

TEST_F(TechFormTest, ClosingDuringADragOrSelectionFreesThePointer) {
  struct Case {
    const char *what;
    int32_t divider;
    bool selecting;
    bool freed;
  };
  const Case cases[] = {
      {"border drag", 1, false, true}, {"zone selection", 0, true, true}, {"neither", 0, false, false}};
  RECT screen{};
  ClipCursor(nullptr);
  // Reading the clip rectangle after clearing it gives the unconfined reference that a freed
  // cursor must match again.
  GetClipCursor(&screen);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Make(Record(1));
    chart->AfterShow();
    const RECT confined{10, 10, 200, 200};
    // The cursor is confined before closing, as a drag or selection would leave it.
    ClipCursor(&confined);
    chart->DividerDrag = c.divider;
    chart->Selecting = c.selecting;
    Close(chart);
    RECT now{};
    GetClipCursor(&now);
    // Only a close during a divider drag or a zone selection clears the confinement. With neither
    // active, the cursor stays confined.
    EXPECT_EQ(now.right == screen.right && now.bottom == screen.bottom && now.left == screen.left, c.freed);
    // The clip is cleared after each case so the next case and later tests start unconfined.
    ClipCursor(nullptr);
  }
}

// ------------------------------------------------------------------ the view factory

TEST_F(TechFormTest, TheFactoryBuildsTheChartForItsKind) {
  // Registration binds only kViewKLine to the chart, as the check on kViewTrend below confirms.
  RegisterTechFormView();
  VIEW_ATTR_15 attr;
  DefaultViewAttr(kViewKLine, attr);
  attr.Instrument = H(0, 1);
  PaneViewArgs args;
  args.page = page.get();
  args.attr = &attr;
  args.data = Record(0);
  TMultiViewChild *made = ViewFactory::Instance().CreateForPane(kViewKLine, args);
  // The factory returns the base type, so the cast checks that the object built really is a
  // TTechForm.
  auto *chart = dynamic_cast<TTechForm *>(made);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->Attr.Kind, kViewKLine);
  EXPECT_EQ(chart->Attr.Instrument, attr.Instrument);
  EXPECT_FALSE(ViewFactory::Instance().Registered(kViewTrend));
  // Setting the kind's creator back to null keeps this registration from reaching later tests that
  // use the factory.
  ViewFactory::Instance().Register(kViewKLine, nullptr);
}

}  // namespace
}  // namespace techfmtest
