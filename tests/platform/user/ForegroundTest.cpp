// SetForegroundWindow: the top-level window in front of the others, the
// keyboard focus into it, the presenter told.
#include <gtest/gtest.h>

#include "tests/platform/user/PaintTestSupport.h"

namespace {

class ForegroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PaintClass("ZkForegroundTest", nullptr);
    previous_ = SetPresenter(&presenter_);
  }
  void TearDown() override {
    for (HWND h : made_) DestroyWindow(h);
    SetPresenter(previous_);
    UnregisterClassA("ZkForegroundTest", nullptr);
  }
  HWND Make(DWORD style, HWND parent, RECT r) {
    HWND h = MakeClassWindow("ZkForegroundTest", &tw_, style, parent, r);
    if (parent == nullptr) made_.push_back(h);
    return h;
  }
  RecordingPresenter presenter_;
  Presenter *previous_ = nullptr;
  TestWindow tw_;
  std::vector<HWND> made_;
};

TEST_F(ForegroundTest, TheWindowHoldingTheHandleComesInFrontAndTakesTheKeyboard) {
  HWND back = Make(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 200, 100});
  HWND child = Make(WS_CHILD | WS_VISIBLE, back, {10, 10, 50, 40});
  HWND front = Make(WS_POPUP | WS_VISIBLE, nullptr, {20, 20, 220, 120});
  ASSERT_EQ(GetWindow(back, GW_HWNDFIRST), front);
  SetFocus(front);
  presenter_.calls.clear();

  EXPECT_TRUE(SetForegroundWindow(child));

  EXPECT_EQ(GetWindow(back, GW_HWNDFIRST), back);
  EXPECT_EQ(GetFocus(), back);
  EXPECT_EQ(presenter_.Kinds(back), std::vector<std::string>{"raised"});
  EXPECT_TRUE(presenter_.Kinds(front).empty());
  RECT r{};
  GetWindowRect(back, &r);
  EXPECT_TRUE(SameRect(r, RECT{0, 0, 200, 100})) << RectText(r);
}

TEST_F(ForegroundTest, AFocusAlreadyInsideTheWindowStays) {
  HWND window = Make(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 200, 100});
  HWND child = Make(WS_CHILD | WS_VISIBLE, window, {10, 10, 50, 40});
  SetFocus(child);
  EXPECT_TRUE(SetForegroundWindow(window));
  EXPECT_EQ(GetFocus(), child);
}

TEST_F(ForegroundTest, HiddenOrDestroyedWindowsAreRefused) {
  HWND hidden = Make(WS_POPUP, nullptr, {0, 0, 100, 100});
  HWND gone = Make(WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
  DestroyWindow(gone);
  made_.pop_back();
  presenter_.calls.clear();
  struct Case {
    const char *name;
    HWND window;
    DWORD error;
  } cases[] = {
      {"hidden", hidden, ERROR_INVALID_PARAMETER},
      {"destroyed", gone, ERROR_INVALID_WINDOW_HANDLE},
      {"null", nullptr, ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const Case &c : cases) {
    SetLastError(0);
    EXPECT_FALSE(SetForegroundWindow(c.window)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_TRUE(presenter_.Kinds().empty());
}

}  // namespace
