// The gallery form: every control laid out without overlapping, captions
// drawn, and the form shown for real through SDL under Xvfb with the same
// pixels as painted headless. The capture is left as an artifact of the run:
// $ZK_ARTIFACT_DIR/gallery.png, or <build>/artifacts/gallery.png.
#include "tests/support/MissingPeer.h"
#include "tools/vclgallery/GalleryForm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/gdi/PngFile.h"
#include "platform/user/WindowCapture.h"
#include "tests/platform/display/XvfbRun.h"
#include "tests/platform/vcl/ControlsTestSupport.h"
#include "TestPaths.h"

namespace gallery_test {

namespace {

namespace fs = std::filesystem;

bool Overlap(const RECT &a, const RECT &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Every visible child of every container lies inside its parent's client
// area and overlaps none of its visible siblings; the problems found.
void CheckLayout(TWinControl *parent, std::vector<std::string> *problems, int *count) {
  const RECT client = parent->ClientRect();
  for (int i = 0; i < parent->ControlCount; ++i) {
    TControl *a = parent->Controls[i];
    if (!a->Visible) continue;
    ++*count;
    const RECT r = a->BoundsRect();
    if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom)
      problems->push_back(a->Name + std::string(" ") + a->Caption() + " leaves its parent");
    for (int j = i + 1; j < parent->ControlCount; ++j) {
      TControl *b = parent->Controls[j];
      if (b->Visible && Overlap(r, b->BoundsRect()))
        problems->push_back(std::string(a->Caption()) + " overlaps " + std::string(b->Caption()));
    }
    if (auto *w = dynamic_cast<TWinControl *>(a)) CheckLayout(w, problems, count);
  }
}

// Pixels of a caption's colour inside a control's bounds on the form.
int InkIn(const PixelBuffer &pixels, const RECT &r, COLORREF ink) {
  int n = 0;
  for (int y = r.top; y < r.bottom && y < pixels.height; ++y) {
    for (int x = r.left; x < r.right && x < pixels.width; ++x) {
      const uint32_t p = ReadPixel(pixels, x, y) & 0xFFFFFF;
      // Surfaces hold 0x00RRGGBB; COLORREF is 0x00BBGGRR.
      const COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      if (c == ink) ++n;
    }
  }
  return n;
}

fs::path ArtifactDir() {
  if (const char *dir = std::getenv("ZK_ARTIFACT_DIR"); dir != nullptr && *dir != '\0') return fs::path(dir);
  // The program lies in <build>/tools/.
  return fs::path(ZK_VCLGALLERY).parent_path().parent_path() / "artifacts";
}

class GalleryTest : public VclTest {};

TEST_F(GalleryTest, EveryControlHasItsOwnPlaceAndItsCaptionIsDrawn) {
  std::unique_ptr<TGalleryForm> form(new TGalleryForm(nullptr));
  form->Show();
  Pump();
  std::vector<std::string> problems;
  int count = 0;
  CheckLayout(form.get(), &problems, &count);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_GE(count, 20);

  std::shared_ptr<PixelBuffer> shown = CaptureWindow(form->Handle);
  ASSERT_NE(shown, nullptr);
  const COLORREF text = ColorToRGB(clWindowText);
  // Chinese captions of every kind of control leave glyph pixels.
  for (TControl *c : std::initializer_list<TControl *>{form->Label1, form->ButtonOk, form->CheckBox1,
                                                        form->RadioButton1, form->GroupBox1, form->Edit1,
                                                        form->ListBox1, form->Panel1, form->StaticText1,
                                                        form->StringGrid1, form->ListView1,
                                                        form->TreeView1, form->PageControl1,
                                                        form->TabControl1, form->TabSet1, form->StatusBar1}) {
    EXPECT_GT(InkIn(*shown, c->BoundsRect(), text), 20) << c->Caption();
  }
}

TEST_F(GalleryTest, ShownThroughSdlUnderXvfbAsPaintedHeadless) {
  if (!OnPath("xvfb-run")) ZK_SKIP_MISSING() << "xvfb-run is not installed (scripts/deps.sh installs it)";
  const fs::path dir = ArtifactDir();
  fs::create_directories(dir);
  const fs::path png = dir / "gallery.png";
  fs::remove(png);
  ASSERT_EQ(RunUnderXvfb({ZK_VCLGALLERY, png.string()}), 0);
  std::shared_ptr<PixelBuffer> captured = ReadPng(png.string());
  ASSERT_NE(captured, nullptr);

  std::unique_ptr<TGalleryForm> form(new TGalleryForm(nullptr));
  form->Show();
  Pump();
  std::shared_ptr<PixelBuffer> headless = CaptureWindow(form->Handle);
  ASSERT_NE(headless, nullptr);
  ASSERT_EQ(captured->width, headless->width);
  ASSERT_EQ(captured->height, headless->height);
  long differ = 0;
  for (int y = 0; y < headless->height; ++y) {
    for (int x = 0; x < headless->width; ++x) {
      if ((ReadPixel(*captured, x, y) & 0xFFFFFF) != (ReadPixel(*headless, x, y) & 0xFFFFFF)) ++differ;
    }
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace

}  // namespace gallery_test
