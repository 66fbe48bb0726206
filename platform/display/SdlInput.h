// How SDL's input and window kinds map onto the window layer: virtual-key
// codes for SDL keys, mouse messages for SDL buttons, wheel deltas, WM_CHAR
// bytes for SDL text input, and SDL window flags for window styles. Pure
// functions: none of them needs SDL to be initialised.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "platform/user/UserTypes.h"

// The virtual-key code of an SDL key (0: a key the keyboard messages do not
// carry). The key code decides (it follows the keyboard layout); a key whose
// code is not in the table (a letter of a non-Latin layout) falls back on its
// position, the scan code, read as the US layout.
UINT VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);

// The mouse message of an SDL button press or release (0 for buttons other
// than left, right and middle). SDL counts consecutive clicks: the second
// press of a pair is a double click (the fourth, sixth... too, as the click
// after a double click starts a new pair on Windows).
UINT MouseButtonMessage(Uint8 button, bool down, Uint8 clicks);

// The WM_MOUSEWHEEL delta of a wheel event: 120 per notch, positive when
// the wheel turns away from the user (SDL's flipped direction undone); 0
// for a horizontal-only event.
int WheelDelta(Sint32 y, Uint32 direction);

// True for a key whose WM_KEYDOWN TranslateMessage turns into a printable
// WM_CHAR (letters, digits, space, punctuation, the number pad) when neither
// Ctrl nor Alt is held.
bool KeyTypesCharacter(UINT vk);

// Turns SDL text input into WM_CHAR bytes. Printable ASCII typed by a key
// already reaches the window through TranslateMessage of the key's
// WM_KEYDOWN, so the text of such a key is dropped here; every other
// character (Chinese from an input method, full-width punctuation, ASCII an
// input method commits without key messages) becomes code page 936 bytes, a
// double-byte character two WM_CHAR, lead byte first. A character without a
// GBK form becomes '?'.
class TextInputFilter {
 public:
  // A key went down; `vk` its virtual key, `ctrlOrAlt` whether Ctrl or Alt
  // is held (TranslateMessage types nothing then).
  void KeyDown(UINT vk, bool ctrlOrAlt);
  // The bytes to post as WM_CHAR for one SDL_TEXTINPUT event (UTF-8).
  std::string Chars(const char *utf8);

 private:
  int typedByKeys_ = 0;  // key presses whose character TranslateMessage makes
};

// The SDL shape nearest to a system cursor (its IDC_* number; the arrow for
// numbers it does not know).
SDL_SystemCursor SystemCursorFor(int idc);

// SDL window flags for a shown top-level window of this style, beside
// SDL_WINDOW_HIDDEN / SHOWN, which the presenter adds:
// - without a full caption (WS_CAPTION): borderless;
// - a captioned window with WS_THICKFRAME: resizable;
// - WS_EX_TOPMOST: always on top;
// - a WS_POPUP without a caption that is a tool window or has an owner
//   (menus, drop-down lists, hint windows): a popup menu window, which the
//   window manager leaves alone and never gives the focus, or a tooltip
//   window when it also has WS_EX_TRANSPARENT (the mouse passes through it);
//   not so a dialog that draws its own frame (WS_EX_DLGMODALFRAME, a message
//   box): it stays a borderless window that takes the focus;
// - a captioned tool window (WS_EX_TOOLWINDOW): a utility window;
// - tool windows and owned windows stay off the taskbar unless they have
//   WS_EX_APPWINDOW.
Uint32 SdlWindowFlags(DWORD style, DWORD exStyle, bool owned);

// Whether a top-level window is one that never takes the focus from the
// window the user works in: a drop-down of that window (a menu, a
// drop-down list, a calendar, a hint: a WS_POPUP tool window on top,
// without a caption). Without a window manager SDL gives the keyboard to
// every window it shows; such a window hands it back.
bool SdlTakesNoFocus(DWORD style, DWORD exStyle);
