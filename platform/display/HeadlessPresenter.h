// The presenter of tests and of runs without a screen: windows live only as
// their surfaces. It keeps what the window layer told it (which top-level
// windows show, what changed in their surfaces since last asked, the pointer's
// shape and confinement) so that tests can check it; input comes only from
// the Simulate functions of Input.h.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/user/Presenter.h"

class HeadlessPresenter : public Presenter {
 public:
  // Sets the screen size window DCs report (GetDeviceCaps).
  explicit HeadlessPresenter(int screenWidth = 1920, int screenHeight = 1080);

  void WindowShown(HWND hwnd) override;
  void WindowHidden(HWND hwnd) override;
  void WindowMoved(HWND hwnd) override;
  void WindowTextChanged(HWND hwnd) override;
  void WindowDestroyed(HWND hwnd) override;
  void SurfaceChanged(HWND hwnd, const RECT &dirty) override;
  void Idle() override;
  DWORD PollInterval() override;
  void SetCursorShape(HCURSOR cursor) override;
  void WarpMouse(POINT screen) override;
  void ClipMouse(const RECT *screen) override;

  // Top-level windows shown and not hidden or destroyed since, in the order
  // they were shown.
  std::vector<HWND> ShownWindows() const;
  bool IsShown(HWND hwnd) const;
  // The bounds of the surface changes reported for a window since the last
  // call (an empty rectangle when none), and forgets them.
  RECT TakeDirty(HWND hwnd);
  // How many times Idle ran.
  int IdleCount() const;
  HCURSOR CursorShape() const;
  // The pointer's confinement: FALSE when it is free.
  BOOL MouseClip(RECT *screen) const;

 private:
  mutable std::mutex lock_;
  std::vector<HWND> shown_;
  std::map<HWND, RECT> dirty_;
  int idle_ = 0;
  HCURSOR cursor_ = nullptr;
  bool clipped_ = false;
  RECT clip_{};
};
