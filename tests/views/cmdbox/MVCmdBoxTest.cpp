// The pane command strip: its size and place, its colours on light and
// dark backgrounds, hot tracking and what a click posts.
#include "views/cmdbox/MVCmdBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "tests/platform/user/UserTestSupport.h"

namespace {

// kDarkGrey and kLightGrey differ by one step in each channel. They sit on either side of the
// point where the strip switches to its light glyph colour.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDarkGrey = RGB(127, 127, 127);
constexpr COLORREF kLightGrey = RGB(128, 128, 128);

// The pane the strip belongs to: its window, the page's window, and a count
// of activations with whether a pane command was already queued then.
class TestPane : public CmdBoxPane {
 public:
  // The strip sits inside PaneWindow, and view commands are posted there. Page commands go to
  // PageWindow with PaneCommandParam as lParam, which the click test compares with &pane.
  HWND PaneWindow() const override { return view; }
  HWND PageWindow() const override { return page; }
  LPARAM PaneCommandParam() const override { return reinterpret_cast<LPARAM>(this); }
  // PM_NOREMOVE only looks at the page's queue for messages numbered kMsgPaneZoom to kMsgPaneNext.
  // A false flag after a click therefore shows the pane was activated before its command was
  // posted.
  void ActivatePane() override {
    ++activations;
    MSG m;
    commandQueuedAtActivation |= PeekMessageA(&m, page, kMsgPaneZoom, kMsgPaneNext, PM_NOREMOVE) != FALSE;
  }
  HWND view = nullptr;
  HWND page = nullptr;
  int activations = 0;
  bool commandQueuedAtActivation = false;
};

// Count calls this once for every pixel, so each read takes and releases its own device context.
COLORREF PixelAt(HWND h, int x, int y) {
  HDC dc = GetDC(h);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(h, dc);
  return c;
}

// Where a child window's client origin lies in its parent's client area.
POINT OffsetIn(HWND child, HWND parent) {
  // Both client origins are mapped to screen coordinates and subtracted, which works however
  // deeply the child is nested.
  POINT c{0, 0};
  POINT p{0, 0};
  ClientToScreen(child, &c);
  ClientToScreen(parent, &p);
  return POINT{c.x - p.x, c.y - p.y};
}

SIZE WindowSize(HWND h) {
  RECT r{};
  // The window rectangle includes any border, so this is the outer size.
  GetWindowRect(h, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// Pixels of colour c in the rectangle of a window's client area.
int Count(HWND h, RECT r, COLORREF c) {
  // The rectangle is half-open: right and bottom are excluded, so RECT{0,0,w,14} covers exactly
  // w*14 pixels.
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += PixelAt(h, x, y) == c ? 1 : 0;
  return n;
}

class MVCmdBoxTest : public ::testing::Test {
 protected:
  // Input state and leftover messages from earlier tests are cleared first. ColorTable[0] is the
  // background the strip reads. The view is 200x100 at (20,30) in the frame. The page is a hidden
  // top-level window that only receives posted messages.
  void SetUp() override {
    ResetSimulatedInput();
    DrainQueue();
    ColorTable[0] = static_cast<int32_t>(kWhite);
    frame = MakeWindow(&frameWindow, WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 300, 200});
    pane.view = MakeWindow(&viewWindow, WS_CHILD | WS_VISIBLE, frame, RECT{20, 30, 220, 130});
    pane.page = MakeWindow(&pageWindow, 0, nullptr, RECT{0, 0, 10, 10});
    Pump();
  }
  void TearDown() override {
    // The strip is destroyed before the frame, so it tears down its own window while the parent
    // view still exists.
    strip.reset();
    DestroyWindow(pane.page);
    DestroyWindow(frame);
    DrainQueue();
    ResetSimulatedInput();
  }

  TMVCmdBox &Make(std::vector<int32_t> ids) {
    // Assigning to strip builds the new strip before the old one is destroyed, so each call
    // replaces the previous strip.
    strip = std::make_unique<TMVCmdBox>(&pane, ids.data(), static_cast<int>(ids.size()));
    Pump();
    return *strip;
  }
  HWND Strip() const { return strip->GetHandle(); }
  // The left edge of each button of the strip.
  std::vector<int> Lefts() const {
    std::vector<int> lefts;
    // x adds up CmdButtonStep for each button. For {8,-1,5,6,7} this gives 0, 31, 48, 65 and 82,
    // and a total of 99, so each step includes a one-pixel gap column.
    for (int i = 0, x = 0; i < strip->ButtonCount(); x += CmdButtonStep(strip->Button(i)), ++i) lefts.push_back(x);
    return lefts;
  }
  // Whether every frame of a framed button is drawn in colour c.
  bool FramesIn(COLORREF c) const {
    const std::vector<int> lefts = Lefts();
    for (int i = 0; i < strip->ButtonCount(); ++i) {
      const int32_t id = strip->Button(i);
      // The empty slot and the period menu have no frame, so they are skipped.
      if (id == kCmdNone || id == kCmdPeriodMenu) continue;
      // A frame is checked at two points: its top-left pixel and the pixel 15 to the right on the
      // bottom row 13.
      if (PixelAt(Strip(), lefts[i], 0) != c || PixelAt(Strip(), lefts[i] + 15, 13) != c) return false;
    }
    return true;
  }
  void Click(UINT message, int x) {
    // y = 7 is mid-height on the 14-pixel strip. The press message is a parameter so that
    // WM_LBUTTONDBLCLK can stand in for WM_LBUTTONDOWN.
    SimulateMouseButton(Strip(), message, x, 7);
    SimulateMouseButton(Strip(), WM_LBUTTONUP, x, 7);
    Pump();
  }

  // The view and page windows write to log, and the frame records nothing.
  EventLog log;
  TestWindow frameWindow{nullptr, nullptr};
  TestWindow viewWindow{&log, nullptr};
  TestWindow pageWindow{&log, nullptr};
  HWND frame = nullptr;
  TestPane pane;
  std::unique_ptr<TMVCmdBox> strip;
};

TEST_F(MVCmdBoxTest, StripsOnLightAndDarkBackgrounds) {
  struct Background {
    COLORREF back;
    COLORREF glyph;
  } backgrounds[] = {
      {kWhite, 0x875F0B},
      // Luminance 127 x 1000 is still dark; one step lighter is not.
      {kDarkGrey, 0xFFBF7F},
      {kLightGrey, 0x875F0B},
  };
  struct Layout {
    std::vector<int32_t> ids;
    int width;
  } strips[] = {{{5, 6, 7}, 51}, {{8, -1, 5, 6, 7}, 99}};
  for (const Background &b : backgrounds) {
    for (const Layout &s : strips) {
      SCOPED_TRACE(testing::Message() << std::hex << b.back << std::dec << " width " << s.width);
      // Each Make builds a fresh strip, which reads the background from ColorTable[0].
      ColorTable[0] = static_cast<int32_t>(b.back);
      Make(s.ids);
      EXPECT_EQ(strip->BackColor(), b.back);
      EXPECT_EQ(strip->GlyphColor(), b.glyph);
      EXPECT_EQ(strip->StripWidth(), s.width);
      const SIZE window = WindowSize(Strip());
      EXPECT_EQ(window.cx, s.width - 1);
      EXPECT_EQ(window.cy, 14);
      BITMAP bm{};
      ASSERT_EQ(GetObjectA(strip->Bitmap(), sizeof bm, &bm), static_cast<int>(sizeof bm));
      EXPECT_EQ(bm.bmWidth, s.width - 1);
      EXPECT_EQ(bm.bmHeight, 14);
      // 3 pixels in from the view's top right corner.
      const POINT at = OffsetIn(Strip(), pane.view);
      // The view is 200 wide, so for width 51 the strip's left edge is at 200 - 51 - 3 = 146.
      EXPECT_EQ(at.x, 200 - s.width - 3);
      EXPECT_EQ(at.y, 3);

      // Only the two colours; framed buttons have a frame and a glyph inside
      // it; the period menu has no frame; the empty slot stays blank.
      const RECT all{0, 0, s.width - 1, 14};
      // Every pixel has either the background or the glyph colour, so no hot colour or third shade
      // appears.
      EXPECT_EQ(Count(Strip(), all, b.back) + Count(Strip(), all, b.glyph), (s.width - 1) * 14);
      EXPECT_TRUE(FramesIn(b.glyph));
      const std::vector<int> lefts = Lefts();
      for (size_t i = 0; i < s.ids.size(); ++i) {
        SCOPED_TRACE(s.ids[i]);
        const int x = lefts[i];
        // The button drawn is one pixel narrower than its step, and the test below checks that the
        // gap column after it is background. The last button's gap lies outside the window and is
        // skipped.
        const int width = CmdButtonStep(s.ids[i]) - 1;
        const RECT inside{x + 1, 1, x + width - 1, 13};
        if (s.ids[i] == kCmdNone) {
          EXPECT_EQ(Count(Strip(), RECT{x, 0, x + width, 14}, b.back), width * 14);
          continue;
        }
        // More than four glyph pixels inside the frame show that a glyph was drawn.
        EXPECT_GT(Count(Strip(), inside, b.glyph), 4);
        if (s.ids[i] == kCmdPeriodMenu) {
          EXPECT_EQ(PixelAt(Strip(), x, 0), b.back);
        }
        if (x + width < s.width - 1) {
          EXPECT_EQ(Count(Strip(), RECT{x + width, 0, x + width + 1, 14}, b.back), 14);
        }
      }
    }
  }
}

TEST_F(MVCmdBoxTest, EveryGlyphDiffers) {
  std::set<std::vector<bool>> shapes;
  // Ids 0 to 7 each get their own strip, and a shape is the glyph-coloured mask of the first 16x14
  // pixels. A set of eight distinct shapes means no two glyphs match.
  for (int32_t id = 0; id <= 7; ++id) {
    Make({id});
    std::vector<bool> shape;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 16; ++x) shape.push_back(PixelAt(Strip(), x, y) == strip->GlyphColor());
    shapes.insert(shape);
  }
  EXPECT_EQ(shapes.size(), 8u);
}

TEST_F(MVCmdBoxTest, HotTracking) {
  Make({8, -1, 5, 6, 7});
  const COLORREF glyph = strip->GlyphColor();
  SimulateMouseMove(Strip(), 50, 5);  // the previous button, 48-64
  Pump();
  // Hot tracking redraws the hovered button's frame in kHotColor, while button 3's frame at x=65
  // keeps the glyph colour.
  EXPECT_EQ(strip->HotButton(), 2);
  EXPECT_EQ(PixelAt(Strip(), 48, 0), TMVCmdBox::kHotColor);
  EXPECT_EQ(PixelAt(Strip(), 65, 0), glyph);

  // A move within the same button draws nothing; into the next one it does.
  SendMessageA(Strip(), WM_MOUSEMOVE, 0, MAKELPARAM(64, 5));
  // Column 64 is button 2's gap column, yet it still hits button 2 because hit testing covers the
  // whole 17-pixel step. So nothing is invalidated until x=65.
  EXPECT_FALSE(GetUpdateRect(Strip(), nullptr, FALSE));
  SendMessageA(Strip(), WM_MOUSEMOVE, 0, MAKELPARAM(65, 5));
  EXPECT_TRUE(GetUpdateRect(Strip(), nullptr, FALSE));
  EXPECT_EQ(strip->HotButton(), 3);
  Pump();
  EXPECT_EQ(PixelAt(Strip(), 65, 0), TMVCmdBox::kHotColor);
  EXPECT_EQ(PixelAt(Strip(), 48, 0), glyph);

  // The empty slot becomes hot but shows nothing.
  SimulateMouseMove(Strip(), 35, 5);
  Pump();
  // x=35 falls in the empty slot (31 to 47), which becomes hot while every pixel there stays
  // background.
  EXPECT_EQ(strip->HotButton(), 1);
  EXPECT_EQ(Count(Strip(), RECT{31, 0, 47, 14}, strip->BackColor()), 16 * 14);
  EXPECT_EQ(Count(Strip(), RECT{0, 0, 98, 14}, TMVCmdBox::kHotColor), 0);

  // Leaving the strip clears the hot button.
  SimulateMouseMove(Strip(), 12, 5);
  Pump();
  // x=12 is in button 0 (ids 8, 0 to 30), and its hot frame lies within the first 30 columns.
  EXPECT_EQ(strip->HotButton(), 0);
  EXPECT_GT(Count(Strip(), RECT{0, 0, 30, 14}, TMVCmdBox::kHotColor), 0);
  // A move over the view itself, outside the strip, sets HotButton to -1 and returns every frame
  // to the glyph colour.
  SimulateMouseMove(pane.view, 10, 60);
  Pump();
  EXPECT_EQ(strip->HotButton(), -1);
  EXPECT_EQ(Count(Strip(), RECT{0, 0, 98, 14}, TMVCmdBox::kHotColor), 0);
  EXPECT_TRUE(FramesIn(glyph));
}

// Each case is run with both a single and a double-click press. The pane is activated exactly
// once, even for the empty slot. Page commands carry &pane as lParam, view commands carry 0, and
// the period menu carries a screen point.
TEST_F(MVCmdBoxTest, AClickActivatesThePaneThenPostsItsCommand) {
  const LPARAM self = reinterpret_cast<LPARAM>(&pane);
  struct Case {
    std::vector<int32_t> ids;
    int index;
    UINT message;  // 0: nothing posted
    bool toView;
  } cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7}, 0, kMsgPaneClose, false},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 1, kMsgPaneZoom, false},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 2, kMsgPaneRestore, false},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 3, kMsgPaneSplitHorizontal, false},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 4, kMsgPaneSplitVertical, false},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 5, kMsgPanePrevious, false},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 6, kMsgPaneNext, false},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 7, kMsgViewInfoWindow, true},
      {{8, -1, 5, 6, 7}, 0, kMsgViewPeriodMenu, true},
      {{8, -1, 5, 6, 7}, 1, 0, false},
  };
  for (UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << "button " << c.index << " of " << c.ids.size() << " by " << press);
      Make(c.ids);
      log.Clear();
      pane.activations = 0;
      pane.commandQueuedAtActivation = false;
      const int left = Lefts()[c.index];
      Click(press, left + 5);
      EXPECT_EQ(pane.activations, 1);
      EXPECT_FALSE(pane.commandQueuedAtActivation);
      std::vector<Event> posted;
      for (const Event &e : log.Events())
        if (e.message >= kMsgPaneZoom && e.message <= kMsgViewPeriodMenu) posted.push_back(e);
      if (c.message == 0) {
        EXPECT_TRUE(posted.empty());
        continue;
      }
      ASSERT_EQ(posted.size(), 1u);
      const Event &e = posted[0];
      EXPECT_EQ(e.message, c.message);
      EXPECT_EQ(e.hwnd, c.toView ? pane.view : pane.page);
      EXPECT_EQ(e.wParam, 0u);
      if (c.message == kMsgViewPeriodMenu) {
        // (left, 14) is the point just below the button's left edge, and it is compared in screen
        // coordinates. GET_X_LPARAM and GET_Y_LPARAM read the halves as signed values.
        POINT corner{left, 14};
        ClientToScreen(Strip(), &corner);
        EXPECT_EQ(GET_X_LPARAM(e.lParam), corner.x);
        EXPECT_EQ(GET_Y_LPARAM(e.lParam), corner.y);
      } else {
        EXPECT_EQ(e.lParam, c.toView ? 0 : self);
      }
    }
  }
}

TEST_F(MVCmdBoxTest, SwappingZoomForRestore) {
  // Id 1 is the zoom button, as the click table shows. After SetButton and Redraw, pixel row 2
  // changes and a click posts restore instead of zoom.
  Make({1});
  std::vector<bool> zoom;
  for (int x = 1; x < 15; ++x) zoom.push_back(PixelAt(Strip(), x, 2) == strip->GlyphColor());
  strip->SetButton(0, kCmdRestore);
  strip->Redraw();
  Pump();
  std::vector<bool> restore;
  for (int x = 1; x < 15; ++x) restore.push_back(PixelAt(Strip(), x, 2) == strip->GlyphColor());
  EXPECT_NE(zoom, restore);
  log.Clear();
  Click(WM_LBUTTONDOWN, 5);
  EXPECT_EQ(log.Messages(pane.page, {kMsgPaneZoom, kMsgPaneRestore}), (std::vector<UINT>{kMsgPaneRestore}));
}

TEST_F(MVCmdBoxTest, NewColoursShowAfterRedraw) {
  Make({5, 6, 7});
  ColorTable[0] = RGB(0, 0, 0);
  // UpdateColors changes GlyphColor at once, but the pixels keep the old colours until Redraw and
  // a message pump.
  strip->UpdateColors();
  EXPECT_EQ(strip->GlyphColor(), TMVCmdBox::kDarkBackGlyph);
  EXPECT_EQ(PixelAt(Strip(), 1, 1), kWhite);  // not repainted yet
  strip->Redraw();
  Pump();
  EXPECT_EQ(PixelAt(Strip(), 1, 1), RGB(0, 0, 0));
  EXPECT_TRUE(FramesIn(TMVCmdBox::kDarkBackGlyph));
}

TEST_F(MVCmdBoxTest, MoveToShowsTheStripOnTopOfItsSiblings) {
  TestWindow sibling{nullptr, nullptr};
  Make({1});
  // The sibling is created after the strip and covers the whole view. MoveTo has to show the
  // hidden strip and raise it, since GW_CHILD returns the topmost child.
  HWND other = MakeWindow(&sibling, WS_CHILD | WS_VISIBLE, pane.view, RECT{0, 0, 200, 100});
  ShowWindow(Strip(), SW_HIDE);
  strip->MoveTo(7, 9);
  EXPECT_TRUE(IsWindowVisible(Strip()));
  EXPECT_EQ(GetWindow(pane.view, GW_CHILD), Strip());
  const POINT at = OffsetIn(Strip(), pane.view);
  EXPECT_EQ(at.x, 7);
  EXPECT_EQ(at.y, 9);
  // A single button is 16 wide: its 17-pixel step minus the gap.
  EXPECT_EQ(WindowSize(Strip()).cx, 16);
  DestroyWindow(other);
}

TEST_F(MVCmdBoxTest, DestroyingTheStripDeletesItsBitmapAndWindow) {
  Make({5, 6, 7});
  const HBITMAP bitmap = strip->Bitmap();
  const HWND window = Strip();
  strip.reset();
  // GetObjectType returns 0 for a deleted GDI object.
  EXPECT_EQ(GetObjectType(HGDI(bitmap)), 0u);
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
