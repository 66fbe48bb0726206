// A main window made headless in a throw-away program tree, with every seam
// of the later parts recording its call, the message boxes caught and the
// login dialog answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "core/env/UtilData.h"
#include "frame/main/Mainform.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "options/calc/CalcCenter.h"
#include "options/datacenter/DataCenter.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/ProgramTree.h"
#include "views/helpers/ViewFlags.h"

namespace mainformtest {

struct Box {
  std::string text;
  std::string title;
  UINT type;
};

class MainformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserFolder("..\\..\\ZenkUser\\");
    GetMarketLoadHooks() = MarketLoadHooks{};
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *title, UINT type) {
      boxes.push_back({text != nullptr ? text : "", title != nullptr ? title : "", type});
      return IDNO;
    });
    savedMode_ = OnlineSrvMode;
  }

  void TearDown() override {
    frame.reset();
    ClearMarketTables();
    DataCenter::FreeInstance();
    CalcCenter::FreeInstance();
    GetMarketLoadHooks() = MarketLoadHooks{};
    SetMessageBoxSink(previousSink_);
    OnlineSrvMode = savedMode_;
    KeyRouterPaused = false;
    ModalDialogOpen = false;
    SetUserFolder(nullptr);
  }

  // The main window with every seam recording; the login dialog answers
  // `dialogResult`.
  void MakeFrame(int dialogResult = 1) {
    frame = std::make_unique<RecordingFrame>(calls);
    frame->SetMenuHost(host);
    host.login = [this, dialogResult](TMFrame &, bool relogin) {
      calls.push_back(std::string("login ") + (relogin ? "relogin" : "first") +
                      (KeyRouterPaused && ModalDialogOpen ? " paused" : ""));
      clientsBusyInLogin = frame->ClientsBusy();
      return dialogResult;
    };
  }

  // How many boxes showed that text.
  int BoxCount(const std::string &text) const {
    int n = 0;
    for (const Box &b : boxes) n += b.text == text ? 1 : 0;
    return n;
  }
  // The first box with that text, or null.
  const Box *FindBox(const std::string &text) const {
    for (const Box &b : boxes)
      if (b.text == text) return &b;
    return nullptr;
  }
  // Whether a box asked a question.
  bool Asked() const {
    for (const Box &b : boxes)
      if ((b.type & MB_TYPEMASK) == MB_YESNO) return true;
    return false;
  }

  // Whether a message with that number waits for the main window; takes it.
  bool TakePosted(UINT message) {
    MSG msg;
    return PeekMessageA(&msg, frame->Handle, message, message, PM_REMOVE) != 0;
  }

  ProgramTree tree;
  // Declared before the window, which keeps a reference to it.
  FakeMenuHost host;
  // The main window whose start-up steps in its own sections are recorded
  // instead of run.
  class RecordingFrame : public TMFrame {
   public:
    explicit RecordingFrame(std::vector<std::string> &calls) : TMFrame(nullptr), calls_(calls) {}
    void CreateKeyboardWizard() override { calls_.push_back("createKeyboardWizard"); }
    void ApplyHelpMenuSettings() override { calls_.push_back("applyHelpMenuSettings"); }
    void BuildTradingProgramMenu() override { calls_.push_back("buildTradingProgramMenu"); }
    void AddUserMarketMenus(TMenuItem *) override { calls_.push_back("addUserMarketMenus"); }
    void BuildUserBlockMenu() override { calls_.push_back("buildUserBlockMenu"); }
    void BuildPageMenu(int selection) override { calls_.push_back("buildPageMenu " + std::to_string(selection)); }
    void InstallKeyRouter() override { calls_.push_back("installKeyRouter"); }
    void PlaceQuoteStrip() override { calls_.push_back("layoutQuoteStrip"); }
    void BuildConfiguredWebMenu(TMenuItem *, int n) override { calls_.push_back("buildWebMenu " + std::to_string(n)); }
    void CreateAlarm() override { calls_.push_back("createAlarm"); }

   private:
    std::vector<std::string> &calls_;
  };

  std::vector<std::string> calls;
  std::unique_ptr<TMFrame> frame;
  // Whether the one-second timer left the clients alone while the dialog was up.
  bool clientsBusyInLogin = false;
  std::vector<Box> boxes;

 private:
  MessageBoxSink previousSink_;
  int32_t savedMode_ = 3;
};

}  // namespace mainformtest
