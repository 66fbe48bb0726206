// Fixture of the main-window tests: the records' test tree (markets,
// blocks, display settings), the main window made headless as the
// application's main form, a page whose panes are spy views built through
// the view factory, the hot keys at their defaults, and every message box
// recorded. The spies record what the window tells them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "core/env/CycleOrder.h"
#include "core/env/HotKey.h"
#include "frame/main/Mainform.h"
#include "tests/frame/main/FakeViewHost.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/views/records/RecordsTree.h"
#include "views/base/Cview.h"
#include "views/base/EventAttr.h"
#include "views/helpers/ViewFlags.h"
#include "views/page/Mvmain.h"
#include "views/page/PaneNode.h"
#include "views/page/PaneTree.h"
#include "views/page/ViewFactory.h"
#include "views/page/ViewHistory.h"
#include "views/pageindex/PageTable.h"
#include "views/records/BrowseListTable.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace frametest {

// What a spy pane was told.
struct SpyEvent {
  int32_t code;
  STKPTR instrument;
  int32_t param;
  bool withAttr;    // attributes came with the event
  int32_t period;   // their Period
  uint32_t list;    // their browse list
};

class SpyView : public TChildView {
 public:
  SpyView(const PaneViewArgs &args, uint16_t kind, std::vector<SpyView *> *captionLog)
      : TChildView(args.page, args.node, args.history, args.data, args.attr), captionLog_(captionLog) {
    if (args.attr != nullptr) {
      Attr = *args.attr;
    } else {
      DefaultViewAttr(kind, Attr);
    }
    Attr.Kind = kind;
  }
  ~SpyView() override { ReleaseList(); }

  std::vector<SpyEvent> events;
  int toggles = 0;
  // The rows of a quote table and its grid row (the header is row 0).
  std::vector<STKPTR> rows;
  int32_t gridRow = 1;

  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override {
    const VIEW_ATTR_15 *with = EventAttr(data);
    events.push_back({code, instrument, param, with != nullptr, with != nullptr ? with->Period : 0,
                      with != nullptr ? with->BrowseListRef() : 0});
    if (code == 1) {
      Attr.Instrument = instrument;
      Attr.CurrentBlock = param;
      if (with != nullptr && with->BrowseListRef() != 0 && HoldsBrowseListKind(Attr.Kind)) {
        ReleaseList();
        Attr.SetBrowseListRef(with->BrowseListRef());
        Attr.SetBrowsePos(with->BrowsePos());
      }
    }
    return 0;
  }
  void N16Click(TObject *) override {
    ++toggles;
    Attr.ModeFlags ^= viewhistory::kTickMode;
  }
  void BrowseRows(std::vector<STKPTR> &out, int32_t &current) override {
    out = rows;
    current = gridRow;
  }
  void UpdateMenuCaptions() override {
    if (captionLog_ != nullptr) captionLog_->push_back(this);
  }

 private:
  void ReleaseList() {
    if (HoldsBrowseListKind(Attr.Kind) && Attr.BrowseListRef() != 0) BrowseListTable::Instance().Release(Attr.BrowseListRef());
    Attr.SetBrowseListRef(0);
  }
  std::vector<SpyView *> *captionLog_;
};

// The main window with the messages of the program's range it was sent or
// queued recorded.
class TTestFrame : public TMFrame {
 public:
  explicit TTestFrame(TComponent *owner) : TMFrame(owner) {}
  // Recorders a test may put in place of the window's own steps; empty:
  // the window's own.
  std::function<void()> userBlockMenu;
  std::function<void(TToolButton *)> toolButton;
  void BuildUserBlockMenu() override { userBlockMenu ? userBlockMenu() : TMFrame::BuildUserBlockMenu(); }
  void ToolButtonClick(TToolButton *button) override {
    toolButton ? toolButton(button) : TMFrame::ToolButtonClick(button);
  }
  struct Note {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Note> notes;
  void WndProc(TMessage &Message) override {
    if (Message.Msg >= WM_USER) notes.push_back({Message.Msg, Message.WParam, Message.LParam});
    TMFrame::WndProc(Message);
  }
  int Count(UINT message) const {
    int n = 0;
    for (const Note &note : notes) n += note.message == message ? 1 : 0;
    return n;
  }
};

// A queued message taken off the queue before it was handled.
struct Queued {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

inline constexpr uint16_t kSpyKinds[] = {kViewTrend, kViewKLine,  kViewRanking,     kViewQuoteTable,
                                         kViewNews,  kViewF10,    kViewOptionBoard};

class FrameTest : public recordstest::RecordsTest, protected dialogtest::MessageBoxRecorder, public ViewHostLog {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    // Outside F10 documents for the stock market (1000); the list is read
    // once for the run, so every test has the same.
    tree.Write("Zenk/cfg/usersetting.ini", "[MktID]\r\nMarketId=1000\r\n");
    ResetSimulatedInput();
    KeyRouterPaused = false;
    ModalDialogOpen = false;
    LoadHotKeys();
    for (uint16_t kind : kSpyKinds) {
      ViewFactory::Instance().Register(kind, [kind, this](const PaneViewArgs &args) {
        return new SpyView(args, kind, &captionLog);
      });
    }
    Application->CreateForm(frame);
    frame->SetMenuHost(host);
    ASSERT_EQ(Application->MainForm, frame);
    frame->SetBounds(0, 0, 1200, 800);
    frame->OnCreate = nullptr;  // no start-up sequence: no login dialog
    frame->Show();
    page = new TMultiViewMain(nullptr, kPageBlank, nullptr);
    frame->CurrentPage = page;
    Pump();
  }
  void TearDown() override {
    frame->SetViewHost(nullptr);
    views.reset();
    frame->CurrentPage = nullptr;
    delete page;
    page = nullptr;
    Pump();
    delete frame;
    frame = nullptr;
    Pump();
    for (uint16_t kind : kSpyKinds) ViewFactory::Instance().Register(kind, nullptr);
    ThePageTable().Clear();
    KeyRouterPaused = false;
    ModalDialogOpen = false;
    ResetSimulatedInput();
    RecordsTest::TearDown();
  }

  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // Takes every queued message off the queue without handling it.
  static std::vector<Queued> TakeQueued() {
    std::vector<Queued> out;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) out.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam});
    return out;
  }
  static int CountQueued(const std::vector<Queued> &queued, HWND window, UINT message) {
    int n = 0;
    for (const Queued &p : queued) n += p.window == window && p.message == message ? 1 : 0;
    return n;
  }

  static VIEW_ATTR_15 AttrOf(uint16_t kind, STKPTR instrument) {
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kind, attr);
    attr.Kind = kind;
    attr.Instrument = instrument;
    return attr;
  }
  // The page's panes, left to right: the first replaces the blank pane,
  // each further one is cut off the last. The first is the active pane.
  std::vector<SpyView *> Panes(const std::vector<uint16_t> &kinds, STKPTR instrument = STKPTR(recordstest::kSH, 1)) {
    std::vector<SpyView *> out;
    TMultiViewChild *last = page->ActivePane;
    for (size_t i = 0; i < kinds.size(); ++i) {
      VIEW_ATTR_15 attr = AttrOf(kinds[i], instrument);
      TMultiViewChild *made = i == 0 ? page->CreatePaneView(last->Node, attr, false, 1, false)
                                     : page->SplitPane(last->Node, attr, 0.5f, panes::kCutVertical);
      out.push_back(dynamic_cast<SpyView *>(made));
      EXPECT_NE(out.back(), nullptr) << "kind " << kinds[i];
      last = made;
    }
    if (!out.empty() && out[0] != nullptr) out[0]->Activate();
    Pump();
    return out;
  }
  // A spy that shows another kind than its class (a kind without a view
  // class of its own).
  static void Pretend(SpyView *view, uint16_t kind) { view->Attr.Kind = kind; }

  // Every seam of the commands and the router, and the fake view host,
  // write a line here.
  void LogSeams() {
    views = std::make_unique<FakeViewHost>(*frame, *this);
    frame->SetViewHost(views.get());
    host.open = [this](const char *target) {
      Log(std::string("open ") + target);
      return openResult;
    };
    frame->userBlockMenu = [this] { Log("user block menu"); };
  }
  // The main window's own handlers behind the frame commands, seen where
  // they act: the click events of the menu items they run, the page
  // cycle's step (a table of three entries of the page on screen, so no
  // page is loaded; see Seen) and the outside trading program's start
  // through the host.
  void LogFrameCommands() {
    const std::pair<TMenuItem *, const char *> items[] = {{frame->N55, "frame 58"}, {frame->N22, "frame 62"},
                                                          {frame->S1, "frame 81"},  {frame->MenuItem95, "full screen"},
                                                          {frame->Y1, "cycle settings"}};
    for (const auto &[item, line] : items) item->OnClick = [this, line = std::string(line)](TObject *) { Log(line); };
    const char *kCyclePage = "..\\..\\ZenkUser\\cycle.ppg";
    ThePageTable().Clear();
    for (int i = 0; i < 3; ++i) ThePageTable().Append("cycle", kCyclePage);
    page->PageName = kCyclePage;
    frame->PendingPage() = -1;
    tree.Write("Zenk/cfg/Trading.ini", "[CONSIGN]\r\nName0=order\r\nExe0=order.exe\r\nName1=order\r\nExe1=order.exe\r\n");
    tree.Write("Zenk/bin/order", "#!/bin/sh\n");
    std::filesystem::permissions(tree.Path("Zenk/bin/order"), std::filesystem::perms(0755));
    frame->CompanionFolder = tree.Path("Zenk/bin").string();
    host.start = [this](const std::string &, const std::vector<std::string> &, const std::string &, DWORD *) {
      Log("frame 83");
      return true;
    };
  }
  // The log, with the page cycle's step when one was taken since the last
  // call (the pending page of the three-entry table: 1 forward, 2 back).
  std::vector<std::string> Seen() {
    std::vector<std::string> out = log;
    if (frame->PendingPage() == 1) out.push_back("page forward");
    if (frame->PendingPage() == 2) out.push_back("page backward");
    frame->PendingPage() = -1;
    return out;
  }
  void Log(const std::string &line, TMultiViewChild *pane = nullptr) override {
    std::string text = line;
    for (size_t i = 0; pane != nullptr && i < named.size(); ++i)
      if (named[i] == pane) text += " #" + std::to_string(i);
    log.push_back(text);
  }

  FakeMenuHost host;
  TTestFrame *frame = nullptr;
  TMultiViewMain *page = nullptr;
  // The panes the log names by their place ("#1").
  std::vector<SpyView *> named;
  std::vector<std::string> log;
  // The whole fake view host of LogSeams (null before).
  std::unique_ptr<FakeViewHost> views;
  intptr_t openResult = 42;
  std::vector<SpyView *> captionLog;
};

}  // namespace frametest
