/*
 * Computes the trading panel's whole layout from a LayoutInput. LayoutPanel7 derives the Metrics,
 * then picks by the login state a single page, the task page, the order pages or a function page,
 * and writes every decision into one Panel7Layout passed down by reference. Order pages place the
 * list area through PlaceListArea, which calls ArrangeListArea; page F1 splits the area between
 * two lists by stored parts-per-million shares, which SplitAfterDrag recomputes. A helper that
 * runs later overrides an earlier one on the same part, so the order of Hide calls and placements
 * decides what ends up shown.
 */
#include "trading/panel/PanelLayout/PanelLayout.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace panel_layout {
namespace {

constexpr int kMaxOrderPanelWidth = 287;
constexpr int kMinPositionsWidth = 460;
constexpr int kStackedZeroHeight = 86;
constexpr int kSideZeroWidth = 326;
constexpr int kSideSplitStoredFloor = 467000;
constexpr int kSideSplitStored = 465000;

void Hide(Panel7Layout &out, std::initializer_list<Part> parts) {
  for (Part p : parts) out[p].vis = Vis::Hide;
}

// A placement moves and sizes the component and shows it; sizes below 0
// become 0.
void PlaceAt(Place &place, int left, int top, int width, int height) {
  place.vis = Vis::Show;
  place.geometry = Geometry::Bounds;
  place.rect = {left, top, std::max(width, 0), std::max(height, 0)};
}

void MoveTo(Place &place, int left, int top) {
  place.vis = Vis::Show;
  place.geometry = Geometry::Origin;
  place.rect.left = left;
  place.rect.top = top;
}

// Every component of the panel but the one page shown (login, message or
// check page) is hidden.
void HideAllButPage(Panel7Layout &out) {
  Hide(out, {kKeyboardStrip, kHelpPage, kCmdStrip, kCheckPage, kTree, kSimpleOrder, kNormalOrder, kCollapse,
             kMessagePage, kListArea, kTrades, kTabBar, kQueryTabs, kBankTabs, kConditionTabs, kMemoTabs,
             kBankTabsTsys});
}

// HideAllButPage also hides the message and check pages, so the final PlaceAt is what shows the
// chosen page; the login page is not in that list, so it is hidden here. Docked, f is 0 and the
// page fills Panel7; floating, it sits 3 pixels in and 24 down.
void ShowSinglePage(const LayoutInput &in, const Metrics &m, Part page, Panel7Layout &out) {
  HideAllButPage(out);
  out[kLoginPage].vis = Vis::Hide;
  PlaceAt(out[page], 3 * m.f, 24 * m.f, in.width - 6 * m.f, in.height - 27 * m.f);
}

// The tree while docked, the tab bar while floating.
void PlaceNavigation(const LayoutInput &in, Panel7Layout &out) {
  if (in.floating) {
    PlaceAt(out[kTabBar], 3, 24, in.width - 6, in.tabBarHeight);
    out[kTree].vis = Vis::Hide;
  } else {
    PlaceAt(out[kTree], 0, 0, in.treeWidth, in.height);
    out[kTabBar].vis = Vis::Hide;
  }
}

// The rect is read back after PlaceAt, so the lists are arranged in the clamped size and never in
// a negative one.
void PlaceListArea(const LayoutInput &in, int left, int top, int width, int height, Panel7Layout &out) {
  PlaceAt(out[kListArea], left, top, width, height);
  const Rect &r = out[kListArea].rect;
  out.listAreaArranged = ArrangeListArea(in.state, r.width, r.height, in.lists, out);
}

// The keyboard quick-order page: the strip across the top, the lists below
// it, with the pages' own pixel offsets.
void PlaceKeyboardLayout(const LayoutInput &in, const Metrics &m, Panel7Layout &out) {
  // States 12 and 14 put the strip at L and the lists at L+2; states 13 and 15 put the strip at
  // L+2 and the lists at L+1; any other state (22) puts the strip at L+2 and the lists at L.
  int a = 2, b = 0;
  if (in.state == 12 || in.state == 14) {
    a = 0;
    b = 2;
  } else if (in.state == 13 || in.state == 15) {
    a = 2;
    b = 1;
  }
  const int width = in.width - m.S - in.cmdWidth - 2;
  PlaceAt(out[kKeyboardStrip], m.L + a, m.T, width, in.stripHeight);
  // Floating, the tab bar, the strip and 30 more pixels come off the height; docked, only the
  // strip does.
  const int below = in.floating ? in.tabBarHeight + in.stripHeight + 30 : in.stripHeight;
  PlaceListArea(in, m.L + b, m.T + in.stripHeight, width, in.height - below, out);
}

void PlaceNormalLayout(const LayoutInput &in, const Metrics &m, Panel7Layout &out) {
  const int B = in.collapseWidth, C = in.cmdWidth;
  // The list area takes what is left after the order panel (OWk, 0 when collapsed), the collapse
  // button B and the command strip C; the panel and the button sit to its right.
  PlaceListArea(in, m.L, m.T, in.width - m.S - m.OWk - B - C - 2, m.H, out);
  if (in.collapsed)
    out[kNormalOrder].vis = Vis::Hide;
  else
    PlaceAt(out[kNormalOrder], in.width - 3 * m.f - m.OW - B - C, m.T, m.OW, m.OH);
  PlaceAt(out[kCollapse], in.width - 3 * m.f - B - C, m.T - 1, B, m.OH + 1);
}

void PlaceSimpleLayout(const LayoutInput &in, const Metrics &m, Panel7Layout &out) {
  const int B = in.collapseWidth, C = in.cmdWidth;
  if (in.collapsed)
    out[kSimpleOrder].vis = Vis::Hide;
  else
    PlaceAt(out[kSimpleOrder], m.L + 1, m.T, m.OW, m.OH);
  PlaceAt(out[kCollapse], m.L + m.OWk, m.T - 1, B, m.OH + 1);
  PlaceListArea(in, m.L + m.OWk + B + 1, m.T, in.width - m.S - m.OWk - B - C - 2, m.H, out);
}

void LayoutOrderPages(const LayoutInput &in, const Metrics &m, Panel7Layout &out) {
  out[kHelpPage].vis = Vis::Hide;
  out[kCmdStrip].height = std::max(m.H, 0);
  // These visibilities are set first, and a placement below can still hide a collapsed order
  // panel. With layout 3 nothing is placed, and the collapse button is the only one of these four
  // left shown.
  out[kKeyboardStrip].vis = in.orderLayout == 2 ? Vis::Show : Vis::Hide;
  out[kCollapse].vis = in.orderLayout != 2 ? Vis::Show : Vis::Hide;
  out[kSimpleOrder].vis = in.orderLayout == 0 ? Vis::Show : Vis::Hide;
  out[kNormalOrder].vis = in.orderLayout == 1 ? Vis::Show : Vis::Hide;
  Hide(out, {kLoginPage, kQueryTabs, kBankTabs, kBankTabsTsys, kMessagePage, kCheckPage, kMemoTabs});
  out.filter = FilterOfPage(in.state, in.orderTag);
  PlaceNavigation(in, out);
  switch (in.orderLayout) {
    case 2: PlaceKeyboardLayout(in, m, out); break;
    case 1: PlaceNormalLayout(in, m, out); break;
    case 0: PlaceSimpleLayout(in, m, out); break;
    default: break;  // arbitrage: nothing is placed
  }
}

// Pages 16, 17 and 19: one page beside the navigation.
void LayoutFunctionPage(const LayoutInput &in, const Metrics &m, Panel7Layout &out) {
  out[kCmdStrip].height = std::max(m.H, 0);
  Hide(out, {kHelpPage, kKeyboardStrip, kCheckPage, kSimpleOrder, kNormalOrder, kCollapse, kListArea, kTrades,
             kMessagePage, kLoginPage, kBankTabs, kBankTabsTsys, kConditionTabs, kMemoTabs});
  PlaceNavigation(in, out);
  const int left = m.L + 1, width = in.width - m.S - in.cmdWidth;
  // State 16 shows the query tabs and state 19 the help page. Any other state that reaches here
  // (17) shows one of the two bank tab controls, chosen by tsys1.
  if (in.state == 16) {
    PlaceAt(out[kQueryTabs], left, m.T, width, m.H);
    return;
  }
  out[kQueryTabs].vis = Vis::Hide;
  if (in.state == 19) {
    PlaceAt(out[kHelpPage], left, m.T, width, m.H);
    return;
  }
  const Part shown = in.tsys1 ? kBankTabsTsys : kBankTabs;
  const Part hidden = in.tsys1 ? kBankTabs : kBankTabsTsys;
  PlaceAt(out[shown], left, m.T, width, m.H);
  out[hidden].vis = Vis::Hide;
}

// The order-task progress page: the message page beside the command strip.
void LayoutTaskPage(const LayoutInput &in, const Metrics &m, Panel7Layout &out) {
  out[kCmdStrip].height = std::max(m.H, 0);
  HideAllButPage(out);
  out[kLoginPage].vis = Vis::Hide;
  // The message page stops short of the command strip. The strip is moved to 24*f rather than to
  // T, so no tab-bar offset applies.
  const int left = in.floating ? 3 : 1, inset = in.floating ? 6 : 2;
  PlaceAt(out[kMessagePage], left, 24 * m.f, in.width - inset - in.cmdWidth, in.height - 27 * m.f);
  MoveTo(out[kCmdStrip], in.width - in.cmdWidth - 3 * m.f, 24 * m.f);
}

bool IsOrderPage(int state) { return state == 12 || state == 13 || state == 14 || state == 15 || state == 22; }

// Page F1: two lists, stacked or side by side (SetPositionLeftOrNot).
void ArrangeFirstPage(int wa, int ha, const ListArrangement &lists, Panel7Layout &out) {
  const Part p = ListPart(lists.layOut1), q = ListPart(lists.layOut2);
  Place &splitter = out[kSplitter3];
  if (lists.left == 0) {
    if (q == kPartCount) return;
    // Stacked, the second list q takes the bottom: ha less its heightPpm share, less 3 for the
    // splitter. ha 400 at 500000 gives 197, so q starts at 203, the splitter at 200, and the first
    // list is 201 high. The int64 keeps ppm times size from overflowing an int.
    int hq = ha - static_cast<int>(int64_t{lists.heightPpm} * ha / 1000000) - 3;
    // Only an exact zero becomes 86; a negative result is clamped to 0 on the next line.
    if (hq == 0) hq = kStackedZeroHeight;
    hq = std::max(hq, 0);
    PlaceAt(out[q], 0, ha - hq, wa, hq);
    out[q].align = Align::Bottom;
    PlaceAt(splitter, 0, ha - hq - 3, wa, 3);
    splitter.align = Align::Bottom;
    if (p != kPartCount && p != q) {
      PlaceAt(out[p], 0, 0, wa, ha - hq - 2);
      out[p].align = Align::Client;
    }
    return;
  }
  if (p == kPartCount) return;
  // Side by side, the first list p is on the left. The positions list is held at 460 or more, and
  // any other list that comes to exactly 0 becomes 326. wa 1000 at 500000 gives 497, so the
  // splitter sits at 497 and q at 499 with width 501.
  int wp = wa - static_cast<int>(int64_t{lists.widthPpm} * wa / 1000000) - 3;
  if (p == kPositions)
    wp = std::max(wp, kMinPositionsWidth);
  else if (wp == 0)
    wp = kSideZeroWidth;
  wp = std::max(wp, 0);
  PlaceAt(out[p], 0, 0, wp, ha);
  out[p].align = Align::Left;
  PlaceAt(splitter, wp, 24, 2, ha);
  splitter.align = Align::Left;
  if (q != kPartCount && q != p) {
    // q's width comes from p's clamped width, so the two lists and the 2-pixel splitter fill wa
    // unless a positions minimum of 460 pushes past it.
    int wq = wa - out[p].rect.width - 2;
    if (q == kPositions) wq = std::max(wq, kMinPositionsWidth);
    PlaceAt(out[q], wp + 2, 0, wq, ha);
    out[q].align = Align::Client;
  }
}

Part PageList(int state) {
  switch (state) {
    case 13: return kOrders;
    case 14: return kTrades;
    case 15: return kPositions;
    default: return kConditionTabs;
  }
}

}  // namespace

Part ListPart(int list) {
  switch (list) {
    case kListPositions: return kPositions;
    case kListOrders: return kOrders;
    case kListTrades: return kTrades;
    case kListConditions: return kConditionTabs;
    default: return kPartCount;
  }
}

Metrics ComputeMetrics(const LayoutInput &in) {
  Metrics m;
  m.f = in.floating ? 1 : 0;
  m.L = in.floating ? 3 : in.treeWidth;
  m.T = in.floating ? in.tabBarHeight + 24 : 0;
  m.S = in.floating ? 6 : in.treeWidth;
  m.H = in.height - (in.floating ? in.tabBarHeight + 27 : 0);
  // The order panel's width is what is left after the command strip, the collapse button and the
  // margin, held between 0 and 287. Docked, with tree 150, width 1000, C 40 and B 10, that is 797,
  // cut to 287.
  const int margin = in.floating ? 6 : in.treeWidth + 3;
  m.OW = std::clamp(in.width - in.cmdWidth - in.collapseWidth - margin, 0, kMaxOrderPanelWidth);
  // OH is splitterMin, but never more than the content height and never below 0.
  m.OH = std::max(std::min(in.splitterMin, m.H), 0);
  m.OWk = in.collapsed ? 0 : m.OW;
  return m;
}

int PageIndexOfState(int state) {
  switch (state) {
    case 12: return 0;
    case 13: return 1;
    case 14: return 2;
    case 15: return 3;
    case 22: return 4;
    case 16: return 5;
    case 19: return 7;
    case 17: return 8;
    default: return -1;
  }
}

OrdersFilter FilterOfPage(int state, int orderTag) {
  // With the default tag 10, state 12 reads 1 and opens on Cancellable, while states 13 and 14
  // read 0 and open on All; other states leave the filter alone.
  int digit = -1;
  if (state == 12)
    digit = orderTag / 10 % 10;
  else if (state == 13 || state == 14)
    digit = orderTag % 10;
  else
    return OrdersFilter::Keep;
  return digit == 1 ? OrdersFilter::Cancellable : OrdersFilter::All;
}

Panel7Layout LayoutPanel7(const LayoutInput &in) {
  Panel7Layout out;
  // The hint is set before the switch, so even a state that lays nothing out returns it.
  out.collapseHint = in.collapsed ? "显示" : "隐藏";
  const Metrics m = ComputeMetrics(in);
  switch (in.state) {
    case 0: case 3: case 4: case 5:
      ShowSinglePage(in, m, kLoginPage, out);
      return out;
    case 1: case 2: case 7: case 8:
      ShowSinglePage(in, m, kMessagePage, out);
      out.focus = Focus::MessageAccept;
      return out;
    case 9:
      ShowSinglePage(in, m, kCheckPage, out);
      out.focus = Focus::CheckAccept;
      return out;
    case 20:
      LayoutTaskPage(in, m, out);
      return out;
    case 12: case 13: case 14: case 15: case 22:
      LayoutOrderPages(in, m, out);
      break;
    case 16: case 17: case 19:
      LayoutFunctionPage(in, m, out);
      break;
    default:
      return out;
  }
  // Only order and function pages reach this point; the command strip keeps its size and moves to
  // the right edge at the content's top.
  MoveTo(out[kCmdStrip], in.width - in.cmdWidth - 3 * m.f, m.T);
  out.pageIndex = PageIndexOfState(in.state);
  return out;
}

bool ArrangeListArea(int state, int wa, int ha, const ListArrangement &lists, Panel7Layout &out) {
  // Page F1 first resets all five parts to hidden with no alignment. Any list ArrangeFirstPage
  // does not place, or all of them when a number it needs is out of range, stays hidden.
  if (state == 12) {
    for (Part p : {kPositions, kOrders, kTrades, kConditionTabs, kSplitter3}) {
      out[p] = Place{};
      out[p].vis = Vis::Hide;
      out[p].align = Align::None;
    }
    ArrangeFirstPage(wa, ha, lists, out);
    out.refreshConditionTab = true;
    return true;
  }
  if (!IsOrderPage(state)) return false;
  const Part own = PageList(state);
  // Other order pages hide every list but their own, which fills the area unaligned.
  for (Part p : {kPositions, kOrders, kTrades, kConditionTabs, kSplitter3}) {
    if (p != own) out[p].vis = Vis::Hide;
  }
  PlaceAt(out[own], 0, 0, wa, ha);
  out[own].align = Align::None;
  return true;
}

Split SplitAfterDrag(const ListArrangement &lists, int positionsWidth, int positionsHeight, int wa, int ha) {
  Split split{lists.heightPpm, lists.widthPpm};
  if (lists.left != 0) {
    if (wa <= 0) return split;
    // Side by side, the positions list's width share is stored, and any share under 467000 is
    // stored as 465000. With wa 1000, width 300 stores 465000 and width 600 stores 600000; the
    // stacked height share below has no such floor.
    split.widthPpm = static_cast<int>(int64_t{positionsWidth} * 1000000 / wa);
    if (split.widthPpm < kSideSplitStoredFloor) split.widthPpm = kSideSplitStored;
  } else {
    if (ha <= 0) return split;
    split.heightPpm = static_cast<int>(int64_t{positionsHeight} * 1000000 / ha);
  }
  return split;
}

}  // namespace panel_layout
