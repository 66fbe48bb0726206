/*
 * Tests cursors. Shared system shapes come from LoadCursorA. Cursors built from AND/XOR planes or
 * from a colour bitmap with a mask are read back as ARGB through GetCursorImage. SetCursor and
 * ShowCursor report to the presenter, the class cursor is chosen through WM_SETCURSOR on mouse
 * moves, and ClipCursor confines both SetCursorPos and simulated moves. A RecordingPresenter put
 * in with SetPresenter records presenter calls, and the previous presenter is restored at the end.
 * The fixture resets simulated input around each test and frees any clip and cursor after it.
 */
#include <gtest/gtest.h>

#include "tests/platform/user/PaintTestSupport.h"

namespace {

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSimulatedInput(); }
  void TearDown() override {
    // Freeing the clip here keeps a test that fails midway from confining the pointer in later
    // tests.
    ClipCursor(nullptr);
    SetCursor(nullptr);
    Pump();
    DrainQueue();
    ResetSimulatedInput();
  }
};

TEST_F(CursorTest, SystemShapesAndCursorsFromImages) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  // A second load of the same shape returns the same handle.
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);  // shared
  HCURSOR we = LoadCursorA(nullptr, IDC_SIZEWE);
  EXPECT_NE(we, arrow);
  CursorImage img;
  ASSERT_TRUE(GetCursorImage(we, &img));
  EXPECT_EQ(img.systemShape, 32644);
  // Destroying a system shape reports success, but the handle stays usable.
  EXPECT_TRUE(DestroyCursor(we));  // system shapes stay
  EXPECT_TRUE(GetCursorImage(we, &img));
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, "IDC_RUBBER"), nullptr);
  // The error code is checked after the unknown string name, the last failing call.
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

  // A 16 x 2 monochrome cursor: AND/XOR pairs 00 black, 01 white, 10
  // transparent, 11 inverted (black).
  const uint8_t andPlane[] = {0x0F, 0x00, 0x0F, 0x00};
  const uint8_t xorPlane[] = {0x33, 0x00, 0x33, 0x00};
  HCURSOR mono = CreateCursor(nullptr, 3, 1, 16, 2, andPlane, xorPlane);
  ASSERT_NE(mono, nullptr);
  ASSERT_TRUE(GetCursorImage(mono, &img));
  EXPECT_EQ(img.systemShape, 0);
  EXPECT_EQ(img.width, 16);
  EXPECT_EQ(img.hotspot.x, 3);
  EXPECT_EQ(img.hotspot.y, 1);
  // Bits are read from the top bit down, so in the first byte pixels 0–3 have AND 0 and 4–7 have
  // AND 1. The XOR byte 0x33 gives pixels 0–1 XOR 0, 2–3 XOR 1, 4–5 XOR 0 and 6–7 XOR 1. That
  // makes pixel 0 black, 2 white, 4 transparent and 6 inverted.
  EXPECT_EQ(img.argb[0], 0xFF000000u);  // and 0 xor 0
  EXPECT_EQ(img.argb[2], 0xFFFFFFFFu);  // and 0 xor 1
  EXPECT_EQ(img.argb[4], 0x00000000u);  // and 1 xor 0
  EXPECT_EQ(img.argb[6], 0xFF000000u);  // and 1 xor 1
  EXPECT_TRUE(DestroyCursor(mono));
  EXPECT_FALSE(DestroyCursor(mono));
  EXPECT_FALSE(GetCursorImage(mono, &img));
  // A zero width makes creation fail.
  EXPECT_EQ(CreateCursor(nullptr, 0, 0, 0, 2, andPlane, xorPlane), nullptr);

  // From bitmaps: a 32-bit colour image with a mask.
  uint32_t colour[4] = {0x00FF0000, 0x0000FF00, 0x00000000, 0x000000FF};
  HBITMAP cbm = CreateBitmap(2, 2, 1, 32, colour);
  const uint8_t maskBits[] = {0x40, 0, 0x80, 0};  // word-aligned rows; (1,0) and (0,1) masked
  HBITMAP mbm = CreateBitmap(2, 2, 1, 1, maskBits);
  // fIcon FALSE makes this a cursor, with its hotspot at (1, 1).
  ICONINFO ii{FALSE, 1, 1, mbm, cbm};
  HCURSOR fromBits = CreateIconIndirect(&ii);
  ASSERT_NE(fromBits, nullptr);
  ASSERT_TRUE(GetCursorImage(fromBits, &img));
  EXPECT_EQ(img.width, 2);
  EXPECT_EQ(img.argb[0], 0xFFFF0000u);  // opaque red
  EXPECT_EQ(img.argb[1], 0xFF00FF00u);  // masked but not black: shown
  EXPECT_EQ(img.argb[2], 0x00000000u);  // masked black: transparent
  EXPECT_EQ(img.argb[3], 0xFF0000FFu);
  EXPECT_TRUE(DestroyIcon(fromBits));
  // Without a mask bitmap, creation fails.
  ICONINFO bad{TRUE, 0, 0, nullptr, cbm};
  EXPECT_EQ(CreateIconIndirect(&bad), nullptr);
  DeleteObject(reinterpret_cast<HGDIOBJ>(cbm));
  DeleteObject(reinterpret_cast<HGDIOBJ>(mbm));
}

TEST_F(CursorTest, SetCursorShowCursorAndTheClassCursorOnMouseMoves) {
  RecordingPresenter rp;
  Presenter *before = SetPresenter(&rp);
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(cross), arrow);
  EXPECT_EQ(GetCursor(), cross);
  // ShowCursor keeps a counter that starts at 0 and returns the new value; the cursor is shown
  // only while the counter is at least 0.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  using Kinds = std::vector<std::string>;
  // Only SetCursor calls and crossings of the counter between 0 and -1 reach the presenter: arrow,
  // cross, hidden, then cross again. The -2 and back-to--1 steps send nothing.
  EXPECT_EQ(rp.Kinds(), (Kinds{"cursor", "cursor", "cursor", "cursor"}));
  EXPECT_EQ(rp.calls[1].hwnd, reinterpret_cast<HWND>(cross));
  EXPECT_EQ(rp.calls[2].hwnd, nullptr);  // hidden
  EXPECT_EQ(rp.calls[3].hwnd, reinterpret_cast<HWND>(cross));
  SetPresenter(before);

  // The class cursor is set by DefWindowProc's WM_SETCURSOR, after the
  // parent had its say.
  HCURSOR ibeam = LoadCursorA(nullptr, IDC_IBEAM);
  PaintClass("ZkCursorClass", nullptr, ibeam);
  EventLog log;
  bool parentClaims = false;
  TestWindow ptw{&log, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                   if (m == WM_SETCURSOR && parentClaims) return TRUE;
                   return std::nullopt;
                 }};
  TestWindow ctw{&log, nullptr};
  HWND p = MakeWindow(&ptw, WS_POPUP | WS_VISIBLE, nullptr, RECT{2000, 2000, 2100, 2100});
  HWND c = MakeClassWindow("ZkCursorClass", &ctw, WS_CHILD | WS_VISIBLE, p, {10, 10, 50, 50});
  Pump();
  SetCursor(arrow);
  log.Clear();
  SimulateMouseMove(p, 20, 20);
  Pump();
  EXPECT_EQ(GetCursor(), ibeam);
  auto events = log.Events();
  std::vector<std::pair<HWND, UINT>> seen = log.Pairs({WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE});
  // The hit test goes to the child under the pointer. Its WM_SETCURSOR is passed on to the parent,
  // and because the parent does not claim it, the class cursor is set before WM_MOUSEMOVE arrives.
  EXPECT_EQ(seen, (std::vector<std::pair<HWND, UINT>>{
                      {c, WM_NCHITTEST}, {c, WM_SETCURSOR}, {p, WM_SETCURSOR}, {c, WM_MOUSEMOVE}}));
  for (const Event &e : events) {
    if (e.message == WM_SETCURSOR) {
      EXPECT_EQ(e.wParam, reinterpret_cast<WPARAM>(c));
      // Both copies of WM_SETCURSOR carry the child as the window under the pointer, plus the hit
      // code and the mouse message that caused it.
      EXPECT_EQ(e.lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
  }
  parentClaims = true;
  SetCursor(arrow);
  SimulateMouseMove(p, 21, 20);
  Pump();
  // The parent returning TRUE stops the class cursor, so the arrow stays.
  EXPECT_EQ(GetCursor(), arrow);
  // Under capture nobody is asked.
  parentClaims = false;
  SetCapture(c);
  log.Clear();
  SimulateMouseMove(p, 22, 20);
  Pump();
  EXPECT_TRUE(log.Pairs({WM_SETCURSOR}).empty());
  ReleaseCapture();
  DestroyWindow(p);
  UnregisterClassA("ZkCursorClass", nullptr);
}

TEST_F(CursorTest, ClipCursorConfinesSetCursorPosAndMouseMoves) {
  RecordingPresenter rp;
  Presenter *before = SetPresenter(&rp);
  RECT screen;
  ASSERT_TRUE(GetClipCursor(&screen));
  // With no clip set, the clip rectangle is the whole screen.
  EXPECT_EQ(screen.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(screen.bottom, GetSystemMetrics(SM_CYSCREEN));

  SetCursorPos(10, 10);
  RECT clip{100, 200, 300, 400};
  ASSERT_TRUE(ClipCursor(&clip));
  RECT got;
  GetClipCursor(&got);
  EXPECT_TRUE(SameRect(got, clip));
  POINT pt;
  // Setting the clip pulls the pointer from (10, 10) to the clip's top-left corner.
  GetCursorPos(&pt);  // moved inside
  EXPECT_EQ(pt.x, 100);
  EXPECT_EQ(pt.y, 200);

  struct Case {
    POINT asked, expected;
  };
  // Each coordinate is clamped on its own, and right and bottom are exclusive: (300, 400) becomes
  // (299, 399), while (5000, 250) keeps y at 250.
  const Case cases[] = {
      {{150, 250}, {150, 250}}, {{0, 0}, {100, 200}},     {{300, 400}, {299, 399}},
      {{299, 399}, {299, 399}}, {{5000, 250}, {299, 250}}, {{-7, 1000}, {100, 399}},
  };
  for (const Case &c : cases) {
    EXPECT_TRUE(SetCursorPos(c.asked.x, c.asked.y));
    GetCursorPos(&pt);
    EXPECT_EQ(pt.x, c.expected.x) << c.asked.x << "," << c.asked.y;
    EXPECT_EQ(pt.y, c.expected.y) << c.asked.x << "," << c.asked.y;
  }
  EXPECT_EQ(rp.calls.back().what, "warp");
  // The last case clamped x to 100, which is the value the presenter's warp call carries.
  EXPECT_EQ(rp.calls.back().rect.left, 100);

  // Simulated moves stay inside too, and SetCursorPos posts a move to the
  // window under the pointer.
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND h = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 500, 500});
  Pump();
  log.Clear();
  SimulateMouseMove(h, 0, 0);
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 100);
  EXPECT_EQ(pt.y, 200);
  SetCursorPos(120, 220);
  Pump();
  auto moves = log.Events();
  std::vector<LPARAM> at;
  for (const Event &e : moves) {
    if (e.message == WM_MOUSEMOVE) at.push_back(e.lParam);
  }
  // The first move is the simulated one, clamped to (100, 200). The second is the one SetCursorPos
  // posted. The window sits at the screen origin, so client and screen coordinates match.
  EXPECT_EQ(at, (std::vector<LPARAM>{MAKELPARAM(100, 200), MAKELPARAM(120, 220)}));

  // A rectangle off the screen shrinks to the screen; null frees the pointer.
  RECT off{-50, -50, 10, 10};
  ClipCursor(&off);
  GetClipCursor(&got);
  // (-50, -50, 10, 10) is cut down to the part on the screen.
  EXPECT_TRUE(SameRect(got, RECT{0, 0, 10, 10})) << RectText(got);
  ClipCursor(nullptr);
  GetClipCursor(&got);
  EXPECT_TRUE(SameRect(got, screen));
  EXPECT_EQ(rp.calls.back().what, "clip");
  // Freeing the clip sends the presenter a clip call with an empty rectangle.
  EXPECT_TRUE(IsRectEmpty(&rp.calls.back().rect));
  SetCursorPos(450, 460);
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 450);
  DestroyWindow(h);
  SetPresenter(before);
}

}  // namespace
