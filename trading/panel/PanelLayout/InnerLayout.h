// The resize handlers of the trading panel's inner panels as pure
// functions of the panel's size (and the few flags they read): the form's
// handlers apply them to their children.
#pragma once

#include "trading/panel/PanelLayout/PanelLayout.h"

namespace panel_layout {

// Panel11Resize: the left edge of the login form's block, centred in a page
// of width w (truncated); each column keeps its distance from it.
int CentredBlockLeft(int w, int blockWidth);

// Panel13Resize (the message page).
struct MessagePageLayout {
  Place richEdit;  // XPRichEdit1
  Place accept;    // XPButton19 "确认"
  Place refuse;    // XPButton18 "退出"
};
MessagePageLayout LayoutMessagePage(int state, int w, int h, const Rect &accept, const Rect &refuse);

// Panel21Resize (the check page of automatic orders).
struct CheckPageLayout {
  Place text;       // Label47
  Place list;       // XPListView5
  int column3Width = 0;
  Place deleteAll;  // XPButton51 "全部删除"
  Place accept;     // XPButton50 "确认"
  Place quit;       // XPButton52 "退出"
};
struct CheckPageInput {
  int w = 0, h = 0;
  Rect text, list, deleteAll, accept, quit;  // the children as they are
};
CheckPageLayout LayoutCheckPage(const CheckPageInput &in);

// OwnerDrawPanel2Resize (the orders panel): the two filter buttons, the
// inner Panel8; the positions panel is widened to 460 when narrower.
struct OrdersPanelLayout {
  Place all;          // XPPushRadioButton4 "全部"
  Place cancellable;  // XPPushRadioButton3 "可撤"
  Place inner;        // Panel8
  int positionsWidth = -1;  // >= 0: the positions panel's new width
};
OrdersPanelLayout LayoutOrdersPanel(int w, int h, bool allVisible, const Rect &all, const Rect &cancellable,
                                    const Rect &inner, int positionsWidth);

// Panel8Resize: the orders list under the buttons row.
Place LayoutOrdersList(int w, int h, const Rect &list);

// OwnerDrawPanel3Resize (the positions panel): "持仓" and "套利" and the
// inner Panel16.
struct PositionsPanelLayout {
  Place holding;    // XPPushRadioButton1 "持仓"
  Place arbitrage;  // XPPushRadioButton2 "套利"
  Place inner;      // Panel16
};
PositionsPanelLayout LayoutPositionsPanel(int w, int h, bool arbitrageVisible, const Rect &holding,
                                          const Rect &arbitrage, const Rect &inner);

// Panel16Resize: the positions list, the buttons shown while "持仓" is
// checked and the two hidden labels.
struct PositionsInnerLayout {
  Place list;           // the positions list
  bool holdingButtons;  // "快捷反手", "快捷锁仓", "止损止盈" visible
  int label28Left = 0;
  int label14Left = 0;
};
PositionsInnerLayout LayoutPositionsInner(int w, int h, bool holdingChecked, const Rect &list);

// Panel14Resize: the trades list under its label row.
Place LayoutTradesList(int w, int h, bool label15Visible, const Rect &list);

// Panel17Resize: the query memo.
Place LayoutQueryMemo(int w, int h, const Rect &memo);

}  // namespace panel_layout
