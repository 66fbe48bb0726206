// The trading panel's layout from the login state, the settings and the
// sizes: which components show, where they go, and the lists of page F1.
#include "trading/panel/PanelLayout/PanelLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace panel_layout;

LayoutInput Docked(int state, int layout) {
  // Every case starts from these sizes: 1200 by 300, a tree 120 wide, a tab bar 22 high, a command
  // strip 40 wide, a collapse button 8 wide and a keyboard strip 60 high. The expected rects are
  // derived from them.
  LayoutInput in;
  in.state = state;
  in.floating = false;
  in.width = 1200;
  in.height = 300;
  in.treeWidth = 120;
  in.tabBarHeight = 22;
  in.cmdWidth = 40;
  in.collapseWidth = 8;
  in.stripHeight = 60;
  in.orderLayout = layout;
  return in;
}

LayoutInput Floating(int state, int layout) {
  // Only the floating flag and the size change to 900 by 400. The component sizes stay the same,
  // so floating rects differ only by the frame and the tab bar.
  LayoutInput in = Docked(state, layout);
  in.floating = true;
  in.width = 900;
  in.height = 400;
  return in;
}

// The shown part indices are gathered into a set, so one comparison checks the whole page.
std::set<int> Shown(const Panel7Layout &out) {
  std::set<int> parts;
  for (int p = 0; p < kPartCount; ++p)
    if (out.parts[p].Shown()) parts.insert(p);
  return parts;
}

Rect Bounds(const Panel7Layout &out, Part p) {
  // Bounds also checks that the geometry kind is Bounds. Reading a rect from an Origin or None
  // placement then fails instead of comparing stale numbers.
  EXPECT_EQ(out[p].geometry, Geometry::Bounds) << "part " << p;
  return out[p].rect;
}

TEST(PanelLayoutMetrics, OrderPanelWidthAndHeight) {
  struct Case {
    const char *name;
    bool floating;
    int width, height;
    bool collapsed;
    int ow, oh, owk;
  };
  // OW is capped at 287. A floating panel 300 wide leaves 246, so 54 goes to margins, and widths
  // below the margins clamp to 0. OH is capped at 218. A docked panel 150 high keeps 150, and a
  // floating one 200 high keeps 151, which is 200 less 22 and 27. OWk equals OW unless the panel
  // is collapsed.
  const Case cases[] = {
      {"very wide docked panel: 287", false, 3000, 300, false, 287, 218, 287},
      {"very wide floating panel: 287", true, 3000, 400, false, 287, 218, 287},
      {"floating, narrower than 287 plus margins", true, 300, 400, false, 246, 218, 246},
      {"floating, narrower than the margins: 0", true, 50, 400, false, 0, 218, 0},
      {"docked, narrower than tree and margins: 0", false, 150, 300, false, 0, 218, 0},
      {"content lower than the splitter minimum", false, 1200, 150, false, 287, 150, 287},
      {"floating content: height less tab bar and 27", true, 900, 200, false, 287, 151, 287},
      {"collapsed: OWk 0", false, 1200, 300, true, 287, 218, 0},
      {"no content height: 0", true, 900, 10, false, 287, 0, 287},
  };
  for (const Case &c : cases) {
    // Each case starts from Docked(12, 1) and overrides only the floating flag, the size and
    // collapsed.
    LayoutInput in = Docked(12, 1);
    in.floating = c.floating;
    in.width = c.width;
    in.height = c.height;
    in.collapsed = c.collapsed;
    const Metrics m = ComputeMetrics(in);
    EXPECT_EQ(m.OW, c.ow) << c.name;
    EXPECT_EQ(m.OH, c.oh) << c.name;
    EXPECT_EQ(m.OWk, c.owk) << c.name;
  }
}

TEST(PanelLayoutStates, PagesShownAndFocus) {
  struct Case {
    int state;
    std::set<int> shown;  // docked, layout 1
    Focus focus;
    // A page of -1 means no page of the tree is picked. States 12 to 15 and 22 map to pages 0 to
    // 4, and 16, 17 and 19 map to 5, 8 and 7.
    int page;
  };
  const Case cases[] = {
      {0, {kLoginPage}, Focus::None, -1},
      {3, {kLoginPage}, Focus::None, -1},
      {5, {kLoginPage}, Focus::None, -1},
      {1, {kMessagePage}, Focus::MessageAccept, -1},
      {8, {kMessagePage}, Focus::MessageAccept, -1},
      {9, {kCheckPage}, Focus::CheckAccept, -1},
      {12, {kTree, kCmdStrip, kCollapse, kNormalOrder, kListArea, kPositions, kOrders, kSplitter3}, Focus::None, 0},
      {13, {kTree, kCmdStrip, kCollapse, kNormalOrder, kListArea, kOrders}, Focus::None, 1},
      {14, {kTree, kCmdStrip, kCollapse, kNormalOrder, kListArea, kTrades}, Focus::None, 2},
      {15, {kTree, kCmdStrip, kCollapse, kNormalOrder, kListArea, kPositions}, Focus::None, 3},
      {22, {kTree, kCmdStrip, kCollapse, kNormalOrder, kListArea, kConditionTabs}, Focus::None, 4},
      {16, {kTree, kCmdStrip, kQueryTabs}, Focus::None, 5},
      {17, {kTree, kCmdStrip, kBankTabs}, Focus::None, 8},
      {19, {kTree, kCmdStrip, kHelpPage}, Focus::None, 7},
      {20, {kMessagePage, kCmdStrip}, Focus::None, -1},
  };
  for (const Case &c : cases) {
    const Panel7Layout out = LayoutPanel7(Docked(c.state, 1));
    EXPECT_EQ(Shown(out), c.shown) << "state " << c.state;
    EXPECT_EQ(out.focus, c.focus) << "state " << c.state;
    EXPECT_EQ(out.pageIndex, c.page) << "state " << c.state;
    // The subscription rebuild is posted for every listed state, including the login and message
    // pages.
    EXPECT_TRUE(out.postRebuildSubscription) << "state " << c.state;
    // Whatever is shown is hidden nowhere else: a page never shows over
    // another.
    if (c.state < 12 || c.state == 20) {
      for (Part p : {kLoginPage, kMessagePage, kCheckPage, kListArea, kTree, kTabBar, kNormalOrder, kCollapse})
        if (!c.shown.count(p)) {
          EXPECT_TRUE(out[p].Hidden()) << "state " << c.state << " part " << p;
        }
    }
  }
}

TEST(PanelLayoutStates, UnusedStatesChangeNothingButStillRebuildTheSubscription) {
  // The states listed here, including 99 and -1, leave every place at its default and pick no
  // page, yet still ask for the rebuild.
  for (int state : {6, 10, 11, 18, 21, 99, -1}) {
    const Panel7Layout out = LayoutPanel7(Docked(state, 1));
    EXPECT_TRUE(Shown(out).empty()) << state;
    for (int p = 0; p < kPartCount; ++p) {
      EXPECT_EQ(out.parts[p], Place{}) << "state " << state << " part " << p;
    }
    EXPECT_EQ(out.pageIndex, -1) << state;
    EXPECT_TRUE(out.postRebuildSubscription) << state;
  }
}

TEST(PanelLayoutStates, SinglePagesFillThePanel) {
  struct Case {
    const char *name;
    LayoutInput in;
    Part page;
    Rect rect;
  };
  // Docked pages fill the whole 1200 by 300 panel. Floating pages sit at 3,24 and are 894 wide and
  // 373 high: 900 less 6 wide, and 400 less 27 high. The task page gives up 40 for the command
  // strip, plus 2 when docked: 1158 docked, 854 floating.
  const Case cases[] = {
      {"login docked", Docked(0, 1), kLoginPage, {0, 0, 1200, 300}},
      {"login floating", Floating(4, 1), kLoginPage, {3, 24, 894, 373}},
      {"statement floating", Floating(2, 0), kMessagePage, {3, 24, 894, 373}},
      {"check page docked", Docked(9, 2), kCheckPage, {0, 0, 1200, 300}},
      {"task page docked", Docked(20, 1), kMessagePage, {1, 0, 1158, 300}},
      {"task page floating", Floating(20, 1), kMessagePage, {3, 24, 854, 373}},
  };
  for (const Case &c : cases) {
    const Panel7Layout out = LayoutPanel7(c.in);
    EXPECT_EQ(Bounds(out, c.page), c.rect) << c.name;
  }
  const Panel7Layout docked = LayoutPanel7(Docked(20, 1));
  // The command strip is placed by its origin and a separate height. Its left edge is 1200 - 40 =
  // 1160 docked, and 3 + 894 - 40 = 857 floating.
  EXPECT_EQ(docked[kCmdStrip].geometry, Geometry::Origin);
  EXPECT_EQ(docked[kCmdStrip].rect.left, 1160);
  EXPECT_EQ(docked[kCmdStrip].rect.top, 0);
  EXPECT_EQ(docked[kCmdStrip].height, 300);
  const Panel7Layout floating = LayoutPanel7(Floating(20, 1));
  EXPECT_EQ(floating[kCmdStrip].rect.left, 857);
  EXPECT_EQ(floating[kCmdStrip].rect.top, 24);
  // When floating, the task page also hides the tab bar and the tree.
  EXPECT_TRUE(floating[kTabBar].Hidden());
  EXPECT_TRUE(floating[kTree].Hidden());
}

TEST(PanelLayoutOrderPages, PlacementsByLayout) {
  struct Case {
    const char *name;
    LayoutInput in;
    std::vector<std::pair<Part, Rect>> placed;
    std::vector<Part> hidden;
  };
  LayoutInput simpleCollapsed = Floating(12, 0);
  simpleCollapsed.collapsed = true;
  LayoutInput normalCollapsed = Docked(12, 1);
  normalCollapsed.collapsed = true;
  // In the docked normal layout, the list area starts after the tree at 120 and is 743 wide. The
  // order panel starts 2 later at 865, and the collapse button at 865 + 287 = 1152 ends where the
  // command strip begins. Collapsed, the lists take the order panel's width too: 743 + 287 = 1030.
  // Floating content starts at 46, below the tab bar at 24 and 22 high, and is 351 high. The
  // keyboard strip takes the top 60 and leaves 240 below it.
  const Case cases[] = {
      {"normal layout docked",
       Docked(12, 1),
       {{kListArea, {120, 0, 743, 300}},
        {kNormalOrder, {865, 0, 287, 218}},
        {kCollapse, {1152, -1, 8, 219}},
        {kTree, {0, 0, 120, 300}}},
       {kTabBar, kSimpleOrder, kKeyboardStrip, kLoginPage}},
      {"normal layout collapsed: the lists take the order panel's width",
       normalCollapsed,
       {{kListArea, {120, 0, 1030, 300}}, {kCollapse, {1152, -1, 8, 219}}},
       {kNormalOrder, kSimpleOrder}},
      {"simple layout floating",
       Floating(13, 0),
       {{kSimpleOrder, {4, 46, 287, 218}},
        {kCollapse, {290, 45, 8, 219}},
        {kListArea, {299, 46, 557, 351}},
        {kTabBar, {3, 24, 894, 22}}},
       {kTree, kNormalOrder, kKeyboardStrip}},
      {"simple layout collapsed: the collapse button at the left edge",
       simpleCollapsed,
       {{kCollapse, {3, 45, 8, 219}}, {kListArea, {12, 46, 844, 351}}},
       {kSimpleOrder, kNormalOrder}},
      {"keyboard page docked, page F1",
       Docked(12, 2),
       {{kKeyboardStrip, {120, 0, 1038, 60}}, {kListArea, {122, 60, 1038, 240}}},
       {kCollapse, kSimpleOrder, kNormalOrder}},
      {"keyboard page floating, page F2",
       Floating(13, 2),
       {{kKeyboardStrip, {5, 46, 852, 60}}, {kListArea, {4, 106, 852, 288}}},
       {kCollapse, kSimpleOrder, kNormalOrder}},
      {"keyboard page docked, page F5",
       Docked(22, 2),
       {{kKeyboardStrip, {122, 0, 1038, 60}}, {kListArea, {120, 60, 1038, 240}}},
       {kCollapse}},
  };
  for (const Case &c : cases) {
    const Panel7Layout out = LayoutPanel7(c.in);
    for (const auto &[part, rect] : c.placed) {
      EXPECT_TRUE(out[part].Shown()) << c.name << " part " << part;
      EXPECT_EQ(Bounds(out, part), rect) << c.name << " part " << part;
    }
    for (Part part : c.hidden) EXPECT_TRUE(out[part].Hidden()) << c.name << " part " << part;
    // listAreaArranged is set for every layout that places an order panel or the keyboard strip.
    EXPECT_TRUE(out.listAreaArranged) << c.name;
  }
}

TEST(PanelLayoutOrderPages, CommandStripBesideThePage) {
  struct Case {
    LayoutInput in;
    int left, top, height;
  };
  // The top is 0 when docked. Floating order and function pages put the strip at 46, below the tab
  // bar, and its height is 351 = 373 - 22.
  const Case cases[] = {
      {Docked(12, 1), 1160, 0, 300},
      {Floating(12, 1), 857, 46, 351},
      {Docked(16, 1), 1160, 0, 300},
      {Floating(19, 0), 857, 46, 351},
  };
  for (const Case &c : cases) {
    const Panel7Layout out = LayoutPanel7(c.in);
    EXPECT_EQ(out[kCmdStrip].geometry, Geometry::Origin) << c.in.state;
    EXPECT_TRUE(out[kCmdStrip].Shown()) << c.in.state;
    EXPECT_EQ(out[kCmdStrip].rect.left, c.left) << c.in.state;
    EXPECT_EQ(out[kCmdStrip].rect.top, c.top) << c.in.state;
    EXPECT_EQ(out[kCmdStrip].height, c.height) << c.in.state;
  }
}

TEST(PanelLayoutOrderPages, ArbitragePlacesNoOrderPanelAndNoLists) {
  // Layout 3 places no order panel, no list area and no lists, for every order page. The page
  // index still comes from the state, as PageIndexOfState gives it.
  for (int state : {12, 13, 14, 15, 22}) {
    const Panel7Layout out = LayoutPanel7(Docked(state, 3));
    for (Part p : {kListArea, kSimpleOrder, kNormalOrder, kKeyboardStrip, kCollapse, kPositions, kOrders, kTrades})
      EXPECT_EQ(out[p].geometry, Geometry::None) << state << " part " << p;
    EXPECT_TRUE(out[kSimpleOrder].Hidden()) << state;
    EXPECT_TRUE(out[kNormalOrder].Hidden()) << state;
    EXPECT_FALSE(out.listAreaArranged) << state;
    EXPECT_EQ(out.pageIndex, PageIndexOfState(state)) << state;
  }
}

TEST(PanelLayoutOrderPages, OrderTagOpensTheFilters) {
  struct Case {
    int tag;
    OrdersFilter f1, f2, f3;
  };
  // In these cases the tens digit 1 opens state 12 on the Cancellable filter, and the ones digit 1
  // opens states 13 and 14 on it. Tag 21 acts like 1, and -11 like 0. State 15 always keeps its
  // filter.
  const Case cases[] = {
      {11, OrdersFilter::Cancellable, OrdersFilter::Cancellable, OrdersFilter::Cancellable},
      {10, OrdersFilter::Cancellable, OrdersFilter::All, OrdersFilter::All},
      {1, OrdersFilter::All, OrdersFilter::Cancellable, OrdersFilter::Cancellable},
      {0, OrdersFilter::All, OrdersFilter::All, OrdersFilter::All},
      {21, OrdersFilter::All, OrdersFilter::Cancellable, OrdersFilter::Cancellable},
      {-11, OrdersFilter::All, OrdersFilter::All, OrdersFilter::All},
  };
  for (const Case &c : cases) {
    LayoutInput in = Docked(12, 1);
    in.orderTag = c.tag;
    EXPECT_EQ(LayoutPanel7(in).filter, c.f1) << c.tag;
    in.state = 13;
    EXPECT_EQ(LayoutPanel7(in).filter, c.f2) << c.tag;
    in.state = 14;
    EXPECT_EQ(LayoutPanel7(in).filter, c.f3) << c.tag;
    in.state = 15;
    EXPECT_EQ(LayoutPanel7(in).filter, OrdersFilter::Keep) << c.tag;
  }
}

TEST(PanelLayoutFunctionPages, QueryBankAndHelp) {
  LayoutInput tsys = Docked(17, 1);
  tsys.tsys1 = true;
  struct Case {
    const char *name;
    LayoutInput in;
    Part shown;
    std::vector<Part> hidden;
    Rect rect;
  };
  // Function pages sit after the tree at 121 and are 1040 wide: 1200 - 120 - 40. Floating, they
  // start at 4,46 and are 854 by 351. tsys1 swaps the bank tabs for their own version.
  const Case cases[] = {
      {"queries docked", Docked(16, 1), kQueryTabs, {kBankTabs, kBankTabsTsys, kHelpPage, kListArea}, {121, 0, 1040, 300}},
      {"queries floating", Floating(16, 0), kQueryTabs, {kTree, kCollapse}, {4, 46, 854, 351}},
      {"bank transfer", Docked(17, 1), kBankTabs, {kBankTabsTsys, kQueryTabs}, {121, 0, 1040, 300}},
      {"bank transfer of TSYS1", tsys, kBankTabsTsys, {kBankTabs, kQueryTabs}, {121, 0, 1040, 300}},
      {"help", Docked(19, 2), kHelpPage, {kBankTabs, kQueryTabs, kKeyboardStrip}, {121, 0, 1040, 300}},
  };
  for (const Case &c : cases) {
    const Panel7Layout out = LayoutPanel7(c.in);
    EXPECT_TRUE(out[c.shown].Shown()) << c.name;
    EXPECT_EQ(Bounds(out, c.shown), c.rect) << c.name;
    for (Part p : c.hidden) EXPECT_TRUE(out[p].Hidden()) << c.name << " part " << p;
  }
}

TEST(PanelLayoutCollapse, HintFollowsTheFlag) {
  LayoutInput in = Docked(0, 1);
  // The hint follows only the collapsed flag, even on the login state where no collapse button
  // shows.
  EXPECT_STREQ(LayoutPanel7(in).collapseHint, "隐藏");
  in.collapsed = true;
  EXPECT_STREQ(LayoutPanel7(in).collapseHint, "显示");
}

// Page F1's two lists in a list area of 743 × 300.
TEST(PanelLayoutFirstPage, StackedAndSideBySide) {
  struct Expect {
    Part part;
    Vis vis;
    Align align;
    Rect rect;
  };
  struct Case {
    const char *name;
    ListArrangement lists;
    int wa, ha;
    std::vector<Expect> expect;
  };
  // The fields are left, the two list choices and the height and width shares in parts per
  // million. Stacked at 500000, the splitter sits at 150 and is 3 high, and the bottom list fills
  // from 153 down. The cases also pin the floors: a side-by-side positions list gets at least 460,
  // a zero-height bottom list gets 86, and a zero-width left list gets 326. A choice of 5 or 7
  // shows no list.
  const Case cases[] = {
      {"stacked: orders below the positions",
       {0, 0, 1, 500000, 500000}, 743, 300,
       {{kOrders, Vis::Show, Align::Bottom, {0, 153, 743, 147}},
        {kSplitter3, Vis::Show, Align::Bottom, {0, 150, 743, 3}},
        {kPositions, Vis::Show, Align::Client, {0, 0, 743, 151}},
        {kTrades, Vis::Hide, Align::None, {}},
        {kConditionTabs, Vis::Hide, Align::None, {}}}},
      {"stacked with LayOut1 = LayOut2: one list at the bottom with the splitter",
       {0, 2, 2, 500000, 500000}, 743, 300,
       {{kTrades, Vis::Show, Align::Bottom, {0, 153, 743, 147}},
        {kSplitter3, Vis::Show, Align::Bottom, {0, 150, 743, 3}},
        {kPositions, Vis::Hide, Align::None, {}},
        {kOrders, Vis::Hide, Align::None, {}}}},
      {"stacked with LayOut2 5: no list",
       {0, 0, 5, 500000, 500000}, 743, 300,
       {{kPositions, Vis::Hide, Align::None, {}},
        {kOrders, Vis::Hide, Align::None, {}},
        {kTrades, Vis::Hide, Align::None, {}},
        {kConditionTabs, Vis::Hide, Align::None, {}},
        {kSplitter3, Vis::Hide, Align::None, {}}}},
      {"stacked: a bottom list of height 0 gets 86",
       {0, 0, 3, 706977, 500000}, 743, 10,
       {{kConditionTabs, Vis::Show, Align::Bottom, {0, -76, 743, 86}}}},
      {"side by side: the positions list at least 460",
       {1, 0, 1, 500000, 465000}, 743, 300,
       {{kPositions, Vis::Show, Align::Left, {0, 0, 460, 300}},
        {kSplitter3, Vis::Show, Align::Left, {460, 24, 2, 300}},
        {kOrders, Vis::Show, Align::Client, {462, 0, 281, 300}}}},
      {"side by side, narrow area: the positions list keeps 460, nothing left for the other",
       {1, 0, 2, 500000, 465000}, 400, 300,
       {{kPositions, Vis::Show, Align::Left, {0, 0, 460, 300}},
        {kTrades, Vis::Show, Align::Client, {462, 0, 0, 300}}}},
      {"side by side: orders left, the positions list on the right at least 460",
       {1, 1, 0, 500000, 465000}, 743, 300,
       {{kOrders, Vis::Show, Align::Left, {0, 0, 395, 300}},
        {kPositions, Vis::Show, Align::Client, {397, 0, 460, 300}}}},
      {"side by side: a left list of width 0 gets 326",
       {1, 2, 1, 500000, 293023}, 4, 300,
       {{kTrades, Vis::Show, Align::Left, {0, 0, 326, 300}}}},
      {"side by side with LayOut1 7: no list",
       {1, 7, 1, 500000, 465000}, 743, 300,
       {{kOrders, Vis::Hide, Align::None, {}}, {kSplitter3, Vis::Hide, Align::None, {}}}},
  };
  for (const Case &c : cases) {
    Panel7Layout out;
    // ArrangeListArea returns true for list states and sets refreshConditionTab. Rects are
    // compared only for parts expected to show.
    ASSERT_TRUE(ArrangeListArea(12, c.wa, c.ha, c.lists, out)) << c.name;
    EXPECT_TRUE(out.refreshConditionTab) << c.name;
    for (const Expect &e : c.expect) {
      EXPECT_EQ(out[e.part].vis, e.vis) << c.name << " part " << e.part;
      EXPECT_EQ(out[e.part].align, e.align) << c.name << " part " << e.part;
      if (e.vis == Vis::Show) {
        EXPECT_EQ(Bounds(out, e.part), e.rect) << c.name << " part " << e.part;
      }
    }
  }
}

TEST(PanelLayoutListPages, OwnListFillsTheArea) {
  struct Case {
    int state;
    Part own;
  };
  const Case cases[] = {{13, kOrders}, {14, kTrades}, {15, kPositions}, {22, kConditionTabs}};
  for (const Case &c : cases) {
    Panel7Layout out;
    // Each list page shows only its own list over the whole area, whatever the arrangement. Its
    // state hides the other lists and the splitter.
    ASSERT_TRUE(ArrangeListArea(c.state, 500, 200, ListArrangement{}, out));
    EXPECT_EQ(Bounds(out, c.own), (Rect{0, 0, 500, 200})) << c.state;
    EXPECT_TRUE(out[c.own].Shown()) << c.state;
    for (Part p : {kPositions, kOrders, kTrades, kConditionTabs, kSplitter3})
      if (p != c.own) {
        EXPECT_TRUE(out[p].Hidden()) << c.state << " part " << p;
      }
  }
  Panel7Layout untouched;
  // A state without lists, such as 16, returns false and leaves the layout untouched.
  EXPECT_FALSE(ArrangeListArea(16, 500, 200, ListArrangement{}, untouched));
  EXPECT_EQ(untouched[kOrders], Place{});
}

TEST(PanelLayoutSplit, DraggingTheSplitter) {
  struct Case {
    const char *name;
    int left;
    int posW, posH, wa, ha;
    int heightPpm, widthPpm;
  };
  // Side by side, the width share is posW per wa in parts per million, truncated: 2 of 3 gives
  // 666666, and anything below 467000 becomes 465000. Stacked, the height share is posH per ha:
  // 100 of 300 gives 333333. An area of zero keeps both shares as they were.
  const Case cases[] = {
      {"side by side below 46.7 %: 465000", 1, 460, 0, 1000, 300, 400000, 465000},
      {"side by side just below 46.7 %", 1, 466, 0, 1000, 300, 400000, 465000},
      {"side by side at 46.7 %: kept", 1, 467, 0, 1000, 300, 400000, 467000},
      {"side by side truncates", 1, 2, 0, 3, 300, 400000, 666666},
      {"stacked: the positions height's share", 0, 0, 100, 1000, 300, 333333, 300000},
      {"stacked, empty area: unchanged", 0, 0, 100, 1000, 0, 400000, 300000},
      {"side by side, empty area: unchanged", 1, 460, 0, 0, 300, 400000, 300000},
  };
  for (const Case &c : cases) {
    ListArrangement lists;
    lists.left = c.left;
    // Both shares start at values no case produces, so a share that must stay unchanged can be
    // seen to stay.
    lists.heightPpm = 400000;
    lists.widthPpm = 300000;
    const Split s = SplitAfterDrag(lists, c.posW, c.posH, c.wa, c.ha);
    EXPECT_EQ(s.heightPpm, c.heightPpm) << c.name;
    EXPECT_EQ(s.widthPpm, c.widthPpm) << c.name;
  }
}

}  // namespace
