// Fixture of the main window's hub, fan-out and subscription tests: the
// records' test tree (markets SH, SHFE, HK and KIND, four blocks), a main
// window made headless, a page of its own and spy panes that record what
// the main window tells them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "frame/main/Mainform.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/views/records/RecordsTree.h"
#include "views/base/Cview.h"
#include "views/page/Mvmain.h"
#include "views/page/PaneNode.h"
#include "views/page/ViewFactory.h"
#include "views/records/ViewKinds.h"
#include "tests/support/FakeMenuHost.h"

namespace framehub {

struct SpyEvent {
  std::string pane;
  int32_t code;
  STKPTR instrument;
  int32_t param;
  int32_t data;
};

// A pane view that records the events the main window gives it and adds
// its instruments to the subscription.
class SpyPane : public TChildView {
 public:
  SpyPane(const PaneViewArgs &args, uint16_t kind, std::vector<SpyEvent> *log)
      : TChildView(args.page, args.node, args.history, args.data, args.attr), log_(log) {
    if (args.attr != nullptr) Attr = *args.attr;
    Attr.Kind = kind;
  }
  std::string name;
  std::vector<std::string> *trace = nullptr;  // gets the name at each event
  std::vector<STKMS> subscribes;
  int afterShows = 0;
  int colours = 0;
  int toggles = 0;

  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override {
    if (log_ != nullptr) log_->push_back({name, code, instrument, param, data});
    if (trace != nullptr) trace->push_back(name);
    return 0;
  }
  void CollectSubscriptions(EArray<STKMS> *list) override {
    for (const STKMS &item : subscribes) list->Add(item);
  }
  void AfterShow() override { ++afterShows; }
  // The names of the changed formulas the main window forwarded.
  std::vector<std::string> formulaNames;
  void WndProc(TMessage &Message) override {
    if (Message.Msg == kMsgIndexFormulaChanged && Message.WParam != 0) {
      const char *text = reinterpret_cast<const char *>(Message.WParam);
      formulaNames.emplace_back(text, strnlen(text, 16));
    }
    TChildView::WndProc(Message);
  }
  void ApplyColors() override { ++colours; }
  void N16Click(TObject *) override {
    ++toggles;
    Attr.ModeFlags ^= 0x08;
  }

 private:
  std::vector<SpyEvent> *log_;
};

class FrameHubTest : public recordstest::RecordsTest, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    RestoredOnce = false;
    PlacementDone = false;
    LastServerClock = 0;
    LastServerBeijingDate = 0;
    for (uint16_t kind : {kViewTrend, kViewKLine, kViewQuoteTable, kViewNews, kViewOptionBoard}) {
      ViewFactory::Instance().Register(kind, [this, kind](const PaneViewArgs &args) {
        auto *pane = new SpyPane(args, kind, &events);
        pane->name = "made" + std::to_string(kind);
        return pane;
      });
    }
    frame = std::make_unique<TMFrame>(nullptr);
    frame->SetMenuHost(host);
    page = new TMultiViewMain(nullptr, kPageBlank, nullptr);
    frame->CurrentPage = page;
    Pump();
  }
  void TearDown() override {
    frame->CurrentPage = nullptr;
    delete page;
    page = nullptr;
    frame.reset();
    Pump();
    for (uint16_t kind : {kViewTrend, kViewKLine, kViewQuoteTable, kViewNews, kViewOptionBoard}) {
      ViewFactory::Instance().Register(kind, nullptr);
    }
    RecordsTest::TearDown();
  }

  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  // A spy pane of the page, ready unless said otherwise.
  SpyPane *AddPane(const char *name, uint16_t kind, bool ready = true) {
    PaneViewArgs args;
    args.page = page;
    auto *pane = new SpyPane(args, kind, &events);
    pane->name = name;
    pane->Ready = ready;
    return pane;
  }

  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(frame->Handle, message, wParam, lParam);
  }

  std::vector<std::string> PanesTold(int32_t code) const {
    std::vector<std::string> out;
    for (const SpyEvent &e : events) {
      if (e.code == code) out.push_back(e.pane);
    }
    return out;
  }

  FakeMenuHost host;  // before the window, which keeps a reference to it
  std::unique_ptr<TMFrame> frame;
  TMultiViewMain *page = nullptr;
  std::vector<SpyEvent> events;
};

}  // namespace framehub
