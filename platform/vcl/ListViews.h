// The list view: TListColumn(s), TListItem(s) and TCustomListView /
// TListView, in report style (rows of a caption and sub-items under a
// column header). Other view styles show the same rows without sub-items.
//
// The header is a real child window (HeaderCtrl.h) that the list lays out
// over its top edge; its notices (a click on an item, a dragged divider)
// come to the list as WM_NOTIFY. Selection by the user or by code fires
// OnSelectItem per item that changed. An owner-data list keeps only the
// count and the states of its rows and asks OnData for the rest when a row
// is painted or an item is read. Owner-drawn rows go to the parent as
// WM_DRAWITEM (ODT_LISTVIEW) and come back reflected (CN_DRAWITEM) to
// DrawItem / OnDrawItem. The bars are painted inside the client area and
// send WM_VSCROLL / WM_HSCROLL (lParam 0) to the list's own window.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/HeaderCtrl.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ListBoxes.h"
#include "platform/vcl/ScrollBars.h"
#include "platform/vcl/StdStrings.h"

// List view styles, extended styles and messages.
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr DWORD LVS_EX_FLATSB = 0x0100;

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;  // wParam start (-1), lParam LVNI_*
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;  // lParam RECT* with left = LVIR_*
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;      // lParam LVHITTESTINFO*
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SCROLL = LVM_FIRST + 20;       // wParam dx, lParam dy in pixels
constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_GETORIGIN = LVM_FIRST + 41;    // lParam POINT*
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43; // wParam item (-1 all), lParam LVITEMA*
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44; // wParam item, lParam mask
constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;  // wParam mask (0 all), lParam style
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;  // wParam item, lParam RECT* (top sub-item, left LVIR_*)
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;

constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVNI_ABOVE = 0x0100;
constexpr UINT LVNI_BELOW = 0x0200;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIF_STATE = 0x0008;

constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;

constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
constexpr UINT LVHT_ABOVE = 0x0008;
constexpr UINT LVHT_BELOW = 0x0010;

constexpr UINT ODT_LISTVIEW = 102;

struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};

struct LVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TSortType { stNone, stData, stText, stBoth };
enum TItemState { isNone, isCut, isDropHilited, isFocused, isSelected, isActivating };
using TItemStates = TFlagSet<TItemState>;
enum TSearchDirection { sdLeft, sdRight, sdAbove, sdBelow, sdAll };
enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };
enum TCustomDrawStateKind {
  cdsSelected,
  cdsGrayed,
  cdsDisabled,
  cdsChecked,
  cdsFocused,
  cdsDefault,
  cdsHot,
  cdsMarked,
  cdsIndeterminate
};
using TCustomDrawState = TFlagSet<TCustomDrawStateKind>;

class TCustomListView;
class TListItems;
class TListColumns;
class TListItem;
class TListColumn;

using TLVSelectItemEvent = std::function<void(TObject *Sender, TListItem *Item, bool Selected)>;
using TLVColumnClickEvent = std::function<void(TObject *Sender, TListColumn *Column)>;
using TLVCompareEvent =
    std::function<void(TObject *Sender, TListItem *Item1, TListItem *Item2, int Data, int &Compare)>;
using TLVOwnerDataEvent = std::function<void(TObject *Sender, TListItem *Item)>;
using TLVDrawItemEvent =
    std::function<void(TCustomListView *Sender, TListItem *Item, const RECT &Rect, TOwnerDrawState State)>;
using TLVCustomDrawItemEvent =
    std::function<void(TCustomListView *Sender, TListItem *Item, TCustomDrawState State, bool &DefaultDraw)>;
using TLVCustomDrawSubItemEvent = std::function<void(TCustomListView *Sender, TListItem *Item, int SubItem,
                                                     TCustomDrawState State, bool &DefaultDraw)>;
// The sort callback of CustomSort: the two items (as TListItem pointers)
// and the caller's value; below 0 when the first goes first.
using TLVCompare = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

class TListColumn : public TPersistent {
  AnsiString GetCaption() const { return caption_; }
  void SetCaption(AnsiString v);
  int GetWidth() const { return width_; }
  void SetWidth(int v);
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  int GetIndex() const;

 public:
  explicit TListColumn(TListColumns *Owner) : owner_(Owner) {}

  TProperty<TListColumn, AnsiString, &TListColumn::GetCaption, &TListColumn::SetCaption> Caption{this};
  // Pixels; LVSCW_AUTOSIZE fits the widest text, LVSCW_AUTOSIZE_USEHEADER
  // the caption.
  TProperty<TListColumn, int, &TListColumn::GetWidth, &TListColumn::SetWidth> Width{this};
  TProperty<TListColumn, TAlignment, &TListColumn::GetAlignment, &TListColumn::SetAlignment> Alignment{this};
  TReadProperty<TListColumn, int, &TListColumn::GetIndex> Index{this};
  intptr_t Tag = 0;

 private:
  friend class TCustomListView;
  friend class TListColumns;
  TListColumns *owner_;
  AnsiString caption_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
};

class TListColumns : public TPersistent {
  int GetCount() const { return static_cast<int>(columns_.size()); }
  TListColumn *GetItem(int Index) const;

 public:
  explicit TListColumns(TCustomListView *Owner) : owner_(Owner) {}
  ~TListColumns() override;

  TReadProperty<TListColumns, int, &TListColumns::GetCount> Count{this};
  TIndexedReadProperty<TListColumns, TListColumn *, &TListColumns::GetItem> Items{this};
  TListColumn *operator[](int Index) const { return GetItem(Index); }
  TListColumn *Add();
  void Delete(int Index);
  void Clear();
  void BeginUpdate() {}
  void EndUpdate() {}
  TCustomListView *Owner() const { return owner_; }

 private:
  friend class TListColumn;
  friend class TCustomListView;
  TCustomListView *owner_;
  std::vector<TListColumn *> columns_;
};

class TListItem : public TPersistent {
  AnsiString GetCaption() const { return caption_; }
  void SetCaption(AnsiString v);
  void *GetData() const { return data_; }
  void SetData(void *v);
  int GetImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  bool GetSelected() const;
  void SetSelected(bool v);
  bool GetFocused() const;
  void SetFocused(bool v);
  bool GetChecked() const { return checked_; }
  void SetChecked(bool v);
  int GetIndex() const;
  TCustomListView *GetListView() const;
  TStrings *GetSubItems() const { return subItems_.get(); }
  void SetSubItems(TStrings *v) { subItems_->Assign(v); }

 public:
  explicit TListItem(TListItems *Owner);
  ~TListItem() override;

  TProperty<TListItem, AnsiString, &TListItem::GetCaption, &TListItem::SetCaption> Caption{this};
  // The sub-items: the texts of columns 1, 2, ...
  TProperty<TListItem, TStrings *, &TListItem::GetSubItems, &TListItem::SetSubItems> SubItems{this};
  TProperty<TListItem, void *, &TListItem::GetData, &TListItem::SetData> Data{this};
  TProperty<TListItem, int, &TListItem::GetImageIndex, &TListItem::SetImageIndex> ImageIndex{this};
  TProperty<TListItem, bool, &TListItem::GetSelected, &TListItem::SetSelected> Selected{this};
  TProperty<TListItem, bool, &TListItem::GetFocused, &TListItem::SetFocused> Focused{this};
  TProperty<TListItem, bool, &TListItem::GetChecked, &TListItem::SetChecked> Checked{this};
  TReadProperty<TListItem, int, &TListItem::GetIndex> Index{this};
  TReadProperty<TListItem, TCustomListView *, &TListItem::GetListView> ListView{this};
  TListItems *Owner() const { return owner_; }

  // Removes the item from its list and frees it.
  void Delete();
  RECT DisplayRect(TDisplayCode Code) const;
  void MakeVisible(bool PartialOK);
  // Repaints the item.
  void Update();

 private:
  friend class TListItems;
  friend class TCustomListView;
  TListItems *owner_;
  AnsiString caption_;
  std::unique_ptr<TStringList> subItems_;
  void *data_ = nullptr;
  int imageIndex_ = -1;
  bool selected_ = false;
  bool focused_ = false;
  bool checked_ = false;
  int tempIndex_ = -1;  // the row an owner-data item stands for
};

class TListItems : public TPersistent {
  int GetCount() const;
  void SetCount(int v);
  TListItem *GetItem(int Index) const;

 public:
  explicit TListItems(TCustomListView *Owner);
  ~TListItems() override;

  // Settable only for an owner-data list: the number of rows.
  TProperty<TListItems, int, &TListItems::GetCount, &TListItems::SetCount> Count{this};
  // An owner-data list hands out one item filled by OnData for the row
  // asked for, valid until the next such call.
  TIndexedReadProperty<TListItems, TListItem *, &TListItems::GetItem> Item{this};
  TListItem *operator[](int Index) const { return GetItem(Index); }
  TListItem *Add();
  TListItem *Insert(int Index);
  void Delete(int Index);
  void Clear();
  int IndexOf(const TListItem *Value) const;
  void BeginUpdate();
  void EndUpdate();
  TCustomListView *Owner() const { return owner_; }

 private:
  friend class TListItem;
  friend class TCustomListView;
  TCustomListView *owner_;
  std::vector<TListItem *> items_;
  int updateCount_ = 0;
};

class TCustomListView : public TCustomControl {
  TListColumns *GetColumns() const { return columns_.get(); }
  TListColumn *GetColumn(int Index) const { return columns_->GetItem(Index); }
  TListItems *GetItems() const { return items_.get(); }
  TViewStyle GetViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle v);
  TListItem *GetSelected() const;
  void SetSelected(TListItem *v);
  TListItem *GetItemFocused() const;
  void SetItemFocused(TListItem *v);
  int GetItemIndex() const;
  void SetItemIndex(int v);
  int GetSelCount() const;
  bool GetMultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool GetRowSelect() const { return (exStyle_ & LVS_EX_FULLROWSELECT) != 0; }
  void SetRowSelect(bool v);
  bool GetGridLines() const { return (exStyle_ & LVS_EX_GRIDLINES) != 0; }
  void SetGridLines(bool v);
  bool GetCheckboxes() const { return (exStyle_ & LVS_EX_CHECKBOXES) != 0; }
  void SetCheckboxes(bool v);
  bool GetHideSelection() const { return hideSelection_; }
  void SetHideSelection(bool v);
  bool GetShowColumnHeaders() const { return showColumnHeaders_; }
  void SetShowColumnHeaders(bool v);
  TCustomImageList *GetSmallImages() const { return smallImages_; }
  void SetSmallImages(TCustomImageList *v);
  bool GetOwnerData() const { return ownerData_; }
  void SetOwnerData(bool v);
  bool GetOwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool v);
  TSortType GetSortType() const { return sortType_; }
  void SetSortType(TSortType v);
  TListItem *GetTopItem() const;
  int GetVisibleRowCount() const;
  TBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);

 public:
  explicit TCustomListView(TComponent *AOwner);
  ~TCustomListView() override;

  TReadProperty<TCustomListView, TListColumns *, &TCustomListView::GetColumns> Columns{this};
  TIndexedReadProperty<TCustomListView, TListColumn *, &TCustomListView::GetColumn> Column{this};
  TReadProperty<TCustomListView, TListItems *, &TCustomListView::GetItems> Items{this};
  TProperty<TCustomListView, TViewStyle, &TCustomListView::GetViewStyle, &TCustomListView::SetViewStyle>
      ViewStyle{this};
  // The first selected item; setting selects it (null: clears the
  // selection).
  TProperty<TCustomListView, TListItem *, &TCustomListView::GetSelected, &TCustomListView::SetSelected>
      Selected{this};
  TProperty<TCustomListView, TListItem *, &TCustomListView::GetItemFocused, &TCustomListView::SetItemFocused>
      ItemFocused{this};
  TProperty<TCustomListView, int, &TCustomListView::GetItemIndex, &TCustomListView::SetItemIndex> ItemIndex{
      this};
  TReadProperty<TCustomListView, int, &TCustomListView::GetSelCount> SelCount{this};
  TProperty<TCustomListView, bool, &TCustomListView::GetMultiSelect, &TCustomListView::SetMultiSelect>
      MultiSelect{this};
  TProperty<TCustomListView, bool, &TCustomListView::GetRowSelect, &TCustomListView::SetRowSelect> RowSelect{
      this};
  TProperty<TCustomListView, bool, &TCustomListView::GetGridLines, &TCustomListView::SetGridLines> GridLines{
      this};
  TProperty<TCustomListView, bool, &TCustomListView::GetCheckboxes, &TCustomListView::SetCheckboxes>
      Checkboxes{this};
  TProperty<TCustomListView, bool, &TCustomListView::GetHideSelection, &TCustomListView::SetHideSelection>
      HideSelection{this};
  TProperty<TCustomListView, bool, &TCustomListView::GetShowColumnHeaders,
            &TCustomListView::SetShowColumnHeaders>
      ShowColumnHeaders{this};
  TProperty<TCustomListView, TCustomImageList *, &TCustomListView::GetSmallImages,
            &TCustomListView::SetSmallImages>
      SmallImages{this};
  TProperty<TCustomListView, bool, &TCustomListView::GetOwnerData, &TCustomListView::SetOwnerData> OwnerData{
      this};
  TProperty<TCustomListView, bool, &TCustomListView::GetOwnerDraw, &TCustomListView::SetOwnerDraw> OwnerDraw{
      this};
  // Not stNone: the items are kept sorted (by caption for stText and
  // stBoth, whenever a caption changes; by Data for stData and stBoth).
  TProperty<TCustomListView, TSortType, &TCustomListView::GetSortType, &TCustomListView::SetSortType> SortType{
      this};
  TReadProperty<TCustomListView, TListItem *, &TCustomListView::GetTopItem> TopItem{this};
  // The rows that show whole.
  TReadProperty<TCustomListView, int, &TCustomListView::GetVisibleRowCount> VisibleRowCount{this};
  TProperty<TCustomListView, TBorderStyle, &TCustomListView::GetBorderStyle, &TCustomListView::SetBorderStyle>
      BorderStyle{this};
  // Label editing is not offered; kept for the forms that set it.
  bool ReadOnly = false;
  // The header's items can be clicked (OnColumnClick).
  bool ColumnClick = true;

  TLVSelectItemEvent OnSelectItem;
  TLVColumnClickEvent OnColumnClick;
  TLVCompareEvent OnCompare;
  TLVOwnerDataEvent OnData;
  TLVDrawItemEvent OnDrawItem;
  TLVCustomDrawItemEvent OnCustomDrawItem;
  TLVCustomDrawSubItemEvent OnCustomDrawSubItem;

  // Sorts by OnCompare (Data 0), else by caption.
  bool AlphaSort();
  // Sorts by SortProc (null: OnCompare with lParam as Data, else caption).
  bool CustomSort(TLVCompare SortProc, LPARAM lParam);
  // The item under a client point, or null.
  TListItem *GetItemAt(int X, int Y) const;
  // The next item after StartItem (null: from the start) in Direction that
  // has every state in States (empty: any), or null.
  TListItem *GetNextItem(TListItem *StartItem, TSearchDirection Direction, TItemStates States) const;
  // Scrolls by pixels (rows: DY rounded to whole rows).
  void Scroll(int DX, int DY);
  void ClearSelection();
  void SelectAll();
  // The header window (made with the list's window).
  HWND HeaderHandle() const { return header_; }

  void Dispatch(void *Message) override;
  void DefaultHandler(void *Message) override;

 protected:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  friend class TListColumns;
  void CreateParams(TCreateParams &Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Paint() override;
  void BoundsChanged() override;
  void FontChanged() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;
  virtual void ColClick(TListColumn *AColumn);
  virtual void DoSelectItem(TListItem *Item, bool Selected);
  // OnDrawItem (owner-drawn rows).
  virtual void DrawItem(TListItem *Item, const RECT &Rect, TOwnerDrawState State);
  virtual void OwnerDataFetch(TListItem *Item);

 private:
  // Rows: geometry, states, the items behind them.
  int RowCount() const;
  int RowHeight() const;
  int HeaderHeight() const;
  RECT ItemArea() const;  // below the header, inside the frame, before the bars
  int ColumnsWidth() const;
  int ColumnLeft(int Index) const;  // in client coordinates, scrolled
  RECT RowRect(int Row) const;
  RECT LabelRect(int Row) const;
  RECT IconRect(int Row) const;
  int RowAt(POINT p, bool anyColumn) const;
  int MaxTop() const;
  int MaxScrollX() const;
  void Bars(bool &v, bool &h) const;
  void LayOutBars();
  void ScrollRows(WORD code, int pos);
  void ScrollPixels(WORD code, int pos);
  void SetTop(int Row);
  void SetScrollX(int X);
  void MakeRowVisible(int Row);
  void LayOutHeader();
  void SyncHeader();
  void UpdateColumn(int Index);
  void InvalidateRow(int Row);
  TListItem *ItemOfRow(int Row) const;  // owner data: filled by OnData
  bool RowSelected(int Row) const;
  int FocusRow() const;
  // Changes the states of rows through `change`, then fires OnSelectItem
  // for every row whose selection changed (deselected ones first).
  void ChangeSelection(const std::function<void()> &change);
  void SetRowSelected(int Row, bool v);
  void SetFocusRow(int Row);
  void SelectOnly(int Row);
  void ClickRow(int Row, bool shift, bool ctrl);
  void KeyDown(WORD key, bool shift, bool ctrl);
  void Sort(const std::function<int(TListItem *, TListItem *)> &compare);
  void ItemsChanged();
  void PaintRow(HDC dc, int Row, TListItem *item, bool focusedWnd);
  int AutoWidth(int Index, bool header) const;

  std::unique_ptr<TListColumns> columns_;
  std::unique_ptr<TListItems> items_;
  TViewStyle viewStyle_ = vsIcon;
  bool multiSelect_ = false;
  DWORD exStyle_ = 0;
  bool hideSelection_ = true;
  bool showColumnHeaders_ = true;
  TCustomImageList *smallImages_ = nullptr;
  std::unique_ptr<TChangeLink> imageLink_;
  bool ownerData_ = false;
  bool ownerDraw_ = false;
  TSortType sortType_ = stNone;
  TBorderStyle borderStyle_ = bsSingle;
  HWND header_ = nullptr;
  int topIndex_ = 0;
  int scrollX_ = 0;
  int anchor_ = -1;
  // Owner data: the row count, per-row selection and the focused row.
  int dataCount_ = 0;
  std::vector<bool> dataSelected_;
  int dataFocus_ = -1;
  std::unique_ptr<TListItem> tempItem_;
  ScrollBarTracker vbar_, hbar_;
  ScrollBarMouse barMouse_{*this, [this] { LayOutBars(); }, vbar_, &hbar_};
  bool sorting_ = false;
};

class TListView : public TCustomListView {
 public:
  explicit TListView(TComponent *AOwner) : TCustomListView(AOwner) {}
};
