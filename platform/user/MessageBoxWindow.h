// Message boxes as modal windows of our own, drawn with GDI in the classic
// layout of MessageBoxLayout.h.
//
// The box is a window of class "#32770" owned by the top-level window of
// `owner` (null: of the thread's focus window), centred on it when it is
// visible and on the work area otherwise, kept inside the work area. While
// the box runs its owner is disabled and the box's own loop handles the
// thread's messages; it ends with the button chosen:
//  - a click, or the space bar on the focused button;
//  - Enter: the focused button (at first the default button, MB_DEFBUTTONn);
//  - Esc or closing the box: IDCANCEL where the box has a Cancel button,
//    IDOK for a box with only OK, nothing otherwise;
//  - the access key of a button (Alt+letter or the letter alone);
//  - Tab, Shift+Tab and the arrow keys move the focus among the buttons,
//    and the default look goes with it.
// Keys sent to the disabled owner's windows meanwhile go to the box. A
// WM_QUIT ends the box (posted again for the outer loop), as does the
// destruction of its owner; the answer is then DefaultMessageBoxAnswer.
// Afterwards the owner is enabled again and the focus returns where it was.
#pragma once

#include "platform/user/MessageBox.h"
#include "platform/user/UserTypes.h"

// The class name of the box window.
inline constexpr char kMessageBoxClassName[] = "#32770";

// Makes the push buttons of the boxes, for a layer that has buttons of its
// own. A button Create makes is a visible child window of `box` at `bounds`
// with control id `id`, showing `caption` ('&' before the access key), in
// its default look when `isDefault`. Clicked, it sends WM_COMMAND
// (MAKEWPARAM(id, 0), its handle) to the box; the box sends it BM_SETSTYLE
// (0x00F4) with 1 (default) or 0 (plain) in wParam as the default moves.
// Null from Create: the box makes its own button there. Destroy is called
// for each button Create made when the box ends, before the box window is
// destroyed (the window may be gone already, with the box's owner).
class MessageBoxButtonMaker {
 public:
  virtual ~MessageBoxButtonMaker() = default;
  virtual HWND Create(HWND box, int id, const char *caption, const RECT &bounds, bool isDefault) = 0;
  virtual void Destroy(HWND button) = 0;
};

// Installs the maker (null: the box's own buttons) and returns the previous
// one.
MessageBoxButtonMaker *SetMessageBoxButtonMaker(MessageBoxButtonMaker *maker);

// Shows the box on the calling thread and returns the ID of the button
// chosen. A null text shows nothing, a null caption "错误" (error).
int MessageBoxWindow(HWND owner, const char *text, const char *caption, UINT type);

// From now on MessageBoxA on the calling thread writes "caption: text" to
// stderr and shows the box as a window; on other threads it answers as the
// default sink does. UninstallMessageBoxWindows puts the default sink back.
void InstallMessageBoxWindows();
void UninstallMessageBoxWindows();
