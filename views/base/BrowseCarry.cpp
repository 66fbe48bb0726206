/*
 * Copies into attr the browse list and position that a replaced view hands on. List-holding kinds
 * pass their own list and position, a quote table's rows become a new list, and an option board
 * gives its list. Any other view leaves attr unchanged.
 */
#include "views/base/BrowseCarry.h"

#include <utility>
#include <vector>

#include "views/base/Cview.h"
#include "views/base/Mvchild.h"
#include "views/records/BrowseListTable.h"
#include "views/records/ViewKinds.h"

void CarryBrowseListOf(TMultiViewChild *view, VIEW_ATTR_15 &attr) {
  const uint16_t from = view->Attr.Kind;
  if (HoldsBrowseListKind(from)) {
    attr.SetBrowseListRef(view->Attr.BrowseListRef());
    attr.SetBrowsePos(view->Attr.BrowsePos());
    return;
  }
  // Only a TChildView offers the row and list queries, so any other view leaves attr as it is.
  auto *child = dynamic_cast<TChildView *>(view);
  if (child == nullptr)
    return;
  if (from == kViewQuoteTable) {
    std::vector<STKPTR> rows;
    int32_t current = 0;
    child->BrowseRows(rows, current);
    attr.SetBrowseListRef(BrowseListTable::Instance().Create(std::move(rows)));
    // The grid's row less its header row.
    attr.SetBrowsePos(current - 1);
  } else if (from == kViewOptionBoard) {
    int32_t position = 0;
    attr.SetBrowseListRef(child->GetStockList(&position));
    attr.SetBrowsePos(position);
  }
}
