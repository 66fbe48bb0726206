/*
 * Skins popup menu windows from inside a WH_CALLWNDPROC hook on the GUI thread. SkinMenuHookProc
 * hands each message to HandleMenuMessage, which attaches a CSkinMenu when a menu window is
 * created, shown or sized, and detaches it when the window is hidden or destroyed. Attaching
 * subclasses the window with SkinMenuWndProc. The menu handle reaches a skin by one of two routes,
 * depending on order. If WM_INITMENUPOPUP comes after the window is skinned, the handle goes to
 * CurrentSkinMenu; if it comes before, it waits in PendingPopupMenu for AttachSkinMenu.
 * SkinMenuMap owns every skin by window, and CSkinMenu::WindowProc repaints the frame, strip and
 * items.
 */
#include "controls/SkinMenu.h"

#include <cstring>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/ThreadApi.h"

// A window has an entry only between AttachSkinMenu and DetachSkinMenu, so a failed lookup means
// the window is not skinned at that moment.
std::map<HWND, std::unique_ptr<CSkinMenu>> SkinMenuMap;
CSkinMenu *CurrentSkinMenu = nullptr;
HMENU PendingPopupMenu = nullptr;
COLORREF MenuDarkColor = RGB(13, 96, 136);
COLORREF MenuLightColor = RGB(159, 192, 208);
HHOOK SkinMenuHook = nullptr;

namespace {

constexpr int kStripWidth = 5;  // the gradient strip, and how much wider the window gets
constexpr int kStripInset = 3;  // the frame and the white band around the strip
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Any message the hook sees while this is set is ignored, so the handling of one message never
// nests inside another.
bool g_inHook = false;  // the hook is handling a message

// The menu windows here do not animate their opening: there is no setting
// for it, so it is always off.
int32_t MenuAnimationSetting() { return 0; }

// A solid fill: the opaque background of a text output with no text.
void FillSolid(HDC dc, const RECT &r, COLORREF color) {
  SetBkColor(dc, color);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// The low 32 bits of an item index as a signed number (-1: no item).
int32_t ItemIndex(WPARAM wParam) { return static_cast<int32_t>(static_cast<uint32_t>(wParam)); }

}  // namespace

// --- colours and the gradient -------------------------------------------------------

void SetMenuColors(COLORREF dark, COLORREF light) {
  MenuDarkColor = dark;
  MenuLightColor = light;
}

void FillMenuGradient(HDC dc, const RECT &r) {
  // An empty or inverted rectangle draws nothing.
  if (r.right <= r.left || r.bottom <= r.top) return;
  // Equal colours skip GradientFill; if GradientFill fails, the code falls through to the same
  // solid dark fill.
  if (MenuDarkColor != MenuLightColor) {
    // TRIVERTEX channels are 16-bit, so the 8-bit value goes into the high byte: 136 becomes 136
    // << 8 = 34816.
    auto channel = [](BYTE v) { return static_cast<COLOR16>(v << 8); };
    // The top-left vertex takes the dark colour and the bottom-right vertex the light one. With
    // GRADIENT_FILL_RECT_V the colour changes only from top to bottom.
    TRIVERTEX v[2] = {{r.left, r.top, channel(GetRValue(MenuDarkColor)),
                       channel(GetGValue(MenuDarkColor)), channel(GetBValue(MenuDarkColor)), 0},
                      {r.right, r.bottom, channel(GetRValue(MenuLightColor)),
                       channel(GetGValue(MenuLightColor)), channel(GetBValue(MenuLightColor)), 0}};
    // One rectangle, spanning vertex 0 to vertex 1.
    GRADIENT_RECT mesh{0, 1};
    if (GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V)) return;
  }
  FillSolid(dc, r, MenuDarkColor);
}

// --- the skin of one menu window -------------------------------------------------------

LRESULT CSkinMenu::PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A skin with no saved procedure gives its messages default handling.
  return m_oldWndProc != nullptr ? CallWindowProcA(m_oldWndProc, window, message, wParam, lParam)
                                 : DefWindowProcA(window, message, wParam, lParam);
}

bool CSkinMenu::Alive(HWND window) const {
  // Both checks are needed. During the call the window may have been detached (no entry) or
  // detached and attached again (an entry holding another skin).
  auto it = SkinMenuMap.find(window);
  return it != SkinMenuMap.end() && it->second.get() == this;
}

RECT CSkinMenu::ClientAreaOf(HWND window) const {
  // Starts from the client rectangle and has the window itself shrink it to the item area. For a
  // skinned window the WM_NCCALCSIZE goes through WindowProc, which also moves the left edge by
  // kStripWidth.
  RECT r{0, 0, 0, 0};
  GetClientRect(window, &r);
  SendMessageA(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

RECT CSkinMenu::ClientArea() const { return ClientAreaOf(m_wnd); }

void CSkinMenu::SetMenu(HMENU menu, CSkinMenu *parent) {
  // Once a menu is known, only a null handle can replace it; a second non-null handle is ignored
  // together with its parent.
  if (m_menu != nullptr && menu != nullptr) return;
  m_menu = IsMenu(menu) ? menu : nullptr;
  m_parent = parent;
}

RECT CSkinMenu::GetItemsRect(int a, int b) {
  // -2 is m_selectedItem's starting value, meaning no item seen yet, so the whole item area is
  // returned for repainting.
  if (m_menu == nullptr || a == -2 || b == -2) return ClientArea();
  RECT u{0, 0, 0, 0};
  for (int index : {a, b}) {
    RECT r;
    // Negative indices (-1: no item) and items whose rectangle cannot be had add nothing.
    // GetMenuItemRect answers in screen coordinates.
    if (index < 0 || !GetMenuItemRect(nullptr, m_menu, static_cast<UINT>(index), &r)) continue;
    UnionRect(&u, &u, &r);
  }
  // When neither item gave a rectangle, the empty rectangle is returned, and invalidating it
  // repaints nothing.
  if (IsRectEmpty(&u)) return u;
  POINT tl{u.left, u.top}, br{u.right, u.bottom};
  ScreenToClient(m_wnd, &tl);
  ScreenToClient(m_wnd, &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

void CSkinMenu::PaintClient(HDC dc, LPARAM flags) {
  HWND window = m_wnd;
  WNDPROC old = m_oldWndProc;
  RECT r = ClientArea();
  int w = r.right - r.left, h = r.bottom - r.top;
  // There is nothing to draw without an item area, or without the saved procedure, which is what
  // draws the items.
  if (w <= 0 || h <= 0 || old == nullptr) return;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(nullptr, screen);
  if (mem == nullptr || bmp == nullptr) {
    if (bmp != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(bmp));
    if (mem != nullptr) DeleteDC(mem);
    return;
  }
  HGDIOBJ oldBmp = SelectObject(mem, reinterpret_cast<HGDIOBJ>(bmp));
  // The bitmap covers the item area; the menu window draws in its own
  // coordinates.
  SetWindowOrgEx(mem, r.left, r.top, nullptr);
  // Transparent mode keeps the items' text from painting its own background over the white.
  SetBkMode(mem, TRANSPARENT);
  FillSolid(mem, r, kWhite);
  // The saved procedure is called directly rather than through SendMessage. Otherwise
  // WM_PRINTCLIENT would come back to WindowProc and into PaintClient again.
  CallWindowProcA(old, window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), flags);
  // Both sides use item-area coordinates; the window origin set above maps r.left, r.top onto the
  // bitmap's 0, 0.
  BitBlt(dc, r.left, r.top, w, h, mem, r.left, r.top, SRCCOPY);
  SelectObject(mem, oldBmp);
  DeleteObject(reinterpret_cast<HGDIOBJ>(bmp));
  DeleteDC(mem);
}

void CSkinMenu::PaintFrame(HDC dc) {
  RECT wr;
  if (!GetWindowRect(m_wnd, &wr)) return;
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  if (w <= 0 || h <= 0) return;
  RECT client = ClientArea();
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
  if (mem == nullptr || bmp == nullptr) {
    if (bmp != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(bmp));
    if (mem != nullptr) DeleteDC(mem);
    return;
  }
  HGDIOBJ oldBmp = SelectObject(mem, reinterpret_cast<HGDIOBJ>(bmp));
  // Example: a 100 x 200 window gets a strip from (3, 3) to (8, 197), three pixels in from the
  // edges and 5 pixels wide.
  RECT strip{kStripInset, kStripInset, kStripInset + kStripWidth, h - kStripInset};
  FillMenuGradient(mem, strip);
  // The strip is clipped out so the white fill that follows leaves the gradient in place.
  ExcludeClipRect(mem, strip.left, strip.top, strip.right, strip.bottom);
  RECT all{0, 0, w, h};
  FillSolid(mem, all, kWhite);
  // These are four one-pixel edge rectangles drawn over the white; they never reach the strip,
  // which starts 3 pixels in.
  const RECT frame[4] = {{0, 0, w, 1}, {0, 0, 1, h}, {w - 1, 0, w, h}, {0, h - 1, w, h}};
  for (const RECT &f : frame) FillSolid(mem, f, MenuDarkColor);
  int saved = SaveDC(dc);
  // With the item area clipped out, the copy touches only the frame, band and strip. SaveDC and
  // RestoreDC give dc back its clip region.
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
  SelectObject(mem, oldBmp);
  DeleteObject(reinterpret_cast<HGDIOBJ>(bmp));
  DeleteDC(mem);
}

LRESULT CSkinMenu::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The paint is routed through WM_PRINTCLIENT to this same procedure, so it ends in
      // PaintClient and the items are drawn off-screen first.
      HDC dc = BeginPaint(window, &ps);
      // No PRF_ERASEBKGND: the menu window draws its items over the white
      // that PaintClient lays down, so the item area matches the band.
      SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                   PRF_CHECKVISIBLE | PRF_CLIENT);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased; PaintClient lays down its own white.
      return 1;
    case WM_PRINTCLIENT:
      PaintClient(reinterpret_cast<HDC>(wParam), lParam);
      return 0;
    case WM_PRINT: {
      // The original procedure prints first and the frame is painted over its result. The frame is
      // skipped if the menu closed during the call.
      LRESULT result = PassOn(window, message, wParam, lParam);
      if (Alive(window)) PaintFrame(reinterpret_cast<HDC>(wParam));
      return result;
    }
    case WM_NCPAINT: {
      // With the animation setting at 1, the frame paints before the first selection change are
      // left to the original procedure; MN_SELECTITEM then paints the frame.
      if (m_menuAnimation == 1 && m_firstShow == 1) return PassOn(window, message, wParam, lParam);
      HDC dc = GetWindowDC(window);
      PaintFrame(dc);
      ReleaseDC(window, dc);
      return 0;
    }
    case WM_NCCALCSIZE: {
      // For both forms of the message, lParam points at a RECT first: the rectangle itself, or
      // rgrc[0] of NCCALCSIZE_PARAMS. The original result is kept and only its left edge moves.
      LRESULT result = PassOn(window, message, wParam, lParam);
      if (auto *r = reinterpret_cast<RECT *>(lParam); r != nullptr) r->left += kStripWidth;
      return result;
    }
    case WM_WINDOWPOSCHANGING: {
      auto *wp = reinterpret_cast<WINDOWPOS *>(lParam);
      if (wp != nullptr) {
        // Every resize widens the window by the strip width (120 becomes 125), matching the 5
        // pixels taken from the item area in WM_NCCALCSIZE.
        if (!(wp->flags & SWP_NOSIZE)) wp->cx += kStripWidth;
        if (m_parent != nullptr && !(wp->flags & SWP_NOMOVE)) {
          // A submenu opening to the right of its parent starts flush
          // against the parent's items.
          RECT pr;
          // Only a submenu placed right of the parent's left edge is moved, to the right edge of
          // the parent's item area in screen coordinates; one opening to the left keeps its
          // position.
          if (GetWindowRect(m_parent->m_wnd, &pr) && wp->x > pr.left) {
            RECT items = ClientAreaOf(m_parent->m_wnd);
            POINT edge{items.right, 0};
            ClientToScreen(m_parent->m_wnd, &edge);
            wp->x = edge.x;
          }
        }
      }
      return PassOn(window, message, wParam, lParam);
    }
    case MN_SELECTITEM: {
      int32_t item = ItemIndex(wParam);
      LRESULT result = 0;
      // Selecting the same item again is answered with 0 and is not passed on, but it still
      // reaches the first-show frame paint below.
      if (item != m_selectedItem) {
        // The rectangle of the new and old items is taken before the selection changes; on the
        // first change -2 makes it the whole item area.
        RECT r = m_menu != nullptr ? GetItemsRect(item, m_selectedItem) : ClientArea();
        // Redraw is off while the original procedure changes the selection, so its own drawing
        // does not show. The two items are then repainted together through WM_PAINT.
        SendMessageA(window, WM_SETREDRAW, FALSE, 0);
        result = PassOn(window, message, wParam, lParam);
        // Handling the selection may have destroyed the menu or removed the skin; each check
        // returns early with the result.
        if (!IsWindow(window)) return result;
        SendMessageA(window, WM_SETREDRAW, TRUE, 0);
        if (!Alive(window)) return result;
        m_selectedItem = item;
        InvalidateRect(window, &r, FALSE);
        // On the first selection change the invalidated area waits for the next ordinary paint;
        // later changes are painted at once.
        if (m_firstShow == 0) UpdateWindow(window);
        if (!Alive(window)) return result;
      }
      if (m_menuAnimation == 1 && m_firstShow == 1) {
        HDC dc = GetWindowDC(window);
        PaintFrame(dc);
        ReleaseDC(window, dc);
      }
      // Cleared after any MN_SELECTITEM, repeats included.
      m_firstShow = 0;
      return result;
    }
    default:
      return PassOn(window, message, wParam, lParam);
  }
}

// --- attaching skins to menu windows -----------------------------------------------------

bool IsMenuWindow(HWND window) {
  // With a limit of 16, at most 15 characters plus the terminator are copied, so a longer class
  // name is cut and does not match.
  char name[17] = {};
  if (GetClassNameA(window, name, 16) <= 0) return false;
  return std::strcmp(name, MENU_WINDOW_CLASS) == 0;
}

CSkinMenu *FindParentSkinMenu(HMENU menu) {
  if (menu == nullptr) return nullptr;
  // Each skinned menu's items are searched from last to first for `menu` as a submenu, skipping a
  // skin that shows `menu` itself. With several matches, the first skin in map order (by window
  // handle) is returned.
  for (auto &[wnd, skin] : SkinMenuMap) {
    if (skin->m_menu == nullptr || skin->m_menu == menu) continue;
    int count = GetMenuItemCount(skin->m_menu);
    for (int i = count - 1; i >= 0; --i)
      if (GetSubMenu(skin->m_menu, i) == menu) return skin.get();
  }
  return nullptr;
}

bool AttachSkinMenu(HWND window) {
  // Repeated show and size notifications for a skinned window change nothing.
  if (SkinMenuMap.count(window) != 0) return true;
  auto skin = std::make_unique<CSkinMenu>();
  skin->m_menuAnimation = MenuAnimationSetting();
  skin->m_wnd = window;
  // SetWindowLongPtrA returns the previous procedure. A null result drops the new skin before it
  // enters the map.
  skin->m_oldWndProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SkinMenuWndProc)));
  if (skin->m_oldWndProc == nullptr) return false;
  // The newest skin becomes CurrentSkinMenu, so a WM_INITMENUPOPUP arriving after attaching can
  // still hand it the menu. A menu announced earlier is taken now from PendingPopupMenu.
  CurrentSkinMenu = skin.get();
  skin->SetMenu(PendingPopupMenu, FindParentSkinMenu(PendingPopupMenu));
  SkinMenuMap.emplace(window, std::move(skin));
  return true;
}

void DetachSkinMenu(HWND window) {
  // Any detach clears both hand-over slots, even for a window that was never skinned.
  CurrentSkinMenu = nullptr;
  PendingPopupMenu = nullptr;
  auto it = SkinMenuMap.find(window);
  if (it == SkinMenuMap.end()) return;
  // The skin leaves the map before the procedure is restored, so Alive already fails for it. It is
  // freed when `skin` goes out of scope.
  std::unique_ptr<CSkinMenu> skin = std::move(it->second);
  SkinMenuMap.erase(it);
  // A submenu still open keeps no pointer to a skin that is gone.
  for (auto &[wnd, other] : SkinMenuMap)
    if (other->m_parent == skin.get()) other->m_parent = nullptr;
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(skin->m_oldWndProc));
}

void HandleMenuMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_inHook) return;
  g_inHook = true;
  switch (message) {
    case WM_CREATE:
      // WM_DESTROY and WM_NCDESTROY both detach; the second finds no entry and only clears the
      // hand-over slots.
      if (IsMenuWindow(window)) AttachSkinMenu(window);
      break;
    case WM_DESTROY:
    case WM_NCDESTROY:
      if (IsMenuWindow(window)) DetachSkinMenu(window);
      break;
    case WM_SHOWWINDOW:
      if (IsMenuWindow(window)) {
        if (wParam != 0)
          AttachSkinMenu(window);
        else
          DetachSkinMenu(window);
      }
      break;
    case WM_WINDOWPOSCHANGING: {
      auto *wp = reinterpret_cast<const WINDOWPOS *>(lParam);
      if (wp != nullptr && IsMenuWindow(window)) {
        // A position change counts only when it shows or hides the window; other moves and sizes
        // are ignored.
        if (wp->flags & SWP_SHOWWINDOW)
          AttachSkinMenu(window);
        else if (wp->flags & SWP_HIDEWINDOW)
          DetachSkinMenu(window);
      }
      break;
    }
    case MN_SIZEWINDOW:
      if (wParam != 0 && IsMenuWindow(window)) AttachSkinMenu(window);
      break;
    case WM_INITMENUPOPUP: {
      HMENU menu = reinterpret_cast<HMENU>(wParam);
      // The menu goes to the latest skin still without one, and both slots are then cleared.
      // Otherwise the menu waits for the next AttachSkinMenu.
      if (CurrentSkinMenu != nullptr && CurrentSkinMenu->m_menu == nullptr) {
        CurrentSkinMenu->SetMenu(menu, FindParentSkinMenu(menu));
        PendingPopupMenu = nullptr;
        CurrentSkinMenu = nullptr;
      } else {
        PendingPopupMenu = menu;
      }
      break;
    }
    case WM_CONTEXTMENU:
      // Clearing CurrentSkinMenu makes the next WM_INITMENUPOPUP wait in PendingPopupMenu.
      CurrentSkinMenu = nullptr;
      break;
    default:
      break;
  }
  g_inHook = false;
}

// --- the hook and the subclass procedure ------------------------------------------------

LRESULT SkinMenuHookProc(int code, WPARAM wParam, LPARAM lParam) {
  // The hook sees each message sent to a window of this thread before the window procedure does.
  // WM_CREATE therefore skins a menu window before it handles its own creation.
  if (code == HC_ACTION) {
    if (const auto *cwp = reinterpret_cast<const CWPSTRUCT *>(lParam); cwp != nullptr)
      HandleMenuMessage(cwp->hwnd, cwp->message, cwp->wParam, cwp->lParam);
  }
  // Every message is passed down the hook chain, handled or not.
  return CallNextHookEx(SkinMenuHook, code, wParam, lParam);
}

int InstallSkinMenuHook() {
  // A hook for this thread only. A failed install leaves the handle null, so a later call tries
  // again; the result is 1 either way.
  if (SkinMenuHook == nullptr)
    SkinMenuHook = SetWindowsHookExA(WH_CALLWNDPROC, SkinMenuHookProc, nullptr,
                                     GetCurrentThreadId());
  return 1;
}

LRESULT SkinMenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A window no longer in the map gets default handling, not its original procedure.
  auto it = SkinMenuMap.find(window);
  if (it == SkinMenuMap.end()) return DefWindowProcA(window, message, wParam, lParam);
  return it->second->WindowProc(window, message, wParam, lParam);
}
