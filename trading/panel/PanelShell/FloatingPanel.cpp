/*
 * Turns the floating trading panel's stored FloatPos text into a rectangle, checks that rectangle
 * against the main window, and answers the shell's window questions: which part of the panel a
 * point hits, the cursor for that hit, and the title or banner text. ParseFloatPos and
 * FormatFloatPos read and write the same "%i,%i,%i,%i" form. CheckFloatRect then replaces a
 * rectangle that is too small or off the main window. HitTest's codes feed CursorOfHit, and
 * PanelTitle falls back to LinkBannerText while the link is down.
 */
#include "trading/panel/PanelShell/FloatingPanel.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/user/Cursor.h"

namespace panel_shell {
namespace {

constexpr int kBorder = 3;
constexpr int kDefaultFloatWidth = 800;
constexpr int kMaxTitleBytes = 63;

// One "%i" number at p (decimal, 0x hexadecimal or 0 octal), clamped to
// the int range; p moves past it. False when no number is there.
bool ReadInt(const char *&p, int &value) {
  char *end = nullptr;
  // Base 0 accepts the same decimal, 0x and 0 forms as "%i". A value beyond long long saturates,
  // and the clamp then brings it to int, so "9999999999" reads as INT_MAX.
  const long long v = std::strtoll(p, &end, 0);
  if (end == p) return false;
  value = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
  p = end;
  return true;
}

}  // namespace

PanelRect ParseFloatPos(const std::string &text) {
  int v[4] = {0, 0, 0, 0};
  const char *p = text.c_str();
  // Reading stops at the first missing number or missing comma, and the rest stay 0. For example,
  // "10,20" reads 10 and 20, then finds '\0' and gives {10, 20, 0, 0}.
  for (int i = 0; i < 4; ++i) {
    if (!ReadInt(p, v[i])) break;
    if (*p != ',') break;
    ++p;
  }
  return {v[0], v[1], v[2], v[3]};
}

std::string FormatFloatPos(const PanelRect &r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%i,%i,%i,%i", r.left, r.top, r.width, r.height);
  return buf;
}

PanelRect CheckFloatRect(const PanelRect &stored, int mainWidth, int mainHeight, int splitterMin) {
  // The values are widened to 64 bits so that x + w and y + h cannot overflow when ParseFloatPos
  // has clamped them to INT_MAX.
  const int64_t x = stored.left, y = stored.top, w = stored.width, h = stored.height;
  // Each side must exceed 160. The right edge must reach x 30 and the bottom y 100, and the left
  // and top edges must lie 30 px inside the main window, the top also 20 px above its bottom. For
  // example, {900, 100, 400, 300} in 1024 × 768 passes, because 930 < 1024.
  const bool usable = w > 160 && h > 160 && x + w > 29 && y + h > 99 && x + 30 < mainWidth &&
                      y + 30 < int64_t{mainHeight} - 20;
  if (usable) return stored;
  PanelRect r;
  r.width = kDefaultFloatWidth;
  r.height = splitterMin + 51;
  // The default is centred by integer division. For a 1024 × 768 main window with splitterMin 218,
  // it is 800 × 269 at left 112 and top 249.
  r.left = (mainWidth - r.width) / 2;
  r.top = (mainHeight - r.height) / 2;
  return r;
}

int DockedHeight(int wndHeight, int splitterMin) { return std::max(wndHeight, splitterMin); }

LRESULT HitTest(bool floating, int x, int y, int width, int height) {
  if (!floating) return HTCLIENT;
  // The border bands are kBorder (3 px) wide. Corners are decided in the top and bottom bands
  // before the plain left and right edges.
  const bool left = x < kBorder, right = x >= width - kBorder;
  if (y < kBorder) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
  if (y >= height - kBorder) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  // Points below the top border and within kCaptionHeight drag the window.
  if (y < kCaptionHeight) return HTCAPTION;
  return HTCLIENT;
}

LPCSTR CursorOfHit(LRESULT hit) {
  switch (hit) {
    case HTCAPTION: return IDC_SIZEALL;
    case HTLEFT: case HTRIGHT: return IDC_SIZEWE;
    case HTTOP: case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT: case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT: case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return nullptr;
  }
}

const char *LinkBannerText(int linkState) {
  // Any negative state other than -1 and -2 gets the re-login error text.
  if (linkState >= 0) return "";
  if (linkState == -1) return "交易服务器已断开。正在自动重连，请等待...";
  if (linkState == -2) return "您已被交易服务器断开。";
  return "重新登录时出现错误。";
}

TitleText PanelTitle(int linkState, const std::string &appTitle) {
  // COLORREF is 0x00BBGGRR, so 0x0000FF is red and 0xFFFFFF is white.
  if (linkState < 0) return {LinkBannerText(linkState), 0x0000FF};
  // Code page 936: a byte from 0x81 on leads a two-byte character.
  size_t end = 0;
  while (end < appTitle.size()) {
    // A lead byte counts with its trail byte. With 62 ASCII bytes followed by a lead byte, the
    // loop stops at 62 rather than split the character.
    const size_t step = static_cast<unsigned char>(appTitle[end]) >= 0x81 ? 2 : 1;
    if (end + step > static_cast<size_t>(kMaxTitleBytes)) break;
    end += step;
  }
  // min covers a title that ends in a lone lead byte, where end overshoots the size by one.
  return {appTitle.substr(0, std::min(end, appTitle.size())), 0xFFFFFF};
}

}  // namespace panel_shell
