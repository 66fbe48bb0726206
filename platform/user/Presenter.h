// What the window layer tells a display and asks of it. Without a presenter
// (tests) windows live only as surfaces; the display layer installs one
// that shows top-level windows on a real screen and feeds input back
// through the Simulate functions of Input.h and posted messages.
//
// Every call comes on the thread that owns the window concerned (the GUI
// thread), never with a lock of the window layer held.
#pragma once

#include <string>
#include <vector>

#include "platform/user/UserTypes.h"

class Presenter {
 public:
  virtual ~Presenter() = default;

  // A top-level window was shown, hidden, moved or resized, renamed or
  // destroyed. The presenter reads what it needs (GetWindowRect, the style,
  // the text) itself.
  virtual void WindowShown(HWND hwnd) = 0;
  virtual void WindowHidden(HWND hwnd) = 0;
  virtual void WindowMoved(HWND hwnd) = 0;
  virtual void WindowTextChanged(HWND hwnd) = 0;
  virtual void WindowDestroyed(HWND hwnd) = 0;

  // A top-level window was minimised, maximised or restored (the style
  // tells which: WS_MINIMIZE, WS_MAXIMIZE). A maximised window's new size
  // comes as WindowMoved as well.
  virtual void WindowStateChanged(HWND /*hwnd*/) {}

  // A top-level window was brought in front of the others to take the
  // keyboard (SetForegroundWindow).
  virtual void WindowRaised(HWND /*hwnd*/) {}

  // The part of the screen windows are maximised to, in screen coordinates.
  // False: the whole screen.
  virtual bool GetWorkArea(RECT * /*screen*/) { return false; }

  // The displays of the desktop in screen coordinates, the primary first:
  // each one's bounds and its work area. False: the presenter knows none,
  // and the window layer takes one display of the screen size with the work
  // area above.
  struct Display {
    RECT bounds;
    RECT work;
  };
  virtual bool GetDisplays(std::vector<Display> * /*displays*/) { return false; }

  // Pixels of a top-level window's surface changed inside `dirty` (its
  // client coordinates). The presenter may show them at once or at Idle.
  virtual void SurfaceChanged(HWND hwnd, const RECT &dirty) = 0;

  // The message loop of the GUI thread found its queue empty and is about
  // to wait: the presenter shows pending changes and turns pending input
  // into messages. The loop waits at most PollInterval() milliseconds
  // before calling Idle again (INFINITE: no polling needed).
  virtual void Idle() = 0;
  virtual DWORD PollInterval() = 0;

  // The mouse pointer's shape (null hides it), its position and its
  // confinement (null: free), in screen coordinates.
  virtual void SetCursorShape(HCURSOR cursor) = 0;
  virtual void WarpMouse(POINT screen) = 0;
  virtual void ClipMouse(const RECT *screen) = 0;

  // The desktop's clipboard text, in UTF-8. False when the presenter has no
  // desktop clipboard: the window layer then keeps the clipboard itself.
  virtual bool SetClipboardText(const std::string & /*utf8*/) { return false; }
  virtual bool GetClipboardText(std::string * /*utf8*/) { return false; }
};

// Installs the presenter (null: none) and returns the previous one.
Presenter *SetPresenter(Presenter *presenter);
Presenter *GetPresenter();
