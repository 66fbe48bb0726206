/*
 * Records, under one mutex, what the window layer reports to a presenter that has no screen, and
 * hands it back through query methods that tests call. Shown windows go into an ordered list
 * without duplicates. Surface changes become one bounding rectangle per window, which TakeDirty
 * empties. Idle calls, the cursor handle and the pointer clip are stored as given. Moves, title
 * changes and warps are ignored, and every method that touches the recorded state locks the same
 * mutex, so a test on another thread reads consistent values.
 */
#include "platform/display/HeadlessPresenter.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"

namespace {

// A rectangle whose right edge is not past its left, or whose bottom is not below its top, has no
// area and counts as empty.
bool Empty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

HeadlessPresenter::HeadlessPresenter(int screenWidth, int screenHeight) {
  SetScreenSize(screenWidth, screenHeight);
}

void HeadlessPresenter::WindowShown(HWND hwnd) {
  std::lock_guard<std::mutex> guard(lock_);
  // Showing a window that is already shown keeps its first place in the order.
  if (std::find(shown_.begin(), shown_.end(), hwnd) == shown_.end()) shown_.push_back(hwnd);
}

void HeadlessPresenter::WindowHidden(HWND hwnd) {
  std::lock_guard<std::mutex> guard(lock_);
  // Only the shown list changes here; the window's pending dirty bounds stay until TakeDirty or
  // WindowDestroyed.
  shown_.erase(std::remove(shown_.begin(), shown_.end(), hwnd), shown_.end());
}

void HeadlessPresenter::WindowMoved(HWND) {}

void HeadlessPresenter::WindowTextChanged(HWND) {}

void HeadlessPresenter::WindowDestroyed(HWND hwnd) {
  std::lock_guard<std::mutex> guard(lock_);
  shown_.erase(std::remove(shown_.begin(), shown_.end(), hwnd), shown_.end());
  // A destroyed window's pending bounds are forgotten, so TakeDirty on it then returns an empty
  // rectangle.
  dirty_.erase(hwnd);
}

void HeadlessPresenter::SurfaceChanged(HWND hwnd, const RECT &dirty) {
  // Empty reports are dropped before locking, so they never create an entry.
  if (Empty(dirty)) return;
  std::lock_guard<std::mutex> guard(lock_);
  auto it = dirty_.find(hwnd);
  if (it == dirty_.end()) {
    dirty_[hwnd] = dirty;
    return;
  }
  RECT &r = it->second;
  // The stored rectangle grows to the bounding box of both: {0,0,10,10} and then {5,5,20,8} give
  // {0,0,20,10}.
  r.left = std::min(r.left, dirty.left);
  r.top = std::min(r.top, dirty.top);
  r.right = std::max(r.right, dirty.right);
  r.bottom = std::max(r.bottom, dirty.bottom);
}

void HeadlessPresenter::Idle() {
  std::lock_guard<std::mutex> guard(lock_);
  ++idle_;
}

// Nothing arrives from outside: the loop need not wake up for the presenter.
DWORD HeadlessPresenter::PollInterval() { return INFINITE; }

void HeadlessPresenter::SetCursorShape(HCURSOR cursor) {
  std::lock_guard<std::mutex> guard(lock_);
  cursor_ = cursor;
}

// The window layer keeps the pointer position itself; there is no pointer
// to move.
void HeadlessPresenter::WarpMouse(POINT) {}

void HeadlessPresenter::ClipMouse(const RECT *screen) {
  std::lock_guard<std::mutex> guard(lock_);
  clipped_ = screen != nullptr;
  // Releasing the clip also zeroes the stored rectangle, which MouseClip still copies out
  // alongside FALSE.
  clip_ = screen != nullptr ? *screen : RECT{};
}

std::vector<HWND> HeadlessPresenter::ShownWindows() const {
  std::lock_guard<std::mutex> guard(lock_);
  // Returns a copy made under the lock, so the caller may iterate it while other threads keep
  // reporting.
  return shown_;
}

bool HeadlessPresenter::IsShown(HWND hwnd) const {
  std::lock_guard<std::mutex> guard(lock_);
  return std::find(shown_.begin(), shown_.end(), hwnd) != shown_.end();
}

RECT HeadlessPresenter::TakeDirty(HWND hwnd) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = dirty_.find(hwnd);
  if (it == dirty_.end()) return RECT{};
  RECT r = it->second;
  dirty_.erase(it);
  return r;
}

int HeadlessPresenter::IdleCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return idle_;
}

HCURSOR HeadlessPresenter::CursorShape() const {
  std::lock_guard<std::mutex> guard(lock_);
  return cursor_;
}

BOOL HeadlessPresenter::MouseClip(RECT *screen) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (screen != nullptr) *screen = clip_;
  return clipped_ ? TRUE : FALSE;
}
