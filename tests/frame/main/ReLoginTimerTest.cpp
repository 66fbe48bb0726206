// The automatic re-login on the test clock against a server that accepts
// connections and never answers: twelve attempts, the first at the next
// tick and then one every fifth tick, each cut 4000 ms after its start by
// the watchdog, then the question.
#include <memory>
#include <vector>

#include "net/login/Quotenetwork.h"
#include "net/login/ReLoginThread.h"
#include "tests/frame/main/MainformTestSupport.h"
#include "tests/support/LoginSettings.h"
#include "tests/support/LoopbackSockets.h"

namespace {

using mainformtest::FrameTest;

class ReLoginTimer : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    listener_ = std::make_unique<socktest::LoopbackListener>(32);
    logintest::SetServer("127.0.0.1", listener_->port());
    answer = IDNO;
  }
  void TearDown() override {
    frame->Timer1->Enabled = false;
    frame->Timer3Timer();
    FrameTest::TearDown();
    listener_.reset();
    socktest::DiscardQueue();
    WSACleanup();
  }
  std::unique_ptr<socktest::LoopbackListener> listener_;
};

TEST_F(ReLoginTimer, TwelveAttemptsFiveTicksApartEachCutAt4000MsThenTheQuestion) {
  frame->ReloginCountdown = kReLoginArmed;
  frame->EnableTimer1();
  std::vector<uint32_t> starts;
  int running = 0;
  for (int second = 1; second <= 64; ++second) {
    const int32_t before = frame->ReloginCountdown;
    Advance(1000);
    if (frame->ReloginCountdown != before && frame->ReloginCountdown >= 0) {
      starts.push_back(frame->TickCounter);
      ASSERT_NE(frame->ReLoginWorker, nullptr);
      ASSERT_TRUE(frame->Timer3->Enabled);
      // An attempt that hangs is cut exactly 4000 ms after its start (the
      // next one starts 5000 ms after it).
      if (starts.size() > 1) {
        Advance(999);
        Advance(1000);
        Advance(1000);
        Advance(1000);
        EXPECT_NE(frame->ReLoginWorker, nullptr) << "attempt at tick " << starts.back();
        Advance(1);
        EXPECT_EQ(frame->ReLoginWorker, nullptr) << "attempt at tick " << starts.back();
        EXPECT_FALSE(frame->Timer3->Enabled);
        second += 4;
        // The ticks in between started nothing.
        EXPECT_EQ(frame->TickCounter, starts.back() + 4);
      }
      ++running;
    }
    if (frame->ReloginCountdown == kReLoginOff) break;
  }
  EXPECT_EQ(running, 12);
  const std::vector<uint32_t> expected{1, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55};
  EXPECT_EQ(starts, expected);
  EXPECT_EQ(frame->ReloginCountdown, kReLoginOff);
  EXPECT_EQ(frame->TickCounter, 60u);
  EXPECT_EQ(frame->ReLoginWorker, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "网络故障，与服务器的连接已断开。是否重新连接？  ");
  // Off after the question: nothing more.
  Seconds(10);
  EXPECT_EQ(frame->ReLoginWorker, nullptr);
}

// While an attempt runs the clients belong to it: the network steps wait.
TEST_F(ReLoginTimer, AttemptUnderWayHoldsTheNetworkSteps) {
  EXPECT_FALSE(frame->ClientsBusy());
  frame->ReloginCountdown = kReLoginArmed;
  frame->Timer1Timer();
  EXPECT_TRUE(frame->ClientsBusy());
  frame->Timer3Timer();
  EXPECT_FALSE(frame->ClientsBusy());
  frame->LoginDialogOpen = true;
  EXPECT_TRUE(frame->ClientsBusy());
}

}  // namespace
