// The pane commands posted to the page, the view switches through the view
// factory with the pane's history, Back, and the page's services for the
// main window: finding a pane by kind and sending an instrument to the
// linked panes.
#include <cstring>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "market/blocks/BlockGroup.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/VirtualKeys.h"
#include "views/base/BrowseCarry.h"
#include "views/base/Cview.h"
#include "views/base/EventAttr.h"
#include "views/base/MainFrameServices.h"
#include "views/base/ViewEventCode.h"
#include "views/helpers/ViewFlags.h"
#include "views/page/Mvmain.h"
#include "views/page/NewsUrlDialog.h"
#include "views/page/PaneNode.h"
#include "views/page/PaneTree.h"
#include "views/page/ViewFactory.h"
#include "views/page/ViewHistory.h"
#include "views/records/BrowseListTable.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/RecordSettings.h"
#include "views/records/ViewKinds.h"

namespace {

// Property bit: a chart's quote-screen command returns to the quote table.
constexpr int32_t kReturnsToQuoteTable = 0x8000;
// ModeFlags bit a view switch clears on a new trend chart.
constexpr int32_t kTrendSwitchCleared = 0x10;

// The boards (quote table and option board) are the kinds a history keeps at index 0 as the pane's
// way home.
bool IsBoard(uint16_t kind) { return kind == kViewQuoteTable || kind == kViewOptionBoard; }
bool InTickMode(const TMultiViewChild &view) { return (view.Attr.ModeFlags & viewhistory::kTickMode) != 0; }

// Pane commands are the message range from zoom to back, plus three messages outside it. Other
// messages are left to the other handlers.
bool IsPaneCommand(UINT message) {
  return (message >= kMsgPaneZoom && message <= kMsgPaneBack) || message == kMsgPanePrevious ||
         message == kMsgPaneNext || message == kMsgPaneOptionBoard;
}

// Tick and minute charts both map to trend views, and news and web page both map to news views.
// Commands that switch nothing give 0.
uint16_t TargetKind(UINT command) {
  switch (command) {
    case kMsgPaneQuoteTable: return kViewQuoteTable;
    case kMsgPaneTickChart:
    case kMsgPaneMinuteChart: return kViewTrend;
    case kMsgPaneKLineChart: return kViewKLine;
    case kMsgPaneF10: return kViewF10;
    case kMsgPaneNews:
    case kMsgPaneWebPage: return kViewNews;
    case kMsgPaneOptionBoard: return kViewOptionBoard;
    default: return 0;
  }
}

bool WebPagesEnabled() {
  // Web pages need Option/EnableCreateWebPage to be exactly 1; a missing key reads as 0.
  return ConfigureMgr::Instance()->GetInt(kSettingIni, "Option", "EnableCreateWebPage", 0) == 1;
}

void SetUrl(char (&field)[kUrlSize], const char *url) {
  // Zeroes the whole field and copies at most kUrlSize - 1 characters, so the field always ends in
  // a zero and a longer url is cut.
  std::memset(field, 0, sizeof field);
  std::memcpy(field, url, strnlen(url, sizeof field - 1));
}

void ToggleTrendMode(TMultiViewChild *view) {
  // A view that is not a TChildView is left as it is.
  if (auto *child = dynamic_cast<TChildView *>(view)) child->N16Click(nullptr);
}

}  // namespace

bool TMultiViewMain::HandlePaneCommand(TMessage &Message) {
  // Returns false only for messages that are not pane commands. A pane command whose view is gone
  // is still consumed, with Result 0.
  if (!IsPaneCommand(Message.Msg)) return false;
  Message.Result = 0;
  // A command may come after its view was closed: only live views count.
  TMultiViewChild *view = LiveView(Message.LParam);
  if (view == nullptr) return true;
  switch (Message.Msg) {
    case kMsgPaneZoom:
    case kMsgPaneRestore:
      ZoomPane(view, Message.Msg == kMsgPaneZoom);
      // Posted, not sent, so the main frame rebuilds after this zoom change has finished.
      PostToMainFrame(kMsgRebuildSubscription);
      break;
    case kMsgPaneSplitHorizontal: SplitCommand(view, panes::kCutHorizontal); break;
    case kMsgPaneSplitVertical: SplitCommand(view, panes::kCutVertical); break;
    case kMsgPaneClose:
      // A zoomed pane cannot be closed.
      if (view != ZoomedPane) ClosePane(view);
      break;
    case kMsgPaneBack: GoBack(view); break;
    case kMsgPanePrevious:
    case kMsgPaneNext: StepInstrument(view, Message.Msg == kMsgPaneNext); break;
    default: SwitchView(Message.Msg, Message.WParam, view); break;
  }
  return true;
}

void TMultiViewMain::PostToMainFrame(UINT message) {
  if (MainFrameServices *frame = GetMainFrameServices()) PostMessageA(frame->MainWindow(), message, 0, 0);
}

void TMultiViewMain::SplitCommand(TMultiViewChild *view, int direction) {
  PaneNode *node = view->Node;
  // Splitting is refused while any pane is zoomed, and a pane too small for the cut shows an error
  // box. Otherwise the new half gets a blank view at ratio 0.5, the original view is reactivated
  // and its node laid out again with the minimum sizes enforced.
  if (ZoomedPane != nullptr || node == nullptr) return;
  if (!panes::CanSplitPane(*node, direction)) {
    MessageBoxA(handle_, panes::kPaneTooSmallText, panes::kPaneTooSmallCaption, MB_TOPMOST | MB_ICONERROR);
    return;
  }
  VIEW_ATTR_15 blank;
  blank.Kind = 0;
  SplitPane(node, blank, 0.5f, direction);
  view->Activate();
  LayoutNode(node, true, true);
}

// ------------------------------------------------------------ view switches

void TMultiViewMain::SwitchView(UINT command, WPARAM wParam, TMultiViewChild *view) {
  // Decides whether a new view is needed. The new view is built from the newest history entry of
  // the target kind, or from that kind's defaults. It gets the url, the current instrument and the
  // browse list, and is then made by the factory; afterwards the trend mode is fixed up.
  const uint16_t kind = TargetKind(command);
  std::string url;
  int webMode = 1;
  if (!WantsSwitch(command, view, url, webMode)) {
    // A trend chart already in the pane shows the date it was handed.
    if (command == kMsgPaneMinuteChart && wParam != 0 && view->Attr.Kind == kViewTrend) {
      if (auto *child = dynamic_cast<TChildView *>(view)) child->ShowHistoryDate(static_cast<uint32_t>(wParam));
    }
    return;
  }
  VIEW_ATTR_15 attr;
  ViewHistory &history = *view->History;
  const int saved = viewhistory::FindNewestOfKind(history, kind);
  // With a history of quote table then K-line, switching to the quote table finds index 0, a
  // board, and leaves it in place. Switching to the K-line removes index 1 before the view is
  // built from it.
  if (saved >= 0) {
    attr = history.GetAt(saved);
    // The entry is on screen again; a board at the bottom stays as the
    // pane's way home.
    if (saved != 0 || !IsBoard(kind)) viewhistory::RemoveAt(history, saved, 1);
  } else {
    DefaultViewAttr(kind, attr);
  }
  // webMode is 0 only after a confirmed web address, which is then written into the new view's
  // Url.
  if (webMode == 0) SetUrl(attr.Url, url.c_str());
  // A blank pane (kind 0) has no instrument to pass on, so the entry keeps its own instrument.
  if (view->Attr.Kind != 0) {
    attr.Instrument = view->Attr.Instrument;
    attr.CurrentBlock = view->Attr.CurrentBlock;
  }
  CarryBrowseList(view, kind, attr);
  // Only news views get webMode; every other kind gets 1.
  TMultiViewChild *made = CreatePaneView(view->Node, attr, true, kind == kViewNews ? webMode : 1, true);
  AfterTrendSwitch(command, wParam, made);
}

// Returns whether a new view must be built, and may set url and webMode. On a trend chart a tick
// or minute command toggles the mode in place when it differs and returns false. A web page
// command returns false when the view already shows news, web pages are disabled, or the address
// dialog is already open.
bool TMultiViewMain::WantsSwitch(UINT command, TMultiViewChild *view, std::string &url, int &webMode) {
  const uint16_t kind = view->Attr.Kind;
  switch (command) {
    case kMsgPaneTickChart:
    case kMsgPaneMinuteChart:
      if (kind != kViewTrend) return true;
      // A trend chart in the other mode changes its mode in place.
      if (InTickMode(*view) != (command == kMsgPaneTickChart)) ToggleTrendMode(view);
      return false;
    case kMsgPaneWebPage:
      if (kind == kViewNews || !WebPagesEnabled() || addressDialogOpen_) return false;
      // The news view comes whether the address was confirmed or not.
      if (AskWebAddress(view, &url)) webMode = 0;
      return true;
    default:
      return kind != TargetKind(command);
  }
}

bool TMultiViewMain::AskWebAddress(TMultiViewChild *view, std::string *url) {
  // addressDialogOpen_ stops a second web-page command while the dialog runs, and ModalDialogOpen
  // is raised for the same span. A confirmed url is cut to kUrlSize - 1 and also written into the
  // current view's Url.
  addressDialogOpen_ = true;
  ModalDialogOpen = true;
  const bool confirmed = RunNewsUrlDialog(this, url);
  ModalDialogOpen = false;
  addressDialogOpen_ = false;
  if (!confirmed) return false;
  if (url->size() > kUrlSize - 1) url->resize(kUrlSize - 1);
  SetUrl(view->Attr.Url, url->c_str());
  return true;
}

void TMultiViewMain::CarryBrowseList(TMultiViewChild *view, uint16_t kind, VIEW_ATTR_15 &attr) {
  // Only the views that page through a list take one; no list is made for
  // any other.
  if (!HoldsBrowseListKind(kind)) return;
  CarryBrowseListOf(view, attr);
}

void TMultiViewMain::AfterTrendSwitch(UINT command, WPARAM wParam, TMultiViewChild *made) {
  // Only a trend chart made by the switch is adjusted. For example, a minute-chart command whose
  // new chart comes up in tick mode posts the same command to the new view. WantsSwitch then finds
  // a trend chart in the other mode and toggles it. A minute command that carries a date also
  // shows that date at once.
  if (made == nullptr || made->Attr.Kind != kViewTrend) return;
  made->Attr.ModeFlags &= ~kTrendSwitchCleared;
  const bool tick = InTickMode(*made);
  // The new chart starts in its own mode: the command toggles it in place.
  if ((command == kMsgPaneMinuteChart && tick) || (command == kMsgPaneTickChart && !tick))
    PostMessageA(handle_, command, wParam, reinterpret_cast<LPARAM>(made));
  if (command == kMsgPaneMinuteChart && wParam != 0) {
    if (auto *child = dynamic_cast<TChildView *>(made)) child->ShowHistoryDate(static_cast<uint32_t>(wParam));
  }
}

// ------------------------------------------------------------ the factory

TMultiViewChild *TMultiViewMain::CreatePaneView(PaneNode *node, VIEW_ATTR_15 &attr, bool activateFrame, int webMode,
                                                bool saveState) {
  TMultiViewChild *old = node != nullptr ? node->View : nullptr;
  // Does nothing unless the node holds a view. The old view's state is saved first when asked, and
  // a browse list passed to the new view is taken (Take) before the factory runs.
  if (old == nullptr) return nullptr;
  if (saveState) PreparePaneForSave(old);
  const uint16_t kind = attr.Kind;
  if (HoldsBrowseListKind(kind) && attr.BrowseListRef() != 0) BrowseListTable::Instance().Take(attr.BrowseListRef());
  // For every kind except the boards, kReturnsToQuoteTable is set in the new attr when the active
  // pane is a quote table, or when it is not an option board and has the bit itself; otherwise the
  // bit is cleared. The property is loaded before and saved after this change.
  if (ActivePane != nullptr && !IsBoard(kind)) {
    attr.LoadUiProperty();
    const uint16_t active = ActivePane->Attr.Kind;
    const bool toQuoteTable = active == kViewQuoteTable ||
                              (active != kViewOptionBoard && (ActivePane->Attr.Property & kReturnsToQuoteTable) != 0);
    attr.Property = toQuoteTable ? attr.Property | kReturnsToQuoteTable : attr.Property & ~kReturnsToQuoteTable;
    attr.SaveUiProperty();
  }
  PaneViewArgs args;
  args.page = this;
  args.attr = &attr;
  // The new view is given the old view's Data and History.
  args.data = old->Data;
  args.history = old->History;
  args.node = node;
  args.webMode = webMode;
  TMultiViewChild *made = ViewFactory::Instance().CreateForSwitch(kind, args);
  // Order: put the new view in the node, close the old window, record the old attr in the new
  // view's history, then delete the old object.
  InstallInPane(old, made);
  SendMessageA(old->Handle, WM_CLOSE, 0, 0);
  viewhistory::RecordLeftView(*made->History, old->Attr);
  delete old;
  if (activateFrame) {
    if (MainFrameServices *frame = GetMainFrameServices()) frame->ActivateMainWindow();
  }
  // Copied again after construction, so the new view ends up with attr's address.
  SetUrl(made->Attr.Url, attr.Url);
  return made;
}

void TMultiViewMain::InstallInPane(TMultiViewChild *old, TMultiViewChild *made) {
  PaneNode *node = old->Node;
  // The new view takes over the old view's place, and the activation and zoom pass to it. A zoomed
  // pane lays out the whole page and shows the restore button; any other pane lays out only its
  // node.
  made->TakeOverPane(*old);
  made->Node = node;
  node->View = made;
  if (old == ActivePane) made->Activate();
  if (old == ZoomedPane) {
    old->IsZoomed = false;
    made->IsZoomed = true;
    ZoomedPane = made;
    SetRestoreButton(made, true);
    LayoutPage();
  } else {
    LayoutNode(node, true, true);
  }
  // The rings of a pane depend on its kind.
  const RECT frame = node->FrameRect();
  InvalidateRect(handle_, &frame, FALSE);
}

// ------------------------------------------------------------ Back

TMultiViewChild *TMultiViewMain::GoBack(TMultiViewChild *view) {
  // Without a history or a node the view stays as it is.
  if (view == nullptr || view->History == nullptr || view->Node == nullptr) return view;
  ViewHistory &history = *view->History;
  // An empty history leads to a quote table, unless the view is already a board.
  if (viewhistory::Count(history) == 0) return BackToQuoteTable(view);
  VIEW_ATTR_15 entry;
  viewhistory::Newest(history, &entry);
  // A single entry of the view's own kind leaves nothing to go back to.
  if (viewhistory::Count(history) == 1 && entry.Kind == view->Attr.Kind) return view;
  const STKPTR instrument = view->Attr.Instrument;
  // A quote table in the same market follows the current instrument and its block.
  if (entry.Kind == kViewQuoteTable && entry.Instrument.market == instrument.market) {
    entry.Instrument = instrument;
    entry.CurrentBlock = GetBlockId(instrument);
  }
  // A blank entry under a board is dropped, and the board stays.
  if (entry.Kind == 0 && IsBoard(view->Attr.Kind)) {
    viewhistory::DropNewest(history, 1);
    return view;
  }
  if (entry.Kind == kViewOptionBoard) entry.Instrument = instrument;
  // The list goes on with the new view, which the factory counts as its
  // holder; the view left behind lets its own hold go.
  if (HoldsBrowseListKind(entry.Kind) && HoldsBrowseListKind(view->Attr.Kind)) {
    entry.SetBrowseListRef(view->Attr.BrowseListRef());
    entry.SetBrowsePos(view->Attr.BrowsePos());
  }
  TMultiViewChild *made = CreatePaneView(view->Node, entry, true, 1, true);
  // After the switch, the newest two entries are dropped. But when one or two entries remain and
  // index 0 is a board, all but that board are dropped. For example, with two entries and a quote
  // table at index 0, one entry goes and the quote table stays.
  const int count = viewhistory::Count(history);
  VIEW_ATTR_15 first;
  const bool keepFirst = count >= 1 && count <= 2 && viewhistory::EntryAt(history, 0, &first) && IsBoard(first.Kind);
  viewhistory::DropNewest(history, keepFirst ? count - 1 : 2);
  return made;
}

TMultiViewChild *TMultiViewMain::BackToQuoteTable(TMultiViewChild *view) {
  // A board stays as it is. Any other view becomes a default quote table on the view's instrument
  // and block, and the newest history entry is dropped.
  if (IsBoard(view->Attr.Kind)) return view;
  ViewHistory &history = *view->History;
  VIEW_ATTR_15 attr;
  DefaultViewAttr(kViewQuoteTable, attr);
  attr.Instrument = view->Attr.Instrument;
  attr.CurrentBlock = view->Attr.CurrentBlock;
  TMultiViewChild *made = CreatePaneView(view->Node, attr, true, 1, true);
  viewhistory::DropNewest(history, 1);
  return made;
}

// ------------------------------------------------------------ previous and next

void TMultiViewMain::StepInstrument(TMultiViewChild *view, bool next) {
  // Only chart kinds that are TChildView step. The step is sent as a Shift+arrow key: right or
  // left, except that a trend chart not in tick mode uses up or down.
  const uint16_t kind = view->Attr.Kind;
  auto *child = dynamic_cast<TChildView *>(view);
  if (child == nullptr || !IsChartKind(kind)) return;
  WORD key = next ? VK_RIGHT : VK_LEFT;
  if (kind == kViewTrend && !InTickMode(*view)) key = next ? VK_UP : VK_DOWN;
  child->FormKeyDown(child, key, TShiftState{ssShift});
}

// ------------------------------------------------------------ services

TMultiViewChild *TMultiViewMain::FindPaneByKind(int16_t kind, bool any) {
  // Prefers the active pane, then takes the first match in creation order. With any false, the
  // view must also be Linked.
  auto qualifies = [kind, any](const TMultiViewChild *view) {
    return view != nullptr && view->Attr.Kind == static_cast<uint16_t>(kind) && (any || view->Linked);
  };
  if (qualifies(ActivePane)) return ActivePane;
  for (int i = 0; i < Panes.GetCount(); ++i)
    if (qualifies(Panes.GetData()[i])) return Panes.GetData()[i];
  return nullptr;
}

// Each linked view of a browse-list kind takes a hold on the list when one is set, then gets the
// instrument. The first such view that is not the zoomed pane is zoomed by a posted command.
// Returns 1 when the last view notified is a chart, and 0 otherwise, including when no view was
// notified.
int TMultiViewMain::LinkInstrument(const VIEW_ATTR_15 &attr, bool zoom) {
  EventAttrLoan loan(attr);
  const uint32_t list = attr.BrowseListRef();
  bool zoomPosted = false;
  int result = 0;
  for (int i = 0; i < Panes.GetCount(); ++i) {
    TMultiViewChild *view = Panes.GetData()[i];
    if (!HoldsBrowseListKind(view->Attr.Kind) || !view->Linked) continue;
    if (list != 0) BrowseListTable::Instance().Take(list);
    view->NotifyEvent(kEventShowInstrument, attr.Instrument, attr.CurrentBlock, loan.Token());
    if (zoom && !zoomPosted && view != ZoomedPane) {
      PostMessageA(handle_, kMsgPaneZoom, 0, reinterpret_cast<LPARAM>(view));
      zoomPosted = true;
    }
    result = IsChartKind(view->Attr.Kind) ? 1 : 0;
  }
  return result;
}
