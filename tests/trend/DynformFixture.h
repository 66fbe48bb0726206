// Intraday chart views on a test page over the synthetic market of the
// model tests, with a distinct colour scheme and a recording main window as
// their host.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/env/ColorFont.h"
#include "market/series/DataAgent.h"
#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "tests/trend/TrendMarket.h"
#include "tests/views/support/RecordingMainFrame.h"
#include "tests/views/support/TestPage.h"
#include "trend/Dynform/Dynform.h"
#include "views/page/ViewFactory.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace dynformtest {

// The main window's stand-in with a chosen average-price item.
class HostFrame : public viewtest::RecordingMainFrame {
 public:
  int32_t TrendAverageItem() const override { return averageItem; }
  int32_t averageItem = 0;
};

// Colour k of the scheme (COLOR(k + 1)): every entry distinct, none black.
inline COLORREF Scheme(int k) { return RGB(20 + k * 3, 210 - k * 2, 40 + k); }

// The messages waiting for a window, taken from its queue in order.
inline std::vector<MSG> TakeMessages(HWND window) {
  std::vector<MSG> taken;
  MSG msg;
  while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) taken.push_back(msg);
  return taken;
}

inline int CountMessages(const std::vector<MSG> &messages, UINT message) {
  int n = 0;
  for (const MSG &m : messages) n += m.message == message ? 1 : 0;
  return n;
}

class DynformTest : public trendtest::TrendMarketTest {
 protected:
  void SetUp() override {
    trendtest::TrendMarketTest::SetUp();
    if (HasFatalFailure()) return;
    std::memcpy(savedColours_, ColorTable, sizeof savedColours_);
    for (int k = 0; k < kColorCount; ++k) ColorTable[k] = static_cast<int32_t>(Scheme(k));
    host = std::make_unique<HostFrame>();
    page = std::make_unique<viewtest::TestPage>(1000, 700);
  }
  void TearDown() override {
    page.reset();
    host.reset();
    FreeDataAgents();
    std::memcpy(ColorTable, savedColours_, sizeof savedColours_);
    trendtest::TrendMarketTest::TearDown();
  }

  // A pane record with the stored pane count (0: none stored) and the side
  // panel hidden.
  static MVCDATA_16 *Record(int32_t paneCount) {
    auto *data = new MVCDATA_16;
    data->TrendPaneCount = paneCount;
    data->InfoVisible = 0;
    return data;
  }

  // A view of the instrument in the test page (which frees it), sized and
  // not yet shown.
  TRendForm *Make(STKPTR instrument, int32_t modeFlags = 0, MVCDATA_16 *data = nullptr, int width = 800,
                  int height = 600) {
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kViewTrend, attr);
    attr.Instrument = instrument;
    attr.ModeFlags = modeFlags;
    PaneViewArgs args;
    args.page = page.get();
    args.attr = &attr;
    args.data = data != nullptr ? data : Record(0);
    auto *view = new TRendForm(args);
    view->SetBounds(0, 0, width, height);
    return view;
  }

  // A shown view: its first show done and the page's queue emptied.
  TRendForm *Shown(STKPTR instrument, int32_t modeFlags = 0, MVCDATA_16 *data = nullptr, int width = 800,
                   int height = 600) {
    TRendForm *view = Make(instrument, modeFlags, data, width, height);
    view->AfterShow();
    TakeMessages(page->Handle);
    return view;
  }

  // A shown view in tick mode.
  TRendForm *ShownInTickMode(STKPTR instrument) {
    TRendForm *view = Shown(instrument);
    view->N16Click(nullptr);
    EXPECT_EQ(view->Attr.ModeFlags & kTrendTickMode, kTrendTickMode);
    return view;
  }

  std::unique_ptr<HostFrame> host;
  std::unique_ptr<viewtest::TestPage> page;

 private:
  int32_t savedColours_[kColorCount];
};

}  // namespace dynformtest
