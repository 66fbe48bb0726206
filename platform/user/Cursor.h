// Mouse cursors: the system shapes, cursors and icons made from image data,
// the current cursor, its visibility, its confinement and its position.
//
// The cursor state is one for the process (there is one mouse). Each change
// goes to the presenter: the shape (null while hidden), the confinement and
// moves made by SetCursorPos.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserTypes.h"

#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))

// System cursor shapes (LoadCursorA with a null instance).
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZE MAKEINTRESOURCEA(32640)
#define IDC_ICON MAKEINTRESOURCEA(32641)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};
using PICONINFO = ICONINFO *;

constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr DWORD ERROR_INVALID_CURSOR_HANDLE = 1402;

// A system shape by its IDC_* number (the same handle every time; the
// instance must be null), or one of the program's own cursors by its name
// (any instance): the picture cursors\<name>.bmp of the program folder,
// magenta pixels transparent, its hot spot HotX, HotY in section <name> of
// cursors\hotspot.ini; loaded once and the same handle every time after.
// A name of other than letters, digits and _, a missing or unreadable
// picture, or a picture over 256 pixels gives null with
// ERROR_RESOURCE_NAME_NOT_FOUND.
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);

// A monochrome cursor from two planes of `nHeight` rows of
// ((nWidth + 15) / 16) * 2 bytes each, most significant bit first: AND 0
// XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 0 transparent, AND 1 XOR 1
// inverted (shown black). Null for sizes outside 1..256 or missing planes.
HCURSOR CreateCursor(HINSTANCE hInst, int xHotSpot, int yHotSpot, int nWidth, int nHeight,
                     const void *pvANDPlane, const void *pvXORPlane);
// An icon or cursor from a mask bitmap and an optional colour bitmap (both
// copied). Without a colour bitmap the mask is twice as high: AND above,
// XOR below, read as CreateCursor reads them. With one, a mask bit 0 is
// opaque colour, 1 transparent (or, where the colour is not black,
// inverted, shown as the colour); a 32-bit colour bitmap with any alpha
// uses its alpha instead. An icon's hot spot is its centre.
HICON CreateIconIndirect(PICONINFO piconinfo);
// FALSE for a bad handle; system shapes stay.
BOOL DestroyCursor(HCURSOR hCursor);
BOOL DestroyIcon(HICON hIcon);

// Makes the cursor current (null: no cursor) and returns the previous one.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
// Adds 1 (bShow) or -1 to the display count and returns it; the cursor
// shows while the count is 0 or more.
int ShowCursor(BOOL bShow);

// Confines the pointer to the rectangle (screen coordinates, within the
// screen; null frees it) and moves it inside when it lies outside. The
// confinement also ends by itself when the window holding the capture at
// the call loses it, or when the focus leaves the top-level window that had
// it at the call (another window activated, the display window left).
BOOL ClipCursor(const RECT *lpRect);
// The confinement, or the screen when there is none.
BOOL GetClipCursor(LPRECT lpRect);
// Moves the pointer (kept inside the confinement: right and bottom are
// outside it) and, as when the user moves the mouse, posts WM_MOUSEMOVE to
// the window under it (see SimulateMouseMove).
BOOL SetCursorPos(int X, int Y);

// What a display needs to show a cursor: a system shape (its IDC_* number)
// or an image of 0xAARRGGBB pixels, rows top-down.
struct CursorImage {
  int systemShape = 0;  // IDC_* number, 0 for an image
  int width = 0;
  int height = 0;
  POINT hotspot{0, 0};
  std::vector<uint32_t> argb;
};
bool GetCursorImage(HCURSOR hCursor, CursorImage *out);
