// Moving a top-level window with the mouse: WM_SYSCOMMAND SC_MOVE and
// WM_NCLBUTTONDOWN HTCAPTION run a modal loop that follows the pointer until
// the button goes up. The input during the loop comes from a script of steps
// that a helper window runs one posted message at a time, so the loop itself
// dispatches them, as it would a timer's or another thread's messages.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/platform/user/UserTestSupport.h"

namespace window_move_test {

namespace {

constexpr UINT kNextStep = WM_APP + 17;

// Runs the steps in order, each when the loop dispatches its message.
class Script {
 public:
  Script() {
    tw_.on = [this](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != kNextStep) return std::nullopt;
      if (next_ < steps_.size()) {
        std::function<void()> step = steps_[next_++];
        step();
        if (helper_ != nullptr && IsWindow(helper_)) PostMessageA(helper_, kNextStep, 0, 0);
      }
      return 0;
    };
    helper_ = MakeWindow(&tw_);
  }
  ~Script() { DestroyWindow(helper_); }
  Script(const Script &) = delete;
  Script &operator=(const Script &) = delete;

  void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  // The first step runs when its message is dispatched.
  void Start() { PostMessageA(helper_, kNextStep, 0, 0); }
  size_t Done() const { return next_; }

 private:
  TestWindow tw_;
  HWND helper_ = nullptr;
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
};

// A hidden top-level window at the screen's origin: its client coordinates
// are screen coordinates, so input can be given on the screen.
class Screen {
 public:
  Screen() : hwnd_(MakeWindow(&tw_, WS_POPUP, nullptr, RECT{0, 0, 1, 1})) {}
  ~Screen() { DestroyWindow(hwnd_); }
  Screen(const Screen &) = delete;
  Screen &operator=(const Screen &) = delete;
  void Move(int x, int y) { SimulateMouseMove(hwnd_, x, y); }
  void Button(UINT message, int x, int y) { SimulateMouseButton(hwnd_, message, x, y); }

 private:
  TestWindow tw_;
  HWND hwnd_;
};

RECT RectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

::testing::AssertionResult At(HWND h, int x, int y) {
  RECT r = RectOf(h);
  if (r.left == x && r.top == y) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "window at " << r.left << "," << r.top << ", expected "
                                       << x << "," << y;
}

// The messages of the move itself, without painting, hit tests and cursors.
std::vector<UINT> MoveMessages(const EventLog &log, HWND h) {
  return log.Messages(h, {WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_WINDOWPOSCHANGING,
                          WM_WINDOWPOSCHANGED, WM_MOVE, WM_CAPTURECHANGED, WM_EXITSIZEMOVE,
                          WM_MOUSEMOVE, WM_LBUTTONUP, WM_KEYDOWN});
}

class WindowMoveTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSimulatedInput(); }
  void TearDown() override {
    DrainQueue();
    ResetSimulatedInput();
  }

  // A visible top-level window at (200, 100), 160 x 80, whose left press
  // starts a move the way a form does to be dragged by a picture.
  HWND MakeDraggable(DWORD style = WS_POPUP | WS_VISIBLE) {
    tw_.log = &log_;
    tw_.on = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (on_) {
        if (std::optional<LRESULT> r = on_(h, m, w, l)) return r;
      }
      if (m == WM_LBUTTONDOWN) {
        ReleaseCapture();
        SendMessageA(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
        return 0;
      }
      return std::nullopt;
    };
    HWND h = MakeWindow(&tw_, style, nullptr, RECT{200, 100, 360, 180});
    log_.Clear();
    return h;
  }

  EventLog log_;
  TestWindow tw_;
  std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> on_;
  Screen screen_;
};

TEST_F(WindowMoveTest, PressAndDragMovesTheWindowByThePointersOffset) {
  HWND h = MakeDraggable();
  Script script;
  // Pressed at screen (210, 110): 10, 10 inside the window.
  screen_.Button(WM_LBUTTONDOWN, 210, 110);
  script.Add([&] { screen_.Move(230, 125); });
  script.Add([&] { EXPECT_TRUE(At(h, 220, 115)); });
  script.Add([&] { EXPECT_EQ(GetCapture(), h); });
  // Far outside the window: the capture still brings the moves.
  script.Add([&] { screen_.Move(900, 700); });
  script.Add([&] { EXPECT_TRUE(At(h, 890, 690)); });
  script.Add([&] { screen_.Move(-50, -40); });
  script.Add([&] { screen_.Button(WM_LBUTTONUP, -50, -40); });
  script.Add([&] { screen_.Move(500, 500); });  // after the release: no move
  script.Start();
  Pump();

  EXPECT_EQ(script.Done(), 8u);
  EXPECT_TRUE(At(h, -60, -50));
  RECT r = RectOf(h);
  EXPECT_EQ(r.right - r.left, 160);
  EXPECT_EQ(r.bottom - r.top, 80);
  EXPECT_EQ(GetCapture(), nullptr);
  std::vector<UINT> seen = MoveMessages(log_, h);
  // The loop takes the mouse messages itself; the last move after the
  // release reaches the window as usual.
  std::vector<UINT> want = {WM_SYSCOMMAND,
                            WM_ENTERSIZEMOVE,
                            WM_MOVING,
                            WM_WINDOWPOSCHANGING,
                            WM_WINDOWPOSCHANGED,
                            WM_MOVE,
                            WM_MOVING,
                            WM_WINDOWPOSCHANGING,
                            WM_WINDOWPOSCHANGED,
                            WM_MOVE,
                            WM_MOVING,
                            WM_WINDOWPOSCHANGING,
                            WM_WINDOWPOSCHANGED,
                            WM_MOVE,
                            WM_CAPTURECHANGED,
                            WM_EXITSIZEMOVE};
  if (!seen.empty() && seen.back() == WM_MOUSEMOVE) seen.pop_back();
  EXPECT_EQ(seen, want);
  DestroyWindow(h);
}

TEST_F(WindowMoveTest, CaptionPressStartsTheMoveFromItsPoint) {
  // WM_NCLBUTTONDOWN HTCAPTION carries the press point in screen
  // coordinates; the pointer has gone on since.
  HWND h = MakeDraggable();
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  on_ = [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_SYSCOMMAND) commands.emplace_back(w, l);
    return std::nullopt;
  };
  Script script;
  screen_.Button(WM_LBUTTONDOWN, 250, 130);
  screen_.Move(260, 135);
  script.Add([&] { screen_.Move(270, 160); });
  script.Add([&] { screen_.Button(WM_LBUTTONUP, 270, 160); });
  script.Start();
  SendMessageA(h, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(250, 130));
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, SC_MOVE | HTCAPTION);
  EXPECT_EQ(commands[0].first, 0xF012u);
  EXPECT_EQ(commands[0].second, MAKELPARAM(250, 130));
  EXPECT_TRUE(At(h, 220, 130));

  // Other hit codes start nothing.
  commands.clear();
  SendMessageA(h, WM_NCLBUTTONDOWN, HTCLIENT, MAKELPARAM(250, 130));
  EXPECT_TRUE(commands.empty());
  DestroyWindow(h);
}

TEST_F(WindowMoveTest, EscapePutsTheWindowBackAndEnterKeepsIt) {
  HWND h = MakeDraggable();
  SetFocus(h);
  struct Case {
    UINT key;
    int wantX, wantY;
  };
  const Case cases[] = {{VK_ESCAPE, 200, 100}, {VK_RETURN, 240, 150}};
  for (const Case &c : cases) {
    MoveWindow(h, 200, 100, 160, 80, TRUE);
    Script script;
    screen_.Button(WM_LBUTTONDOWN, 210, 110);
    script.Add([&] { screen_.Move(250, 160); });
    script.Add([&] { SimulateKeyDown(c.key); });
    script.Add([&] { SimulateKeyUp(c.key); });
    script.Add([&] { EXPECT_EQ(GetCapture(), nullptr) << c.key; });
    script.Start();
    Pump();
    EXPECT_EQ(script.Done(), 4u);
    EXPECT_TRUE(At(h, c.wantX, c.wantY)) << c.key;
    // The key never reached the window: the loop took it.
    EXPECT_TRUE(log_.Messages(h, {WM_KEYDOWN}).empty()) << c.key;
    screen_.Button(WM_LBUTTONUP, 250, 160);
    Pump();
    log_.Clear();
  }
  DestroyWindow(h);
}

TEST_F(WindowMoveTest, WithoutTheButtonHeldNothingMoves) {
  HWND h = MakeDraggable();
  screen_.Move(210, 110);
  EXPECT_EQ(SendMessageA(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0), 0);
  EXPECT_TRUE(At(h, 200, 100));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(log_.Messages(h, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}).empty());
  DestroyWindow(h);
}

TEST_F(WindowMoveTest, MaximisedWindowStaysPut) {
  HWND h = MakeDraggable(WS_POPUP | WS_VISIBLE | WS_MAXIMIZE);
  screen_.Button(WM_LBUTTONDOWN, 210, 110);
  screen_.Move(300, 300);
  screen_.Button(WM_LBUTTONUP, 300, 300);
  Pump();
  EXPECT_TRUE(At(h, 200, 100));
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(h);
}

TEST_F(WindowMoveTest, ChildAsksAndItsTopLevelWindowMoves) {
  HWND top = MakeDraggable();
  TestWindow childTw;
  childTw.on = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_LBUTTONDOWN) return std::nullopt;
    ReleaseCapture();
    SendMessageA(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    return 0;
  };
  HWND child = MakeWindow(&childTw, WS_CHILD | WS_VISIBLE, top, RECT{20, 10, 60, 40});
  Script script;
  screen_.Button(WM_LBUTTONDOWN, 230, 120);  // on the child
  script.Add([&] { EXPECT_EQ(GetCapture(), top); });
  script.Add([&] { screen_.Move(200, 300); });
  script.Add([&] { screen_.Button(WM_LBUTTONUP, 200, 300); });
  script.Start();
  Pump();
  EXPECT_TRUE(At(top, 170, 280));
  RECT r = RectOf(child);
  EXPECT_EQ(r.left, 190);  // the child keeps its place in its parent
  EXPECT_EQ(r.top, 290);
  DestroyWindow(top);
}

TEST_F(WindowMoveTest, MovingHandlerMayChangeTheRectangle) {
  HWND h = MakeDraggable();
  // The window keeps its top edge at 50 or below.
  on_ = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m != WM_MOVING) return std::nullopt;
    RECT *r = reinterpret_cast<RECT *>(l);
    if (r->top < 50) {
      r->bottom += 50 - r->top;
      r->top = 50;
    }
    return TRUE;
  };
  Script script;
  screen_.Button(WM_LBUTTONDOWN, 210, 110);
  script.Add([&] { screen_.Move(300, 0); });
  script.Add([&] { screen_.Button(WM_LBUTTONUP, 300, 0); });
  script.Start();
  Pump();
  EXPECT_TRUE(At(h, 290, 50));
  DestroyWindow(h);
}

TEST_F(WindowMoveTest, LosingTheCaptureEndsTheMoveWhereItIs) {
  HWND h = MakeDraggable();
  TestWindow otherTw;
  HWND other = MakeWindow(&otherTw, WS_POPUP | WS_VISIBLE, nullptr, RECT{600, 600, 700, 700});
  Script script;
  screen_.Button(WM_LBUTTONDOWN, 210, 110);
  script.Add([&] { screen_.Move(220, 130); });
  script.Add([&] { SetCapture(other); });
  script.Add([&] { screen_.Move(400, 400); });  // no longer the loop's
  script.Start();
  Pump();
  EXPECT_EQ(script.Done(), 3u);
  EXPECT_TRUE(At(h, 210, 120));
  EXPECT_EQ(log_.Messages(h, {WM_EXITSIZEMOVE}), std::vector<UINT>{WM_EXITSIZEMOVE});
  ReleaseCapture();
  screen_.Button(WM_LBUTTONUP, 400, 400);
  Pump();
  DestroyWindow(other);
  DestroyWindow(h);
}

TEST_F(WindowMoveTest, WindowDestroyedDuringTheMoveEndsIt) {
  HWND h = MakeDraggable();
  Script script;
  screen_.Button(WM_LBUTTONDOWN, 210, 110);
  script.Add([&] { screen_.Move(220, 130); });
  script.Add([&] { DestroyWindow(h); });
  script.Add([&] { screen_.Move(300, 300); });
  script.Start();
  Pump();
  EXPECT_EQ(script.Done(), 3u);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(GetCapture(), nullptr);
  screen_.Button(WM_LBUTTONUP, 300, 300);
  Pump();
}

TEST_F(WindowMoveTest, QuitDuringTheMoveEndsItAndReachesTheOuterLoop) {
  HWND h = MakeDraggable();
  Script script;
  screen_.Button(WM_LBUTTONDOWN, 210, 110);
  script.Add([&] { screen_.Move(220, 130); });
  script.Add([&] { PostQuitMessage(7); });
  script.Start();
  MSG m;
  int quits = 0;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      EXPECT_EQ(m.wParam, 7u);
      ++quits;
      break;
    }
    DispatchMessageA(&m);
  }
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(At(h, 210, 120));
  EXPECT_EQ(GetCapture(), nullptr);
  screen_.Button(WM_LBUTTONUP, 220, 130);
  DrainQueue();
  DestroyWindow(h);
}

TEST_F(WindowMoveTest, OtherSystemCommands) {
  HWND h = MakeDraggable();
  bool closed = false;
  on_ = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_CLOSE) return std::nullopt;
    closed = true;
    return 0;
  };
  ShowWindow(h, SW_HIDE);
  SendMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(IsWindowVisible(h));
  SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(IsWindow(h));  // the handler kept it
  on_ = nullptr;
  SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE | 0x2, 0);  // low bits are ignored
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace

}  // namespace window_move_test
