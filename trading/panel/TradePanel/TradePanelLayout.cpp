// The trading panel's layout on the form: the pure layout of
// trading/panel/PanelLayout applied to the components, the inner panels'
// resize handlers, the floating window's hit test, size limit, cursors and
// background, and the focus helpers.
#include "trading/panel/TradePanel/TradePanel.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPListBox.h"
#include "controls/XPListView.h"
#include "controls/XPMemo.h"
#include "controls/XPPushRadioButton.h"
#include "controls/XPRichEdit.h"
#include "controls/XPTabControl.h"
#include "controls/XPTreeView.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "core/base/WindowMessages.h"
#include "platform/user/Cursor.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/link/TraderDllApi.h"
#include "trading/panel/PanelLayout/InnerLayout.h"
#include "trading/panel/PanelLayout/PanelLayout.h"
#include "trading/panel/PanelShell/FloatingPanel.h"
#include "trading/panel/PanelShell/LinkSplitter.h"
#include "trading/panel/PanelShell/ShellPaint.h"
#include "trading/panel/TradePanel/LinkPanel.h"

namespace trade_panel_layout {

using namespace panel_layout;

// Layout alignments map one-to-one onto the form's alignments for Left, Bottom and Client; every
// other value, Keep and None among them, gives alNone, and Apply never passes Keep or None here.
TAlign ToAlign(Align a) {
  switch (a) {
    case Align::Left: return alLeft;
    case Align::Bottom: return alBottom;
    case Align::Client: return alClient;
    default: return alNone;
  }
}

// Reads the control's current left, top, width and height for the pure layout functions; a null
// control gives a value-initialised Rect, so a layout sees a part the panel lacks as an empty
// rectangle.
Rect Bounds(const TControl *c) {
  if (c == nullptr) return {};
  return {c->Left, c->Top, c->Width, c->Height};
}

// One component as the layout says: its height, its alignment cleared
// before a move or set after it, its bounds, its visibility.
void Apply(TControl *c, const Place &p) {
  // The steps run in a fixed order: height, clearing the alignment, the move, setting the
  // alignment, then visibility.
  if (c == nullptr) return;
  // A negative height in the place means the height is left as it is.
  if (p.height >= 0) c->Height = p.height;
  // An aligned control's position is set by its parent's alignment, so None is cleared before
  // SetBounds runs.
  if (p.align == Align::None) c->Align = alNone;
  if (p.geometry == Geometry::Bounds) c->SetBounds(p.rect.left, p.rect.top, p.rect.width, p.rect.height);
  // Origin moves the control to the given left and top but keeps its current width and height.
  if (p.geometry == Geometry::Origin) c->SetBounds(p.rect.left, p.rect.top, c->Width, c->Height);
  // A real alignment goes on only after the move, so the parent aligns the control from its new
  // position; Keep leaves the alignment the control already has.
  if (p.align != Align::Keep && p.align != Align::None) c->Align = ToAlign(p.align);
  if (p.vis == Vis::Show) c->Visible = true;
  if (p.vis == Vis::Hide) c->Visible = false;
}

// A change with the control's resize handler detached.
template <class Change>
void WithoutResize(TControl *c, Change change) {
  // std::exchange takes the handler out and leaves null, so the change cannot start the control's
  // own resize handler; it is put back afterwards. A null control still runs the change, with
  // nothing detached.
  TNotifyEvent handler = c != nullptr ? std::exchange(c->OnResize, nullptr) : nullptr;
  change();
  if (c != nullptr) c->OnResize = std::move(handler);
}

// A missing control reads as 0 wide or high and as not visible, so layout inputs stay defined.
int WidthOf(const TControl *c) { return c != nullptr ? static_cast<int>(c->Width) : 0; }
int HeightOf(const TControl *c) { return c != nullptr ? static_cast<int>(c->Height) : 0; }
bool IsVisible(const TControl *c) { return c != nullptr && c->Visible; }

// Null entries are skipped, so a list may name controls the panel does not have.
void SetVisible(std::initializer_list<TControl *> controls, bool visible) {
  for (TControl *c : controls)
    if (c != nullptr) c->Visible = visible;
}

// Each layout part maps to the panel's component; parts not listed give null, and Apply on null
// does nothing.
TControl *PartControl(TradePanel &p, Part part) {
  switch (part) {
    case kLoginPage: return p.Panel11;
    case kMessagePage: return p.Panel13;
    case kCheckPage: return p.Panel21;
    case kSimpleOrder: return p.Panel1012;
    case kNormalOrder: return p.Panel12;
    case kKeyboardStrip: return p.PanelF22;
    case kCollapse: return p.XPButton48;
    case kListArea: return p.Panel4;
    case kTree: return p.XPTreeView1;
    case kTabBar: return p.XPTabControl1;
    case kCmdStrip: return p.PanelCmdBtn;
    case kQueryTabs: return p.XPTabControl2;
    case kBankTabs: return p.XPTabControl3;
    case kBankTabsTsys: return p.XPTabControl6;
    case kConditionTabs: return p.XPTabControl4;
    case kMemoTabs: return p.XPTabControl5;
    case kHelpPage: return p.Panel25;
    case kPositions: return p.OwnerDrawPanel3;
    case kOrders: return p.OwnerDrawPanel2;
    case kTrades: return p.Panel14;
    case kSplitter3: return p.Splitter3;
    default: return nullptr;
  }
}

// These parts sit inside the list area; Panel4Resize places them, and ApplyPanel7Layout's main
// loop skips them.
bool IsListPart(Part p) {
  return p == kPositions || p == kOrders || p == kTrades || p == kConditionTabs || p == kSplitter3;
}

// Focus goes in only when the control is showing and can take focus; otherwise nothing happens.
void FocusIfShowing(TWinControl *c) {
  if (c != nullptr && c->Showing() && c->CanFocus()) c->SetFocus();
}

// The trade system's short name from the adapter; empty without one.
std::string TradeSystemShortName() {
  // The buffer starts zeroed, so without the adapter function the name stays empty.
  char name[64] = {};
  if (TraderDllApi.GetShortNameOfTradeSystem != nullptr) TraderDllApi.GetShortNameOfTradeSystem(name);
  // The last byte is forced to zero, so the string ends inside the 64 bytes whatever the adapter
  // wrote.
  name[sizeof name - 1] = '\0';
  return name;
}

}  // namespace trade_panel_layout

// ---- Panel7Resize -----------------------------------------------------------

panel_layout::LayoutInput TradePanel::LayoutInputNow() const {
  using namespace trade_panel_layout;
  // A snapshot of the panel's state and sizes taken before any control changes; LayoutPanel7 works
  // only from this.
  LayoutInput in;
  in.state = LoginState();
  in.floating = PanelFloating();
  in.width = WidthOf(Panel7);
  in.height = HeightOf(Panel7);
  in.treeWidth = WidthOf(XPTreeView1);
  in.tabBarHeight = HeightOf(XPTabControl1);
  in.cmdWidth = WidthOf(PanelCmdBtn);
  in.collapseWidth = WidthOf(XPButton48);
  in.stripHeight = HeightOf(PanelF22);
  // Without Splitter2 the minimum falls back to the fixed 218.
  in.splitterMin = Splitter2 != nullptr ? Splitter2->MinSize : 218;
  in.orderLayout = main_.orderPanelLayout;
  // A Tag of 1 on XPButton48 marks the collapsed state; ActivateOrderPanel and ActivateTradePanel
  // read it the same way.
  in.collapsed = XPButton48 != nullptr && XPButton48->Tag == 1;
  // XPListView1's Tag passes through as the order tag, with 10 when the list is absent.
  in.orderTag = XPListView1 != nullptr ? static_cast<int>(XPListView1->Tag) : 10;
  // An exact match with "TSYS1"; an empty name from a missing adapter gives false.
  in.tsys1 = TradeSystemShortName() == "TSYS1";
  in.lists = ListArrangementNow();
  return in;
}

// The investor's list settings plus the split proportions stored on the main window;
// Splitter3Moved writes those proportions back, so the next arrangement keeps the user's drag.
panel_layout::ListArrangement TradePanel::ListArrangementNow() const {
  panel_layout::ListArrangement lists;
  lists.left = InvestorSettings.left;
  lists.layOut1 = InvestorSettings.layOut1;
  lists.layOut2 = InvestorSettings.layOut2;
  lists.heightPpm = main_.panelHeightPpm;
  lists.widthPpm = main_.panelWidthPpm;
  return lists;
}

// The tree and tab handlers are detached, the layout is computed and applied, the page is
// selected, the handlers are restored, and only then is the rebuild posted.
void TradePanel::Panel7Resize(TObject *) {
  using namespace trade_panel_layout;
  if (Panel7 == nullptr || Panel11 == nullptr) return;
  // Selecting the page below is not a page change of the user's.
  TTVChangedEvent treeChange;
  TTVChangingEvent treeChanging;
  if (XPTreeView1 != nullptr) {
    treeChange = std::exchange(XPTreeView1->OnChange, nullptr);
    treeChanging = std::exchange(XPTreeView1->OnChanging, nullptr);
  }
  decltype(XPTabControl1->OnChange) tabChange;
  decltype(XPTabControl1->OnChanging) tabChanging;
  if (XPTabControl1 != nullptr) {
    tabChange = std::exchange(XPTabControl1->OnChange, nullptr);
    tabChanging = std::exchange(XPTabControl1->OnChanging, nullptr);
  }
  // The whole layout is computed before any control moves, so later steps cannot feed changed
  // sizes back into it.
  const Panel7Layout out = LayoutPanel7(LayoutInputNow());
  if (XPButton48 != nullptr) XPButton48->Hint = out.collapseHint;
  ApplyPanel7Layout(out);
  // Selecting while the handlers are detached means XPTreeView1Change and the tab's change handler
  // do not run for this selection.
  SelectPage(out.pageIndex);
  if (XPTreeView1 != nullptr) {
    XPTreeView1->OnChange = std::move(treeChange);
    XPTreeView1->OnChanging = std::move(treeChanging);
  }
  if (XPTabControl1 != nullptr) {
    XPTabControl1->OnChange = std::move(tabChange);
    XPTabControl1->OnChanging = std::move(tabChanging);
  }
  // The message is posted, so the subscription rebuild runs from the message queue after this
  // resize has returned.
  if (out.postRebuildSubscription) PostMessageA(host_.HostWindow(), kMsgRebuildSubscription, 0, 0);
}

// Parts are visited by index from 0 to kPartCount; the list parts are left for Panel4Resize.
void TradePanel::ApplyPanel7Layout(const panel_layout::Panel7Layout &out) {
  using namespace trade_panel_layout;
  for (int i = 0; i < kPartCount; ++i) {
    const Part part = static_cast<Part>(i);
    if (IsListPart(part)) continue;
    // Only when the list area gets explicit bounds does PlaceListArea move it and arrange its
    // lists; any other place for it, such as a hide, goes through Apply like every other part.
    if (part == kListArea && out[part].geometry == Geometry::Bounds) {
      PlaceListArea(out[part]);
      continue;
    }
    Apply(PartControl(*this, part), out[part]);
  }
  // Pages without the list area hide the trades panel and the condition
  // orders with it; the list area arranged them otherwise.
  if (!out.listAreaArranged) {
    Apply(Panel14, out[kTrades]);
    Apply(XPTabControl4, out[kConditionTabs]);
  }
  // Any other filter value leaves both radio buttons as they are.
  if (out.filter == OrdersFilter::All && XPPushRadioButton4 != nullptr) XPPushRadioButton4->Checked = true;
  if (out.filter == OrdersFilter::Cancellable && XPPushRadioButton3 != nullptr) XPPushRadioButton3->Checked = true;
  // Focus is set after all parts are placed and shown, so FocusIfShowing sees the accept button's
  // final visibility.
  if (out.focus == Focus::MessageAccept) FocusIfShowing(XPButton19);
  if (out.focus == Focus::CheckAccept) FocusIfShowing(XPButton50);
}

// The list area moves with its resize handler detached, arranges its lists
// once and shows.
void TradePanel::PlaceListArea(const panel_layout::Place &place) {
  using namespace trade_panel_layout;
  // With Panel4's handler detached during the move, Panel4Resize runs exactly once, called
  // directly, and not once more from the move.
  if (Panel4 == nullptr) return;
  WithoutResize(Panel4, [&] {
    Place moved = place;
    // Visibility is kept here so the panel is not shown before its lists are arranged; it is shown
    // at the end instead.
    moved.vis = Vis::Keep;
    Apply(Panel4, moved);
    Panel4Resize(Panel4);
    Panel4->Visible = true;
  });
}

// A negative index selects nothing. Only the tree's top-level nodes are matched, by their Index,
// and the tab index is set only when it is below the tab count.
void TradePanel::SelectPage(int pageIndex) {
  if (pageIndex < 0) return;
  if (XPTreeView1 != nullptr) {
    for (TTreeNode *n = XPTreeView1->Items->GetFirstNode(); n != nullptr; n = n->getNextSibling()) {
      if (n->Index != pageIndex) continue;
      XPTreeView1->Selected = n;
      break;
    }
  }
  if (XPTabControl1 != nullptr && pageIndex < XPTabControl1->Tabs->Count) XPTabControl1->TabIndex = pageIndex;
}

// ---- The list area ------------------------------------------------------------

void TradePanel::Panel4Resize(TObject *) {
  using namespace trade_panel_layout;
  if (Panel4 == nullptr) return;
  const int state = LoginState();
  // In login state 12 the lists follow ArrangeFirstPageLists, not ArrangeListArea's placements.
  if (state == 12) {
    ArrangeFirstPageLists();
    return;
  }
  Panel7Layout out;
  // When ArrangeListArea returns false the lists stay exactly where they are.
  if (!ArrangeListArea(state, Panel4->ClientWidth, Panel4->ClientHeight, ListArrangementNow(), out)) return;
  for (Part list : {kSplitter3, kPositions, kOrders, kTrades, kConditionTabs}) {
    TControl *c = PartControl(*this, list);
    if (c == nullptr) continue;
    // A part without explicit bounds, for example one being hidden, is applied as is.
    if (out[list].geometry != Geometry::Bounds) {
      Apply(c, out[list]);
      continue;
    }
    // The page's own list: moved with its handler detached, the handler
    // run once, then shown.
    Place moved = out[list];
    moved.vis = Vis::Keep;
    // The handler is detached for the move, then run once with the new size, restored and the list
    // shown, so its inner controls are placed before it appears.
    TNotifyEvent handler = std::exchange(c->OnResize, nullptr);
    Apply(c, moved);
    if (handler) handler(c);
    c->OnResize = std::move(handler);
    c->Visible = true;
  }
}

// Page F1: the arrangement with the lists' handlers detached; then the
// orders and positions handlers, the condition-order tab's and the trades
// panel's, each once.
void TradePanel::ArrangeFirstPageLists() {
  // The two arrays run in parallel; a null list keeps an empty handler and is skipped both times.
  TControl *lists[4] = {OwnerDrawPanel2, OwnerDrawPanel3, XPTabControl4, Panel14};
  TNotifyEvent handlers[4];
  for (int i = 0; i < 4; ++i)
    if (lists[i] != nullptr) handlers[i] = std::exchange(lists[i]->OnResize, nullptr);
  // Both calls run with the four handlers detached, so the realignment does not start them
  // repeatedly; each then runs once in the array's order.
  SetPositionLeftOrNot();
  RefreshConditionOrderTab();
  for (int i = 0; i < 4; ++i) {
    if (lists[i] == nullptr) continue;
    if (handlers[i]) handlers[i](lists[i]);
    lists[i]->OnResize = std::move(handlers[i]);
  }
}

void TradePanel::SetPositionLeftOrNot() {
  using namespace trade_panel_layout;
  if (Panel4 == nullptr) return;
  Panel7Layout out;
  // The arrangement for state 12 from Panel4's client size; the placements below come from it.
  ArrangeListArea(12, Panel4->ClientWidth, Panel4->ClientHeight, ListArrangementNow(), out);
  if (Splitter3 != nullptr) Splitter3->MinSize = kListSplitterMinSize;
  // All hidden and unaligned first, as the arrangement starts.
  for (Part list : {kSplitter3, kPositions, kOrders, kTrades, kConditionTabs}) {
    TControl *c = PartControl(*this, list);
    if (c == nullptr) continue;
    c->Visible = false;
    c->Align = alNone;
  }
  // The list at the edge first, the splitter beside it, then the list that
  // fills the rest: the alignment keeps them in that order.
  const Part lists[] = {kPositions, kOrders, kTrades, kConditionTabs};
  for (Part list : lists) {
    if (out[list].align == Align::Bottom || out[list].align == Align::Left) Apply(PartControl(*this, list), out[list]);
  }
  Apply(Splitter3, out[kSplitter3]);
  for (Part list : lists) {
    if (out[list].align == Align::Client) Apply(PartControl(*this, list), out[list]);
  }
}

// The positions panel's size after the drag, against the list area's client size, gives the new
// proportions; ListArrangementNow returns them the next time the lists are arranged.
void TradePanel::Splitter3Moved(TObject *) {
  if (Panel4 == nullptr || OwnerDrawPanel3 == nullptr) return;
  const panel_layout::Split split = panel_layout::SplitAfterDrag(
      ListArrangementNow(), OwnerDrawPanel3->Width, OwnerDrawPanel3->Height, Panel4->ClientWidth, Panel4->ClientHeight);
  main_.panelHeightPpm = split.heightPpm;
  main_.panelWidthPpm = split.widthPpm;
}

// The condition-order tab refilled when it shows the active orders.
void TradePanel::RefreshConditionOrderTab() {
  // Without the tab control nothing is refreshed; otherwise the condition orders are refilled and
  // the tab repainted.
  if (XPTabControl4 == nullptr) return;
  ConditionOrdersChanged();
  XPTabControl4->Invalidate();
}

// ---- Inner panels ---------------------------------------------------------------

void TradePanel::Panel11Resize(TObject *) {
  // The block from the server list's left edge to the soft keyboard's right
  // edge moves as one; each column keeps its distance from its left edge.
  if (Panel11 == nullptr || XPListBox1 == nullptr || ImageSoftKey == nullptr) return;
  // The block's right edge is the farther of the soft keyboard image's and its panel's right
  // edges; without PanelSoftKey the 0 never wins, so the image decides.
  const int blockLeft = XPListBox1->Left;
  const int blockRight = std::max<int>(ImageSoftKey->Left + ImageSoftKey->Width,
                                       PanelSoftKey != nullptr ? PanelSoftKey->Left + PanelSoftKey->Width : 0);
  // For example, a block from 100 to 500 is 400 wide; if CentredBlockLeft gives 250, the shift is
  // 150 and every child moves 150 to the right.
  const int shift = panel_layout::CentredBlockLeft(Panel11->ClientWidth, blockRight - blockLeft) - blockLeft;
  if (shift != 0) {
    // Every child of Panel11 moves by the same shift, so the controls keep their spacing among
    // themselves.
    for (int i = 0; i < Panel11->ControlCount; ++i) {
      TControl *c = Panel11->Controls[i];
      if (c != nullptr) c->Left = c->Left + shift;
    }
  }
  // Label27's right edge lines up with XPEdit5's: an edit at 300 that is 120 wide and a 40-wide
  // label give the label a left of 380.
  if (Label27 != nullptr && XPEdit5 != nullptr) Label27->Left = XPEdit5->Left + XPEdit5->Width - Label27->Width;
}

void TradePanel::Panel13Resize(TObject *) {
  using namespace trade_panel_layout;
  if (Panel13 == nullptr) return;
  // The current bounds of both buttons go into the layout with the login state and the client
  // size; its result is applied to the rich edit and to both buttons.
  const MessagePageLayout out = LayoutMessagePage(LoginState(), Panel13->ClientWidth, Panel13->ClientHeight,
                                                  Bounds(XPButton19), Bounds(XPButton18));
  Apply(XPRichEdit1, out.richEdit);
  Apply(XPButton19, out.accept);
  Apply(XPButton18, out.refuse);
}

void TradePanel::Panel21Resize(TObject *) {
  using namespace trade_panel_layout;
  if (Panel21 == nullptr) return;
  CheckPageInput in;
  in.w = Panel21->ClientWidth;
  in.h = Panel21->ClientHeight;
  in.text = Bounds(Label47);
  in.list = Bounds(XPListView5);
  in.deleteAll = Bounds(XPButton51);
  in.accept = Bounds(XPButton50);
  in.quit = Bounds(XPButton52);
  const CheckPageLayout out = LayoutCheckPage(in);
  Apply(Label47, out.text);
  Apply(XPListView5, out.list);
  // A column past the list's column count is ignored by SetCheckListColumnWidth.
  SetCheckListColumnWidth(3, out.column3Width);
  Apply(XPButton51, out.deleteAll);
  Apply(XPButton50, out.accept);
  Apply(XPButton52, out.quit);
}

void TradePanel::SetCheckListColumnWidth(int column, int width) {
  if (XPListView5 == nullptr || column >= XPListView5->Columns->Count) return;
  XPListView5->Columns->Items[column]->Width = width;
}

void TradePanel::OwnerDrawPanel2Resize(TObject *) {
  using namespace trade_panel_layout;
  if (OwnerDrawPanel2 == nullptr) return;
  // The all-orders button is placed only while it is visible; the cancellable button is always
  // placed.
  const bool allShown = IsVisible(XPPushRadioButton4);
  const OrdersPanelLayout out =
      LayoutOrdersPanel(OwnerDrawPanel2->ClientWidth, OwnerDrawPanel2->ClientHeight, allShown,
                        Bounds(XPPushRadioButton4), Bounds(XPPushRadioButton3), Bounds(Panel8), WidthOf(OwnerDrawPanel3));
  if (allShown) Apply(XPPushRadioButton4, out.all);
  Apply(XPPushRadioButton3, out.cancellable);
  // A negative width leaves the positions panel's width unchanged.
  if (out.positionsWidth >= 0 && OwnerDrawPanel3 != nullptr) OwnerDrawPanel3->Width = out.positionsWidth;
  if (Panel8 == nullptr) return;
  // Panel8 moves with its handler detached, then Panel8Resize runs once directly, whether or not
  // Panel8's size changed.
  WithoutResize(Panel8, [&] { Apply(Panel8, out.inner); });
  Panel8Resize(Panel8);
}

void TradePanel::Panel8Resize(TObject *) {
  using namespace trade_panel_layout;
  if (Panel8 == nullptr) return;
  Apply(XPListView1, LayoutOrdersList(Panel8->ClientWidth, Panel8->ClientHeight, Bounds(XPListView1)));
  // These four buttons are shown on every resize.
  SetVisible({XPButtonOrderCancel, XPButtonOrderCancelAll, XPButton30, XPButton4}, true);
}

void TradePanel::OwnerDrawPanel3Resize(TObject *) {
  using namespace trade_panel_layout;
  if (OwnerDrawPanel3 == nullptr) return;
  // The arbitrage button is placed only while visible, just as the all-orders button is in
  // OwnerDrawPanel2Resize.
  const bool arbitrageShown = IsVisible(XPPushRadioButton2);
  const PositionsPanelLayout out =
      LayoutPositionsPanel(OwnerDrawPanel3->ClientWidth, OwnerDrawPanel3->ClientHeight, arbitrageShown,
                           Bounds(XPPushRadioButton1), Bounds(XPPushRadioButton2), Bounds(Panel16));
  Apply(XPPushRadioButton1, out.holding);
  if (arbitrageShown) Apply(XPPushRadioButton2, out.arbitrage);
  if (Panel16 == nullptr) return;
  // Same pattern as Panel8: Panel16 moves with its handler detached, then its handler runs once
  // directly.
  WithoutResize(Panel16, [&] { Apply(Panel16, out.inner); });
  Panel16Resize(Panel16);
}

void TradePanel::Panel16Resize(TObject *) {
  using namespace trade_panel_layout;
  if (Panel16 == nullptr) return;
  const bool holding = XPPushRadioButton1 != nullptr && XPPushRadioButton1->Checked;
  const PositionsInnerLayout out =
      LayoutPositionsInner(Panel16->ClientWidth, Panel16->ClientHeight, holding, Bounds(XPListView3));
  Apply(XPListView3, out.list);
  SetVisible({XPButtonPositionRefresh, XPButton40}, true);
  // The holding buttons appear only when the layout says so, which depends on whether
  // XPPushRadioButton1 is checked.
  SetVisible({XPButton26, XPButton41, XPButton31}, out.holdingButtons);
  if (Label28 != nullptr) Label28->Left = out.label28Left;
  if (Label14 != nullptr) Label14->Left = out.label14Left;
}

void TradePanel::Panel14Resize(TObject *) {
  using namespace trade_panel_layout;
  if (Panel14 == nullptr) return;
  // Whether Label15 shows changes the trades list's place.
  Apply(XPListView2,
        LayoutTradesList(Panel14->ClientWidth, Panel14->ClientHeight, IsVisible(Label15), Bounds(XPListView2)));
}

void TradePanel::Panel17Resize(TObject *) {
  using namespace trade_panel_layout;
  if (Panel17 == nullptr) return;
  Apply(XPMemo3, LayoutQueryMemo(Panel17->ClientWidth, Panel17->ClientHeight, Bounds(XPMemo3)));
}

// ---- The floating window ----------------------------------------------------------

bool TradePanel::PanelFloating() const { return Panel7 != nullptr && Panel7->Align != alBottom; }

// The hit code comes from the shell's test using the point in the panel's own coordinates and
// whether it floats.
void TradePanel::Panel7NcHittest(TObject *, int x, int y, LRESULT *result) {
  if (Panel7 == nullptr || result == nullptr) return;
  // The message carries a screen point, each coordinate a signed word.
  const POINT client = Panel7->ScreenToClient(POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)});
  *result = panel_shell::HitTest(PanelFloating(), client.x, client.y, Panel7->Width, Panel7->Height);
}

void TradePanel::Panel7GetMinMaxInfo(TObject *, MINMAXINFO *info) {
  // Only a floating panel gets a minimum tracking size; when docked the info is left untouched.
  if (info == nullptr || !PanelFloating()) return;
  info->ptMinTrackSize.x = panel_shell::kMinFloatWidth;
  info->ptMinTrackSize.y = panel_shell::kMinFloatHeight;
}

void TradePanel::Panel7SetCursor(TObject *, int hitTest, bool *handled) {
  // A docked panel, or a hit with no mapped cursor, leaves the cursor and handled as they are.
  const LPCSTR cursor = PanelFloating() ? panel_shell::CursorOfHit(hitTest) : nullptr;
  if (cursor == nullptr || handled == nullptr) return;
  // A null instance makes LoadCursorA load a system cursor; handled then stops the default cursor
  // from being set.
  SetCursor(LoadCursorA(nullptr, cursor));
  *handled = true;
}

void TradePanel::Panel7Draw(TObject *, HDC dc, RECT *rect) {
  if (Panel7 == nullptr || rect == nullptr) return;
  // ColorToRGB turns the panel colour, system colours included, into a plain RGB value for
  // painting.
  panel_shell::PaintPanelBackground(dc, rect->right - rect->left, rect->bottom - rect->top, PanelFloating(),
                                    ColorToRGB(Panel7->Color), LinkState(), host_.AppTitle());
}

// ---- Focus helpers -------------------------------------------------------------------

void TradePanel::ActivateOrderPanel() {
  // Only layouts 0 and 1 take focus, and only while the panel is not collapsed.
  const int layout = main_.orderPanelLayout;
  if ((layout != 0 && layout != 1) || (XPButton48 != nullptr && XPButton48->Tag == 1)) return;
  // Layout 1 targets OwnerDrawPanel1, layout 0 Panel1012.
  ClickToFocus(layout == 1 ? static_cast<TWinControl *>(OwnerDrawPanel1) : Panel1012);
}

void TradePanel::ActivateTradePanel() {
  const int layout = main_.orderPanelLayout;
  if (layout != 0 && layout != 1) return;
  const int state = LoginState();
  const bool collapsed = XPButton48 != nullptr && XPButton48->Tag == 1;
  // Login states 12 to 15 inclusive, with the panel expanded, focus the order panel; otherwise the
  // page selector gets focus, the tab bar when floating and the tree when docked.
  if (state >= 12 && state <= 15 && !collapsed) {
    ClickToFocus(layout == 1 ? static_cast<TWinControl *>(OwnerDrawPanel1) : Panel1012);
    return;
  }
  ClickToFocus(PanelFloating() ? static_cast<TWinControl *>(XPTabControl1) : XPTreeView1);
}

// What a click just inside the target's top-right corner did: the focus
// goes into it and its click handler runs; the pointer is never moved.
// Nothing for a target whose right edge is left of the screen.
void TradePanel::ClickToFocus(TWinControl *target) {
  if (target == nullptr || !target->Showing()) return;
  // The point is one pixel in from the right edge and one down from the top, converted to screen
  // coordinates.
  const POINT corner = target->ClientToScreen(POINT{target->Width - 1, 1});
  if (corner.x < 0) return;
  // The click handler runs even when the target cannot take focus.
  if (target->CanFocus()) target->SetFocus();
  if (target->OnClick) target->OnClick(target);
}

void TradePanel::OwnerDrawPanel1Enter(TObject *) {
  // The colour marks the key pad while it holds the focus; OwnerDrawPanel1Exit sets it back to
  // white.
  if (OwnerDrawPanel1 != nullptr) OwnerDrawPanel1->Color = static_cast<TColor>(RGB(252, 222, 139));
}

void TradePanel::OwnerDrawPanel1Exit(TObject *) {
  if (OwnerDrawPanel1 != nullptr) OwnerDrawPanel1->Color = clWhite;
}

void TradePanel::XPButton39Exit(TObject *) {
  // Posted, so the host handles it after the focus has moved; lParam carries the button's pointer.
  PostMessageA(host_.HostWindow(), kMsgOrderPanelFocus, 0, reinterpret_cast<LPARAM>(XPButton39));
}

void TradePanel::OwnerDrawPanel1Click(TObject *) {
  // A click sends the focus to XPButton39 while it is enabled, otherwise to XPButton38.
  TWinControl *target = XPButton39 != nullptr && XPButton39->Enabled ? static_cast<TWinControl *>(XPButton39)
                                                                     : XPButton38;
  if (target != nullptr && target->CanFocus()) target->SetFocus();
}

void TradePanel::OwnerDrawPanel2Click(TObject *) {
  if (OwnerDrawPanel2 == nullptr) return;
  // The pointer's position when the click is handled, turned into panel coordinates.
  POINT p{};
  GetCursorPos(&p);
  p = OwnerDrawPanel2->ScreenToClient(p);
  // The upper half picks XPPushRadioButton4 and the lower half XPPushRadioButton3: with a height
  // of 40, y 19 picks 4 and y 20 picks 3.
  TXPPushRadioButton *button = p.y < OwnerDrawPanel2->Height / 2 ? XPPushRadioButton4 : XPPushRadioButton3;
  if (button != nullptr) button->Checked = true;
  OwnerDrawPanel2->Invalidate();
}

// ---- Handlers ----------------------------------------------------------------------------

void TradePanel::ConnectLayoutHandlers() {
  // Each lambda holds this, so the controls call into this panel for as long as they keep the
  // handlers.
  if (Panel7 != nullptr) {
    Panel7->OnResize = [this](TObject *sender) { Panel7Resize(sender); };
    Panel7->OnNcHittest = [this](TObject *sender, int x, int y, LRESULT *result) {
      Panel7NcHittest(sender, x, y, result);
    };
    Panel7->OnGetMinMaxInfo = [this](TObject *sender, MINMAXINFO *info) { Panel7GetMinMaxInfo(sender, info); };
    Panel7->OnSetCursor = [this](TObject *sender, int hit, bool *handled) { Panel7SetCursor(sender, hit, handled); };
    Panel7->OnDraw = [this](TObject *sender, HDC dc, RECT *rect) { Panel7Draw(sender, dc, rect); };
  }
  // Pairs of control and member handler; a null control is skipped below.
  const std::pair<TControl *, void (TradePanel::*)(TObject *)> resizes[] = {
      {Panel4, &TradePanel::Panel4Resize},     {Panel11, &TradePanel::Panel11Resize},
      {Panel13, &TradePanel::Panel13Resize},   {Panel21, &TradePanel::Panel21Resize},
      {Panel8, &TradePanel::Panel8Resize},     {Panel14, &TradePanel::Panel14Resize},
      {Panel16, &TradePanel::Panel16Resize},   {Panel17, &TradePanel::Panel17Resize},
      {OwnerDrawPanel2, &TradePanel::OwnerDrawPanel2Resize}, {OwnerDrawPanel3, &TradePanel::OwnerDrawPanel3Resize},
  };
  for (const auto &[control, handler] : resizes) {
    if (control == nullptr) continue;
    // The handler is copied into an init-capture because C++17 lambdas cannot capture a structured
    // binding.
    control->OnResize = [this, handler = handler](TObject *sender) { (this->*handler)(sender); };
  }
  if (Splitter3 != nullptr) Splitter3->OnMoved = [this](TObject *sender) { Splitter3Moved(sender); };
  if (OwnerDrawPanel1 != nullptr) {
    OwnerDrawPanel1->OnEnter = [this](TObject *sender) { OwnerDrawPanel1Enter(sender); };
    OwnerDrawPanel1->OnExit = [this](TObject *sender) { OwnerDrawPanel1Exit(sender); };
    OwnerDrawPanel1->OnClick = [this](TObject *sender) { OwnerDrawPanel1Click(sender); };
  }
  if (XPButton39 != nullptr) XPButton39->OnExit = [this](TObject *sender) { XPButton39Exit(sender); };
  if (OwnerDrawPanel2 != nullptr) OwnerDrawPanel2->OnClick = [this](TObject *sender) { OwnerDrawPanel2Click(sender); };
}

// Clears Panel7's five handlers, and Splitter2's paint handler only when Splitter2 is a
// TLinkSplitter; the other handlers set in ConnectLayoutHandlers are not touched here.
void TradePanel::DisconnectHostHandlers() {
  if (Panel7 != nullptr) {
    Panel7->OnResize = nullptr;
    Panel7->OnNcHittest = nullptr;
    Panel7->OnGetMinMaxInfo = nullptr;
    Panel7->OnSetCursor = nullptr;
    Panel7->OnDraw = nullptr;
  }
  if (auto *splitter = dynamic_cast<TLinkSplitter *>(Splitter2)) splitter->OnPaint = nullptr;
}
