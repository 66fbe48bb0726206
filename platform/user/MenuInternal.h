// What the menu units share: the menu objects behind HMENU handles and the
// state of the menu loop of the calling thread.
#pragma once

#include <string>
#include <vector>

#include "platform/user/Menu.h"

namespace menu_internal {

struct Item {
  UINT type = 0;   // MFT_ bits
  UINT state = 0;  // MFS_ bits
  UINT id = 0;
  HMENU sub = nullptr;
  ULONG_PTR data = 0;
  std::string text;
};

struct MenuObject {
  bool popup = true;
  std::vector<Item> items;
};

// The object of a handle, or null (ERROR_INVALID_MENU_HANDLE set).
MenuObject *FindMenu(HMENU menu);

// An item by position or by command id (depth first through submenus).
struct ItemRef {
  HMENU menu = nullptr;
  MenuObject *object = nullptr;
  size_t index = 0;
  Item &item() const { return object->items[index]; }
};
bool FindItem(HMENU menu, UINT item, bool byPosition, ItemRef &out);

// One open popup of the menu loop.
struct Level {
  HMENU menu = nullptr;
  HWND wnd = nullptr;
  int selected = -1;
  RECT itemArea{};               // window coordinates
  std::vector<RECT> rects;       // per item, window coordinates
  std::vector<SIZE> ownerSizes;  // WM_MEASUREITEM answers, per item
};

struct Tracking {
  HWND owner = nullptr;
  UINT flags = 0;
  std::vector<Level> levels;
  bool done = false;
  bool closing = false;
  UINT chosen = 0;
  bool notify() const { return (flags & TPM_NONOTIFY) == 0; }
};

// The loop of the calling thread, or null.
Tracking *CurrentTracking();
// The open level of a menu window or of a menu, or null.
Level *LevelOfWindow(HWND wnd);
Level *LevelOfMenu(HMENU menu);

// Registers the menu window class once.
void RegisterMenuWindowClass();
// The rectangle inside the frame, as WM_NCCALCSIZE answers it.
RECT ItemArea(HWND wnd);
// Sends WM_MENUSELECT to the owner for the item (or the closing form).
void NotifySelect(Tracking &t, const Level &level);

// The mnemonic of a caption (the character after a single '&'),
// upper-cased for ASCII; 0 when none.
char Mnemonic(const std::string &text);
bool Selectable(const Item &item);

}  // namespace menu_internal
