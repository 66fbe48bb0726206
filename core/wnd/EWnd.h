// Base of the program's own plain windows (the socket window, the menu bar,
// the tooltip and a few view windows). All of them share the window class
// "EWnd", registered the first time an EWnd is constructed; a process-wide
// map from window handle to object routes every message of such a window to
// the object's virtual WndProc.
//
// GUI thread only: the creation hand-over uses one process-wide slot and the
// handle map is unguarded.
#pragma once

#include "platform/user/User32.h"

class EWnd {
 public:
  // No window yet; registers the class on first use.
  EWnd();
  // Destroys the window. By then the object is an EWnd only, so the messages
  // of its own destruction get the default handling.
  virtual ~EWnd();

  EWnd(const EWnd &) = delete;
  EWnd &operator=(const EWnd &) = delete;

  // Subclasses override it and pass what they do not handle to the base
  // version, which gives the default handling.
  virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

  // Creates a window of the class "EWnd" (no title, menu or creation
  // parameter) bound to this object; true when the window was bound. On
  // false the object stays without a window and may be created again.
  bool Create(DWORD exStyle, DWORD style, int x, int y, int width, int height, HWND parent);

  // Destroys the window, if any. Destroying the window never deletes the
  // object.
  void Destroy();

  // The window's device context and its release (the screen's before the
  // window exists).
  HDC GetDC();
  int ReleaseDC(HDC dc);
  // The window layer's forms, so that subclasses calling GetDC(hwnd) and
  // ReleaseDC(hwnd, dc) keep reaching it.
  static HDC GetDC(HWND hWnd) { return ::GetDC(hWnd); }
  static int ReleaseDC(HWND hWnd, HDC dc) { return ::ReleaseDC(hWnd, dc); }

  // The width and height of `text` in `dc`, or in the window's own context
  // fetched and released around the call when `dc` is null; with `font`
  // selected meanwhile when one is given. False (and 0 x 0) when nothing
  // could be measured.
  bool MeasureText(SIZE *size, const char *text, HDC dc = nullptr, HFONT font = nullptr);

  // Invalidates, erases and repaints the whole window at once.
  void Redraw();
  void Refresh() { Redraw(); }

  // The window (null before creation and after destruction) and the client
  // size of the last WM_SIZE.
  HWND GetHandle() const { return m_hWnd; }
  unsigned int ClientWidth() const { return m_clientWidth; }
  unsigned int ClientHeight() const { return m_clientHeight; }

 protected:
  HWND m_hWnd;
  unsigned int m_clientWidth;
  unsigned int m_clientHeight;

  friend LRESULT EWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// The window procedure of the class "EWnd": binds the window being created to
// its object on WM_CREATE, keeps the client size on WM_SIZE, calls the
// object's WndProc, and unbinds on WM_NCDESTROY. Windows without an object
// get DefWindowProcA.
LRESULT EWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The object of a window, or null when the handle is not bound.
EWnd *FindEWnd(HWND hWnd);
