/*
 * Tests TXPButton, an owner-drawn push button, pixel by pixel in its normal, default, hot,
 * pressed, disabled and focused looks, and also its caption hook, its image-list mode and the free
 * PaintXPButtonFace painter. The fixture puts a 75 x 25 TRecordingButton on the test form, whose
 * colour is P, next to a plain TButton that takes the focus. It paints once and counts OnClick.
 * TRecordingButton logs each message number that reaches TXPButton::Dispatch, so tests can see
 * what the base handling gets. Mouse helpers drive hover, capture and release; the expected
 * colours are fixed border and corner values plus an outer edge derived from the parent's colour.
 */
#include "controls/Xpbutton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/controls/ControlsTestSupport.h"

namespace xpbutton_test {

namespace {

using namespace controls_test;

constexpr int W = 75, H = 25;
constexpr COLORREF P = RGB(200, 220, 240);  // the form's colour
// The outer edge from that background: 12, 14, 15 darker; 14, 16, 29
// lighter, capped at 254.
constexpr COLORREF D = RGB(188, 206, 225);
// Worked: 200 + 14 = 214, 220 + 16 = 236, 240 + 29 = 269, which is capped at 254; D is likewise
// 200 - 12, 220 - 14 and 240 - 15.
constexpr COLORREF L = RGB(214, 236, 254);
// The border colour is the same whatever the parent colour is.
constexpr COLORREF Border = RGB(0, 60, 116);

// One expected pixel, in the button's client coordinates, and its exact colour.
struct Px {
  int x, y;
  COLORREF c;
};

// A button that records what reaches its base's message handling.
class TRecordingButton : public TXPButton {
 public:
  using TXPButton::TXPButton;
  std::vector<UINT> reached;
  // Logs the message before passing it on, so the log holds exactly what the base's handling
  // receives.
  void Dispatch(void *Message) override {
    reached.push_back(static_cast<TMessage *>(Message)->Msg);
    TXPButton::Dispatch(Message);
  }
  // Counts occurrences of msg in the log; tests clear reached first to count from a known point.
  size_t Count(UINT msg) const { return static_cast<size_t>(std::count(reached.begin(), reached.end(), msg)); }
};

class XpbuttonTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Something else holds the focus, so that the button is plain.
    other = Add<TButton>(300, 250, 50, 20);
    other->SetFocus();
    // Created after the other button has the focus, so it starts unfocused; PaintNow paints at
    // once so pixels can be read straight away.
    btn = Add<TRecordingButton>(10, 10, W, H);
    btn->OnClick = [this](TObject *) { ++clicks; };
    PaintNow(btn->Handle);
  }
  void Expect(const std::vector<Px> &pixels) {
    HWND h = btn->Handle;
    for (const Px &p : pixels)
      EXPECT_EQ(PixelAt(h, p.x, p.y), p.c) << "pixel (" << p.x << ", " << p.y << ")";
  }
  // An image list of W x H images, one solid colour each, with a white
  // (transparent) square at its top-left 10 x 10 corner.
  std::unique_ptr<TImageList> MakeImages(const std::vector<TColor> &colours) {
    // The caller owns the list through the returned pointer and so decides when it is freed, as
    // the image-list lifetime tests need.
    auto list = std::make_unique<TImageList>(nullptr);
    list->Width = W;
    list->Height = H;
    for (TColor c : colours) {
      TBitmap bmp;
      bmp.SetSize(W, H);
      bmp.Canvas->Brush->Color = c;
      RECT all{0, 0, W, H};
      bmp.Canvas->FillRect(all);
      bmp.Canvas->Brush->Color = clWhite;
      RECT corner{0, 0, 10, 10};
      bmp.Canvas->FillRect(corner);
      // Each bitmap is added without a mask; ImagesDrawOneImagePerState shows that the white
      // corner comes out transparent.
      list->Add(&bmp, nullptr);
    }
    return list;
  }

  TButton *other = nullptr;
  TRecordingButton *btn = nullptr;
  int clicks = 0;
};

TEST_F(XpbuttonTest, WindowIsAnOwnerDrawButtonAndKeepsItThroughSetStyle) {
  HWND h = btn->Handle;
  // The masked style bits must equal BS_OWNERDRAW both before and after BM_SETSTYLE asks for
  // BS_DEFPUSHBUTTON, so the button keeps drawing itself.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE)) & 0x1F, BS_OWNERDRAW);
  SendMessageA(h, BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE)) & 0x1F, BS_OWNERDRAW);
  // Returning 1 from WM_ERASEBKGND reports the background as erased, so no separate erase paints
  // over the face.
  EXPECT_EQ(SendMessageA(h, WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(XpbuttonTest, NormalFacePixels) {
  // The four corner pixels and (W - 1, 1) show P, which rounds the outline; D runs along the top
  // and left, L along the bottom and right.
  Expect({
      {0, 0, P}, {W - 1, 0, P}, {0, H - 1, P}, {W - 1, H - 1, P}, {W - 1, 1, P},
      // outer edge
      {1, 0, D}, {W - 3, 0, D}, {0, 1, D}, {0, H - 3, D}, {1, 1, D},
      {2, H - 1, L}, {W - 2, H - 1, L}, {W - 1, 2, L}, {W - 1, H - 2, L}, {W - 2, H - 2, L},
      // border
      {3, 1, Border}, {W - 4, 1, Border}, {3, H - 2, Border}, {1, 3, Border}, {1, H - 4, Border},
      {W - 2, 3, Border}, {W - 2, H - 4, Border},
      // inner lines
      {4, H - 3, RGB(214, 208, 197)}, {W - 5, H - 3, RGB(214, 208, 197)},
      {3, H - 4, RGB(226, 223, 214)}, {10, H - 4, RGB(226, 223, 214)},
      {10, H - 5, RGB(236, 235, 230)},
      // face gradient: rows 2 .. H-6, F = 17
      {10, 2, RGB(255, 255, 255)}, {3, 3, RGB(255, 255, 254)}, {2, 4, RGB(254, 254, 253)},
      {10, 10, RGB(248, 248, 246)}, {10, 19, RGB(240, 240, 234)},
      // shade columns
      {W - 4, 3, RGB(254, 254, 253)}, {W - 4, 20, RGB(233, 231, 224)},
      {W - 3, 4, RGB(246, 244, 242)}, {W - 3, 20, RGB(227, 226, 216)},
      // corners
      {1, 2, RGB(121, 149, 167)}, {2, 1, RGB(121, 149, 167)}, {2, 2, RGB(85, 125, 162)},
      {3, 2, RGB(192, 207, 221)}, {2, 3, RGB(191, 206, 220)}, {W - 2, 2, RGB(122, 149, 168)},
      {W - 3, 1, RGB(102, 135, 159)}, {W - 3, 2, RGB(85, 125, 162)}, {W - 4, 2, RGB(213, 223, 232)},
      {W - 3, 3, RGB(191, 206, 219)}, {W - 2, H - 3, RGB(106, 139, 162)},
      {W - 3, H - 3, RGB(72, 110, 144)}, {W - 3, H - 2, RGB(108, 140, 163)},
      {W - 3, H - 4, RGB(182, 189, 189)}, {W - 4, H - 3, RGB(177, 183, 182)},
      {1, H - 3, RGB(101, 134, 159)}, {2, H - 3, RGB(74, 113, 147)}, {2, H - 2, RGB(125, 152, 170)},
      {2, H - 4, RGB(191, 199, 202)}, {3, H - 3, RGB(163, 174, 180)},
  });
  // After the first paint the button is neither hovered nor pressed, and it is not focused because
  // the other button holds the focus.
  EXPECT_FALSE(btn->IsHot());
  EXPECT_FALSE(btn->IsPressed());
  EXPECT_FALSE(btn->IsFocusFlag());
}

TEST_F(XpbuttonTest, DefaultFacePixels) {
  // Default adds a ring between the border and the face; the outer edge and the border stay as in
  // the normal look.
  btn->Default = true;
  PaintNow(btn->Handle);
  Expect({
      {1, 0, D}, {3, 1, Border},
      {10, 2, RGB(206, 231, 255)}, {10, H - 3, RGB(105, 130, 238)}, {10, H - 5, RGB(236, 235, 230)},
      // ring: rows 3 .. 21, F = 18
      {10, 3, RGB(188, 212, 246)}, {10, 21, RGB(137, 173, 228)}, {2, 12, RGB(163, 193, 237)},
      {3, 12, RGB(163, 193, 237)}, {W - 4, 12, RGB(163, 193, 237)}, {W - 3, 12, RGB(163, 193, 237)},
      // face: rows 4 .. 19, F = 15
      {4, 4, RGB(252, 252, 251)}, {10, 19, RGB(240, 240, 234)},
      // corners: fixed ones, the default's own, face ones left alone
      {2, 2, RGB(39, 77, 133)}, {W - 3, 2, RGB(39, 77, 133)}, {W - 3, H - 3, RGB(39, 77, 133)},
      {2, H - 3, RGB(39, 77, 133)}, {1, 2, RGB(121, 149, 167)}, {3, 2, RGB(206, 231, 255)},
      {1, 1, D}, {W - 2, H - 2, L},
  });
}

TEST_F(XpbuttonTest, HotFacePixelsOnHoverAndNormalAfterLeaving) {
  // A move over the button makes it hot without pressing it.
  MoveTo(btn->Handle, 10, 10);
  EXPECT_TRUE(btn->IsHot());
  EXPECT_FALSE(btn->IsPressed());
  Expect({
      {10, 2, RGB(255, 240, 207)}, {10, H - 3, RGB(229, 151, 0)}, {10, H - 5, RGB(236, 235, 230)},
      {10, 3, RGB(253, 216, 137)}, {10, 21, RGB(248, 178, 48)}, {2, 12, RGB(251, 197, 93)},
      {10, 10, RGB(248, 248, 245)}, {2, 2, RGB(141, 158, 161)}, {W - 3, H - 3, RGB(131, 132, 111)},
      {2, H - 3, RGB(132, 134, 113)}, {3, 1, Border},
  });
  // The pointer goes to the form: the leave notice makes it normal.
  MoveTo(form->Handle, 200, 200);
  EXPECT_FALSE(btn->IsHot());
  Expect({{10, 2, RGB(255, 255, 255)}, {2, 2, RGB(85, 125, 162)}});
}

TEST_F(XpbuttonTest, PressedFacePixelsWhileHeld) {
  // A press alone, with no move first, is enough to show the pressed face.
  Press(btn->Handle, 10, 10);
  EXPECT_TRUE(btn->IsPressed());
  Expect({
      {10, H - 3, RGB(242, 241, 238)}, {10, 2, RGB(209, 204, 193)},
      {10, 4, RGB(229, 228, 221)}, {10, 20, RGB(224, 224, 215)},
      {2, 4, RGB(218, 216, 207)}, {2, 20, RGB(214, 212, 201)},
      {W - 3, 4, RGB(230, 230, 225)}, {W - 3, 20, RGB(226, 226, 218)},
      {2, 2, RGB(70, 109, 142)}, {3, 2, RGB(157, 168, 172)}, {2, 3, RGB(160, 171, 177)},
      {W - 3, 2, RGB(73, 112, 146)}, {W - 4, 2, RGB(177, 183, 183)}, {W - 3, 3, RGB(169, 181, 189)},
      {W - 3, H - 3, RGB(79, 119, 155)}, {W - 3, H - 4, RGB(196, 206, 210)},
      {W - 4, H - 3, RGB(202, 211, 218)}, {2, H - 3, RGB(77, 117, 152)},
      {2, H - 4, RGB(188, 197, 199)}, {3, H - 3, RGB(178, 193, 203)},
  });
  // Pressed counts as focused.
  EXPECT_TRUE(btn->IsFocusFlag());
  // Releasing over the button ends the press and fires OnClick once.
  Release(btn->Handle, 10, 10);
  EXPECT_FALSE(btn->IsPressed());
  EXPECT_EQ(clicks, 1);
}

TEST_F(XpbuttonTest, DisabledFacePixels) {
  btn->Enabled = false;
  PaintNow(btn->Handle);
  // a, b and c are the disabled corner colours, repeated with the same offsets at each of the four
  // corners; the outer edge is gone, so (1, 0), (0, 1) and (1, 1) show P.
  const COLORREF a = RGB(216, 213, 199), b = RGB(216, 214, 202), c = RGB(234, 233, 222);
  Expect({
      {0, 0, P}, {1, 0, P}, {0, 1, P}, {1, 1, P}, {W - 2, H - 2, RGB(245, 244, 234)}, {W - 1, H - 1, P},
      {10, 10, RGB(245, 244, 234)}, {2, 4, RGB(245, 244, 234)},
      {3, 1, RGB(201, 199, 186)}, {3, H - 2, RGB(201, 199, 186)}, {1, 3, RGB(201, 199, 186)},
      {W - 2, 3, RGB(201, 199, 186)},
      {1, 2, a}, {2, 1, a}, {2, 2, b}, {3, 2, c}, {2, 3, c},
      {W - 2, 2, a}, {W - 3, 1, a}, {W - 3, 2, b}, {W - 4, 2, c}, {W - 3, 3, c},
      {W - 2, H - 3, a}, {W - 3, H - 2, a}, {W - 3, H - 3, b}, {W - 4, H - 3, c}, {W - 3, H - 4, c},
      {1, H - 3, a}, {2, H - 2, a}, {2, H - 3, b}, {3, H - 3, c}, {2, H - 4, c},
  });
}

TEST_F(XpbuttonTest, OuterEdgeFollowsTheParentBackground) {
  struct Case {
    TColor parent;
    COLORREF dark, light;
  };
  // Worked: black gives 0 - 12 floored at 0 and 0 + 14, 16, 29; white gives 243, 241, 240 and 254
  // everywhere; (10, 250, 230) gives (0, 236, 215) and (24, 254, 254).
  const Case cases[] = {
      {clBlack, RGB(0, 0, 0), RGB(14, 16, 29)},
      {clWhite, RGB(243, 241, 240), RGB(254, 254, 254)},
      {static_cast<TColor>(RGB(10, 250, 230)), RGB(0, 236, 215), RGB(24, 254, 254)},
  };
  // Each case repaints after changing the form's colour, so the edge must be worked out from the
  // parent at paint time.
  for (const Case &k : cases) {
    form->Color = k.parent;
    PaintNow(btn->Handle);
    Expect({{0, 0, ColorToRGB(k.parent)}, {1, 0, k.dark}, {1, 1, k.dark}, {2, H - 1, k.light},
            {W - 2, H - 2, k.light}});
  }
}

TEST_F(XpbuttonTest, FaceColourReplacesTheFaceButNotBorderOrFixedColours) {
  btn->FaceColor = clRed;
  PaintNow(btn->Handle);
  const COLORREF red = RGB(255, 0, 0);
  // The face rows, the shade columns and the face-side corner pixels all turn red; the fixed
  // corner colours, the border and the outer edge do not.
  Expect({{10, 2, red}, {10, 10, red}, {10, H - 3, red}, {W - 4, 10, red}, {3, 2, red}, {W - 3, H - 4, red},
          {2, 2, RGB(85, 125, 162)}, {1, 2, RGB(121, 149, 167)}, {3, 1, Border}, {1, 0, D}});
  MoveTo(btn->Handle, 10, 10);
  // The hot ring and lines keep their colours; the face is flat.
  Expect({{10, 3, RGB(253, 216, 137)}, {10, 2, RGB(255, 240, 207)}, {10, 10, red}});
}

TEST_F(XpbuttonTest, EightPixelButtonPaintsOneFaceRowInTheStartColour) {
  // At height 8 only row 2 is left for the face, and it takes the gradient's start colour, white;
  // the shade column at W - 4 likewise keeps its first colour.
  btn->Height = 8;
  PaintNow(btn->Handle);
  HWND h = btn->Handle;
  EXPECT_EQ(PixelAt(h, 10, 2), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(h, W - 4, 3), RGB(254, 254, 253));
  btn->Default = true;
  PaintNow(h);
  // Ring rows 3 (first) and 4 (last, F = 1).
  EXPECT_EQ(PixelAt(h, 10, 3), RGB(188, 212, 246));
  EXPECT_EQ(PixelAt(h, 10, 4), RGB(137, 173, 228));
}

TEST_F(XpbuttonTest, FocusedButtonDrawsAFocusRectangle) {
  int enters = 0;
  btn->OnEnter = [&](TObject *) { ++enters; };
  HWND h = btn->Handle;
  std::vector<COLORREF> before;
  // Records row 3 across the face before focusing, to compare after the focus comes and goes.
  for (int x = 3; x < W - 3; ++x) before.push_back(PixelAt(h, x, 3));
  // Pumping delivers the focus change; OnEnter is only required to have fired at least once.
  btn->SetFocus();
  Pump();
  PaintNow(h);
  EXPECT_TRUE(btn->IsFocusFlag());
  EXPECT_GE(enters, 1);
  int changed = 0;
  // More than ten changed pixels on row 3 show that a focus rectangle runs along it.
  for (int x = 3; x < W - 3; ++x) changed += PixelAt(h, x, 3) != before[static_cast<size_t>(x - 3)];
  EXPECT_GT(changed, 10);
  // The corner pixels outside the rectangle stay.
  EXPECT_EQ(PixelAt(h, 2, 2), RGB(85, 125, 162));
  int exits = 0;
  btn->OnExit = [&](TObject *) { ++exits; };
  other->SetFocus();
  Pump();
  PaintNow(h);
  EXPECT_FALSE(btn->IsFocusFlag());
  EXPECT_GE(exits, 1);
  // Once focus leaves, row 3 is back exactly as before, so nothing of the rectangle remains.
  for (int x = 3; x < W - 3; ++x) EXPECT_EQ(PixelAt(h, x, 3), before[static_cast<size_t>(x - 3)]);
}

TEST_F(XpbuttonTest, CaptionColourAndOnDrawCaption) {
  HWND h = btn->Handle;
  btn->Caption = "WWWW";
  btn->Font->Color = clRed;
  PaintNow(h);
  // Counts pixels of colour c inside the 4-pixel inset where the caption is drawn.
  auto count = [&](COLORREF c) {
    int n = 0;
    for (int y = 4; y < H - 4; ++y)
      for (int x = 4; x < W - 4; ++x) n += PixelAt(h, x, y) == c;
    return n;
  };
  EXPECT_GT(count(RGB(255, 0, 0)), 0);
  btn->Enabled = false;
  PaintNow(h);
  // A disabled caption uses DisabledTextColor in place of the Font colour.
  EXPECT_EQ(count(RGB(255, 0, 0)), 0);
  EXPECT_GT(count(DisabledTextColor), 0);

  btn->Enabled = true;
  RECT seen{};
  // The hook gets the caption rectangle, inset 4 on each side, and the DC; filling it green and
  // finding no red shows the built-in caption is not drawn when the hook is set.
  btn->OnDrawCaption = [&](TObject *sender, HDC dc, RECT *r) {
    EXPECT_EQ(sender, btn);
    seen = *r;
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, r, green);
    DeleteObject(reinterpret_cast<HGDIOBJ>(green));
  };
  PaintNow(h);
  EXPECT_EQ(seen.left, 4);
  EXPECT_EQ(seen.top, 4);
  EXPECT_EQ(seen.right, W - 4);
  EXPECT_EQ(seen.bottom, H - 4);
  EXPECT_EQ(count(RGB(255, 0, 0)), 0);
  EXPECT_EQ(PixelAt(h, 10, 10), RGB(0, 255, 0));
  // The corner pixels come after the caption.
  EXPECT_EQ(PixelAt(h, W - 3, H - 4), RGB(182, 189, 189));
}

TEST_F(XpbuttonTest, LongCaptionStaysInsideTheCaptionRectangle) {
  HWND h = btn->Handle;
  std::vector<COLORREF> plain;
  // Records the last four columns, which lie outside the caption rectangle, before setting a long
  // caption; they must not change, so the text is clipped at W - 4.
  for (int y = 0; y < H; ++y)
    for (int x = W - 4; x < W; ++x) plain.push_back(PixelAt(h, x, y));
  btn->Caption = "A caption far wider than the button can show";
  PaintNow(h);
  size_t i = 0;
  for (int y = 0; y < H; ++y)
    for (int x = W - 4; x < W; ++x) EXPECT_EQ(PixelAt(h, x, y), plain[i++]) << x << "," << y;
}

TEST_F(XpbuttonTest, PressDragOutAndBackInAndReleaseOutside) {
  HWND h = btn->Handle;
  MoveTo(h, 10, 10);  // the pointer comes over the button first
  Press(h, 10, 10);
  EXPECT_TRUE(btn->IsPressed());
  // The corner pixel (2, 2) tells the looks apart in these tests: pressed (70, 109, 142), hot
  // (141, 158, 161), normal (85, 125, 162).
  EXPECT_EQ(PixelAt(h, 2, 2), RGB(70, 109, 142));
  // One pixel below the button is outside: raised and hot, for the button
  // holds the mouse and no leave notice comes while it does.
  MoveTo(h, 10, H);
  EXPECT_FALSE(btn->IsPressed());
  EXPECT_TRUE(btn->IsHot());
  EXPECT_EQ(PixelAt(h, 2, 2), RGB(141, 158, 161));
  MoveTo(form->Handle, 300, 250);  // far off, still held
  EXPECT_TRUE(btn->IsHot());
  EXPECT_EQ(PixelAt(h, 2, 2), RGB(141, 158, 161));
  // Back on the last row inside, the press shows again.
  MoveTo(h, 10, H - 1);
  EXPECT_TRUE(btn->IsHot());
  EXPECT_TRUE(btn->IsPressed());
  EXPECT_EQ(PixelAt(h, 2, 2), RGB(70, 109, 142));
  // x = -1 is just outside on the left, so the button rises again.
  MoveTo(h, -1, 5);
  EXPECT_FALSE(btn->IsPressed());
  // Releasing outside the button gives no click.
  Release(h, 150, 150);
  EXPECT_FALSE(btn->IsPressed());
  EXPECT_EQ(clicks, 0);
  // Let go outside: the leave notice comes now and the button is normal.
  EXPECT_FALSE(btn->IsHot());
  EXPECT_EQ(PixelAt(h, 2, 2), RGB(85, 125, 162));
}

TEST_F(XpbuttonTest, EnteringWithTheLeftButtonHeldShowsPressedAtOnce) {
  // Perform delivers a move with MK_LBUTTON directly; entering with the button held shows hot and
  // pressed with no WM_LBUTTONDOWN at all.
  btn->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(btn->IsHot());
  EXPECT_TRUE(btn->IsPressed());
  EXPECT_EQ(PixelAt(btn->Handle, 2, 2), RGB(70, 109, 142));
}

TEST_F(XpbuttonTest, DoubleClickReachesTheBaseAsASecondPress) {
  HWND h = btn->Handle;
  btn->reached.clear();
  // Down, up, then a double click: the double click reaches Dispatch as a second WM_LBUTTONDOWN,
  // so the button is pressed again and the release makes a second click.
  SimulateMouseButton(h, WM_LBUTTONDOWN, 10, 10);
  SimulateMouseButton(h, WM_LBUTTONUP, 10, 10);
  SimulateMouseButton(h, WM_LBUTTONDBLCLK, 10, 10);
  Pump();
  EXPECT_EQ(btn->Count(WM_LBUTTONDOWN), 2u);
  EXPECT_EQ(btn->Count(WM_LBUTTONDBLCLK), 0u);
  EXPECT_TRUE(btn->IsPressed());
  EXPECT_EQ(PixelAt(h, 2, 2), RGB(70, 109, 142));
  Release(h, 10, 10);
  EXPECT_EQ(clicks, 2);
}

TEST_F(XpbuttonTest, ImagesDrawOneImagePerState) {
  auto list = MakeImages({clRed, clLime, clBlue, clYellow});
  btn->Images = list.get();
  // One list index per state: normal, hover, down, disabled.
  btn->ImageNormal = 0;
  btn->ImageHover = 1;
  btn->ImageDown = 2;
  btn->ImageDisable = 3;
  HWND h = btn->Handle;
  PaintNow(h);
  // The image replaces the built-in face entirely.
  EXPECT_EQ(PixelAt(h, 20, 15), RGB(255, 0, 0));
  // White is transparent: the parent's background shows.
  EXPECT_EQ(PixelAt(h, 5, 5), P);
  // No border, no edge.
  EXPECT_EQ(PixelAt(h, 3, 12), RGB(255, 0, 0));
  MoveTo(h, 20, 15);
  EXPECT_EQ(PixelAt(h, 20, 15), RGB(0, 255, 0));
  Press(h, 20, 15);
  EXPECT_EQ(PixelAt(h, 20, 15), RGB(0, 0, 255));
  // Pressed with images: no focus rectangle.
  EXPECT_EQ(PixelAt(h, 20, 3), RGB(0, 0, 255));
  Release(h, 20, 15);
  MoveTo(form->Handle, 300, 200);
  // Focused (by the click) with images: the hover image, without a focus
  // rectangle, though the pointer is elsewhere.
  EXPECT_FALSE(btn->IsHot());
  PaintNow(h);
  EXPECT_TRUE(btn->IsFocusFlag());
  EXPECT_EQ(PixelAt(h, 20, 15), RGB(0, 255, 0));
  EXPECT_EQ(PixelAt(h, 20, 3), RGB(0, 255, 0));
  other->SetFocus();
  Pump();
  PaintNow(h);
  btn->Enabled = false;
  PaintNow(h);
  // A disabled button draws the ImageDisable image, here yellow.
  EXPECT_EQ(PixelAt(h, 20, 15), RGB(255, 255, 0));
  btn->Enabled = true;
  btn->ImageNormal = 9;  // not in the list: nothing drawn
  PaintNow(h);
  EXPECT_EQ(PixelAt(h, 20, 15), P);
}

TEST_F(XpbuttonTest, DestroyingTheImageListFallsBackToTheBuiltInFace) {
  auto list = MakeImages({clRed});
  btn->Images = list.get();
  btn->Images = list.get();  // the same list again changes nothing
  HWND h = btn->Handle;
  PaintNow(h);
  EXPECT_EQ(PixelAt(h, 20, 15), RGB(255, 0, 0));
  // Freeing the list notifies the button, which clears Images and paints the built-in border and
  // white top face row again.
  list.reset();
  Pump();
  EXPECT_EQ(btn->Images(), nullptr);
  EXPECT_EQ(PixelAt(h, 3, 1), Border);
  EXPECT_EQ(PixelAt(h, 10, 2), RGB(255, 255, 255));
}

TEST_F(XpbuttonTest, MovingToAnotherListLeavesTheOldOne) {
  auto first = MakeImages({clRed});
  auto second = MakeImages({clBlue});
  btn->Images = first.get();
  btn->Images = second.get();
  HWND h = btn->Handle;
  PaintNow(h);
  EXPECT_EQ(PixelAt(h, 20, 15), RGB(0, 0, 255));
  // Freeing the first list after the switch leaves Images on the second list.
  first.reset();
  EXPECT_EQ(btn->Images(), second.get());
  // Setting nullptr falls back to the built-in face.
  btn->Images = nullptr;
  PaintNow(h);
  EXPECT_EQ(PixelAt(h, 3, 1), Border);
}

TEST_F(XpbuttonTest, FreeingTheButtonBeforeItsListLeavesTheListSound) {
  auto list = MakeImages({clRed});
  btn->Images = list.get();
  // btn is cleared so that nothing after this line reaches the freed button.
  delete btn;
  btn = nullptr;
  // The list lets go of the button's link: a change now reaches only the
  // links still registered, and the list is freed with no button to tell.
  TChangeLink fresh;
  int notices = 0;
  fresh.OnChange = [&](TObject *) { ++notices; };
  list->RegisterChanges(&fresh);
  TBitmap bmp;
  bmp.SetSize(W, H);
  // Adding a second image returns index 1 and notifies the fresh link exactly once, with no call
  // into the freed button.
  EXPECT_EQ(list->Add(&bmp, nullptr), 1);
  EXPECT_EQ(list->Count, 2);
  EXPECT_EQ(notices, 1);
  list.reset();
  // Freeing the list unhooks the links still registered, leaving fresh.Sender null.
  EXPECT_EQ(fresh.Sender, nullptr);
}

TEST_F(XpbuttonTest, FacePainterServesOtherControls) {
  // The free painter with a caption callback called before the corners.
  HDC dc = GetDC(btn->Handle);
  int calls = 0;
  // Paints the hot face straight onto the button's window DC, with clBtnFace as the parent colour,
  // and writes one corner pixel from the callback.
  PaintXPButtonFace(dc, btn->Handle, W, H, XPButtonFace::Hot, clBtnFace, [&](HDC d) {
    ++calls;
    SetPixelV(d, W - 3, H - 3, RGB(1, 2, 3));  // a corner pixel: painted over afterwards
  });
  ReleaseDC(btn->Handle, dc);
  // The callback runs once; the corner ends up as the hot corner colour rather than (1, 2, 3), and
  // the top face row takes the hot start colour.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(PixelAt(btn->Handle, W - 3, H - 3), RGB(131, 132, 111));
  EXPECT_EQ(PixelAt(btn->Handle, 10, 2), RGB(255, 240, 207));
}

}  // namespace

}  // namespace xpbutton_test
