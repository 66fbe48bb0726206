/*
 * Checks how events reach a page's views. NotifyReadyViews, and ChooseBlock through a
 * ReadyViewsBroadcast, both skip views that are not ready or whose kind is 0. Each log entry reads
 * view id:event code/param.
 */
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
  // Only views 49 (trend) and 1 (quote table) are ready and have a kind, and they log last to
  // first. 0 and 8 are the logged codes of kEventQuote and kEventRefresh, and the trailing 7 is
  // not logged.
  EXPECT_EQ(log, (std::vector<std::string>{"49:0/0", "1:0/0", "49:8/1", "1:8/1"}));
}

// A chooser that picks one block at once.
class PickingChooser : public BlockChooser {
 public:
  explicit PickingChooser(uint16_t id) : id_(id) {}
  // ShowModal shows nothing and Chosen is always true, so ChooseBlock goes on at once with
  // ChosenId.
  void ShowModal() override {}
  bool Chosen() const override { return true; }
  uint16_t ChosenId() const override { return id_; }

 private:
  uint16_t id_;
};

TEST_F(ViewFanOutTest, ABlockChoiceTellsTheReadyViewsOfThePage) {
  std::vector<std::string> log;
  auto *table = new CountingView(page, kViewQuoteTable, &log);
  table->Ready = true;
  auto *empty = new CountingView(page, 0, &log);
  empty->Ready = true;
  ReadyViewsBroadcast panes(*page);
  // Block 3 is chosen, so only the quote table logs event 10, with the chosen id as its param. The
  // kind-0 view stays silent even though it is ready.
  ChooseBlock([] { return std::make_unique<PickingChooser>(3); }, Handle(recordstest::kSHFE, 0), panes);
  EXPECT_EQ(log, (std::vector<std::string>{"1:10/3"}));
}

}  // namespace
}  // namespace viewtest
