// The intraday chart in the main window: the view factory builds it for its
// kind, the page's tick and minute commands switch it (a date with the
// minute command shows that day), the page commands open its pages, and the
// display options reach it.
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "trend/Dynform/Dynform.h"

namespace trendwiring {

class TrendWiring : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    RegisterTrendFormView();
  }

  TRendForm *SwitchToTrend() {
    VIEW_ATTR_15 attr = AttrOf(kViewTrend, STKPTR(recordstest::kSHFE, 1));
    TMultiViewChild *made = page->CreatePaneView(page->ActivePane->Node, attr, false, 1, false);
    made->Activate();
    Pump();
    return dynamic_cast<TRendForm *>(made);
  }
};

TEST_F(TrendWiring, ThePagesTickAndMinuteCommandsSwitchTheViewAndADateShowsThatDay) {
  TRendForm *view = SwitchToTrend();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Attr.ModeFlags & kTrendTickMode, 0);
  PostMessageA(page->Handle, kMsgPaneTickChart, 0, reinterpret_cast<LPARAM>(view));
  Pump();
  EXPECT_EQ(page->ActivePane, view) << "switched in place";
  EXPECT_EQ(view->Attr.ModeFlags & kTrendTickMode, kTrendTickMode);
  const PackedMinuteStamp day = PackedMinuteStamp::Make(2020, 6, 10);  // a Wednesday
  PostMessageA(page->Handle, kMsgPaneMinuteChart, day.value, reinterpret_cast<LPARAM>(view));
  Pump();
  EXPECT_EQ(view->Attr.ModeFlags & kTrendTickMode, 0);
  ASSERT_EQ(view->Trend.DayCount(), 1);
  const CTickData &shown = *view->Trend.Day(0);
  EXPECT_TRUE(shown.IsHistory());
  EXPECT_EQ(shown.Date().year * 10000 + shown.Date().month * 100 + shown.Date().day, 20200610);
}

// F1 and F2 (commands 28 to 31) open the active chart's tick-detail and
// price-volume pages; another view command (66, the info window) leaves the
// page as it is.
TEST_F(TrendWiring, ThePageCommandsOpenTheActiveChartsPages) {
  TRendForm *view = SwitchToTrend();
  ASSERT_NE(view, nullptr);
  const struct {
    uint8_t code;
    int32_t page;
  } steps[] = {{28, kTrendTickPage}, {31, kTrendPricePage}, {66, kTrendPricePage}};
  for (const auto &step : steps) {
    frame->ExecuteCommand(step.code);
    Pump();
    EXPECT_EQ(view->Attr.ModeFlags & (kTrendTickPage | kTrendPricePage), step.page) << int(step.code);
  }
}

TEST_F(TrendWiring, TheDisplayOptionsReachTheView) {
  TRendForm *view = SwitchToTrend();
  ASSERT_NE(view, nullptr);
  ConfigureMgr::Instance()->SetInt(6, "UI", "Property", 0x04);
  SendMessageA(frame->Handle, kMsgDisplayOptionsChanged, 0, 0);
  EXPECT_EQ(view->Attr.Property, 0x04);
  EXPECT_EQ(view->Panel1->Align, alLeft);
  ConfigureMgr::Instance()->SetInt(6, "UI", "Property", 0);
}

}  // namespace trendwiring
