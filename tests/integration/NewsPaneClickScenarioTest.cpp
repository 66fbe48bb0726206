// The news view's web face in a pane of the start page, for real: the
// terminal with the run tree's web peer, logged in against the simulator.
//
// One run: a click into the start page's intraday pane, F9 shows the news
// view there with the web news page's address; a click into that view
// leaves the program answering its state dump and the pane active. The
// browser area then holds the keys (F5 changes nothing) until Esc, its
// 后退, shows the intraday chart in the pane again.
//
// Each step waits on the state dump; the pictures are kept as artifacts
// (newsclick-*.png).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gdi/PixelBuffer.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/support/MissingPeer.h"
#include "views/records/ViewKinds.h"

namespace newsclick_scenario {

using harness::StateDump;

// The start page's leaf of the intraday chart.
constexpr int kIntradayLeaf = 1;
// How long the program may take to answer a dump after a click: far more
// than a busy frame needs, far less than a blocking network time-out.
constexpr int kAnswerMs = 4000;

harness::DumpCheck ActiveIs(int kind) {
  return [kind](const StateDump &d) -> std::string {
    return harness::ActiveKind(d) == kind ? std::string() : "the active pane is of kind " + std::to_string(harness::ActiveKind(d));
  };
}

// The news view's face and address.
std::string NewsFace(const StateDump &d) {
  const auto news = d.Records("news");
  if (news.empty() || news[0].size() < 3) return {};
  return news[0][1] + " " + news[0][2];
}

class NewsPaneClickScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.ownTree = true;
    options.webServer = true;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  const harness::XDisplay &Screen() const { return session_->Display(); }

  std::string ClickCentre(int leaf) const {
    const RECT view = start_.ViewOnScreen(leaf);
    return Screen().Click(static_cast<int>((view.left + view.right) / 2), static_cast<int>((view.top + view.bottom) / 2));
  }

  std::string Shot(const std::string &name) const {
    return Screen().AwaitScreen(name, 5000, [](const PixelBuffer &) { return std::string(); });
  }

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
  harness::StartPageScreen start_;
  std::unique_ptr<harness::Terminal> terminal_;
};

TEST_F(NewsPaneClickScenarioTest, AClickIntoTheWebNewsPaneKeepsTheProgramAnswering) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::RunTree &tree = session_->Tree();
  terminal_ = session_->StartTerminal("newsclick");
  ASSERT_TRUE(terminal_->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(Screen(), *terminal_, &dump), "");
  ASSERT_EQ(start_.ReadSkin(tree), "");
  ASSERT_EQ(Screen().AwaitScreen("newsclick-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }),
            "");
  ASSERT_EQ(start_.LayOut(tree), "");

  // The intraday pane active, then F9: the news view's web face takes it.
  ASSERT_EQ(ClickCentre(kIntradayLeaf), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, ActiveIs(kViewTrend)), "") << terminal_->Log();
  ASSERT_EQ(Screen().Keys({"F9"}), "");
  std::string face;
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   face = NewsFace(d);
                                   if (harness::ActiveKind(d) != kViewNews) return "no news view active";
                                   return face.rfind("web ", 0) == 0 ? std::string() : "the news view's face: " + face;
                                 }),
            "")
      << terminal_->Log();
  EXPECT_NE(face.find(std::to_string(session_->Web().Port())), std::string::npos) << face;
  EXPECT_EQ(Shot("newsclick-web"), "");

  // A click into the view: the program answers at once, the pane active.
  ASSERT_EQ(ClickCentre(kIntradayLeaf), "");
  ASSERT_EQ(terminal_->AwaitDump(kAnswerMs, ActiveIs(kViewNews)), "") << terminal_->Log();

  // The browser area holds the keys now: F5 is no hot key there. Esc (the
  // view's 后退) gives the pane its intraday chart back, and the keys with it.
  ASSERT_EQ(Screen().Keys({"F5"}), "");
  ASSERT_EQ(terminal_->AwaitDump(kAnswerMs, ActiveIs(kViewNews)), "") << terminal_->Log();
  ASSERT_EQ(Screen().Keys({"Escape"}), "");
  EXPECT_EQ(terminal_->AwaitDump(10000,
                                 [](const StateDump &d) -> std::string {
                                   if (harness::ActiveKind(d) != kViewTrend)
                                     return "the active pane is of kind " + std::to_string(harness::ActiveKind(d));
                                   return d.Records("news").empty() ? std::string() : "the news view is still there";
                                 }),
            "")
      << terminal_->Log();
  EXPECT_EQ(Shot("newsclick-intraday"), "");
  EXPECT_EQ(harness::Quit(Screen(), *terminal_), "");
}

}  // namespace newsclick_scenario
