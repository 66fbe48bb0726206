/*
 * Paints pane borders and splitter drag feedback into an in-memory 32-bit pixel buffer through
 * GDI-style calls, and then reads the pixels back. PaintSurface owns the buffer and its DC;
 * RingColours collects the colours along one ring of a frame, and Bytes takes a snapshot so that a
 * surface can be compared before and after XOR drawing. The tests check the ring colours of active
 * and inactive panes by view kind, the exact extent of a ring, the rings of a zoomed page, and
 * that drawing any feedback line a second time restores every byte, even over a whole drag.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/SurfaceDc.h"
#include "tests/views/page/PaneTestSupport.h"
#include "views/records/ViewKinds.h"
#include "views/page/DragFeedback.h"
#include "views/page/PaneBorders.h"
#include "views/page/PaneHitTest.h"
#include "views/page/SplitterDrag.h"

namespace {

using namespace pane_test;
using panes::kCutVertical;
using panes::PackMousePos;

// The background and the three border colours all differ, so the colour found on each ring shows
// which paint reached it and whether any did.
constexpr COLORREF kBackground = RGB(0, 0, 0x30);
const PaneBorderColors kColors{RGB(0xE0, 0x40, 0x20), RGB(0x60, 0x60, 0x60), RGB(0x20, 0xA0, 0x40)};

// A window-like surface of the page's client size and its DC.
struct PaintSurface {
  // The DC draws into the same buffer that Bytes and ReadPixel read, so what is painted through
  // the DC can be checked byte by byte.
  PaintSurface(int width, int height)
      : pixels(PixelBuffer::Make(width, height, 32)),
        dc(CreateSurfaceDC(pixels, POINT{0, 0}, nullptr, nullptr)) {}
  // Only the DC is freed here; the buffer is released afterwards with the shared pointer.
  ~PaintSurface() { DeleteDC(dc); }
  void Fill(COLORREF colour) {
    const RECT all{0, 0, pixels->width, pixels->height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(HGDI(brush));
  }
  // The colours found on ring n of a frame.
  std::set<COLORREF> RingColours(const RECT &frame, int n) const {
    // Only the outline of the ring is sampled: its top and bottom rows and its left and right
    // columns, with right and bottom exclusive. A one-colour set therefore means that the whole
    // outline has that colour.
    const RECT r = BorderRing(frame, n);
    std::set<COLORREF> found;
    for (int x = r.left; x < r.right; ++x) {
      found.insert(GetPixel(dc, x, r.top));
      found.insert(GetPixel(dc, x, r.bottom - 1));
    }
    for (int y = r.top; y < r.bottom; ++y) {
      found.insert(GetPixel(dc, r.left, y));
      found.insert(GetPixel(dc, r.right - 1, y));
    }
    return found;
  }
  // The copy stays unchanged by later drawing, so it can serve as the before picture.
  std::vector<uint8_t> Bytes() const {
    return std::vector<uint8_t>(pixels->bits, pixels->bits + pixels->ByteSize());
  }
  // Pixels that differ from one colour to the next across the surface.
  void Noise() {
    // A fixed seed gives the same noise on every run, and each pixel differs from its neighbour,
    // so a pixel inverted once too often or too rarely changes the bytes. Bits 8..31 of the seed
    // become the colour, with the top byte left 0.
    uint32_t seed = 12345;
    for (int y = 0; y < pixels->height; ++y)
      for (int x = 0; x < pixels->width; ++x) {
        seed = seed * 1103515245u + 12345u;
        WritePixel(*pixels, x, y, seed >> 8 & 0xFFFFFF);
      }
  }

  std::shared_ptr<PixelBuffer> pixels;
  HDC dc;
};

using Colours = std::set<COLORREF>;

// Three panes side by side: a blank pane, a quote table and a K-line chart.
struct ThreeKinds {
  // Cutting the blank pane and then the table's pane puts the three views side by side: blank,
  // quote table, then the pane of kind 4098.
  TestPage page{450, 200};
  TMultiViewChild *blank = page.first;
  TMultiViewChild *table = page.Split(blank, kCutVertical, kViewQuoteTable);
  TMultiViewChild *chart = page.Split(table, kCutVertical, 4098);
  PaintSurface surface{450, 200};

  RECT Frame(const TMultiViewChild *view) const { return TestPage::NodeOf(view)->FrameRect(); }
  // Refilling first means that any ring the border painter does not touch reads as background.
  void Paint(const TMultiViewChild *active) {
    surface.Fill(kBackground);
    panes::PaintBorders(surface.dc, page.root, active, kColors, page.host);
  }
};

// The active pane gets the active colour on rings 0 and 1. An inactive pane gets the sub-window
// colour on ring 0, and on ring 1 the inner colour only if it is the quote table; ring 2 is never
// painted.
TEST(PaneBorders, RingsOfActiveAndInactivePanes) {
  struct Case {
    int active;           // 0 blank, 1 quote table, 2 chart
    Colours rings[3][3];  // per pane, rings 0, 1 and 2
  };
  const Colours act{kColors.ActiveSubWndBorder}, sub{kColors.SubWndBorder},
      inner{kColors.SubWndBorderInner}, bg{kBackground};
  const Case cases[] = {
      {0, {{act, act, bg}, {sub, inner, bg}, {sub, bg, bg}}},
      {1, {{sub, bg, bg}, {act, act, bg}, {sub, bg, bg}}},
      {2, {{sub, bg, bg}, {sub, inner, bg}, {act, act, bg}}},
  };
  for (const Case &c : cases) {
    ThreeKinds t;
    const TMultiViewChild *views[] = {t.blank, t.table, t.chart};
    t.Paint(views[c.active]);
    for (int pane = 0; pane < 3; ++pane)
      for (int ring = 0; ring < 3; ++ring)
        EXPECT_EQ(t.surface.RingColours(t.Frame(views[pane]), ring), c.rings[pane][ring])
            << "active " << c.active << ", pane " << pane << ", ring " << ring;
  }
}

// Ring 0 is the frame's own outline with right and bottom exclusive: columns 10 and 59 and row 49,
// while 60, 50 and 9 stay background. Ring 1 is one pixel further in (11, 58, 48), and 12 is
// untouched.
TEST(PaneBorders, RingZeroIsTheFrameWithItsRightAndBottomExclusive) {
  PaintSurface s(100, 80);
  s.Fill(kBackground);
  const RECT frame{10, 10, 60, 50};
  panes::PaintRing(s.dc, frame, 0, kColors.SubWndBorder);
  panes::PaintRing(s.dc, frame, 1, kColors.SubWndBorderInner);
  const struct {
    int x, y;
    COLORREF want;
  } probes[] = {
      {10, 30, kColors.SubWndBorder},
      {59, 30, kColors.SubWndBorder},
      {60, 30, kBackground},
      {30, 49, kColors.SubWndBorder},
      {30, 50, kBackground},
      {9, 30, kBackground},
      {11, 30, kColors.SubWndBorderInner},
      {58, 30, kColors.SubWndBorderInner},
      {30, 48, kColors.SubWndBorderInner},
      {12, 30, kBackground},
  };
  for (const auto &p : probes) EXPECT_EQ(GetPixel(s.dc, p.x, p.y), p.want) << p.x << "," << p.y;
}

// Inactive rings painted over active ones replace both rings: ring 0 becomes the sub-window
// colour, and ring 1 the inner colour for the quote table kind but, for kind 0 and kind 4098, the
// background colour passed in.
TEST(PaneBorders, PaneThatLosesTheActivityGetsItsInactiveRings) {
  struct Case {
    int kind;
    COLORREF ring1;
  };
  const Case cases[] = {{0, kBackground},
                        {kViewQuoteTable, kColors.SubWndBorderInner},
                        {4098, kBackground}};
  for (const Case &c : cases) {
    PaintSurface s(200, 100);
    s.Fill(kBackground);
    const RECT frame{10, 10, 150, 90};
    panes::PaintActiveRings(s.dc, frame, kColors);
    panes::PaintInactiveRings(s.dc, frame, c.kind, kColors, kBackground);
    EXPECT_EQ(s.RingColours(frame, 0), Colours{kColors.SubWndBorder}) << c.kind;
    EXPECT_EQ(s.RingColours(frame, 1), Colours{c.ring1}) << c.kind;
    EXPECT_EQ(s.RingColours(frame, 2), Colours{kBackground}) << c.kind;
  }
}

// A zoomed page draws two active rings around the whole client area, and the zoomed view fills
// exactly ring 2 and everything inside it.
TEST(PaneBorders, ZoomedPageHasTwoActiveRingsAroundTheClientArea) {
  PaintSurface s(300, 200);
  s.Fill(kBackground);
  const RECT client{0, 0, 300, 200};
  panes::PaintActiveRings(s.dc, client, kColors);
  EXPECT_EQ(s.RingColours(client, 0), Colours{kColors.ActiveSubWndBorder});
  EXPECT_EQ(s.RingColours(client, 1), Colours{kColors.ActiveSubWndBorder});
  EXPECT_EQ(s.RingColours(client, 2), Colours{kBackground});
  // The zoomed view covers everything inside the rings.
  const RECT view = panes::ZoomedViewRect(client);
  EXPECT_TRUE(SameRect(view, BorderRing(client, 2)));
}

// The XOR pen makes a feedback line three pixels wide, from pos - 1 to pos + 1, and inverts each
// pixel's RGB. Pixels at pos +/- 2 keep their value, and a second drawing inverts the line back to
// the original bytes.
TEST(DragFeedback, ThreeLinesInvertedAndRestoredWhenDrawnAgain) {
  struct Case {
    bool vertical;
    int pos, from, to;
  };
  const Case cases[] = {
      {true, 100, 0, 200}, {false, 60, 10, 250}, {true, 0, 0, 200}, {false, 199, 0, 300}};
  for (const Case &c : cases) {
    PaintSurface s(300, 200);
    s.Noise();
    const std::vector<uint8_t> before = s.Bytes();
    const panes::FeedbackLine line{c.vertical, c.pos, c.from, c.to};
    panes::XorFeedbackPen pen(s.dc);
    panes::DrawFeedbackLine(s.dc, line);
    // Each probe lies seven pixels along the line from its start, across pos - 2 .. pos + 2.
    const int across = c.vertical ? c.from + 7 : c.from + 7;
    for (int at = c.pos - 2; at <= c.pos + 2; ++at) {
      const int x = c.vertical ? at : across, y = c.vertical ? across : at;
      // Probes off the surface are skipped: for pos 0 these are -2 and -1, and for pos 199 on a
      // 200-high surface they are 200 and 201.
      if (!s.pixels->Contains(x, y)) continue;
      // The byte offset is row times stride plus 4 bytes per pixel, to read the value from before
      // the drawing.
      const size_t offset = static_cast<size_t>(y) * s.pixels->stride + static_cast<size_t>(x) * 4;
      uint32_t was = 0, now = 0;
      std::memcpy(&was, before.data() + offset, 4);
      now = ReadPixel(*s.pixels, x, y);
      const bool inLine = at >= c.pos - 1 && at <= c.pos + 1;
      // Only the low 24 colour bits are compared; the top byte is left out.
      EXPECT_EQ(now & 0xFFFFFF, inLine ? (~was & 0xFFFFFF) : (was & 0xFFFFFF))
          << c.pos << " at " << at;
    }
    panes::DrawFeedbackLine(s.dc, line);
    EXPECT_EQ(s.Bytes(), before) << c.pos;
  }
}

// Every step erases the line it drew before, through the move from the
// page's edge to the new pane's inner edge and through the clamps.
TEST(DragFeedback, WholeDragErasedStepByStep) {
  struct Move {
    int x, y;
  };
  struct Case {
    Move from;
    std::vector<Move> moves;
    int splits;
  };
  // Drags start at the left, right and bottom edges of a single pane, including moves back past
  // the start and out beyond the page, and on the inner splitter of a cut page, including a move
  // along the splitter.
  const Case cases[] = {
      {{0, 200}, {{30, 200}, {250, 200}, {260, 210}, {700, 200}, {5, 200}}, 0},
      {{599, 200}, {{560, 200}, {100, 200}, {580, 200}}, 0},
      {{300, 399}, {{300, 380}, {300, 100}, {300, 2}}, 0},
      {{300, 100}, {{40, 100}, {20, 100}, {590, 100}, {310, 5}}, 1},
  };
  for (const Case &c : cases) {
    TestPage page(600, 400);
    if (c.splits == 1) page.Split(page.first, kCutVertical);
    PaintSurface s(600, 400);
    s.Noise();
    const std::vector<uint8_t> before = s.Bytes();
    panes::XorFeedbackPen pen(s.dc);
    // BeginSplitterDrag draws the first line into s.dc. Each DragSplitter call erases the previous
    // line and draws the new one, updating last.
    int32_t last = PackMousePos(c.from.x, c.from.y);
    int edge = 0;
    PaneNode *node = panes::BeginSplitterDrag(page.root, last, false, &edge, s.dc);
    ASSERT_NE(node, nullptr);
    int moved = 0;
    for (const Move &m : c.moves)
      moved +=
          panes::DragSplitter(node, edge, PackMousePos(m.x, m.y), last, false, page.host, s.dc);
    EXPECT_GT(moved, 0);
    EXPECT_NE(s.Bytes(), before);
    // Drawing the line for the final node, edge and position once more erases the last line; the
    // bytes can only match the original if every earlier step erased its own line.
    panes::DrawFeedbackLine(s.dc, panes::FeedbackLineFor(*node, edge, last));
    EXPECT_EQ(s.Bytes(), before) << c.from.x << "," << c.from.y;
  }
}

}  // namespace
