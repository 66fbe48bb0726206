// What the tests of modal dialogs and forms share: every message box shown
// recorded and answered, and actions run inside the modal loop that is
// running when they come due.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"

namespace dialogtest {

struct ShownBox {
  std::string text;
  std::string caption;
  UINT type;
};

// While it lives, message boxes go to `boxes` and are answered `answer`;
// the sink before it comes back when it goes.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder() {
    previous_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT type) {
      boxes.push_back({text != nullptr ? text : "", caption != nullptr ? caption : "", type});
      return answer;
    });
  }
  ~MessageBoxRecorder() { SetMessageBoxSink(previous_); }
  MessageBoxRecorder(const MessageBoxRecorder &) = delete;
  MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

  std::vector<ShownBox> boxes;
  int answer = IDOK;

 private:
  MessageBoxSink previous_;
};

// Actions run inside whichever loop takes their posted marker (a dialog's
// modal loop): while it lives, the application's message hook runs them.
class LaterActions {
 public:
  explicit LaterActions(UINT marker) : marker_(marker) {
    Application->OnMessage = [this](MSG &msg, bool &handled) {
      if (msg.message != marker_) return;
      handled = true;
      const size_t i = static_cast<size_t>(msg.wParam);
      if (i < actions_.size()) actions_[i]();
    };
  }
  ~LaterActions() { Stop(); }
  LaterActions(const LaterActions &) = delete;
  LaterActions &operator=(const LaterActions &) = delete;

  // Runs nothing more: the window the actions act on is going.
  void Stop() { Application->OnMessage = nullptr; }

  // Forgets every action posted so far: the next one is number 0 again.
  void Clear() { actions_.clear(); }

  // Runs the action once a loop takes the marker posted to window.
  void Post(HWND window, std::function<void()> action) {
    actions_.push_back(std::move(action));
    PostMessageA(window, marker_, actions_.size() - 1, 0);
  }

  // Keeps the action without posting it, for a test whose marker would be
  // taken by another loop first (a menu's); PostKept posts it when due.
  size_t Keep(std::function<void()> action) {
    actions_.push_back(std::move(action));
    return actions_.size() - 1;
  }
  void PostKept(HWND window, size_t index) { PostMessageA(window, marker_, index, 0); }

 private:
  UINT marker_;
  std::vector<std::function<void()>> actions_;
};

}  // namespace dialogtest
