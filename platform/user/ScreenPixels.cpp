/*
 * Builds the screen picture by filling a fresh 32-bit buffer with the desktop colour and then
 * copying each visible, not minimised top-level surface onto it. The window table lock is held for
 * the whole walk. topLevel is read from its back, so its first entry is copied last and ends up on
 * top.
 */
#include "platform/user/ScreenPixels.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/user/SysColors.h"
#include "platform/user/WindowTable.h"

namespace {

void FillPixels(PixelBuffer &b, uint32_t pixel) {
  for (int y = 0; y < b.height; ++y) {
    auto *row = reinterpret_cast<uint32_t *>(b.Row(y));
    std::fill(row, row + b.width, pixel);
  }
}

// Copies the part of a window's surface that lies on the screen.
void PutWindow(PixelBuffer &screen, const Window &w) {
  const PixelBuffer &s = *w.surface;
  // The row copy below moves 4 bytes per pixel, so only 32-bit surfaces are copied.
  if (s.bitsPerPixel != 32) return;
  const int width = std::min<int>(w.rect.right - w.rect.left, s.width);
  const int height = std::min<int>(w.rect.bottom - w.rect.top, s.height);
  // x0 and x1 trim the columns that fall off the screen's left and right edges. For example,
  // rect.left -10, width 100 and screen width 1920 give x0 10 and x1 100, so 90 pixels land at
  // screen column 0.
  const int x0 = std::max<int>(0, -w.rect.left);
  const int x1 = std::min<int>(width, screen.width - w.rect.left);
  if (x1 <= x0) return;
  for (int y = std::max<int>(0, -w.rect.top); y < height && y + w.rect.top < screen.height; ++y)
    std::memcpy(screen.Row(y + w.rect.top) + (x0 + w.rect.left) * 4, s.Row(y) + x0 * 4,
                static_cast<size_t>(x1 - x0) * 4);
}

}  // namespace

std::shared_ptr<PixelBuffer> ComposeScreen() {
  auto screen = PixelBuffer::Make(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 32);
  if (!screen) return nullptr;
  FillPixels(*screen, ColorToPixel(GetSysColor(COLOR_DESKTOP)));
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  for (auto it = t.topLevel.rbegin(); it != t.topLevel.rend(); ++it) {
    const Window *w = t.Find(*it);
    if (w == nullptr || !w->surface || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
    PutWindow(*screen, *w);
  }
  return screen;
}
