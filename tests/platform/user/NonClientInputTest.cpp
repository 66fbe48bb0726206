// Mouse input outside a window's client area: the loop asks the window under
// the pointer what lies there (WM_NCHITTEST) when it takes mouse input, and
// a press, move or release anywhere but HTCLIENT arrives in its non-client
// form with the hit code and the screen point. A press on what a window
// calls its caption thus moves its top-level window. Also GetMessagePos, the
// pointer's place at the message being handled.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/user/UserTestSupport.h"

namespace {

RECT RectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// The mouse messages of a window, client and non-client, in order.
std::vector<Event> MouseEvents(const EventLog &log, HWND h) {
  std::vector<Event> out;
  for (const Event &e : log.Events()) {
    bool client = e.message >= WM_MOUSEFIRST && e.message <= WM_MOUSELAST;
    bool nonClient = e.message >= WM_NCMOUSEMOVE && e.message <= WM_NCMBUTTONDBLCLK;
    if (e.hwnd == h && (client || nonClient)) out.push_back(e);
  }
  return out;
}

class NonClientInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    DrainQueue();
  }
  void TearDown() override {
    DrainQueue();
    ResetSimulatedInput();
  }

  // A visible top-level window at (200, 100), 160 x 80, with a child strip
  // along its top (0, 0 - 160, 20) that answers `hit` for every point.
  void Make(LRESULT hit) {
    hit_ = hit;
    topTw_.log = &log_;
    stripTw_.log = &log_;
    stripTw_.on = [this](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_NCHITTEST) return hit_;
      if (m == WM_NCLBUTTONDOWN && keepPress_) return 0;  // no move loop
      return std::nullopt;
    };
    top_ = MakeWindow(&topTw_, WS_POPUP | WS_VISIBLE, nullptr, RECT{200, 100, 360, 180});
    strip_ = MakeWindow(&stripTw_, WS_CHILD | WS_VISIBLE, top_, RECT{0, 0, 160, 20});
    log_.Clear();
  }
  void TearDownWindows() {
    if (top_ != nullptr) DestroyWindow(top_);
    top_ = strip_ = nullptr;
  }

  EventLog log_;
  TestWindow topTw_;
  TestWindow stripTw_;
  LRESULT hit_ = HTCLIENT;
  bool keepPress_ = false;
  HWND top_ = nullptr;
  HWND strip_ = nullptr;
};

TEST_F(NonClientInputTest, PressOnACaptionMovesTheTopLevelWindow) {
  Make(HTCAPTION);
  // The press on the strip; the moves and the release come once the move
  // loop has begun (the loop follows the button's state).
  topTw_.on = [this](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_ENTERSIZEMOVE) return std::nullopt;
    SimulateMouseMove(h, 40, 30);  // screen (240, 130)
    SimulateMouseMove(h, 60, 55);  // screen (260, 155)
    SimulateMouseButton(h, WM_LBUTTONUP, 60, 55);
    return 0;
  };
  SimulateMouseButton(strip_, WM_LBUTTONDOWN, 10, 5);  // screen (210, 105)
  Pump();

  RECT r = RectOf(top_);
  EXPECT_EQ(r.left, 250);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.right - r.left, 160);
  EXPECT_EQ(GetCapture(), nullptr);

  std::vector<Event> strip = MouseEvents(log_, strip_);
  ASSERT_FALSE(strip.empty());
  EXPECT_EQ(strip[0].message, WM_NCLBUTTONDOWN);
  EXPECT_EQ(strip[0].wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(strip[0].lParam, MAKELPARAM(210, 105));
  for (const Event &e : strip) EXPECT_NE(e.message, WM_LBUTTONDOWN);
  // The default handling asked for the move with the press point.
  std::vector<Event> commands;
  for (const Event &e : log_.Events()) {
    if (e.message == WM_SYSCOMMAND) commands.push_back(e);
  }
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].hwnd, strip_);
  EXPECT_EQ(commands[0].wParam, SC_MOVE | HTCAPTION);
  EXPECT_EQ(commands[0].lParam, MAKELPARAM(210, 105));
  EXPECT_EQ(log_.Messages(top_, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
            (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
  TearDownWindows();
}

TEST_F(NonClientInputTest, InputTakesTheNonClientFormWhereTheHitIsNotTheClient) {
  struct Case {
    const char *name;
    LRESULT hit;
    UINT input;
    UINT arrives;
  } cases[] = {
      {"move over a caption", HTCAPTION, WM_MOUSEMOVE, WM_NCMOUSEMOVE},
      {"press on a caption", HTCAPTION, WM_LBUTTONDOWN, WM_NCLBUTTONDOWN},
      {"release on a caption", HTCAPTION, WM_LBUTTONUP, WM_NCLBUTTONUP},
      {"double click on a caption", HTCAPTION, WM_LBUTTONDBLCLK, WM_NCLBUTTONDBLCLK},
      {"right press on a caption", HTCAPTION, WM_RBUTTONDOWN, WM_NCRBUTTONDOWN},
      {"middle release on a caption", HTCAPTION, WM_MBUTTONUP, WM_NCMBUTTONUP},
      {"press where nothing is", HTNOWHERE, WM_LBUTTONDOWN, WM_NCLBUTTONDOWN},
      {"press in the client area", HTCLIENT, WM_LBUTTONDOWN, WM_LBUTTONDOWN},
      {"move in the client area", HTCLIENT, WM_MOUSEMOVE, WM_MOUSEMOVE},
      {"press where the window is transparent", HTTRANSPARENT, WM_LBUTTONDOWN, WM_LBUTTONDOWN},
  };
  keepPress_ = true;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.hit);
    if (c.input == WM_MOUSEMOVE)
      SimulateMouseMove(strip_, 30, 7);
    else
      SimulateMouseButton(strip_, c.input, 30, 7);
    Pump();
    std::vector<Event> got = MouseEvents(log_, strip_);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, c.arrives);
    if (c.arrives != c.input) {
      EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(c.hit));
      EXPECT_EQ(got[0].lParam, MAKELPARAM(230, 107));  // the screen point
    } else {
      EXPECT_EQ(got[0].lParam, MAKELPARAM(30, 7));  // client coordinates
    }
    // The hit test and the cursor request came first, with the client form
    // of the message in the cursor request.
    std::vector<UINT> before = log_.Messages(strip_, {WM_NCHITTEST, WM_SETCURSOR});
    EXPECT_EQ(before, (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR}));
    for (const Event &e : log_.Events()) {
      if (e.message == WM_SETCURSOR) {
        EXPECT_EQ(HIWORD(e.lParam), c.input);
      }
    }
    TearDownWindows();
    ResetSimulatedInput();
  }
}

TEST_F(NonClientInputTest, PostedMouseMessagesAndCapturedInputKeepTheClientForm) {
  Make(HTCAPTION);
  keepPress_ = true;
  // A posted message is not input: the window's own hit test does not turn
  // it.
  PostMessageA(strip_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Pump();
  std::vector<Event> got = MouseEvents(log_, strip_);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);

  // While a window has the capture, input goes to it as it is, without a
  // hit test.
  log_.Clear();
  SetCapture(strip_);
  SimulateMouseButton(strip_, WM_LBUTTONDOWN, 30, 7);
  SimulateMouseMove(strip_, 300, 300);
  SimulateMouseButton(strip_, WM_LBUTTONUP, 300, 300);
  Pump();
  got = MouseEvents(log_, strip_);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(got[1].message, WM_MOUSEMOVE);
  EXPECT_EQ(got[2].message, WM_LBUTTONUP);
  EXPECT_TRUE(log_.Messages(strip_, {WM_NCHITTEST}).empty());
  ReleaseCapture();
  TearDownWindows();
}

TEST_F(NonClientInputTest, MessagePosIsWhereThePointerWasAtTheMessage) {
  TestWindow tw;
  std::vector<DWORD> positions;
  std::vector<POINT> cursors;
  tw.on = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_LBUTTONDOWN || m == WM_USER) {
      positions.push_back(GetMessagePos());
      POINT pt{};
      GetCursorPos(&pt);
      cursors.push_back(pt);
    }
    return std::nullopt;
  };
  HWND h = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 300, 300});
  SimulateMouseButton(h, WM_LBUTTONDOWN, 30, 40);  // screen (130, 140)
  SimulateMouseMove(h, 70, 80);                    // the pointer goes on before the press is handled
  // A message posted while the pointer is off every window, left of and
  // above the screen's origin: both coordinates are signed.
  SimulateMouseMove(h, -150, -120);
  PostMessageA(h, WM_USER, 0, 0);
  Pump();
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(GET_X_LPARAM(positions[0]), 130);
  EXPECT_EQ(GET_Y_LPARAM(positions[0]), 140);
  EXPECT_EQ(cursors[0].x, -50);  // GetCursorPos tells where the pointer is now
  EXPECT_EQ(GET_X_LPARAM(positions[1]), -50);
  EXPECT_EQ(GET_Y_LPARAM(positions[1]), -20);
  // A message sent (not taken from the queue) leaves it alone.
  SendMessageA(h, WM_USER, 0, 0);
  ASSERT_EQ(positions.size(), 3u);
  EXPECT_EQ(positions[2], positions[1]);
  DestroyWindow(h);
}

TEST_F(NonClientInputTest, MoveAskedWithoutAPointStartsWhereThePressWas) {
  // The window asks for a move from its press handler; the pointer moved on
  // before the press was handled. The move starts at the press point, so
  // the first move counts in full.
  TestWindow tw;
  tw.on = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_ENTERSIZEMOVE) {
      // The button goes up where the pointer already is.
      SimulateMouseButton(h, WM_LBUTTONUP, 30, 25);
      return 0;
    }
    if (m != WM_LBUTTONDOWN) return std::nullopt;
    ReleaseCapture();
    SendMessageA(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    return 0;
  };
  HWND h = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{200, 100, 360, 180});
  SimulateMouseButton(h, WM_LBUTTONDOWN, 10, 10);  // screen (210, 110)
  SimulateMouseMove(h, 30, 25);                    // screen (230, 125)
  Pump();
  RECT r = RectOf(h);
  EXPECT_EQ(r.left, 220);
  EXPECT_EQ(r.top, 115);
  DestroyWindow(h);
}

}  // namespace
