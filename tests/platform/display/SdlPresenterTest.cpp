// The SDL presenter on a real (virtual) display: SDL events become window
// messages, and what windows paint reaches their SDL windows. Each test's
// body runs in a copy of this program under xvfb-run; events are put into
// SDL's queue as the X server would send them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/SdlPresenter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "tests/platform/display/XvfbRun.h"

namespace sdl_presenter_test {

namespace {

struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> g_seen;
COLORREF g_ground = RGB(0, 0, 255);

// While set, a key press posts kPostedOnKey with its key to the window.
bool g_postOnKey = false;
constexpr UINT kPostedOnKey = WM_APP + 1;

bool Interesting(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_KEYDOWN || m == WM_KEYUP ||
         m == WM_CHAR || m == WM_CLOSE || m == kPostedOnKey;
}

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (Interesting(msg)) g_seen.push_back({msg, wParam, lParam});
  if (msg == WM_KEYDOWN && g_postOnKey) PostMessageA(hwnd, kPostedOnKey, wParam, 0);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      HBRUSH brush = CreateSolidBrush(g_ground);
      RECT all;
      GetClientRect(hwnd, &all);
      FillRect(hdc, &all, brush);
      DeleteObject(HGDI(brush));
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      return 0;  // kept open: the test closes it
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

void Drain() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

bool SdlHasEvents() { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; }

class SdlPresenterTest : public ::testing::Test {
 protected:
  // Hands SDL's events over and handles what they became, as the message
  // loop does each time it runs dry, until SDL's queue is empty.
  void DeliverAll() {
    for (int turn = 0; turn < 100 && (turn == 0 || SdlHasEvents()); ++turn) {
      presenter_.Idle();
      Drain();
    }
  }

  // Opens the presenter and shows a window of the size at (50, 60).
  HWND Show(int w, int h) {
    std::string error;
    if (!presenter_.Open(&error)) {
      ADD_FAILURE() << "no display: " << error;
      return nullptr;
    }
    SetPresenter(&presenter_);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "ZkSdlPresenterTest";
    RegisterClassExA(&wc);
    HWND hwnd = CreateWindowExA(0, "ZkSdlPresenterTest", "测试", WS_POPUP, 50, 60, w, h, nullptr,
                                nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    if (!presenter_.WaitShown(hwnd, 10000)) ADD_FAILURE() << "the window never showed";
    Drain();
    return hwnd;
  }
  void TearDown() override {
    if (GetPresenter() == &presenter_) SetPresenter(nullptr);
  }

  SdlPresenter presenter_;
};

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event Button(Uint32 id, Uint32 type, Uint8 clicks, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Key(Uint32 id, Uint32 type, SDL_Keycode key, SDL_Scancode scancode) {
  SDL_Event e{};
  e.type = type;
  e.key.windowID = id;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = scancode;
  return e;
}

SDL_Event Text(Uint32 id, const char8_t *utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = id;
  std::string s(reinterpret_cast<const char *>(utf8));
  s.copy(e.text.text, sizeof e.text.text - 1);
  return e;
}

TEST_F(SdlPresenterTest, SdlInputBecomesWindowMessages) {
  ZK_RUN_BODY_UNDER_XVFB();
  HWND hwnd = Show(200, 100);
  ASSERT_NE(hwnd, nullptr);
  SetFocus(hwnd);
  Drain();
  g_seen.clear();
  Uint32 id = presenter_.SdlWindowId(hwnd);
  ASSERT_NE(id, 0u);

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = id;
  move.motion.x = 10;
  move.motion.y = 20;
  Push(move);
  Push(Button(id, SDL_MOUSEBUTTONDOWN, 1, 10, 20));
  Push(Button(id, SDL_MOUSEBUTTONUP, 1, 10, 20));
  Push(Button(id, SDL_MOUSEBUTTONDOWN, 2, 10, 20));
  Push(Button(id, SDL_MOUSEBUTTONUP, 2, 10, 20));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = id;
  wheel.wheel.y = -1;
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  Push(wheel);
  // A key that types: its text comes through TranslateMessage only.
  Push(Key(id, SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A));
  Push(Text(id, u8"a"));
  Push(Key(id, SDL_KEYUP, SDLK_a, SDL_SCANCODE_A));
  // An input method's Chinese: lead byte, then trail byte.
  Push(Text(id, u8"中"));
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = id;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(close);

  DeliverAll();

  std::vector<Seen> got;
  for (const Seen &s : g_seen) {
    // The real pointer may add moves of its own.
    if (s.message == WM_MOUSEMOVE && !got.empty()) continue;
    got.push_back(s);
  }
  struct Want {
    UINT message;
    WPARAM wParam;  // ~0: any
    LPARAM lParam;  // -1: any
  };
  const Want want[] = {
      {WM_MOUSEMOVE, 0, MAKELPARAM(10, 20)},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)},
      {WM_LBUTTONUP, 0, MAKELPARAM(10, 20)},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 20)},
      {WM_LBUTTONUP, 0, MAKELPARAM(10, 20)},
      // One notch towards the user; the pointer's screen position.
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(60, 80)},
      {WM_KEYDOWN, 'A', -1},
      {WM_CHAR, 'a', -1},
      {WM_KEYUP, 'A', -1},
      {WM_CHAR, 0xD6, -1},
      {WM_CHAR, 0xD0, -1},
      {WM_CLOSE, 0, 0},
  };
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].message, want[i].message) << i;
    if (want[i].wParam != ~WPARAM{0}) {
      EXPECT_EQ(got[i].wParam, want[i].wParam) << i;
    }
    if (want[i].lParam != -1) {
      EXPECT_EQ(got[i].lParam, want[i].lParam) << i;
    }
  }
  DestroyWindow(hwnd);
  EXPECT_EQ(presenter_.SdlWindowId(hwnd), 0u);
}

// Keys typed ahead wait in SDL's queue while a key is handled: what its
// handler posts comes before the next key.
TEST_F(SdlPresenterTest, AKeyTypedAheadComesAfterWhatThePreviousKeyPosted) {
  ZK_RUN_BODY_UNDER_XVFB();
  HWND hwnd = Show(200, 100);
  ASSERT_NE(hwnd, nullptr);
  SetFocus(hwnd);
  Drain();
  g_postOnKey = true;
  g_seen.clear();
  const Uint32 id = presenter_.SdlWindowId(hwnd);
  ASSERT_NE(id, 0u);
  Push(Key(id, SDL_KEYDOWN, SDLK_c, SDL_SCANCODE_C));
  Push(Key(id, SDL_KEYUP, SDLK_c, SDL_SCANCODE_C));
  Push(Key(id, SDL_KEYDOWN, SDLK_u, SDL_SCANCODE_U));
  Push(Key(id, SDL_KEYUP, SDLK_u, SDL_SCANCODE_U));
  DeliverAll();
  g_postOnKey = false;
  std::vector<std::pair<UINT, WPARAM>> got;
  for (const Seen &s : g_seen)
    if (s.message != WM_MOUSEMOVE) got.emplace_back(s.message, s.wParam);
  const std::vector<std::pair<UINT, WPARAM>> want = {
      {WM_KEYDOWN, 'C'}, {WM_CHAR, 'c'}, {kPostedOnKey, 'C'}, {WM_KEYUP, 'C'},
      {WM_KEYDOWN, 'U'}, {WM_CHAR, 'u'}, {kPostedOnKey, 'U'}, {WM_KEYUP, 'U'}};
  EXPECT_EQ(got, want);
  DestroyWindow(hwnd);
}

// A drag inside a window: each motion with the button held arrives where
// the motion says, not where SDL last saw the pointer.
TEST_F(SdlPresenterTest, MotionsWithTheButtonHeldKeepTheirOwnPositions) {
  ZK_RUN_BODY_UNDER_XVFB();
  HWND hwnd = Show(200, 100);
  ASSERT_NE(hwnd, nullptr);
  Drain();
  Uint32 id = presenter_.SdlWindowId(hwnd);
  ASSERT_NE(id, 0u);
  Push(Button(id, SDL_MOUSEBUTTONDOWN, 1, 10, 20));
  for (int y : {30, 45, 60}) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = id;
    move.motion.state = SDL_BUTTON_LMASK;
    move.motion.x = 10;
    move.motion.y = y;
    Push(move);
  }
  Push(Button(id, SDL_MOUSEBUTTONUP, 1, 10, 60));
  g_seen.clear();
  presenter_.Idle();
  Drain();
  std::vector<LPARAM> drag;
  for (const Seen &s : g_seen)
    if (s.message == WM_MOUSEMOVE && s.wParam == MK_LBUTTON) drag.push_back(s.lParam);
  const std::vector<LPARAM> want = {MAKELPARAM(10, 30), MAKELPARAM(10, 45), MAKELPARAM(10, 60)};
  EXPECT_EQ(drag, want);
  DestroyWindow(hwnd);
}

// A warp is a move of the program's own: the window layer posts its move,
// and the motion the server reports for it is not a second one. A user's
// motion after it still arrives.
TEST_F(SdlPresenterTest, OneCursorWarpGivesOneMouseMove) {
  ZK_RUN_BODY_UNDER_XVFB();
  HWND hwnd = Show(200, 100);
  ASSERT_NE(hwnd, nullptr);
  Uint32 id = presenter_.SdlWindowId(hwnd);
  ASSERT_NE(id, 0u);
  RECT r{};
  ASSERT_TRUE(GetWindowRect(hwnd, &r));
  auto moves = [] {
    std::vector<LPARAM> seen;
    for (const Seen &s : g_seen)
      if (s.message == WM_MOUSEMOVE) seen.push_back(s.lParam);
    return seen;
  };
  // The pointer into the window first, so that the warp below is a move
  // within it; whatever that gave is not counted.
  SetCursorPos(r.left + 5, r.top + 5);
  for (int turn = 0; turn < 30; ++turn) {
    DeliverAll();
    SDL_Delay(10);
  }
  g_seen.clear();
  SetCursorPos(r.left + 40, r.top + 30);
  // The server's motion for the warp comes within a few turns; more turns
  // make sure no late second move comes in.
  for (int turn = 0; turn < 40; ++turn) {
    DeliverAll();
    SDL_Delay(10);
  }
  EXPECT_EQ(moves(), std::vector<LPARAM>{MAKELPARAM(40, 30)});
  g_seen.clear();
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = id;
  move.motion.x = 40;
  move.motion.y = 31;
  Push(move);
  DeliverAll();
  EXPECT_EQ(moves(), std::vector<LPARAM>{MAKELPARAM(40, 31)});
  DestroyWindow(hwnd);
}

TEST_F(SdlPresenterTest, WhatWindowsPaintReachesTheirSdlWindows) {
  ZK_RUN_BODY_UNDER_XVFB();
  g_ground = RGB(0, 0, 255);
  HWND hwnd = Show(120, 80);
  ASSERT_NE(hwnd, nullptr);
  std::shared_ptr<PixelBuffer> shown = presenter_.ReadBack(hwnd);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->width, 120);
  ASSERT_EQ(shown->height, 80);
  EXPECT_EQ(ReadPixel(*shown, 0, 0), 0x0000FFu);
  EXPECT_EQ(ReadPixel(*shown, 119, 79), 0x0000FFu);

  // A change through a window DC: only that part is sent to the screen,
  // and it arrives.
  HDC hdc = GetDC(hwnd);
  RECT part{30, 20, 50, 30};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(hdc, &part, red);
  DeleteObject(HGDI(red));
  ReleaseDC(hwnd, hdc);
  presenter_.Idle();
  shown = presenter_.ReadBack(hwnd);
  ASSERT_NE(shown, nullptr);
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 120; ++x) {
      bool inside = x >= 30 && x < 50 && y >= 20 && y < 30;
      ASSERT_EQ(ReadPixel(*shown, x, y), inside ? 0xFF0000u : 0x0000FFu) << x << "," << y;
    }
  }

  // Hidden and shown again, it shows its new painting.
  ShowWindow(hwnd, SW_HIDE);
  presenter_.Idle();
  g_ground = RGB(255, 255, 0);
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  presenter_.Idle();
  shown = presenter_.ReadBack(hwnd);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(ReadPixel(*shown, 35, 25), 0xFFFF00u);
  EXPECT_EQ(ReadPixel(*shown, 119, 79), 0xFFFF00u);

  // A larger window: its SDL window and its texture follow.
  g_ground = RGB(0, 160, 0);
  MoveWindow(hwnd, 70, 90, 150, 90, TRUE);
  UpdateWindow(hwnd);
  for (int i = 0; i < 200; ++i) {
    presenter_.Idle();
    shown = presenter_.ReadBack(hwnd);
    if (shown != nullptr && shown->width == 150 && shown->height == 90) break;
    SDL_Delay(10);
  }
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->width, 150);
  ASSERT_EQ(shown->height, 90);
  EXPECT_EQ(ReadPixel(*shown, 149, 89), 0x00A000u);
  EXPECT_EQ(ReadPixel(*shown, 0, 0), 0x00A000u);
  DestroyWindow(hwnd);
}

SDL_Event WindowEvent(Uint32 id, Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = id;
  e.window.event = event;
  return e;
}

// The display may hand its keyboard to a window while a modal one has it
// disabled (a menu over it closed, the user clicked it): the focus stays in
// the modal window, which takes the display's keyboard back. An enabled
// window takes the focus.
TEST_F(SdlPresenterTest, AWindowAModalOneDisabledLeavesTheFocusWithIt) {
  ZK_RUN_BODY_UNDER_XVFB();
  HWND main = Show(200, 100);
  ASSERT_NE(main, nullptr);
  HWND dialog = CreateWindowExA(0, "ZkSdlPresenterTest", "打印", WS_POPUP | WS_CAPTION, 300, 200, 120, 60, nullptr,
                                nullptr, nullptr, nullptr);
  ShowWindow(dialog, SW_SHOW);
  ASSERT_TRUE(presenter_.WaitShown(dialog, 10000));
  SDL_Window *sdlDialog = SDL_GetWindowFromID(presenter_.SdlWindowId(dialog));
  ASSERT_NE(sdlDialog, nullptr);
  const struct {
    bool modal;
    HWND focus;
  } cases[] = {{true, dialog}, {false, main}};
  for (const auto &c : cases) {
    EnableWindow(main, c.modal ? FALSE : TRUE);
    SetFocus(dialog);
    DeliverAll();
    Push(WindowEvent(presenter_.SdlWindowId(main), SDL_WINDOWEVENT_FOCUS_GAINED));
    DeliverAll();
    EXPECT_EQ(GetFocus(), c.focus) << (c.modal ? "modal" : "not modal");
    if (!c.modal) continue;
    bool dialogHasKeys = false;
    for (int i = 0; i < 500 && !dialogHasKeys; ++i, SDL_Delay(10)) {
      DeliverAll();
      dialogHasKeys = SDL_GetKeyboardFocus() == sdlDialog;
    }
    EXPECT_TRUE(dialogHasKeys) << "the keyboard is on " << SDL_GetKeyboardFocus();
    EXPECT_EQ(GetFocus(), dialog);
  }
  DestroyWindow(dialog);
  DestroyWindow(main);
}

TEST_F(SdlPresenterTest, SdlWindowsTakeTheKindTitleAndPlaceOfTheirWindows) {
  ZK_RUN_BODY_UNDER_XVFB();
  HWND main = Show(200, 100);
  ASSERT_NE(main, nullptr);
  SDL_Window *sdlMain = SDL_GetWindowFromID(presenter_.SdlWindowId(main));
  ASSERT_NE(sdlMain, nullptr);
  // The window text, GBK in the program, is the UTF-8 title.
  EXPECT_STREQ(SDL_GetWindowTitle(sdlMain), reinterpret_cast<const char *>(u8"测试"));
  SetWindowTextA(main, "行情 1");
  EXPECT_STREQ(SDL_GetWindowTitle(sdlMain), reinterpret_cast<const char *>(u8"行情 1"));
  EXPECT_TRUE(SDL_GetWindowFlags(sdlMain) & SDL_WINDOW_BORDERLESS);

  HWND captioned = CreateWindowExA(0, "ZkSdlPresenterTest", "", WS_OVERLAPPEDWINDOW, 300, 200,
                                   100, 50, nullptr, nullptr, nullptr, nullptr);
  HWND dropDown = CreateWindowExA(0, "ZkSdlPresenterTest", "", WS_POPUP | WS_BORDER, 60, 160, 80,
                                  40, main, nullptr, nullptr, nullptr);
  ShowWindow(captioned, SW_SHOW);
  ShowWindow(dropDown, SW_SHOW);
  presenter_.Idle();
  SDL_Window *sdlCaptioned = SDL_GetWindowFromID(presenter_.SdlWindowId(captioned));
  SDL_Window *sdlDropDown = SDL_GetWindowFromID(presenter_.SdlWindowId(dropDown));
  ASSERT_NE(sdlCaptioned, nullptr);
  ASSERT_NE(sdlDropDown, nullptr);
  Uint32 flags = SDL_GetWindowFlags(sdlCaptioned);
  EXPECT_FALSE(flags & SDL_WINDOW_BORDERLESS);
  EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
  flags = SDL_GetWindowFlags(sdlDropDown);
  EXPECT_TRUE(flags & SDL_WINDOW_POPUP_MENU);
  EXPECT_TRUE(flags & SDL_WINDOW_SKIP_TASKBAR);
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(sdlDropDown, &x, &y);
  SDL_GetWindowSize(sdlDropDown, &w, &h);
  EXPECT_EQ(x, 60);
  EXPECT_EQ(y, 160);
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 40);

  // Hidden windows hide their SDL windows; destroyed ones lose them.
  ShowWindow(dropDown, SW_HIDE);
  EXPECT_TRUE(SDL_GetWindowFlags(sdlDropDown) & SDL_WINDOW_HIDDEN);
  DestroyWindow(dropDown);
  EXPECT_EQ(presenter_.SdlWindowId(dropDown), 0u);
  DestroyWindow(captioned);
  DestroyWindow(main);
}

}  // namespace

}  // namespace sdl_presenter_test
