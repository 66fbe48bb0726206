// The test menu's two bar switches as a bar agent sees them: the main
// window's marks of "K线根数折半" and "K线仅历史数据" read at every build.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/env/UserFolder.h"
#include "frame/main/Mainform.h"
#include "market/series/StoreFiles.h"
#include "platform/user/MessageBox.h"
#include "tests/market/series/AgentTree.h"

namespace testmenuagenttest {
namespace {

using agenttest::Point;
using seriestest::Bar;
using seriestest::Day;

class TestMenuAgent : public agenttest::AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    SetUserFolder("..\\..\\ZenkUser\\");
    previousSink_ = SetMessageBoxSink([](HWND, const char *, const char *, UINT) { return IDNO; });
    // Today's trend up to 09:02 with the market at 10:30: 76 one-minute
    // bars today; yesterday's last three in the file.
    WriteTrend({Point(1000, 2, 20, 998, 1001, 997), Point(1002, 5, 50, 1000, 1003, 999), Point(1001, 7, 70)});
    const std::vector<KLineRecord> yesterday = {Bar(Day(2015, 5, 11, 14, 58), 990), Bar(Day(2015, 5, 11, 14, 59), 991),
                                                Bar(Day(2015, 5, 11, 15, 0), 992)};
    const std::vector<WireBar> wire = seriestest::ToWire(yesterday);
    ASSERT_TRUE(MergeKLineBars(BarFilePath(*store, "cu1509", kBarFileMin1).c_str(), wire.data(), kCycleMin1,
                               static_cast<int32_t>(wire.size()), store));
    frame_ = std::make_unique<TMFrame>(nullptr);
  }
  void TearDown() override {
    FreeDataAgents();
    frame_.reset();
    SetMessageBoxSink(previousSink_);
    SetUserFolder(nullptr);
    AgentTest::TearDown();
  }

  size_t MinuteBars() {
    FreeDataAgents();
    const int32_t i = AttachDataAgent(copper, kSeriesMinuteBars, 1, FakeWindow(1), kAttachWindow);
    return Series<KLineRecord>(i).size();
  }

  static void Click(TMenuItem *item) { item->OnClick(item); }

  std::unique_ptr<TMFrame> frame_;

 private:
  MessageBoxSink previousSink_;
};

TEST_F(TestMenuAgent, BarSwitchesReachTheAgents) {
  struct Step {
    TMenuItem *TMFrame::*click;
    size_t bars;
  };
  const Step steps[] = {
      {nullptr, 79},          // 3 from the file, 76 today
      {&TMFrame::T2, 3},      // history only
      {&TMFrame::KH1, 1},     // and halved, rounded down
      {&TMFrame::T2, 39},     // halved: the first half of 79
      {&TMFrame::KH1, 79},
  };
  for (const Step &s : steps) {
    if (s.click != nullptr) Click(frame_.get()->*s.click);
    EXPECT_EQ(MinuteBars(), s.bars) << (s.click != nullptr ? std::string((frame_.get()->*s.click)->Name) : "");
  }
  // The first half stays.
  Click(frame_->KH1);
  FreeDataAgents();
  const int32_t i = AttachDataAgent(copper, kSeriesMinuteBars, 1, FakeWindow(1), kAttachWindow);
  const std::vector<KLineRecord> half = Series<KLineRecord>(i);
  ASSERT_EQ(half.size(), 39u);
  EXPECT_EQ(half.front().time, Day(2015, 5, 11, 14, 58));
  // Without the main window the switches count as off.
  frame_.reset();
  EXPECT_EQ(MinuteBars(), 79u);
}

}  // namespace
}  // namespace testmenuagenttest
