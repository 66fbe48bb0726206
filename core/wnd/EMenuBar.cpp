#include "core/wnd/EMenuBar.h"

#include <algorithm>
#include <cstring>

#include "core/base/Strings.h"
#include "core/wnd/MenuBarSkin.h"
#include "core/wnd/PopupMenuFill.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/Profile.h"
#include "platform/vcl/Menus.h"

namespace {

constexpr int kRectStep = 32;
constexpr int kItemPadding = 24;  // added to a caption's width
constexpr int kItemInset = 2;     // above and below the item rectangles
constexpr size_t kMeasuredChars = 255;
constexpr size_t kDrawnChars = 127;
// Buttons answer a click only in the top rows of the bar.
constexpr int kButtonRows = 16;
// The item area reaches this far into the right-top bitmap for a click (6)
// and for a double click (7).
constexpr int kItemAreaClick = 6;
constexpr int kItemAreaDblClk = 7;
// The hot zones in the right-top bitmap, from its left edge.
constexpr int kTradeZoneEnd = 79;
constexpr int kSupportZoneStart = 83;
constexpr int kSupportZoneEnd = 156;
// A double click on the left-top corner (the program's icon) closes.
constexpr int kIconRight = 20;
// The caption that is always drawn in the highlight text colour.
constexpr const char *kFeatureCaption = "特色功能";

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) {
    return SIZE{0, 0};
  }
  return SIZE{info.bmWidth, info.bmHeight};
}

// Copies a whole bitmap to (x, y) of dc; a null bitmap draws nothing.
void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height) {
  if (bitmap == nullptr || width <= 0 || height <= 0) {
    return;
  }
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, HGDI(bitmap));
  BitBlt(dc, x, y, width, height, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// The caption of a top-level item cut to at most `chars` bytes, never
// inside a double-byte character.
std::string CutCaption(const TMenuItem *item, size_t chars) {
  const AnsiString &caption = item->Caption;
  return caption.substr(0, GbkCutLength(caption, chars));
}

HFONT MakeFont(int size, int weight, bool italic, const char *face) {
  return CreateFontA(size, 0, 0, 0, weight, italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0,
                     0, 0, FF_SWISS, face);
}

// One channel of the blend from l to r at t, truncated toward zero.
int Blend(int l, int r, double t) { return static_cast<int>(l - (l - r) * t); }

uint32_t BlendPixel(uint32_t l, uint32_t r, double t) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const int c =
        Blend(static_cast<int>((l >> shift) & 0xFF), static_cast<int>((r >> shift) & 0xFF), t);
    out |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << shift;
  }
  return out;
}

}  // namespace

EMenuBar::EMenuBar(TMainMenu *menu)
    : m_bitmaps{},
      m_menuTextColor(0),
      m_highlightTextColor(0),
      m_hotBackgroundColor(RGB(215, 253, 198)),
      m_ctrlBorderColor(0),
      m_captionTextColor(RGB(255, 0, 0)),
      m_captionText{},
      m_menuFontName{},
      m_menuFontSize(12),
      m_captionFontName{},
      m_captionFontSize(14),
      m_captionFontStyle(0),
      m_tracking(false),
      m_dragStartX(-1),
      m_dragStartY(-1),
      m_hotItem(-1),
      m_visibleCount(0),
      m_backBuffer(nullptr),
      m_paintWidth(0),
      m_paintHeight(0),
      m_bufferWidth(0),
      m_bufferHeight(0),
      m_menu(menu),
      m_itemRects(kRectStep) {
  AnsiStringToBuffer("宋体", m_menuFontName, sizeof m_menuFontName);
  AnsiStringToBuffer("隶书", m_captionFontName, sizeof m_captionFontName);
  ReadSkinSelection();
}

EMenuBar::~EMenuBar() {
  // The window goes first, so that no paint runs on deleted bitmaps.
  Destroy();
  for (HBITMAP &b : m_bitmaps) {
    if (b != nullptr) DeleteObject(HGDI(b));
    b = nullptr;
  }
  if (m_backBuffer != nullptr) DeleteObject(HGDI(m_backBuffer));
  m_backBuffer = nullptr;
}

// --- skin fields ---------------------------------------------------------------

void EMenuBar::SetSkinBitmap(EMenuBarBitmap which, HBITMAP bitmap) {
  if (which < 0 || which >= mbbCount) {
    return;
  }
  if (m_bitmaps[which] != nullptr && m_bitmaps[which] != bitmap) {
    DeleteObject(HGDI(m_bitmaps[which]));
  }
  m_bitmaps[which] = bitmap;
}

HBITMAP EMenuBar::GetSkinBitmap(EMenuBarBitmap which) const {
  return which >= 0 && which < mbbCount ? m_bitmaps[which] : nullptr;
}

void EMenuBar::SetColors(const EMenuBarColors &colors) {
  m_menuTextColor = colors.menuText;
  m_highlightTextColor = colors.highlightText;
  m_hotBackgroundColor = colors.hotBackground;
  m_ctrlBorderColor = colors.ctrlBorder;
  m_captionTextColor = colors.captionText;
}

EMenuBarColors EMenuBar::GetColors() const {
  return EMenuBarColors{m_menuTextColor, m_highlightTextColor, m_hotBackgroundColor,
                        m_ctrlBorderColor, m_captionTextColor};
}

void EMenuBar::SetMenuFont(const char *face, int size) {
  AnsiStringToBuffer(face != nullptr ? face : "", m_menuFontName, sizeof m_menuFontName);
  m_menuFontSize = size;
}

void EMenuBar::SetCaptionFont(const char *face, int size, int style) {
  AnsiStringToBuffer(face != nullptr ? face : "", m_captionFontName, sizeof m_captionFontName);
  m_captionFontSize = size;
  m_captionFontStyle = style;
}

void EMenuBar::ResetPaintSizes() {
  m_paintWidth = 0;
  m_paintHeight = 0;
  m_bufferWidth = 0;
  m_bufferHeight = 0;
}

// --- layout --------------------------------------------------------------------

TMenuItem *EMenuBar::TopItems() const {
  return m_menu != nullptr ? static_cast<TMenuItem *>(m_menu->Items) : nullptr;
}

int EMenuBar::CountVisible(int width) const {
  const int limit = width - BitmapSize(m_bitmaps[mbbRightTop]).cx;
  int n = 0;
  for (int i = 0; i < m_itemRects.GetCount(); ++i) {
    if (m_itemRects.GetAt(i).right < limit) ++n;
  }
  return n;
}

void EMenuBar::RecalcItems() {
  m_hotItem = -1;
  const std::string ini = SkinFolder() + "skin.ini";
  int x = static_cast<int>(GetPrivateProfileIntA("UI", "MenuBarMargin", 0, ini.c_str()));

  TMenuItem *top = TopItems();
  const int count = top != nullptr ? top->Count : 0;
  m_itemRects.SetCount(count);
  const int height = static_cast<int>(m_clientHeight);

  HFONT font = MakeFont(m_menuFontSize, FW_NORMAL, false, m_menuFontName);
  HDC dc = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, HGDI(font));
  int made = 0;
  for (int i = 0; i < count && made < m_itemRects.GetCount(); ++i) {
    TMenuItem *item = top->Items[i];
    const std::string caption = CutCaption(item, kMeasuredChars);
    if (!item->Visible || caption.empty()) {
      continue;
    }
    RECT measure{0, 0, 0, 0};
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &measure,
              DT_CALCRECT | DT_SINGLELINE);
    const RECT r{x, kItemInset, x + (measure.right - measure.left) + kItemPadding,
                 height - kItemInset};
    m_itemRects.SetAt(made++, r);
    x = r.right;
  }
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);
  DeleteObject(HGDI(font));
  m_itemRects.SetCount(made);

  m_visibleCount = CountVisible(static_cast<int>(m_clientWidth));
}

void EMenuBar::UpdateLayout(int width, int height) {
  for (int i = 0; i < m_itemRects.GetCount(); ++i) {
    RECT r = m_itemRects.GetAt(i);
    r.top = kItemInset;
    r.bottom = height - kItemInset;
    m_itemRects.SetAt(i, r);
  }
  m_visibleCount = CountVisible(width);
}

void EMenuBar::SetCaptionText(const char *text) {
  AnsiStringToBuffer(text != nullptr ? text : "", m_captionText, sizeof m_captionText);
  if (m_hWnd != nullptr) {
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
  }
}

int EMenuBar::HitTest(int x, int y) const {
  const int n = std::min(m_visibleCount, m_itemRects.GetCount());
  for (int i = 0; i < n; ++i) {
    const RECT r = m_itemRects.GetAt(i);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      return i;
    }
  }
  return -1;
}

int EMenuBar::MenuIndexAt(int x, int y) const {
  const int hit = HitTest(x, y);
  TMenuItem *top = TopItems();
  if (hit < 0 || top == nullptr) {
    return -1;
  }
  int rect = 0;
  for (int i = 0; i < top->Count; ++i) {
    TMenuItem *item = top->Items[i];
    if (!item->Visible || CutCaption(item, kMeasuredChars).empty()) {
      continue;
    }
    if (rect == hit) {
      return i;
    }
    ++rect;
  }
  return -1;
}

RECT EMenuBar::GetItemRect(int index) const {
  if (index < 0 || index >= m_itemRects.GetCount()) {
    return RECT{0, 0, 0, 0};
  }
  return m_itemRects.GetAt(index);
}

// --- painting ------------------------------------------------------------------

void EMenuBar::BuildBackground(HDC dc) {
  const int width = static_cast<int>(m_clientWidth);
  const int height = static_cast<int>(m_clientHeight);
  if (m_backBuffer == nullptr || m_bufferWidth < width || m_bufferHeight < height) {
    const int bw = std::max(m_bufferWidth, width);
    const int bh = std::max(m_bufferHeight, height);
    HBITMAP buffer = CreateCompatibleBitmap(dc, bw, bh);
    if (buffer == nullptr) {
      return;
    }
    if (m_backBuffer != nullptr) DeleteObject(HGDI(m_backBuffer));
    m_backBuffer = buffer;
    m_bufferWidth = bw;
    m_bufferHeight = bh;
  }
  m_paintWidth = width;
  m_paintHeight = height;

  const SIZE left = BitmapSize(m_bitmaps[mbbLeftTop]);
  const SIZE right = BitmapSize(m_bitmaps[mbbRightTop]);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, HGDI(m_backBuffer));
  DrawBitmap(mem, m_bitmaps[mbbLeftTop], 0, 0, left.cx, left.cy);
  DrawBitmap(mem, m_bitmaps[mbbRightTop], width - right.cx, 0, right.cx, right.cy);
  SelectObject(mem, old);
  DeleteDC(mem);

  // Between the bitmaps each row blends from the left bitmap's last column
  // to the right bitmap's first one.
  std::shared_ptr<PixelBuffer> pixels = BitmapPixels(m_backBuffer);
  if (!pixels) {
    return;
  }
  const int from = left.cx;
  const int to = width - right.cx;  // exclusive
  const int span = to - from - 1;
  const int rows = std::min(static_cast<int>(left.cy), pixels->height);
  for (int y = 0; y < rows; ++y) {
    const uint32_t l = pixels->Contains(from - 1, y) ? ReadPixel(*pixels, from - 1, y) : 0;
    const uint32_t r = pixels->Contains(to, y) ? ReadPixel(*pixels, to, y) : 0;
    for (int x = std::max(from, 0); x < to && x < pixels->width; ++x) {
      // One column between the bitmaps has nothing to divide: it takes L.
      const double t = span > 0 ? static_cast<double>(x - from) / span : 0.0;
      WritePixel(*pixels, x, y, BlendPixel(l, r, t));
    }
  }
}

void EMenuBar::DrawButtons(HDC dc) {
  const int width = static_cast<int>(m_clientWidth);
  const int height = static_cast<int>(m_clientHeight);
  const SIZE mn = BitmapSize(m_bitmaps[mbbMinimize]);
  const SIZE mx = BitmapSize(m_bitmaps[mbbMaximize]);
  const SIZE cl = BitmapSize(m_bitmaps[mbbClose]);
  DrawBitmap(dc, m_bitmaps[mbbMinimize], width - mn.cx - mx.cx - cl.cx - 2, (height - mn.cy) / 2,
             mn.cx, mn.cy);
  HBITMAP middle = MainWindowMaximized() ? m_bitmaps[mbbRestore] : m_bitmaps[mbbMaximize];
  DrawBitmap(dc, middle, width - mx.cx - cl.cx - 2, (height - mx.cy) / 2, mx.cx, mx.cy);
  DrawBitmap(dc, m_bitmaps[mbbClose], width - cl.cx - 2, (height - cl.cy) / 2, cl.cx, cl.cy);
}

int EMenuBar::DrawItems(HDC dc) {
  int freeLeft = m_itemRects.GetCount() > 0 ? m_itemRects.GetAt(0).right : 0;
  TMenuItem *top = TopItems();
  if (top == nullptr) {
    return freeLeft;
  }
  HFONT font = MakeFont(m_menuFontSize, FW_NORMAL, false, m_menuFontName);
  HGDIOBJ oldFont = SelectObject(dc, HGDI(font));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const int limit = std::min(m_visibleCount, m_itemRects.GetCount());
  int rect = 0;
  for (int i = 0; i < top->Count && rect < limit; ++i) {
    TMenuItem *item = top->Items[i];
    const std::string caption = CutCaption(item, kDrawnChars);
    if (!item->Visible || caption.empty()) {
      continue;
    }
    RECT r = m_itemRects.GetAt(rect);
    const bool hot = rect == m_hotItem;
    if (hot) {
      HBRUSH brush = CreateSolidBrush(m_hotBackgroundColor);
      HPEN pen = CreatePen(PS_SOLID, 1, m_ctrlBorderColor);
      HGDIOBJ oldBrush = SelectObject(dc, HGDI(brush));
      HGDIOBJ oldPen = SelectObject(dc, HGDI(pen));
      RoundRect(dc, r.left, r.top, r.right, r.bottom, 5, 5);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(HGDI(pen));
      DeleteObject(HGDI(brush));
    }
    COLORREF color = hot ? m_ctrlBorderColor : m_menuTextColor;
    if (caption == kFeatureCaption) {
      color = m_highlightTextColor;
    }
    SetTextColor(dc, color);
    r.top += 1;
    if (r.bottom - r.top >= 32) {
      r.bottom = r.top + (r.bottom - r.top) * 7 / 9;
    }
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &r,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    freeLeft = m_itemRects.GetAt(rect).right;
    ++rect;
  }
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  DeleteObject(HGDI(font));
  return freeLeft;
}

void EMenuBar::DrawCaption(HDC dc, int freeLeft) {
  const int length = static_cast<int>(std::strlen(m_captionText));
  if (length == 0) {
    return;
  }
  HFONT font = MakeFont(m_captionFontSize, (m_captionFontStyle & 1) != 0 ? FW_BOLD : FW_NORMAL,
                        (m_captionFontStyle & 2) != 0, m_captionFontName);
  HGDIOBJ oldFont = SelectObject(dc, HGDI(font));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, m_captionText, length, &size);
  const int freeRight = static_cast<int>(m_clientWidth) - BitmapSize(m_bitmaps[mbbRightTop]).cx;
  const int space = freeRight - freeLeft;
  if (size.cx <= space) {
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_captionTextColor);
    // The charts' antialiased text output is plain text output here: the
    // optional drawing library is not bound.
    TextOutA(dc, freeLeft + (space - size.cx) / 2, (static_cast<int>(m_clientHeight) - size.cy) / 2,
             m_captionText, length);
    SetBkMode(dc, oldMode);
  }
  SelectObject(dc, oldFont);
  DeleteObject(HGDI(font));
}

void EMenuBar::Paint(HDC dc) {
  const int width = static_cast<int>(m_clientWidth);
  const int height = static_cast<int>(m_clientHeight);
  if (width <= 0 || height <= 0) {
    return;
  }
  if (width != m_paintWidth || height != m_paintHeight || m_backBuffer == nullptr) {
    BuildBackground(dc);
  }
  if (m_backBuffer != nullptr) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, HGDI(m_backBuffer));
    BitBlt(dc, 0, 0, width, height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  DrawButtons(dc);
  const int freeLeft = DrawItems(dc);
  DrawCaption(dc, freeLeft);
}

// --- input ---------------------------------------------------------------------

HWND EMenuBar::MainWindow() const {
  HWND panel = m_hWnd != nullptr ? GetParent(m_hWnd) : nullptr;
  return panel != nullptr ? GetParent(panel) : nullptr;
}

bool EMenuBar::MainWindowMaximized() const {
  HWND main = MainWindow();
  return main != nullptr && IsZoomed(main) != FALSE;
}

void EMenuBar::PostSysCommand(WPARAM command) {
  if (HWND main = MainWindow()) {
    PostMessageA(main, WM_SYSCOMMAND, command, 0);
  }
}

void EMenuBar::InvalidateItem(int index) {
  if (index >= 0 && index < m_itemRects.GetCount()) {
    const RECT r = m_itemRects.GetAt(index);
    InvalidateRect(m_hWnd, &r, FALSE);
  }
}

void EMenuBar::OnMouseMove(WPARAM keys, int x, int y) {
  if (!m_tracking) {
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = m_hWnd;
    TrackMouseEvent(&tme);
    m_tracking = true;
  }
  const int hit = HitTest(x, y);
  if (hit != m_hotItem) {
    InvalidateItem(m_hotItem);
    InvalidateItem(hit);
    m_hotItem = hit;
    UpdateWindow(m_hWnd);
  }
  if ((keys & MK_LBUTTON) != 0 && GetCapture() == m_hWnd && !MainWindowMaximized()) {
    HWND main = MainWindow();
    RECT r{};
    if (main != nullptr && GetWindowRect(main, &r)) {
      SetWindowPos(main, nullptr, r.left + x - m_dragStartX, r.top + y - m_dragStartY, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    }
  }
}

void EMenuBar::OnMouseLeave() {
  m_tracking = false;
  if (m_hotItem != -1) {
    InvalidateItem(m_hotItem);
    m_hotItem = -1;
    UpdateWindow(m_hWnd);
  }
}

void EMenuBar::OpenItemMenu(int rectIndex, int menuIndex) {
  TMenuItem *top = TopItems();
  if (top == nullptr || menuIndex < 0 || menuIndex >= top->Count) {
    return;
  }
  TMenuItem *item = top->Items[menuIndex];
  m_hotItem = rectIndex;
  InvalidateRect(m_hWnd, nullptr, FALSE);
  UpdateWindow(m_hWnd);
  // The handler may fill the submenu now.
  if (item->OnClick) {
    item->OnClick(item);
  }
  const RECT r = GetItemRect(rectIndex);
  POINT at{r.left, r.bottom};
  ClientToScreen(m_hWnd, &at);
  TMenuItem *chosen = TrackMenuItemPopup(item, at, m_hWnd);
  m_hotItem = -1;
  InvalidateRect(m_hWnd, nullptr, FALSE);
  UpdateWindow(m_hWnd);
  if (chosen != nullptr && chosen->OnClick) {
    chosen->OnClick(chosen);
  }
}

void EMenuBar::OnLButtonDown(int x, int y) {
  const int width = static_cast<int>(m_clientWidth);
  const int right = BitmapSize(m_bitmaps[mbbRightTop]).cx;
  const int m = BitmapSize(m_bitmaps[mbbMinimize]).cx;
  const int mx = BitmapSize(m_bitmaps[mbbMaximize]).cx;
  const int c = BitmapSize(m_bitmaps[mbbClose]).cx;

  if (x < width - right + kItemAreaClick) {
    const int rect = HitTest(x, y);
    if (rect < 0) {
      SetCapture(m_hWnd);
      m_dragStartX = x;
      m_dragStartY = y;
      return;
    }
    OpenItemMenu(rect, MenuIndexAt(x, y));
    return;
  }
  if (x >= width - 2 - c) {
    if (y < kButtonRows) PostSysCommand(SC_CLOSE);
    return;
  }
  if (x >= width - 2 - mx - c) {
    if (y < kButtonRows) PostSysCommand(MainWindowMaximized() ? SC_RESTORE : SC_MAXIMIZE);
    return;
  }
  if (x >= width - 2 - m - mx - c) {
    if (y < kButtonRows) PostSysCommand(SC_MINIMIZE);
    return;
  }
  HWND main = MainWindow();
  if (main == nullptr) {
    return;
  }
  const int zone = x - (width - right);
  if (zone >= kSupportZoneStart && zone < kSupportZoneEnd) {
    PostMessageA(main, kMsgMenuBarHotZone, 0, 0);
  } else if (zone < kTradeZoneEnd) {
    PostMessageA(main, kMsgMenuBarHotZone, 1, 0);
  }
}

void EMenuBar::OnLButtonDblClk(int x, int y) {
  if (x >= 1 && x < kIconRight && y >= 1 && y < static_cast<int>(m_clientHeight)) {
    PostSysCommand(SC_CLOSE);
    return;
  }
  const int right = BitmapSize(m_bitmaps[mbbRightTop]).cx;
  if (x < static_cast<int>(m_clientWidth) - right + kItemAreaDblClk && HitTest(x, y) < 0) {
    PostSysCommand(MainWindowMaximized() ? SC_RESTORE : SC_MAXIMIZE);
  }
}

LRESULT EMenuBar::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(m_hWnd, &ps);
      if (dc != nullptr) {
        Paint(dc);
      }
      EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      UpdateLayout(LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, x, y);
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == m_hWnd) {
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(x, y);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(x, y);
      return 0;
    default:
      break;
  }
  return EWnd::WndProc(message, wParam, lParam);
}
