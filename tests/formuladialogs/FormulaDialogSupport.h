// What the formula dialog tests share: a formula store in a program tree of
// its own (the shipped keys, Setting.ini under ..\cfg\), message boxes
// recorded and answered from a script, actions run inside the modal loops
// of nested dialogs, the file chooser answered, and a window that takes the
// 2125 notices and frees their names as the main window does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/dialogs/Inputtext/Inputtext.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"
#include "platform/vcl/FileDialogs.h"
#include "tests/formula/store/ZkIndexManagerTestSupport.h"
#include "tests/support/DialogTestSupport.h"

namespace formuladialogs {

inline constexpr UINT kRunAction = WM_APP + 71;

inline std::string Str(const AnsiString &s) { return static_cast<std::string>(s); }

// Every box recorded; answered from the script in order, then IDNO for a
// question and IDOK otherwise.
class ScriptedBoxes {
 public:
  ScriptedBoxes() {
    previous_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT type) {
      boxes.push_back({text != nullptr ? text : "", caption != nullptr ? caption : "", type});
      if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
      }
      return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDNO;
    });
  }
  ~ScriptedBoxes() { SetMessageBoxSink(previous_); }
  ScriptedBoxes(const ScriptedBoxes &) = delete;
  ScriptedBoxes &operator=(const ScriptedBoxes &) = delete;

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto &b : boxes) out.push_back(b.text);
    return out;
  }

  std::vector<dialogtest::ShownBox> boxes;
  std::deque<int> answers;

 private:
  MessageBoxSink previous_;
};

// A window that keeps the names of the 2125 notices it gets, each with
// whether it came while the sender waited (sent) or from the queue, and
// frees them.
class NoticeWindow {
 public:
  struct Notice {
    std::string name;
    bool sent;
  };
  NoticeWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "FormulaNoticeWindow";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "FormulaNoticeWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~NoticeWindow() {
    Take();
    DestroyWindow(window_);
  }
  NoticeWindow(const NoticeWindow &) = delete;
  NoticeWindow &operator=(const NoticeWindow &) = delete;

  HWND Handle() const { return window_; }
  // The notices so far, the queued ones handled first.
  std::vector<Notice> Take() {
    MSG msg;
    pumping_ = true;
    while (PeekMessageA(&msg, window_, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    pumping_ = false;
    std::vector<Notice> out;
    out.swap(notices_);
    return out;
  }

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = reinterpret_cast<NoticeWindow *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self != nullptr && message == kMsgIndexFormulaChanged) {
      const char *name = reinterpret_cast<const char *>(wParam);
      self->notices_.push_back({std::string(name, strnlen(name, 16)), !self->pumping_});
      MemFree(reinterpret_cast<void *>(wParam));
      return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  HWND window_ = nullptr;
  bool pumping_ = false;
  std::vector<Notice> notices_;
};

// The file chooser answered with one path per request (empty: Cancel); the
// requests are kept.
class ScriptedChooser {
 public:
  ScriptedChooser() {
    previous_ = SetFileChooserSink([this](TFileChooserRequest &request, AnsiString &chosen) {
      requests.push_back(request);
      if (paths.empty()) return false;
      const std::string path = paths.front();
      paths.pop_front();
      if (path.empty()) return false;
      chosen = path.c_str();
      return true;
    });
  }
  ~ScriptedChooser() { SetFileChooserSink(previous_); }
  ScriptedChooser(const ScriptedChooser &) = delete;
  ScriptedChooser &operator=(const ScriptedChooser &) = delete;

  std::deque<std::string> paths;
  std::vector<TFileChooserRequest> requests;

 private:
  TFileChooserSink previous_;
};

// The input box shown modally by a form (owned by it), or null.
inline TInputTextDlg *ShownInput(TComponent *owner) {
  for (int i = 0; i < owner->ComponentCount; ++i) {
    auto *input = dynamic_cast<TInputTextDlg *>(owner->Components[i]);
    if (input != nullptr && input->Modal()) return input;
  }
  return nullptr;
}

// An indicator with parameters {name, min, max, default} (values at their
// defaults) and a formula that compiles.
struct ParamSpec {
  const char *name;
  double min, max, def;
};
inline CZkIndex *MakeIndicator(const char *name, const char *formula, uint32_t flags,
                               std::initializer_list<ParamSpec> params, const char *password = "") {
  auto *index = new CZkIndex;
  std::memcpy(index->name, name, std::min(std::strlen(name), sizeof index->name - 1));
  std::memcpy(index->password, password, std::min(std::strlen(password), sizeof index->password - 1));
  std::snprintf(index->description, sizeof index->description, "%s说明", name);
  for (const ParamSpec &p : params) {
    CZkIndexParam param{};
    std::memcpy(param.name, p.name, std::strlen(p.name));
    param.min = p.min;
    param.max = p.max;
    param.defaultValue = p.def;
    param.reserved = 1;
    param.value = p.def;
    index->AddParam(param);
  }
  EXPECT_TRUE(index->Compile(formula, true)) << name << ": " << index->errorText;
  index->SetUsageText((std::string(name) + "的用法").c_str());
  index->flags |= flags;
  return index;
}

// A program tree with the shipped keys whose Setting.ini may make the user
// the formula administrator.
class FormulaTree : public storetest::SettingsTree {
 public:
  void SetIndexAdmin(bool admin) const {
    std::ofstream out(dir.path + "/cfg/Setting.ini", std::ios::binary | std::ios::trunc);
    out << "[Parameter]\r\nSortTime=30\r\nIndexAdmin=" << (admin ? 1 : 0) << "\r\n" << storetest::kKeySettings;
  }
};

}  // namespace formuladialogs
