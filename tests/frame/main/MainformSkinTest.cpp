// The skin of the main window: skin.ini keys and their defaults, the
// tool-bar layouts and the status bar's background.
#include <gtest/gtest.h>

#include <string>

#include "core/wnd/EMenuBar.h"
#include "core/wnd/MenuBarSkin.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/PixelBuffer.h"
#include "quotetable/TabColors/ReportTabColors.h"
#include "tests/frame/main/MainformFixture.h"

namespace mainformtest {
namespace {

class SkinTest : public MainformTest {
 protected:
  void SetUp() override {
    MainformTest::SetUp();
    savedLayout_ = SkinLayout;
    savedIndex_ = SkinIndex;
    SkinLayout = 1;
    SkinIndex = 1;
    // The menu bar takes skin 1 of layout 1 only when its skin.ini exists.
    tree.Write("Zenk/bin/skin/1/1/skin.ini", "[Color]\r\n");
  }
  void TearDown() override {
    if (dc_ != nullptr) DeleteDC(dc_);
    MainformTest::TearDown();
    SkinLayout = savedLayout_;
    SkinIndex = savedIndex_;
  }

  // A one-colour bitmap file (colour 0x00RRGGBB) in the skin folder.
  void WriteSkinBitmap(const char *name, int width, int height, uint32_t rgb) {
    auto pixels = PixelBuffer::Make(width, height, 32);
    for (int y = 0; y < height; ++y) {
      auto *row = reinterpret_cast<uint32_t *>(pixels->Row(y));
      for (int x = 0; x < width; ++x) row[x] = rgb;
    }
    ASSERT_TRUE(WriteBmpFile(tree.Path(std::string("Zenk/bin/skin/1/1/") + name).string(), *pixels, 24));
  }

  // The status background's pixel as 0x00RRGGBB.
  uint32_t Pixel(int x, int y) {
    if (dc_ == nullptr) dc_ = CreateCompatibleDC(nullptr);
    SelectObject(dc_, HGDI(frame->StatusBackground));
    const COLORREF c = GetPixel(dc_, x, y);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  }

  // The frame's status bar at a width.
  void SizeWindow(int width) { frame->SetBounds(0, 0, width, 600); }

 private:
  int savedLayout_ = 1;
  int savedIndex_ = 1;
  HDC dc_ = nullptr;
};

// Without skin.ini every key takes its default, the fonts included.
TEST_F(SkinTest, MissingSkinGivesDefaults) {
  std::filesystem::remove(tree.Path("Zenk/bin/skin/1/1/skin.ini"));
  MakeFrame();
  EXPECT_EQ(frame->HotBackground, 13041111u);
  EXPECT_EQ(frame->CtrlBorder, 0u);
  EXPECT_EQ(frame->ToolBarTop, 16777215u);
  EXPECT_EQ(frame->Splitter, 16777215u);
  EXPECT_EQ(frame->WindowBorderOuter, 0u);
  EXPECT_EQ(frame->WindowBorderInner, 16777215u);
  EXPECT_EQ(QuoteTabColors.TabSetLight, 16777215u);
  EXPECT_EQ(frame->MenuDark, 8937485u);
  EXPECT_EQ(frame->ToolBar1->ButtonWidth, 28);
  EXPECT_EQ(frame->ToolBar1->ButtonHeight, 22);
  EXPECT_EQ(frame->ToolBarImageWidth, 16);
  EXPECT_STREQ(frame->MenuBar->GetMenuFontName(), "宋体");
  EXPECT_EQ(frame->MenuBar->GetMenuFontSize(), 12);
  EXPECT_STREQ(frame->MenuBar->GetCaptionFontName(), "隶书");
  EXPECT_EQ(frame->MenuBar->GetCaptionFontSize(), 14);
  EXPECT_EQ(frame->StatusBar->Height, 30);
}

// The keys of skin.ini land in the members named after them and in the
// sizes of the bars.
TEST_F(SkinTest, SkinKeysApply) {
  tree.Write("Zenk/bin/skin/1/1/skin.ini",
             "[Color]\r\nHotBackground=1\r\nCtrlBorder=2\r\nToolBarBottom=3\r\nPageBarHotText=4\r\n"
             "StatusTextYellow=5\r\nSplitter=6\r\nWindowBorderMiddle=7\r\nTabSetHotCaption=8\r\n"
             "[UI]\r\nToolBarButtonWidth=30\r\nToolBarButtonHeight=24\r\nToolBarImageWidth=18\r\n"
             "PageBarWidth=90\r\nStatusBarHeight=26\r\n");
  MakeFrame();
  EXPECT_EQ(frame->HotBackground, 1u);
  EXPECT_EQ(frame->CtrlBorder, 2u);
  EXPECT_EQ(frame->ToolBarBottom, 3u);
  EXPECT_EQ(frame->PageBarHotText, 4u);
  EXPECT_EQ(frame->StatusTextYellow, 5u);
  EXPECT_EQ(frame->Splitter, 6u);
  EXPECT_EQ(frame->WindowBorderMiddle, 7u);
  EXPECT_EQ(QuoteTabColors.TabSetHotCaption, 8u);
  EXPECT_EQ(frame->Splitter1->Color, 6);
  EXPECT_EQ(frame->ToolBar1->ButtonWidth, 30);
  EXPECT_EQ(frame->ToolBar1->ButtonHeight, 24);
  EXPECT_EQ(frame->ToolBarImageWidth, 18);
  EXPECT_EQ(frame->PageBar->ButtonWidth, 90);
  EXPECT_EQ(frame->PagePanel->Width, 90);
  EXPECT_EQ(frame->StatusBar->Height, 26);
}

// Layout 1 hides the trend and K-line buttons, layout 0 shows them and
// stacks the tool bar at the left.
TEST_F(SkinTest, ToolBarLayouts) {
  MakeFrame();
  EXPECT_FALSE(frame->ToolButton2->Visible);
  EXPECT_FALSE(frame->ToolButton3->Visible);
  EXPECT_EQ(frame->ToolBar1->Align, alTop);
  EXPECT_EQ(frame->PageBar->ButtonHeight, 82);
  SkinLayout = 0;
  frame->ApplyToolBarLayout();
  EXPECT_TRUE(frame->ToolButton2->Visible);
  EXPECT_TRUE(frame->ToolButton3->Visible);
  EXPECT_TRUE(frame->ToolButton17->Wrap);
  EXPECT_EQ(frame->ToolBar1->Align, alLeft);
  EXPECT_EQ(frame->PagePanel->Align, alTop);
  EXPECT_EQ(frame->PageBar->ButtonWidth, 80);
}

// The index panel: 686 wide above 803 pixels, else what the two other
// panels leave.
TEST_F(SkinTest, IndexPanelWidth) {
  MakeFrame();
  SizeWindow(804);
  ASSERT_EQ(frame->StatusBar->Width, 804);
  EXPECT_EQ(frame->Panel2->Width, 686);
  SizeWindow(803);
  EXPECT_EQ(frame->Panel2->Width, 803 - frame->Panel6->Width - frame->Panel5->Width);
}

// Between the two end images each row shades from the left image's last
// column to the right one's first; below the images the rows repeat the
// last one, so a bar taller than its images has no undefined pixel.
TEST_F(SkinTest, StatusBackgroundFillsTheWholeBar) {
  WriteSkinBitmap("leftbottom.bmp", 10, 4, 0xFF0000);
  WriteSkinBitmap("rightbottom.bmp", 10, 4, 0x0000FF);
  MakeFrame();
  SizeWindow(122);
  ASSERT_NE(frame->StatusBackground, nullptr);
  const int height = frame->StatusBar->Height;
  ASSERT_EQ(height, 30);
  // x0 = 9, x1 = 112: t = (x - 10) / 101.
  EXPECT_EQ(Pixel(9, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(10, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(111, 0), 0x0000FFu);
  const uint32_t k = static_cast<uint32_t>(255 * (50.0 / 101));
  EXPECT_EQ(Pixel(60, 0), (255 - k) << 16 | k);
  for (int x : {0, 9, 10, 60, 111, 112, 121}) {
    for (int y : {4, 17, height - 1}) EXPECT_EQ(Pixel(x, y), Pixel(x, 3)) << x << "," << y;
  }
}

// A bar narrower than both images together: the right image lies over the
// left one, every pixel still defined.
TEST_F(SkinTest, NarrowStatusBarClampsTheImages) {
  WriteSkinBitmap("leftbottom.bmp", 10, 4, 0xFF0000);
  WriteSkinBitmap("rightbottom.bmp", 10, 4, 0x0000FF);
  MakeFrame();
  SizeWindow(15);
  ASSERT_NE(frame->StatusBackground, nullptr);
  for (int y : {0, 3, 29}) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel(x, y), 0xFF0000u) << x << "," << y;
    for (int x = 5; x < 15; ++x) EXPECT_EQ(Pixel(x, y), 0x0000FFu) << x << "," << y;
  }
}

// Only a width change rebuilds the background; a skin load with the same
// status height rebuilds it at once.
TEST_F(SkinTest, BackgroundFollowsTheWidthOnly) {
  MakeFrame();
  SizeWindow(500);
  HBITMAP first = frame->StatusBackground;
  ASSERT_NE(first, nullptr);
  frame->StatusBar->Height = 40;
  frame->StatusBarResize(frame->StatusBar);
  EXPECT_EQ(frame->StatusBackground, first);
  frame->LoadSkin();
  EXPECT_NE(frame->StatusBackground, nullptr);
}

}  // namespace
}  // namespace mainformtest
