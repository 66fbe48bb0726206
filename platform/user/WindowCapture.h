// Captures of what a window shows: its rectangle of its top-level window's
// surface (children and the caret included, as the screen would show them).
#pragma once

#include <memory>
#include <string>

#include "platform/gdi/PixelBuffer.h"
#include "platform/user/UserTypes.h"

// A 32-bit top-down copy of the window's client area as it lies in its
// top-level window's surface (parts outside the surface stay black). Null
// for a bad handle or an empty window.
std::shared_ptr<PixelBuffer> CaptureWindow(HWND hWnd);
// The same written as a PNG file (a host path); false on failure.
bool CaptureWindowToPng(HWND hWnd, const std::string &path);
