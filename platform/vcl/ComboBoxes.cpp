/*
 * Builds a combo box on the edit control, with a popup TComboListBox that holds the items and the
 * selection. Opening the list shows it as a topmost popup below or above the box and gives it the
 * mouse capture, so every click reaches the list until it closes. CloseList then either chooses
 * the item reached or puts back the selection from when it opened. Most CB_* messages are answered
 * by passing the matching LB_* message to the list. Notifications go as WM_COMMAND to a parent
 * control of the library, or as CN_COMMAND to the box, where Dispatch turns them into events.
 */
#include "platform/vcl/ComboBoxes.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Gbk.h"
#include "platform/vcl/ControlFrames.h"

// ------------------------------------------------------------ the list

TComboListBox::TComboListBox(TCustomComboBox *combo) : TCustomListBox(nullptr), combo_(combo) {
  // Has no owner and stays hidden until the box opens it; the combo box deletes it.
  Visible = false;
  TabStop = false;
  BorderStyle = bsNone;
}

void TComboListBox::CreateParams(TCreateParams &Params) {
  TCustomListBox::CreateParams(Params);
  // A popup rather than a child, so the list can reach past the form's edges; it is a topmost tool
  // window with a thin border in place of the client edge.
  Params.Style = (Params.Style & ~(WS_CHILD | WS_TABSTOP)) | WS_POPUP | WS_BORDER;
  Params.ExStyle = (Params.ExStyle & ~WS_EX_CLIENTEDGE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

HWND TComboListBox::ParentWindow() const {
  // Owned by the box's top-level window; null until the box has a window.
  return combo_->HandleAllocated() ? GetAncestor(combo_->Handle, GA_ROOT) : nullptr;
}

void TComboListBox::OwnerDrawItem(DRAWITEMSTRUCT &dis) {
  HWND box = combo_->Handle;
  // Rewritten so the item appears to come from the combo box: its control type, id and window.
  dis.CtlType = ODT_COMBOBOX;
  dis.CtlID = static_cast<UINT>(GetWindowLongPtrA(box, GWLP_ID));
  dis.hwndItem = box;
  HWND parent = GetParent(box);
  // A parent that is a control of the library gets WM_DRAWITEM; otherwise the box draws the item
  // through CN_DRAWITEM.
  if (parent && FindControl(parent))
    SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  else
    combo_->Perform(CN_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void TComboListBox::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
  RECT client = ClientRect();
  int f = StyleFrameWidth(handle_);
  InflateRect(&client, -f, -f);
  RECT items = client;
  // When the first item is narrower than the inner area, the part on its right is the scroll bar,
  // so items leaves it out.
  if (GetCount() > 0 && ItemRect(0).right < client.right) items.right = ItemRect(0).right;
  switch (m.Msg) {
    case WM_MOUSEMOVE:
      // While a press on the scroll bar is being tracked, moves go to the base list box.
      if (onBar_) break;
      if (PtInRect(&items, p)) {
        int i = ItemAtPos(p, true);
        // Hovering moves the list's selection; CloseList decides later whether it counts.
        if (i >= 0 && i != ItemIndex) Perform(LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The list holds the capture, so clicks anywhere arrive here: a press outside it closes the
      // list without choosing.
      if (!PtInRect(&client, p)) {
        combo_->CloseList(false);
        return;
      }
      if (!PtInRect(&items, p)) {
        // A press on the scroll bar goes to the base list box until the button comes up.
        onBar_ = true;
        break;
      }
      return;
    case WM_LBUTTONUP:
      if (onBar_) {
        onBar_ = false;
        TCustomListBox::Dispatch(Message);
        // The base may release the capture when the scroll bar is let go, so the open list takes
        // it back.
        if (Visible) SetCapture(handle_);
        return;
      }
      if (PtInRect(&items, p)) {
        int i = ItemAtPos(p, true);
        if (i >= 0) {
          Perform(LB_SETCURSEL, static_cast<WPARAM>(i), 0);
          // Only a release on an item chooses and closes; a release elsewhere leaves the list
          // open.
          combo_->CloseList(true);
        }
      }
      return;
    default:
      break;
  }
  TCustomListBox::Dispatch(Message);
}

// ------------------------------------------------------------ the box

TCustomComboBox::TCustomComboBox(TComponent *AOwner)
    : TCustomEdit(AOwner), Canvas(new TControlCanvas(this)), list_(new TComboListBox(this)) {
  SetBounds(0, 0, 145, 21);
  Cursor = crDefault;
  // The list's measuring event is passed on with the combo box as sender.
  list_->OnMeasureItem = [this](TWinControl *, int Index, int &H) {
    if (OnMeasureItem) OnMeasureItem(this, Index, H);
  };
}

TCustomComboBox::~TCustomComboBox() {
  // Freed before the list, so the capture is not left on a window that is gone.
  if (list_->HandleAllocated() && GetCapture() == list_->Handle) ReleaseCapture();
  delete list_;
  delete Canvas;
}

void TCustomComboBox::CreateParams(TCreateParams &Params) {
  TCustomEdit::CreateParams(Params);
  // Clearing the low word drops the edit's own style bits before the CBS_* ones go in.
  Params.Style &= 0xFFFF0000u;  // the low word is the class's own: CBS_* here
  switch (style_) {
    case csDropDown: Params.Style |= CBS_DROPDOWN | CBS_AUTOHSCROLL; break;
    case csSimple: Params.Style |= CBS_SIMPLE | CBS_AUTOHSCROLL; break;
    case csDropDownList: Params.Style |= CBS_DROPDOWNLIST; break;
    case csOwnerDrawFixed: Params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED; break;
    case csOwnerDrawVariable: Params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE; break;
  }
  if (list_->Sorted) Params.Style |= CBS_SORT;
}

TStrings *TCustomComboBox::GetItems() const { return list_->Items; }
void TCustomComboBox::SetItems(TStrings *v) { list_->Items->Assign(v); }
int TCustomComboBox::GetItemIndex() const { return list_->ItemIndex; }
bool TCustomComboBox::GetSorted() const { return list_->Sorted; }
void TCustomComboBox::SetSorted(bool v) { list_->Sorted = v; }
int TCustomComboBox::GetItemHeight() const { return list_->ItemHeight; }

void TCustomComboBox::SetItemHeight(int v) {
  list_->ItemHeight = v;
  Invalidate();
}

void TCustomComboBox::SetStyle(TComboBoxStyle v) {
  if (v == style_) return;
  style_ = v;
  // Owner-drawn combo styles make the list owner-drawn too, so its items come back through
  // OwnerDrawItem.
  list_->Style = v == csOwnerDrawFixed ? lbOwnerDrawFixed : v == csOwnerDrawVariable ? lbOwnerDrawVariable : lbStandard;
  Cursor = crDefault;
  Invalidate();
}

void TCustomComboBox::Clear() {
  list_->Items->Clear();
  TCustomEdit::SetText("");
  Invalidate();
}

void TCustomComboBox::AddItem(const AnsiString &Item, TObject *AObject) { list_->Items->AddObject(Item, AObject); }

void TCustomComboBox::SetItemIndex(int v) {
  // Out of range clears the selection: with 3 items, 5 becomes -1, and an editable box's text is
  // emptied.
  if (v < -1 || v >= list_->Items->Count) v = -1;
  list_->Perform(LB_SETCURSEL, static_cast<WPARAM>(v), 0);
  if (!ListStyle()) TCustomEdit::SetText(v >= 0 ? list_->Items->Strings[v] : AnsiString());
  Invalidate();
}

AnsiString TCustomComboBox::GetText() const {
  // A list style has no text of its own: its text is the selected item, or empty.
  if (!ListStyle()) return TCustomEdit::GetText();
  int i = list_->ItemIndex;
  return i >= 0 && i < list_->Items->Count ? static_cast<AnsiString>(list_->Items->Strings[i]) : AnsiString();
}

void TCustomComboBox::SetText(const AnsiString &Value) {
  int i = list_->Items->IndexOf(Value);
  if (ListStyle()) {
    // Text that matches no item is ignored in list styles.
    if (i >= 0) SetItemIndex(i);
    return;
  }
  TCustomEdit::SetText(Value);
  // An editable box keeps any text; the selection follows an exact match and is cleared with -1
  // when there is none.
  list_->Perform(LB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

bool TCustomComboBox::GetDroppedDown() const { return list_->HandleAllocated() && list_->Visible; }

void TCustomComboBox::SetDroppedDown(bool v) {
  if (v) OpenList();
  else CloseList(false);
}

void TCustomComboBox::Notify(WORD code) {
  HWND parent = handle_ ? GetParent(handle_) : nullptr;
  auto id = handle_ ? static_cast<WORD>(GetWindowLongPtrA(handle_, GWLP_ID)) : 0;
  if (parent && FindControl(parent))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(handle_));
  else
    Perform(CN_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(handle_));
}

void TCustomComboBox::EditChanged(bool byUser) {
  if (!byUser) return;
  // When typing changes the text, the selection follows it to a matching item or is cleared.
  list_->Perform(LB_SETCURSEL, static_cast<WPARAM>(list_->Items->IndexOf(GetText())), 0);
  Notify(CBN_EDITCHANGE);
}

void TCustomComboBox::Choose(int Index, bool notify) {
  list_->Perform(LB_SETCURSEL, static_cast<WPARAM>(Index), 0);
  if (!ListStyle()) {
    TCustomEdit::SetText(Index >= 0 ? list_->Items->Strings[Index] : AnsiString());
    // An editable box takes the item's text with all of it selected.
    SelectAll();
  }
  Invalidate();
  if (notify) Notify(CBN_SELCHANGE);
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::Select() {
  // OnSelect, when set, takes the place of OnChange.
  if (OnSelect) OnSelect(this);
  else Change();
}

void TCustomComboBox::OpenList() {
  if (GetDroppedDown() || !handle_) return;
  Notify(CBN_DROPDOWN);  // OnDropDown may fill the items first
  // Kept so that closing without a choice can put the selection back.
  droppedIndex_ = list_->ItemIndex;
  list_->Font = Font;
  int n = list_->Items->Count;
  // An empty list still gets one row; with 20 items and DropDownCount 8, the list is 8 rows, 8 *
  // ItemHeight + 2 pixels high.
  int rows = std::clamp(n, 1, std::max(DropDownCount, 1));
  int h = 0;
  if (style_ == csOwnerDrawVariable) {
    // For variable heights, the sum of the first rows items, or ItemHeight when there are none.
    for (int i = 0; i < rows && i < n; ++i) h += list_->ItemRect(i).bottom - list_->ItemRect(i).top;
    if (h == 0) h = list_->ItemHeight;
  } else {
    h = rows * list_->ItemHeight;
  }
  h += 2;  // the border
  POINT below = ClientToScreen(POINT{0, height_});
  int y = below.y;
  // A list that would pass the bottom of the screen opens above the box instead.
  if (y + h > GetSystemMetrics(SM_CYSCREEN)) y = ClientToScreen(POINT{0, 0}).y - h;
  // At least as wide as the box, wider when a dropped width is set.
  list_->SetBounds(below.x, y, std::max(width_, droppedWidth_), h);
  list_->HandleNeeded();
  int sel = list_->ItemIndex;
  // Keeps the selection in view on the last row: selection 10 with 8 rows shows items 3 to 10.
  list_->TopIndex = sel >= rows ? sel - rows + 1 : 0;
  list_->Visible = true;
  // The capture lets the list see the click outside it that closes it.
  SetCapture(list_->Handle);
  Invalidate();
}

void TCustomComboBox::CloseList(bool choose) {
  if (!GetDroppedDown()) return;
  // Read before hiding, since it holds the item the mouse or keys moved to.
  int i = list_->ItemIndex;
  list_->Visible = false;
  if (GetCapture() == list_->Handle) ReleaseCapture();
  Invalidate();
  Notify(CBN_CLOSEUP);
  // Choose and CBN_SELCHANGE run only for an item that differs from the one selected at opening;
  // otherwise the hover selection is undone.
  if (choose && i >= 0 && i != droppedIndex_) {
    Choose(i, true);
  } else {
    list_->Perform(LB_SETCURSEL, static_cast<WPARAM>(droppedIndex_), 0);
  }
}

bool TCustomComboBox::ListKey(WORD key, bool alt) {
  bool dropped = GetDroppedDown();
  // F4 alone, or Alt with Up or Down, opens or closes the list; closing this way chooses.
  if ((key == VK_F4 && !alt) || (alt && (key == VK_DOWN || key == VK_UP))) {
    if (dropped) CloseList(true);
    else OpenList();
    return true;
  }
  if (alt) return false;
  if (dropped && key == VK_RETURN) {
    CloseList(true);
    return true;
  }
  if (dropped && key == VK_ESCAPE) {
    CloseList(false);
    return true;
  }
  int n = list_->Items->Count, cur = list_->ItemIndex, target;
  // A page is one less than the visible rows, never below 1: DropDownCount 8 with 20 items gives
  // 7.
  int page = std::max(1, std::min(DropDownCount, n) - 1);
  switch (key) {
    case VK_UP: target = cur - 1; break;
    case VK_DOWN: target = cur + 1; break;
    case VK_PRIOR: target = cur - page; break;
    case VK_NEXT: target = cur + page; break;
    case VK_HOME:
      // An editable, closed box leaves Home and End to the edit's caret.
      if (!ListStyle() && !dropped) return false;
      target = 0;
      break;
    case VK_END:
      if (!ListStyle() && !dropped) return false;
      target = n - 1;
      break;
    default: return false;
  }
  // Keys meant for the list are taken even when it is empty.
  if (n == 0) return true;
  // With no selection, Up and Page Up go to the first item, and Down goes to item 0 as -1 + 1.
  if (cur < 0) target = key == VK_UP || key == VK_PRIOR ? 0 : std::max(target, 0);
  target = std::clamp(target, 0, n - 1);
  if (target != cur) {
    Choose(target, true);
    // Moved along, so that closing either way keeps the keyboard choice without notifying it a
    // second time.
    if (dropped) droppedIndex_ = target;
  }
  return true;
}

// ------------------------------------------------------------ geometry and painting

RECT TCustomComboBox::ButtonRect() const {
  RECT r = ClientRect();
  int f = StyleFrameWidth(handle_);
  InflateRect(&r, -f, -f);
  // The button is a scroll bar's width at the right inside the frame, never starting left of the
  // frame.
  r.left = std::max(r.left, r.right - GetSystemMetrics(SM_CXVSCROLL));
  return r;
}

RECT TCustomComboBox::FieldRect() const {
  RECT r = ClientRect();
  int f = StyleFrameWidth(handle_);
  InflateRect(&r, -f, -f);
  r.right = ButtonRect().left;
  // One pixel inside the area left of the button, and never of negative size.
  InflateRect(&r, -1, -1);
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

RECT TCustomComboBox::TextRect() const {
  RECT r = TCustomEdit::TextRect();
  r.right = std::min(r.right, ButtonRect().left - 1);
  if (r.right < r.left) r.right = r.left;
  return r;
}

void TCustomComboBox::DrawItem(int Index, RECT Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    // OnDrawItem replaces the default drawing entirely.
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  Canvas->FillRect(Rect);
  if (Index >= 0 && Index < list_->Items->Count) Canvas->TextOut(Rect.left + 2, Rect.top, list_->Items->Strings[Index]);
}

void TCustomComboBox::PaintWindow(HDC DC) {
  bool enabled = Enabled;
  if (!ListStyle()) {
    // Editable styles paint as the edit, and only the arrow button is added.
    TCustomEdit::PaintWindow(DC);
  } else {
    RECT inner = handle_ ? PaintStyleFrame(DC, handle_, ClientRect()) : ClientRect();
    FillListBackground(DC, handle_, inner, Font->Color, Color);
    HWND parent = handle_ ? GetParent(handle_) : nullptr;
    COLORREF text = GetTextColor(DC);
    RECT field = FieldRect();
    bool focused = handle_ && GetFocus() == handle_;
    // The field is highlighted only while focused and closed; while the list is open, the list
    // shows the selection.
    bool lit = focused && !GetDroppedDown();
    int index = list_->ItemIndex;
    if (OwnerDrawn()) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_COMBOBOX;
      dis.CtlID = static_cast<UINT>(GetWindowLongPtrA(handle_, GWLP_ID));
      dis.itemID = static_cast<UINT>(index);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = ODS_COMBOBOXEDIT | (lit ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      dis.hwndItem = handle_;
      dis.hDC = DC;
      dis.rcItem = field;
      dis.itemData = index >= 0 ? reinterpret_cast<ULONG_PTR>(static_cast<TObject *>(list_->Items->Objects[index])) : 0;
      // The handler may change the DC, so restoring it keeps the arrow button's drawing
      // unaffected.
      int saved = SaveDC(DC);
      if (parent && FindControl(parent)) SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      else Perform(CN_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      RestoreDC(DC, saved);
    } else {
      if (lit) {
        HBRUSH hb = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        FillRect(DC, &field, hb);
        DeleteObject(reinterpret_cast<HGDIOBJ>(hb));
      }
      if (index >= 0) {
        AnsiString s = list_->Items->Strings[index];
        int saved = SaveDC(DC);
        SelectObject(DC, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(Font->Handle)));
        SetBkMode(DC, TRANSPARENT);
        SetTextColor(DC, !enabled ? GetSysColor(COLOR_GRAYTEXT) : lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        RECT tr = field;
        tr.left += 2;
        DrawTextA(DC, s.c_str(), static_cast<int>(s.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        RestoreDC(DC, saved);
      }
      if (lit) DrawFocusRect(DC, &field);
    }
  }
  // The arrow is drawn pressed while the list is open.
  PaintArrowButton(DC, ButtonRect(), true, true, enabled, GetDroppedDown());
}

// ------------------------------------------------------------ messages

void TCustomComboBox::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      RECT b = ButtonRect();
      // An editable box opens only on a press on the button; elsewhere the edit handles the press.
      if (!ListStyle() && !PtInRect(&b, p)) break;
      if (CanFocus() && !Focused()) SetFocus();
      if (GetDroppedDown()) CloseList(false);
      else OpenList();
      return;
    }
    case CN_COMMAND:
      switch (HIWORD(m.WParam)) {
        case CBN_SELCHANGE:
          // A selection change fires OnClick, then OnSelect or OnChange.
          Click();
          Select();
          break;
        case CBN_EDITCHANGE: Change(); break;
        case CBN_DROPDOWN: DropDown(); break;
        case CBN_CLOSEUP: CloseUp(); break;
        default: break;
      }
      return;
    case CN_DRAWITEM: {
      auto *dis = reinterpret_cast<DRAWITEMSTRUCT *>(m.LParam);
      if (!dis) return;
      DrawListItem(Canvas, Font, Color, *dis, list_->Items->Count,
                   [this](int index, const RECT &r, TOwnerDrawState state) { DrawItem(index, r, state); });
      m.Result = TRUE;
      return;
    }
    default:
      break;
  }
  TCustomEdit::Dispatch(Message);
}

void TCustomComboBox::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  // Signed, so an index of -1 passed in WParam stays -1.
  auto index = static_cast<int>(static_cast<INT_PTR>(m.WParam));
  bool list = ListStyle();
  switch (m.Msg) {
    case WM_GETDLGCODE:
      if (list) m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      else TCustomEdit::DefaultHandler(Message);
      // While open, the box asks for every key, so Enter and Escape reach it.
      if (GetDroppedDown()) m.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (ListKey(static_cast<WORD>(m.WParam), m.Msg == WM_SYSKEYDOWN)) return;
      if (list || m.Msg == WM_SYSKEYDOWN) break;
      TCustomEdit::DefaultHandler(Message);
      return;
    case WM_CHAR: {
      auto c = static_cast<unsigned char>(m.WParam);
      // Enter and Escape were handled as keys, so their characters are dropped.
      if (c == '\r' || c == 0x1B) return;
      if (!list) {
        TCustomEdit::DefaultHandler(Message);
        return;
      }
      int n = list_->Items->Count, start = list_->ItemIndex;
      // Control characters, space and an empty list pick nothing.
      if (c <= ' ' || n == 0) return;
      for (int k = 1; k <= n; ++k) {
        // The search starts after the selection and wraps: with Apple, Bob and Avocado, Apple
        // selected and 'a' typed, Avocado is chosen; with no selection it starts at item 0.
        int i = (start + k + n) % n;
        AnsiString t = list_->Items->Strings[i];
        if (!t.empty() && CompareText(t.substr(0, 1), AnsiString(1, static_cast<char>(c))) == 0) {
          if (i != start) Choose(i, true);
          return;
        }
      }
      return;
    }
    case WM_SETFOCUS:
      if (list) {
        Invalidate();
        return;
      }
      break;
    case WM_KILLFOCUS:
      // Losing focus closes an open list without choosing.
      CloseList(false);
      if (list) {
        Invalidate();
        return;
      }
      break;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (list) {
        AnsiString s = GetText();
        if (m.Msg == WM_GETTEXTLENGTH) {
          m.Result = static_cast<LRESULT>(s.size());
          return;
        }
        auto *buf = reinterpret_cast<char *>(m.LParam);
        // A null or zero-length buffer gets nothing and the answer 0.
        if (!buf || m.WParam == 0) {
          m.Result = 0;
          return;
        }
        m.Result = static_cast<LRESULT>(GbkCopyToBuffer(s, buf, static_cast<size_t>(m.WParam)));
        return;
      }
      break;
    case CB_ADDSTRING: m.Result = list_->Perform(LB_ADDSTRING, 0, m.LParam); return;
    case CB_INSERTSTRING: m.Result = list_->Perform(LB_INSERTSTRING, m.WParam, m.LParam); return;
    case CB_DELETESTRING: m.Result = list_->Perform(LB_DELETESTRING, m.WParam, 0); return;
    case CB_RESETCONTENT:
      list_->Perform(LB_RESETCONTENT, 0, 0);
      if (!list) TCustomEdit::SetText("");
      Invalidate();
      return;
    case CB_GETCOUNT: m.Result = list_->Perform(LB_GETCOUNT, 0, 0); return;
    case CB_GETCURSEL: m.Result = list_->Perform(LB_GETCURSEL, 0, 0); return;
    case CB_SETCURSEL:
      SetItemIndex(index);
      // CB_ERR for -1 or an index out of range; both clear the selection.
      m.Result = index >= 0 && index < list_->Items->Count ? index : CB_ERR;
      return;
    case CB_GETLBTEXT: m.Result = list_->Perform(LB_GETTEXT, m.WParam, m.LParam); return;
    case CB_GETLBTEXTLEN: m.Result = list_->Perform(LB_GETTEXTLEN, m.WParam, 0); return;
    case CB_FINDSTRING: m.Result = list_->Perform(LB_FINDSTRING, m.WParam, m.LParam); return;
    case CB_FINDSTRINGEXACT: m.Result = list_->Perform(LB_FINDSTRINGEXACT, m.WParam, m.LParam); return;
    case CB_SELECTSTRING: {
      LRESULT i = list_->Perform(LB_FINDSTRING, m.WParam, m.LParam);
      // A prefix match is selected without a notification.
      if (i >= 0) Choose(static_cast<int>(i), false);
      m.Result = i;
      return;
    }
    case CB_GETITEMDATA: m.Result = list_->Perform(LB_GETITEMDATA, m.WParam, 0); return;
    case CB_SETITEMDATA: m.Result = list_->Perform(LB_SETITEMDATA, m.WParam, m.LParam); return;
    case CB_SHOWDROPDOWN:
      SetDroppedDown(m.WParam != 0);
      m.Result = TRUE;
      return;
    case CB_GETDROPPEDSTATE: m.Result = GetDroppedDown(); return;
    case CB_GETITEMHEIGHT:
      // Index -1 asks for the height of the field rather than of an item.
      m.Result = index == -1 ? static_cast<LRESULT>(FieldRect().bottom - FieldRect().top)
                             : list_->Perform(LB_GETITEMHEIGHT, m.WParam, 0);
      return;
    case CB_SETITEMHEIGHT:
      // The field's height is not stored; only a repaint follows.
      if (index != -1) list_->Perform(LB_SETITEMHEIGHT, m.WParam, m.LParam);
      Invalidate();
      return;
    case CB_LIMITTEXT: {
      TMessage q{EM_LIMITTEXT, m.WParam, 0, 0};
      TCustomEdit::DefaultHandler(&q);
      m.Result = TRUE;
      return;
    }
    case CB_GETEDITSEL: {
      TMessage q{EM_GETSEL, m.WParam, m.LParam, 0};
      TCustomEdit::DefaultHandler(&q);
      // List styles have no edit selection.
      m.Result = list ? CB_ERR : q.Result;
      return;
    }
    case CB_SETEDITSEL: {
      if (list) {
        m.Result = CB_ERR;
        return;
      }
      // The positions are signed words, so a word holding -1 stays -1.
      auto a = static_cast<SHORT>(LOWORD(m.LParam)), b = static_cast<SHORT>(HIWORD(m.LParam));
      TMessage q{EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(a)), static_cast<LPARAM>(b), 0};
      TCustomEdit::DefaultHandler(&q);
      m.Result = TRUE;
      return;
    }
    case CB_GETDROPPEDCONTROLRECT:
      if (m.LParam) {
        RECT r{};
        // A zero rectangle while the list has no window.
        if (list_->HandleAllocated()) GetWindowRect(list_->Handle, &r);
        *reinterpret_cast<RECT *>(m.LParam) = r;
      }
      m.Result = TRUE;
      return;
    case CB_GETDROPPEDWIDTH: m.Result = std::max(width_, droppedWidth_); return;
    case CB_SETDROPPEDWIDTH:
      droppedWidth_ = index;
      // The answer is the width the list opens with, never narrower than the box.
      m.Result = std::max(width_, droppedWidth_);
      return;
    case CB_GETCOMBOBOXINFO: {
      auto *info = reinterpret_cast<COMBOBOXINFO *>(m.LParam);
      if (!info) return;
      info->rcItem = FieldRect();
      info->rcButton = ButtonRect();
      info->stateButton = GetDroppedDown() ? STATE_SYSTEM_PRESSED : 0;
      info->hwndCombo = handle_;
      // List styles have no edit window.
      info->hwndItem = list ? nullptr : handle_;
      info->hwndList = list_->Handle;
      m.Result = TRUE;
      return;
    }
    default:
      // A box that only shows its item is no edit: the edit messages get
      // the default answer.
      if (list && m.Msg >= EM_GETSEL && m.Msg <= EM_CHARFROMPOS) {
        TWinControl::DefaultHandler(Message);
        return;
      }
      break;
  }
  TCustomEdit::DefaultHandler(Message);
}
