// Menus: menu objects (HMENU) with their items, and popup menus tracked in
// menu windows of the class "#32768" by a modal loop.
//
// Menu objects live on the GUI thread; a handle is not reused soon after
// DestroyMenu. Items are addressed by command id (MF_BYCOMMAND, which also
// searches the submenus, depth first) or by position (MF_BYPOSITION).
//
// TrackPopupMenuEx runs the menu loop on the calling thread until an item is
// chosen or the menu is dismissed. The owner window gets, unless
// TPM_NONOTIFY: WM_ENTERMENULOOP (wParam TRUE), WM_INITMENU, then for every
// popup before its window is made WM_INITMENUPOPUP (wParam the HMENU,
// lParam its index in the parent menu), WM_MEASUREITEM for owner-draw items
// (CtlType ODT_MENU), WM_MENUSELECT on each selection change, WM_DRAWITEM
// for owner-draw items (hwndItem the HMENU), WM_ENTERIDLE (MSGF_MENU, the
// menu window) whenever the loop waits for input, WM_UNINITMENUPOPUP when a
// popup closes, WM_MENUSELECT (0xFFFF flags, lParam 0) and
// WM_EXITMENULOOP at the end.
//
// The menu window is an owned WS_POPUP window of the class "#32768" and its
// messages pass through SendMessage, so thread hooks (WH_CALLWNDPROC) see
// them and a subclass can take them over:
//  - WM_NCCALCSIZE (wParam FALSE, lParam a RECT in window coordinates) is
//    sent to the window whenever it lays out its items; the default answer
//    insets the rectangle by the 3-pixel frame, and the items are placed in
//    what comes back (the item area). Windows of this layer have no
//    non-client area of their own, so GetClientRect is the whole window:
//    the item area plays the part of the client area.
//  - MN_SIZEWINDOW (wParam nonzero) sizes the window to its items through
//    SetWindowPos (WM_WINDOWPOSCHANGING may change the size and place).
//  - MN_SELECTITEM (wParam the item index, -1 for none) selects an item and
//    repaints the old and the new one; the loop selects only this way.
//  - WM_PAINT paints the items (WM_PRINTCLIENT into the paint DC);
//    WM_NCPAINT, which follows every paint, draws the frame on the window
//    DC; WM_PRINT draws the frame (PRF_NONCLIENT) and the items
//    (PRF_CLIENT) into the DC in wParam; WM_PRINTCLIENT draws the items.
//    The items lie on the menu colour only with PRF_ERASEBKGND; without it
//    only the selected item is filled and the rest is drawn over what the
//    DC holds. WM_ERASEBKGND answers 1.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserTypes.h"

// Flags of AppendMenu / InsertMenu / ModifyMenu and GetMenuState.
constexpr UINT MF_INSERT = 0x00000000;
constexpr UINT MF_CHANGE = 0x00000080;
constexpr UINT MF_APPEND = 0x00000100;
constexpr UINT MF_DELETE = 0x00000200;
constexpr UINT MF_REMOVE = 0x00001000;
constexpr UINT MF_BYCOMMAND = 0x00000000;
constexpr UINT MF_BYPOSITION = 0x00000400;
constexpr UINT MF_SEPARATOR = 0x00000800;
constexpr UINT MF_ENABLED = 0x00000000;
constexpr UINT MF_GRAYED = 0x00000001;
constexpr UINT MF_DISABLED = 0x00000002;
constexpr UINT MF_UNCHECKED = 0x00000000;
constexpr UINT MF_CHECKED = 0x00000008;
constexpr UINT MF_USECHECKBITMAPS = 0x00000200;
constexpr UINT MF_STRING = 0x00000000;
constexpr UINT MF_BITMAP = 0x00000004;
constexpr UINT MF_OWNERDRAW = 0x00000100;
constexpr UINT MF_POPUP = 0x00000010;
constexpr UINT MF_MENUBARBREAK = 0x00000020;
constexpr UINT MF_MENUBREAK = 0x00000040;
constexpr UINT MF_UNHILITE = 0x00000000;
constexpr UINT MF_HILITE = 0x00000080;
constexpr UINT MF_DEFAULT = 0x00001000;
constexpr UINT MF_MOUSESELECT = 0x00008000;
constexpr UINT MF_RIGHTJUSTIFY = 0x00004000;

// Item types and states of MENUITEMINFOA.
constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_BITMAP = MF_BITMAP;
constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_RADIOCHECK = 0x00000200;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RIGHTORDER = 0x00002000;
constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;
constexpr UINT MFS_GRAYED = 0x00000003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_ENABLED = MF_ENABLED;
constexpr UINT MFS_UNCHECKED = MF_UNCHECKED;
constexpr UINT MFS_UNHILITE = MF_UNHILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

// MENUITEMINFOA.fMask.
constexpr UINT MIIM_STATE = 0x00000001;
constexpr UINT MIIM_ID = 0x00000002;
constexpr UINT MIIM_SUBMENU = 0x00000004;
constexpr UINT MIIM_CHECKMARKS = 0x00000008;
constexpr UINT MIIM_TYPE = 0x00000010;
constexpr UINT MIIM_DATA = 0x00000020;
constexpr UINT MIIM_STRING = 0x00000040;
constexpr UINT MIIM_BITMAP = 0x00000080;
constexpr UINT MIIM_FTYPE = 0x00000100;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_HORIZONTAL = 0x0000;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Messages of menus and menu windows.
constexpr UINT WM_UNINITMENUPOPUP = 0x0125;
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT WM_PRINTCLIENT = 0x0318;
constexpr UINT MN_SIZEWINDOW = 0x01E2;
constexpr UINT MN_SELECTITEM = 0x01E5;
constexpr LPARAM PRF_CHECKVISIBLE = 0x00000001;
constexpr LPARAM PRF_NONCLIENT = 0x00000002;
constexpr LPARAM PRF_CLIENT = 0x00000004;
constexpr LPARAM PRF_ERASEBKGND = 0x00000008;
constexpr LPARAM PRF_CHILDREN = 0x00000010;
constexpr LPARAM PRF_OWNED = 0x00000020;

// The class name of menu windows.
#define MENU_WINDOW_CLASS "#32768"

// The menu-loop error codes.
constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
constexpr DWORD ERROR_MENU_ITEM_NOT_FOUND = 1456;
constexpr DWORD ERROR_POPUP_ALREADY_ACTIVE = 1446;

struct MENUITEMINFOA {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;
  UINT cch;
  HBITMAP hbmpItem;
};
using LPMENUITEMINFOA = MENUITEMINFOA *;
using LPCMENUITEMINFOA = const MENUITEMINFOA *;

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
};
using LPTPMPARAMS = TPMPARAMS *;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its submenus.
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);

// uIDNewItem is the command id, or the submenu's HMENU with MF_POPUP;
// lpNewItem the text (MF_STRING) or the item data (MF_OWNERDRAW).
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// Inserts before uPosition (by command or by position; a position past the
// end appends).
BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// DeleteMenu destroys the submenu of the item; RemoveMenu keeps it.
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL InsertMenuItemA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmi);
BOOL SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOA lpmii);
// MIIM_STRING / MIIM_TYPE text: copies at most cch - 1 bytes and sets cch to
// the text's length; a null dwTypeData only sets cch.
BOOL GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii);

// The previous state (MF_GRAYED / MF_DISABLED, MF_CHECKED), -1 for no item.
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
DWORD CheckMenuItem(HMENU hmenu, UINT uIDCheckItem, UINT uCheck);
// Checks one item of [first, last] as a radio item and unchecks the others.
BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags);

int GetMenuItemCount(HMENU hMenu);
// The command id of the item at nPos; -1 for a submenu or no item.
UINT GetMenuItemID(HMENU hMenu, int nPos);
HMENU GetSubMenu(HMENU hMenu, int nPos);
// The MF_ flags of the item (for a submenu item, its item count in bits
// 8-15 and MF_POPUP); -1 for no item.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
// Copies at most cchMax - 1 bytes of the text; the length copied (the whole
// length when lpString is null).
int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
// The screen rectangle of item uItem of a menu whose window is open; hWnd
// is not used.
BOOL GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem);

// Shows the popup at (x, y) (screen) aligned by the TPM_ flags and kept on
// the screen's work area, and runs the menu loop. With TPM_RETURNCMD the
// result is the chosen command id, 0 when dismissed; otherwise the choice
// is posted to hWnd as WM_COMMAND (the id in the low word) and the result is
// TRUE. 0 on failure (bad menu or window, a menu already tracking).
BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm);
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                    const RECT *prcRect);
// Ends the menu loop of the calling thread as a dismissal.
BOOL EndMenu();
