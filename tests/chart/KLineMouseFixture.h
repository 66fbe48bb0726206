// Shown K-line charts with day bars for the mouse and drawing tests: a host
// that plays the drawing palette, a scripted answer to the chart's pop-up
// menus, and the pointer confinement read back in client coordinates.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chart/Techfm/TechfmGeometry.h"
#include "core/base/Memory.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/User32.h"
#include "tests/chart/techfm/TechFormFixture.h"

namespace klinemouse {

// The main window with a drawing palette: its chosen tool, and each time
// the chart raised the tool's button.
class PaletteHost : public techfmtest::HostFrame {
 public:
  bool HasLineToolBox() const override { return paletteOpen; }
  int32_t ChosenLineTool() const override { return tool; }
  void ReleaseLineTool() override {
    ++releases;
    tool = -1;
  }
  bool paletteOpen = true;
  int32_t tool = -1;
  int releases = 0;
};

// Answers every pop-up menu with one key (an accelerator letter or Escape)
// while in scope, keeping the captions of each menu shown.
class MenuAnswer {
 public:
  explicit MenuAnswer(UINT key) {
    Key() = key;
    Menus().clear();
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
  }
  ~MenuAnswer() { UnhookWindowsHookEx(hook_); }
  MenuAnswer(const MenuAnswer &) = delete;
  MenuAnswer &operator=(const MenuAnswer &) = delete;

  static std::vector<std::vector<std::string>> &Menus() {
    static std::vector<std::vector<std::string>> menus;
    return menus;
  }

 private:
  static UINT &Key() {
    static UINT key = VK_ESCAPE;
    return key;
  }
  static LRESULT Hook(int code, WPARAM w, LPARAM l) {
    auto *cwp = reinterpret_cast<CWPSTRUCT *>(l);
    if (code == HC_ACTION && cwp->message == WM_INITMENUPOPUP) {
      auto *menu = reinterpret_cast<HMENU>(cwp->wParam);
      std::vector<std::string> captions;
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        captions.emplace_back(text);
      }
      Menus().push_back(captions);
    }
    if (code == HC_ACTION && cwp->message == WM_ENTERIDLE && cwp->wParam == MSGF_MENU) {
      SimulateKeyDown(Key());
      SimulateKeyUp(Key());
      PostMessageA(cwp->hwnd, WM_NULL, 0, 0);
    }
    return CallNextHookEx(nullptr, code, w, l);
  }

  HHOOK hook_ = nullptr;
};

class KLineMouseTest : public techfmtest::TechFormTest {
 protected:
  void SetUp() override {
    techfmtest::TechFormTest::SetUp();
    host.reset();
    auto palette = std::make_unique<PaletteHost>();
    palette_ = palette.get();
    host = std::move(palette);
    ClipCursor(nullptr);
  }
  void TearDown() override {
    ClipCursor(nullptr);
    ResetSimulatedInput();
    techfmtest::TechFormTest::TearDown();
  }

  PaletteHost &Palette() { return *palette_; }

  // A shown chart of the futures instrument with the panes named, n day
  // bars from 2015-03-02 on (bar i from 10.00 + i to 10.50 + i) and its
  // main indicator calculated.
  // No drawings are kept from an earlier chart of the instrument.
  TTechForm *Chart(std::vector<const char *> names, uint32_t n, int width = 800, int height = 600) {
    std::filesystem::remove(tree.Path("ZenkUser/linerec.dat"));
    TTechForm *chart = Make(Record(static_cast<int>(names.size()), names), H(1, 1), width, height);
    chart->AfterShow();
    GiveBars(chart, n);
    if (chart->PaneIndex[0] != nullptr && n != 0) {
      chart->PaneIndex[0]->Calculate(nullptr, chart->SeriesCode, 0, 0, chart->Attr.Instrument.GetNameRecord(),
                                     chart->Bars, chart->BarCount, true, false);
    }
    chart->PaintTechChart();
    chart->UpdateLineContexts();
    return chart;
  }

  static void GiveBars(TTechForm *chart, uint32_t n) {
    MemFree(chart->Bars);
    MemFree(chart->TimeAxis);
    chart->Bars = static_cast<KLineRecord *>(MemAlloc(sizeof(KLineRecord) * (n == 0 ? 1 : n)));
    chart->TimeAxis = static_cast<uint32_t *>(MemAlloc(sizeof(uint32_t) * (n == 0 ? 1 : n)));
    PackedMinuteStamp day = PackedMinuteStamp::Make(2015, 3, 2);
    for (uint32_t i = 0; i < n; ++i) {
      KLineRecord &k = chart->Bars[i];
      k = KLineRecord{};
      k.time = day;
      k.open = static_cast<int32_t>(1000 + 100 * i);
      k.close = k.open + 50;
      k.low = k.open - 20;
      k.high = k.close + 20;
      k.volume = 100;
      chart->TimeAxis[i] = day.value;
      day.NextDay();
    }
    chart->BarCount = n;
    chart->TimeAxisCount = n;
  }

  // The pointer confinement in the chart's client coordinates; the whole
  // screen when there is none.
  static RECT ClipInClient(const TTechForm *chart) {
    RECT r{};
    GetClipCursor(&r);
    const POINT origin = chart->ClientToScreen(POINT{0, 0});
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
  }
  static bool Confined() {
    RECT now{};
    GetClipCursor(&now);
    ClipCursor(nullptr);
    RECT screen{};
    GetClipCursor(&screen);
    ClipCursor(&now);
    return now.left != screen.left || now.top != screen.top || now.right != screen.right ||
           now.bottom != screen.bottom;
  }

  // Input as the form's events deliver it: the left button held or not.
  static TShiftState Held() { return TShiftState() << ssLeft; }
  static void Press(TTechForm *chart, int x, int y) { chart->FormMouseDown(chart, mbLeft, TShiftState() << ssLeft, x, y); }
  static void Drag(TTechForm *chart, int x, int y) { chart->FormMouseMove(chart, Held(), x, y); }
  static void Move(TTechForm *chart, int x, int y) { chart->FormMouseMove(chart, TShiftState(), x, y); }
  static void Release(TTechForm *chart, int x, int y) { chart->FormMouseUp(chart, mbLeft, TShiftState(), x, y); }

 private:
  PaletteHost *palette_ = nullptr;
};

}  // namespace klinemouse
