// What the capture dialog draws while the mouse drags reaches the screen at
// once: the display hears of the pixels the rubber band and the frame
// change as they are drawn, not only at the dialog's next paint.
#include <gtest/gtest.h>

#include <vector>

#include "platform/user/Presenter.h"
#include "tests/frame/capture/CaptureFixture.h"

namespace captureshowntest {

using capturetest::CaptureTest;

// A display that only notes which pixels of which window changed.
class SurfaceNotes : public Presenter {
 public:
  struct Note {
    HWND hwnd;
    RECT dirty;
  };
  std::vector<Note> notes;

  void WindowShown(HWND) override {}
  void WindowHidden(HWND) override {}
  void WindowMoved(HWND) override {}
  void WindowTextChanged(HWND) override {}
  void WindowDestroyed(HWND) override {}
  void SurfaceChanged(HWND hwnd, const RECT &dirty) override { notes.push_back({hwnd, dirty}); }
  void Idle() override {}
  DWORD PollInterval() override { return 1; }
  void SetCursorShape(HCURSOR) override {}
  void WarpMouse(POINT) override {}
  void ClipMouse(const RECT *) override {}

  // Whether a change of the window's pixels covering the point was told.
  bool Told(HWND hwnd, POINT p) const {
    for (const Note &n : notes)
      if (n.hwnd == hwnd && p.x >= n.dirty.left && p.x < n.dirty.right && p.y >= n.dirty.top && p.y < n.dirty.bottom)
        return true;
    return false;
  }
};

// Installs the notes for a test and puts the previous display back.
class NotesInstalled {
 public:
  explicit NotesInstalled(SurfaceNotes *notes) : previous_(SetPresenter(notes)) {}
  ~NotesInstalled() { SetPresenter(previous_); }
  NotesInstalled(const NotesInstalled &) = delete;
  NotesInstalled &operator=(const NotesInstalled &) = delete;

 private:
  Presenter *previous_;
};

TEST_F(CaptureTest, TheBandAndTheFrameReachTheScreenAsTheyAreDrawn) {
  TCaptureDlg &d = Open();
  d.statPanel->Visible = false;
  d.Show();
  d.Update();
  SurfaceNotes notes;
  NotesInstalled installed(&notes);
  d.FormMouseDown(&d, mbLeft, TShiftState{ssLeft}, 30, 20);
  // Each step of the drag: the band's sides.
  d.FormMouseMove(&d, TShiftState{ssLeft}, 150, 110);
  EXPECT_TRUE(notes.Told(d.Handle, POINT{150, 60}));
  EXPECT_TRUE(notes.Told(d.Handle, POINT{90, 110}));
  notes.notes.clear();
  // The release: the frame's top and left side.
  d.FormMouseUp(&d, mbLeft, TShiftState{}, 150, 110);
  EXPECT_TRUE(notes.Told(d.Handle, POINT{90, 20}));
  EXPECT_TRUE(notes.Told(d.Handle, POINT{30, 60}));
  notes.notes.clear();
  // An edge dragged afterwards: the bottom edge where it went.
  d.FormMouseMove(&d, TShiftState{}, 90, 110);
  d.FormMouseDown(&d, mbLeft, TShiftState{ssLeft}, 90, 110);
  d.FormMouseMove(&d, TShiftState{ssLeft}, 90, 130);
  d.FormMouseUp(&d, mbLeft, TShiftState{}, 90, 130);
  EXPECT_TRUE(notes.Told(d.Handle, POINT{90, 130}));
}

}  // namespace captureshowntest
