// The inner panels of the trading panel: message and check pages, the
// orders, positions and trades panels and the query memo.
#include "trading/panel/PanelLayout/InnerLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace panel_layout;

// With buttons, the edit box is h − 31 high, clamped at 0 (so h = 20 gives 0), and the buttons sit
// at h − 27. Refuse starts at half the width rounded up (600 gives 300, 601 gives 301), and accept
// sits 71 px left of it. In state 20, accept alone is centred: (600 − 70) / 2 = 265. States 19 and
// 21 show no buttons, and the edit fills the height.
TEST(InnerLayout, MessagePageByState) {
  const Rect accept{0, 0, 70, 21}, refuse{0, 0, 70, 21};
  struct Case {
    int state;
    int w, h;
    Rect edit;
    Vis acceptVis, refuseVis;
    int acceptLeft, refuseLeft;
  };
  const Case cases[] = {
      {1, 600, 200, {0, 0, 600, 169}, Vis::Show, Vis::Show, 229, 300},
      {8, 601, 200, {0, 0, 601, 169}, Vis::Show, Vis::Show, 230, 301},
      {20, 600, 200, {0, 0, 600, 169}, Vis::Show, Vis::Hide, 265, -1},
      {19, 600, 200, {0, 0, 600, 200}, Vis::Hide, Vis::Hide, -1, -1},
      {21, 600, 200, {0, 0, 600, 200}, Vis::Hide, Vis::Hide, -1, -1},
      {2, 600, 20, {0, 0, 600, 0}, Vis::Show, Vis::Show, 229, 300},
  };
  for (const Case &c : cases) {
    const MessagePageLayout out = LayoutMessagePage(c.state, c.w, c.h, accept, refuse);
    EXPECT_EQ(out.richEdit.rect, c.edit) << c.state;
    EXPECT_EQ(out.accept.vis, c.acceptVis) << c.state;
    EXPECT_EQ(out.refuse.vis, c.refuseVis) << c.state;
    if (c.acceptLeft >= 0) {
      EXPECT_EQ(out.accept.rect.left, c.acceptLeft) << c.state;
      EXPECT_EQ(out.accept.rect.top, c.h - 27) << c.state;
    }
    if (c.refuseLeft >= 0) {
      EXPECT_EQ(out.refuse.rect.left, c.refuseLeft) << c.state;
    }
  }
}

// At width 842 and above, the text box is 12 high and the list starts at 26. Below that, they are
// 24 and 38. The list is w − 16 wide and h − top − 34 high. Column 3 is the list width − 216,
// clamped between 0 and 360: 484 − 216 = 268, and 184 − 216 gives 0. Accept ends at w/2 − 2 and
// quit starts at w/2 + 1, for example 841 gives 421.
TEST(InnerLayout, CheckPageNarrowAndWide) {
  struct Case {
    int w, h;
    int textHeight, listTop, listWidth, listHeight, column3;
    int acceptLeft, quitLeft;
  };
  const Case cases[] = {
      {841, 300, 24, 38, 825, 228, 360, 338, 421},
      {842, 300, 12, 26, 826, 240, 360, 339, 422},
      {500, 300, 24, 38, 484, 228, 268, 168, 251},
      {200, 300, 24, 38, 184, 228, 0, 18, 101},
  };
  for (const Case &c : cases) {
    CheckPageInput in;
    in.w = c.w;
    in.h = c.h;
    in.text = {8, 4, 100, 12};
    in.list = {8, 30, 100, 100};
    in.deleteAll = {8, 0, 80, 23};
    in.accept = {0, 0, 80, 23};
    in.quit = {0, 0, 80, 23};
    const CheckPageLayout out = LayoutCheckPage(in);
    EXPECT_EQ(out.text.rect, (Rect{8, 4, c.w - 38, c.textHeight})) << c.w;
    EXPECT_EQ(out.list.rect, (Rect{8, c.listTop, c.listWidth, c.listHeight})) << c.w;
    EXPECT_EQ(out.column3Width, c.column3) << c.w;
    EXPECT_EQ(out.deleteAll.rect, (Rect{8, c.h - 30, 80, 23})) << c.w;
    EXPECT_EQ(out.accept.rect.left, c.acceptLeft) << c.w;
    EXPECT_EQ(out.accept.rect.left + out.accept.rect.width, c.w / 2 - 2) << c.w;
    EXPECT_EQ(out.quit.rect.left, c.quitLeft) << c.w;
  }
}

// The filter buttons stay 30 wide on the left. With both buttons, "all" takes h/2 and the other
// takes the rest (201 gives 100 and 101). The inner panel fills the width from x = 30. A positions
// width under 460 comes back as 460, and −1 means it is unchanged.
TEST(InnerLayout, OrdersPanelFilterButtonsAndInnerPanel) {
  const Rect all{0, 0, 30, 10}, cancellable{0, 10, 30, 10}, inner{0, 0, 10, 10};
  struct Case {
    const char *name;
    bool allVisible;
    int w, h, positionsWidth;
    Rect all, cancellable;
    int widened;
  };
  const Case cases[] = {
      {"both filters: halves", true, 500, 201, 600, {0, 0, 30, 100}, {0, 100, 30, 101}, -1},
      {"可撤 alone: whole height", false, 500, 201, 600, {}, {0, 0, 30, 201}, -1},
      {"a narrow positions panel is widened", true, 500, 200, 300, {0, 0, 30, 100}, {0, 100, 30, 100}, 460},
      {"460 wide: kept", true, 500, 200, 460, {0, 0, 30, 100}, {0, 100, 30, 100}, -1},
  };
  for (const Case &c : cases) {
    const OrdersPanelLayout out = LayoutOrdersPanel(c.w, c.h, c.allVisible, all, cancellable, inner, c.positionsWidth);
    if (c.allVisible) {
      EXPECT_EQ(out.all.rect, c.all) << c.name;
    }
    EXPECT_EQ(out.cancellable.rect, c.cancellable) << c.name;
    EXPECT_EQ(out.inner.rect, (Rect{30, 0, c.w - 30, c.h})) << c.name;
    EXPECT_EQ(out.positionsWidth, c.widened) << c.name;
  }
  // The orders list starts at y = 26, and its height h − 26 is clamped at 0.
  EXPECT_EQ(LayoutOrdersList(400, 100, Rect{0, 0, 1, 1}).rect, (Rect{0, 26, 400, 74}));
  EXPECT_EQ(LayoutOrdersList(400, 10, Rect{0, 0, 1, 1}).rect, (Rect{0, 26, 400, 0}));
}

// As with the orders panel, the two buttons split the height, with the odd pixel going to the
// lower one. When hidden, the arbitrage button gets Geometry::None rather than a rectangle.
TEST(InnerLayout, PositionsPanels) {
  const Rect holding{0, 0, 30, 10}, arbitrage{0, 0, 30, 10}, inner{30, 0, 10, 10};
  PositionsPanelLayout both = LayoutPositionsPanel(600, 151, true, holding, arbitrage, inner);
  EXPECT_EQ(both.holding.rect, (Rect{0, 0, 30, 75}));
  EXPECT_EQ(both.arbitrage.rect, (Rect{0, 75, 30, 76}));
  EXPECT_EQ(both.inner.rect, (Rect{30, 0, 570, 151}));
  PositionsPanelLayout one = LayoutPositionsPanel(600, 151, false, holding, arbitrage, inner);
  EXPECT_EQ(one.holding.rect, (Rect{0, 0, 30, 151}));
  EXPECT_EQ(one.arbitrage.geometry, Geometry::None);

  struct Case {
    bool holdingChecked;
    int w;
    int label28, label14;
  };
  // The list starts at y = 24 and fills the rest. The holding buttons follow the checked flag. The
  // two labels stay at 345 and 305 for both widths and both states shown.
  const Case cases[] = {{true, 570, 345, 305}, {false, 571, 345, 305}};
  for (const Case &c : cases) {
    const PositionsInnerLayout out = LayoutPositionsInner(c.w, 120, c.holdingChecked, Rect{0, 0, 1, 1});
    EXPECT_EQ(out.list.rect, (Rect{0, 24, c.w, 96}));
    EXPECT_EQ(out.holdingButtons, c.holdingChecked);
    EXPECT_EQ(out.label28Left, c.label28);
    EXPECT_EQ(out.label14Left, c.label14);
  }
}

// The trades list starts at 46 with the flag set and at 27 without it. The memo keeps its left and
// top and is w − 153 by h − 2, both clamped at 0.
TEST(InnerLayout, TradesListAndQueryMemo) {
  EXPECT_EQ(LayoutTradesList(500, 200, true, Rect{}).rect, (Rect{0, 46, 500, 154}));
  EXPECT_EQ(LayoutTradesList(500, 200, false, Rect{}).rect, (Rect{0, 27, 500, 173}));
  EXPECT_EQ(LayoutQueryMemo(500, 200, Rect{2, 3, 0, 0}).rect, (Rect{2, 3, 347, 198}));
  EXPECT_EQ(LayoutQueryMemo(100, 1, Rect{}).rect, (Rect{0, 0, 0, 0}));
}

// The result is (width − block) / 2 with integer division, so (500 − 601) / 2 = −101 / 2 = −50.
TEST(InnerLayout, LoginBlockCentred) {
  EXPECT_EQ(CentredBlockLeft(1000, 600), 200);
  EXPECT_EQ(CentredBlockLeft(1001, 600), 200);
  EXPECT_EQ(CentredBlockLeft(500, 601), -50);  // truncated towards zero
  EXPECT_EQ(CentredBlockLeft(500, 700), -100);
}

}  // namespace
