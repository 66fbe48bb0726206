// Fixture of the screen capture's tests: a small screen covered by a window
// of ours that shows a known pattern (so the picture the dialog takes is
// known), a folder for the saved files, a private temporary folder, every
// message box recorded and the file chooser answered from a script.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/capture/Captureform.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowCapture.h"
#include "platform/vcl/FileDialogs.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/EnvVar.h"
#include "tests/support/TempFolder.h"

namespace capturetest {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 240;

// The pattern of the backdrop window: every pixel tells where it is.
inline COLORREF PatternAt(int x, int y) {
  return RGB(x & 0xFF, y & 0xFF, (x * 7 + y * 3) & 0xFF);
}

// A borderless window over the whole screen that paints the pattern.
class Backdrop : public TForm {
 public:
  Backdrop() : TForm(nullptr) {
    BorderStyle = bsNone;
    SetBounds(0, 0, kScreenWidth, kScreenHeight);
    OnPaint = [this](TObject *) { PaintPattern(); };
  }

 private:
  void PaintPattern() {
    std::vector<uint32_t> pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        const COLORREF c = PatternAt(x, y);
        pixels[static_cast<size_t>(y) * kScreenWidth + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kScreenWidth;
    info.bmiHeader.biHeight = -kScreenHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(Canvas->Handle, 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0, kScreenHeight, pixels.data(),
                      &info, DIB_RGB_COLORS);
  }
};

// One answer of the file chooser: OK with a file and a filter (1-based), or
// a cancel.
struct ChooserAnswer {
  bool ok;
  std::string file;
  int filterIndex;
};

class CaptureTest : public ::testing::Test, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    SetScreenSize(kScreenWidth, kScreenHeight);
    backdrop_ = std::make_unique<Backdrop>();
    backdrop_->Show();
    backdrop_->Update();
    previousChooser_ = SetFileChooserSink([this](TFileChooserRequest &request, AnsiString &chosen) {
      asked.push_back(request);
      if (answers.empty()) return false;
      const ChooserAnswer a = answers.front();
      answers.pop_front();
      chosen = a.file;
      request.filterIndex = a.filterIndex - 1;
      return a.ok;
    });
  }
  void TearDown() override {
    dialog_.reset();
    backdrop_.reset();
    SetFileChooserSink(previousChooser_);
    SetScreenSize(1920, 1080);
  }

  TCaptureDlg &Open() {
    dialog_ = std::make_unique<TCaptureDlg>(nullptr);
    return *dialog_;
  }
  // A left-button drag from one point to another, as the mouse does it.
  void Drag(POINT from, POINT to) {
    TCaptureDlg &d = *dialog_;
    d.FormMouseDown(&d, mbLeft, TShiftState{ssLeft}, from.x, from.y);
    d.FormMouseMove(&d, TShiftState{ssLeft}, (from.x + to.x) / 2, (from.y + to.y) / 2);
    d.FormMouseMove(&d, TShiftState{ssLeft}, to.x, to.y);
    d.FormMouseUp(&d, mbLeft, TShiftState{}, to.x, to.y);
  }
  void Answer(const std::string &file, int filterIndex) { answers.push_back({true, file, filterIndex}); }
  void Cancel() { answers.push_back({false, "", 1}); }

  // The saved area of a selection: (left, top) inside the frame, its size.
  static bool SameAsPattern(const PixelBuffer &pixels, int left, int top) {
    for (int y = 0; y < pixels.height; ++y)
      for (int x = 0; x < pixels.width; ++x)
        if (PixelToColor(ReadPixel(pixels, x, y)) != PatternAt(left + x, top + y)) return false;
    return true;
  }

  TempFolder folder{"zkcapture"};
  TempFolder temp{"zkcapturetmp"};
  EnvVar tmpdir{"TMPDIR", temp.Host().string().c_str()};
  std::vector<TFileChooserRequest> asked;
  std::deque<ChooserAnswer> answers;
  std::unique_ptr<TCaptureDlg> dialog_;

 private:
  std::unique_ptr<Backdrop> backdrop_;
  TFileChooserSink previousChooser_;
};

}  // namespace capturetest
