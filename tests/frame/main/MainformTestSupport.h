// Fixture of the main window's timer and close tests: the records' test
// tree (markets, blocks, display settings), the main window made as the
// program makes it with its timer events connected, the timers on the test
// clock, a page whose panes record the notices they get, and message boxes
// answered by a recorder.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "frame/main/Mainform.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Timer.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/views/records/RecordsTree.h"
#include "views/base/Mvchild.h"
#include "views/base/ViewEventCode.h"
#include "views/page/Mvmain.h"
#include "views/page/PaneNode.h"
#include "views/page/ViewFactory.h"
#include "views/records/ViewKinds.h"

namespace mainformtest {

// A pane that records the refresh notices it gets: (param) of code 8.
class SpyPane : public TMultiViewChild {
 public:
  SpyPane(const PaneViewArgs &args, uint16_t kind) : TMultiViewChild(args.page, args.node, args.history, args.data) {
    Attr.Kind = kind;
  }
  std::vector<int32_t> refreshes;
  int pagingKeyClears = 0;
  int32_t NotifyEvent(int32_t code, STKPTR, int32_t param, int32_t) override {
    if (code == 8) refreshes.push_back(param);
    return 0;
  }
  int Count(int32_t param) const {
    int n = 0;
    for (int32_t p : refreshes) n += p == param ? 1 : 0;
    return n;
  }
};

// The main window with the messages of the program's range recorded.
class RecordingFrame : public TMFrame {
 public:
  explicit RecordingFrame(TComponent *owner) : TMFrame(owner) {}
  std::vector<std::pair<UINT, WPARAM>> messages;
  int Count(UINT message) const {
    int n = 0;
    for (const auto &m : messages) n += m.first == message ? 1 : 0;
    return n;
  }
  void WndProc(TMessage &Message) override {
    if (Message.Msg >= WM_USER) messages.emplace_back(Message.Msg, Message.WParam);
    TMFrame::WndProc(Message);
  }
};

inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

class FrameTest : public recordstest::RecordsTest, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    for (uint16_t kind : {kViewTrend, kViewKLine, kViewQuoteTable}) {
      ViewFactory::Instance().Register(kind, [kind](const PaneViewArgs &args) { return new SpyPane(args, kind); });
    }
    SetTestClock(true);
    Application->CreateForm(frame);
    frame->SetMenuHost(host);
    frame->ConnectTimerEvents();
  }
  void TearDown() override {
    if (frame->CurrentPage != nullptr) {
      delete frame->CurrentPage;
      frame->CurrentPage = nullptr;
    }
    Pump();
    delete frame;
    frame = nullptr;
    Pump();
    SetTestClock(false);
    for (uint16_t kind : {kViewTrend, kViewKLine, kViewQuoteTable}) ViewFactory::Instance().Register(kind, nullptr);
    RecordsTest::TearDown();
  }

  // Moves the clock on and lets the due timers fire.
  static void Advance(DWORD ms) {
    AdvanceTestClock(ms);
    Pump();
  }
  // Seconds of the one-second timer.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) Advance(1000);
  }

  // A page of a blank pane and one ready pane of each kind, in this order.
  std::vector<SpyPane *> OpenPage(std::initializer_list<uint16_t> kinds, const char *name = nullptr) {
    frame->SetBounds(0, 0, 800, 600);
    frame->OnCreate = nullptr;  // no start-up sequence: no login dialog
    frame->Show();
    frame->CurrentPage = new TMultiViewMain(nullptr, kPageBlank, name);
    std::vector<SpyPane *> panes;
    TMultiViewChild *blank = frame->CurrentPage->Panes.GetAt(0);
    for (uint16_t kind : kinds) {
      VIEW_ATTR_15 attr{};
      attr.Kind = kind;
      TMultiViewChild *made = frame->CurrentPage->SplitPane(blank->Node, attr, 0.5f, 1);
      panes.push_back(static_cast<SpyPane *>(made));
    }
    Pump();
    for (int i = 0; i < frame->CurrentPage->Panes.GetCount(); ++i) frame->CurrentPage->Panes.GetAt(i)->Ready = true;
    return panes;
  }

  FakeMenuHost host;
  RecordingFrame *frame = nullptr;
};

}  // namespace mainformtest
