// What the main window does for the K-line charts: the tooltip it shows
// over them, placed below the point and kept inside the main window; the
// changed formula's name it hands to every K-line pane and then frees.
#include "core/base/Memory.h"
#include "core/wnd/EToolTip.h"
#include "tests/frame/main/FrameHubFixture.h"

namespace framehub {
namespace {

class ChartToolTipTest : public FrameHubTest {};

TEST_F(ChartToolTipTest, TheTipStaysInsideTheMainWindow) {
  SetWindowPos(frame->Handle, nullptr, 100, 50, 600, 400, SWP_NOZORDER);
  RECT window{};
  GetWindowRect(frame->Handle, &window);
  const char *text = "除权日 2015-05-06\r\n每10股送红利1.00元";
  struct Case {
    const char *what;
    POINT point;  // screen coordinates
    bool left;    // the tip opens left of the point
    bool above;   // the tip opens above the point
  };
  const Case cases[] = {
      {"room on both sides", {window.left + 50, window.top + 50}, false, false},
      {"near the right edge", {window.right - 5, window.top + 50}, true, false},
      {"near the bottom", {window.left + 50, window.bottom - 5}, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    frame->ShowChartToolTip(c.point, text);
    ASSERT_NE(frame->ChartToolTip, nullptr);
    EXPECT_STREQ(frame->ChartToolTip->GetText(), text);
    RECT tip{};
    GetWindowRect(frame->ChartToolTip->GetHandle(), &tip);
    const LONG width = tip.right - tip.left;
    const LONG height = tip.bottom - tip.top;
    ASSERT_GT(width, 0);
    EXPECT_EQ(tip.left, c.left ? c.point.x - width : c.point.x);
    EXPECT_EQ(tip.top, c.above ? c.point.y - height - 22 : c.point.y);
  }
  frame->HideChartToolTip();
  EXPECT_EQ(GetWindowLongA(frame->ChartToolTip->GetHandle(), GWL_STYLE) & WS_VISIBLE, 0);
}

TEST_F(ChartToolTipTest, AChangedFormulaReachesEveryKLinePaneAndIsFreed) {
  SpyPane *first = AddPane("first", kViewKLine);
  SpyPane *trend = AddPane("trend", kViewTrend);
  SpyPane *second = AddPane("second", kViewKLine);
  // The sender's owned copy: all 16 bytes used, no NUL.
  auto *name = static_cast<char *>(MemAlloc(16));
  std::memcpy(name, "ABCDEFGHIJKLMNOP", 16);
  Send(kMsgIndexFormulaChanged, reinterpret_cast<WPARAM>(name), 0);
  EXPECT_EQ(first->formulaNames, std::vector<std::string>{"ABCDEFGHIJKLMNOP"});
  EXPECT_EQ(second->formulaNames, std::vector<std::string>{"ABCDEFGHIJKLMNOP"});
  EXPECT_TRUE(trend->formulaNames.empty());
  // The block is gone: the address sanitizer reports it otherwise as leaked.
}

}  // namespace
}  // namespace framehub
