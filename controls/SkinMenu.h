// Skinned popup menus. A thread hook watches the messages of the GUI thread,
// recognises every popup menu window (class "#32768": context menus, the
// drop-down menus of the menu bar and their submenus), subclasses it while it
// exists and paints it in the skin's menu colours: a one-pixel frame in the
// dark colour, a white band, a 5-pixel strip at the left running from the
// dark colour at the top to the light one at the bottom, and the items,
// which the menu window draws itself into a memory bitmap cleared to white.
//
// Menu windows have no non-client area of their own: their item area is
// what WM_NCCALCSIZE answers, and it plays the part of the client area here
// (the skin widens the window by 5 pixels and moves the item area's left
// edge 5 pixels right to make room for its strip).
//
// Everything runs on the GUI thread that installed the hook; no lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/gdi/GdiTypes.h"
#include "platform/user/User32.h"

// The skin of one subclassed menu window.
class CSkinMenu {
 public:
  int32_t m_selectedItem = -2;     // the selected item as last seen; -2: none seen yet
  HMENU m_menu = nullptr;          // the popup menu shown, null until known
  CSkinMenu *m_parent = nullptr;   // the skin of the menu this submenu opened from
  int32_t m_menuAnimation = 0;     // the menu-animation setting when made
  int32_t m_firstShow = 1;         // 1 until the first selection change
  WNDPROC m_oldWndProc = nullptr;  // the procedure the subclassing replaced
  HWND m_wnd = nullptr;            // the menu window

  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Takes the menu handle (when none is known yet, or when `menu` is null)
  // and the parent skin; a handle that is not a menu counts as null.
  void SetMenu(HMENU menu, CSkinMenu *parent);
  // The frame, the white band and the strip, around the item area.
  void PaintFrame(HDC dc);
  // The items, drawn by the menu window into a white memory bitmap and
  // copied to `dc` in one block.
  void PaintClient(HDC dc, LPARAM flags);
  // The union of the rectangles of items a and b (window coordinates,
  // which are the client coordinates of a menu window): the whole item area
  // when no menu is known or either index is -2.
  RECT GetItemsRect(int a, int b);

 private:
  LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Whether this object still skins m_wnd (a handler called while passing a
  // message on may have closed the menu).
  bool Alive(HWND window) const;
  // The item area in window coordinates.
  RECT ClientArea() const;
  RECT ClientAreaOf(HWND window) const;
};

// Process-wide state (GUI thread only).
extern std::map<HWND, std::unique_ptr<CSkinMenu>> SkinMenuMap;
extern CSkinMenu *CurrentSkinMenu;   // made last, menu handle not yet known
extern HMENU PendingPopupMenu;       // announced before its window was skinned
extern COLORREF MenuDarkColor;       // RGB(13, 96, 136) until a skin sets it
extern COLORREF MenuLightColor;      // RGB(159, 192, 208) until a skin sets it
extern HHOOK SkinMenuHook;

// Sets the two menu colours (the keys MenuDark and MenuLight of the skin's
// section Color).
void SetMenuColors(COLORREF dark, COLORREF light);

// Installs SkinMenuHookProc as the calling thread's WH_CALLWNDPROC hook and
// keeps the handle; 1. Called once at start-up, before the main window is
// made; a second call keeps the first hook. The hook is never removed.
int InstallSkinMenuHook();
LRESULT SkinMenuHookProc(int code, WPARAM wParam, LPARAM lParam);
// The subclass procedure of every skinned menu window.
LRESULT SkinMenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What the hook does with one message (nothing while it is already handling
// one).
void HandleMenuMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool IsMenuWindow(HWND window);
// Skins a menu window (harmless when it already is); false when the window
// cannot be subclassed.
bool AttachSkinMenu(HWND window);
// Takes the skin off a menu window and frees it.
void DetachSkinMenu(HWND window);
// The skin whose menu has `menu` as a submenu, or null.
CSkinMenu *FindParentSkinMenu(HMENU menu);
// Fills a rectangle with the menu gradient (solid MenuDarkColor when the two
// colours are equal).
void FillMenuGradient(HDC dc, const RECT &r);
