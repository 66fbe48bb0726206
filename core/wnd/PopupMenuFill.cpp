#include "core/wnd/PopupMenuFill.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/Gbk.h"
#include "platform/vcl/Menus.h"

namespace {

// Captions are cut to this many characters in the popup.
constexpr size_t kCaptionChars = 127;

void FireOnClick(TMenuItem *item) {
  if (item->OnClick) {
    item->OnClick(item);
  }
}

}  // namespace

int FillPopupMenu(HMENU popup, TMenuItem *item, int firstId) {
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
      FireOnClick(child);
      sub = CreatePopupMenu();
      id = FillPopupMenu(sub, child, id);
    }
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
    if (!InsertMenuItemA(popup, count < 0 ? 0 : static_cast<UINT>(count), TRUE, &info) &&
        sub != nullptr) {
      DestroyMenu(sub);  // not taken by the popup
    }
    ++id;
  }
  return id;
}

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
