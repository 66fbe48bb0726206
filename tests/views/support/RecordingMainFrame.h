// A stand-in for the main window's services: it records every call as a
// line of text, and its window records the messages posted to it. While it
// lives it is the process-wide host of the views.
#pragma once

#include <string>
#include <vector>

#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "views/base/MainFrameServices.h"

namespace viewtest {

class RecordingMainFrame : public MainFrameServices {
 public:
  RecordingMainFrame() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "ViewTestMainFrame";
    RegisterClassA(&wc);
    // A hidden 10 by 10 window of the class just registered. The RegisterClassA result is not
    // checked, so a class registered by an earlier instance is reused by name.
    window_ = CreateWindowExA(0, "ViewTestMainFrame", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Stores the object in the window, so the static Proc can find the instance for each message.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Installs this object as the global host and keeps the previous one, which the destructor
    // puts back.
    previous_ = SetMainFrameServices(this);
  }
  ~RecordingMainFrame() override {
    // The previous host is put back before the window goes, so no view reaches this object while
    // it is being destroyed.
    SetMainFrameServices(previous_);
    DestroyWindow(window_);
  }
  // The window and the global host both point at this object, so it can be neither copied nor
  // assigned.
  RecordingMainFrame(const RecordingMainFrame &) = delete;
  RecordingMainFrame &operator=(const RecordingMainFrame &) = delete;

  // The calls, in order, as "Name(arguments)".
  std::vector<std::string> calls;
  // Messages that reached the window.
  std::vector<UINT> messages;
  // The value AutoSavePages returns; tests set it to choose whether pages are saved automatically.
  bool autoSave = false;

  HWND MainWindow() const override { return window_; }
  void ShowViewTools(bool show, int group) override {
    Record("ShowViewTools(" + std::to_string(show) + "," + std::to_string(group) + ")");
  }
  void ShowDrawingToolsItem(bool visible) override {
    Record("ShowDrawingToolsItem(" + std::to_string(visible) + ")");
  }
  void UpdateLineToolBox(bool kLineActive) override {
    Record("UpdateLineToolBox(" + std::to_string(kLineActive) + ")");
  }
  void ReleasePeriodTools() override { Record("ReleasePeriodTools()"); }
  void PressChartModeTool(bool tick) override { Record("PressChartModeTool(" + std::to_string(tick) + ")"); }
  void UncheckLinkItem() override { Record("UncheckLinkItem()"); }
  void NotifyViews(int32_t code, STKPTR instrument, int32_t param, int32_t data) override {
    // Instruments are written through ToInt, so tests can match a call as a single string.
    Record("NotifyViews(" + std::to_string(code) + "," + std::to_string(instrument.ToInt()) + "," +
           std::to_string(param) + "," + std::to_string(data) + ")");
  }
  void SetOrderPanelFromQuote(STKPTR instrument, int announce) override {
    Record("SetOrderPanelFromQuote(" + std::to_string(instrument.ToInt()) + "," + std::to_string(announce) + ")");
  }
  bool AutoSavePages() const override { return autoSave; }
  void ActivateMainWindow() override { Record("ActivateMainWindow()"); }
  void BuildPageMenu(int selection) override { Record("BuildPageMenu(" + std::to_string(selection) + ")"); }
  // Records the codes asked for and fills the first position and order
  // marks with markPositions and markOrders when they are given.
  void CollectChartTradeMarks(const char *exchange, const char *code, const char *shortCode,
                              ChartPositionMark *positions, int positionRoom, ChartOrderMark *orders, int orderRoom,
                              STKPTR instrument) override {
    Record("CollectChartTradeMarks(" + std::string(exchange) + "," + code + "," + shortCode + "," +
           std::to_string(positionRoom) + "," + std::to_string(orderRoom) + "," + std::to_string(instrument.ToInt()) +
           ")");
    // Only the first slot is filled, and only when the caller gives room; null marks leave both
    // arrays untouched.
    if (markPositions != nullptr && positionRoom > 0) positions[0] = *markPositions;
    if (markOrders != nullptr && orderRoom > 0) orders[0] = *markOrders;
  }
  void SetOrderFromChart(STKPTR instrument, double price, int flag) override {
    Record("SetOrderFromChart(" + std::to_string(instrument.ToInt()) + "," + std::to_string(price) + "," +
           std::to_string(flag) + ")");
  }
  void PickOrderButton() override { Record("PickOrderButton()"); }

  const ChartPositionMark *markPositions = nullptr;
  const ChartOrderMark *markOrders = nullptr;

  // How many times the message reached the window.
  int Count(UINT message) const {
    int n = 0;
    for (UINT m : messages) n += m == message ? 1 : 0;
    return n;
  }

 private:
  void Record(std::string call) { calls.push_back(std::move(call)); }

  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = reinterpret_cast<RecordingMainFrame *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Messages sent during CreateWindowExA arrive before the user data is set, so self is null and
    // they are not recorded. Messages below WM_USER are never recorded.
    if (self != nullptr && message >= WM_USER) self->messages.push_back(message);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  MainFrameServices *previous_ = nullptr;
};

// Dispatches every message queued now.
inline void PumpMessages() {
  MSG msg;
  // With a null window and PM_REMOVE, every queued message of this thread is handled. Messages
  // posted while dispatching are handled in the same loop, until the queue is empty.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace viewtest
