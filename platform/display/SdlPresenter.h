// The presenter of interactive runs: every shown top-level window is an SDL
// window of its size at its screen position, showing its surface through a
// streaming texture that Idle updates from the changed part. SDL input
// becomes window messages: the mouse through the Simulate functions of
// Input.h (SDL's click count makes double clicks), the wheel as
// WM_MOUSEWHEEL to the focus window, keys as their virtual-key codes, text
// input as WM_CHAR in code page 936, closing as WM_CLOSE, text another
// program drops as a drop on the drop target under the pointer (dropped
// files are refused); SDL's keyboard focus moves the window layer's focus,
// and windows the user moves or resizes are moved and resized. A window minimised by the window layer is
// minimised on the desktop; one the desktop minimises or restores is
// minimised or restored (ShowWindow) in the window layer too. The display's
// usable bounds are the work area windows are maximised to; each display is a
// monitor of the window layer. While a mouse button is held, motion is
// taken at the pointer's screen position (on X11), so that a window moving
// under the pointer does not skew it.
//
// Everything runs on the GUI thread, which must be the thread that opened
// the presenter.
#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/SdlInput.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/user/Presenter.h"

class SdlPresenter : public Presenter {
 public:
  SdlPresenter();
  ~SdlPresenter() override;
  SdlPresenter(const SdlPresenter &) = delete;
  SdlPresenter &operator=(const SdlPresenter &) = delete;

  // Starts SDL video and sets the screen size window DCs report. False
  // (with the reason in *error) when there is no display: SDL's offscreen
  // and dummy drivers, which it falls back on then, show nothing and are
  // taken only when SDL_VIDEODRIVER names them.
  bool Open(std::string *error = nullptr);

  void WindowShown(HWND hwnd) override;
  void WindowHidden(HWND hwnd) override;
  void WindowMoved(HWND hwnd) override;
  void WindowTextChanged(HWND hwnd) override;
  void WindowStateChanged(HWND hwnd) override;
  void WindowRaised(HWND hwnd) override;
  bool GetWorkArea(RECT *screen) override;
  bool GetDisplays(std::vector<Display> *displays) override;
  void WindowDestroyed(HWND hwnd) override;
  void SurfaceChanged(HWND hwnd, const RECT &dirty) override;
  void Idle() override;
  DWORD PollInterval() override;
  void SetCursorShape(HCURSOR cursor) override;
  void WarpMouse(POINT screen) override;
  void ClipMouse(const RECT *screen) override;
  bool SetClipboardText(const std::string &utf8) override;
  bool GetClipboardText(std::string *utf8) override;

  // Handles pending SDL events and shows pending changes (what Idle does),
  // then waits until SDL reports the window's SDL window exposed, at most
  // timeoutMs. False on timeout or when the window is not shown.
  bool WaitShown(HWND hwnd, DWORD timeoutMs);
  // What the SDL window of a shown top-level window displays, read back from
  // the renderer after drawing the current frame: a 32-bit top-down buffer
  // of the window's size. Null when the window is not shown or SDL cannot
  // read its pixels.
  std::shared_ptr<PixelBuffer> ReadBack(HWND hwnd);
  // The id of the SDL window that shows a top-level window (0: none), for
  // events addressed to it.
  Uint32 SdlWindowId(HWND hwnd);

 private:
  struct Shown {
    HWND hwnd = nullptr;
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    RECT dirty{};  // client coordinates; empty: nothing pending
    bool redraw = false;  // present again (exposed, resized)
    bool exposed = false;
    HWND lastFocus = nullptr;  // the focus inside it when it lost SDL's focus
  };

  Shown *Find(HWND hwnd);
  Shown *FindById(Uint32 windowId);
  static bool TakesNoFocus(HWND hwnd);
  bool KeyboardStaysWith(const Shown &s);
  void Release(Shown &s);
  // Gives the keyboard focus on when the window holding it hides or goes.
  void PassFocusFrom(const Shown &s);
  // Hands the display's keyboard, which came to a disabled window, to the
  // modal window that disabled it.
  void GiveKeyboardToModal(HWND disabled);
  // Reads the displays' bounds and usable bounds, display 0 (the primary)
  // first: when opened and when SDL reports a change.
  void ReadDisplays();
  void PumpEvents();
  void HandleEvent(const SDL_Event &e);
  void HandleWindowEvent(const SDL_WindowEvent &e);
  // The pointer's screen position: X11 knows it even while another
  // program's drag holds the pointer; other drivers give where the window
  // layer last saw it.
  POINT PointerOnScreen();
  // Whether a motion at (x, y) of the SDL window reports a warp of ours:
  // the window layer already moved the pointer and posted the move, so the
  // motion is dropped (once per warp).
  bool TakeWarpMotion(SDL_Window *window, int x, int y);
  // Text another program dropped on a window (SDL_DROPTEXT).
  void DropText(const SDL_DropEvent &e);
  // Copies the pending part of the surface into the texture; false when the
  // window has no surface.
  bool UpdateTexture(Shown &s);
  void Draw(Shown &s);
  void Present();

  bool open_ = false;
  bool followingSdl_ = false;  // moving a window to where SDL says it is
  bool followingState_ = false;  // minimising or restoring a window as SDL says
  bool hasWorkArea_ = false;
  RECT workArea_{};  // the display's usable bounds, read when opened
  std::vector<Display> displays_;
  bool globalPointer_ = false;  // SDL knows the pointer's screen position
  std::map<HWND, Shown> windows_;
  TextInputFilter text_;
  // Warps whose motion has not come back yet, with the time they expire.
  struct PendingWarp {
    POINT screen;
    Uint32 until;
  };
  std::vector<PendingWarp> warps_;
  SDL_Cursor *cursor_ = nullptr;  // the shape made for cursorHandle_
  HCURSOR cursorHandle_ = nullptr;
};
