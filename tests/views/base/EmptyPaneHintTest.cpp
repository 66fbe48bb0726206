/*
 * Checks that PaintEmptyPaneHint fills a pane with the background colour and draws a frame in the
 * inverse colour. The frame starts at (10,10) and its wrapped text stays inside the client width,
 * but never reaches past x=150. The fixture swaps ColorTable[0] for a known background and
 * restores it afterwards. It also gives each test a memory DC with a Tahoma font, and every Paint
 * call renders onto a fresh 32-bit bitmap selected into that DC.
 */
#include <gtest/gtest.h>

#include "core/env/ColorFont.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "views/base/EmptyPaneHint.h"

namespace {

class EmptyPaneHintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The painted background is expected to equal ColorTable[0], so the test pins it to
    // kBackground and restores the saved value in TearDown.
    saved_ = ColorTable[0];
    ColorTable[0] = kBackground;
    dc_ = CreateCompatibleDC(nullptr);
    font_ = CreateFontA(-11, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    SelectObject(dc_, reinterpret_cast<HGDIOBJ>(font_));
  }
  void TearDown() override {
    DeleteDC(dc_);
    DeleteObject(reinterpret_cast<HGDIOBJ>(font_));
    if (bitmap_ != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap_));
    ColorTable[0] = saved_;
  }

  RECT Paint(int width, int height) {
    // Each call swaps in a bitmap of the requested size, so one test can paint several widths in
    // turn and TearDown frees only the last one.
    if (bitmap_ != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap_));
    bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
    SelectObject(dc_, reinterpret_cast<HGDIOBJ>(bitmap_));
    return PaintEmptyPaneHint(dc_, width, height);
  }

  static constexpr COLORREF kBackground = 0x203040;
  // This is the channel-wise inverse of kBackground: 0xFF-0x20=0xDF, 0xFF-0x30=0xCF and
  // 0xFF-0x40=0xBF.
  static constexpr COLORREF kInk = 0xDFCFBF;
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  int32_t saved_ = 0;
};

TEST_F(EmptyPaneHintTest, TheHintWrapsWithinTheClientWidthAndStopsAtX150) {
  struct Case {
    int width;
    int textRight;  // the right edge the text may reach
  };
  // textRight follows min(width-30, 150): 100 gives 70 and 180 gives 150, while 181 and 400 are
  // capped at 150.
  for (const Case &c : {Case{100, 70}, Case{180, 150}, Case{181, 150}, Case{400, 150}}) {
    SCOPED_TRACE(c.width);
    const RECT frame = Paint(c.width, 200);
    EXPECT_EQ(frame.left, 10);
    EXPECT_EQ(frame.top, 10);
    // The frame may extend at most 5 px past the text edge, so for width 100 frame.right must not
    // exceed 75.
    EXPECT_LE(frame.right, c.textRight + 5);
    EXPECT_GT(frame.right, c.textRight + 5 - 20);  // wrapped close to the edge, not short
    // The frame in the inverse colour, the rest of the pane in the background.
    EXPECT_EQ(GetPixel(dc_, frame.left, frame.top), kInk);
    EXPECT_EQ(GetPixel(dc_, frame.right - 1, frame.bottom - 1), kInk);
    EXPECT_EQ(GetPixel(dc_, frame.left + 1, frame.top + 1), kBackground);
    EXPECT_EQ(GetPixel(dc_, c.width - 1, 199), kBackground);
    EXPECT_EQ(GetPixel(dc_, 5, 5), kBackground);
  }
  // The narrow pane needs more lines than the wide one.
  const RECT narrow = Paint(100, 200);
  // Widths 181 and 400 both hit the x=150 cap, so they wrap identically and their frames must
  // match exactly.
  const RECT wide = Paint(181, 200);
  EXPECT_GT(narrow.bottom, wide.bottom);
  const RECT wider = Paint(400, 200);
  EXPECT_EQ(wider.right, wide.right);
  EXPECT_EQ(wider.bottom, wide.bottom);
}

}  // namespace
