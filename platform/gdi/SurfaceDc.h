// Device contexts over a surface the window layer owns: the DCs of windows.
// A window's DC draws into the surface of its top-level window, at the
// window's place in it, clipped to the part of the window that shows.
#pragma once

#include <functional>
#include <memory>

#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Region.h"

// A DC drawing into `surface` with its device point (0, 0) at `origin`,
// clipped to `visible` (surface coordinates; null: the whole surface).
// DeleteDC releases it. Null when the table is full or surface is null.
HDC CreateSurfaceDC(std::shared_ptr<PixelBuffer> surface, POINT origin, const Region *visible,
                    HWND hwnd);
// Points an existing surface DC elsewhere (after a move or a resize of its
// window) and drops its own clip; FALSE for a memory DC or a bad handle.
BOOL ResetSurfaceDC(HDC hdc, std::shared_ptr<PixelBuffer> surface, POINT origin,
                    const Region *visible);
// The window of a surface DC (WindowFromDC); null for a memory DC.
HWND SurfaceDCWindow(HDC hdc);
// The pixels a DC draws into and where its device origin lies in them; null
// for a memory DC with the stock bitmap. For captures and blits.
std::shared_ptr<PixelBuffer> DCPixels(HDC hdc, POINT *origin);
// A DC of the screen: it draws nowhere, and a blit from it reads the
// pixels `compose` makes at that moment (device point (0, 0) at their
// top-left). DeleteDC releases it.
HDC CreateScreenDC(std::function<std::shared_ptr<PixelBuffer>()> compose);
