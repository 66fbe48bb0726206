/*
 * Measures text in the tooltip's own font, then sizes, places and paints a hidden child window to
 * show it. ShowAt calls MeasureText, which stores the text in m_text along with whether it has CR
 * LF breaks and the height of a line. Paint reads those same fields, so it always draws the text
 * measured last. WndProc paints on WM_PAINT, hands the focus back to the window that lost it, and
 * hides the tooltip when the pointer moves over it.
 */
#include "core/wnd/EToolTip.h"

#include <cstring>
#include <string>

#include "core/base/Strings.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"

namespace {

constexpr int kMargin = 5;      // added to the text's width and height
constexpr int kTextOrigin = 3;  // where the text starts in the window
constexpr COLORREF kBackground = RGB(255, 255, 231);

// The next CR LF at or after `from`, or null.
const char *FindCrLf(const char *from) { return std::strstr(from, "\r\n"); }

}  // namespace

EToolTip::EToolTip(HWND parent) : m_font(nullptr), m_multiLine(false), m_lineHeight(0), m_text{} {
  m_font =
      CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
  // The window is created without WS_VISIBLE and at zero size, so nothing shows until ShowAt sizes
  // it. If this fails, m_hWnd stays null and ShowAt can still create the window under a new
  // parent.
  Create(0, WS_CHILD, 0, 0, 0, 0, parent);
}

EToolTip::~EToolTip() {
  if (m_font != nullptr) {
    DeleteObject(HGDI(m_font));
    m_font = nullptr;
  }
}

SIZE EToolTip::Extent(const char *text, int length) {
  SIZE size{0, 0};
  // The bytes are copied into a std::string because EWnd::MeasureText measures up to a terminating
  // zero. The null context makes it use the window's own context.
  EWnd::MeasureText(&size, std::string(text, static_cast<size_t>(length)).c_str(), nullptr, m_font);
  return size;
}

SIZE EToolTip::MeasureText(const char *text) {
  AnsiStringToBuffer(text != nullptr ? text : "", m_text, sizeof m_text);
  m_multiLine = FindCrLf(m_text) != nullptr;
  SIZE total{0, 0};
  if (!m_multiLine) {
    total = Extent(m_text, static_cast<int>(std::strlen(m_text)));
    m_lineHeight = total.cy;
  } else {
    const char *line = m_text;
    while (true) {
      const char *end = FindCrLf(line);
      // For example, "a\r\nb\r\n" measures two lines and then stops on the empty rest.
      // "a\r\n\r\nb" measures three lines, the middle one as a blank.
      const int length = static_cast<int>(end != nullptr ? end - line : std::strlen(line));
      if (end == nullptr && length == 0) {
        break;  // nothing after the last CR LF
      }
      // An empty line is measured as one blank.
      const SIZE size = length > 0 ? Extent(line, length) : Extent(" ", 1);
      if (size.cx > total.cx) total.cx = size.cx;
      total.cy += size.cy;
      // This keeps the last line's height. Paint moves down by it for each line, and every line
      // uses the same font.
      m_lineHeight = size.cy;
      if (end == nullptr) {
        break;
      }
      line = end + 2;
    }
  }
  // For example, text of 100 x 12 pixels needs a 105 x 17 window. With the text starting at 3,
  // this leaves 2 pixels at the right and bottom.
  total.cx += kMargin;
  total.cy += kMargin;
  return total;
}

bool EToolTip::ShowAt(POINT point, const char *text, HWND newParent) {
  if (text == nullptr || *text == '\0') {
    Hide();
    return true;
  }
  // The window is created under newParent only when the constructor's Create failed. Otherwise it
  // is reparented only when the parent differs.
  if (newParent != nullptr && m_hWnd == nullptr) {
    Create(0, WS_CHILD, 0, 0, 0, 0, newParent);
  } else if (newParent != nullptr && GetParent(m_hWnd) != newParent) {
    SetParent(m_hWnd, newParent);
  }
  // The text is stored even when there is no window, so GetText reflects it.
  const SIZE size = MeasureText(text);
  if (m_hWnd == nullptr) {
    return true;
  }
  // This makes sure the new text is drawn even when the size and position stay the same.
  InvalidateRect(m_hWnd, nullptr, FALSE);
  SetWindowPos(m_hWnd, HWND_TOP, point.x, point.y, size.cx, size.cy,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  return true;
}

void EToolTip::Hide() {
  if (m_hWnd != nullptr) {
    ShowWindow(m_hWnd, SW_HIDE);
  }
}

void EToolTip::Paint(HDC dc) {
  RECT client{};
  GetClientRect(m_hWnd, &client);
  // Transparent mode stops TextOutA from filling behind each glyph over the yellow fill.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  HBRUSH fill = CreateSolidBrush(kBackground);
  FillRect(dc, &client, fill);
  DeleteObject(HGDI(fill));
  HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
  FrameRect(dc, &client, frame);
  DeleteObject(HGDI(frame));
  HGDIOBJ oldFont = SelectObject(dc, HGDI(m_font));
  SetTextColor(dc, RGB(0, 0, 0));
  if (!m_multiLine) {
    TextOutA(dc, kTextOrigin, kTextOrigin, m_text, static_cast<int>(std::strlen(m_text)));
  } else {
    int y = kTextOrigin;
    const char *line = m_text;
    // Each line that ends in CR LF is drawn here. The last TextOutA draws whatever follows the
    // final CR LF, which is zero characters after a trailing break.
    for (const char *end = FindCrLf(line); end != nullptr; end = FindCrLf(line)) {
      TextOutA(dc, kTextOrigin, y, line, static_cast<int>(end - line));
      y += m_lineHeight;
      line = end + 2;
    }
    TextOutA(dc, kTextOrigin, y, line, static_cast<int>(std::strlen(line)));
  }
  SelectObject(dc, oldFont);
  SetBkMode(dc, oldMode);
}

LRESULT EToolTip::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // wParam is the window that lost the focus. When it is null or no longer exists, the focus is
    // cleared.
    case WM_SETFOCUS: {
      // Never keep the focus: hand it back to the window that lost it.
      HWND previous = reinterpret_cast<HWND>(wParam);
      SetFocus(previous != nullptr && IsWindow(previous) ? previous : nullptr);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(m_hWnd, &ps);
      if (dc != nullptr) {
        Paint(dc);
      }
      EndPaint(m_hWnd, &ps);
      return 0;
    }
    // The loop breaks instead of returning, so the move still gets the default handling.
    case WM_MOUSEMOVE:
      Hide();
      break;
    default:
      break;
  }
  return EWnd::WndProc(message, wParam, lParam);
}
