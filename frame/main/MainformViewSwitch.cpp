// Moving the user between views of one instrument: the target view's
// attributes are built from the active pane, a pane of the target kind is
// re-targeted when the page has one, else the view is made in the active
// pane's place. Charts and F10 views take the list of instruments they were
// opened from along, so that they can page through it.
#include <vector>

#include "core/base/WindowMessages.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformViewHost.h"
#include "frame/main/ViewCarryOver.h"
#include "market/blocks/BlockGroup.h"
#include "platform/user/Message.h"
#include "views/base/BrowseCarry.h"
#include "views/base/Cview.h"
#include "views/base/EventAttr.h"
#include "views/base/ViewEventCode.h"
#include "views/page/Mvmain.h"
#include "views/page/PaneNode.h"
#include "views/page/ViewHistory.h"
#include "views/records/BrowseListTable.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/KLinePeriod.h"
#include "views/records/ViewKinds.h"

namespace viewswitch {

bool InTickMode(const TMultiViewChild &view) { return (view.Attr.ModeFlags & viewhistory::kTickMode) != 0; }

void ToggleTickMode(TMultiViewChild *view) {
  if (auto *child = dynamic_cast<TChildView *>(view)) child->N16Click(nullptr);
}

void CarryBrowseList(TMultiViewChild *active, VIEW_ATTR_15 &attr) {
  attr.SetBrowseListRef(0);
  attr.SetBrowsePos(0);
  CarryBrowseListOf(active, attr);
}

// Attributes of a new view of the kind for the active pane's instrument.
void CarryOver(TMultiViewChild *active, uint16_t kind, VIEW_ATTR_15 &attr) {
  DefaultViewAttr(kind, attr);
  attr.Instrument = active->Attr.Instrument;
  attr.CurrentBlock = active->Attr.CurrentBlock;
  CarryBrowseList(active, attr);
}

// A list made for the hand-over that no view took is let go.
void DropUntakenList(uint32_t handle) {
  BrowseListTable &lists = BrowseListTable::Instance();
  const BrowseList *list = lists.Find(handle);
  if (list != nullptr && list->RefCount() < 1) lists.Release(handle);
}

// A trend view found for the user follows 闪电图优先 both ways; one just
// made only leaves the tick mode when the item is off.
void SyncTickMode(TMultiViewChild *view, bool tickFirst) {
  if (view == nullptr || view->Attr.Kind != kViewTrend) return;
  if (InTickMode(*view) != tickFirst) ToggleTickMode(view);
}

void CreatedTickMode(TMultiViewChild *view, bool tickFirst) {
  if (view == nullptr || view->Attr.Kind != kViewTrend) return;
  if (!tickFirst && InTickMode(*view)) ToggleTickMode(view);
}

void ApplyTickRule(TMultiViewChild *view, bool created, bool tickFirst) {
  if (created) {
    CreatedTickMode(view, tickFirst);
  } else {
    SyncTickMode(view, tickFirst);
  }
}

// The zoom moves to the pane when the page shows another one zoomed.
void FollowZoom(TMultiViewMain *page, TMultiViewChild *pane) {
  if (page->ZoomedPane != nullptr && page->ZoomedPane != pane)
    PostMessageA(page->Handle, kMsgPaneZoom, 0, reinterpret_cast<LPARAM>(pane));
}

// Puts a block into a new quote table's tabs, replacing the last of 64,
// and makes it the current block.
void AddBlockTab(VIEW_ATTR_15 &attr, int32_t blockId) {
  int32_t count = attr.BlockCount < 0 ? 0 : (attr.BlockCount > kAttrBlocks ? kAttrBlocks : attr.BlockCount);
  bool present = false;
  for (int32_t i = 0; i < count; ++i) present = present || attr.Blocks[i] == blockId;
  if (!present) {
    if (count == kAttrBlocks) --count;
    attr.Blocks[count++] = static_cast<int16_t>(blockId);
  }
  attr.BlockCount = count;
  attr.CurrentBlock = blockId;
}

}  // namespace viewswitch

TMultiViewChild *TMFrame::ActivePaneOfPage() const { return CurrentPage != nullptr ? CurrentPage->ActivePane : nullptr; }

TMultiViewChild *TMFrame::OpenViewOfKind(uint16_t kind, VIEW_ATTR_15 &attr, bool linkedOnly, bool activate,
                                         bool *created) {
  if (created != nullptr) *created = false;
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr) return nullptr;
  // Only the views that page through a list hold one.
  const uint32_t list = HoldsBrowseListKind(kind) ? attr.BrowseListRef() : 0;
  TMultiViewChild *pane = CurrentPage->FindPaneByKind(static_cast<int16_t>(kind), !linkedOnly);
  if (pane != nullptr) {
    if (list != 0) BrowseListTable::Instance().Take(list);
    EventAttrLoan loan(attr);
    pane->NotifyEvent(kEventShowInstrument, attr.Instrument, attr.CurrentBlock, loan.Token());
    if (activate) pane->Activate();
    viewswitch::FollowZoom(CurrentPage, pane);
  } else {
    pane = CurrentPage->CreatePaneView(active->Node, attr, true, 1, true);
    if (created != nullptr) *created = pane != nullptr;
  }
  if (list != 0) viewswitch::DropUntakenList(list);
  return pane;
}

void TMFrame::ShowPeriodChart(int32_t period) {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr || period < 0 || period >= kPeriodCount) return;
  const uint16_t kind = active->Attr.Kind;
  if (period == kPeriodTick) {
    if (kind != kViewTrend) {
      PostMessageA(CurrentPage->Handle, kMsgPaneTickChart, 0, reinterpret_cast<LPARAM>(active));
    } else if (!viewswitch::InTickMode(*active)) {
      viewswitch::ToggleTickMode(active);
    }
    return;
  }
  if (kind == kViewKLine) {
    Views().SetKLinePeriod(active, period);
    return;
  }
  VIEW_ATTR_15 attr;
  viewswitch::CarryOver(active, kViewKLine, attr);
  // The chart asks for the count of minutes or days itself, afterwards.
  if (!AsksPeriodCount(period)) attr.Period = period;
  TMultiViewChild *chart = OpenViewOfKind(kViewKLine, attr, true, true);
  if (chart != nullptr && AsksPeriodCount(period)) Views().SetKLinePeriod(chart, period);
}

TMultiViewChild *TMFrame::ShowBlockInReport(int32_t blockId) {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr) return nullptr;
  TMultiViewChild *table = active->Attr.Kind == kViewQuoteTable ? active : nullptr;
  if (table == nullptr) {
    table = CurrentPage->FindPaneByKind(static_cast<int16_t>(kViewQuoteTable), true);
    if (table != nullptr) {
      table->Activate();
      viewswitch::FollowZoom(CurrentPage, table);
    }
  }
  if (table == nullptr) {
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kViewQuoteTable, attr);
    if (blockId != -1) viewswitch::AddBlockTab(attr, blockId);
    return CurrentPage->CreatePaneView(active->Node, attr, true, 1, true);
  }
  if (blockId != -1) Views().ShowBlockTab(table, blockId);
  return table;
}

bool TMFrame::ShowInstrumentInChart(STKPTR instrument, uint16_t kind) {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr) return false;
  VIEW_ATTR_15 attr;
  if (DefaultViewAttr(kind, attr) == 0) return false;
  attr.Instrument = instrument;
  attr.CurrentBlock = GetBlockId(instrument);
  CurrentPage->LinkInstrument(attr, CurrentPage->ZoomedPane != nullptr);
  const bool tickFirst = T1 != nullptr && T1->Checked;
  TMultiViewChild *chart = CurrentPage->FindPaneByKind(static_cast<int16_t>(kind), false);
  if (chart != nullptr) {
    chart->Activate();
    viewswitch::FollowZoom(CurrentPage, chart);
    viewswitch::SyncTickMode(chart, tickFirst);
  } else {
    chart = CurrentPage->CreatePaneView(active->Node, attr, true, 1, true);
    viewswitch::CreatedTickMode(chart, tickFirst);
  }
  return true;
}

void TMFrame::SwitchChartKind() {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr) return;
  const uint16_t kind = active->Attr.Kind;
  uint16_t target = 0;
  if (kind == kViewKLine || kind == kViewF10 || kind == kViewQuoteTable) target = kViewTrend;
  if (kind == kViewTrend) target = kViewKLine;
  if (target == 0) return;
  VIEW_ATTR_15 attr;
  const int saved = active->History != nullptr ? viewhistory::FindNewestOfKind(*active->History, target) : -1;
  if (saved >= 0) {
    viewhistory::EntryAt(*active->History, saved, &attr);
  } else {
    DefaultViewAttr(target, attr);
  }
  attr.Instrument = active->Attr.Instrument;
  attr.CurrentBlock = active->Attr.CurrentBlock;
  viewswitch::CarryBrowseList(active, attr);
  bool created = false;
  TMultiViewChild *view = OpenViewOfKind(target, attr, true, true, &created);
  viewswitch::ApplyTickRule(view, created, T1 != nullptr && T1->Checked);
}
