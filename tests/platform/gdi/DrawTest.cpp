/*
 * Checks the rectangle, edge and pixel drawing calls on small white 32-bit Surfaces by their text
 * pictures, pixel counts and single pixels, including viewport origins, clip regions, an active
 * ROP and bad arguments, then the RECT helpers, which touch no DC. DrawEdge and FillRect with a
 * system colour index get their colours through SetDrawEdgeColors, and each test that installs a
 * hook puts back nullptr, so the tests after it see the built-in colours.
 */
#include <gtest/gtest.h>

#include "DrawTestUtil.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);

// --- FillRect, FrameRect, InvertRect, DrawFocusRect ------------------------------------

TEST(FillRect, FillsRightAndBottomExclusiveAndIgnoresTheRop) {
  Surface s(8, 6);
  HBRUSH red = CreateSolidBrush(kRed);
  // Under XOR, red on white would give cyan, RGB(0, 255, 255), so seeing plain red shows FillRect
  // writes the brush colour directly.
  SetROP2(s.dc(), R2_XORPEN);
  const RECT r{1, 2, 5, 4};
  ASSERT_TRUE(FillRect(s.dc(), &r, red));
  // r covers columns 1 to 4 and rows 2 and 3, because right and bottom are exclusive.
  EXPECT_EQ(Joined(s.Picture(RGB(0, 0, 0), {{kRed, 'r'}})),
            "........\n"
            "........\n"
            ".rrrr...\n"
            ".rrrr...\n"
            "........\n"
            "........\n");
  // An empty or inverted rectangle fills nothing.
  const RECT inverted{5, 5, 1, 1};
  // This still returns TRUE; (3, 4) would lie inside the rectangle if its corners were swapped, so
  // white there shows they are not.
  EXPECT_TRUE(FillRect(s.dc(), &inverted, red));
  EXPECT_EQ(s.At(3, 4), kWhite);
  EXPECT_FALSE(FillRect(s.dc(), &r, nullptr));
  EXPECT_FALSE(FillRect(nullptr, &r, red));
  DeleteObject(HGDI(red));
}

TEST(FillRect, FollowsTheOriginsAndTheClip) {
  Surface s(10, 10);
  HBRUSH red = CreateSolidBrush(kRed);
  SetViewportOrgEx(s.dc(), 2, 1, nullptr);
  IntersectClipRect(s.dc(), 0, 0, 3, 3);  // logical, so (2, 1) - (5, 4) on the bitmap
  const RECT r{-5, -5, 20, 20};
  FillRect(s.dc(), &r, red);
  // The 3 x 3 clip holds 9 pixels, however far the rectangle reaches past it.
  EXPECT_EQ(s.PixelsOf(kRed).size(), 9u);
  EXPECT_EQ(s.At(2, 1), kRed);
  EXPECT_EQ(s.At(4, 3), kRed);
  // Column 5 is the clip's exclusive right edge.
  EXPECT_EQ(s.At(5, 3), kWhite);
  DeleteObject(HGDI(red));
}

// A fill of a megabyte and more takes another way to memory; it paints the
// same pixels, around a hole in the clip at odd columns too.
TEST(FillRect, LargeFillsPaintExactlyTheClippedPixels) {
  // 701 x 500 pixels at 4 bytes each make 1,402,000 bytes, above a megabyte.
  Surface s(701, 500);
  HBRUSH red = CreateSolidBrush(kRed);
  ExcludeClipRect(s.dc(), 101, 51, 203, 160);
  const RECT r{-3, 0, 800, 499};
  FillRect(s.dc(), &r, red);
  // The rectangle clips to all 701 columns and rows 0 to 498; the excluded block starts at odd
  // column 101 and is 102 wide and 109 tall.
  EXPECT_EQ(s.PixelsOf(kRed).size(), 701u * 499u - 102u * 109u);
  EXPECT_EQ(s.At(0, 0), kRed);
  EXPECT_EQ(s.At(700, 498), kRed);
  // Row 499 is the rectangle's exclusive bottom.
  EXPECT_EQ(s.At(700, 499), kWhite);
  EXPECT_EQ(s.At(100, 51), kRed);
  EXPECT_EQ(s.At(101, 51), kWhite);
  EXPECT_EQ(s.At(202, 159), kWhite);
  EXPECT_EQ(s.At(203, 159), kRed);
  DeleteObject(HGDI(red));
}

// The index lands in the red channel, so the colour read back tells which index was asked for.
COLORREF TestColors(int index) { return RGB(index, 100, 200); }

TEST(FillRect, SystemColourIndexPlusOneAsTheBrush) {
  Surface s(4, 4);
  const RECT r{0, 0, 2, 2};
  SetDrawEdgeColors(&TestColors);
  // A brush value of 16 means system colour 15, so the hook yields RGB(15, 100, 200).
  FillRect(s.dc(), &r, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(15 + 1)));
  EXPECT_EQ(s.At(1, 1), RGB(15, 100, 200));
  SetDrawEdgeColors(nullptr);
  // (1, 1) was just painted RGB(15, 100, 200), so white here can only come from this second fill.
  FillRect(s.dc(), &r, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(5 + 1)));  // the window colour
  EXPECT_EQ(s.At(1, 1), kWhite);
}

TEST(FrameRect, OnePixelInsideTheRectangle) {
  Surface s(8, 7);
  HBRUSH red = CreateSolidBrush(kRed);
  // The frame runs along columns 1 and 6 and rows 1 and 5, the last pixels inside the exclusive
  // edges.
  const RECT r{1, 1, 7, 6};
  ASSERT_TRUE(FrameRect(s.dc(), &r, red));
  EXPECT_EQ(Joined(s.Picture(RGB(0, 0, 0), {{kRed, 'r'}})),
            "........\n"
            ".rrrrrr.\n"
            ".r....r.\n"
            ".r....r.\n"
            ".r....r.\n"
            ".rrrrrr.\n"
            "........\n");
  DeleteObject(HGDI(red));
}

TEST(FrameRect, ThinAndEmptyRectangles) {
  Surface s(6, 6);
  HBRUSH red = CreateSolidBrush(kRed);
  const RECT line{1, 1, 5, 2};
  // A one-row rectangle gives a single row of 4 pixels, and the zero-width one below adds none.
  FrameRect(s.dc(), &line, red);
  EXPECT_EQ(s.PixelsOf(kRed).size(), 4u);
  const RECT empty{3, 3, 3, 5};
  FrameRect(s.dc(), &empty, red);
  EXPECT_EQ(s.PixelsOf(kRed).size(), 4u);
  DeleteObject(HGDI(red));
}

TEST(InvertRect, InvertsEveryChannelAndTwiceRestores) {
  Surface s(6, 6);
  s.Noise(5);
  const auto before = s.Snapshot();
  const COLORREF c = s.At(2, 2);
  const RECT r{1, 1, 4, 4};
  ASSERT_TRUE(InvertRect(s.dc(), &r));
  // Inversion flips the 24 colour bits only.
  EXPECT_EQ(s.At(2, 2), (~c) & 0xFFFFFF);
  EXPECT_EQ(s.Snapshot()[0], before[0]);
  // Index 4 * 6 + 4 is (4, 4) in the 6-wide snapshot, just past the exclusive corner, so it is
  // untouched.
  EXPECT_EQ(s.At(4, 4), PixelToColor(before[4 * 6 + 4]));
  InvertRect(s.dc(), &r);
  EXPECT_EQ(s.Snapshot(), before);
}

TEST(DrawFocusRect, EveryOtherFramePixelInvertedAndASecondCallRemovesIt) {
  Surface s(8, 6);
  const RECT r{1, 1, 7, 5};
  ASSERT_TRUE(DrawFocusRect(s.dc(), &r));
  // Black is inverted white; the inverted pixels are exactly the frame pixels with x + y even,
  // e.g. (1, 1) and (6, 2) but not (2, 1).
  EXPECT_EQ(Joined(s.Picture()),
            "........\n"
            ".#.#.#..\n"
            "......#.\n"
            ".#......\n"
            "..#.#.#.\n"
            "........\n");
  DrawFocusRect(s.dc(), &r);
  EXPECT_TRUE(s.PixelsOf(RGB(0, 0, 0)).empty());
}

// --- DrawEdge ------------------------------------------------------------------------------

// Colours the test can tell apart, by system colour index.
COLORREF EdgeColors(int index) {
  // Indexes without a case give RGB(9, 9, 9), which has no key letter and so shows as '?' in a
  // picture.
  switch (index) {
    case 15: return RGB(1, 1, 1);    // face
    case 16: return RGB(2, 2, 2);    // shadow
    case 20: return RGB(3, 3, 3);    // highlight
    case 21: return RGB(4, 4, 4);    // dark shadow
    case 22: return RGB(5, 5, 5);    // 3D light
    case 5: return RGB(6, 6, 6);     // window
    case 6: return RGB(7, 7, 7);     // window frame
    default: return RGB(9, 9, 9);
  }
}

const std::map<COLORREF, char> kEdgeKey = {{RGB(1, 1, 1), 'f'}, {RGB(2, 2, 2), 's'}, {RGB(3, 3, 3), 'h'},
                                           {RGB(4, 4, 4), 'd'}, {RGB(5, 5, 5), 'l'}, {RGB(6, 6, 6), 'w'},
                                           {RGB(7, 7, 7), 'k'}};

struct EdgeCase {
  const char *name;
  UINT edge;
  UINT flags;
  const char *picture;
  // This is the rectangle expected back; only the BF_ADJUST cases move it, inward by the edges
  // drawn, e.g. two pixels each side for SunkenAdjustMiddle, so {1, 1, 7, 6} becomes {3, 3, 5, 4}.
  RECT adjusted;
};

// Each case gets the test colours, and they are removed again afterwards so other tests get the
// built-in ones.
class DrawEdgeCase : public ::testing::TestWithParam<EdgeCase> {
 protected:
  void SetUp() override { SetDrawEdgeColors(&EdgeColors); }
  void TearDown() override { SetDrawEdgeColors(nullptr); }
};

TEST_P(DrawEdgeCase, RingsAndAdjustment) {
  const EdgeCase &c = GetParam();
  Surface s(8, 7);
  RECT r{1, 1, 7, 6};
  ASSERT_TRUE(DrawEdge(s.dc(), &r, c.edge, c.flags));
  EXPECT_EQ(Joined(s.Picture(RGB(0, 0, 0), kEdgeKey)), c.picture);
  EXPECT_EQ(r.left, c.adjusted.left);
  EXPECT_EQ(r.top, c.adjusted.top);
  EXPECT_EQ(r.right, c.adjusted.right);
  EXPECT_EQ(r.bottom, c.adjusted.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, DrawEdgeCase,
    ::testing::Values(
        // Raised: 3D light and dark shadow outside, highlight and shadow inside;
        // the dark sides run the full length.
        EdgeCase{"Raised", EDGE_RAISED, BF_RECT,
                 "........\n"
                 ".llllld.\n"
                 ".lhhhsd.\n"
                 ".lh..sd.\n"
                 ".lssssd.\n"
                 ".dddddd.\n"
                 "........\n",
                 {1, 1, 7, 6}},
        EdgeCase{"SunkenAdjustMiddle", EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE,
                 "........\n"
                 ".sssssh.\n"
                 ".sdddlh.\n"
                 ".sdfflh.\n"
                 ".sllllh.\n"
                 ".hhhhhh.\n"
                 "........\n",
                 {3, 3, 5, 4}},
        EdgeCase{"OuterOnlyTopLeft", BDR_RAISEDOUTER, BF_TOPLEFT | BF_ADJUST,
                 "........\n"
                 ".llllll.\n"
                 ".l......\n"
                 ".l......\n"
                 ".l......\n"
                 ".l......\n"
                 "........\n",
                 {2, 2, 7, 6}},
        EdgeCase{"BottomOnly", EDGE_SUNKEN, BF_BOTTOM,
                 "........\n"
                 "........\n"
                 "........\n"
                 "........\n"
                 ".llllll.\n"
                 ".hhhhhh.\n"
                 "........\n",
                 {1, 1, 7, 6}},
        EdgeCase{"Flat", EDGE_RAISED, BF_RECT | BF_FLAT,
                 "........\n"
                 ".ssssss.\n"
                 ".sffffs.\n"
                 ".sf..fs.\n"
                 ".sffffs.\n"
                 ".ssssss.\n"
                 "........\n",
                 {1, 1, 7, 6}},
        EdgeCase{"Mono", EDGE_SUNKEN, BF_RECT | BF_MONO | BF_MIDDLE,
                 "........\n"
                 ".kkkkkk.\n"
                 ".kwwwwk.\n"
                 ".kwwwwk.\n"
                 ".kwwwwk.\n"
                 ".kkkkkk.\n"
                 "........\n",
                 {1, 1, 7, 6}}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(DrawEdge, ClassicColoursWithoutAHook) {
  SetDrawEdgeColors(nullptr);
  Surface s(6, 6);
  RECT r{0, 0, 6, 6};
  DrawEdge(s.dc(), &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  // (0, 0) on the outer ring and (2, 2) in the middle both expect RGB(212, 208, 200).
  EXPECT_EQ(s.At(0, 0), RGB(212, 208, 200));
  EXPECT_EQ(s.At(5, 5), RGB(64, 64, 64));
  EXPECT_EQ(s.At(1, 1), RGB(255, 255, 255));
  EXPECT_EQ(s.At(4, 4), RGB(128, 128, 128));
  EXPECT_EQ(s.At(2, 2), RGB(212, 208, 200));
  EXPECT_FALSE(DrawEdge(s.dc(), &r, EDGE_RAISED, BF_DIAGONAL | BF_RECT));
  EXPECT_FALSE(DrawEdge(s.dc(), nullptr, EDGE_RAISED, BF_RECT));
}

// --- Pixels -----------------------------------------------------------------------------------

TEST(Pixel, SetAndGetThroughTheOriginsAndTheClip) {
  Surface s(10, 10);
  EXPECT_EQ(SetPixel(s.dc(), 3, 4, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(s.dc(), 3, 4), RGB(10, 20, 30));
  EXPECT_EQ(s.At(3, 4), RGB(10, 20, 30));
  SetViewportOrgEx(s.dc(), 2, 2, nullptr);
  // With the viewport at (2, 2), logical (1, 2) is bitmap (3, 4).
  EXPECT_EQ(GetPixel(s.dc(), 1, 2), RGB(10, 20, 30));
  EXPECT_TRUE(SetPixelV(s.dc(), 0, 0, kRed));
  EXPECT_EQ(s.At(2, 2), kRed);
  // Outside the bitmap or the clip: CLR_INVALID and nothing written.
  EXPECT_EQ(GetPixel(s.dc(), 8, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(s.dc(), -3, 0, kRed), CLR_INVALID);
  IntersectClipRect(s.dc(), 0, 0, 2, 2);
  // The clip is bitmap (2, 2) to (4, 4), so logical (3, 3), which is bitmap (5, 5), falls outside
  // it; logical (1, 2), which is bitmap (3, 4), holds a colour but is clipped too.
  EXPECT_EQ(SetPixel(s.dc(), 3, 3, kRed), CLR_INVALID);
  EXPECT_EQ(s.At(5, 5), kWhite);
  EXPECT_EQ(GetPixel(s.dc(), 1, 2), CLR_INVALID);
  EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
}

TEST(Pixel, SetPixelIgnoresTheRop) {
  // XOR onto 0x0F grey would give RGB(0xFF, 0x0F, 0x0F), so plain RGB(0xF0, 0, 0) shows the mode
  // is ignored.
  Surface s(2, 2, RGB(0x0F, 0x0F, 0x0F));
  SetROP2(s.dc(), R2_XORPEN);
  SetPixel(s.dc(), 0, 0, RGB(0xF0, 0, 0));
  EXPECT_EQ(s.At(0, 0), RGB(0xF0, 0, 0));
}

TEST(Pixel, MonochromeBitmapTakesTheNearerEntry) {
  auto bm = std::make_shared<BitmapObject>();
  bm->pixels = PixelBuffer::Make(2, 2, 1);
  HGDIOBJ h = GdiTable::Instance().Insert(bm);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, h);
  // A 1-bit target stores the nearer of black and white, and SetPixel returns that entry rather
  // than the colour asked for.
  EXPECT_EQ(SetPixel(dc, 1, 0, RGB(200, 210, 220)), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(SetPixel(dc, 1, 0, RGB(20, 10, 40)), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(h);
}

// --- Rectangle helpers ---------------------------------------------------------------------

bool Same(const RECT &a, const RECT &b) { return EqualRect(&a, &b) != FALSE; }

TEST(Rects, SetInflateOffsetAndPoints) {
  RECT r;
  ASSERT_TRUE(SetRect(&r, 1, 2, 5, 7));
  EXPECT_TRUE(Same(r, RECT{1, 2, 5, 7}));
  // InflateRect(2, -1) widens by 2 on each side and narrows by 1 top and bottom, so {1, 2, 5, 7}
  // becomes {-1, 3, 7, 6}.
  InflateRect(&r, 2, -1);
  EXPECT_TRUE(Same(r, RECT{-1, 3, 7, 6}));
  OffsetRect(&r, 1, 1);
  EXPECT_TRUE(Same(r, RECT{0, 4, 8, 7}));
  // Left and top edges are inside; right and bottom are not.
  EXPECT_TRUE(PtInRect(&r, POINT{0, 4}));
  EXPECT_FALSE(PtInRect(&r, POINT{8, 4}));
  EXPECT_FALSE(PtInRect(&r, POINT{0, 7}));
  RECT c;
  CopyRect(&c, &r);
  EXPECT_TRUE(EqualRect(&c, &r));
  SetRectEmpty(&c);
  EXPECT_TRUE(IsRectEmpty(&c));
  EXPECT_TRUE(IsRectEmpty(nullptr));
  const RECT flat{0, 0, 5, 0};
  EXPECT_TRUE(IsRectEmpty(&flat));
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
}

TEST(Rects, IntersectAndUnion) {
  const RECT a{0, 0, 10, 10}, b{5, 5, 15, 15}, far{20, 20, 30, 30}, empty{3, 3, 3, 9};
  RECT r;
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  EXPECT_TRUE(Same(r, RECT{5, 5, 10, 10}));
  // With no overlap the result is FALSE and r is zeroed.
  EXPECT_FALSE(IntersectRect(&r, &a, &far));
  EXPECT_TRUE(Same(r, RECT{0, 0, 0, 0}));
  const RECT touching{10, 0, 20, 10};
  // Rectangles meeting at x = 10 share no pixel, since right is exclusive.
  EXPECT_FALSE(IntersectRect(&r, &a, &touching));
  EXPECT_FALSE(IntersectRect(&r, &a, &empty));
  EXPECT_TRUE(UnionRect(&r, &a, &far));
  EXPECT_TRUE(Same(r, RECT{0, 0, 30, 30}));
  // An empty operand is ignored; two empty ones give FALSE and a zero rectangle.
  EXPECT_TRUE(UnionRect(&r, &empty, &b));
  EXPECT_TRUE(Same(r, b));
  EXPECT_FALSE(UnionRect(&r, &empty, &empty));
  EXPECT_TRUE(Same(r, RECT{0, 0, 0, 0}));
}

struct SubtractCase {
  RECT a, b, want;
  BOOL result;
};

TEST(Rects, SubtractOnlyWhenTheRestIsARectangle) {
  // a shrinks only when b covers a whole band along one of a's sides; a hole or middle band leaves
  // a as it is, and covering all of a empties it and returns FALSE.
  const SubtractCase cases[] = {
      {{0, 0, 10, 10}, {0, 0, 10, 4}, {0, 4, 10, 10}, TRUE},    // top band
      {{0, 0, 10, 10}, {-5, 6, 15, 20}, {0, 0, 10, 6}, TRUE},   // bottom band
      {{0, 0, 10, 10}, {-1, -1, 3, 11}, {3, 0, 10, 10}, TRUE},  // left band
      {{0, 0, 10, 10}, {7, 0, 10, 10}, {0, 0, 7, 10}, TRUE},    // right band
      {{0, 0, 10, 10}, {2, 2, 5, 5}, {0, 0, 10, 10}, TRUE},     // a hole: unchanged
      {{0, 0, 10, 10}, {0, 3, 10, 6}, {0, 0, 10, 10}, TRUE},    // a middle band: unchanged
      {{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 0, 10, 10}, TRUE},  // apart
      {{0, 0, 10, 10}, {-1, -1, 11, 11}, {0, 0, 0, 0}, FALSE},  // all of it
  };
  for (const auto &c : cases) {
    // r starts zeroed, so the unchanged cases show SubtractRect copying a into it.
    RECT r{};
    EXPECT_EQ(SubtractRect(&r, &c.a, &c.b), c.result);
    EXPECT_TRUE(Same(r, c.want)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

}  // namespace
