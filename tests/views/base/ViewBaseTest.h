// Fixture of the view-base tests: the records' test tree (markets, blocks,
// display settings, a small formula store), a recording main window and a
// page, and a view that counts what it is asked.
#pragma once

#include <string>
#include <vector>

#include "tests/views/records/RecordsTree.h"
#include "tests/views/support/RecordingMainFrame.h"
#include "tests/views/support/TestPage.h"
#include "views/base/Mvchild.h"

namespace viewtest {

// A view of a chosen kind that records the operations it receives.
class CountingView : public TMultiViewChild {
 public:
  CountingView(ViewPage *page, uint16_t kind, std::vector<std::string> *log = nullptr)
      : TMultiViewChild(page, nullptr, nullptr, nullptr), log_(log) {
    Attr.Kind = kind;
  }
  int afterShows = 0;
  int activations = 0;
  int deactivations = 0;

  int32_t NotifyEvent(int32_t code, STKPTR, int32_t param, int32_t) override {
    if (log_ != nullptr) log_->push_back(std::to_string(ViewId) + ":" + std::to_string(code) + "/" + std::to_string(param));
    return 0;
  }
  void AfterShow() override { ++afterShows; }
  void OnActivate() override { ++activations; }
  void OnDeactivate() override { ++deactivations; }

 private:
  std::vector<std::string> *log_;
};

class ViewBaseTest : public recordstest::RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    ViewIdCounter = 1;
    frame = std::make_unique<RecordingMainFrame>();
    page = new TestPage(400, 300);
  }
  void TearDown() override {
    delete page;
    PumpMessages();
    frame.reset();
    RecordsTest::TearDown();
  }

  std::unique_ptr<RecordingMainFrame> frame;
  TestPage *page = nullptr;
};

}  // namespace viewtest
