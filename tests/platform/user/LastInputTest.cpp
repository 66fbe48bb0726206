// The time of the last user input: keys and mouse input entering the window
// layer move it, on the tick-count clock; messages a program posts do not.
#include <gtest/gtest.h>

#include "platform/kernel/TimeApi.h"

#include "tests/platform/user/UserTestSupport.h"

namespace {

DWORD LastInputTime() {
  LASTINPUTINFO info{};
  info.cbSize = sizeof info;
  EXPECT_TRUE(GetLastInputInfo(&info));
  return info.dwTime;
}

TEST(LastInputTest, KeysAndTheMouseMarkTheTimeOfTheLastInput) {
  TestWindow tw;
  HWND h = MakeWindow(&tw, WS_POPUP | WS_VISIBLE);
  SetFocus(h);
  SetTestClock(true);
  struct Step {
    const char *name;
    std::function<void()> act;
    bool counts;
  } steps[] = {
      {"mouse move", [h] { SimulateMouseMove(h, 5, 5); }, true},
      {"button", [h] { SimulateMouseButton(h, WM_LBUTTONDOWN, 5, 5); }, true},
      {"key", [] { SimulateKeyDown('A'); }, true},
      {"posted key", [h] { PostMessageA(h, WM_KEYDOWN, 'B', 1); }, false},
      {"sent mouse move", [h] { SendMessageA(h, WM_MOUSEMOVE, 0, 0); }, false},
      {"note of the display layer", [] { NoteUserInput(); }, true},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.name);
    AdvanceTestClock(1000);
    const DWORD before = LastInputTime();
    s.act();
    AdvanceTestClock(250);
    const DWORD last = LastInputTime();
    EXPECT_EQ(last, s.counts ? GetTickCount() - 250 : before);
  }
  SimulateKeyUp('A');
  SimulateMouseButton(h, WM_LBUTTONUP, 5, 5);
  SetTestClock(false);
  DrainQueue();
  DestroyWindow(h);
}

TEST(LastInputTest, ABadRecordIsRefused) {
  LASTINPUTINFO info{};
  info.cbSize = sizeof info - 1;
  EXPECT_FALSE(GetLastInputInfo(&info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(GetLastInputInfo(nullptr));
}

}  // namespace
