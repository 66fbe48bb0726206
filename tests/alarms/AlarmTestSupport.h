// The alarm engine over the standard test markets, with a window that
// records the messages posted to it and a player that records the plays on
// a clock of its own.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/env/UserFolder.h"
#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "settings/Alarmodi/Alarmodi.h"
#include "tests/alarms/ScriptedSoundPlayer.h"
#include "tests/market/store/StoreTree.h"

namespace alarmtest {

inline constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();

// A window whose posted messages of WM_USER and above are kept in order.
class MessageWindow {
 public:
  MessageWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "AlarmTestWindow";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "AlarmTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~MessageWindow() { DestroyWindow(window_); }
  MessageWindow(const MessageWindow &) = delete;
  MessageWindow &operator=(const MessageWindow &) = delete;

  HWND Handle() const { return window_; }
  // The messages posted since the last call.
  std::vector<UINT> Take() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    std::vector<UINT> taken;
    taken.swap(messages_);
    return taken;
  }

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = reinterpret_cast<MessageWindow *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self != nullptr && message >= WM_USER) self->messages_.push_back(message);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  HWND window_ = nullptr;
  std::vector<UINT> messages_;
};

// A player that only records: beeps and plays cost nothing, waits return
// at once (a short real pause keeps an idle player from spinning).
struct RecordedPlays {
  std::mutex lock;
  std::vector<std::string> plays;
  std::vector<std::string> Snapshot() {
    std::lock_guard<std::mutex> guard(lock);
    return plays;
  }
};

inline AlarmSoundPlayerMaker RecordingPlayer(RecordedPlays *record) {
  return [record](std::mutex &, std::condition_variable &) -> std::unique_ptr<AlarmSoundPlayer> {
    auto p = std::make_unique<ScriptedSoundPlayer>();
    p->beep = [record](DWORD, DWORD) {
      std::lock_guard<std::mutex> guard(record->lock);
      record->plays.push_back(kBeepMarker);
    };
    p->play = [record](const char *path) {
      std::lock_guard<std::mutex> guard(record->lock);
      record->plays.push_back(path);
    };
    p->purge = [] {};
    p->tick = [] { return ULONGLONG{0}; };
    p->wait = [](ULONGLONG, const std::function<bool()> &wake) {
      if (!wake()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    return p;
  };
}

// The standard markets loaded, the user folder the tree's.
class AlarmFixture : public storetest::StoreTest {
 protected:
  void SetUp() override {
    storetest::StoreTest::SetUp();
    SetUserFolder(kDefaultUserFolder);
    ASSERT_TRUE(Load());
  }

  static STKPTR Instrument(int market, int index) {
    return STKPTR(static_cast<uint8_t>(market), static_cast<uint16_t>(index));
  }
  static StkQuoteRecord Quote(int32_t last) {
    StkQuoteRecord q;
    std::memset(static_cast<void *>(&q), 0, sizeof q);
    q.last = last;
    return q;
  }
  static AlarmData Alarm(STKPTR instrument, float upper = kUnset, float lower = kUnset) {
    AlarmData a = EmptyAlarm(instrument);
    a.upper = upper;
    a.lower = lower;
    return a;
  }
  std::string AlarmFile() const { return tree.Read("ZenkUser/ALARM.SET"); }
  // Each engine saves as it goes: a table's next case starts without it.
  void ForgetAlarmFile() const { std::filesystem::remove(tree.Path("ZenkUser/ALARM.SET")); }

  MessageWindow window;
};

}  // namespace alarmtest
