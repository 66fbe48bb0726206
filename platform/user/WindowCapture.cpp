/*
 * Copies a window's rectangle out of its top-level window's surface into a new 32-bit buffer,
 * under the window table's lock. CaptureWindowToPng writes that buffer to a PNG file.
 */
#include "platform/user/WindowCapture.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/gdi/PngFile.h"
#include "platform/user/WindowTable.h"

std::shared_ptr<PixelBuffer> CaptureWindow(HWND hWnd) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = t.Find(hWnd);
  if (w == nullptr) return nullptr;
  int width = w->rect.right - w->rect.left;
  int height = w->rect.bottom - w->rect.top;
  auto out = PixelBuffer::Make(width, height, 32);
  if (!out) return nullptr;
  // The window's place in its top-level window's surface.
  POINT origin{0, 0};
  Window *top = w;
  // Each level below the top adds its rect's top-left corner to the offset. A parent missing from
  // the table ends the walk, and the last window found supplies the surface.
  while (top->parent != nullptr) {
    origin.x += top->rect.left;
    origin.y += top->rect.top;
    Window *p = t.Find(top->parent);
    if (p == nullptr) break;
    top = p;
  }
  if (!top->surface) return out;
  const PixelBuffer &s = *top->surface;
  // x0 and x1 clip the copy to columns that lie in both buffers. For example, with origin.x -10,
  // width 100 and a surface 50 wide, x0 is 10 and x1 is 60, so columns 10..59 come from surface
  // columns 0..49.
  int x0 = std::max<int>(0, -origin.x);
  int x1 = std::min<int>(width, s.width - origin.x);
  for (int y = std::max<int>(0, -origin.y); y < height && y + origin.y < s.height; ++y) {
    if (x1 <= x0) break;
    std::memcpy(out->Row(y) + x0 * 4, s.Row(y + origin.y) + (x0 + origin.x) * 4,
                static_cast<size_t>(x1 - x0) * 4);
  }
  return out;
}

bool CaptureWindowToPng(HWND hWnd, const std::string &path) {
  auto pixels = CaptureWindow(hWnd);
  return pixels && WritePng(path, *pixels);
}
