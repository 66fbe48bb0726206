// The menu window "#32768": layout of the items, the classic look, and the
// messages through which the menu loop and a subclass drive it.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/user/Menu.h"
#include "platform/user/MenuInternal.h"
#include "platform/user/Message.h"
#include "platform/user/OwnerDraw.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/user/Window.h"

namespace menu_internal {
namespace {

constexpr int kFrame = 3;        // the raised edge and one pixel of menu colour
constexpr int kCheckColumn = 20;  // check marks left of the text
constexpr int kArrowColumn = 20;  // submenu arrows right of the text
constexpr int kShortcutGap = 16;  // between the label and the shortcut text
constexpr int kSeparatorHeight = 9;
constexpr int kMinItemHeight = 17;

// The label and the right-aligned shortcut text of a caption ("Open\tCtrl+O").
void SplitCaption(const std::string &text, std::string &label, std::string &shortcut) {
  size_t tab = text.find('\t');
  label = text.substr(0, tab);
  shortcut = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

SIZE TextSize(HDC dc, const std::string &s, UINT extra) {
  RECT r{0, 0, 0, 0};
  if (s.empty()) return SIZE{0, 0};
  DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &r, DT_SINGLELINE | DT_CALCRECT | extra);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// Prepares a DC for menu text: the menu font, no text background.
HDC MenuDc(HDC dc) {
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  return dc;
}

// The menu font in bold, for the default item; made once.
HGDIOBJ BoldMenuFont() {
  static HGDIOBJ bold = [] {
    LOGFONTA lf{};
    GetObjectA(reinterpret_cast<HANDLE>(GetStockObject(DEFAULT_GUI_FONT)), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    return reinterpret_cast<HGDIOBJ>(CreateFontIndirectA(&lf));
  }();
  return bold;
}

// Sizes of the items: owner-draw ones from the owner, text ones measured.
void Measure(Tracking &t, Level &lv, std::vector<SIZE> &sizes, int &labelWidth,
             int &shortcutWidth) {
  MenuObject *m = FindMenu(lv.menu);
  sizes.clear();
  labelWidth = shortcutWidth = 0;
  if (m == nullptr) return;
  HDC dc = MenuDc(GetDC(nullptr));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  int textHeight = std::max<int>(kMinItemHeight, tm.tmHeight + 4);
  std::vector<Item> items = m->items;  // the owner may change the menu meanwhile
  for (const Item &it : items) {
    if (it.type & MFT_OWNERDRAW) {
      MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.id, 0, static_cast<UINT>(textHeight), it.data};
      SendMessageA(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
      sizes.push_back(SIZE{static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)});
    } else if (it.type & MFT_SEPARATOR) {
      sizes.push_back(SIZE{0, kSeparatorHeight});
    } else {
      std::string label, shortcut;
      SplitCaption(it.text, label, shortcut);
      HGDIOBJ old = (it.state & MFS_DEFAULT) ? SelectObject(dc, BoldMenuFont()) : nullptr;
      labelWidth = std::max<int>(labelWidth, TextSize(dc, label, 0).cx);
      shortcutWidth = std::max<int>(shortcutWidth, TextSize(dc, shortcut, DT_NOPREFIX).cx);
      if (old != nullptr) SelectObject(dc, old);
      sizes.push_back(SIZE{0, textHeight});
    }
  }
  ReleaseDC(nullptr, dc);
}

// The column of each item: an item with a break (MFT_MENUBREAK or
// MFT_MENUBARBREAK) starts a new column, except the first item.
std::vector<int> ItemColumns(HMENU menu, size_t count) {
  std::vector<int> columns(count, 0);
  MenuObject *m = FindMenu(menu);
  int column = 0;
  for (size_t i = 0; i < count; ++i) {
    if (m != nullptr && i > 0 && i < m->items.size() &&
        (m->items[i].type & (MFT_MENUBREAK | MFT_MENUBARBREAK)) != 0)
      ++column;
    columns[i] = column;
  }
  return columns;
}

// The number of columns and the height of the tallest one.
SIZE ColumnsExtent(const std::vector<int> &columns, const std::vector<SIZE> &sizes) {
  std::vector<int> heights;
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (static_cast<size_t>(columns[i]) >= heights.size()) heights.resize(columns[i] + 1, 0);
    heights[columns[i]] += sizes[i].cy;
  }
  int tallest = heights.empty() ? 0 : *std::max_element(heights.begin(), heights.end());
  return SIZE{static_cast<LONG>(std::max<size_t>(1, heights.size())), tallest};
}

// Places the items in the item area the window answers now, the columns
// side by side in equal widths.
void Place(Level &lv, const std::vector<SIZE> &sizes) {
  lv.itemArea = ItemArea(lv.wnd);
  lv.rects.clear();
  std::vector<int> columns = ItemColumns(lv.menu, sizes.size());
  int count = ColumnsExtent(columns, sizes).cx;
  int width = (lv.itemArea.right - lv.itemArea.left) / count;
  int y = lv.itemArea.top;
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (i > 0 && columns[i] != columns[i - 1]) y = lv.itemArea.top;
    int left = lv.itemArea.left + columns[i] * width;
    int right = columns[i] == count - 1 ? lv.itemArea.right : left + width;
    lv.rects.push_back(RECT{left, y, right, y + sizes[i].cy});
    y += sizes[i].cy;
  }
}

void SizeWindow(Level &lv) {
  Tracking *t = CurrentTracking();
  if (t == nullptr) return;
  std::vector<SIZE> sizes;
  int labelWidth = 0, shortcutWidth = 0;
  Measure(*t, lv, sizes, labelWidth, shortcutWidth);
  lv.ownerSizes = sizes;
  int width = kCheckColumn + labelWidth + (shortcutWidth ? kShortcutGap + shortcutWidth : 0) +
              kArrowColumn;
  for (const SIZE &s : sizes) width = std::max<int>(width, s.cx);
  SIZE extent = ColumnsExtent(ItemColumns(lv.menu, sizes.size()), sizes);
  // The window is the items and the classic frame; a subclass that widens
  // the frame makes room for it in WM_WINDOWPOSCHANGING.
  SetWindowPos(lv.wnd, nullptr, 0, 0, width * extent.cx + 2 * kFrame, extent.cy + 2 * kFrame,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Place(lv, sizes);
}

void DrawCheck(HDC dc, const RECT &r, bool radio, COLORREF color) {
  int cx = r.left + kCheckColumn / 2, cy = (r.top + r.bottom) / 2;
  auto pen = reinterpret_cast<HGDIOBJ>(CreatePen(PS_SOLID, 1, color));
  auto brush = reinterpret_cast<HGDIOBJ>(CreateSolidBrush(color));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  if (radio) {
    Ellipse(dc, cx - 3, cy - 3, cx + 3, cy + 3);
  } else {
    // The classic tick: three rows of a short stroke down and a long one up.
    for (int i = 0; i < 3; ++i) {
      MoveToEx(dc, cx - 3, cy - 1 + i, nullptr);
      LineTo(dc, cx - 1, cy + 1 + i);
      LineTo(dc, cx + 4, cy - 4 + i);
    }
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void DrawArrow(HDC dc, const RECT &r, COLORREF color) {
  int x = r.right - kArrowColumn / 2 - 2, cy = (r.top + r.bottom) / 2;
  auto pen = reinterpret_cast<HGDIOBJ>(CreatePen(PS_SOLID, 1, color));
  HGDIOBJ old = SelectObject(dc, pen);
  for (int i = 0; i < 4; ++i) {
    MoveToEx(dc, x + i, cy - 3 + i, nullptr);
    LineTo(dc, x + i, cy + 4 - i);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawLabel(HDC dc, const RECT &r, const std::string &label, const std::string &shortcut,
               COLORREF color) {
  SetTextColor(dc, color);
  RECT lr{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
  DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &lr,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (!shortcut.empty())
    DrawTextA(dc, shortcut.c_str(), static_cast<int>(shortcut.size()), &lr,
              DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
}

// Without `erase` an item that is not selected is drawn over what the DC
// holds, not on the menu colour.
void DrawItem(Tracking &t, Level &lv, HDC dc, size_t index, const Item &it, bool erase) {
  const RECT &r = lv.rects[index];
  bool selected = static_cast<int>(index) == lv.selected;
  bool disabled = (it.state & MFS_GRAYED) != 0;
  if (it.type & MFT_OWNERDRAW) {
    UINT state = (selected ? ODS_SELECTED : 0) | ((it.state & MF_GRAYED) ? ODS_GRAYED : 0) |
                 ((it.state & MF_DISABLED) ? ODS_DISABLED : 0) |
                 ((it.state & MFS_CHECKED) ? ODS_CHECKED : 0) |
                 ((it.state & MFS_DEFAULT) ? ODS_DEFAULT : 0);
    DRAWITEMSTRUCT dis{ODT_MENU, 0, it.id, ODA_DRAWENTIRE, state,
                       reinterpret_cast<HWND>(lv.menu), dc, r, it.data};
    int saved = SaveDC(dc);
    SendMessageA(t.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(dc, saved);
    return;
  }
  if (it.type & MFT_SEPARATOR) {
    int y = (r.top + r.bottom) / 2 - 1;
    RECT dark{r.left + 1, y, r.right - 1, y + 1}, light{r.left + 1, y + 1, r.right - 1, y + 2};
    FillRect(dc, &dark, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    return;
  }
  if (selected || erase) FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  std::string label, shortcut;
  SplitCaption(it.text, label, shortcut);
  HGDIOBJ oldFont = (it.state & MFS_DEFAULT) ? SelectObject(dc, BoldMenuFont()) : nullptr;
  if (disabled && !selected) {
    // Embossed: a white copy one pixel down and right under the grey text.
    RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    DrawLabel(dc, shadow, label, shortcut, GetSysColor(COLOR_BTNHIGHLIGHT));
    text = GetSysColor(COLOR_BTNSHADOW);
  } else if (disabled) {
    text = GetSysColor(COLOR_GRAYTEXT);
  }
  if (it.state & MFS_CHECKED) DrawCheck(dc, r, (it.type & MFT_RADIOCHECK) != 0, text);
  if (it.sub != nullptr) DrawArrow(dc, r, text);
  DrawLabel(dc, r, label, shortcut, text);
  if (oldFont != nullptr) SelectObject(dc, oldFont);
}

// The items; `erase` (PRF_ERASEBKGND) fills the item area with the menu
// colour first.
void PaintItems(HWND wnd, HDC dc, bool erase) {
  Tracking *t = CurrentTracking();
  Level *lv = LevelOfWindow(wnd);
  if (t == nullptr || lv == nullptr) return;
  MenuDc(dc);
  if (erase) FillRect(dc, &lv->itemArea, GetSysColorBrush(COLOR_MENU));
  MenuObject *m = FindMenu(lv->menu);
  if (m == nullptr) return;
  std::vector<Item> items = m->items;
  for (size_t i = 0; i < items.size() && i < lv->rects.size(); ++i) {
    if (lv = LevelOfWindow(wnd); lv == nullptr) return;  // closed by an owner-draw handler
    DrawItem(*t, *lv, dc, i, items[i], erase);
  }
}

// The band between the window's edge and the item area.
void PaintFrame(HWND wnd, HDC dc) {
  RECT w;
  GetClientRect(wnd, &w);
  RECT in = ItemArea(wnd);
  HBRUSH face = GetSysColorBrush(COLOR_MENU);
  RECT bands[4] = {{w.left, w.top, w.right, in.top},
                   {w.left, in.bottom, w.right, w.bottom},
                   {w.left, in.top, in.left, in.bottom},
                   {in.right, in.top, w.right, in.bottom}};
  for (RECT &b : bands)
    if (b.right > b.left && b.bottom > b.top) FillRect(dc, &b, face);
  DrawEdge(dc, &w, EDGE_RAISED, BF_RECT);
}

void InvalidateItem(const Level &lv, int index) {
  if (index >= 0 && static_cast<size_t>(index) < lv.rects.size())
    InvalidateRect(lv.wnd, &lv.rects[static_cast<size_t>(index)], FALSE);
}

LRESULT MenuWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Tracking *t = CurrentTracking();
  switch (msg) {
    case WM_NCCREATE:
      if (t != nullptr && !t->levels.empty() && t->levels.back().wnd == nullptr)
        t->levels.back().wnd = wnd;
      break;
    case WM_NCCALCSIZE: {
      auto *r = reinterpret_cast<RECT *>(lParam);
      if (r != nullptr) {
        r->left += kFrame;
        r->top += kFrame;
        r->right = std::max(r->left, r->right - kFrame);
        r->bottom = std::max(r->top, r->bottom - kFrame);
      }
      return 0;
    }
    case MN_SIZEWINDOW:
      if (Level *lv = LevelOfWindow(wnd); lv != nullptr && wParam != 0) SizeWindow(*lv);
      return 0;
    case MN_SELECTITEM: {
      Level *lv = LevelOfWindow(wnd);
      if (lv == nullptr || t == nullptr) return 0;
      int index = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (index < -1 || index >= static_cast<int>(lv->rects.size())) index = -1;
      if (index == lv->selected) return 0;
      InvalidateItem(*lv, lv->selected);
      lv->selected = index;
      InvalidateItem(*lv, index);
      NotifySelect(*t, *lv);
      if ((lv = LevelOfWindow(wnd)) != nullptr) UpdateWindow(wnd);
      return 1;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      SendMessageA(wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintItems(wnd, reinterpret_cast<HDC>(wParam), (lParam & PRF_ERASEBKGND) != 0);
      return 0;
    case WM_PRINT:
      if (lParam & PRF_NONCLIENT) PaintFrame(wnd, reinterpret_cast<HDC>(wParam));
      if (lParam & PRF_CLIENT) PaintItems(wnd, reinterpret_cast<HDC>(wParam), (lParam & PRF_ERASEBKGND) != 0);
      return 0;
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(wnd);
      PaintFrame(wnd, dc);
      ReleaseDC(wnd, dc);
      return 0;
    }
    case WM_SIZE:
      // A size changed from outside (a subclass) moves the items along.
      if (Level *lv = LevelOfWindow(wnd); lv != nullptr && !lv->ownerSizes.empty())
        Place(*lv, lv->ownerSizes);
      return 0;
    case WM_CAPTURECHANGED:
      if (t != nullptr && !t->closing && !t->levels.empty() && t->levels.front().wnd == wnd &&
          reinterpret_cast<HWND>(lParam) != wnd)
        t->done = true;  // another window took the mouse: the menu goes
      return 0;
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE
    default:
      break;
  }
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

}  // namespace

void RegisterMenuWindowClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = MenuWndProc;
  wc.lpszClassName = MENU_WINDOW_CLASS;
  registered = RegisterClassExA(&wc) != 0;
}

RECT ItemArea(HWND wnd) {
  RECT r{0, 0, 0, 0};
  GetClientRect(wnd, &r);
  SendMessageA(wnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

void NotifySelect(Tracking &t, const Level &level) {
  if (!t.notify()) return;
  MenuObject *m = FindMenu(level.menu);
  if (m == nullptr || level.selected < 0 || static_cast<size_t>(level.selected) >= m->items.size())
    return;
  const Item &it = m->items[static_cast<size_t>(level.selected)];
  UINT flags = (it.type | it.state | MF_HILITE) & 0xFFFF;
  if ((it.state & MFS_GRAYED) == MFS_GRAYED)
    flags = (flags & ~MFS_GRAYED) | MF_GRAYED | MF_DISABLED;
  WPARAM wp;
  if (it.sub != nullptr)
    wp = MAKEWPARAM(level.selected, flags | MF_POPUP);
  else
    wp = MAKEWPARAM(it.id, flags);
  SendMessageA(t.owner, WM_MENUSELECT, wp, reinterpret_cast<LPARAM>(level.menu));
}

}  // namespace menu_internal
