/*
 * Emulates a Windows list box inside a VCL control. Items live in items_data_, each holding its
 * text, data, selection, enabled flag and cached height. The LB_* messages are answered by
 * DefaultHandler's chain of handlers, not by a native control. TListBoxStrings, the Items view,
 * forwards changes to InsertItem, DeleteItem and ResetContent and reads items_data_ directly.
 * Shared state is curSel_ for single selection, caret_ and anchor_ for focus and range start, and
 * topIndex_ for the first item shown. Geometry is recomputed from the client size and item heights
 * on each call. Paint draws the items, or hands them to owner draw, and draws its own scroll bar.
 */
#include "platform/vcl/ListBoxes.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/ControlFrames.h"

// Translates the state bits of a DRAWITEMSTRUCT into the owner-draw set; bits not tested here are
// dropped.
TOwnerDrawState OwnerDrawState(UINT s) {
  TOwnerDrawState r;
  if (s & ODS_SELECTED) r << odSelected;
  if (s & ODS_GRAYED) r << odGrayed;
  if (s & ODS_DISABLED) r << odDisabled;
  if (s & ODS_CHECKED) r << odChecked;
  if (s & ODS_FOCUS) r << odFocused;
  if (s & ODS_DEFAULT) r << odDefault;
  if (s & 0x0040) r << odHotLight;
  if (s & 0x0080) r << odInactive;
  if (s & 0x0100) r << odNoAccel;
  if (s & 0x0200) r << odNoFocusRect;
  if (s & ODS_COMBOBOXEDIT) r << odComboBoxEdit;
  return r;
}

void DrawListItem(TCanvas *canvas, TFont *font, TColor color, const DRAWITEMSTRUCT &dis, int count,
                  const std::function<void(int, const RECT &, TOwnerDrawState)> &draw) {
  // The canvas borrows dis.hDC and is detached at the end, so it never keeps a DC it does not own.
  // Selected items get the highlight colours before the callback runs.
  const TOwnerDrawState state = OwnerDrawState(dis.itemState);
  canvas->Handle = dis.hDC;
  canvas->Font = font;
  canvas->Brush->Color = color;
  if (state.Contains(odSelected)) {
    canvas->Brush->Color = clHighlight;
    canvas->Font->Color = clHighlightText;
  }
  const auto index = static_cast<int>(dis.itemID);
  // An itemID outside the list, such as the focus slot of an empty box, is only filled.
  if (index >= 0 && index < count) {
    draw(index, dis.rcItem, state);
  } else {
    canvas->FillRect(dis.rcItem);
  }
  // The focus rectangle is drawn after the item so it sits over whatever the callback painted.
  if (state.Contains(odFocused)) DrawFocusRect(dis.hDC, &dis.rcItem);
  canvas->Handle = nullptr;
}

// Text and background colours are set first, so the parent can override them while answering
// WM_CTLCOLORLISTBOX. If no parent brush comes back, a solid brush in color is made and deleted
// here.
void FillListBackground(HDC dc, HWND window, RECT r, TColor textColor, TColor color) {
  SetTextColor(dc, ColorToRGB(textColor));
  SetBkColor(dc, ColorToRGB(color));
  HWND parent = window ? GetParent(window) : nullptr;
  HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                                               reinterpret_cast<LPARAM>(window)))
                        : nullptr;
  HBRUSH own = nullptr;
  if (!brush) brush = own = CreateSolidBrush(ColorToRGB(color));
  FillRect(dc, &r, brush);
  if (own) DeleteObject(reinterpret_cast<HGDIOBJ>(own));
}

// ------------------------------------------------------------ items

int TListBoxStrings::Add(const AnsiString &S) { return AddObject(S, nullptr); }

int TListBoxStrings::AddObject(const AnsiString &S, TObject *AObject) {
  // Index -1 lets InsertItem append, or find the sorted position in a sorted box.
  return box_->InsertItem(-1, S, reinterpret_cast<ULONG_PTR>(AObject));
}

void TListBoxStrings::Insert(int Index, const AnsiString &S) {
  // Index == Count appends. An explicit in-range index is kept even in a sorted box, because
  // InsertItem sorts only out-of-range indexes.
  if (Index < 0 || Index > GetCount()) IndexError(Index);
  box_->InsertItem(Index, S, 0);
}

void TListBoxStrings::Delete(int Index) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  box_->DeleteItem(Index);
}

void TListBoxStrings::Clear() { box_->ResetContent(); }

void TListBoxStrings::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= GetCount()) IndexError(Index1);
  if (Index2 < 0 || Index2 >= GetCount()) IndexError(Index2);
  // Whole entries are swapped, so text, object and selection move together.
  auto &v = box_->items_data_;
  std::swap(v[static_cast<size_t>(Index1)], v[static_cast<size_t>(Index2)]);
  box_->Invalidate();
}

AnsiString TListBoxStrings::Get(int Index) const {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  return box_->items_data_[static_cast<size_t>(Index)].text;
}

void TListBoxStrings::Put(int Index, const AnsiString &S) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  // As the Windows list box does it: the item is replaced, keeping its
  // object and its selection.
  auto &it = box_->items_data_[static_cast<size_t>(Index)];
  it.text = S;
  // A height of 0 marks the item for re-measuring under lbOwnerDrawVariable.
  it.height = 0;
  box_->InvalidateItem(Index);
}

TObject *TListBoxStrings::GetObject(int Index) const {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  return reinterpret_cast<TObject *>(box_->items_data_[static_cast<size_t>(Index)].data);
}

void TListBoxStrings::PutObject(int Index, TObject *AObject) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  box_->items_data_[static_cast<size_t>(Index)].data = reinterpret_cast<ULONG_PTR>(AObject);
}

int TListBoxStrings::GetCount() const { return static_cast<int>(box_->items_data_.size()); }

bool TListBoxStrings::IsSorted() const { return box_->sorted_; }

// ------------------------------------------------------------ the control

TCustomListBox::TCustomListBox(TComponent *AOwner)
    : TWinControl(AOwner), Canvas(new TControlCanvas(this)), items_(new TListBoxStrings(this)) {
  // The default size is 121 by 97.
  SetBounds(0, 0, 121, 97);
  TabStop = true;
  ControlStyle = TControlStyle{csDoubleClicks, csOpaque};
  // Requests from the drawn scroll bar come back as scroll messages to this window: horizontal in
  // multi-column mode, vertical otherwise. The position is truncated to a WORD.
  bar_.OnRequest = [this](WORD code, int pos) {
    if (handle_)
      SendMessageA(handle_, columns_ > 0 ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
  };
}

TCustomListBox::~TCustomListBox() {
  delete items_;
  delete Canvas;
}

void TCustomListBox::CreateParams(TCreateParams &Params) {
  TWinControl::CreateParams(Params);
  // These styles describe the box to the window. Painting and the LB_* messages are still handled
  // by this class.
  Params.Style |= LBS_NOTIFY | LBS_HASSTRINGS | WS_VSCROLL;
  if (sorted_) Params.Style |= LBS_SORT;
  if (multiSelect_) Params.Style |= extendedSelect_ ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (style_ == lbOwnerDrawFixed) Params.Style |= LBS_OWNERDRAWFIXED;
  if (style_ == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE;
  if (columns_ > 0) Params.Style |= LBS_MULTICOLUMN | WS_HSCROLL;
  if (borderStyle_ == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::SetMultiSelect(bool v) {
  if (v == multiSelect_) return;
  multiSelect_ = v;
  // Switching selection mode clears every mark. Going back to single selection re-marks curSel_ so
  // the two stay in step.
  for (Entry &it : items_data_) it.selected = false;
  if (!v && curSel_ >= 0) items_data_[static_cast<size_t>(curSel_)].selected = true;
  Invalidate();
}

void TCustomListBox::SetSorted(bool v) {
  if (v == sorted_) return;
  sorted_ = v;
  if (v) {
    // The stable sort keeps items that compare equal ignoring case in their old order. curSel_ is
    // then rebuilt from the marks, and in single mode the last marked item wins. Turning sorting
    // off keeps the current order.
    std::stable_sort(items_data_.begin(), items_data_.end(),
                     [](const Entry &a, const Entry &b) { return CompareText(a.text, b.text) < 0; });
    curSel_ = -1;
    for (size_t i = 0; i < items_data_.size(); ++i)
      if (items_data_[i].selected && !multiSelect_) curSel_ = static_cast<int>(i);
    Invalidate();
  }
}

void TCustomListBox::SetStyle(TListBoxStyle v) {
  if (v == style_) return;
  style_ = v;
  // Cached heights are reset because the new style may measure differently.
  for (Entry &it : items_data_) it.height = 0;
  Invalidate();
}

int TCustomListBox::GetItemHeight() const {
  // Owner-draw styles use itemHeight_. The standard style uses the font's height, but never less
  // than MinItemHeight().
  if (style_ != lbStandard) return itemHeight_;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(Font->Handle)));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return std::max<int>(MinItemHeight(), tm.tmHeight);
}

void TCustomListBox::SetItemHeight(int v) {
  // Non-positive heights are ignored.
  if (v <= 0 || v == itemHeight_) return;
  itemHeight_ = v;
  Invalidate();
}

void TCustomListBox::SetColumns(int v) {
  // A negative column count means a single column. topIndex_ is reset because a multi-column top
  // must start a column.
  v = std::max(v, 0);
  if (v == columns_) return;
  columns_ = v;
  topIndex_ = 0;
  Invalidate();
}

void TCustomListBox::SetBorderStyle(TBorderStyle v) {
  // Any style other than bsNone becomes bsSingle.
  if (v != bsNone) v = bsSingle;
  if (v == borderStyle_) return;
  borderStyle_ = v;
  if (handle_) {
    SetClientEdge(handle_, v == bsSingle);
    Invalidate();
  }
}

void TCustomListBox::BoundsChanged() {
  TWinControl::BoundsChanged();
  // After a resize the top is pulled back so the list cannot scroll past its end.
  topIndex_ = std::min(topIndex_, MaxTop());
}

void TCustomListBox::FontChanged() {
  TWinControl::FontChanged();
  // A font change makes every cached height stale.
  for (Entry &it : items_data_) it.height = 0;
}

int TCustomListBox::InsertItem(int Index, const AnsiString &S, ULONG_PTR data) {
  int n = GetCount();
  // An out-of-range index appends, or in a sorted box goes after every item not greater ignoring
  // case. Inserting "B" into "a","c" lands at 1, and equal texts go after the existing ones.
  if (Index < 0 || Index > n) {
    Index = n;
    if (sorted_)
      Index = static_cast<int>(std::upper_bound(items_data_.begin(), items_data_.end(), S,
                                                [](const AnsiString &s, const Entry &it) {
                                                  return CompareText(s, it.text) < 0;
                                                }) -
                               items_data_.begin());
  }
  Entry it;
  it.text = S;
  it.data = data;
  items_data_.insert(items_data_.begin() + Index, it);
  // Indexes at or after the insertion shift by one. caret_ and anchor_ shift only if the list was
  // not empty, since in an empty list they already denote the first slot.
  if (curSel_ >= Index) ++curSel_;
  if (caret_ >= Index && n > 0) ++caret_;
  if (anchor_ >= Index && n > 0) ++anchor_;
  Invalidate();
  return Index;
}

void TCustomListBox::DeleteItem(int Index) {
  // The caller must pass a valid index. Deleting the selected item clears curSel_. caret_ and
  // anchor_ are shifted down, then clamped into range, or to 0 for an empty list. With 5 items and
  // caret 4, deleting item 4 leaves the caret at 3.
  items_data_.erase(items_data_.begin() + Index);
  if (curSel_ == Index) curSel_ = -1;
  else if (curSel_ > Index) --curSel_;
  int n = GetCount();
  if (caret_ > Index) --caret_;
  caret_ = std::clamp(caret_, 0, std::max(n - 1, 0));
  anchor_ = std::clamp(anchor_ > Index ? anchor_ - 1 : anchor_, 0, std::max(n - 1, 0));
  topIndex_ = std::clamp(topIndex_, 0, MaxTop());
  Invalidate();
}

void TCustomListBox::ResetContent() {
  items_data_.clear();
  curSel_ = -1;
  caret_ = anchor_ = topIndex_ = 0;
  Invalidate();
}

void TCustomListBox::Clear() { items_->Clear(); }

// In multi-select mode the item index is the caret, or -1 for an empty list.
int TCustomListBox::GetItemIndex() const { return multiSelect_ ? (GetCount() ? caret_ : -1) : curSel_; }

void TCustomListBox::SetItemIndex(int v) {
  if (GetItemIndex() == v) return;
  // Going through Perform applies the same checks as a sent LB_SETCARETINDEX or LB_SETCURSEL.
  if (multiSelect_) Perform(LB_SETCARETINDEX, static_cast<WPARAM>(v), 0);
  else Perform(LB_SETCURSEL, static_cast<WPARAM>(v), 0);
}

void TCustomListBox::SetCurSel(int Index) {
  // Out-of-range indexes deselect. The old item is unmarked and repainted. The new one also
  // becomes caret and anchor and is scrolled into view.
  if (Index < -1 || Index >= GetCount()) Index = -1;
  if (curSel_ >= 0) {
    items_data_[static_cast<size_t>(curSel_)].selected = false;
    InvalidateItem(curSel_);
  }
  curSel_ = Index;
  if (Index >= 0) {
    items_data_[static_cast<size_t>(Index)].selected = true;
    caret_ = anchor_ = Index;
    ScrollInView(Index);
    InvalidateItem(Index);
  }
}

void TCustomListBox::SetCaret(int Index, bool scroll) {
  if (Index < 0 || Index >= GetCount()) return;
  // Both the old and the new caret rows are repainted so the focus rectangle moves.
  InvalidateItem(caret_);
  caret_ = Index;
  if (scroll) ScrollInView(Index);
  InvalidateItem(Index);
}

bool TCustomListBox::GetSelected(int Index) const {
  if (Index < 0 || Index >= GetCount()) throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
  return items_data_[static_cast<size_t>(Index)].selected;
}

void TCustomListBox::SetSelected(int Index, bool v) {
  if (Index < 0 || Index >= GetCount()) throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
  // In multi-select only the mark changes. In single mode, selecting goes through SetCurSel, and
  // deselecting clears only the current item.
  if (multiSelect_) {
    items_data_[static_cast<size_t>(Index)].selected = v;
    InvalidateItem(Index);
  } else if (v) {
    SetCurSel(Index);
  } else if (curSel_ == Index) {
    SetCurSel(-1);
  }
}

int TCustomListBox::GetSelCount() const {
  // -1 in single mode, matching the LB_ERR of LB_GETSELCOUNT.
  if (!multiSelect_) return -1;
  return static_cast<int>(std::count_if(items_data_.begin(), items_data_.end(), [](const Entry &i) { return i.selected; }));
}

void TCustomListBox::SelectAll() {
  if (!multiSelect_) return;
  for (Entry &it : items_data_) it.selected = true;
  Invalidate();
}

void TCustomListBox::ClearSelection() {
  if (multiSelect_) {
    for (Entry &it : items_data_) it.selected = false;
    Invalidate();
  } else {
    SetCurSel(-1);
  }
}

void TCustomListBox::DeleteSelected() {
  // Walking down from the end keeps deletions from shifting indexes not yet visited.
  for (int i = GetCount() - 1; i >= 0; --i)
    if (items_data_[static_cast<size_t>(i)].selected) DeleteItem(i);
}

// ------------------------------------------------------------ geometry

void TCustomListBox::MeasureItem(int Index, int &H) {
  // H arrives holding the default height from the measure record.
  if (OnMeasureItem) OnMeasureItem(this, Index, H);
}

// Only lbOwnerDrawVariable items differ. Their heights are measured lazily through CN_MEASUREITEM
// and cached in the entry; the const_cast lets const geometry code fill the cache.
int TCustomListBox::Height(int Index) const {
  if (style_ != lbOwnerDrawVariable) return GetItemHeight();
  auto &it = const_cast<Entry &>(items_data_[static_cast<size_t>(Index)]);
  if (it.height <= 0) {
    // Asked as the parent would be asked (WM_MEASUREITEM), reflected here.
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTBOX;
    mis.itemID = static_cast<UINT>(Index);
    mis.itemHeight = static_cast<UINT>(itemHeight_);
    mis.itemData = it.data;
    const_cast<TCustomListBox *>(this)->Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    // A measured height is at least 1, so it is never mistaken for the unmeasured 0.
    it.height = std::max(1, static_cast<int>(mis.itemHeight));
  }
  return it.height;
}

// The client area minus the frame and the room for the scroll bar, which goes along the bottom in
// multi-column mode and along the right otherwise.
RECT TCustomListBox::ListRect() const {
  RECT r = ClientRect();
  int f = StyleFrameWidth(handle_);
  InflateRect(&r, -f, -f);
  if (NeedsBar()) {
    if (columns_ > 0) r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    else r.right -= GetSystemMetrics(SM_CXVSCROLL);
  }
  // Clamped so a tiny window yields an empty rectangle, not a negative one.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

int TCustomListBox::RowsPerColumn() const {
  RECT r = ClientRect();
  int f = StyleFrameWidth(handle_);
  int h = r.bottom - r.top - 2 * f;
  // With a 96-pixel inner height and 16-pixel items there are 6 rows. 20 items then need 4
  // columns; with 3 shown the bar takes its height, and a 17-pixel bar leaves 79 / 16 = 4 rows.
  if (columns_ > 0 && GetCount() > 0) {
    // The bar takes its room when the items need more columns than show.
    int rows = std::max(1, h / GetItemHeight());
    if ((GetCount() + rows - 1) / rows > columns_) h -= GetSystemMetrics(SM_CYHSCROLL);
  }
  return std::max(1, h / GetItemHeight());
}

int TCustomListBox::VisibleCount() const {
  RECT r = ListRect();
  int h = r.bottom - r.top;
  // In multi-column mode every cell of the shown columns counts.
  if (columns_ > 0) return RowsPerColumn() * columns_;
  int n = 0, y = 0;
  for (int i = topIndex_; i < GetCount(); ++i) {
    y += Height(i);
    if (y > h) break;
    ++n;
  }
  // For fixed heights, when every remaining item fits, the count becomes as many rows as the area
  // holds, so paging follows the window size and not the leftover items.
  if (style_ != lbOwnerDrawVariable && n == GetCount() - topIndex_) n = std::max(n, h / GetItemHeight());
  return std::max(n, 1);
}

int TCustomListBox::MaxTop() const {
  int n = GetCount();
  if (n == 0) return 0;
  if (columns_ > 0) {
    int rows = RowsPerColumn();
    int cols = (n + rows - 1) / rows;
    // The highest top leaves the last column in the last shown column. 20 items in 4 rows make 5
    // columns, and with 3 shown the top can be at most 8.
    return std::max(0, cols - columns_) * rows;
  }
  RECT r = ClientRect();
  int f = StyleFrameWidth(handle_);
  int h = r.bottom - r.top - 2 * f;
  // The first item from which the rest fits.
  int y = 0, i = n;
  // Walks back from the end while items still fit in the height; the result is capped at n - 1.
  while (i > 0 && y + Height(i - 1) <= h) {
    y += Height(i - 1);
    --i;
  }
  return std::min(i, n - 1);
}

bool TCustomListBox::NeedsBar() const {
  int n = GetCount();
  if (n == 0) return false;
  RECT r = ClientRect();
  int f = StyleFrameWidth(handle_);
  int h = r.bottom - r.top - 2 * f;
  // The same fit test as RowsPerColumn, made before any room is taken for the bar.
  if (columns_ > 0) {
    int rows = std::max(1, h / GetItemHeight());
    return (n + rows - 1) / rows > columns_;
  }
  int y = 0;
  for (int i = 0; i < n; ++i) {
    y += Height(i);
    if (y > h) return true;
  }
  return false;
}

RECT TCustomListBox::ItemRect(int Index) const {
  RECT r = ListRect();
  // Index == count is allowed, giving the slot just after the last item; the empty-list focus
  // rectangle and LB_GETITEMRECT use it.
  if (Index < 0 || Index > GetCount()) return RECT{0, 0, 0, 0};
  if (columns_ > 0) {
    int rows = RowsPerColumn();
    int colWidth = std::max(1, static_cast<int>(r.right - r.left) / columns_);
    int rel = Index - topIndex_;
    // Items before the top get negative columns by rounding toward minus infinity. With 4 rows,
    // top 8 and index 5, rel is -3, giving column -1 and row 1.
    int col = rel >= 0 ? rel / rows : -((-rel + rows - 1) / rows);
    int row = rel - col * rows;
    int h = GetItemHeight();
    int x = r.left + col * colWidth, y = r.top + row * h;
    return RECT{x, y, x + colWidth, y + h};
  }
  int y = r.top;
  if (Index >= topIndex_) {
    for (int i = topIndex_; i < Index; ++i) y += Height(i);
  } else {
    // Items above the top get negative offsets by subtracting the heights between them and the
    // top.
    for (int i = Index; i < topIndex_; ++i) y -= Height(i);
  }
  int h = Index < GetCount() ? Height(Index) : GetItemHeight();
  return RECT{r.left, y, r.right, y + h};
}

int TCustomListBox::ItemAtPos(POINT Pos, bool Existing) const {
  RECT lr = ListRect();
  // Outside the list, Existing asks for -1. Otherwise a point below the list means "after the last
  // item" (the count) and any other miss is -1.
  if (!PtInRect(&lr, Pos)) return Existing ? -1 : (Pos.y >= lr.bottom ? GetCount() : -1);
  int n = GetCount();
  if (columns_ > 0) {
    int rows = RowsPerColumn();
    int colWidth = std::max(1, static_cast<int>(lr.right - lr.left) / columns_);
    int col = (Pos.x - lr.left) / colWidth, row = (Pos.y - lr.top) / GetItemHeight();
    // A point below the last whole row of a column lies past the items.
    if (row >= rows) return Existing ? -1 : n;
    int i = topIndex_ + col * rows + row;
    return i < n ? i : (Existing ? -1 : n);
  }
  int y = lr.top;
  for (int i = topIndex_; i < n; ++i) {
    int h = Height(i);
    if (Pos.y < y + h) return i;
    y += h;
  }
  return Existing ? -1 : n;
}

void TCustomListBox::InvalidateItem(int Index) {
  // Without a window, or for an invalid index, nothing is invalidated.
  if (!handle_ || Index < 0 || Index >= GetCount()) return;
  RECT r = ItemRect(Index);
  InvalidateRect(handle_, &r, FALSE);
}

void TCustomListBox::SetTopIndex(int v) {
  v = std::clamp(v, 0, MaxTop());
  // In multi-column mode the top rounds down to a column start: with 4 rows, 9 becomes 8.
  if (columns_ > 0) v -= v % RowsPerColumn();
  if (v == topIndex_) return;
  topIndex_ = v;
  Invalidate();
}

void TCustomListBox::ScrollInView(int Index) {
  if (Index < 0 || Index >= GetCount()) return;
  // An item above the top becomes the new top.
  if (Index < topIndex_) {
    SetTopIndex(Index);
    return;
  }
  int vis = VisibleCount();
  if (columns_ > 0) {
    // The item's column becomes the last one shown. With 4 rows, 3 columns, top 0 and index 13,
    // the top becomes 5, rounded to 4, so the columns start at 4, 8 and 12.
    if (Index >= topIndex_ + vis) SetTopIndex(Index - vis + RowsPerColumn());
    return;
  }
  if (Index < topIndex_ + vis) return;
  // The first top from which the item shows whole.
  RECT r = ListRect();
  // Heights are added walking back from the item until the one before no longer fits, which puts
  // the item at the bottom edge.
  int h = r.bottom - r.top, y = Height(Index), top = Index;
  while (top > 0 && y + Height(top - 1) <= h) {
    --top;
    y += Height(top);
  }
  SetTopIndex(top);
}

// ------------------------------------------------------------ selection

void TCustomListBox::SelChanged() {
  HWND parent = handle_ ? GetParent(handle_) : nullptr;
  // When FindControl finds a control for the parent window, the parent is sent LBN_SELCHANGE as
  // Windows would send it. Otherwise Click is called directly.
  if (parent && FindControl(parent)) {
    auto id = static_cast<WORD>(GetWindowLongPtrA(handle_, GWLP_ID));
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(handle_));
  } else {
    Click();
  }
}

void TCustomListBox::Select(int Index, bool shift, bool ctrl, bool byMouse) {
  int n = GetCount();
  if (n == 0) return;
  Index = std::clamp(Index, 0, n - 1);
  if (!multiSelect_) {
    // A click reports even an unchanged selection, as on Windows.
    bool changed = Index != curSel_;
    SetCurSel(Index);
    if (changed || byMouse) SelChanged();
    return;
  }
  std::vector<bool> before;
  // The marks are saved so a real change can be detected afterwards.
  for (const Entry &it : items_data_) before.push_back(it.selected);
  if (!extendedSelect_) {
    // Multiple selection: a click toggles; keys only move the focus.
    if (byMouse) items_data_[static_cast<size_t>(Index)].selected = !items_data_[static_cast<size_t>(Index)].selected;
    anchor_ = Index;
  } else if (shift) {
    // Shift selects from the anchor to the item, replacing the selection or, with Ctrl, adding to
    // it; the anchor stays.
    int lo = std::min(anchor_, Index), hi = std::max(anchor_, Index);
    if (!ctrl)
      for (Entry &it : items_data_) it.selected = false;
    for (int i = lo; i <= hi; ++i) items_data_[static_cast<size_t>(i)].selected = true;
  } else if (ctrl && byMouse) {
    items_data_[static_cast<size_t>(Index)].selected = !items_data_[static_cast<size_t>(Index)].selected;
    anchor_ = Index;
  } else if (!ctrl) {
    for (Entry &it : items_data_) it.selected = false;
    items_data_[static_cast<size_t>(Index)].selected = true;
    anchor_ = Index;
  }
  SetCaret(Index, true);
  bool changed = false;
  for (size_t i = 0; i < before.size(); ++i) changed |= before[i] != items_data_[i].selected;
  Invalidate();
  // A click always notifies, even when the marks did not change.
  if (changed || byMouse) SelChanged();
}

void TCustomListBox::Scroll(WORD code, int pos) {
  // In multi-column mode a line is one column of items and a page is every shown item. In a single
  // column a page is one less than the visible count, so one item overlaps.
  int step = columns_ > 0 ? RowsPerColumn() : 1;
  int page = columns_ > 0 ? VisibleCount() : std::max(1, VisibleCount() - 1);
  int top = topIndex_;
  switch (code) {
    case SB_LINEUP: top -= step; break;
    case SB_LINEDOWN: top += step; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBTRACK:
    // The thumb counts columns in multi-column mode, so its position is scaled by the rows per
    // column.
    case SB_THUMBPOSITION: top = pos * step; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = MaxTop(); break;
    default: return;
  }
  SetTopIndex(top);
}

void TCustomListBox::LayOutBar() {
  RECT c = ClientRect();
  int f = StyleFrameWidth(handle_);
  InflateRect(&c, -f, -f);
  RECT lr = ListRect();
  if (columns_ > 0) {
    int rows = RowsPerColumn();
    int cols = (GetCount() + rows - 1) / rows;
    // In multi-column mode the bar counts columns, its position being topIndex_ / rows, and lies
    // under the list. Otherwise it counts items and lies to the right.
    bar_.values = ScrollBarValues{false, 0, std::max(cols - 1, 0), columns_, topIndex_ / rows};
    bar_.bounds = RECT{c.left, lr.bottom, c.right, c.bottom};
  } else {
    bar_.values = ScrollBarValues{true, 0, std::max(GetCount() - 1, 0), VisibleCount(), topIndex_};
    bar_.bounds = RECT{lr.right, c.top, c.right, c.bottom};
  }
}

// ------------------------------------------------------------ painting

void TCustomListBox::DrawItem(int Index, RECT Rect, TOwnerDrawState State) {
  // A handler replaces the default drawing entirely.
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  Canvas->FillRect(Rect);
  if (Index < GetCount())
    Canvas->TextOut(Rect.left + 2, Rect.top, items_data_[static_cast<size_t>(Index)].text);
}

// The frame is painted first, then the background through the parent's colour message. The text
// and background colours are read back from the DC afterwards, so items use whatever the parent
// chose.
void TCustomListBox::Paint(HDC DC) {
  RECT client = ClientRect();
  RECT inner = handle_ ? PaintStyleFrame(DC, handle_, client) : client;
  FillListBackground(DC, handle_, inner, Font->Color, Color);
  COLORREF text = GetTextColor(DC), back = GetBkColor(DC);

  RECT lr = ListRect();
  bool focused = handle_ && GetFocus() == handle_;
  int n = GetCount();
  auto id = handle_ ? static_cast<UINT>(GetWindowLongPtrA(handle_, GWLP_ID)) : 0;
  for (int i = topIndex_; i < n; ++i) {
    RECT r = ItemRect(i);
    // Painting stops at the first item that starts past the bottom or past the right edge.
    if (r.top >= lr.bottom || r.left >= lr.right) break;
    const Entry &it = items_data_[static_cast<size_t>(i)];
    bool caretHere = focused && i == caret_;
    // Owner-drawn boxes, and boxes where ItemIndent() is positive, draw each item through a
    // DRAWITEMSTRUCT.
    if (OwnerDraw() || ItemIndent() > 0) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_LISTBOX;
      dis.CtlID = id;
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (it.selected ? ODS_SELECTED : 0) | (caretHere ? ODS_FOCUS : 0) |
                      (Enabled && it.enabled ? 0 : ODS_DISABLED);
      dis.hwndItem = handle_;
      dis.hDC = DC;
      dis.rcItem = r;
      dis.itemData = it.data;
      // SaveDC and RestoreDC undo the clipping and anything the drawer selects into the DC.
      int saved = SaveDC(DC);
      IntersectClipRect(DC, lr.left, lr.top, lr.right, lr.bottom);
      IntersectClipRect(DC, r.left, r.top, r.right, r.bottom);
      OwnerDrawItem(dis);
      RestoreDC(DC, saved);
      continue;
    }
    int saved = SaveDC(DC);
    IntersectClipRect(DC, lr.left, lr.top, lr.right, lr.bottom);
    HBRUSH b = CreateSolidBrush(it.selected ? GetSysColor(COLOR_HIGHLIGHT) : back);
    FillRect(DC, &r, b);
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
    SelectObject(DC, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(Font->Handle)));
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, !Enabled ? GetSysColor(COLOR_GRAYTEXT) : it.selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    RECT tr = r;
    tr.left += 2;
    DrawTextA(DC, it.text.c_str(), static_cast<int>(it.text.size()), &tr, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    if (caretHere) DrawFocusRect(DC, &r);
    RestoreDC(DC, saved);
  }
  // A focused empty box shows its focus rectangle in the slot of item 0.
  if (focused && n == 0) {
    RECT r = ItemRect(0);
    DrawFocusRect(DC, &r);
  }
  if (NeedsBar()) {
    // The bar's layout is recomputed just before painting, so it reflects the current top and
    // count.
    LayOutBar();
    PaintScrollBar(DC, bar_.values, bar_.bounds, Enabled, bar_.Pressed());
  }
}

void TCustomListBox::PaintWindow(HDC DC) { Paint(DC); }

void TCustomListBox::OwnerDrawItem(DRAWITEMSTRUCT &dis) {
  HWND parent = handle_ ? GetParent(handle_) : nullptr;
  // A parent that is a control gets WM_DRAWITEM as from a native list box. Otherwise the request
  // goes to this control as CN_DRAWITEM.
  if (parent && FindControl(parent))
    SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  else
    Perform(CN_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// ------------------------------------------------------------ messages

void TCustomListBox::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      if (CanFocus() && !Focused()) SetFocus();
      if (NeedsBar()) {
        LayOutBar();
        // A press on the scroll bar is consumed there.
        if (barMouse_.Press(p)) break;
      }
      int i = ItemAtPos(p, true);
      if (i >= 0) {
        // ItemPress gets the first say on enabled items, and Select runs only if it declines. A
        // press on a disabled item always selects.
        if (!(items_data_[static_cast<size_t>(i)].enabled && ItemPress(i, p)))
          Select(i, (m.WParam & MK_SHIFT) != 0, (m.WParam & MK_CONTROL) != 0, true);
        // Dragging moves the selection only in single-selection mode, but capture is taken in both
        // modes so the button-up arrives here.
        tracking_ = !multiSelect_;
        SetCapture(handle_);
        // A double click also sends LBN_DBLCLK straight to the parent.
        if (m.Msg == WM_LBUTTONDBLCLK && handle_ && GetParent(handle_)) {
          auto id = static_cast<WORD>(GetWindowLongPtrA(handle_, GWLP_ID));
          SendMessageA(GetParent(handle_), WM_COMMAND, MAKEWPARAM(id, LBN_DBLCLK), reinterpret_cast<LPARAM>(handle_));
        }
      }
      break;
    }
    case WM_MOUSEMOVE: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      if (barMouse_.Move(p)) break;
      if (tracking_ && GetCapture() == handle_) {
        RECT lr = ListRect();
        // x is clamped into the list so a sideways drag still hits a row.
        p.x = std::clamp(p.x, lr.left, lr.right - 1);
        int i = ItemAtPos(p, true);
        // Dragging above the list picks the item before the top, and below it the item after the
        // last visible one. Select then scrolls to it.
        if (p.y < lr.top) i = std::max(topIndex_ - 1, 0);
        if (p.y >= lr.bottom) i = std::min(topIndex_ + VisibleCount(), GetCount() - 1);
        if (i >= 0) Select(i, false, false, false);
      }
      break;
    }
    case WM_LBUTTONUP: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      barMouse_.Release(p);
      tracking_ = false;
      if (GetCapture() == handle_) ReleaseCapture();
      break;
    }
    case WM_CAPTURECHANGED:
      // Losing capture ends the drag and any bar press.
      tracking_ = false;
      barMouse_.CaptureLost();
      break;
    case CN_COMMAND:
      // The return skips TWinControl::Dispatch for reflected commands.
      if (HIWORD(m.WParam) == LBN_SELCHANGE) Click();
      return;
    case CN_DRAWITEM: {
      auto *dis = reinterpret_cast<DRAWITEMSTRUCT *>(m.LParam);
      if (!dis) return;
      DrawListItem(Canvas, Font, Color, *dis, GetCount(),
                   [this](int index, const RECT &r, TOwnerDrawState state) { DrawItem(index, r, state); });
      m.Result = TRUE;
      return;
    }
    case CN_MEASUREITEM: {
      auto *mis = reinterpret_cast<MEASUREITEMSTRUCT *>(m.LParam);
      if (!mis) return;
      int h = static_cast<int>(mis->itemHeight);
      // Only the variable style asks OnMeasureItem; the others keep the incoming height, floored
      // at 1.
      if (style_ == lbOwnerDrawVariable) MeasureItem(static_cast<int>(mis->itemID), h);
      mis->itemHeight = static_cast<UINT>(std::max(h, 1));
      m.Result = TRUE;
      return;
    }
    default:
      break;
  }
  TWinControl::Dispatch(Message);
}

// The dialog code, the font and the focus.
bool TCustomListBox::WindowMessage(TMessage &m) {
  const int n = GetCount();
  switch (m.Msg) {
    // Asking for arrows and characters keeps the dialog manager from taking those keys.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
    case WM_GETFONT: m.Result = reinterpret_cast<LRESULT>(static_cast<HFONT>(Font->Handle)); return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Focus changes repaint the caret row for its focus rectangle. An empty box repaints whole,
      // because InvalidateItem ignores the slot after the last item.
      InvalidateItem(caret_);
      if (n == 0) Invalidate();
      return true;
    default:
      return false;
  }
}

// WM_KEYDOWN: the item keys first, then the keys that move the selection.
void TCustomListBox::MoveByKey(WORD key) {
  const int n = GetCount();
  // ItemKey gets the first say; if it handles the key, nothing moves.
  if (ItemKey(key)) return;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // cur is -1 only in single mode with nothing selected.
  int cur = multiSelect_ ? caret_ : (curSel_ < 0 ? -1 : curSel_);
  int rows = columns_ > 0 ? RowsPerColumn() : 1;
  int target;
  switch (key) {
    case VK_UP: target = cur - 1; break;
    case VK_DOWN: target = cur + 1; break;
    // In multi-column mode left and right move by a whole column.
    case VK_LEFT: target = columns_ > 0 ? cur - rows : cur - 1; break;
    case VK_RIGHT: target = columns_ > 0 ? cur + rows : cur + 1; break;
    case VK_PRIOR: target = cur - std::max(1, VisibleCount() - 1); break;
    case VK_NEXT: target = cur + std::max(1, VisibleCount() - 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_SPACE:
      // Space toggles the caret item's mark, in multi-select only.
      if (multiSelect_ && n > 0) {
        items_data_[static_cast<size_t>(caret_)].selected = !items_data_[static_cast<size_t>(caret_)].selected;
        InvalidateItem(caret_);
        SelChanged();
      }
      return;
    default: return;
  }
  if (n == 0) return;
  // With nothing current, any movement goes to item 0, except End, which goes to the last item.
  if (cur < 0) target = key == VK_END ? n - 1 : 0;
  target = std::clamp(target, 0, n - 1);
  // In LBS_MULTIPLESEL style, or with Ctrl alone in extended mode, keys move only the caret.
  if (multiSelect_ && (!extendedSelect_ || (ctrl && !shift))) {
    SetCaret(target, true);
    return;
  }
  Select(target, shift, ctrl, false);
}

// The keys: moving the selection and finding an item by its first character.
bool TCustomListBox::KeyMessage(TMessage &m) {
  switch (m.Msg) {
    case WM_KEYDOWN: MoveByKey(static_cast<WORD>(m.WParam)); return true;
    case WM_CHAR: {
      const int n = GetCount();
      auto c = static_cast<unsigned char>(m.WParam);
      // Control characters and space are ignored, and owner-drawn boxes do no character search.
      if (c <= ' ' || n == 0 || OwnerDraw()) return true;
      int start = multiSelect_ ? caret_ : curSel_;
      for (int k = 1; k <= n; ++k) {
        // The search starts after the current item and wraps. With 5 items and start 3 it visits
        // 4, 0, 1, 2, 3; a start of -1 begins at 0.
        int i = (start + k + n) % n;
        const AnsiString &t = items_data_[static_cast<size_t>(i)].text;
        // Only the first character is compared, ignoring case.
        if (!t.empty() && CompareText(t.substr(0, 1), AnsiString(1, static_cast<char>(c))) == 0) {
          Select(i, false, false, false);
          return true;
        }
      }
      return true;
    }
    default:
      return false;
  }
}

// The bar, the wheel and the top index.
bool TCustomListBox::ScrollMessage(TMessage &m) {
  const int n = GetCount();
  const auto index = static_cast<int>(static_cast<INT_PTR>(m.WParam));
  const bool valid = index >= 0 && index < n;
  switch (m.Msg) {
    case WM_VSCROLL:
    case WM_HSCROLL:
      // Only messages with no scroll bar handle in lParam are taken, and only in the matching
      // direction: horizontal for multi-column boxes.
      if (!m.LParam && ((m.Msg == WM_HSCROLL) == (columns_ > 0))) Scroll(LOWORD(m.WParam), HIWORD(m.WParam));
      return true;
    case WM_MOUSEWHEEL: {
      auto delta = static_cast<SHORT>(HIWORD(m.WParam));
      // Every wheel message scrolls three lines, whatever the size of delta.
      for (int k = 0; k < 3; ++k) Scroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      return true;
    }
    case WM_TIMER:
      return barMouse_.Timer(m.WParam);
    case LB_GETTOPINDEX: m.Result = topIndex_; return true;
    case LB_SETTOPINDEX:
      // An invalid index is refused only when the list has items; on an empty list SetTopIndex
      // clamps to 0.
      if (!valid && n > 0) {
        m.Result = LB_ERR;
        return true;
      }
      SetTopIndex(index);
      return true;
    default:
      return false;
  }
}

// Adding, deleting and reading the items.
bool TCustomListBox::ItemMessage(TMessage &m) {
  const int n = GetCount();
  const auto index = static_cast<int>(static_cast<INT_PTR>(m.WParam));
  const bool valid = index >= 0 && index < n;
  switch (m.Msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      const char *s = reinterpret_cast<const char *>(m.LParam);
      // LB_ADDSTRING passes -1 so the item is appended or sorted. LB_INSERTSTRING with a negative
      // index appends at n, and an index past n fails.
      int at = m.Msg == LB_ADDSTRING ? -1 : (index < 0 ? n : index);
      if (at > n) {
        m.Result = LB_ERR;
        return true;
      }
      m.Result = InsertItem(at, s ? AnsiString(s) : AnsiString(), 0);
      return true;
    }
    case LB_DELETESTRING:
      if (!valid) {
        m.Result = LB_ERR;
        return true;
      }
      DeleteItem(index);
      // The result is the number of items left.
      m.Result = GetCount();
      return true;
    case LB_RESETCONTENT: ResetContent(); return true;
    case LB_GETCOUNT: m.Result = n; return true;
    case LB_GETTEXT:
      if (!valid || !m.LParam) {
        m.Result = LB_ERR;
        return true;
      }
      // The text and its terminator are copied into the caller's buffer, which must hold
      // LB_GETTEXTLEN + 1 bytes. The result is the length without the terminator.
      std::memcpy(reinterpret_cast<char *>(m.LParam), items_data_[static_cast<size_t>(index)].text.c_str(),
                  items_data_[static_cast<size_t>(index)].text.size() + 1);
      m.Result = static_cast<LRESULT>(items_data_[static_cast<size_t>(index)].text.size());
      return true;
    case LB_GETTEXTLEN: m.Result = valid ? static_cast<LRESULT>(items_data_[static_cast<size_t>(index)].text.size()) : LB_ERR; return true;
    case LB_GETITEMDATA: m.Result = valid ? static_cast<LRESULT>(items_data_[static_cast<size_t>(index)].data) : LB_ERR; return true;
    case LB_SETITEMDATA:
      if (!valid) {
        m.Result = LB_ERR;
        return true;
      }
      items_data_[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(m.LParam);
      m.Result = TRUE;
      return true;
    default:
      return false;
  }
}

// The selection and the caret item.
bool TCustomListBox::SelectionMessage(TMessage &m) {
  const int n = GetCount();
  const auto index = static_cast<int>(static_cast<INT_PTR>(m.WParam));
  const bool valid = index >= 0 && index < n;
  switch (m.Msg) {
    case LB_SETCURSEL:
      if (multiSelect_) {
        m.Result = LB_ERR;
        return true;
      }
      // Single selection only. An invalid index clears the selection and returns LB_ERR.
      SetCurSel(valid ? index : -1);
      m.Result = valid ? index : LB_ERR;
      return true;
    // In multi-select the caret stands in for the current selection, or LB_ERR when the list is
    // empty.
    case LB_GETCURSEL: m.Result = multiSelect_ ? (n ? caret_ : LB_ERR) : (curSel_ >= 0 ? curSel_ : LB_ERR); return true;
    case LB_SETSEL: {
      if (!multiSelect_) {
        m.Result = LB_ERR;
        return true;
      }
      auto item = static_cast<int>(static_cast<INT_PTR>(m.LParam));
      // An lParam of -1 sets or clears every item; wParam decides which.
      if (item == -1) {
        for (Entry &it : items_data_) it.selected = m.WParam != 0;
        Invalidate();
      } else if (item >= 0 && item < n) {
        items_data_[static_cast<size_t>(item)].selected = m.WParam != 0;
        InvalidateItem(item);
      } else {
        m.Result = LB_ERR;
      }
      return true;
    }
    case LB_GETSEL: m.Result = valid ? (items_data_[static_cast<size_t>(index)].selected ? 1 : 0) : LB_ERR; return true;
    case LB_GETSELCOUNT: m.Result = multiSelect_ ? GetSelCount() : LB_ERR; return true;
    case LB_GETSELITEMS: {
      if (!multiSelect_) {
        m.Result = LB_ERR;
        return true;
      }
      auto *out = reinterpret_cast<int *>(m.LParam);
      int k = 0;
      // wParam is the capacity of the output array; filling stops there and the result is the
      // count written.
      for (int i = 0; i < n && k < index; ++i)
        if (items_data_[static_cast<size_t>(i)].selected) out[k++] = i;
      m.Result = k;
      return true;
    }
    case LB_SETCARETINDEX:
      if (!valid) {
        m.Result = LB_ERR;
        return true;
      }
      SetCaret(index, true);
      return true;
    // An empty list reports caret 0, not LB_ERR.
    case LB_GETCARETINDEX: m.Result = n ? caret_ : 0; return true;
    default:
      return false;
  }
}

// Finding (and selecting) an item by its text.
bool TCustomListBox::SearchMessage(TMessage &m) {
  const int n = GetCount();
  const auto index = static_cast<int>(static_cast<INT_PTR>(m.WParam));
  switch (m.Msg) {
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      const char *s = reinterpret_cast<const char *>(m.LParam);
      AnsiString want = s ? s : "";
      m.Result = LB_ERR;
      if (n == 0) return true;
      // An out-of-range start searches from item 0. Otherwise the search begins after the index
      // and wraps round to it last.
      int start = index < 0 || index >= n ? -1 : index;
      for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        const AnsiString &t = items_data_[static_cast<size_t>(i)].text;
        bool hit = m.Msg == LB_FINDSTRINGEXACT ? CompareText(t, want) == 0
                                               : CompareText(t.substr(0, want.size()), want) == 0;
        if (!hit) continue;
        // Only single-selection boxes change selection; in multi-select mode the index is returned
        // untouched.
        if (m.Msg == LB_SELECTSTRING && !multiSelect_) SetCurSel(i);
        m.Result = i;
        return true;
      }
      return true;
    }
    default:
      return false;
  }
}

// Item rectangles, heights and the item at a point.
bool TCustomListBox::GeometryMessage(TMessage &m) {
  const int n = GetCount();
  const auto index = static_cast<int>(static_cast<INT_PTR>(m.WParam));
  const bool valid = index >= 0 && index < n;
  switch (m.Msg) {
    case LB_GETITEMRECT: {
      // Index n is allowed and yields the slot after the last item.
      if (index < 0 || index > n || !m.LParam) {
        m.Result = LB_ERR;
        return true;
      }
      *reinterpret_cast<RECT *>(m.LParam) = ItemRect(index);
      m.Result = 1;
      return true;
    }
    case LB_GETITEMHEIGHT: m.Result = style_ == lbOwnerDrawVariable && valid ? Height(index) : GetItemHeight(); return true;
    case LB_SETITEMHEIGHT: {
      // Only the low word is used. A variable-style box with a valid index sets that item's
      // height; otherwise it sets the base height.
      int h = LOWORD(m.LParam);
      if (style_ == lbOwnerDrawVariable && valid) items_data_[static_cast<size_t>(index)].height = h;
      else itemHeight_ = h;
      Invalidate();
      return true;
    }
    // Accepted and ignored: column width always comes from the client width divided by the column
    // count.
    case LB_SETCOLUMNWIDTH: return true;
    case LB_ITEMFROMPOINT: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      int i = ItemAtPos(p, true);
      bool outside = i < 0;
      // A point off the items gives the nearest index, clamped into range, with 1 in the high
      // word.
      if (outside) i = std::clamp(ItemAtPos(p, false), 0, std::max(n - 1, 0));
      m.Result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(i), outside ? 1 : 0));
      return true;
    }
    default:
      return false;
  }
}

void TCustomListBox::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  // Each handler returns true only for messages it owns. The first one to claim a message ends the
  // chain, and unclaimed messages go to TWinControl.
  if (WindowMessage(m) || KeyMessage(m) || ScrollMessage(m) || ItemMessage(m) || SelectionMessage(m) ||
      SearchMessage(m) || GeometryMessage(m))
    return;
  TWinControl::DefaultHandler(Message);
}
