// A thread that owns one test window and runs a message loop until WM_QUIT.
#pragma once

#include <latch>
#include <thread>

#include "platform/kernel/ThreadApi.h"
#include "tests/platform/user/UserTestSupport.h"

class LoopThread {
 public:
  // `beforeLoop` runs on the thread after the window exists and before the
  // loop starts.
  explicit LoopThread(TestWindow *tw, std::function<void(HWND)> beforeLoop = nullptr) {
    thread_ = std::thread([this, tw, beforeLoop] {
      hwnd_ = MakeWindow(tw);
      tid_ = GetCurrentThreadId();
      ready_.count_down();
      if (beforeLoop) beforeLoop(hwnd_);
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
      DestroyWindow(hwnd_);
    });
    ready_.wait();
  }
  ~LoopThread() { Stop(); }
  LoopThread(const LoopThread &) = delete;
  LoopThread &operator=(const LoopThread &) = delete;

  void Stop() {
    if (!thread_.joinable()) return;
    PostThreadMessageA(tid_, WM_QUIT, 0, 0);
    thread_.join();
  }

  HWND hwnd() const { return hwnd_; }
  DWORD tid() const { return tid_; }

 private:
  std::thread thread_;
  std::latch ready_{1};
  HWND hwnd_ = nullptr;
  DWORD tid_ = 0;
};
