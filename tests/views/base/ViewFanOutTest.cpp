#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/views/base/ViewBaseTest.h"
#include "views/base/ViewEventCode.h"
#include "views/base/ViewFanOut.h"
#include "views/records/ViewKinds.h"

namespace viewtest {
namespace {

class ViewFanOutTest : public ViewBaseTest {};

TEST_F(ViewFanOutTest, EventsReachReadyViewsThatShowSomethingLastToFirst) {
  std::vector<std::string> log;
  struct Pane {
    uint16_t kind;
    bool ready;
  };
  // Ids 1, 17, 33, 49, 65.
  for (const Pane &p : std::vector<Pane>{{kViewQuoteTable, true},
                                         {0, true},
                                         {kViewKLine, false},
                                         {kViewTrend, true},
                                         {0, false}}) {
    auto *view = new CountingView(page, p.kind, &log);
    view->Ready = p.ready;
  }
  NotifyReadyViews(*page, kEventQuote, Handle(recordstest::kSHFE, 0), 0, 7);
  NotifyReadyViews(*page, kEventRefresh, STKPTR(), kRefreshSort, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"49:0/0", "1:0/0", "49:8/1", "1:8/1"}));
}

}  // namespace
}  // namespace viewtest
