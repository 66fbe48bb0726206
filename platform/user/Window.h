// Window classes and windows: creation and destruction, the window tree,
// styles, position and size, per-window data, text, visibility and the
// enabled state.
//
// A window belongs to the thread that created it; its messages are handled
// there. Handles come from a table and are not reused soon: a handle stays
// invalid long after its window was destroyed. Windows have no non-client
// area: the client rectangle is the window rectangle. A child window's
// position is relative to its parent's client area, a top-level window's to
// the screen.
#pragma once

#include "platform/user/Message.h"
#include "platform/user/UserTypes.h"

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended window styles.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Indexes of GetWindowLongPtr / SetWindowLongPtr; 0 and above address the
// window's extra bytes (cbWndExtra).
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr int GWL_WNDPROC = GWLP_WNDPROC;
constexpr int GWL_HINSTANCE = GWLP_HINSTANCE;
constexpr int GWL_HWNDPARENT = GWLP_HWNDPARENT;
constexpr int GWL_ID = GWLP_ID;
constexpr int GWL_USERDATA = GWLP_USERDATA;

// GetWindow commands.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// GetAncestor flags.
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

#define HWND_TOP (reinterpret_cast<HWND>(static_cast<intptr_t>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-2)))

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_NCHITTEST results.
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;

// The size limits a window is asked for (WM_GETMINMAXINFO's lParam).
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};
using LPWNDCLASSEXA = WNDCLASSEXA *;

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// lParam of WM_NCCREATE and WM_CREATE.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCTA = CREATESTRUCTA *;

// lParam of WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};
using LPWINDOWPOS = WINDOWPOS *;

// Classes are process-wide and found by name without regard to ASCII case
// (the module handle is stored, not used to tell classes apart). Atoms start
// at 0xC000. Registering a name twice fails with ERROR_CLASS_ALREADY_EXISTS;
// 0 on failure.
ATOM RegisterClassExA(const WNDCLASSEXA *lpwcx);
ATOM RegisterClassA(const WNDCLASSA *lpWndClass);
// Fails with ERROR_CLASS_HAS_WINDOWS while windows of the class exist and
// ERROR_CLASS_DOES_NOT_EXIST for an unknown class. The name may be an atom.
BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
// Fills lpwcx (cbSize untouched) and returns the class atom, 0 with
// ERROR_CLASS_DOES_NOT_EXIST for an unknown class.
BOOL GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx);
int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);

// Values of a window's class, shared by every window of that class:
// GCLP_HBRBACKGROUND, the background brush (null: WM_ERASEBKGND's default
// handling paints nothing). The setter returns the previous value. 0 with
// ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_INDEX on failure.
constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCL_HBRBACKGROUND = GCLP_HBRBACKGROUND;
ULONG_PTR GetClassLongPtrA(HWND hWnd, int nIndex);
ULONG_PTR SetClassLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

// Creates a window of a registered class (name or atom) on the calling
// thread. WS_CHILD needs a parent (ERROR_TLW_WITH_WSCHILD otherwise); without
// WS_CHILD, hWndParent names the owner (its top-level ancestor becomes the
// owner) and hMenu is ignored, with WS_CHILD hMenu is the control id.
// Messages, in order: WM_NCCREATE and WM_CREATE with a CREATESTRUCTA whose
// lpCreateParams is lpParam, then WM_SIZE (SIZE_RESTORED) and WM_MOVE, then
// for WS_VISIBLE what ShowWindow(SW_SHOW) sends. When WM_NCCREATE returns
// FALSE the window gets WM_NCDESTROY and creation fails; when WM_CREATE
// returns -1 the window is destroyed (WM_DESTROY, WM_NCDESTROY) and creation
// fails. A new child goes to the bottom of its siblings (so children are in
// creation order), a new top-level window to the top. CW_USEDEFAULT counts as
// 0 (position and size); negative sizes become 0. Null on failure.
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                     int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam);
inline HWND CreateWindowA(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                          int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                          HINSTANCE hInstance, LPVOID lpParam) {
  return CreateWindowExA(0, lpClassName, lpWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent,
                         hMenu, hInstance, lpParam);
}

// Destroys a window of the calling thread (ERROR_ACCESS_DENIED for another
// thread's window) with its descendants and the windows it owns. The owned
// windows are destroyed first. Focus and capture inside the destroyed tree
// are taken away (WM_KILLFOCUS, WM_CAPTURECHANGED). Then WM_DESTROY goes to
// the window and then to its descendants (parents before children), and
// WM_NCDESTROY to the descendants and then to the window (children before
// parents); after its WM_NCDESTROY a handle is no longer a window. Timers and
// mouse-leave tracking of the destroyed windows end. Calling it again for a
// window whose destruction is under way does nothing and returns TRUE.
BOOL DestroyWindow(HWND hWnd);

// TRUE for a handle of a window that exists (also during its WM_DESTROY).
BOOL IsWindow(HWND hWnd);

// The default handling of a message: WM_NCCREATE stores the window text of
// the CREATESTRUCTA and returns TRUE; WM_SETTEXT, WM_GETTEXT and
// WM_GETTEXTLENGTH work on the stored text; WM_CLOSE destroys the window;
// WM_WINDOWPOSCHANGED sends WM_MOVE and WM_SIZE for what changed;
// WM_NCHITTEST answers HTCLIENT inside the window and HTNOWHERE outside;
// WM_NCLBUTTONDOWN with HTCAPTION sends WM_SYSCOMMAND SC_MOVE | HTCAPTION
// (same lParam), with HTLEFT ... HTBOTTOMRIGHT SC_SIZE | (code - 9), the
// WMSZ_* edge; WM_SYSCOMMAND SC_MOVE runs the move loop of WindowMove.h and
// SC_SIZE its size loop by the edge in the low four bits, both from the
// pointer position in lParam (when lParam is 0, where the pointer was at the
// message being handled, GetMessagePos),
// SC_MINIMIZE, SC_MAXIMIZE and SC_RESTORE call ShowWindow, SC_CLOSE sends
// WM_CLOSE; everything else returns 0.
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// Calls lpPrevWndFunc (0 when it is null).
LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// GWLP_WNDPROC (subclassing: keep the old procedure and call it with
// CallWindowProcA), GWLP_HINSTANCE, GWLP_HWNDPARENT (the owner of a
// top-level window), GWLP_ID, GWL_STYLE, GWL_EXSTYLE, GWLP_USERDATA, and
// offsets into the extra bytes. The setters return the previous value. 0 with
// ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_INDEX on failure. Callable
// from any thread.
LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex);
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
// Changes whenever a window goes or one of its window values is written
// (SetWindowLongPtr and the like): what a thread read of its own window's
// values while this stays the same still holds. For a window procedure that
// looks its object up in the window's extra bytes on every message.
uint64_t WindowValuesGeneration();
// The 32-bit forms; a pointer-sized value (GWLP_WNDPROC, GWLP_HINSTANCE,
// GWLP_HWNDPARENT) is truncated.
LONG GetWindowLongA(HWND hWnd, int nIndex);
LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong);

// The id of the creating thread and, in *lpdwProcessId, the process id.
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);

// Through WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH (sent, so they work
// across threads).
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextLengthA(HWND hWnd);

// The first top-level window, from the top, of the class (name or atom; null
// for any) whose text equals lpWindowName (without regard to ASCII case; null
// for any text).
HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);

// The tree. GetParent: the parent of a child window, the owner of a WS_POPUP
// window, null otherwise. GetAncestor(GA_PARENT) is null for a top-level
// window (there is no desktop window). GetWindow(GW_CHILD) is the topmost
// child. IsChild: hWnd is a descendant of hWndParent. EnumChildWindows visits
// every descendant, depth first in Z order (a child, then its descendants),
// until the callback returns FALSE; windows destroyed meanwhile are skipped.
// A null parent visits the top-level windows (as EnumWindows).
HWND GetParent(HWND hWnd);
HWND GetAncestor(HWND hwnd, UINT gaFlags);
HWND GetWindow(HWND hWnd, UINT uCmd);
BOOL IsChild(HWND hWndParent, HWND hWnd);
// Moves a child window (WS_CHILD, with a parent) under another window of the
// same thread, on top of its new siblings, at the same position in the new
// parent's client coordinates; where it was and where it is now are
// repainted. Returns the old parent; null (ERROR_INVALID_PARAMETER) for a
// top-level window, a null new parent, or a new parent that is the window
// itself or one of its descendants.
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);

// Position and size. SetWindowPos sends WM_WINDOWPOSCHANGING (unless
// SWP_NOSENDCHANGING; the handler may change the WINDOWPOS) and, when
// anything changed, WM_WINDOWPOSCHANGED with SWP_NOMOVE / SWP_NOSIZE added
// for what stayed; its default handling sends WM_MOVE and WM_SIZE.
// hWndInsertAfter: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or a
// sibling to go below. SWP_SHOWWINDOW / SWP_HIDEWINDOW change the visibility
// without WM_SHOWWINDOW.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
// Screen coordinates.
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
// Always {0, 0, width, height}.
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);

// Visibility: SW_HIDE hides, every other command shows; when the visibility
// changes WM_SHOWWINDOW is sent and then what SetWindowPos with
// SWP_SHOWWINDOW / SWP_HIDEWINDOW sends. Then the placement:
//  - SW_MINIMIZE, SW_SHOWMINIMIZED, SW_SHOWMINNOACTIVE set WS_MINIMIZE (and
//    clear WS_MAXIMIZE); the window keeps its rectangle (there is no icon to
//    shrink to) and gets WM_SIZE SIZE_MINIMIZED with its client size;
//  - SW_MAXIMIZE (SW_SHOWMAXIMIZED) sets WS_MAXIMIZE, keeps the normal
//    rectangle and sizes the window to the work area of its monitor (the
//    one its rectangle meets most, or the nearest; for a child, its parent's
//    client area), after a top-level window's WM_GETMINMAXINFO may change
//    position and size (ptMaxPosition counts from the work area's top-left
//    corner and is (0, 0) when asked; ptMaxSize); WM_SIZE SIZE_MAXIMIZED
//    follows. A hidden window gets WM_SHOWWINDOW, then is maximised while
//    still invisible, then shown;
//  - SW_RESTORE, SW_SHOWNORMAL, SW_SHOWNOACTIVATE and SW_SHOWDEFAULT restore
//    a minimised or maximised window: a window minimised while maximised is
//    maximised again, any other gets its normal rectangle back without
//    WS_MINIMIZE and WS_MAXIMIZE, and WM_SIZE SIZE_RESTORED;
//  - SW_SHOW, SW_SHOWNA and SW_HIDE leave the placement alone.
// A command for the placement the window has already does nothing more. The
// presenter hears of a top-level window's change (WindowStateChanged).
// Returns the previous visibility.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
// WS_MINIMIZE / WS_MAXIMIZE.
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
// The window and all its ancestors have WS_VISIBLE.
BOOL IsWindowVisible(HWND hWnd);

// Sends WM_ENABLE when the state changes; returns TRUE when the window was
// disabled before.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);

// Brings the top-level window holding hWnd in front of the other top-level
// windows, gives it the keyboard focus when the focus is elsewhere (a window
// of the calling thread only) and lets the presenter raise it on the display.
// FALSE for a handle that is not a window or a window that is not visible.
BOOL SetForegroundWindow(HWND hWnd);
