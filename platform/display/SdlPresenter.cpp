#include "platform/display/SdlPresenter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/display/Sound.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/Beep.h"
#include "platform/user/Cursor.h"
#include "platform/user/DragDrop.h"
#include "platform/user/Input.h"
#include "platform/user/LastInput.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"
#include "platform/user/WindowMove.h"
#include "platform/user/WindowTable.h"

namespace {

bool Empty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

void Unite(RECT *into, const RECT &r) {
  if (Empty(r)) return;
  if (Empty(*into)) {
    *into = r;
    return;
  }
  into->left = std::min(into->left, r.left);
  into->top = std::min(into->top, r.top);
  into->right = std::max(into->right, r.right);
  into->bottom = std::max(into->bottom, r.bottom);
}

// The surface a top-level window and its children draw into.
std::shared_ptr<PixelBuffer> SurfaceOf(HWND hwnd) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = t.Find(hwnd);
  return w != nullptr ? w->surface : nullptr;
}

std::string TitleOf(HWND hwnd) {
  char text[512] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return GbkToUtf8(text);
}

WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  if (GetKeyState(VK_LBUTTON) < 0) flags |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) flags |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) flags |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
  return flags;
}

bool InTree(HWND top, HWND h) { return h != nullptr && (h == top || IsChild(top, h)); }

}  // namespace

SdlPresenter::SdlPresenter() = default;

SdlPresenter::~SdlPresenter() {
  if (GetPresenter() == this) SetPresenter(nullptr);
  for (auto &entry : windows_) Release(entry.second);
  windows_.clear();
  if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
  if (open_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last SDL user lets SDL release what it keeps for the process (its
    // session-bus connection among others).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

bool SdlPresenter::Open(std::string *error) {
  if (open_) return true;
  // With a display the beeps sound too.
  SetBeepPlayer(PlayDefaultBeep);
  // Ctrl-C ends the program as usual instead of becoming an SDL quit event;
  // a click that focuses a window is also delivered, as on Windows; pixels
  // are shown one to one.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error != nullptr) *error = SDL_GetError();
    return false;
  }
  // Without a display SDL falls back on drivers that show nothing; those
  // count only when asked for by name (SDL_VIDEODRIVER).
  const char *driver = SDL_GetCurrentVideoDriver();
  const char *asked = std::getenv("SDL_VIDEODRIVER");
  bool invisible = driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
                   std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "evdev") == 0;
  if (invisible && (asked == nullptr || *asked == '\0')) {
    if (error != nullptr) *error = std::string("no display (SDL found only its ") +
                                   (driver != nullptr ? driver : "null") + " video driver)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return false;
  }
  open_ = true;
  // X11 tells the pointer's screen position; other drivers may know only
  // the position inside the focused window.
  globalPointer_ = driver != nullptr && std::strcmp(driver, "x11") == 0;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
    SetScreenSize(mode.w, mode.h);
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    workArea_ = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    hasWorkArea_ = true;
  }
  ReadDisplays();
  return true;
}

void SdlPresenter::ReadDisplays() {
  displays_.clear();
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds{}, usable{};
    if (SDL_GetDisplayBounds(i, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) continue;
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
      usable = bounds;
    displays_.push_back(Display{
        RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h},
        RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h}});
  }
}

bool SdlPresenter::GetDisplays(std::vector<Display> *displays) {
  if (!open_ || displays_.empty() || displays == nullptr) return false;
  *displays = displays_;
  return true;
}

SdlPresenter::Shown *SdlPresenter::Find(HWND hwnd) {
  auto it = windows_.find(hwnd);
  return it != windows_.end() ? &it->second : nullptr;
}

SdlPresenter::Shown *SdlPresenter::FindById(Uint32 windowId) {
  SDL_Window *w = SDL_GetWindowFromID(windowId);
  if (w == nullptr) return nullptr;
  for (auto &entry : windows_) {
    if (entry.second.window == w) return &entry.second;
  }
  return nullptr;
}

void SdlPresenter::Release(Shown &s) {
  if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
  if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
  if (s.window != nullptr) SDL_DestroyWindow(s.window);
  s.texture = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
}

void SdlPresenter::WindowShown(HWND hwnd) {
  if (!open_) return;
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  if (style & WS_CHILD) return;
  RECT r{};
  if (!GetWindowRect(hwnd, &r)) return;
  int w = std::max(1, static_cast<int>(r.right - r.left));
  int h = std::max(1, static_cast<int>(r.bottom - r.top));
  Shown *s = Find(hwnd);
  if (s == nullptr) {
    DWORD exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
    bool owned = GetWindow(hwnd, GW_OWNER) != nullptr;
    Uint32 flags = SdlWindowFlags(style, exStyle, owned) | SDL_WINDOW_HIDDEN;
    SDL_Window *window = SDL_CreateWindow(TitleOf(hwnd).c_str(), r.left, r.top, w, h, flags);
    if (window == nullptr) return;
    SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
      SDL_DestroyWindow(window);
      return;
    }
    Shown n;
    n.hwnd = hwnd;
    n.window = window;
    n.renderer = renderer;
    s = &windows_.emplace(hwnd, n).first->second;
  } else {
    SDL_SetWindowPosition(s->window, r.left, r.top);
    SDL_SetWindowSize(s->window, w, h);
  }
  s->dirty = RECT{0, 0, w, h};
  s->redraw = true;
  SDL_Window *keyboard = SDL_GetKeyboardFocus();
  SDL_ShowWindow(s->window);
  // A drop-down leaves the keyboard where it was (SDL gives it to the
  // window it shows when no window manager does that).
  if (TakesNoFocus(hwnd) && keyboard != nullptr && keyboard != s->window) SDL_SetWindowInputFocus(keyboard);
}

bool SdlPresenter::TakesNoFocus(HWND hwnd) {
  return SdlTakesNoFocus(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)),
                         static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
}

// The display's keyboard is on the window itself again, or on a drop-down
// shown over it: the focus inside the window stays.
bool SdlPresenter::KeyboardStaysWith(const Shown &s) {
  SDL_Window *keyboard = SDL_GetKeyboardFocus();
  if (keyboard == s.window) return true;
  const Shown *now = keyboard != nullptr ? FindById(SDL_GetWindowID(keyboard)) : nullptr;
  return now != nullptr && TakesNoFocus(now->hwnd);
}

void SdlPresenter::WindowHidden(HWND hwnd) {
  Shown *s = Find(hwnd);
  if (s == nullptr) return;
  PassFocusFrom(*s);
  SDL_HideWindow(s->window);
  s->exposed = false;
}

void SdlPresenter::WindowMoved(HWND hwnd) {
  Shown *s = Find(hwnd);
  if (s == nullptr) return;
  s->redraw = true;
  // A move or resize the user made: the SDL window is there already (and
  // may be further on in the drag than the window layer).
  if (followingSdl_) return;
  RECT r{};
  if (!GetWindowRect(hwnd, &r)) return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(s->window, &x, &y);
  SDL_GetWindowSize(s->window, &w, &h);
  int nw = std::max(1, static_cast<int>(r.right - r.left));
  int nh = std::max(1, static_cast<int>(r.bottom - r.top));
  if (x != r.left || y != r.top) SDL_SetWindowPosition(s->window, r.left, r.top);
  if (w != nw || h != nh) SDL_SetWindowSize(s->window, nw, nh);
}

void SdlPresenter::WindowTextChanged(HWND hwnd) {
  Shown *s = Find(hwnd);
  if (s != nullptr) SDL_SetWindowTitle(s->window, TitleOf(hwnd).c_str());
}

void SdlPresenter::WindowStateChanged(HWND hwnd) {
  Shown *s = Find(hwnd);
  if (s == nullptr || followingState_) return;
  const bool minimized = (SDL_GetWindowFlags(s->window) & SDL_WINDOW_MINIMIZED) != 0;
  if (IsIconic(hwnd)) {
    if (!minimized) SDL_MinimizeWindow(s->window);
  } else if (minimized) {
    SDL_RestoreWindow(s->window);
  }
}

// The desktop raises the SDL window and gives it the keyboard (without a
// window manager raising alone moves no focus).
void SdlPresenter::WindowRaised(HWND hwnd) {
  Shown *s = Find(hwnd);
  if (s == nullptr || s->window == nullptr) return;
  SDL_RaiseWindow(s->window);
  SDL_SetWindowInputFocus(s->window);
}

bool SdlPresenter::GetWorkArea(RECT *screen) {
  if (!open_ || !hasWorkArea_ || screen == nullptr) return false;
  *screen = workArea_;
  return true;
}

void SdlPresenter::WindowDestroyed(HWND hwnd) {
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return;
  PassFocusFrom(it->second);
  Release(it->second);
  windows_.erase(it);
}

// Without a window manager nobody gives the keyboard focus on when the
// window holding it goes (X drops it): the window the user comes back to -
// the owner, else another shown window - takes it.
void SdlPresenter::PassFocusFrom(const Shown &s) {
  if (s.window == nullptr || SDL_GetKeyboardFocus() != s.window) return;
  const Shown *next = nullptr;
  HWND owner = GetWindow(s.hwnd, GW_OWNER);
  if (owner != nullptr && IsWindowVisible(owner)) next = Find(owner);
  for (auto it = windows_.begin(); next == nullptr && it != windows_.end(); ++it)
    if (it->first != s.hwnd && IsWindowVisible(it->first)) next = &it->second;
  if (next == nullptr || next->window == nullptr) return;
  SDL_RaiseWindow(next->window);
  SDL_SetWindowInputFocus(next->window);
}

// The modal window is the one that holds the focus, when that is another
// enabled window shown here.
void SdlPresenter::GiveKeyboardToModal(HWND disabled) {
  const HWND focus = GetFocus();
  const HWND top = focus != nullptr ? GetAncestor(focus, GA_ROOT) : nullptr;
  if (top == nullptr || top == disabled || !IsWindowEnabled(top) || !IsWindowVisible(top)) return;
  const Shown *modal = Find(top);
  if (modal == nullptr || modal->window == nullptr) return;
  SDL_RaiseWindow(modal->window);
  SDL_SetWindowInputFocus(modal->window);
}

void SdlPresenter::SurfaceChanged(HWND hwnd, const RECT &dirty) {
  Shown *s = Find(hwnd);
  if (s != nullptr) Unite(&s->dirty, dirty);
}

void SdlPresenter::Idle() {
  if (!open_) return;
  PumpEvents();
  Present();
}

// SDL gives no descriptor to wait on: while windows show, the loop comes
// back often enough for input to feel immediate.
DWORD SdlPresenter::PollInterval() { return windows_.empty() ? INFINITE : 10; }

void SdlPresenter::SetCursorShape(HCURSOR cursor) {
  if (!open_) return;
  if (cursor == nullptr) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_ShowCursor(SDL_ENABLE);
  // The window layer sets the cursor on every WM_SETCURSOR: the same shape
  // is not made again.
  if (cursor == cursorHandle_ && cursor_ != nullptr) return;
  CursorImage image;
  if (!GetCursorImage(cursor, &image)) return;
  SDL_Cursor *made = nullptr;
  if (image.systemShape != 0) {
    made = SDL_CreateSystemCursor(SystemCursorFor(image.systemShape));
  } else if (image.width > 0 && image.height > 0 &&
             image.argb.size() == static_cast<size_t>(image.width) * image.height) {
    SDL_Surface *pixels = SDL_CreateRGBSurfaceWithFormatFrom(
        image.argb.data(), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (pixels != nullptr) {
      made = SDL_CreateColorCursor(pixels, image.hotspot.x, image.hotspot.y);
      SDL_FreeSurface(pixels);
    }
  }
  if (made == nullptr) return;
  SDL_SetCursor(made);
  if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
  cursor_ = made;
  cursorHandle_ = cursor;
}

// The server answers a warp with a motion to the new place. The window
// layer posted the move for it already, so that motion is expected and
// dropped: one SetCursorPos gives one WM_MOUSEMOVE. A warp whose motion
// never comes (the pointer was there already, or left our windows) is
// forgotten after a while.
constexpr Uint32 kWarpMotionWaitMs = 500;
constexpr size_t kMaxPendingWarps = 16;

void SdlPresenter::WarpMouse(POINT screen) {
  if (!open_) return;
  if (warps_.size() >= kMaxPendingWarps) warps_.erase(warps_.begin());
  warps_.push_back(PendingWarp{screen, SDL_GetTicks() + kWarpMotionWaitMs});
  SDL_WarpMouseGlobal(screen.x, screen.y);
}

bool SdlPresenter::TakeWarpMotion(SDL_Window *window, int x, int y) {
  const Uint32 now = SDL_GetTicks();
  std::erase_if(warps_, [now](const PendingWarp &w) { return SDL_TICKS_PASSED(now, w.until); });
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(window, &wx, &wy);
  const POINT at{wx + x, wy + y};
  for (auto it = warps_.begin(); it != warps_.end(); ++it) {
    if (it->screen.x != at.x || it->screen.y != at.y) continue;
    warps_.erase(it);
    return true;
  }
  return false;
}

bool SdlPresenter::SetClipboardText(const std::string &utf8) {
  return open_ && SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool SdlPresenter::GetClipboardText(std::string *utf8) {
  if (!open_) return false;
  char *text = SDL_GetClipboardText();
  if (text == nullptr) return false;
  utf8->assign(text);
  SDL_free(text);
  return true;
}

void SdlPresenter::ClipMouse(const RECT *screen) {
  for (auto &entry : windows_) {
    Shown &s = entry.second;
    if (screen == nullptr) {
      SDL_SetWindowMouseRect(s.window, nullptr);
      continue;
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(s.window, &x, &y);
    SDL_Rect r{screen->left - x, screen->top - y, screen->right - screen->left,
               screen->bottom - screen->top};
    SDL_SetWindowMouseRect(s.window, &r);
  }
}

void SdlPresenter::PumpEvents() {
  SDL_Event e;
  // Handling an event may run window procedures, which may show, hide or
  // destroy windows: nothing is held across HandleEvent. A key press ends
  // the turn: what comes after it stays in SDL's queue until the thread has
  // handled the key and what its handlers posted, so that keys typed ahead
  // come after that, as input waits behind posted messages on Windows.
  while (SDL_PollEvent(&e)) {
    HandleEvent(e);
    if (e.type == SDL_KEYDOWN) return;
  }
}

void SdlPresenter::HandleEvent(const SDL_Event &e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window);
      break;
    case SDL_DISPLAYEVENT:
      ReadDisplays();
      break;
    case SDL_MOUSEMOTION: {
      Shown *s = FindById(e.motion.windowID);
      if (s == nullptr) break;
      // While a window moves by its caption or its bar, the window server
      // places it later than the window layer does, so a motion's position
      // relative to the window may be relative to where it was. The
      // pointer's screen position is taken then, as the window layer's
      // rectangle sees it. Only then: SDL answers that position from what it
      // last saw of the pointer, which misses synthetic (XTest) motions, so
      // a drag inside a window keeps to the motion's own position.
      int gx = 0, gy = 0;
      RECT r{};
      if (globalPointer_ && WindowMoveRunning() && GetWindowRect(s->hwnd, &r)) {
        SDL_GetGlobalMouseState(&gx, &gy);
        SimulateMouseMove(s->hwnd, gx - r.left, gy - r.top);
        break;
      }
      if (TakeWarpMotion(s->window, e.motion.x, e.motion.y)) break;
      SimulateMouseMove(s->hwnd, e.motion.x, e.motion.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      Shown *s = FindById(e.button.windowID);
      UINT message =
          MouseButtonMessage(e.button.button, e.type == SDL_MOUSEBUTTONDOWN, e.button.clicks);
      if (s != nullptr && message != 0) SimulateMouseButton(s->hwnd, message, e.button.x, e.button.y);
      break;
    }
    case SDL_MOUSEWHEEL: {
      NoteUserInput();
      int delta = WheelDelta(e.wheel.y, e.wheel.direction);
      HWND focus = GetFocus();
      if (delta == 0 || focus == nullptr) break;
      POINT pt{};
      GetCursorPos(&pt);
      PostMessageA(focus, WM_MOUSEWHEEL,
                   MAKEWPARAM(MouseKeyFlags(), static_cast<WORD>(static_cast<SHORT>(delta))),
                   MAKELPARAM(pt.x, pt.y));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      UINT vk = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
      if (vk == 0) break;
      if (e.type == SDL_KEYUP) {
        SimulateKeyUp(vk);
        break;
      }
      bool ctrlOrAlt = GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
      text_.KeyDown(vk, ctrlOrAlt);
      SimulateKeyDown(vk);
      break;
    }
    case SDL_DROPTEXT:
    case SDL_DROPFILE:
      // Text goes to the drop target under the pointer; files are refused.
      if (e.type == SDL_DROPTEXT) DropText(e.drop);
      SDL_free(e.drop.file);
      break;
    case SDL_TEXTINPUT: {
      NoteUserInput();
      std::string bytes = text_.Chars(e.text.text);
      HWND focus = GetFocus();
      if (focus == nullptr) break;
      for (char c : bytes) PostMessageA(focus, WM_CHAR, static_cast<BYTE>(c), 1);
      break;
    }
    default:
      break;
  }
}

POINT SdlPresenter::PointerOnScreen() {
  POINT pt{};
  int gx = 0, gy = 0;
  if (globalPointer_) {
    SDL_GetGlobalMouseState(&gx, &gy);
    pt = POINT{gx, gy};
  } else {
    GetCursorPos(&pt);
  }
  return pt;
}

void SdlPresenter::DropText(const SDL_DropEvent &e) {
  Shown *s = FindById(e.windowID);
  if (s == nullptr || e.file == nullptr) return;
  NoteUserInput();
  // The drop lands under the pointer, which must be on the window it was
  // dropped on (a position other drivers last saw elsewhere lands nowhere).
  POINT pt = PointerOnScreen();
  RECT r{};
  if (!GetWindowRect(s->hwnd, &r) || pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom)
    return;
  DropTextAt(pt, Utf8ToGbk(e.file));
}

void SdlPresenter::HandleWindowEvent(const SDL_WindowEvent &e) {
  Shown *s = FindById(e.windowID);
  if (s == nullptr) return;
  HWND hwnd = s->hwnd;
  switch (e.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      s->exposed = true;
      s->redraw = true;
      break;
    case SDL_WINDOWEVENT_MOVED: {
      // Where the window manager put it, or where the user dragged it.
      RECT r{};
      if (GetWindowRect(hwnd, &r) && (r.left != e.data1 || r.top != e.data2)) {
        followingSdl_ = true;
        SetWindowPos(hwnd, nullptr, e.data1, e.data2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        followingSdl_ = false;
      }
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      s->redraw = true;
      RECT r{};
      if (GetWindowRect(hwnd, &r) &&
          (r.right - r.left != e.data1 || r.bottom - r.top != e.data2)) {
        followingSdl_ = true;
        SetWindowPos(hwnd, nullptr, 0, 0, e.data1, e.data2,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        followingSdl_ = false;
      }
      break;
    }
    case SDL_WINDOWEVENT_CLOSE:
      PostMessageA(hwnd, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // Minimised from the desktop (its task bar, a key of the window
      // manager): the window layer follows.
      if (!IsIconic(hwnd)) {
        followingState_ = true;
        ShowWindow(hwnd, SW_MINIMIZE);
        followingState_ = false;
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (IsIconic(hwnd)) {
        followingState_ = true;
        ShowWindow(hwnd, SW_RESTORE);
        followingState_ = false;
      }
      s = Find(hwnd);
      if (s != nullptr) s->redraw = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
      // A drop-down takes no focus: it stays in the window under it.
      if (TakesNoFocus(hwnd)) break;
      // A window a modal one disabled takes no input: the modal window keeps
      // the focus and takes the display's keyboard back.
      if (!IsWindowEnabled(hwnd)) {
        GiveKeyboardToModal(hwnd);
        break;
      }
      // The window comes to the top of the window layer's order too, so that
      // the mouse finds what the screen shows, and the focus returns to where
      // it was in it (the window itself the first time).
      SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      s = Find(hwnd);
      HWND last = s != nullptr ? s->lastFocus : nullptr;
      if (!InTree(hwnd, GetFocus())) {
        if (last != nullptr && IsWindow(last) && InTree(hwnd, last))
          SetFocus(last);
        else
          SetFocus(hwnd);
      }
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      HWND focus = GetFocus();
      if (InTree(hwnd, focus) && !KeyboardStaysWith(*s)) {
        s->lastFocus = focus;
        SetFocus(nullptr);
      }
      break;
    }
    case SDL_WINDOWEVENT_LEAVE: {
      // The pointer left for somewhere else on the screen: a window tracking
      // the mouse learns it has gone. While a button is held SDL keeps
      // reporting motion to this window, so nothing is needed then.
      int gx = 0, gy = 0;
      if (SDL_GetGlobalMouseState(&gx, &gy) != 0) break;
      RECT r{};
      if (GetWindowRect(hwnd, &r)) SimulateMouseMove(hwnd, gx - r.left, gy - r.top);
      break;
    }
    default:
      break;
  }
}

bool SdlPresenter::UpdateTexture(Shown &s) {
  std::shared_ptr<PixelBuffer> surface = SurfaceOf(s.hwnd);
  if (surface == nullptr || surface->width <= 0 || surface->height <= 0) return false;
  if (s.texture == nullptr || s.textureWidth != surface->width ||
      s.textureHeight != surface->height) {
    if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
    // XRGB8888: the 32-bit word 0x00RRGGBB of the surface, alpha ignored.
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  surface->width, surface->height);
    if (s.texture == nullptr) return false;
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_NONE);
    s.textureWidth = surface->width;
    s.textureHeight = surface->height;
    s.dirty = RECT{0, 0, surface->width, surface->height};
  }
  RECT d = s.dirty;
  s.dirty = RECT{};
  d.left = std::max<LONG>(d.left, 0);
  d.top = std::max<LONG>(d.top, 0);
  d.right = std::min<LONG>(d.right, surface->width);
  d.bottom = std::min<LONG>(d.bottom, surface->height);
  if (Empty(d)) return true;
  SDL_Rect area{d.left, d.top, d.right - d.left, d.bottom - d.top};
  if (surface->bitsPerPixel == 32 && !surface->bottomUp) {
    const uint8_t *first = surface->Row(d.top) + static_cast<size_t>(d.left) * 4;
    SDL_UpdateTexture(s.texture, &area, first, surface->stride);
  } else {
    // Any other layout goes through one row-by-row conversion.
    std::vector<uint32_t> rows(static_cast<size_t>(area.w) * area.h);
    for (int y = 0; y < area.h; ++y) {
      for (int x = 0; x < area.w; ++x)
        rows[static_cast<size_t>(y) * area.w + x] = ReadPixel(*surface, d.left + x, d.top + y);
    }
    SDL_UpdateTexture(s.texture, &area, rows.data(), area.w * 4);
  }
  s.redraw = true;
  return true;
}

void SdlPresenter::Draw(Shown &s) {
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  if (s.texture != nullptr) {
    SDL_Rect dst{0, 0, s.textureWidth, s.textureHeight};
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &dst);
  }
}

void SdlPresenter::Present() {
  std::vector<HWND> order;
  for (auto &entry : windows_) order.push_back(entry.first);
  for (HWND hwnd : order) {
    Shown *s = Find(hwnd);
    if (s == nullptr || (SDL_GetWindowFlags(s->window) & SDL_WINDOW_HIDDEN)) continue;
    if (Empty(s->dirty) && !s->redraw) continue;
    UpdateTexture(*s);
    Draw(*s);
    SDL_RenderPresent(s->renderer);
    s->redraw = false;
  }
}

bool SdlPresenter::WaitShown(HWND hwnd, DWORD timeoutMs) {
  Uint64 start = SDL_GetTicks64();
  for (;;) {
    Idle();
    Shown *s = Find(hwnd);
    if (s == nullptr) return false;
    if (s->exposed) return true;
    if (SDL_GetTicks64() - start >= timeoutMs) return false;
    SDL_Delay(10);
  }
}

std::shared_ptr<PixelBuffer> SdlPresenter::ReadBack(HWND hwnd) {
  Shown *s = Find(hwnd);
  if (s == nullptr) return nullptr;
  UpdateTexture(*s);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(s->renderer, &w, &h) != 0) return nullptr;
  std::shared_ptr<PixelBuffer> out = PixelBuffer::Make(w, h, 32);
  if (out == nullptr) return nullptr;
  // The frame is drawn and read before it is presented: after presenting,
  // what the back buffer holds is undefined.
  Draw(*s);
  int rc = SDL_RenderReadPixels(s->renderer, nullptr, SDL_PIXELFORMAT_RGB888, out->bits,
                                out->stride);
  SDL_RenderPresent(s->renderer);
  s->redraw = false;
  if (rc != 0) return nullptr;
  // The fourth byte of XRGB8888 is undefined; the surface word is 0x00RRGGBB.
  for (int y = 0; y < h; ++y) {
    uint8_t *row = out->Row(y);
    for (int x = 0; x < w; ++x) row[x * 4 + 3] = 0;
  }
  return out;
}

Uint32 SdlPresenter::SdlWindowId(HWND hwnd) {
  Shown *s = Find(hwnd);
  return s != nullptr ? SDL_GetWindowID(s->window) : 0;
}
