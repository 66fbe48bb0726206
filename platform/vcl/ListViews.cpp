/*
 * Implements a list view that keeps its own columns and items and draws itself, with a child
 * header window for report view. TListColumn and TListColumns hold caption, width and alignment
 * and push every change to the header through UpdateColumn or SyncHeader. TListItem and TListItems
 * hold captions, sub-items, data, image, check, selection and focus. In owner-data mode no items
 * are stored: one temporary item is refilled through OnData each time a row is asked for.
 * TCustomListView works out the geometry from topIndex_ (whole rows) and scrollX_ (pixels), paints
 * rows, and turns mouse, keys and LVM_* messages into changes of that state. Every selection
 * change goes through ChangeSelection, which fires OnSelectItem for each row that changed.
 */
#include "platform/vcl/ListViews.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/CommonControlPaint.h"
#include "platform/vcl/ControlFrames.h"

namespace {

constexpr int kCheckBox = 13;   // the side of an item's check box
constexpr int kCellInset = 6;   // text inset of a cell on both sides
constexpr int kLabelInset = 2;  // of the caption after the icon

// Empty or inverted rectangles are skipped. The brush is made and deleted on each call, so no GDI
// object outlives it.
void FillColor(HDC dc, const RECT &r, COLORREF c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
}

// Raised by the range-checked accessors (column and item GetItem, Insert, Delete, SetItemIndex).
// The message carries the offending index.
[[noreturn]] void ListIndexError(int Index) {
  throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
}

// Measures on the screen's DC, so it works before the control has a window. The font is selected
// only for the measurement and the old object is put back before the DC is released.
int TextWidthOf(TFont *font, const AnsiString &s) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(font->Handle)));
  SIZE sz{0, 0};
  GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &sz);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return sz.cx;
}

// taCenter and taRightJustify get their own flags; any other alignment falls to HDF_LEFT.
int HeaderFormat(TAlignment a) {
  return HDF_STRING | (a == taCenter ? HDF_CENTER : a == taRightJustify ? HDF_RIGHT : HDF_LEFT);
}

// Same mapping as HeaderFormat, but to DrawText flags for the cell text.
UINT TextAlign(TAlignment a) { return a == taCenter ? DT_CENTER : a == taRightJustify ? DT_RIGHT : DT_LEFT; }

}  // namespace

// ------------------------------------------------------------ columns

void TListColumn::SetCaption(AnsiString v) {
  // An equal value returns early, so no header update or repaint. owner_ is the collection and
  // owner_->owner_ the list view; a column outside a collection only stores the value.
  if (v == caption_) return;
  caption_ = v;
  if (owner_) owner_->owner_->UpdateColumn(GetIndex());
}

void TListColumn::SetWidth(int v) {
  // The autosize sentinels are swapped for a measured width before clamping. A column with no
  // collection cannot be measured, so a negative sentinel reaches the clamp and becomes 0.
  if (owner_ && (v == LVSCW_AUTOSIZE || v == LVSCW_AUTOSIZE_USEHEADER))
    v = owner_->owner_->AutoWidth(GetIndex(), v == LVSCW_AUTOSIZE_USEHEADER);
  v = std::max(v, 0);
  if (v == width_) return;
  width_ = v;
  if (owner_) owner_->owner_->UpdateColumn(GetIndex());
}

void TListColumn::SetAlignment(TAlignment v) {
  if (v == alignment_) return;
  alignment_ = v;
  if (owner_) owner_->owner_->UpdateColumn(GetIndex());
}

// The position in the collection's vector is the index, found by a linear search. Deleting an
// earlier column therefore shifts it; a column outside a collection gives -1.
int TListColumn::GetIndex() const {
  if (!owner_) return -1;
  auto &v = owner_->columns_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

// The collection owns its columns and frees each one.
TListColumns::~TListColumns() {
  for (TListColumn *c : columns_) delete c;
}

TListColumn *TListColumns::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
  return columns_[static_cast<size_t>(Index)];
}

// The new column is appended first, so SyncHeader finds one more column than header items and
// inserts the missing header item at the end.
TListColumn *TListColumns::Add() {
  auto *c = new TListColumn(this);
  columns_.push_back(c);
  owner_->SyncHeader();
  return c;
}

// The column is freed before the erase. SyncHeader then drops trailing header items and rewrites
// the rest, so later header items shift down one to match.
void TListColumns::Delete(int Index) {
  if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
  delete columns_[static_cast<size_t>(Index)];
  columns_.erase(columns_.begin() + Index);
  owner_->SyncHeader();
}

// Frees every column, then SyncHeader removes all header items.
void TListColumns::Clear() {
  for (TListColumn *c : columns_) delete c;
  columns_.clear();
  owner_->SyncHeader();
}

// ------------------------------------------------------------ items

TListItem::TListItem(TListItems *Owner) : owner_(Owner), subItems_(new TStringList) {
  // Edits to the sub-items repaint the item's row. The owner-data temporary item (tempIndex_ >= 0)
  // is left out, so that ItemOfRow clearing it and OnData refilling it do not invalidate rows in
  // the middle of painting.
  subItems_->OnChange = [this](TObject *) {
    if (owner_ && tempIndex_ < 0) Update();
  };
}

// The change handler is dropped first, so no notice from the string list reaches this item while
// it is being torn down.
TListItem::~TListItem() { subItems_->OnChange = nullptr; }

TCustomListView *TListItem::GetListView() const { return owner_ ? owner_->owner_ : nullptr; }

// The temporary item reports the row it was fetched for. A stored item is looked up by a linear
// search of the collection; a detached item gives -1.
int TListItem::GetIndex() const {
  if (tempIndex_ >= 0) return tempIndex_;
  return owner_ ? owner_->IndexOf(this) : -1;
}

// Under stText or stBoth, with no BeginUpdate pending, a new caption re-sorts the whole list,
// which repaints it. Otherwise only the row is repainted. Detached or temporary items only store
// the text.
void TListItem::SetCaption(AnsiString v) {
  if (v == caption_) return;
  caption_ = v;
  if (tempIndex_ >= 0 || !owner_) return;
  TCustomListView *lv = owner_->owner_;
  if ((lv->sortType_ == stText || lv->sortType_ == stBoth) && owner_->updateCount_ == 0) lv->AlphaSort();
  else Update();
}

// Data is not drawn, so a change matters only for data sorting (stData or stBoth). Then it
// re-sorts unless an update is pending.
void TListItem::SetData(void *v) {
  if (v == data_) return;
  data_ = v;
  if (tempIndex_ >= 0 || !owner_) return;
  TCustomListView *lv = owner_->owner_;
  if ((lv->sortType_ == stData || lv->sortType_ == stBoth) && owner_->updateCount_ == 0) lv->AlphaSort();
}

void TListItem::SetImageIndex(int v) {
  if (v == imageIndex_) return;
  imageIndex_ = v;
  if (tempIndex_ < 0) Update();
}

// The temporary item reads the owner-data selection vector by its row; a stored item reads its own
// flag.
bool TListItem::GetSelected() const {
  if (tempIndex_ >= 0) return owner_->owner_->RowSelected(tempIndex_);
  return selected_;
}

// Does nothing when detached or already in the wanted state. With single selection every other row
// is cleared inside the same ChangeSelection, so OnSelectItem fires false for the old rows before
// true for this one. Selecting makes this row the anchor for later Shift clicks.
void TListItem::SetSelected(bool v) {
  if (!owner_) return;
  TCustomListView *lv = owner_->owner_;
  int row = GetIndex();
  if (row < 0 || GetSelected() == v) return;
  lv->ChangeSelection([&] {
    if (v && !lv->multiSelect_)
      for (int i = 0; i < lv->RowCount(); ++i)
        if (i != row) lv->SetRowSelected(i, false);
    lv->SetRowSelected(row, v);
    if (v) lv->anchor_ = row;
  });
}

bool TListItem::GetFocused() const {
  if (!owner_) return false;
  return owner_->owner_->FocusRow() == GetIndex();
}

// Clearing focus only takes effect when this row holds it; another focused row is left alone.
void TListItem::SetFocused(bool v) {
  if (!owner_) return;
  TCustomListView *lv = owner_->owner_;
  int row = GetIndex();
  if (row < 0) return;
  if (v) lv->SetFocusRow(row);
  else if (lv->FocusRow() == row) lv->SetFocusRow(-1);
}

// Only repaints; no event fires, and on the temporary item the value is lost at the next fetch.
void TListItem::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  if (tempIndex_ < 0) Update();
}

// The item frees itself through the collection, so nothing may touch it after the call. The
// temporary item cannot be deleted.
void TListItem::Delete() {
  if (!owner_ || tempIndex_ >= 0) return;
  int i = GetIndex();
  if (i >= 0) owner_->Delete(i);
}

// drSelectBounds spans from the icon's left to the label's right over the label's height; any
// other code gives the whole row. A detached item gives an empty rectangle.
RECT TListItem::DisplayRect(TDisplayCode Code) const {
  if (!owner_) return RECT{0, 0, 0, 0};
  TCustomListView *lv = owner_->owner_;
  int row = GetIndex();
  switch (Code) {
    case drIcon: return lv->IconRect(row);
    case drLabel: return lv->LabelRect(row);
    case drSelectBounds: {
      RECT i = lv->IconRect(row), l = lv->LabelRect(row);
      return RECT{i.left, l.top, l.right, l.bottom};
    }
    default: return lv->RowRect(row);
  }
}

// The argument is not used; the row is scrolled only as far as needed.
void TListItem::MakeVisible(bool) {
  if (owner_) owner_->owner_->MakeRowVisible(GetIndex());
}

void TListItem::Update() {
  if (owner_) owner_->owner_->InvalidateRow(GetIndex());
}

TListItems::TListItems(TCustomListView *Owner) : owner_(Owner) {}

// Each item is detached before it is freed, so nothing it does while dying reaches the collection.
TListItems::~TListItems() {
  for (TListItem *it : items_) {
    it->owner_ = nullptr;
    delete it;
  }
}

// Delegates to RowCount, which gives the owner-data count or the number of stored items.
int TListItems::GetCount() const { return owner_->RowCount(); }

// Only owner-data lists have a settable count. resize keeps the flags of surviving rows and adds
// new rows unselected. A focus or anchor past the new end resets; for example, 10 rows cut to 4
// with focus on row 7 leaves no focused row.
void TListItems::SetCount(int v) {
  if (!owner_->ownerData_) return;
  v = std::max(v, 0);
  owner_->dataCount_ = v;
  owner_->dataSelected_.resize(static_cast<size_t>(v), false);
  if (owner_->dataFocus_ >= v) owner_->dataFocus_ = -1;
  if (owner_->anchor_ >= v) owner_->anchor_ = -1;
  owner_->ItemsChanged();
}

// In owner-data mode this returns the shared temporary item, refilled on every call, so the
// pointer is good only until the next fetch of any row.
TListItem *TListItems::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
  return owner_->ItemOfRow(Index);
}

TListItem *TListItems::Add() { return Insert(static_cast<int>(items_.size())); }

// Index may equal the count, which appends. An anchor at or after the insertion point moves down
// one so it stays on the same item. Insertion does not sort; an owner-data list answers nullptr.
TListItem *TListItems::Insert(int Index) {
  if (owner_->ownerData_) return nullptr;
  if (Index < 0 || Index > static_cast<int>(items_.size())) ListIndexError(Index);
  auto *it = new TListItem(this);
  items_.insert(items_.begin() + Index, it);
  if (owner_->anchor_ >= Index) ++owner_->anchor_;
  owner_->ItemsChanged();
  return it;
}

// The item is detached from the collection before it is freed. An anchor on the deleted item
// resets to -1 and one after it moves up; the focus flag leaves with the item.
void TListItems::Delete(int Index) {
  if (owner_->ownerData_) return;
  if (Index < 0 || Index >= static_cast<int>(items_.size())) ListIndexError(Index);
  TListItem *it = items_[static_cast<size_t>(Index)];
  items_.erase(items_.begin() + Index);
  it->owner_ = nullptr;
  delete it;
  if (owner_->anchor_ == Index) owner_->anchor_ = -1;
  else if (owner_->anchor_ > Index) --owner_->anchor_;
  owner_->ItemsChanged();
}

// Owner-data lists only drop their count. Otherwise every item is freed and the anchor and scroll
// position reset.
void TListItems::Clear() {
  if (owner_->ownerData_) {
    SetCount(0);
    return;
  }
  for (TListItem *it : items_) {
    it->owner_ = nullptr;
    delete it;
  }
  items_.clear();
  owner_->anchor_ = -1;
  owner_->topIndex_ = 0;
  owner_->ItemsChanged();
}

// The temporary item answers its fetched row without a search.
int TListItems::IndexOf(const TListItem *Value) const {
  if (Value && Value->tempIndex_ >= 0) return Value->tempIndex_;
  auto it = std::find(items_.begin(), items_.end(), Value);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TListItems::BeginUpdate() { ++updateCount_; }

// Calls nest; only the outermost EndUpdate re-sorts (when a sort type is set) and lays out and
// repaints once, since ItemsChanged returns early while the count is above zero.
void TListItems::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) {
    TCustomListView *lv = owner_;
    if (lv->sortType_ != stNone) lv->AlphaSort();
    lv->ItemsChanged();
  }
}

// ------------------------------------------------------------ the list view

TCustomListView::TCustomListView(TComponent *AOwner)
    : TCustomControl(AOwner),
      columns_(new TListColumns(this)),
      items_(new TListItems(this)),
      imageLink_(new TChangeLink) {
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  TabStop = true;
  Color = clWindow;
  SetBounds(0, 0, 250, 150);
  imageLink_->OnChange = [this](TObject *) { Invalidate(); };
  // Bar clicks and drags come back as WM_VSCROLL to the control's own window with LParam 0, which
  // DefaultHandler takes as its own bar. The position is cut to 16 bits.
  vbar_.OnRequest = [this](WORD code, int pos) {
    if (handle_) SendMessageA(handle_, WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
  };
  hbar_.OnRequest = [this](WORD code, int pos) {
    if (handle_) SendMessageA(handle_, WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
  };
}

// The image list loses both the change link and the free notice, so it keeps no pointer into this
// control.
TCustomListView::~TCustomListView() {
  if (smallImages_) {
    smallImages_->UnRegisterChanges(imageLink_.get());
    smallImages_->RemoveFreeNotification(this);
  }
  items_.reset();
  tempItem_.reset();
}

// Maps the properties onto list-view styles; vsIcon adds none. bsSingle gives the client edge.
void TCustomListView::CreateParams(TCreateParams &Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP | WS_CLIPCHILDREN;
  switch (viewStyle_) {
    case vsReport: Params.Style |= LVS_REPORT; break;
    case vsSmallIcon: Params.Style |= LVS_SMALLICON; break;
    case vsList: Params.Style |= LVS_LIST; break;
    default: break;
  }
  if (!multiSelect_) Params.Style |= LVS_SINGLESEL;
  if (!hideSelection_) Params.Style |= LVS_SHOWSELALWAYS;
  if (ownerDraw_) Params.Style |= LVS_OWNERDRAWFIXED;
  if (ownerData_) Params.Style |= LVS_OWNERDATA;
  if (!showColumnHeaders_) Params.Style |= LVS_NOCOLUMNHEADER;
  if (!ColumnClick) Params.Style |= LVS_NOSORTHEADER;
  if (borderStyle_ == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// The header starts with zero size; SyncHeader fills its items and LayOutHeader places and shows
// it. Header buttons exist only when ColumnClick is set.
void TCustomListView::CreateWnd() {
  TCustomControl::CreateWnd();
  RegisterHeaderClass();
  DWORD style = WS_CHILD | HDS_HORZ | HDS_FULLDRAG | (ColumnClick ? HDS_BUTTONS : 0);
  header_ = CreateWindowExA(0, WC_HEADERA, "", style, 0, 0, 0, 0, handle_, nullptr, nullptr, nullptr);
  if (header_) {
    // The header takes the control's font; its height comes from FontLineHeight of the same font.
    SendMessageA(header_, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(Font->Handle)), 0);
    SyncHeader();
  }
}

// The header is a child of the list's window and goes with it. Clearing the handle keeps
// SyncHeader and LayOutHeader on their windowless paths until CreateWnd makes a new one.
void TCustomListView::DestroyWnd() {
  header_ = nullptr;  // goes with the list's window
  TCustomControl::DestroyWnd();
}

// Without a header only repaints. Otherwise trims header items from the end, then rewrites the
// existing ones and inserts the missing ones, so header item i always mirrors column i. For
// example, 3 header items and 2 columns: item 2 is deleted, items 0 and 1 rewritten.
void TCustomListView::SyncHeader() {
  if (!header_) {
    Invalidate();
    return;
  }
  int have = static_cast<int>(SendMessageA(header_, HDM_GETITEMCOUNT, 0, 0));
  int want = columns_->Count;
  while (have > want) SendMessageA(header_, HDM_DELETEITEM, static_cast<WPARAM>(--have), 0);
  for (int i = 0; i < want; ++i) {
    TListColumn *c = columns_->GetItem(i);
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<char *>(c->caption_.c_str());
    item.cxy = c->width_;
    item.fmt = HeaderFormat(c->alignment_);
    if (i < have) SendMessageA(header_, HDM_SETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    else SendMessageA(header_, HDM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  LayOutHeader();
  Invalidate();
}

// Rewrites one header item. The horizontal scroll is clamped again because a narrower column can
// shrink the total width, and this runs with or without a header.
void TCustomListView::UpdateColumn(int Index) {
  if (header_ && Index >= 0 && Index < columns_->Count) {
    TListColumn *c = columns_->GetItem(Index);
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<char *>(c->caption_.c_str());
    item.cxy = c->width_;
    item.fmt = HeaderFormat(c->alignment_);
    SendMessageA(header_, HDM_SETITEMA, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item));
  }
  scrollX_ = std::clamp(scrollX_, 0, MaxScrollX());
  LayOutHeader();
  Invalidate();
}

// Header mode gives the caption width plus both insets, and the last column also fills what is
// left of the row. For example, an area 400 wide with columns totalling 300, the last being 100,
// leaves 200, so it gets at least 200. Content mode ignores the caption and takes the widest cell
// text over all rows (each owner-data row is fetched), plus insets and, for column 0, the image
// width.
int TCustomListView::AutoWidth(int Index, bool header) const {
  if (Index < 0 || Index >= columns_->Count) return 0;
  int w = TextWidthOf(Font, columns_->GetItem(Index)->caption_) + 2 * kCellInset;
  if (header) {
    // The last column with the header's size fills the rest of the row.
    if (Index == columns_->Count - 1) {
      RECT a = ItemArea();
      int rest = static_cast<int>(a.right - a.left) - (ColumnsWidth() - columns_->GetItem(Index)->width_);
      w = std::max(w, rest);
    }
    return w;
  }
  w = 0;
  for (int r = 0; r < RowCount(); ++r) {
    TListItem *it = ItemOfRow(r);
    AnsiString s = Index == 0 ? it->caption_ : (Index - 1 < it->subItems_->Count ? it->subItems_->Strings[Index - 1] : AnsiString());
    w = std::max(w, TextWidthOf(Font, s));
  }
  int extra = 2 * kCellInset;
  if (Index == 0 && smallImages_) extra += smallImages_->Width;
  return w + extra;
}

// The header shows only in report view, so it is laid out again.
void TCustomListView::SetViewStyle(TViewStyle v) {
  if (v == viewStyle_) return;
  viewStyle_ = v;
  LayOutHeader();
  Invalidate();
}

// Turning multiple selection off keeps the first selected row and clears the others directly, not
// through ChangeSelection, so no OnSelectItem fires for them.
void TCustomListView::SetMultiSelect(bool v) {
  if (v == multiSelect_) return;
  multiSelect_ = v;
  if (!v) {
    int keep = -1;
    for (int i = 0; i < RowCount(); ++i)
      if (RowSelected(i)) {
        if (keep < 0) keep = i;
        else SetRowSelected(i, false);
      }
  }
  Invalidate();
}

// Row select, grid lines and check boxes live as bits of exStyle_, the same word
// LVM_SETEXTENDEDLISTVIEWSTYLE changes.
void TCustomListView::SetRowSelect(bool v) {
  exStyle_ = v ? (exStyle_ | LVS_EX_FULLROWSELECT) : (exStyle_ & ~LVS_EX_FULLROWSELECT);
  Invalidate();
}

void TCustomListView::SetGridLines(bool v) {
  exStyle_ = v ? (exStyle_ | LVS_EX_GRIDLINES) : (exStyle_ & ~LVS_EX_GRIDLINES);
  Invalidate();
}

void TCustomListView::SetCheckboxes(bool v) {
  exStyle_ = v ? (exStyle_ | LVS_EX_CHECKBOXES) : (exStyle_ & ~LVS_EX_CHECKBOXES);
  Invalidate();
}

void TCustomListView::SetHideSelection(bool v) {
  hideSelection_ = v;
  Invalidate();
}

void TCustomListView::SetShowColumnHeaders(bool v) {
  if (v == showColumnHeaders_) return;
  showColumnHeaders_ = v;
  LayOutHeader();
  Invalidate();
}

// The change link repaints when the images change, and the free notice lets Notification drop the
// pointer. The row height depends on the image height, so the top row is clamped again.
void TCustomListView::SetSmallImages(TCustomImageList *v) {
  if (v == smallImages_) return;
  if (smallImages_) {
    smallImages_->UnRegisterChanges(imageLink_.get());
    smallImages_->RemoveFreeNotification(this);
  }
  smallImages_ = v;
  if (v) {
    v->RegisterChanges(imageLink_.get());
    v->FreeNotification(this);
  }
  topIndex_ = std::clamp(topIndex_, 0, MaxTop());
  Invalidate();
}

void TCustomListView::Notification(TComponent *AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == smallImages_) {
    smallImages_ = nullptr;
    Invalidate();
  }
}

// Clear runs in the old mode, freeing stored items or zeroing the old count, before the mode
// switches; then all owner-data state and the scroll position reset.
void TCustomListView::SetOwnerData(bool v) {
  if (v == ownerData_) return;
  items_->Clear();
  ownerData_ = v;
  dataCount_ = 0;
  dataSelected_.clear();
  dataFocus_ = -1;
  anchor_ = -1;
  topIndex_ = 0;
  Invalidate();
}

void TCustomListView::SetOwnerDraw(bool v) {
  ownerDraw_ = v;
  Invalidate();
}

// stNone leaves the current order as it is; any other type sorts at once.
void TCustomListView::SetSortType(TSortType v) {
  if (v == sortType_) return;
  sortType_ = v;
  if (v != stNone) AlphaSort();
}

// Any value but bsNone becomes bsSingle. With a window the client edge is toggled in place;
// without one CreateParams applies it when the window is made.
void TCustomListView::SetBorderStyle(TBorderStyle v) {
  if (v != bsNone) v = bsSingle;
  if (v == borderStyle_) return;
  borderStyle_ = v;
  if (handle_) {
    SetClientEdge(handle_, v == bsSingle);
    LayOutHeader();
    Invalidate();
  }
}

// Row and header heights follow the font, so the header gets the new font with a redraw and is
// laid out again.
void TCustomListView::FontChanged() {
  TCustomControl::FontChanged();
  if (header_) SendMessageA(header_, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(Font->Handle)), 1);
  LayOutHeader();
}

void TCustomListView::BoundsChanged() {
  TCustomControl::BoundsChanged();
  topIndex_ = std::clamp(topIndex_, 0, MaxTop());
  scrollX_ = std::clamp(scrollX_, 0, MaxScrollX());
  LayOutHeader();
}

// ------------------------------------------------------------ rows

int TCustomListView::RowCount() const { return ownerData_ ? dataCount_ : static_cast<int>(items_->items_.size()); }

// Owner-data rows share one temporary item made on first use. Its fields are reset and OnData
// fills them, so two calls return the same pointer and the second overwrites the first. const_cast
// is needed because the fetch changes that cache.
TListItem *TCustomListView::ItemOfRow(int Row) const {
  if (Row < 0 || Row >= RowCount()) return nullptr;
  if (!ownerData_) return items_->items_[static_cast<size_t>(Row)];
  auto *self = const_cast<TCustomListView *>(this);
  if (!tempItem_) self->tempItem_ = std::make_unique<TListItem>(items_.get());
  TListItem *it = tempItem_.get();
  it->tempIndex_ = Row;
  it->caption_.clear();
  it->subItems_->Clear();
  it->data_ = nullptr;
  it->imageIndex_ = -1;
  it->checked_ = false;
  self->OwnerDataFetch(it);
  return it;
}

void TCustomListView::OwnerDataFetch(TListItem *Item) {
  if (OnData) OnData(this, Item);
}

// Rows out of range read as not selected.
bool TCustomListView::RowSelected(int Row) const {
  if (Row < 0 || Row >= RowCount()) return false;
  if (ownerData_) return dataSelected_[static_cast<size_t>(Row)];
  return items_->items_[static_cast<size_t>(Row)]->selected_;
}

void TCustomListView::SetRowSelected(int Row, bool v) {
  if (Row < 0 || Row >= RowCount()) return;
  if (ownerData_) dataSelected_[static_cast<size_t>(Row)] = v;
  else items_->items_[static_cast<size_t>(Row)]->selected_ = v;
}

// Stored items keep focus as a flag on each item, so the first flagged row found by a linear scan
// is the focus.
int TCustomListView::FocusRow() const {
  if (ownerData_) return dataFocus_;
  for (size_t i = 0; i < items_->items_.size(); ++i)
    if (items_->items_[i]->focused_) return static_cast<int>(i);
  return -1;
}

// Repaints both the old and new rows. In stored mode an out-of-range row clears the old flag and
// sets none; owner data stores the row as given.
void TCustomListView::SetFocusRow(int Row) {
  int old = FocusRow();
  if (old == Row) return;
  if (ownerData_) {
    dataFocus_ = Row;
  } else {
    if (old >= 0) items_->items_[static_cast<size_t>(old)]->focused_ = false;
    if (Row >= 0 && Row < RowCount()) items_->items_[static_cast<size_t>(Row)]->focused_ = true;
  }
  InvalidateRow(old);
  InvalidateRow(Row);
}

// Snapshots every row's selection, runs the change, then repaints each row that changed and fires
// OnSelectItem for it: all deselections first, then selections. For example, single selection
// moving from row 2 to row 5 fires (2, false) then (5, true). The count checks guard against a
// handler shrinking the list between events.
void TCustomListView::ChangeSelection(const std::function<void()> &change) {
  int n = RowCount();
  std::vector<bool> before(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) before[static_cast<size_t>(i)] = RowSelected(i);
  change();
  std::vector<int> off, on;
  for (int i = 0; i < n; ++i) {
    bool now = RowSelected(i);
    if (now == before[static_cast<size_t>(i)]) continue;
    InvalidateRow(i);
    (now ? on : off).push_back(i);
  }
  for (int i : off)
    if (i < RowCount()) DoSelectItem(ItemOfRow(i), false);
  for (int i : on)
    if (i < RowCount()) DoSelectItem(ItemOfRow(i), true);
}

void TCustomListView::DoSelectItem(TListItem *Item, bool Sel) {
  if (OnSelectItem) OnSelectItem(this, Item, Sel);
}

// Selects Row and clears every other row in one change, so only rows that really changed fire
// events.
void TCustomListView::SelectOnly(int Row) {
  ChangeSelection([&] {
    for (int i = 0; i < RowCount(); ++i) SetRowSelected(i, i == Row);
  });
}

void TCustomListView::ClearSelection() {
  ChangeSelection([&] {
    for (int i = 0; i < RowCount(); ++i) SetRowSelected(i, false);
  });
}

// Does nothing with single selection.
void TCustomListView::SelectAll() {
  if (!multiSelect_) return;
  ChangeSelection([&] {
    for (int i = 0; i < RowCount(); ++i) SetRowSelected(i, true);
  });
}

// The first selected row's item; in owner-data mode the temporary item.
TListItem *TCustomListView::GetSelected() const {
  for (int i = 0; i < RowCount(); ++i)
    if (RowSelected(i)) return ItemOfRow(i);
  return nullptr;
}

// A null item clears all selection; otherwise the item's own setter keeps the single-selection
// rule.
void TCustomListView::SetSelected(TListItem *v) {
  if (v) v->Selected = true;
  else ClearSelection();
}

TListItem *TCustomListView::GetItemFocused() const { return ItemOfRow(FocusRow()); }

void TCustomListView::SetItemFocused(TListItem *v) { SetFocusRow(v ? v->GetIndex() : -1); }

// The first selected row, not the focused one; -1 when none is selected.
int TCustomListView::GetItemIndex() const {
  for (int i = 0; i < RowCount(); ++i)
    if (RowSelected(i)) return i;
  return -1;
}

// -1 clears the selection; values below -1 or past the end throw. With multiple selection the row
// is added to the existing selection. Either way it becomes the anchor.
void TCustomListView::SetItemIndex(int v) {
  if (v < -1 || v >= RowCount()) ListIndexError(v);
  if (v < 0) {
    ClearSelection();
    return;
  }
  ChangeSelection([&] {
    if (!multiSelect_)
      for (int i = 0; i < RowCount(); ++i) SetRowSelected(i, false);
    SetRowSelected(v, true);
  });
  anchor_ = v;
}

int TCustomListView::GetSelCount() const {
  int n = 0;
  for (int i = 0; i < RowCount(); ++i) n += RowSelected(i) ? 1 : 0;
  return n;
}

// A null start scans from the end (upward) or from row 0 (downward), never including the start
// row. sdAbove and sdLeft scan upward and every other direction downward. Only isSelected and
// isFocused are tested, so empty States matches the next row.
TListItem *TCustomListView::GetNextItem(TListItem *StartItem, TSearchDirection Direction,
                                        TItemStates States) const {
  int n = RowCount();
  int start = StartItem ? StartItem->GetIndex() : -1;
  auto matches = [&](int i) {
    if (States.Contains(isSelected) && !RowSelected(i)) return false;
    if (States.Contains(isFocused) && FocusRow() != i) return false;
    return true;
  };
  if (Direction == sdAbove || Direction == sdLeft) {
    for (int i = (start < 0 ? n : start) - 1; i >= 0; --i)
      if (matches(i)) return ItemOfRow(i);
    return nullptr;
  }
  for (int i = start + 1; i < n; ++i)
    if (matches(i)) return ItemOfRow(i);
  return nullptr;
}

// Does nothing while an update is pending. The offsets are clamped to the new size, and the header
// is laid out again because a bar appearing or going changes the item area's width.
void TCustomListView::ItemsChanged() {
  if (items_->updateCount_ > 0) return;
  topIndex_ = std::clamp(topIndex_, 0, MaxTop());
  scrollX_ = std::clamp(scrollX_, 0, MaxScrollX());
  LayOutHeader();  // the bar may have come or gone
  Invalidate();
}

// ------------------------------------------------------------ sorting

void TCustomListView::Sort(const std::function<int(TListItem *, TListItem *)> &compare) {
  // Owner-data lists cannot sort. sorting_ stops a sort started from inside a compare handler, for
  // example by setting a caption, and is reset if the comparison throws. stable_sort keeps equal
  // items in their order. Selection and focus flags travel with the items, but the anchor's row no
  // longer means the same item, so it resets.
  if (ownerData_ || sorting_) return;
  sorting_ = true;
  try {
    std::stable_sort(items_->items_.begin(), items_->items_.end(),
                     [&](TListItem *a, TListItem *b) { return compare(a, b) < 0; });
  } catch (...) {
    sorting_ = false;
    throw;
  }
  sorting_ = false;
  anchor_ = -1;
  Invalidate();
}

bool TCustomListView::AlphaSort() { return CustomSort(nullptr, 0); }

// A SortProc gets the two item pointers as LPARAMs and returns below zero when the first goes
// first. Without one: OnCompare when set, else data pointer order under stData, else caption
// order. AlphaSort therefore sorts by caption even under stNone.
bool TCustomListView::CustomSort(TLVCompare SortProc, LPARAM lParam) {
  if (ownerData_) return false;
  if (SortProc) {
    Sort([&](TListItem *a, TListItem *b) {
      return SortProc(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b), lParam);
    });
    return true;
  }
  Sort([&](TListItem *a, TListItem *b) {
    if (OnCompare) {
      int r = 0;
      OnCompare(this, a, b, static_cast<int>(lParam), r);
      return r;
    }
    if (sortType_ == stData) {
      auto x = reinterpret_cast<uintptr_t>(a->data_), y = reinterpret_cast<uintptr_t>(b->data_);
      return x < y ? -1 : x > y ? 1 : 0;
    }
    int r = a->caption_.compare(b->caption_);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  });
  return true;
}

// ------------------------------------------------------------ geometry

int TCustomListView::RowHeight() const {
  // The font line plus 2, raised to the image height and to the check box plus 2, with one more
  // pixel for the grid line. For example, a 13-pixel font, 16-pixel images, check boxes and grid
  // lines: max(15, 16, 15) + 1 = 17.
  int h = FontLineHeight(Font) + 2;
  if (smallImages_) h = std::max<int>(h, smallImages_->Height);
  if (GetCheckboxes()) h = std::max(h, kCheckBox + 2);
  if (GetGridLines()) h += 1;
  return std::max(h, 1);
}

int TCustomListView::HeaderHeight() const {
  if (viewStyle_ != vsReport || !showColumnHeaders_) return 0;
  return FontLineHeight(Font) + 8;
}

// The vertical bar shows when all rows do not fit; the horizontal one only in report view, when
// the columns are wider than the area less any vertical bar. A horizontal bar can then force the
// vertical one: 5 rows of 17 fit in 100 (85), but not in 100 less a 17-pixel bar (83). Before the
// window exists the frame is assumed to be 2 pixels for bsSingle.
void TCustomListView::Bars(bool &v, bool &h) const {
  RECT c = ClientRect();
  int f = handle_ ? StyleFrameWidth(handle_) : (borderStyle_ == bsSingle ? 2 : 0);
  InflateRect(&c, -f, -f);
  c.top += HeaderHeight();
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  int rowH = RowHeight();
  int n = RowCount();
  int cw = ColumnsWidth();
  auto rowsFit = [&](int height) { return n * rowH <= height; };
  v = !rowsFit(c.bottom - c.top);
  h = viewStyle_ == vsReport && cw > c.right - c.left - (v ? cx : 0);
  if (h && !v) v = !rowsFit(c.bottom - c.top - cy);
}

// The client area less the frame, header and any bars, never of negative size. Rows, hit tests and
// bar placement all measure from it.
RECT TCustomListView::ItemArea() const {
  RECT c = ClientRect();
  int f = handle_ ? StyleFrameWidth(handle_) : (borderStyle_ == bsSingle ? 2 : 0);
  InflateRect(&c, -f, -f);
  c.top += HeaderHeight();
  bool v = false, h = false;
  Bars(v, h);
  if (v) c.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (h) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

int TCustomListView::ColumnsWidth() const {
  int w = 0;
  for (TListColumn *c : columns_->columns_) w += c->width_;
  return w;
}

// The left edge of column Index in client coordinates after the horizontal scroll; Index equal to
// the count gives the right edge of the last column.
int TCustomListView::ColumnLeft(int Index) const {
  RECT a = ItemArea();
  int x = a.left - scrollX_;
  for (int i = 0; i < Index && i < columns_->Count; ++i) x += columns_->columns_[static_cast<size_t>(i)]->width_;
  return x;
}

// Rows stack from topIndex_, so rows above the top get rectangles above the area. In report view a
// row is as wide as all the columns, which may be more or less than the area; in other views it is
// the area's width.
RECT TCustomListView::RowRect(int Row) const {
  if (Row < 0 || Row >= RowCount()) return RECT{0, 0, 0, 0};
  RECT a = ItemArea();
  int h = RowHeight();
  int top = a.top + (Row - topIndex_) * h;
  int width = viewStyle_ == vsReport ? ColumnsWidth() : static_cast<int>(a.right - a.left);
  return RECT{a.left - scrollX_, top, a.left - scrollX_ + width, top + h};
}

// Starts after the check box's room when check boxes show. With no image list it has zero width.
RECT TCustomListView::IconRect(int Row) const {
  RECT r = RowRect(Row);
  int x = r.left + (GetCheckboxes() ? kCheckBox + 4 : 0);
  int w = smallImages_ ? static_cast<int>(smallImages_->Width) : 0;
  return RECT{x, r.top, x + w, r.bottom};
}

// In report view with columns the label ends where column 1 starts (with one column, at column 0's
// right edge); otherwise at the row's right. It never ends left of the icon.
RECT TCustomListView::LabelRect(int Row) const {
  RECT r = RowRect(Row);
  RECT i = IconRect(Row);
  int right = viewStyle_ == vsReport && columns_->Count > 0 ? ColumnLeft(1) : static_cast<int>(r.right);
  return RECT{i.right, r.top, std::max<int>(right, i.right), r.bottom};
}

// The row comes from the y offset: with the area's top at 20, rows of 17 and topIndex_ 3, y = 60
// gives 3 + 40 / 17 = 5. With anyColumn any x before the row's right hits; otherwise only from the
// icon (or the check box when shown) to the label's right.
int TCustomListView::RowAt(POINT p, bool anyColumn) const {
  RECT a = ItemArea();
  if (!PtInRect(&a, p)) return -1;
  int row = topIndex_ + (p.y - a.top) / RowHeight();
  if (row < 0 || row >= RowCount()) return -1;
  RECT r = RowRect(row);
  if (anyColumn) return p.x < r.right ? row : -1;
  RECT i = IconRect(row), l = LabelRect(row);
  int left = GetCheckboxes() ? static_cast<int>(r.left) : static_cast<int>(i.left);
  return p.x >= left && p.x < l.right ? row : -1;
}

// With row select a click anywhere on the row finds the item, otherwise only on the icon and
// label.
TListItem *TCustomListView::GetItemAt(int X, int Y) const {
  return ItemOfRow(RowAt(POINT{X, Y}, GetRowSelect()));
}

// Only whole rows count; a partly shown last row does not.
int TCustomListView::GetVisibleRowCount() const {
  RECT a = ItemArea();
  return std::max(0, static_cast<int>(a.bottom - a.top) / RowHeight());
}

TListItem *TCustomListView::GetTopItem() const { return ItemOfRow(topIndex_); }

// The largest top row that still shows the last row: 50 rows with 10 visible gives 40. At least
// one visible row is assumed, so a tiny area still reaches the last row.
int TCustomListView::MaxTop() const {
  return std::max(0, RowCount() - std::max(1, GetVisibleRowCount()));
}

// Only report view scrolls sideways, by how much the columns overhang the area.
int TCustomListView::MaxScrollX() const {
  if (viewStyle_ != vsReport) return 0;
  RECT a = ItemArea();
  return std::max(0, ColumnsWidth() - static_cast<int>(a.right - a.left));
}

// Hidden outside report view or when headers are off. It is shifted left by scrollX_ and widened
// by the same amount, so it scrolls with the columns while its right edge stays at the item area's
// right. SW_SHOWNA shows it without activating it.
void TCustomListView::LayOutHeader() {
  if (!header_) return;
  int hh = HeaderHeight();
  if (hh <= 0) {
    ShowWindow(header_, SW_HIDE);
    return;
  }
  RECT c = ClientRect();
  int f = StyleFrameWidth(handle_);
  InflateRect(&c, -f, -f);
  RECT a = ItemArea();
  int width = static_cast<int>(a.right - c.left) + scrollX_;
  SetWindowPos(header_, nullptr, c.left - scrollX_, c.top, std::max(width, 0), hh, SWP_NOZORDER | SWP_NOACTIVATE);
  if (!IsWindowVisible(header_)) ShowWindow(header_, SW_SHOWNA);
}

// The whole width of the item area is repainted, so selection fills and focus rectangles past the
// last column are refreshed. The background is not erased because Paint fills it.
void TCustomListView::InvalidateRow(int Row) {
  if (!handle_ || Row < 0 || Row >= RowCount()) return;
  RECT r = RowRect(Row);
  RECT a = ItemArea();
  r.left = a.left;
  r.right = a.right;
  InvalidateRect(handle_, &r, FALSE);
}

void TCustomListView::SetTop(int Row) {
  Row = std::clamp(Row, 0, MaxTop());
  if (Row == topIndex_) return;
  topIndex_ = Row;
  Invalidate();
}

void TCustomListView::SetScrollX(int X) {
  X = std::clamp(X, 0, MaxScrollX());
  if (X == scrollX_) return;
  scrollX_ = X;
  LayOutHeader();
  Invalidate();
}

// Scrolls as little as needed: a row above the top becomes the top, a row below the page becomes
// the bottom row. For example, top 0 with 10 visible and row 15 gives top 6.
void TCustomListView::MakeRowVisible(int Row) {
  if (Row < 0 || Row >= RowCount()) return;
  if (Row < topIndex_) {
    SetTop(Row);
    return;
  }
  int vis = std::max(1, GetVisibleRowCount());
  if (Row >= topIndex_ + vis) SetTop(Row - vis + 1);
}

// Vertical pixels turn into whole rows, at least one in the given direction: 40 pixels at 17 per
// row moves 2 rows, 5 pixels moves 1. Horizontal scrolling stays in pixels.
void TCustomListView::Scroll(int DX, int DY) {
  if (DY != 0) {
    int h = RowHeight();
    int rows = DY / h;
    if (rows == 0) rows = DY > 0 ? 1 : -1;
    SetTop(topIndex_ + rows);
  }
  if (DX != 0) SetScrollX(scrollX_ + DX);
}

void TCustomListView::ScrollRows(WORD code, int pos) {
  int page = std::max(1, GetVisibleRowCount());
  switch (code) {
    case SB_LINEUP: SetTop(topIndex_ - 1); break;
    case SB_LINEDOWN: SetTop(topIndex_ + 1); break;
    case SB_PAGEUP: SetTop(topIndex_ - page); break;
    case SB_PAGEDOWN: SetTop(topIndex_ + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTop(pos); break;
    case SB_TOP: SetTop(0); break;
    case SB_BOTTOM: SetTop(MaxTop()); break;
    default: break;
  }
}

// A line step is the width of "0" in the control's font; a page is the item area's width.
void TCustomListView::ScrollPixels(WORD code, int pos) {
  RECT a = ItemArea();
  int page = std::max(1, static_cast<int>(a.right - a.left));
  int line = std::max(1, TextWidthOf(Font, "0"));
  switch (code) {
    case SB_LINELEFT: SetScrollX(scrollX_ - line); break;
    case SB_LINERIGHT: SetScrollX(scrollX_ + line); break;
    case SB_PAGELEFT: SetScrollX(scrollX_ - page); break;
    case SB_PAGERIGHT: SetScrollX(scrollX_ + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetScrollX(pos); break;
    case SB_LEFT: SetScrollX(0); break;
    case SB_RIGHT: SetScrollX(MaxScrollX()); break;
    default: break;
  }
}

// The vertical bar counts rows, with the visible rows as its page and topIndex_ as its position;
// the horizontal bar counts pixels of the column width. A bar that is not needed gets empty
// bounds, so barMouse_ finds nothing to press there. The vertical bar also runs beside the header.
void TCustomListView::LayOutBars() {
  bool v = false, h = false;
  Bars(v, h);
  RECT c = ClientRect();
  int f = handle_ ? StyleFrameWidth(handle_) : 0;
  InflateRect(&c, -f, -f);
  RECT a = ItemArea();
  int page = std::max(1, GetVisibleRowCount());
  vbar_.values = ScrollBarValues{true, 0, std::max(RowCount() - 1, 0), page, topIndex_};
  vbar_.bounds = RECT{a.right, c.top, c.right, a.bottom};
  int width = std::max(1, static_cast<int>(a.right - a.left));
  hbar_.values = ScrollBarValues{false, 0, std::max(ColumnsWidth() - 1, 0), width, scrollX_};
  hbar_.bounds = RECT{c.left, a.bottom, a.right, c.bottom};
  if (!v) vbar_.bounds = RECT{0, 0, 0, 0};
  if (!h) hbar_.bounds = RECT{0, 0, 0, 0};
}

// ------------------------------------------------------------ painting

void TCustomListView::DrawItem(TListItem *Item, const RECT &Rect, TOwnerDrawState State) {
  if (OnDrawItem) OnDrawItem(this, Item, Rect, State);
}

// Owner drawing in report view hands the whole row on through DRAWITEMSTRUCT, with the item
// pointer as itemData. It goes to the parent as WM_DRAWITEM when the parent is a control of this
// library, else straight back as CN_DRAWITEM.
void TCustomListView::PaintRow(HDC dc, int Row, TListItem *item, bool focusedWnd) {
  RECT row = RowRect(Row);
  bool selected = RowSelected(Row);
  bool focusRow = FocusRow() == Row;
  bool showSel = selected && (focusedWnd || !hideSelection_);
  TCustomDrawState cds;
  if (selected) cds << cdsSelected;
  if (focusRow && focusedWnd) cds << cdsFocused;
  if (item->checked_) cds << cdsChecked;

  if (ownerDraw_ && viewStyle_ == vsReport) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = static_cast<UINT>(GetWindowLongPtrA(handle_, GWLP_ID));
    dis.itemID = static_cast<UINT>(Row);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (selected ? ODS_SELECTED : 0) | (focusRow && focusedWnd ? ODS_FOCUS : 0) |
                    (Enabled ? 0 : ODS_DISABLED);
    dis.hwndItem = handle_;
    dis.hDC = dc;
    dis.rcItem = row;
    dis.itemData = reinterpret_cast<ULONG_PTR>(item);
    HWND parent = GetParent(handle_);
    if (parent && FindControl(parent))
      SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    else
      Perform(CN_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }

  // The colours: the canvas's, as a custom-draw handler may have left them.
  Canvas->Font = Font;
  Canvas->Brush->Color = Color;
  // OnCustomDrawItem may change the canvas font and brush, which the row then uses, or clear
  // defaultDraw to paint the row itself, in which case nothing more is drawn.
  bool defaultDraw = true;
  if (OnCustomDrawItem) {
    OnCustomDrawItem(this, item, cds, defaultDraw);
    if (!defaultDraw) return;
  }
  COLORREF back = ColorToRGB(Canvas->Brush->Color);
  COLORREF text = ColorToRGB(Canvas->Font->Color);
  // A selection in an unfocused window shows in the button-face colour with plain window text.
  COLORREF selBack = focusedWnd ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
  COLORREF selText = focusedWnd ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
  bool rowSel = GetRowSelect();
  // With row select the whole row takes the selection colour; otherwise the row gets the
  // background and only the label is highlighted below.
  FillColor(dc, row, showSel && rowSel ? selBack : back);

  SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(Canvas->Font->Handle)));
  SetBkMode(dc, TRANSPARENT);
  // Outside report view, or with no columns, the row is one cell.
  int cols = viewStyle_ == vsReport ? static_cast<int>(columns_->Count) : 1;
  if (cols == 0) cols = 1;
  for (int c = 0; c < cols; ++c) {
    RECT cell = row;
    if (viewStyle_ == vsReport && columns_->Count > 0) {
      cell.left = ColumnLeft(c);
      cell.right = cell.left + columns_->columns_[static_cast<size_t>(c)]->width_;
    }
    // Zero-width columns are skipped.
    if (cell.right <= cell.left) continue;
    TAlignment align = viewStyle_ == vsReport && columns_->Count > 0 ? columns_->columns_[static_cast<size_t>(c)]->alignment_
                                                                   : taLeftJustify;
    AnsiString s;
    RECT tr = cell;
    if (c == 0) {
      s = item->caption_;
      if (GetCheckboxes()) {
        // The box sits 2 pixels in from the cell's left and is centred vertically; Dispatch tests
        // clicks against the same 2 to 2 + kCheckBox span.
        RECT box{cell.left + 2, cell.top + (cell.bottom - cell.top - kCheckBox) / 2, 0, 0};
        box.right = box.left + kCheckBox;
        box.bottom = box.top + kCheckBox;
        RECT e = box;
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        FillColor(dc, e, GetSysColor(COLOR_WINDOW));
        if (item->checked_) {
          HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
          HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
          // Three strokes, each one pixel lower, draw a thick check mark inside the sunken box.
          for (int k = 0; k < 3; ++k) {
            MoveToEx(dc, e.left + 1, e.top + 3 + k, nullptr);
            LineTo(dc, e.left + 3, e.top + 5 + k);
            LineTo(dc, e.left + 8, e.top + k);
          }
          SelectObject(dc, old);
          DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
        }
      }
      RECT icon = IconRect(Row);
      if (smallImages_ && item->imageIndex_ >= 0)
        smallImages_->Draw(dc, icon.left, icon.top + (icon.bottom - icon.top - smallImages_->Height) / 2,
                           item->imageIndex_, Enabled);
      tr.left = icon.right;
      // Without row select the label alone shows the selection: to the end of the first column in
      // report view, or the caption's width plus both insets in other views.
      if (showSel && !rowSel) {
        RECT lab{icon.right, row.top, cell.right, row.bottom};
        if (viewStyle_ != vsReport) lab.right = lab.left + TextWidthOf(Canvas->Font, s) + 2 * kLabelInset;
        FillColor(dc, lab, selBack);
      }
      tr.left += kLabelInset;
      tr.right -= kLabelInset;
    } else {
      // Column c shows sub-item c - 1; a missing sub-item gives an empty cell.
      if (c - 1 < item->subItems_->Count) s = item->subItems_->Strings[c - 1];
      tr.left += kCellInset;
      tr.right -= kCellInset;
      // Before each sub-item the canvas goes back to the control's font and colour. The handler
      // may skip the cell's text, or change the font and colour, which are then taken for the
      // text.
      if (OnCustomDrawSubItem) {
        bool subDefault = true;
        Canvas->Font = Font;
        Canvas->Brush->Color = Color;
        OnCustomDrawSubItem(this, item, c, cds, subDefault);
        if (!subDefault) continue;
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(Canvas->Font->Handle)));
        text = ColorToRGB(Canvas->Font->Color);
      }
    }
    // With row select every cell's text takes the selection colour; without it only the caption.
    // Disabled controls draw all text gray.
    bool selectedText = showSel && (rowSel || c == 0);
    SetTextColor(dc, !Enabled ? GetSysColor(COLOR_GRAYTEXT) : selectedText ? selText : text);
    // One line, centred vertically, with no & prefix and an ellipsis when the text is too long.
    if (tr.right > tr.left)
      DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &tr,
                TextAlign(align) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // The focus rectangle covers the whole row with row select, the label in report view, and
  // otherwise the row from its left edge, cut to the caption's width plus insets.
  if (focusRow && focusedWnd) {
    RECT fr = rowSel || viewStyle_ != vsReport ? row : LabelRect(Row);
    if (!rowSel && viewStyle_ != vsReport) fr.right = fr.left + TextWidthOf(Canvas->Font, item->caption_) + 2 * kLabelInset;
    if (fr.right > fr.left) DrawFocusRect(dc, &fr);
  }
}

// Clips to the item area and fills it, paints the visible rows, draws grid lines, lifts the clip,
// then draws bars, the corner between them and the frame.
void TCustomListView::Paint() {
  HDC dc = Canvas->Handle;
  if (!dc) return;
  RECT client = ClientRect();
  RECT a = ItemArea();
  bool focusedWnd = handle_ && GetFocus() == handle_;
  int saved = SaveDC(dc);
  IntersectClipRect(dc, a.left, a.top, a.right, a.bottom);
  FillColor(dc, a, ColorToRGB(Color));
  int h = RowHeight();
  int n = RowCount();
  for (int r = topIndex_; r < n; ++r) {
    RECT row = RowRect(r);
    // Rows start at topIndex_, so the first row below the area ends the loop.
    if (row.top >= a.bottom) break;
    RECT band{a.left, row.top, a.right, row.bottom};
    // Rows outside the update region are not fetched or drawn, which matters most for owner-data
    // rows.
    if (!RectVisible(dc, &band)) continue;
    TListItem *item = ItemOfRow(r);
    PaintRow(dc, r, item, focusedWnd);
  }
  // Horizontal lines sit on the last pixel of each row (the extra pixel RowHeight adds) and stop
  // at the last column's edge; vertical lines sit one pixel left of each column's right edge.
  if (GetGridLines() && viewStyle_ == vsReport) {
    COLORREF line = GetSysColor(COLOR_BTNFACE);
    int right = std::min<int>(a.right, ColumnLeft(columns_->Count));
    for (int y = a.top + h - 1; y < a.bottom; y += h) FillColor(dc, RECT{a.left, y, right, y + 1}, line);
    for (int c = 1; c <= columns_->Count; ++c) {
      int x = ColumnLeft(c) - 1;
      if (x >= a.left && x < a.right) FillColor(dc, RECT{x, a.top, x + 1, a.bottom}, line);
    }
  }
  // The canvas lets go of its objects before the clipping is undone.
  Canvas->Handle = nullptr;
  RestoreDC(dc, saved);
  Canvas->Handle = dc;

  bool v = false, hb = false;
  // LayOutBars refreshes the bars' values and bounds from the current offsets just before they are
  // painted.
  Bars(v, hb);
  LayOutBars();
  if (v) PaintScrollBar(dc, vbar_.values, vbar_.bounds, Enabled, vbar_.Pressed());
  if (hb) PaintScrollBar(dc, hbar_.values, hbar_.bounds, Enabled, hbar_.Pressed());
  if (v && hb) FillColor(dc, RECT{a.right, a.bottom, vbar_.bounds.right, hbar_.bounds.bottom}, GetSysColor(COLOR_BTNFACE));
  if (handle_) PaintStyleFrame(dc, handle_, client);
}

// ------------------------------------------------------------ input

void TCustomListView::ClickRow(int Row, bool shift, bool ctrl) {
  // A click on empty space clears the selection unless Shift or Ctrl is held.
  if (Row < 0) {
    if (!ctrl && !shift) ClearSelection();
    return;
  }
  if (!multiSelect_) {
    SelectOnly(Row);
    anchor_ = Row;
  } else if (shift) {
    // Selects the span from the anchor (or this row when there is none) to this row, inclusive;
    // Ctrl keeps the rows outside it. The anchor stays, so repeated Shift clicks pivot on one row:
    // anchor 3 and a click on 7 selects 3 to 7.
    int from = anchor_ >= 0 ? anchor_ : Row;
    int lo = std::min(from, Row), hi = std::max(from, Row);
    ChangeSelection([&] {
      for (int i = 0; i < RowCount(); ++i) {
        if (i >= lo && i <= hi) SetRowSelected(i, true);
        else if (!ctrl) SetRowSelected(i, false);
      }
    });
  } else if (ctrl) {
    // Ctrl toggles the one row and makes it the anchor.
    ChangeSelection([&] { SetRowSelected(Row, !RowSelected(Row)); });
    anchor_ = Row;
  } else {
    SelectOnly(Row);
    anchor_ = Row;
  }
  // Every click on a row also moves the focus there and scrolls it into view.
  SetFocusRow(Row);
  MakeRowVisible(Row);
}

void TCustomListView::KeyDown(WORD key, bool shift, bool ctrl) {
  int n = RowCount();
  if (n == 0) return;
  int cur = FocusRow();
  int page = std::max(1, GetVisibleRowCount());
  int target;
  switch (key) {
    // With no focused row both arrows start at row 0.
    case VK_UP: target = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: target = cur < 0 ? 0 : cur + 1; break;
    case VK_PRIOR:
      // To the top row shown, then a page up.
      target = cur > topIndex_ ? topIndex_ : cur - page;
      break;
    // Page Down goes to the last visible row first, then a page on: top 10 and page 5 make row 14
    // the last; from 12 it goes to 14, from 14 to 19.
    case VK_NEXT: {
      int last = topIndex_ + page - 1;
      target = cur < last ? last : cur + page;
      break;
    }
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    // Left and Right scroll sideways in report view and do not touch the selection.
    case VK_LEFT:
    case VK_RIGHT:
      if (viewStyle_ == vsReport) ScrollPixels(key == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
      return;
    // Space toggles the focused row's selection with Ctrl and multiple selection. Otherwise it
    // toggles the check box (not for owner data, whose temporary item would lose it), or selects
    // the row if it is not selected.
    case VK_SPACE:
      if (cur < 0) return;
      if (multiSelect_ && ctrl) {
        ChangeSelection([&] { SetRowSelected(cur, !RowSelected(cur)); });
        anchor_ = cur;
      } else if (GetCheckboxes() && !ctrl) {
        TListItem *it = ItemOfRow(cur);
        if (!ownerData_) it->Checked = !it->checked_;
      } else if (!RowSelected(cur)) {
        ClickRow(cur, false, false);
      }
      return;
    default: return;
  }
  // Targets are clamped to the rows: Up on row 0 gives -1, then 0.
  target = std::clamp(target, 0, n - 1);
  // Ctrl with an arrow in multiple selection moves only the focus, leaving the selection for
  // Ctrl+Space.
  if (multiSelect_ && ctrl && !shift) {
    SetFocusRow(target);
    MakeRowVisible(target);
    return;
  }
  // Otherwise the key acts as a click on the target, and Shift extends only with multiple
  // selection.
  ClickRow(target, shift && multiSelect_, false);
}

void TCustomListView::ColClick(TListColumn *AColumn) {
  if (OnColumnClick) OnColumnClick(this, AColumn);
}

// Focus is taken first, so the rows are painted in the focused colours. LayOutBars runs before the
// press so the bar bounds match the current size and offsets; the right button never goes to the
// bars.
void TCustomListView::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      if (CanFocus() && !Focused()) SetFocus();
      if (m.Msg != WM_RBUTTONDOWN) {
        LayOutBars();
        if (barMouse_.Press(p)) return;
      }
      int row = RowAt(p, GetRowSelect());
      bool shift = (m.WParam & MK_SHIFT) != 0, ctrl = (m.WParam & MK_CONTROL) != 0;
      // A right click on an unselected row selects it alone; on a selected row it moves only the
      // focus, keeping a multiple selection for a context menu.
      if (m.Msg == WM_RBUTTONDOWN) {
        // A right click selects the row under it unless it is selected.
        if (row >= 0 && !RowSelected(row)) ClickRow(row, false, false);
        else if (row >= 0) SetFocusRow(row);
      } else {
        RECT r = RowRect(row);
        // A press in the check box's span, at any height of the row, toggles the check before the
        // click selects. Owner-data rows are left out.
        if (row >= 0 && GetCheckboxes() && !ownerData_ && p.x >= r.left + 2 && p.x < r.left + 2 + kCheckBox) {
          TListItem *it = ItemOfRow(row);
          it->Checked = !it->checked_;
        }
        // A double click on a row already selected does not click again, so a multiple selection
        // survives it.
        if (!(m.Msg == WM_LBUTTONDBLCLK && row >= 0 && RowSelected(row))) ClickRow(row, shift, ctrl);
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (barMouse_.Move(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)})) return;
      break;
    case WM_LBUTTONUP:
      if (barMouse_.Release(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)})) return;
      break;
    // A lost capture ends any bar drag in progress.
    case WM_CAPTURECHANGED:
      barMouse_.CaptureLost();
      break;
    // A header click fires OnColumnClick. A width change during or after a drag writes width_
    // directly, not through Width, so the header is not updated back, then clamps the scroll and
    // lays out again. Notices from other windows go on to the inherited handler.
    case WM_NOTIFY: {
      auto *nm = reinterpret_cast<const NMHEADERA *>(m.LParam);
      if (nm && header_ && nm->hdr.hwndFrom == header_) {
        if (nm->hdr.code == HDN_ITEMCLICKA && nm->iItem >= 0 && nm->iItem < columns_->Count) {
          ColClick(columns_->GetItem(nm->iItem));
        } else if ((nm->hdr.code == HDN_ITEMCHANGEDA || nm->hdr.code == HDN_ENDTRACKA) && nm->pitem &&
                   (nm->pitem->mask & HDI_WIDTH) && nm->iItem >= 0 && nm->iItem < columns_->Count) {
          columns_->GetItem(nm->iItem)->width_ = std::max(nm->pitem->cxy, 0);
          scrollX_ = std::clamp(scrollX_, 0, MaxScrollX());
          LayOutHeader();
          Invalidate();
        }
        m.Result = 0;
        return;
      }
      break;
    }
    // The default drawing of an owner-drawn row: the canvas takes the item's DC and, when
    // selected, the highlight colours; OnDrawItem then paints through DrawItem, or the rectangle
    // is filled.
    case CN_DRAWITEM: {
      auto *dis = reinterpret_cast<DRAWITEMSTRUCT *>(m.LParam);
      if (!dis) return;
      int row = static_cast<int>(dis->itemID);
      TListItem *item = row >= 0 && row < RowCount() ? ItemOfRow(row) : nullptr;
      Canvas->Handle = dis->hDC;
      Canvas->Font = Font;
      Canvas->Brush->Color = Color;
      TOwnerDrawState state = OwnerDrawState(dis->itemState);
      if (state.Contains(odSelected)) {
        Canvas->Brush->Color = clHighlight;
        Canvas->Font->Color = clHighlightText;
      }
      if (item && OnDrawItem) DrawItem(item, dis->rcItem, state);
      else Canvas->FillRect(dis->rcItem);
      m.Result = TRUE;
      return;
    }
    // Selection colours and the focus rectangle depend on focus, so a focus change repaints
    // everything.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    default:
      break;
  }
  TCustomControl::Dispatch(Message);
}

// Answers the keyboard, scrolling and LVM_* messages over the same state the properties use.
// WParam is read as a signed index, so -1 passes through as -1.
void TCustomListView::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  int n = RowCount();
  auto index = static_cast<int>(static_cast<INT_PTR>(m.WParam));
  switch (m.Msg) {
    // Arrows and characters stay with the control instead of moving dialog focus.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    // Nothing is erased; Paint fills the whole client area, so erasing would only flicker.
    case WM_ERASEBKGND: m.Result = 1; return;
    case WM_KEYDOWN: {
      TShiftState s = KeyboardShiftState();
      KeyDown(static_cast<WORD>(m.WParam), s.Contains(ssShift), s.Contains(ssCtrl));
      return;
    }
    // Only LParam 0, the control's own bar, scrolls; messages from a scroll bar control are
    // ignored.
    case WM_VSCROLL:
      if (!m.LParam) ScrollRows(LOWORD(m.WParam), HIWORD(m.WParam));
      return;
    case WM_HSCROLL:
      if (!m.LParam) ScrollPixels(LOWORD(m.WParam), HIWORD(m.WParam));
      return;
    // Only the wheel's sign counts: three rows per message, up for a positive delta.
    case WM_MOUSEWHEEL: {
      auto delta = static_cast<SHORT>(HIWORD(m.WParam));
      SetTop(topIndex_ + (delta > 0 ? -3 : 3));
      return;
    }
    case WM_TIMER:
      if (barMouse_.Timer(m.WParam)) return;
      break;
    case LVM_GETITEMCOUNT: m.Result = n; return;
    case LVM_DELETEALLITEMS: items_->Clear(); m.Result = TRUE; return;
    case LVM_SETITEMCOUNT: items_->SetCount(index); m.Result = TRUE; return;
    case LVM_GETHEADER: m.Result = reinterpret_cast<LRESULT>(header_); return;
    case LVM_GETTOPINDEX: m.Result = topIndex_; return;
    case LVM_GETCOUNTPERPAGE: m.Result = GetVisibleRowCount(); return;
    case LVM_GETSELECTEDCOUNT: m.Result = GetSelCount(); return;
    case LVM_GETSELECTIONMARK: m.Result = anchor_; return;
    // Answers the old anchor and stores the new one without checking its range.
    case LVM_SETSELECTIONMARK: m.Result = anchor_; anchor_ = static_cast<int>(m.LParam); return;
    case LVM_GETEXTENDEDLISTVIEWSTYLE: m.Result = static_cast<LRESULT>(exStyle_); return;
    // WParam 0 means every bit; otherwise only masked bits change. For example, a mask of
    // LVS_EX_CHECKBOXES with LParam 0 clears check boxes and keeps the rest. The old style is
    // answered.
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD mask = m.WParam ? static_cast<DWORD>(m.WParam) : 0xFFFFFFFFu;
      m.Result = static_cast<LRESULT>(exStyle_);
      exStyle_ = (exStyle_ & ~mask) | (static_cast<DWORD>(m.LParam) & mask);
      Invalidate();
      return;
    }
    // x is the horizontal scroll; y is 0 because vertical scrolling is by rows.
    case LVM_GETORIGIN: {
      auto *p = reinterpret_cast<POINT *>(m.LParam);
      if (!p) return;
      p->x = scrollX_;
      p->y = 0;
      m.Result = TRUE;
      return;
    }
    case LVM_GETCOLUMNWIDTH:
      m.Result = index >= 0 && index < columns_->Count ? columns_->GetItem(index)->width_ : 0;
      return;
    // The low word is read as a signed short, so the autosize sentinels stay negative and the
    // Width setter measures the column.
    case LVM_SETCOLUMNWIDTH:
      if (index < 0 || index >= columns_->Count) return;
      columns_->GetItem(index)->Width = static_cast<int>(static_cast<SHORT>(LOWORD(m.LParam)));
      m.Result = TRUE;
      return;
    case LVM_ENSUREVISIBLE: MakeRowVisible(index); m.Result = TRUE; return;
    case LVM_SCROLL:
      Scroll(static_cast<int>(static_cast<INT_PTR>(m.WParam)), static_cast<int>(m.LParam));
      m.Result = TRUE;
      return;
    // The range is inclusive at both ends and cut at the last row.
    case LVM_REDRAWITEMS:
      for (int i = index; i <= static_cast<int>(m.LParam) && i < n; ++i) InvalidateRow(i);
      m.Result = TRUE;
      return;
    // On input r->left holds the LVIR code and, for a sub-item, r->top the column; the rectangle
    // comes back in place. Sub-item 0 falls through to the item rectangles.
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
      auto *r = reinterpret_cast<RECT *>(m.LParam);
      if (!r || index < 0 || index >= n) return;
      if (m.Msg == LVM_GETSUBITEMRECT && r->top > 0) {
        int sub = r->top;
        if (sub >= columns_->Count) return;
        RECT row = RowRect(index);
        *r = RECT{ColumnLeft(sub), row.top, ColumnLeft(sub) + columns_->GetItem(sub)->width_, row.bottom};
        m.Result = TRUE;
        return;
      }
      int code = r->left;
      *r = code == LVIR_ICON ? IconRect(index) : code == LVIR_LABEL ? LabelRect(index) : RowRect(index);
      // The select bounds keep the row's height but span from the icon's left to the label's
      // right.
      if (code == LVIR_SELECTBOUNDS) r->left = IconRect(index).left, r->right = LabelRect(index).right;
      m.Result = TRUE;
      return;
    }
    // A sub-item hit test counts the whole row width. iSubItem is the rightmost column starting at
    // or left of x, and an icon hit overrides the label flag; a miss adds above or below when the
    // point is outside the area vertically. The answer is the row or -1.
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto *info = reinterpret_cast<LVHITTESTINFO *>(m.LParam);
      if (!info) {
        m.Result = -1;
        return;
      }
      int row = RowAt(info->pt, GetRowSelect() || m.Msg == LVM_SUBITEMHITTEST);
      info->iItem = row;
      info->iSubItem = 0;
      info->flags = row < 0 ? LVHT_NOWHERE : LVHT_ONITEMLABEL;
      if (row >= 0) {
        for (int c = columns_->Count - 1; c >= 0; --c)
          if (info->pt.x >= ColumnLeft(c)) {
            info->iSubItem = c;
            break;
          }
        RECT ic = IconRect(row);
        if (info->pt.x >= ic.left && info->pt.x < ic.right) info->flags = LVHT_ONITEMICON;
      } else {
        RECT a = ItemArea();
        if (info->pt.y < a.top) info->flags |= LVHT_ABOVE;
        else if (info->pt.y >= a.bottom) info->flags |= LVHT_BELOW;
      }
      m.Result = row;
      return;
    }
    // Scans from the row after index (before it with LVNI_ABOVE), so index -1 starts at row 0.
    // Only the selected and focused bits are tested; no match answers -1.
    case LVM_GETNEXTITEM: {
      UINT flags = static_cast<UINT>(m.LParam);
      bool up = (flags & LVNI_ABOVE) != 0;
      m.Result = -1;
      for (int i = up ? index - 1 : index + 1; i >= 0 && i < n; i += up ? -1 : 1) {
        if ((flags & LVNI_SELECTED) && !RowSelected(i)) continue;
        if ((flags & LVNI_FOCUSED) && FocusRow() != i) continue;
        m.Result = i;
        return;
      }
      return;
    }
    // Only the selected and focused bits are known, filtered by the mask in LParam.
    case LVM_GETITEMSTATE: {
      if (index < 0 || index >= n) return;
      UINT mask = static_cast<UINT>(m.LParam);
      UINT st = (RowSelected(index) ? LVIS_SELECTED : 0) | (FocusRow() == index ? LVIS_FOCUSED : 0);
      m.Result = static_cast<LRESULT>(st & mask);
      return;
    }
    // Index -1 sets the selection of every row, still through ChangeSelection so events fire;
    // selecting one row with single selection clears the others. Focus needs a real row, and
    // clearing it on a row that does not hold it leaves the focused row as it is.
    case LVM_SETITEMSTATE: {
      auto *item = reinterpret_cast<const LVITEMA *>(m.LParam);
      if (!item || index < -1 || index >= n) return;
      if (item->stateMask & LVIS_SELECTED) {
        bool v = (item->state & LVIS_SELECTED) != 0;
        ChangeSelection([&] {
          if (index < 0) {
            for (int i = 0; i < n; ++i) SetRowSelected(i, v);
          } else {
            if (v && !multiSelect_)
              for (int i = 0; i < n; ++i) SetRowSelected(i, false);
            SetRowSelected(index, v);
          }
        });
      }
      if ((item->stateMask & LVIS_FOCUSED) && index >= 0)
        SetFocusRow((item->state & LVIS_FOCUSED) ? index : (FocusRow() == index ? -1 : FocusRow()));
      m.Result = TRUE;
      return;
    }
    default:
      break;
  }
  TCustomControl::DefaultHandler(Message);
}
