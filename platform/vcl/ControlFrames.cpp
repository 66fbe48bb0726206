/*
 * Maps a window's border styles to the edge painted inside its client area: the edge width, the
 * painting of it, and the rectangle left inside. WS_EX_CLIENTEDGE wins over WS_EX_STATICEDGE,
 * which wins over WS_BORDER, in both the width and the painting, so the two agree.
 */
#include "platform/vcl/ControlFrames.h"

#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"

int StyleFrameWidth(HWND window) {
  if (!window) return 0;
  auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE));
  // A sunken 3-D edge is two pixels, matching the EDGE_SUNKEN drawn by PaintStyleFrame.
  if (exStyle & WS_EX_CLIENTEDGE) return 2;
  if ((exStyle & WS_EX_STATICEDGE) || (style & WS_BORDER)) return 1;
  return 0;
}

RECT PaintStyleFrame(HDC dc, HWND window, RECT bounds) {
  auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE));
  RECT r = bounds;
  if (exStyle & WS_EX_CLIENTEDGE) {
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  } else if (exStyle & WS_EX_STATICEDGE) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  } else if (style & WS_BORDER) {
    // COLOR_WINDOWFRAME + 1 cast to a brush is the system-colour form FrameRect accepts; the frame
    // is one pixel, hence the inset of 1.
    FrameRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOWFRAME + 1)));
    InflateRect(&r, -1, -1);
  }
  return r;
}

RECT InsideStyleFrame(HWND window) {
  RECT r{};
  if (window) GetClientRect(window, &r);
  int w = StyleFrameWidth(window);
  InflateRect(&r, -w, -w);
  // A window narrower than twice its edge yields an empty rectangle, never an inverted one: a
  // 3-pixel wide window with a 2-pixel edge gives left 2, right 1, clamped to right 2.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void SetClientEdge(HWND window, bool on) {
  const LONG_PTR ex = GetWindowLongPtrA(window, GWL_EXSTYLE);
  SetWindowLongPtrA(window, GWL_EXSTYLE,
                    on ? (ex | WS_EX_CLIENTEDGE) : (ex & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE)));
}
