/*
 * Turns each inner panel's size, and the few flags its handler reads, into Place values for that
 * panel's children. The local helpers Bounds, Shown and Hidden build those values. Nothing here
 * keeps state or touches a window: each function returns a fresh struct, so the same inputs always
 * give the same layout.
 */
#include "trading/panel/PanelLayout/InnerLayout.h"

#include <algorithm>

namespace panel_layout {
namespace {

constexpr int kWideCheckPage = 841;
constexpr int kMaxCheckColumn3 = 360;
constexpr int kMinPositionsPanelWidth = 460;
constexpr int kFilterStripWidth = 30;

// Bounds sets only geometry and rect and leaves vis at Keep, so a child placed this way keeps its
// visibility unless Shown wraps it. Negative sizes become 0.
Place Bounds(int left, int top, int width, int height) {
  Place p;
  p.geometry = Geometry::Bounds;
  p.rect = {left, top, std::max(width, 0), std::max(height, 0)};
  return p;
}

Place Shown(Place p) {
  p.vis = Vis::Show;
  return p;
}

Place Hidden() {
  Place p;
  p.vis = Vis::Hide;
  return p;
}

}  // namespace

// Integer division truncates, so w 500 and a block of 301 give 99; a block wider than the page
// gives a negative left.
int CentredBlockLeft(int w, int blockWidth) { return (w - blockWidth) / 2; }

MessagePageLayout LayoutMessagePage(int state, int w, int h, const Rect &accept, const Rect &refuse) {
  MessagePageLayout out;
  // States 19 and 21 show no buttons, so the rich edit takes the whole page.
  if (state == 19 || state == 21) {
    out.accept = Hidden();
    out.refuse = Hidden();
    out.richEdit = Bounds(0, 0, w, h);
    return out;
  }
  out.richEdit = Bounds(0, 0, w, h - 31);
  if (state == 20) {
    out.accept = Shown(Bounds((w - accept.width) / 2, h - 27, accept.width, accept.height));
    out.refuse = Hidden();
    return out;
  }
  // The two buttons form a 141-pixel block, with refuse 71 pixels right of accept's left edge: w
  // 341 puts accept at 100 and refuse at 171.
  const int left = (w - 141) / 2;
  out.accept = Shown(Bounds(left, h - 27, accept.width, accept.height));
  out.refuse = Shown(Bounds(left + 71, h - 27, refuse.width, refuse.height));
  return out;
}

CheckPageLayout LayoutCheckPage(const CheckPageInput &in) {
  CheckPageLayout out;
  // Beyond 841 pixels the label gets one 12-pixel line, so the list moves up 12 and grows by 12;
  // otherwise the label is 24 high and the list starts at 38.
  const bool wide = in.w > kWideCheckPage;
  out.text = Bounds(in.text.left, in.text.top, in.w - 38, wide ? 12 : 24);
  out.list = Bounds(in.list.left, wide ? 26 : 38, in.w - 16, in.h - 72 + (wide ? 12 : 0));
  // The third column gets the list width less 216, held between 0 and 360: a 600-wide page gives a
  // 584 list and 368, cut to 360.
  out.column3Width = std::max(std::min(out.list.rect.width - 216, kMaxCheckColumn3), 0);
  const int top = in.h - 30, centre = in.w / 2;
  out.deleteAll = Bounds(in.deleteAll.left, top, in.deleteAll.width, in.deleteAll.height);
  out.accept = Bounds(centre - 2 - in.accept.width, top, in.accept.width, in.accept.height);
  out.quit = Bounds(centre + 1, top, in.quit.width, in.quit.height);
  return out;
}

OrdersPanelLayout LayoutOrdersPanel(int w, int h, bool allVisible, const Rect &all, const Rect &cancellable,
                                    const Rect &inner, int positionsWidth) {
  OrdersPanelLayout out;
  if (allVisible) {
    const int upper = h / 2;
    out.all = Bounds(all.left, 0, all.width, upper);
    out.cancellable = Bounds(cancellable.left, upper, cancellable.width, h - upper);
  } else {
    out.cancellable = Bounds(cancellable.left, 0, cancellable.width, h);
  }
  // positionsWidth stays -1, meaning no change, unless the given width is below 460.
  if (positionsWidth < kMinPositionsPanelWidth) out.positionsWidth = kMinPositionsPanelWidth;
  out.inner = Bounds(kFilterStripWidth, inner.top, w - kFilterStripWidth, h);
  return out;
}

Place LayoutOrdersList(int w, int h, const Rect &list) { return Bounds(list.left, 26, w, h - 26); }

PositionsPanelLayout LayoutPositionsPanel(int w, int h, bool arbitrageVisible, const Rect &holding,
                                          const Rect &arbitrage, const Rect &inner) {
  PositionsPanelLayout out;
  if (arbitrageVisible) {
    const int upper = h / 2;
    out.holding = Bounds(holding.left, 0, holding.width, upper);
    out.arbitrage = Bounds(arbitrage.left, upper, arbitrage.width, h - upper);
  } else {
    out.holding = Bounds(holding.left, 0, holding.width, h);
  }
  out.inner = Bounds(inner.left, inner.top, w - kFilterStripWidth, h);
  return out;
}

PositionsInnerLayout LayoutPositionsInner(int w, int h, bool holdingChecked, const Rect &list) {
  PositionsInnerLayout out;
  out.list = Bounds(list.left, 24, w, h - 24);
  out.holdingButtons = holdingChecked;
  out.label28Left = w / 2 + 60;
  out.label14Left = w / 2 + 20;
  return out;
}

Place LayoutTradesList(int w, int h, bool label15Visible, const Rect &list) {
  return label15Visible ? Bounds(list.left, 46, w, h - 46) : Bounds(list.left, 27, w, h - 27);
}

Place LayoutQueryMemo(int w, int h, const Rect &memo) { return Bounds(memo.left, memo.top, w - 153, h - 2); }

}  // namespace panel_layout
