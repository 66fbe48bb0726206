// List boxes: TCustomListBox and TListBox (strings with an object each,
// single, multiple or extended selection, sorting, owner drawing with fixed
// or variable item heights, several columns). TCheckListBox is in CheckLst.h.
//
// The items live in the control; Items and the LB_* messages work on the
// same list. Selection by the user (mouse, keys) is reported to the parent
// as WM_COMMAND / LBN_SELCHANGE, which comes back reflected (CN_COMMAND)
// and fires OnClick; a change from code (ItemIndex, LB_SETCURSEL) fires
// nothing. An owner-drawn item is drawn through WM_DRAWITEM to the parent,
// reflected back as CN_DRAWITEM, so a control that overrides WndProc can
// take it over. The bar shows when the items do not fit: vertical, or
// horizontal for several columns; it scrolls through WM_VSCROLL /
// WM_HSCROLL sent to the list box's own window.
#pragma once

#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScrollBars.h"
#include "platform/vcl/StdStrings.h"

// List box styles.
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_MULTICOLUMN = 0x0200;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;

// List box messages.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETCOLUMNWIDTH = 0x0195;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr UINT LB_ITEMFROMPOINT = 0x01A9;
constexpr LRESULT LB_ERR = -1;

// List box notices (the high word of WM_COMMAND wParam).
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;

// The state of an owner-drawn item, from the ODS_* bits.
enum TOwnerDrawStateKind {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odComboBoxEdit,
};
using TOwnerDrawState = TFlagSet<TOwnerDrawStateKind>;
// ODS_SELECTED ... ODS_COMBOBOXEDIT bits to the state.
TOwnerDrawState OwnerDrawState(UINT itemState);
// Draws one item of an owner-drawn list (a list box's or a combo box's): the
// canvas takes the item's DC, the control's font and colour (the highlight
// colours when selected); `draw` paints an item below `count`, any other
// rectangle is filled; then the focus rectangle and the DC is let go.
void DrawListItem(TCanvas *canvas, TFont *font, TColor color, const DRAWITEMSTRUCT &dis, int count,
                  const std::function<void(int, const RECT &, TOwnerDrawState)> &draw);
// Fills the background of a list control's window (a list box's, or a combo
// box's field): the DC takes the text and background colours, then the
// brush the parent answers to WM_CTLCOLORLISTBOX (which may change them)
// fills `r`, else a brush of `color`.
void FillListBackground(HDC dc, HWND window, RECT r, TColor textColor, TColor color);

using TDrawItemEvent =
    std::function<void(TWinControl *Control, int Index, const RECT &Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl *Control, int Index, int &Height)>;

using TBorderStyle = TFormBorderStyle;  // bsNone or bsSingle for controls

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class TCustomListBox;

// Items of a list box: the strings and objects the control holds.
class TListBoxStrings : public TStrings {
 public:
  explicit TListBoxStrings(TCustomListBox *box) : box_(box) {}
  int Add(const AnsiString &S) override;
  int AddObject(const AnsiString &S, TObject *AObject) override;
  void Insert(int Index, const AnsiString &S) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;

 protected:
  AnsiString Get(int Index) const override;
  void Put(int Index, const AnsiString &S) override;
  TObject *GetObject(int Index) const override;
  void PutObject(int Index, TObject *AObject) override;
  int GetCount() const override;
  bool IsSorted() const override;

 private:
  TCustomListBox *box_;
};

class TCustomListBox : public TWinControl {
 protected:
  struct Entry {
    AnsiString text;
    ULONG_PTR data = 0;
    bool selected = false;
    int state = 0;  // the check list box's TCheckBoxState
    bool enabled = true;
    int height = 0;  // measured height (variable style), 0 not yet
  };
  std::vector<Entry> items_data_;
  int GetCount() const { return static_cast<int>(items_data_.size()); }

 private:
  TStrings *GetItems() const { return items_; }
  void SetItems(TStrings *v) { items_->Assign(v); }
  int GetItemIndex() const;
  void SetItemIndex(int v);
  bool GetMultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool GetExtendedSelect() const { return extendedSelect_; }
  void SetExtendedSelect(bool v) { extendedSelect_ = v; }
  bool GetSorted() const { return sorted_; }
  void SetSorted(bool v);
  TListBoxStyle GetStyle() const { return style_; }
  void SetStyle(TListBoxStyle v);
  int GetItemHeight() const;
  void SetItemHeight(int v);
  int GetTopIndex() const { return topIndex_; }
  void SetTopIndex(int v);
  int GetColumns() const { return columns_; }
  void SetColumns(int v);
  int GetSelCount() const;
  bool GetSelected(int Index) const;
  void SetSelected(int Index, bool v);
  TBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);

 public:
  explicit TCustomListBox(TComponent *AOwner);
  ~TCustomListBox() override;

  TProperty<TCustomListBox, TStrings *, &TCustomListBox::GetItems, &TCustomListBox::SetItems> Items{this};
  // Single selection: the selected item (-1 none); several: the focused one.
  TProperty<TCustomListBox, int, &TCustomListBox::GetItemIndex, &TCustomListBox::SetItemIndex>
      ItemIndex{this};
  TProperty<TCustomListBox, bool, &TCustomListBox::GetMultiSelect, &TCustomListBox::SetMultiSelect>
      MultiSelect{this};
  // With MultiSelect: Shift and Ctrl extend the selection (else a click
  // toggles an item).
  TProperty<TCustomListBox, bool, &TCustomListBox::GetExtendedSelect,
            &TCustomListBox::SetExtendedSelect>
      ExtendedSelect{this};
  TProperty<TCustomListBox, bool, &TCustomListBox::GetSorted, &TCustomListBox::SetSorted> Sorted{this};
  TProperty<TCustomListBox, TListBoxStyle, &TCustomListBox::GetStyle, &TCustomListBox::SetStyle> Style{
      this};
  TProperty<TCustomListBox, int, &TCustomListBox::GetItemHeight, &TCustomListBox::SetItemHeight>
      ItemHeight{this};
  TProperty<TCustomListBox, int, &TCustomListBox::GetTopIndex, &TCustomListBox::SetTopIndex> TopIndex{
      this};
  // Several columns of equal width, filled top to bottom; 0 one column.
  TProperty<TCustomListBox, int, &TCustomListBox::GetColumns, &TCustomListBox::SetColumns> Columns{this};
  TReadProperty<TCustomListBox, int, &TCustomListBox::GetSelCount> SelCount{this};
  TReadProperty<TCustomListBox, int, &TCustomListBox::GetCount> Count{this};
  TIndexedProperty<TCustomListBox, int, bool, &TCustomListBox::GetSelected, &TCustomListBox::SetSelected>
      Selected{this};
  TProperty<TCustomListBox, TBorderStyle, &TCustomListBox::GetBorderStyle,
            &TCustomListBox::SetBorderStyle>
      BorderStyle{this};
  TControlCanvas *const Canvas;

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  void Clear();
  void AddItem(const AnsiString &Item, TObject *AObject) { items_->AddObject(Item, AObject); }
  void SelectAll();
  void ClearSelection();
  void DeleteSelected();
  // The item at a client point; -1 when none (Existing false: the count
  // for a point below the last item).
  int ItemAtPos(POINT Pos, bool Existing) const;
  RECT ItemRect(int Index) const;

  void Dispatch(void *Message) override;
  void DefaultHandler(void *Message) override;

 protected:
  friend class TListBoxStrings;


  void CreateParams(TCreateParams &Params) override;
  void PaintWindow(HDC DC) override;
  void BoundsChanged() override;
  void FontChanged() override;
  // The default drawing of an item (OnDrawItem when set, else the text on
  // the brush of the canvas).
  virtual void DrawItem(int Index, RECT Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int &Height);
  // A press on an item at a point of it (the check list box toggles there);
  // true when it used the press.
  virtual bool ItemPress(int, POINT) { return false; }
  virtual bool ItemKey(WORD) { return false; }
  // Owner drawing: the standard style draws itself in PaintWindow.
  bool OwnerDraw() const { return style_ != lbStandard; }
  // Hands an owner-drawn item to be drawn: WM_DRAWITEM to the parent,
  // which reflects it back as CN_DRAWITEM.
  virtual void OwnerDrawItem(DRAWITEMSTRUCT &dis);
  // Room left of each item's own drawing (the check list box's box).
  virtual int ItemIndent() const { return 0; }
  // The least height of an item of the standard style.
  virtual int MinItemHeight() const { return 1; }
  void InvalidateItem(int Index);
  void Select(int Index, bool shift, bool ctrl, bool byMouse);

 private:
  int InsertItem(int Index, const AnsiString &S, ULONG_PTR data);  // -1: sorted place / end
  void DeleteItem(int Index);
  void ResetContent();
  void SetCurSel(int Index);
  void SetCaret(int Index, bool scroll);
  int Height(int Index) const;
  RECT ListRect() const;  // the client area less the edge and the bar
  int RowsPerColumn() const;
  int VisibleCount() const;  // whole items shown from topIndex_
  int MaxTop() const;
  bool NeedsBar() const;
  void LayOutBar();
  void ScrollInView(int Index);
  void SelChanged();  // LBN_SELCHANGE to the parent
  void Scroll(WORD code, int pos);
  void Paint(HDC DC);
  // The steps of DefaultHandler, each for one group of messages; true when
  // the message was of its group and is answered.
  bool WindowMessage(TMessage &m);
  bool KeyMessage(TMessage &m);
  bool ScrollMessage(TMessage &m);
  bool ItemMessage(TMessage &m);
  bool SelectionMessage(TMessage &m);
  bool SearchMessage(TMessage &m);
  bool GeometryMessage(TMessage &m);
  // WM_KEYDOWN: the item keys first, then the keys that move the selection.
  void MoveByKey(WORD key);

  TListBoxStrings *items_;
  bool multiSelect_ = false;
  bool extendedSelect_ = true;
  bool sorted_ = false;
  TListBoxStyle style_ = lbStandard;
  int itemHeight_ = 16;
  int topIndex_ = 0;
  int columns_ = 0;
  int curSel_ = -1;  // single selection
  int caret_ = 0;    // the focused item
  int anchor_ = 0;   // where a Shift selection starts
  bool tracking_ = false;
  TBorderStyle borderStyle_ = bsSingle;
  ScrollBarTracker bar_;
  ScrollBarMouse barMouse_{*this, [this] { LayOutBar(); }, bar_};
};

class TListBox : public TCustomListBox {
 public:
  explicit TListBox(TComponent *AOwner) : TCustomListBox(AOwner) {}
};
