// Menu items, menus and popup menus on the window layer's menus.
#include "platform/vcl/Menus.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"

namespace {

// --- Shortcut texts --------------------------------------------------------

struct KeyName {
  WORD key;
  const char *name;
};

// Names for the keys that are neither letters, digits nor F1 to F12; KeyText searches it last, and
// a key missing here gets empty text, so ShortCutToText yields nothing for it and TextToShortCut
// can never produce it.
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},     {VK_RETURN, "Enter"},  {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},     {VK_END, "End"},
    {VK_HOME, "Home"},   {VK_LEFT, "Left"},   {VK_UP, "Up"},         {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},   {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},
};

// Digits and capital letters have virtual-key codes equal to their characters, so they stand for
// themselves; F-keys are numbered from VK_F1, e.g. VK_F1 + 4 gives "F5".
AnsiString KeyText(WORD key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    return AnsiString(1, static_cast<char>(key));
  if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
  for (const KeyName &k : kKeyNames)
    if (k.key == key) return k.name;
  return "";
}

// --- The owner window of popup menus ----------------------------------------

// What a shown popup maps back to its items: submenu handles to the item
// they open from, and the items shown (item data of owner-drawn entries).
struct PopupBuild {
  // Set to null by ~TMenu when the shown menu dies during tracking, so Popup and the exception
  // handler check it before use.
  TMenu *menu = nullptr;
  // Filled by BuildPopupMenu and read on WM_INITMENUPOPUP; entries go when a menu is rebuilt or
  // their item is destroyed.
  std::map<HMENU, TMenuItem *> subs;
  // Every item placed into the shown menus; item destructors erase themselves, so membership here
  // means the pointer kept as item data still points at a live item.
  std::set<TMenuItem *> items;
};

// Points at a local of TPopupMenu::Popup and is reset to null before the chosen item is clicked,
// so a click handler may open another popup.
PopupBuild *g_build = nullptr;  // the popup being shown (the GUI thread's)

// The canvas the drawing events get, over the DC of the moment; it lets
// the DC go when the event ends, also by an exception.
class MenuCanvas {
 public:
  explicit MenuCanvas(HDC dc) { Shared()->Handle = dc; }
  ~MenuCanvas() { Shared()->Handle = nullptr; }
  MenuCanvas(const MenuCanvas &) = delete;
  MenuCanvas &operator=(const MenuCanvas &) = delete;
  TCanvas *get() const { return Shared(); }

 private:
  // Created on first use and never freed; every MenuCanvas attaches its DC to this one object.
  static TCanvas *Shared() {
    static TCanvas *canvas = new TCanvas;
    return canvas;
  }
};

// The default size comes from the caption measured in the default GUI font on a screen DC, and
// OnMeasureItem may change both values by reference; e.g. a 60x13 caption gives width 100 and
// height max(17, 17) = 17, and a handler that sets height to -5 yields itemHeight 0.
void MeasureItem(TMenuItem *item, MEASUREITEMSTRUCT &mis) {
  HDC dc = GetDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE sz{0, 0};
  // Hotkey markers are stripped so they add no width; "&&" counts as one character.
  AnsiString text = item->IsLine() ? AnsiString() : StripHotkey(item->Caption);
  if (!text.empty()) GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &sz);
  int width = sz.cx + 40, height = item->IsLine() ? 9 : std::max<int>(17, sz.cy + 4);
  if (item->OnMeasureItem) {
    // The canvas lives only inside this block, so it has let go of the DC before ReleaseDC runs.
    MenuCanvas canvas(dc);
    item->OnMeasureItem(item, canvas.get(), width, height);
  }
  ReleaseDC(nullptr, dc);
  mis.itemWidth = static_cast<UINT>(std::max(width, 0));
  mis.itemHeight = static_cast<UINT>(std::max(height, 0));
}

// The default picture of an owner-drawn item: the classic one.
void DefaultDrawItem(TMenuItem *item, HDC dc, const RECT &r, bool selected) {
  // A separator is two one-pixel rows centred in the rectangle, shadow above highlight; e.g. top 0
  // and bottom 9 give y = 3, so rows 3 and 4.
  if (item->IsLine()) {
    int y = (r.top + r.bottom) / 2 - 1;
    RECT dark{r.left + 1, y, r.right - 1, y + 1}, light{r.left + 1, y + 1, r.right - 1, y + 2};
    FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
    FillRect(dc, &dark, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    return;
  }
  FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  SetBkMode(dc, TRANSPARENT);
  // Disabled wins over selected: a selected disabled item keeps grey text on the highlight colour.
  SetTextColor(dc, GetSysColor(!item->Enabled ? COLOR_GRAYTEXT
                                              : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  RECT tr{r.left + 20, r.top, r.right - 4, r.bottom};
  // Without DT_NOPREFIX, DrawTextA underlines the character after a single '&' and draws "&&" as
  // one '&'.
  DrawTextA(dc, item->Caption.c_str(), static_cast<int>(item->Caption.size()), &tr,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

void DrawItem(TMenuItem *item, DRAWITEMSTRUCT &dis) {
  // SaveDC and RestoreDC bracket the drawing so fonts, colours or modes a handler sets on the DC
  // are undone before the system uses it again.
  int saved = SaveDC(dis.hDC);
  bool selected = (dis.itemState & ODS_SELECTED) != 0;
  // OnAdvancedDrawItem takes precedence; when both are set, OnDrawItem does not run.
  if (item->OnAdvancedDrawItem || item->OnDrawItem) {
    MenuCanvas canvas(dis.hDC);
    if (item->OnAdvancedDrawItem)
      item->OnAdvancedDrawItem(item, canvas.get(), dis.rcItem, OwnerDrawState(dis.itemState));
    else
      item->OnDrawItem(item, canvas.get(), dis.rcItem, selected);
  } else {
    DefaultDrawItem(item, dis.hDC, dis.rcItem, selected);
  }
  RestoreDC(dis.hDC, saved);
}

// Item data is a raw pointer; it is handed out only while it is in the current popup's item set,
// so messages outside a popup or for a destroyed item give null.
TMenuItem *LiveItem(ULONG_PTR data) {
  auto *item = reinterpret_cast<TMenuItem *>(data);
  return g_build != nullptr && g_build->items.count(item) ? item : nullptr;
}

LRESULT OwnerMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Sent before a submenu opens: the item's Click lets its handler change its children, then the
    // submenu is rebuilt from the current children; the second check is needed because the handler
    // may have destroyed the item or ended the popup.
    case WM_INITMENUPOPUP: {
      if (g_build == nullptr) return 0;
      auto f = g_build->subs.find(reinterpret_cast<HMENU>(wParam));
      if (f == g_build->subs.end()) return 0;
      TMenuItem *item = f->second;
      item->Click();  // the handler may fill the submenu
      if (g_build != nullptr && g_build->items.count(item))
        BuildPopupMenu(reinterpret_cast<HMENU>(wParam), item, g_build->menu);
      return 0;
    }
    case WM_MEASUREITEM: {
      auto *mis = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
      // TRUE is returned even when the item is not found, and the structure is then left as the
      // system filled it.
      if (mis != nullptr && mis->CtlType == ODT_MENU)
        if (TMenuItem *item = LiveItem(mis->itemData)) MeasureItem(item, *mis);
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto *dis = reinterpret_cast<DRAWITEMSTRUCT *>(lParam);
      if (dis != nullptr && dis->CtlType == ODT_MENU)
        if (TMenuItem *item = LiveItem(dis->itemData)) DrawItem(item, *dis);
      return TRUE;
    }
    default: return DefWindowProcA(wnd, msg, wParam, lParam);
  }
}

// The menu events run inside the window layer's menu loop: what they throw
// is reported here, as the controls' window procedure does.
LRESULT OwnerWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Exceptions from the menu events stop here and 0 is returned, so none unwinds through the
  // system's menu loop.
  try {
    return OwnerMessage(wnd, msg, wParam, lParam);
  } catch (...) {
    if (ControlsExceptionHandler) {
      ControlsExceptionHandler(g_build != nullptr ? g_build->menu : nullptr);
    } else {
      // Rethrowing inside a nested try recovers the exception's type, so a std::exception can have
      // its message printed.
      try {
        throw;
      } catch (const std::exception &e) {
        std::fprintf(stderr, "unhandled exception in a menu handler: %s\n", e.what());
      } catch (...) {
        std::fprintf(stderr, "unhandled exception in a menu handler\n");
      }
    }
    return 0;
  }
}

// One hidden owner window per thread, made again if it was destroyed; the class is registered once
// per process, and if that fails CreateWindowExA returns null, on which Popup gives up.
HWND OwnerWindow() {
  thread_local HWND wnd = nullptr;
  if (wnd != nullptr && IsWindow(wnd)) return wnd;
  static bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = OwnerWndProc;
    wc.lpszClassName = "TPopupMenuOwner";
    return RegisterClassExA(&wc) != 0;
  }();
  (void)registered;
  wnd = CreateWindowExA(WS_EX_TOOLWINDOW, "TPopupMenuOwner", "", WS_POPUP, 0, 0, 0, 0, nullptr,
                        nullptr, nullptr, nullptr);
  return wnd;
}

// An item is owner-drawn if its menu is OwnerDraw or any of its own drawing or measuring events is
// set; with only OnMeasureItem set, DefaultDrawItem paints it.
bool ItemOwnerDrawn(const TMenuItem *item, const TMenu *menu) {
  return (menu != nullptr && menu->OwnerDraw) || item->OnDrawItem || item->OnAdvancedDrawItem ||
         item->OnMeasureItem;
}

// The item and its parents are visible and enabled.
bool Reachable(const TMenuItem *item) {
  // A shortcut on an item under a hidden or disabled parent does not fire.
  for (const TMenuItem *i = item; i != nullptr; i = i->Parent)
    if (!i->Visible || !i->Enabled) return false;
  return true;
}

// Depth first: each item is tested before its children, and an earlier sibling's whole subtree
// before a later sibling; the first reachable match wins.
TMenuItem *FindShortCut(TMenuItem *parent, TShortCut sc) {
  for (int i = 0; i < parent->Count; ++i) {
    TMenuItem *item = parent->Items[i];
    if (item->ShortCut == sc && Reachable(item)) return item;
    if (TMenuItem *found = FindShortCut(item, sc)) return found;
  }
  return nullptr;
}

// Command ids of the items: 16 bits (the low word of WM_COMMAND), each in
// use by one item at a time, handed out round the pool.
class CommandPool {
 public:
  // Scans at most the whole pool once from the cursor, wrapping from kLast to kFirst; the cursor
  // moves past every id looked at, so a freed id is not reused at once, e.g. with 100 and 101
  // taken and 100 given back, the next Take returns 102.
  UINT Take() {
    for (UINT n = 0; n < kLast - kFirst + 1; ++n) {
      UINT id = next_;
      next_ = next_ == kLast ? kFirst : next_ + 1;
      if (used_.insert(id).second) return id;
    }
    return 0;  // every id in use
  }
  // Giving back an id not in use, including 0, changes nothing.
  void Give(UINT id) { used_.erase(id); }

 private:
  static constexpr UINT kFirst = 100, kLast = 0xFFFF;
  std::set<UINT> used_;
  UINT next_ = kFirst;
};

// Created on first use and never freed.
CommandPool &Commands() {
  static CommandPool *pool = new CommandPool;
  return *pool;
}

// PopupComponent is set before Popup, so OnPopup and the click handlers can read which control
// asked for the menu.
void ShowControlPopup(TControl *Control, TPopupMenu *Menu, POINT ScreenPos) {
  if (Menu == nullptr || !Menu->AutoPopup) return;
  Menu->PopupComponent = Control;
  Menu->Popup(ScreenPos.x, ScreenPos.y);
}

}  // namespace

// --- Shortcuts ----------------------------------------------------------------

TShortCut ShortCut(WORD Key, TShiftState Shift) {
  // The modifier bits lie above the low byte, so a key with any high-byte bit cannot be encoded
  // and yields scNone; e.g. 'S' (0x53) with Ctrl gives 0x53 | scCtrl.
  if (Key & 0xFF00) return scNone;
  TShortCut sc = Key;
  if (Shift.Contains(ssShift)) sc |= scShift;
  if (Shift.Contains(ssCtrl)) sc |= scCtrl;
  if (Shift.Contains(ssAlt)) sc |= scAlt;
  return sc;
}

void ShortCutToKey(TShortCut ShortCut, WORD &Key, TShiftState &Shift) {
  // Shift is rebuilt from empty, so what the caller passed in is discarded.
  Key = ShortCut & 0xFF;
  Shift = TShiftState();
  if (ShortCut & scShift) Shift << ssShift;
  if (ShortCut & scCtrl) Shift << ssCtrl;
  if (ShortCut & scAlt) Shift << ssAlt;
}

// Modifiers always come out as Shift, Ctrl, Alt, e.g. "Shift+Ctrl+F5"; a key without a name gives
// "" even with modifiers.
AnsiString ShortCutToText(TShortCut ShortCut) {
  AnsiString key = KeyText(ShortCut & 0xFF);
  if (key.empty()) return "";
  AnsiString s;
  if (ShortCut & scShift) s += "Shift+";
  if (ShortCut & scCtrl) s += "Ctrl+";
  if (ShortCut & scAlt) s += "Alt+";
  return s + key;
}

TShortCut TextToShortCut(const AnsiString &Text) {
  TShortCut shift = 0;
  AnsiString rest = Text;
  const struct {
    const char *prefix;
    TShortCut bit;
  } prefixes[] = {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};
  // Passes repeat until one strips nothing, so prefixes match in any order and case, e.g.
  // "ctrl+shift+a"; at least one character must follow a prefix, so "Shift+" alone stays as the
  // key text and fails.
  for (bool more = true; more;) {
    more = false;
    for (const auto &p : prefixes) {
      size_t n = std::char_traits<char>::length(p.prefix);
      if (rest.size() > n && SameText(rest.substr(0, n), p.prefix)) {
        shift |= p.bit;
        rest = rest.substr(n);
        more = true;
      }
    }
  }
  // Every key code is tried through KeyText, so parsing accepts exactly the names KeyText
  // produces, compared with SameText.
  for (WORD key = 1; key < 0x100; ++key) {
    AnsiString name = KeyText(key);
    if (!name.empty() && SameText(name, rest)) return static_cast<TShortCut>(key | shift);
  }
  return scNone;
}

// A single '&' is dropped, "&&" becomes '&', and a trailing lone '&' vanishes, e.g. "Save &As &&
// Exit" gives "Save As & Exit"; a byte from 0x81 to 0xFE is copied with its following byte, so
// that byte is never taken as a marker.
AnsiString StripHotkey(const AnsiString &Text) {
  AnsiString out;
  for (size_t i = 0; i < Text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(Text[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < Text.size()) {  // a double-byte character
      out += Text[i];
      out += Text[++i];
      continue;
    }
    if (c == '&') {
      if (i + 1 < Text.size() && Text[i + 1] == '&') out += Text[++i];
      continue;
    }
    out += Text[i];
  }
  return out;
}

// --- TMenuItem ----------------------------------------------------------------

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner), command_(Commands().Take()) {}

// The item leaves the popup bookkeeping first, so LiveItem and WM_INITMENUPOPUP cannot reach it;
// then it detaches from its parent, deletes its children and frees its command id.
TMenuItem::~TMenuItem() {
  if (g_build != nullptr) {
    g_build->items.erase(this);
    for (auto it = g_build->subs.begin(); it != g_build->subs.end();)
      it = it->second == this ? g_build->subs.erase(it) : std::next(it);
  }
  if (parent_ != nullptr) parent_->Remove(this);
  // Each child's destructor calls Remove on this item, shrinking the list that Clear loops over.
  Clear();
  Commands().Give(command_);
}

TMenuItem *TMenuItem::GetItem(int index) const {
  if (index < 0 || index >= GetCount())
    throw Exception("Menu index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)];
}

int TMenuItem::GetMenuIndex() const { return parent_ != nullptr ? parent_->IndexOf(this) : -1; }

// Only an item that becomes checked clears the others: siblings with RadioItem and the same
// GroupIndex; they are written directly, so no nested SetChecked runs.
void TMenuItem::SetChecked(bool value) {
  checked_ = value;
  if (!value || !RadioItem || parent_ == nullptr) return;
  for (TMenuItem *sibling : parent_->items_)
    if (sibling != this && sibling->RadioItem && sibling->GroupIndex == GroupIndex)
      sibling->checked_ = false;
}

void TMenuItem::Add(TMenuItem *Item) { Insert(GetCount(), Item); }

// A null item or the item itself is ignored; an item with a parent is first removed from it, and
// the index is clamped, e.g. Insert(99, x) with 3 children appends at 3.
void TMenuItem::Insert(int Index, TMenuItem *Item) {
  if (Item == nullptr || Item == this) return;
  if (Item->parent_ != nullptr) Item->parent_->Remove(Item);
  Index = std::clamp(Index, 0, GetCount());
  items_.insert(items_.begin() + Index, Item);
  Item->parent_ = this;
}

void TMenuItem::Delete(int Index) { Remove(GetItem(Index)); }

// An item that is not a child is ignored; a removed item is detached, not deleted.
void TMenuItem::Remove(TMenuItem *Item) {
  auto f = std::find(items_.begin(), items_.end(), Item);
  if (f == items_.end()) return;
  items_.erase(f);
  Item->parent_ = nullptr;
}

void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();  // each leaves this list itself
}

int TMenuItem::IndexOf(const TMenuItem *Item) const {
  auto f = std::find(items_.begin(), items_.end(), Item);
  return f == items_.end() ? -1 : static_cast<int>(f - items_.begin());
}

// Only direct children are searched; captions are compared without hotkey markers and with
// SameText, and the first match wins.
TMenuItem *TMenuItem::Find(const AnsiString &ACaption) const {
  AnsiString wanted = StripHotkey(ACaption);
  for (TMenuItem *item : items_)
    if (SameText(StripHotkey(item->Caption), wanted)) return item;
  return nullptr;
}

// Climbs to the topmost item and returns its menu_, which TMenu's constructor sets on its root
// item.
TMenu *TMenuItem::GetParentMenu() const {
  const TMenuItem *root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  return root->menu_;
}

void TMenuItem::Click() {
  // The check toggles before OnClick runs.
  if (AutoCheck) Checked = !checked_;
  if (OnClick) OnClick(this);
}

// --- TMenu ----------------------------------------------------------------------

TMenu::TMenu(TComponent *AOwner) : TComponent(AOwner), items_(new TMenuItem(nullptr)) {
  // This link on the root item is what GetParentMenu finds.
  items_->menu_ = this;
}

TMenu::~TMenu() {
  // With menu null, Popup looks up no chosen item and the exception handler gets null.
  if (g_build != nullptr && g_build->menu == this) g_build->menu = nullptr;
  delete items_;
}

// A key that cannot be encoded returns false without a search; otherwise the first reachable match
// is clicked and the key counts as handled.
bool TMenu::IsShortCut(WORD Key, TShiftState Shift) {
  TShortCut sc = ShortCut(Key, Shift);
  if (sc == scNone) return false;
  TMenuItem *item = FindShortCut(items_, sc);
  if (item == nullptr) return false;
  item->Click();
  return true;
}

// Children are pushed in reverse so they pop in order, giving the same order as FindShortCut; the
// root item is skipped.
TMenuItem *TMenu::FindItem(UINT Command) const {
  std::vector<TMenuItem *> stack{items_};
  while (!stack.empty()) {
    TMenuItem *i = stack.back();
    stack.pop_back();
    if (i != items_ && i->Command == Command) return i;
    for (int k = i->Count - 1; k >= 0; --k) stack.push_back(i->Items[k]);
  }
  return nullptr;
}

void TMenu::Notification(TComponent *AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == Images) Images = nullptr;
}

TMainMenu::TMainMenu(TComponent *AOwner) : TMenu(AOwner) {
  // The global shortcut handler is set on each construction.
  ControlsShortCutHandler = MenuKeyShortCut;
}

// --- TPopupMenu -----------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent *AOwner) : TMenu(AOwner) {
  ControlsPopupHandler = ShowControlPopup;
  ControlsShortCutHandler = MenuKeyShortCut;
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Notification(TComponent *AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == PopupComponent) PopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject *Sender) {
  if (OnPopup) OnPopup(Sender);
}

void TPopupMenu::Popup(int X, int Y) {
  // DoPopup runs first, so OnPopup can change the items before they are built; if no owner window
  // can be made, the popup ends after OnPopup.
  if (g_build != nullptr) return;  // one popup at a time
  DoPopup(this);
  HWND owner = OwnerWindow();
  if (owner == nullptr) return;
  PopupBuild build;
  build.menu = this;
  g_build = &build;
  HMENU menu = CreatePopupMenu();
  BuildPopupMenu(menu, Items, this);
  UINT flags = TPM_RETURNCMD | (TrackButton == tbRightButton ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON);
  if (Alignment == paRight)
    flags |= TPM_RIGHTALIGN;
  else if (Alignment == paCenter)
    flags |= TPM_CENTERALIGN;
  // With TPM_RETURNCMD the chosen command id is returned instead of posted, and 0 means nothing
  // was chosen.
  UINT id = static_cast<UINT>(TrackPopupMenuEx(menu, flags, X, Y, owner, nullptr));
  DestroyMenu(menu);
  TMenuItem *chosen = nullptr;
  // The chosen item is looked up in the shown items rather than the tree, so a destroyed item is
  // never found.
  if (id != 0 && build.menu != nullptr)
    for (TMenuItem *item : build.items)
      if (item->Command == id) chosen = item;
  // g_build points at a local and must be reset before this function returns; resetting it before
  // Click also lets the handler open another popup.
  g_build = nullptr;
  if (chosen != nullptr) chosen->Click();
}

// --- Building window-layer menus ------------------------------------------------

void BuildPopupMenu(HMENU Menu, TMenuItem *Parent, TMenu *Owner) {
  // Old entries are deleted first, forgetting their submenu mappings, so the same function serves
  // the first build and each rebuild on WM_INITMENUPOPUP.
  while (GetMenuItemCount(Menu) > 0) {
    if (g_build != nullptr) g_build->subs.erase(GetSubMenu(Menu, 0));
    DeleteMenu(Menu, 0, MF_BYPOSITION);
  }
  for (int i = 0; i < Parent->Count; ++i) {
    TMenuItem *item = Parent->Items[i];
    // A hidden item is skipped with its whole subtree.
    if (!item->Visible) continue;
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_DATA | MIIM_STRING;
    mi.fType = item->IsLine() ? MFT_SEPARATOR : MFT_STRING;
    if (ItemOwnerDrawn(item, Owner)) mi.fType |= MFT_OWNERDRAW;
    if (item->RadioItem) mi.fType |= MFT_RADIOCHECK;
    if (item->Break == mbBarBreak) mi.fType |= MFT_MENUBARBREAK;
    if (item->Break == mbBreak) mi.fType |= MFT_MENUBREAK;
    mi.fState = (item->Checked ? MFS_CHECKED : 0) | (item->Enabled ? 0 : MFS_GRAYED) |
                (item->Default ? MFS_DEFAULT : 0);
    mi.wID = item->Command;
    mi.dwItemData = reinterpret_cast<ULONG_PTR>(item);
    AnsiString text = item->Caption;
    // The tab puts the shortcut text in the menu's second column.
    if (item->ShortCut != scNone) text += "\t" + ShortCutToText(item->ShortCut);
    // The buffer is only borrowed; it lives until InsertMenuItemA has copied it later in this
    // iteration.
    mi.dwTypeData = text.data();
    // A submenu is filled before its handle is mapped to the item and before the item is inserted.
    if (item->Count > 0) {
      mi.fMask |= MIIM_SUBMENU;
      mi.hSubMenu = CreatePopupMenu();
      BuildPopupMenu(mi.hSubMenu, item, Owner);
      if (g_build != nullptr) g_build->subs[mi.hSubMenu] = item;
    }
    if (g_build != nullptr) g_build->items.insert(item);
    InsertMenuItemA(Menu, static_cast<UINT>(GetMenuItemCount(Menu)), TRUE, &mi);
  }
}

// Popup menus of the control and its parents are asked first, innermost first, then each TMainMenu
// among the form's components in component order; the first that handles the key wins.
bool MenuKeyShortCut(TWinControl *Control, WORD Key, TShiftState Shift) {
  if (Control == nullptr || ShortCut(Key, Shift) == scNone) return false;
  for (TControl *c = Control; c != nullptr; c = c->Parent)
    if (c->PopupMenu != nullptr && c->PopupMenu->IsShortCut(Key, Shift)) return true;
  TCustomForm *form = Control->GetParentForm();
  if (form == nullptr) return false;
  for (int i = 0; i < form->ComponentCount; ++i)
    if (auto *main = dynamic_cast<TMainMenu *>(form->Components[i]))
      if (main->IsShortCut(Key, Shift)) return true;
  return false;
}
