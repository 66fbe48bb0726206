// Menu objects and their items.
#include "platform/user/Menu.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/kernel/Win32.h"
#include "platform/user/MenuInternal.h"
#include "platform/user/Paint.h"

namespace menu_internal {
namespace {

// Owns every menu object, keyed by handle value. next only grows, by 4 from 0x10000, so a
// destroyed menu's handle is not handed out again until the counter wraps.
struct MenuTable {
  std::mutex lock;
  std::map<uintptr_t, std::unique_ptr<MenuObject>> menus;
  uintptr_t next = 0x10000;
};

// Built on first use and never deleted, so no destructor runs on the table at exit.
MenuTable &Menus() {
  static MenuTable *table = new MenuTable;
  return *table;
}

HMENU NewMenu(bool popup) {
  MenuTable &t = Menus();
  std::lock_guard<std::mutex> guard(t.lock);
  auto object = std::make_unique<MenuObject>();
  object->popup = popup;
  uintptr_t h = t.next;
  t.next += 4;
  t.menus.emplace(h, std::move(object));
  return reinterpret_cast<HMENU>(h);
}

// Searches depth first. At each level, command items and nested submenus are tried in order, and a
// submenu item is taken by its own id only when nothing below matches. Example: item 0 opens S
// with id 5 and S holds command 5, so the command in S is found. Recursion stops past depth 32,
// which bounds menus that contain themselves.
bool FindByCommand(HMENU menu, UINT id, ItemRef &out, int depth) {
  MenuObject *m = FindMenu(menu);
  if (m == nullptr || depth > 32) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item &it = m->items[i];
    if (it.sub == nullptr && it.id == id) {
      out = ItemRef{menu, m, i};
      return true;
    }
    if (it.sub != nullptr && FindByCommand(it.sub, id, out, depth + 1)) return true;
  }
  // A submenu item is found by its id when no command item has it.
  for (size_t i = 0; i < m->items.size(); ++i) {
    if (m->items[i].sub != nullptr && m->items[i].id == id) {
      out = ItemRef{menu, m, i};
      return true;
    }
  }
  return false;
}

// The item fields AppendMenu / InsertMenu / ModifyMenu describe.
Item ItemFromFlags(UINT flags, UINT_PTR idOrMenu, LPCSTR newItem) {
  // With MF_POPUP, the handle value is also stored, truncated, as the id, so a submenu item can be
  // addressed by command. Owner-draw items keep lpNewItem as data, separators and bitmaps get no
  // text, and other items copy it as text.
  Item it;
  it.type = flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK |
                     MF_RIGHTJUSTIFY);
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  if (flags & MF_POPUP) {
    it.sub = reinterpret_cast<HMENU>(idOrMenu);
    it.id = static_cast<UINT>(idOrMenu);
  } else {
    it.id = static_cast<UINT>(idOrMenu);
  }
  if (flags & MF_OWNERDRAW)
    it.data = reinterpret_cast<ULONG_PTR>(newItem);
  else if (!(flags & (MF_SEPARATOR | MF_BITMAP)) && newItem != nullptr)
    it.text = newItem;
  return it;
}

// Unlinks the object under the lock, then recurses with the lock released, because the recursive
// call takes the same non-recursive mutex. Each handle is erased before its children are visited,
// so a submenu reached twice is destroyed once. Past depth 32 the remaining submenus stay in the
// table.
void DestroyTree(HMENU menu, int depth) {
  std::unique_ptr<MenuObject> object;
  {
    MenuTable &t = Menus();
    std::lock_guard<std::mutex> guard(t.lock);
    auto f = t.menus.find(reinterpret_cast<uintptr_t>(menu));
    if (f == t.menus.end()) return;
    object = std::move(f->second);
    t.menus.erase(f);
  }
  if (depth > 32) return;
  for (Item &it : object->items)
    if (it.sub != nullptr) DestroyTree(it.sub, depth + 1);
}

UINT StateFlags(const Item &it) { return it.type | it.state; }

// Refuses a null buffer or a zero size without writing anything.
bool CopyText(const std::string &text, LPSTR out, UINT max) {
  if (out == nullptr || max == 0) return false;
  GbkCopyToBuffer(text, out, max);
  return true;
}

}  // namespace

// The pointer is used after the lock is released; it stays valid until DestroyTree takes the
// object out of the table.
MenuObject *FindMenu(HMENU menu) {
  MenuTable &t = Menus();
  std::lock_guard<std::mutex> guard(t.lock);
  auto f = t.menus.find(reinterpret_cast<uintptr_t>(menu));
  if (f == t.menus.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return f->second.get();
}

// By position, only this menu's range is checked. By command, the search reaches into submenus, so
// out.menu may differ from menu.
bool FindItem(HMENU menu, UINT item, bool byPosition, ItemRef &out) {
  MenuObject *m = FindMenu(menu);
  if (m == nullptr) return false;
  if (byPosition) {
    if (item >= m->items.size()) {
      SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
      return false;
    }
    out = ItemRef{menu, m, item};
    return true;
  }
  if (FindByCommand(menu, item, out, 0)) return true;
  SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
  return false;
}

// Walks the caption as GBK: a byte 0x81-0xFE with a byte after it has that trail byte skipped. A
// tab ends the search and '&&' is a literal ampersand. Examples: "Save &as\tCtrl+S" gives 'A', and
// "A&&B" gives 0. A '&' that is last or comes before a non-ASCII byte also gives 0.
char Mnemonic(const std::string &text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {  // a double-byte character
      ++i;
      continue;
    }
    if (c == '\t') return 0;
    if (c != '&' || i + 1 >= text.size()) continue;
    unsigned char n = static_cast<unsigned char>(text[i + 1]);
    if (n == '&') {
      ++i;
      continue;
    }
    if (n >= 0x80) return 0;
    return (n >= 'a' && n <= 'z') ? static_cast<char>(n - 'a' + 'A') : static_cast<char>(n);
  }
  return 0;
}

// MFS_GRAYED covers both the grayed and the disabled bit, so either one makes an item
// unselectable.
bool Selectable(const Item &item) {
  return !(item.type & MFT_SEPARATOR) && (item.state & MFS_GRAYED) == 0;
}

}  // namespace menu_internal

using namespace menu_internal;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

// Checks the handle first so that an unknown one fails with ERROR_INVALID_MENU_HANDLE; the tree
// walk reports nothing.
BOOL DestroyMenu(HMENU hMenu) {
  if (FindMenu(hMenu) == nullptr) return FALSE;
  DestroyTree(hMenu, 0);
  return TRUE;
}

BOOL IsMenu(HMENU hMenu) { return FindMenu(hMenu) != nullptr ? TRUE : FALSE; }

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  MenuObject *m = FindMenu(hMenu);
  if (m == nullptr) return FALSE;
  m->items.push_back(ItemFromFlags(uFlags, uIDNewItem, lpNewItem));
  return TRUE;
}

// By position the index is clamped: position 99 in a three-item menu appends at index 3. By
// command, the item goes before the found item in whichever menu holds it.
BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  MenuObject *m = FindMenu(hMenu);
  if (m == nullptr) return FALSE;
  Item it = ItemFromFlags(uFlags, uIDNewItem, lpNewItem);
  if (uFlags & MF_BYPOSITION) {
    size_t at = std::min<size_t>(uPosition, m->items.size());
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(it));
    return TRUE;
  }
  ItemRef ref;
  if (!FindItem(hMenu, uPosition, false, ref)) return FALSE;
  ref.object->items.insert(ref.object->items.begin() + static_cast<std::ptrdiff_t>(ref.index),
                           std::move(it));
  return TRUE;
}

// Replaces the whole item, so fields the flags don't describe reset to defaults. The old submenu
// is destroyed only when the new item no longer points at it.
BOOL ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  ItemRef ref;
  if (!FindItem(hMnu, uPosition, (uFlags & MF_BYPOSITION) != 0, ref)) return FALSE;
  HMENU oldSub = ref.item().sub;
  ref.item() = ItemFromFlags(uFlags, uIDNewItem, lpNewItem);
  if (oldSub != nullptr && oldSub != ref.item().sub) DestroyTree(oldSub, 0);
  return TRUE;
}

// The item's submenu stays in the table and is left for the caller to destroy.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  ItemRef ref;
  if (!FindItem(hMenu, uPosition, (uFlags & MF_BYPOSITION) != 0, ref)) return FALSE;
  ref.object->items.erase(ref.object->items.begin() + static_cast<std::ptrdiff_t>(ref.index));
  return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  ItemRef ref;
  if (!FindItem(hMenu, uPosition, (uFlags & MF_BYPOSITION) != 0, ref)) return FALSE;
  // Read before the erase, which invalidates the item reference.
  HMENU sub = ref.item().sub;
  ref.object->items.erase(ref.object->items.begin() + static_cast<std::ptrdiff_t>(ref.index));
  if (sub != nullptr) DestroyTree(sub, 0);
  return TRUE;
}

namespace {

// MIIM_TYPE sets the type and replaces the text together, dropping the text for separator, bitmap
// and owner-draw types. MIIM_STRING sets the text only without MIIM_TYPE; a null pointer gives an
// empty string. Fields whose mask bit is clear are left unchanged.
void ApplyInfo(Item &it, const MENUITEMINFOA &mi) {
  if (mi.fMask & MIIM_TYPE) {
    it.type = mi.fType;
    it.text.clear();
    if (!(mi.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)) && mi.dwTypeData != nullptr)
      it.text = mi.dwTypeData;
  }
  if (mi.fMask & MIIM_FTYPE) it.type = mi.fType;
  if ((mi.fMask & MIIM_STRING) && !(mi.fMask & MIIM_TYPE))
    it.text = mi.dwTypeData != nullptr ? mi.dwTypeData : "";
  if (mi.fMask & MIIM_STATE) it.state = mi.fState;
  if (mi.fMask & MIIM_ID) it.id = mi.wID;
  if (mi.fMask & MIIM_SUBMENU) it.sub = mi.hSubMenu;
  if (mi.fMask & MIIM_DATA) it.data = mi.dwItemData;
}

}  // namespace

// Starts from a default Item, so fields outside fMask are zero or empty. Placement works as in
// InsertMenuA.
BOOL InsertMenuItemA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmi) {
  MenuObject *m = FindMenu(hmenu);
  if (m == nullptr || lpmi == nullptr) return FALSE;
  Item it;
  ApplyInfo(it, *lpmi);
  if (fByPosition) {
    size_t at = std::min<size_t>(item, m->items.size());
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(it));
    return TRUE;
  }
  ItemRef ref;
  if (!FindItem(hmenu, item, false, ref)) return FALSE;
  ref.object->items.insert(ref.object->items.begin() + static_cast<std::ptrdiff_t>(ref.index),
                           std::move(it));
  return TRUE;
}

BOOL SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOA lpmii) {
  ItemRef ref;
  if (lpmii == nullptr || !FindItem(hmenu, item, fByPositon != FALSE, ref)) return FALSE;
  ApplyInfo(ref.item(), *lpmii);
  return TRUE;
}

// cch is read as the buffer size and then overwritten with the full text length, even when the
// copy was cut short or skipped.
BOOL GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii) {
  ItemRef ref;
  if (lpmii == nullptr || !FindItem(hmenu, item, fByPosition != FALSE, ref)) return FALSE;
  const Item &it = ref.item();
  if (lpmii->fMask & (MIIM_TYPE | MIIM_FTYPE)) lpmii->fType = it.type;
  if (lpmii->fMask & MIIM_STATE) lpmii->fState = it.state;
  if (lpmii->fMask & MIIM_ID) lpmii->wID = it.id;
  if (lpmii->fMask & MIIM_SUBMENU) lpmii->hSubMenu = it.sub;
  if (lpmii->fMask & MIIM_DATA) lpmii->dwItemData = it.data;
  if (lpmii->fMask & (MIIM_TYPE | MIIM_STRING)) {
    CopyText(it.text, lpmii->dwTypeData, lpmii->cch);
    lpmii->cch = static_cast<UINT>(it.text.size());
  }
  return TRUE;
}

// Returns the old grayed and disabled bits, then clears both and sets the requested ones, so
// MF_ENABLED (0) clears them. Example: an item in state MF_GRAYED given MF_DISABLED returns 1 and
// ends in state 2. Failure returns -1 as a BOOL.
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  ItemRef ref;
  if (!FindItem(hMenu, uIDEnableItem, (uEnable & MF_BYPOSITION) != 0, ref)) return -1;
  Item &it = ref.item();
  UINT before = StateFlags(it) & (MF_GRAYED | MF_DISABLED);
  it.state &= ~MFS_GRAYED;
  if (uEnable & MF_GRAYED) it.state |= MF_GRAYED;
  if (uEnable & MF_DISABLED) it.state |= MF_DISABLED;
  if (Level *lv = LevelOfMenu(ref.menu)) InvalidateRect(lv->wnd, nullptr, FALSE);
  return static_cast<BOOL>(before);
}

DWORD CheckMenuItem(HMENU hmenu, UINT uIDCheckItem, UINT uCheck) {
  ItemRef ref;
  if (!FindItem(hmenu, uIDCheckItem, (uCheck & MF_BYPOSITION) != 0, ref))
    return static_cast<DWORD>(-1);
  Item &it = ref.item();
  DWORD before = it.state & MF_CHECKED;
  if (uCheck & MF_CHECKED)
    it.state |= MF_CHECKED;
  else
    it.state &= ~MF_CHECKED;
  if (Level *lv = LevelOfMenu(ref.menu)) InvalidateRect(lv->wnd, nullptr, FALSE);
  return before;
}

// All three items must resolve into one menu object; by command, each one could come from a
// different submenu. Example: first 0, last 3, check 2 unchecks items 0-3, then checks item 2 as a
// radio item.
BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags) {
  bool byPos = (flags & MF_BYPOSITION) != 0;
  ItemRef a, b, c;
  if (!FindItem(hmenu, first, byPos, a) || !FindItem(hmenu, last, byPos, b) ||
      !FindItem(hmenu, check, byPos, c))
    return FALSE;
  if (a.object != b.object || c.object != a.object) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  size_t lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
  for (size_t i = lo; i <= hi; ++i) a.object->items[i].state &= ~MF_CHECKED;
  c.item().state |= MF_CHECKED;
  c.item().type |= MFT_RADIOCHECK;
  if (Level *lv = LevelOfMenu(a.menu)) InvalidateRect(lv->wnd, nullptr, FALSE);
  return TRUE;
}

// -1 for an unknown handle, so 0 means a valid empty menu.
int GetMenuItemCount(HMENU hMenu) {
  MenuObject *m = FindMenu(hMenu);
  return m != nullptr ? static_cast<int>(m->items.size()) : -1;
}

// A negative position is rejected before the cast to UINT.
UINT GetMenuItemID(HMENU hMenu, int nPos) {
  ItemRef ref;
  if (nPos < 0 || !FindItem(hMenu, static_cast<UINT>(nPos), true, ref))
    return static_cast<UINT>(-1);
  return ref.item().sub != nullptr ? static_cast<UINT>(-1) : ref.item().id;
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
  ItemRef ref;
  if (nPos < 0 || !FindItem(hMenu, static_cast<UINT>(nPos), true, ref)) return nullptr;
  return ref.item().sub;
}

// For a submenu item only the low byte of the flags is kept, and the item count goes into bits
// 8-15. Example: a checked submenu item with 5 items gives 0x08 | 0x10 | 0x500 = 0x518. A dead
// submenu handle counts as 0.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  ItemRef ref;
  if (!FindItem(hMenu, uId, (uFlags & MF_BYPOSITION) != 0, ref)) return static_cast<UINT>(-1);
  const Item &it = ref.item();
  UINT f = StateFlags(it);
  if (it.sub != nullptr) {
    int n = GetMenuItemCount(it.sub);
    f = (f & 0xFF) | MF_POPUP | (static_cast<UINT>(std::max(n, 0) & 0xFF) << 8);
  }
  return f;
}

// A null buffer returns the full length. Otherwise the result is the length capped at cchMax - 1,
// so "Open" with cchMax 3 returns 2.
int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
  ItemRef ref;
  if (!FindItem(hMenu, uIDItem, (flags & MF_BYPOSITION) != 0, ref)) return 0;
  const std::string &text = ref.item().text;
  if (lpString == nullptr) return static_cast<int>(text.size());
  if (cchMax <= 0) return 0;
  CopyText(text, lpString, static_cast<UINT>(cchMax));
  return static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(cchMax - 1)));
}
