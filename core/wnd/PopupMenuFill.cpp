#include "core/wnd/PopupMenuFill.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/kernel/Gbk.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/user/Hook.h"
#include "platform/vcl/Menus.h"

namespace {

// Captions are cut to this many characters in the popup.
constexpr size_t kCaptionChars = 127;

void FireOnClick(TMenuItem *item) {
  if (item->OnClick) {
    item->OnClick(item);
  }
}

// What a fill tells about each entry it made; null: nothing is kept.
struct FillRecord {
  std::map<HMENU, TMenuItem *> submenus;  // a submenu and the entry that opens it
  std::map<UINT, TMenuItem *> entries;    // command id -> entry
};

void AppendEntry(HMENU popup, TMenuItem *child, int id, HMENU sub) {
  UINT type = MFT_STRING;
  if (child->IsLine()) type |= MFT_SEPARATOR;
  if (child->Break == mbBarBreak) type |= MFT_MENUBARBREAK;
  if (child->RadioItem) type |= MFT_RADIOCHECK;
  UINT state = MFS_ENABLED;
  if (child->Checked) state |= MFS_CHECKED;
  if (child->Default) state |= MFS_DEFAULT;
  if (!child->Enabled) state |= MFS_GRAYED;

  char text[kCaptionChars + 1] = {};
  const AnsiString &caption = child->Caption;
  GbkCopyToBuffer(caption, text, sizeof text);

  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID | MIIM_TYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_DATA;
  info.fType = type;
  info.fState = state;
  info.wID = static_cast<UINT>(id);
  info.hSubMenu = sub;
  info.dwItemData = static_cast<ULONG_PTR>(child->Tag);
  info.dwTypeData = text;
  info.cch = static_cast<UINT>(std::strlen(text));
  const int count = GetMenuItemCount(popup);
  if (!InsertMenuItemA(popup, count < 0 ? 0 : static_cast<UINT>(count), TRUE, &info) && sub != nullptr) {
    DestroyMenu(sub);  // not taken by the popup
  }
}

int Fill(HMENU popup, TMenuItem *item, int firstId, FillRecord *record) {
  int id = firstId;
  if (item == nullptr) {
    return id;
  }
  for (int i = 0; i < item->Count; ++i) {
    TMenuItem *child = item->Items[i];
    if (!child->Visible) {
      continue;
    }
    HMENU sub = nullptr;
    if (child->Count > 0) {
      sub = CreatePopupMenu();
      id = Fill(sub, child, id, record);
      if (record != nullptr) record->submenus[sub] = child;
    }
    AppendEntry(popup, child, id, sub);
    if (record != nullptr) record->entries[static_cast<UINT>(id)] = child;
    ++id;
  }
  return id;
}

// The popup under way on this thread: its entries, and the next command id
// a submenu filled again takes (ids are never given twice in one popup).
struct Tracking {
  FillRecord record;
  int nextId = 1;
};

thread_local Tracking *tracking = nullptr;

// Forgets the entries of `menu` and of its submenus, and deletes them.
void ForgetEntries(Tracking &t, HMENU menu) {
  for (int pos = GetMenuItemCount(menu) - 1; pos >= 0; --pos) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_SUBMENU;
    if (GetMenuItemInfoA(menu, static_cast<UINT>(pos), TRUE, &info)) {
      t.record.entries.erase(info.wID);
      if (info.hSubMenu != nullptr) {
        ForgetEntries(t, info.hSubMenu);
        t.record.submenus.erase(info.hSubMenu);
      }
    }
    DeleteMenu(menu, static_cast<UINT>(pos), MF_BYPOSITION);
  }
}

// A submenu opens: its entry's OnClick runs (it may change the entries),
// then the submenu is filled again from the items as they are now.
void OpenSubmenu(Tracking &t, HMENU sub) {
  const auto found = t.record.submenus.find(sub);
  if (found == t.record.submenus.end()) return;
  TMenuItem *item = found->second;
  FireOnClick(item);
  if (tracking != &t) return;
  ForgetEntries(t, sub);
  t.nextId = Fill(sub, item, t.nextId, &t.record);
}

LRESULT OpeningHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && tracking != nullptr) {
    const auto *message = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (message != nullptr && message->message == WM_INITMENUPOPUP)
      OpenSubmenu(*tracking, reinterpret_cast<HMENU>(message->wParam));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int FillPopupMenu(HMENU popup, TMenuItem *item, int firstId) { return Fill(popup, item, firstId, nullptr); }

int ClickMenuItemById(TMenuItem *item, int id, int current) {
  if (item == nullptr) {
    return current;
  }
  for (int i = 0; i < item->Count; ++i) {
    TMenuItem *child = item->Items[i];
    if (!child->Visible) {
      continue;
    }
    if (child->Count > 0) {
      current = ClickMenuItemById(child, id, current);
      if (current == 0) {
        return 0;
      }
    }
    if (current == id) {
      FireOnClick(child);
      return 0;
    }
    ++current;
  }
  return current;
}

TMenuItem *TrackMenuItemPopup(TMenuItem *item, POINT at, HWND owner, UINT flags) {
  if (item == nullptr) return nullptr;
  Tracking t;
  HMENU popup = CreatePopupMenu();
  t.nextId = Fill(popup, item, 1, &t.record);
  Tracking *outer = tracking;
  tracking = &t;
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, OpeningHook, nullptr, GetCurrentThreadId());
  const int chosen = TrackPopupMenuEx(popup, TPM_RETURNCMD | flags, at.x, at.y, owner, nullptr);
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  tracking = outer;
  DestroyMenu(popup);
  const auto found = t.record.entries.find(static_cast<UINT>(chosen));
  return chosen > 0 && found != t.record.entries.end() ? found->second : nullptr;
}
