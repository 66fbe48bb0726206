#include <gtest/gtest.h>

#include <thread>

#include "tests/platform/user/UserTestSupport.h"

namespace {

// The events of the log less painting (visible windows paint when the queue
// runs dry) and the hit test and cursor request before each mouse message.
std::vector<Event> InputEvents(const EventLog &log) {
  std::vector<Event> out;
  for (const Event &e : log.Events()) {
    switch (e.message) {
      case WM_PAINT:
      case WM_ERASEBKGND:
      case WM_NCPAINT:
      case WM_NCHITTEST:
      case WM_SETCURSOR:
        break;
      default:
        out.push_back(e);
    }
  }
  return out;
}

std::vector<std::pair<HWND, UINT>> InputPairs(const EventLog &log) {
  std::vector<std::pair<HWND, UINT>> out;
  for (const Event &e : InputEvents(log)) out.emplace_back(e.hwnd, e.message);
  return out;
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSimulatedInput(); }
  void TearDown() override {
    DrainQueue();
    ResetSimulatedInput();
  }
};

TEST_F(InputTest, FocusMovesWithKillAndSetFocus) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND a = MakeWindow(&tw);
  HWND b = MakeWindow(&tw, WS_CHILD, a);
  log.Clear();

  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(SetFocus(b), b);  // already there: nothing is sent
  auto events = log.Events();
  ASSERT_EQ(log.Pairs(), (std::vector<std::pair<HWND, UINT>>{
                             {a, WM_SETFOCUS}, {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
  EXPECT_EQ(events[0].wParam, 0u);
  EXPECT_EQ(events[1].wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(events[2].wParam, reinterpret_cast<WPARAM>(a));

  // The focus belongs to each thread.
  HWND seenThere = a;
  HWND setThere = a;
  DWORD errorThere = 0;
  std::thread([&] {
    seenThere = GetFocus();
    setThere = SetFocus(a);
    errorThere = GetLastError();
  }).join();
  EXPECT_EQ(seenThere, nullptr);
  EXPECT_EQ(setThere, nullptr);
  EXPECT_EQ(errorThere, ERROR_WINDOW_OF_OTHER_THREAD);

  // Destroying the focus window takes the focus away first.
  log.Clear();
  DestroyWindow(b);
  EXPECT_EQ(log.Messages(b), (std::vector<UINT>{WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(GetFocus(), nullptr);

  SetFocus(a);
  log.Clear();
  EXPECT_EQ(SetFocus(nullptr), a);
  EXPECT_EQ(log.Pairs(), (std::vector<std::pair<HWND, UINT>>{{a, WM_KILLFOCUS}}));
  EXPECT_EQ(GetFocus(), nullptr);
  DestroyWindow(a);
}

TEST_F(InputTest, CaptureGetsTheMouseAndHearsWhenItIsTaken) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND a = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{1000, 1000, 1100, 1100});
  HWND b = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{1200, 1000, 1300, 1100});
  log.Clear();

  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_EQ(SetCapture(b), a);
  HWND seenThere = b;
  std::thread([&] { seenThere = GetCapture(); }).join();
  EXPECT_EQ(seenThere, nullptr);  // not a window of that thread

  // With b capturing, a move over a reaches b, in b's coordinates.
  EXPECT_TRUE(SimulateMouseMove(a, 5, 6));
  Pump();
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  auto events = InputEvents(log);
  ASSERT_EQ(InputPairs(log), (std::vector<std::pair<HWND, UINT>>{
                             {a, WM_CAPTURECHANGED}, {b, WM_MOUSEMOVE}, {b, WM_CAPTURECHANGED}}));
  EXPECT_EQ(events[0].lParam, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(GET_X_LPARAM(events[1].lParam), -195);
  EXPECT_EQ(GET_Y_LPARAM(events[1].lParam), 6);
  EXPECT_EQ(events[2].lParam, 0);

  // Without capture the move goes to the window under the mouse.
  log.Clear();
  SimulateMouseMove(a, 5, 6);
  Pump();
  EXPECT_EQ(InputPairs(log), (std::vector<std::pair<HWND, UINT>>{{a, WM_MOUSEMOVE}}));

  // Destroying the capture window releases the capture.
  SetCapture(b);
  log.Clear();
  DestroyWindow(b);
  EXPECT_EQ(log.Messages(b, {WM_CAPTURECHANGED}), std::vector<UINT>{WM_CAPTURECHANGED});
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(a);
}

TEST_F(InputTest, MouseLeaveIsPostedOnceWhenTheMouseLeavesTheTrackedWindow) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND p = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{1000, 1000, 1200, 1200});
  HWND c = MakeWindow(&tw, WS_CHILD | WS_VISIBLE, p, RECT{50, 50, 150, 150});
  auto track = [](HWND h, DWORD flags = TME_LEAVE) {
    TRACKMOUSEEVENT e{sizeof e, flags, h, HOVER_DEFAULT};
    return TrackMouseEvent(&e);
  };
  auto moves = [&] {
    Pump();
    auto pairs = log.Pairs({WM_MOUSEMOVE, WM_MOUSELEAVE});
    log.Clear();
    return pairs;
  };
  using Pairs = std::vector<std::pair<HWND, UINT>>;

  EXPECT_TRUE(SimulateMouseMove(p, 10, 10));
  EXPECT_EQ(moves(), (Pairs{{p, WM_MOUSEMOVE}}));
  EXPECT_TRUE(track(p));
  SimulateMouseMove(p, 20, 20);
  EXPECT_EQ(moves(), (Pairs{{p, WM_MOUSEMOVE}}));

  // Onto the child: the parent is left.
  SimulateMouseMove(p, 60, 70);
  Pump();
  auto events = InputEvents(log);
  EXPECT_EQ(moves(), (Pairs{{p, WM_MOUSELEAVE}, {c, WM_MOUSEMOVE}}));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].lParam, MAKELPARAM(10, 20));
  SimulateMouseMove(p, 61, 70);
  EXPECT_EQ(moves(), (Pairs{{c, WM_MOUSEMOVE}}));  // once only

  TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
  EXPECT_TRUE(TrackMouseEvent(&query));
  EXPECT_EQ(query.dwFlags, 0u);

  // Out of every window: the child is left and nobody gets the move.
  EXPECT_TRUE(track(c));
  query.dwFlags = TME_QUERY;
  TrackMouseEvent(&query);
  EXPECT_EQ(query.hwndTrack, c);
  EXPECT_FALSE(SimulateMouseMove(p, 500, 500));
  EXPECT_EQ(moves(), (Pairs{{c, WM_MOUSELEAVE}}));

  // Tracking a window the mouse is not over reports the leave at once.
  EXPECT_TRUE(track(p));
  EXPECT_EQ(moves(), (Pairs{{p, WM_MOUSELEAVE}}));

  // A cancelled tracking reports nothing.
  SimulateMouseMove(p, 10, 10);
  EXPECT_TRUE(track(p));
  EXPECT_TRUE(track(p, TME_LEAVE | TME_CANCEL));
  SimulateMouseMove(p, 60, 60);
  EXPECT_EQ(moves(), (Pairs{{p, WM_MOUSEMOVE}, {c, WM_MOUSEMOVE}}));

  // A tracked window that goes away ends the tracking.
  EXPECT_TRUE(track(c));
  DestroyWindow(c);
  query.dwFlags = TME_QUERY;
  TrackMouseEvent(&query);
  EXPECT_EQ(query.hwndTrack, nullptr);
  EXPECT_FALSE(track(c));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  DestroyWindow(p);
}

// A press dragged out of a window that holds the capture is still that
// window's: its leave notice waits until it lets the capture go.
TEST_F(InputTest, TheLeaveNoticeWaitsWhileTheTrackedWindowHoldsTheCapture) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND p = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{1000, 1000, 1200, 1200});
  HWND c = MakeWindow(&tw, WS_CHILD | WS_VISIBLE, p, RECT{50, 50, 150, 150});
  auto track = [](HWND h) {
    TRACKMOUSEEVENT e{sizeof e, TME_LEAVE, h, HOVER_DEFAULT};
    return TrackMouseEvent(&e);
  };
  auto moves = [&] {
    Pump();
    auto pairs = log.Pairs({WM_MOUSEMOVE, WM_MOUSELEAVE});
    log.Clear();
    return pairs;
  };
  using Pairs = std::vector<std::pair<HWND, UINT>>;

  SimulateMouseMove(p, 60, 60);
  EXPECT_TRUE(track(c));
  SetCapture(c);
  moves();
  // Out of the child and out of every window: the moves reach the child,
  // no notice yet.
  SimulateMouseMove(p, 10, 10);
  SimulateMouseMove(p, 500, 500);
  EXPECT_EQ(moves(), (Pairs{{c, WM_MOUSEMOVE}, {c, WM_MOUSEMOVE}}));
  // Asking again while outside does not report the leave at once.
  EXPECT_TRUE(track(c));
  EXPECT_EQ(moves(), Pairs{});
  // Letting go with the mouse outside gives the notice once.
  ReleaseCapture();
  EXPECT_EQ(moves(), (Pairs{{c, WM_MOUSELEAVE}}));
  SimulateMouseMove(p, 10, 10);
  EXPECT_EQ(moves(), (Pairs{{p, WM_MOUSEMOVE}}));

  // Letting go with the mouse over the window keeps the tracking: the
  // notice comes when the mouse leaves.
  SimulateMouseMove(p, 60, 60);
  EXPECT_TRUE(track(c));
  SetCapture(c);
  moves();
  SimulateMouseMove(p, 10, 10);
  EXPECT_EQ(moves(), (Pairs{{c, WM_MOUSEMOVE}}));
  SimulateMouseMove(p, 61, 61);
  ReleaseCapture();
  EXPECT_EQ(moves(), (Pairs{{c, WM_MOUSEMOVE}}));
  SimulateMouseMove(p, 10, 10);
  EXPECT_EQ(moves(), (Pairs{{c, WM_MOUSELEAVE}, {p, WM_MOUSEMOVE}}));

  // The capture moving to another window is letting go as well.
  SimulateMouseMove(p, 60, 60);
  EXPECT_TRUE(track(c));
  SetCapture(c);
  SimulateMouseMove(p, 10, 10);
  moves();
  SetCapture(p);
  EXPECT_EQ(moves(), (Pairs{{c, WM_MOUSELEAVE}}));
  ReleaseCapture();
  DestroyWindow(p);
}

TEST_F(InputTest, HitTestingLooksThroughHiddenAndDisabledWindows) {
  TestWindow tw;
  HWND p = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{1000, 1000, 1200, 1200});
  HWND hidden = MakeWindow(&tw, WS_CHILD, p, RECT{0, 0, 100, 100});
  HWND disabled = MakeWindow(&tw, WS_CHILD | WS_VISIBLE | WS_DISABLED, p, RECT{0, 0, 100, 100});
  HWND below = MakeWindow(&tw, WS_CHILD | WS_VISIBLE, p, RECT{50, 50, 150, 150});
  EXPECT_EQ(WindowFromPoint(POINT{1010, 1010}), p);
  EXPECT_EQ(WindowFromPoint(POINT{1060, 1060}), below);
  EXPECT_EQ(WindowFromPoint(POINT{1199, 1199}), p);
  EXPECT_EQ(WindowFromPoint(POINT{1200, 1200}), nullptr);
  ShowWindow(hidden, SW_SHOW);
  EXPECT_EQ(WindowFromPoint(POINT{1060, 1060}), hidden);  // the first child is on top
  POINT pt{};
  SimulateMouseMove(p, 3, 4);
  EXPECT_TRUE(GetCursorPos(&pt));
  EXPECT_EQ(pt.x, 1003);
  EXPECT_EQ(pt.y, 1004);
  (void)disabled;
  DestroyWindow(p);
}

TEST_F(InputTest, ButtonsAndKeys) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND p = MakeWindow(&tw, WS_POPUP | WS_VISIBLE, nullptr, RECT{1000, 1000, 1100, 1100});
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = TestWindowProc;
  wc.lpszClassName = "ZkNoDoubleClicks";
  RegisterClassExA(&wc);
  HWND single = CreateWindowExA(0, "ZkNoDoubleClicks", nullptr, WS_POPUP | WS_VISIBLE, 1200, 1000, 50,
                                50, nullptr, nullptr, nullptr, &tw);
  log.Clear();

  struct Step {
    HWND window;
    UINT message;
    UINT expected;
    WPARAM flags;
  };
  const Step steps[] = {
      {p, WM_LBUTTONDOWN, WM_LBUTTONDOWN, MK_LBUTTON},
      {p, WM_MOUSEMOVE, WM_MOUSEMOVE, MK_LBUTTON},
      {p, WM_LBUTTONUP, WM_LBUTTONUP, 0},
      {p, WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK, MK_LBUTTON},
      {p, WM_LBUTTONUP, WM_LBUTTONUP, 0},
      {single, WM_RBUTTONDBLCLK, WM_RBUTTONDOWN, MK_RBUTTON},  // no CS_DBLCLKS
      {single, WM_RBUTTONUP, WM_RBUTTONUP, 0},
  };
  for (const Step &s : steps) {
    if (s.message == WM_MOUSEMOVE)
      EXPECT_TRUE(SimulateMouseMove(s.window, 7, 8));
    else
      EXPECT_TRUE(SimulateMouseButton(s.window, s.message, 7, 8));
    if (s.flags & MK_LBUTTON) {
      EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
    }
    Pump();
    auto events = InputEvents(log);
    log.Clear();
    ASSERT_EQ(events.size(), 1u) << s.message;
    EXPECT_EQ(events[0].hwnd, s.window);
    EXPECT_EQ(events[0].message, s.expected);
    EXPECT_EQ(events[0].wParam, s.flags);
    EXPECT_EQ(events[0].lParam, MAKELPARAM(7, 8));
  }
  EXPECT_FALSE(SimulateMouseButton(p, WM_MOUSEMOVE, 0, 0));

  // Keys go to the focus window of the calling thread.
  EXPECT_FALSE(SimulateKeyDown('A'));  // no focus yet; the key state changes all the same
  EXPECT_LT(GetKeyState('A'), 0);
  SimulateKeyUp('A');
  SetFocus(p);
  log.Clear();
  SHORT toggled = GetKeyState('A') & 1;
  EXPECT_TRUE(SimulateKeyDown('A'));
  EXPECT_TRUE(SimulateKeyDown('A'));  // auto-repeat
  EXPECT_TRUE(SimulateKeyUp('A'));
  EXPECT_EQ(GetKeyState('A'), toggled ^ 1);
  EXPECT_TRUE(SimulateKeyDown(VK_MENU));
  EXPECT_TRUE(SimulateKeyDown('F'));
  EXPECT_TRUE(SimulateKeyUp('F'));
  EXPECT_TRUE(SimulateKeyUp(VK_MENU));
  Pump();
  auto events = log.Events();
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> keys;
  for (const Event &e : events) {
    if (e.message != WM_CHAR) keys.emplace_back(e.message, e.wParam, e.lParam);
  }
  const LPARAM up = static_cast<LPARAM>(0xC0000001u);
  EXPECT_EQ(keys, (std::vector<std::tuple<UINT, WPARAM, LPARAM>>{
                      {WM_KEYDOWN, 'A', 1},
                      {WM_KEYDOWN, 'A', 1 | (1 << 30)},
                      {WM_KEYUP, 'A', up},
                      {WM_SYSKEYDOWN, VK_MENU, 1},
                      {WM_SYSKEYDOWN, 'F', 1},
                      {WM_SYSKEYUP, 'F', up},
                      {WM_SYSKEYUP, VK_MENU, up},
                  }));
  // TranslateMessage in Pump typed the two presses of 'A', not the Alt+F.
  EXPECT_EQ(log.Messages(p, {WM_CHAR}).size(), 2u);
  DestroyWindow(p);
  DestroyWindow(single);
  UnregisterClassA("ZkNoDoubleClicks", nullptr);
}

// Keys typed ahead reach the window that has the focus when the loop takes
// them (a dialog a key opened gets the keys typed after it), with the
// characters they type; a posted key message stays with its window.
TEST_F(InputTest, KeysTypedAheadGoToTheFocusOfTheirTurn) {
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND first = MakeWindow(&tw);
  HWND second = MakeWindow(&tw);
  SetFocus(first);
  EXPECT_TRUE(SimulateKeyDown('U'));
  EXPECT_TRUE(SimulateKeyUp('U'));
  PostMessageA(first, WM_KEYDOWN, 'P', 0);
  SetFocus(second);
  log.Clear();
  Pump();
  const std::vector<std::pair<HWND, UINT>> expected = {
      {second, WM_KEYDOWN}, {second, WM_CHAR}, {second, WM_KEYUP}, {first, WM_KEYDOWN}, {first, WM_CHAR}};
  EXPECT_EQ(InputPairs(log), expected);
  EXPECT_EQ(log.Messages(second, {WM_CHAR}).size(), 1u);

  // Without a focus window the input stays with the window it was typed to.
  SetFocus(first);
  EXPECT_TRUE(SimulateKeyDown('V'));
  SetFocus(nullptr);
  log.Clear();
  Pump();
  EXPECT_EQ(log.Messages(first, {WM_KEYDOWN}).size(), 1u);
  SimulateKeyUp('V');
  DestroyWindow(first);
  DestroyWindow(second);
}

}  // namespace
