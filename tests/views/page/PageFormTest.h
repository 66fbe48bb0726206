// Fixture of the page tests: the records' test tree (markets, blocks,
// display settings) with a skin's border colours, an MDI main form that
// hosts the page and records the messages posted to it, the main window's
// services answered by a recording stand-in, and helpers that drive the
// page with real mouse messages and pane commands.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/env/ColorFont.h"
#include "core/base/WindowMessages.h"
#include "platform/user/Input.h"
#include "platform/vcl/Forms.h"
#include "tests/views/page/PaneTestSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/views/records/RecordsTree.h"
#include "tests/views/support/RecordingMainFrame.h"
#include "views/base/Mvchild.h"
#include "views/page/Mvmain.h"
#include "views/page/PaneNode.h"
#include "views/page/ViewFactory.h"

namespace pagetest {

// The skin's border colours and the scheme's background.
inline constexpr COLORREF kActiveBorder = RGB(250, 20, 30);
inline constexpr COLORREF kBorder = RGB(20, 200, 40);
inline constexpr COLORREF kInnerBorder = RGB(40, 50, 220);
inline constexpr COLORREF kBackground = RGB(10, 10, 10);

// The main window as the page meets it: an MDI form that keeps the
// messages of the program's range posted to it.
class THostFrame : public TForm {
 public:
  explicit THostFrame(TComponent *owner) : TForm(owner) {
    BorderStyle = bsNone;
    FormStyle = fsMDIForm;
  }
  std::vector<UINT> messages;
  int Count(UINT message) const {
    int n = 0;
    for (UINT m : messages) n += m == message ? 1 : 0;
    return n;
  }
  void WndProc(TMessage &Message) override {
    if (Message.Msg >= WM_USER) messages.push_back(Message.Msg);
    TForm::WndProc(Message);
  }
};

// The recording services with the host form as the main window.
class HostServices : public viewtest::RecordingMainFrame {
 public:
  explicit HostServices(HWND main) : main_(main) {}
  HWND MainWindow() const override { return main_; }

 private:
  HWND main_;
};

class PageFormTest : public recordstest::RecordsTest, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    tree.Write("Zenk/bin/skin/1/1/skin.ini", "[Color]\r\nActiveSubWndBorder=" + std::to_string(kActiveBorder) +
                                                 "\r\nSubWndBorder=" + std::to_string(kBorder) +
                                                 "\r\nSubWndBorderInner=" + std::to_string(kInnerBorder) + "\r\n");
    savedBackground_ = ColorTable[0];
    ColorTable[0] = static_cast<int32_t>(kBackground);
    ResetSimulatedInput();
    ViewIdCounter = 1;
    Application->CreateForm(host);
    ASSERT_EQ(Application->MainForm, host);
    services = std::make_unique<HostServices>(host->Handle());
  }
  void TearDown() override {
    delete page;
    page = nullptr;
    Pump();
    services.reset();
    delete host;
    host = nullptr;
    Pump();
    ColorTable[0] = savedBackground_;
    ResetSimulatedInput();
    RecordsTest::TearDown();
  }

  // A page of the type with a client area of width x height.
  TMultiViewMain *Open(int type, int width, int height, const char *name = nullptr) {
    host->SetBounds(0, 0, width, height);
    host->Show();
    page = new TMultiViewMain(nullptr, type, name);
    Pump();
    return page;
  }
  // A new page of one blank pane.
  TMultiViewMain *OpenBlank(int width, int height) { return Open(kPageBlank, width, height); }

  static void Pump() { viewtest::PumpMessages(); }

  // Posts a pane command for the view and handles it.
  void Command(UINT message, TMultiViewChild *view, WPARAM wParam = 0) {
    PostMessageA(page->Handle(), message, wParam, reinterpret_cast<LPARAM>(view));
    Pump();
  }

  // The mouse on the page: press, moves and release at client points.
  void Press(int x, int y) {
    SimulateMouseButton(page->Handle(), WM_LBUTTONDOWN, x, y);
    Pump();
  }
  void MoveTo(int x, int y) {
    SimulateMouseMove(page->Handle(), x, y);
    Pump();
  }
  void Release(int x, int y) {
    SimulateMouseButton(page->Handle(), WM_LBUTTONUP, x, y);
    Pump();
  }
  void Drag(int fromX, int fromY, int toX, int toY) {
    Press(fromX, fromY);
    MoveTo(toX, toY);
    Release(toX, toY);
  }

  // The view's window rectangle in the page's client coordinates.
  RECT ViewRect(TMultiViewChild *view) const {
    RECT r{};
    GetWindowRect(view->Handle(), &r);
    POINT a{r.left, r.top};
    POINT b{r.right, r.bottom};
    ::ScreenToClient(page->Handle(), &a);
    ::ScreenToClient(page->Handle(), &b);
    return RECT{a.x, a.y, b.x, b.y};
  }
  // The views of the page's tree, in pre-order.
  std::vector<TMultiViewChild *> TreeViews() const {
    std::vector<TMultiViewChild *> out;
    Collect(page->Root, out);
    return out;
  }

  THostFrame *host = nullptr;
  std::unique_ptr<HostServices> services;
  TMultiViewMain *page = nullptr;

 private:
  static void Collect(const PaneNode *node, std::vector<TMultiViewChild *> &out) {
    if (node == nullptr) return;
    if (node->View != nullptr) out.push_back(node->View);
    Collect(node->First, out);
    Collect(node->Second, out);
  }

  int32_t savedBackground_ = 0;
};

// One comparison of rectangles for all the page tests.
using pane_test::SameRect;

inline std::string Text(const RECT &r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

}  // namespace pagetest
