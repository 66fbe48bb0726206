// TComboBox: an edit field (csDropDown) or a field showing the chosen item
// (csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable) with a button
// that opens the list of items below it.
//
// The list is a popup window of the library's own: it opens below the box
// (above when the screen has no room below) with at most DropDownCount
// items, follows the mouse, and closes on a click of an item (the choice),
// on Enter, on Esc, on a click outside it, or when the box loses the focus.
// Notices go to the parent as WM_COMMAND and come back reflected:
// CBN_DROPDOWN fires OnDropDown before the list opens, CBN_CLOSEUP
// OnCloseUp, CBN_SELCHANGE (a choice by mouse or keys) OnClick and then
// OnSelect, or OnChange when OnSelect is not set; CBN_EDITCHANGE (typing)
// fires OnChange. Setting ItemIndex or Text from code fires nothing.
// Owner-drawn items come to the box as WM_DRAWITEM to its parent
// (CtlType ODT_COMBOBOX), reflected back as CN_DRAWITEM.
#pragma once

#include "platform/vcl/Edits.h"
#include "platform/vcl/ListBoxes.h"

// Combo box styles.
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;

// Combo box messages.
constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
constexpr UINT CB_SETITEMHEIGHT = 0x0153;
constexpr UINT CB_GETITEMHEIGHT = 0x0154;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
constexpr UINT CB_GETCOMBOBOXINFO = 0x0164;
constexpr LRESULT CB_ERR = -1;

// Combo box notices (the high word of WM_COMMAND wParam).
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_EDITUPDATE = 6;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

constexpr DWORD STATE_SYSTEM_PRESSED = 0x00000008;

// What CB_GETCOMBOBOXINFO fills: rcItem the field, rcButton the button
// (client coordinates), hwndItem the window that edits (the box itself for
// csDropDown, else null), hwndList the drop-down list's window.
struct COMBOBOXINFO {
  DWORD cbSize;
  RECT rcItem;
  RECT rcButton;
  DWORD stateButton;
  HWND hwndCombo;
  HWND hwndItem;
  HWND hwndList;
};
using PCOMBOBOXINFO = COMBOBOXINFO *;

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox;

// The drop-down list: a popup list box that never takes the focus; while it
// shows it has the mouse captured.
class TComboListBox : public TCustomListBox {
 public:
  explicit TComboListBox(TCustomComboBox *combo);
  bool CanFocus() const override { return false; }
  void Dispatch(void *Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
  HWND ParentWindow() const override;
  void OwnerDrawItem(DRAWITEMSTRUCT &dis) override;

 private:
  friend class TCustomComboBox;
  TCustomComboBox *combo_;
  bool onBar_ = false;  // the press went to the bar
};

class TCustomComboBox : public TCustomEdit {
  TStrings *GetItems() const;
  void SetItems(TStrings *v);
  int GetItemIndex() const;
  void SetItemIndex(int v);
  TComboBoxStyle GetStyle() const { return style_; }
  void SetStyle(TComboBoxStyle v);
  bool GetDroppedDown() const;
  void SetDroppedDown(bool v);
  int GetItemHeight() const;
  void SetItemHeight(int v);
  bool GetSorted() const;
  void SetSorted(bool v);

 public:
  explicit TCustomComboBox(TComponent *AOwner);
  ~TCustomComboBox() override;

  TProperty<TCustomComboBox, TStrings *, &TCustomComboBox::GetItems, &TCustomComboBox::SetItems> Items{this};
  TProperty<TCustomComboBox, int, &TCustomComboBox::GetItemIndex, &TCustomComboBox::SetItemIndex> ItemIndex{
      this};
  TProperty<TCustomComboBox, TComboBoxStyle, &TCustomComboBox::GetStyle, &TCustomComboBox::SetStyle> Style{
      this};
  TProperty<TCustomComboBox, bool, &TCustomComboBox::GetDroppedDown, &TCustomComboBox::SetDroppedDown>
      DroppedDown{this};
  TProperty<TCustomComboBox, int, &TCustomComboBox::GetItemHeight, &TCustomComboBox::SetItemHeight>
      ItemHeight{this};
  TProperty<TCustomComboBox, bool, &TCustomComboBox::GetSorted, &TCustomComboBox::SetSorted> Sorted{this};
  int DropDownCount = 8;
  TControlCanvas *const Canvas;

  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  void Clear();
  void AddItem(const AnsiString &Item, TObject *AObject);

  // A drop-down list shows its item's text.
  AnsiString GetText() const override;
  void SetText(const AnsiString &Value) override;
  void Dispatch(void *Message) override;
  void DefaultHandler(void *Message) override;

 protected:
  friend class TComboListBox;
  void CreateParams(TCreateParams &Params) override;
  void PaintWindow(HDC DC) override;
  RECT TextRect() const override;
  bool EditBitsInStyle() const override { return false; }
  void EditChanged(bool byUser) override;
  virtual void DrawItem(int Index, RECT Rect, TOwnerDrawState State);
  virtual void DropDown();
  virtual void CloseUp();
  virtual void Select();

 private:
  bool ListStyle() const { return style_ != csDropDown && style_ != csSimple; }
  bool OwnerDrawn() const { return style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable; }
  RECT ButtonRect() const;
  RECT FieldRect() const;
  void Notify(WORD code);
  void OpenList();
  // Closes the list; with `choose`, the item under the list's selection
  // becomes the box's (CBN_SELCHANGE when it changed).
  void CloseList(bool choose);
  // Makes an item the box's (text and selection); with `notify`,
  // CBN_SELCHANGE when it changed.
  void Choose(int Index, bool notify);
  bool ListKey(WORD key, bool alt);

  TComboListBox *list_;
  TComboBoxStyle style_ = csDropDown;
  int droppedIndex_ = -1;  // the selection when the list opened
  int droppedWidth_ = 0;
};

class TComboBox : public TCustomComboBox {
 public:
  explicit TComboBox(TComponent *AOwner) : TCustomComboBox(AOwner) {}
};
