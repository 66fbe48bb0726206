// A quote table whose rows the test lays down itself, over a futures market
// of four contracts (cu1509, cu1512, cu1529, al1509) and the fixture's other
// markets, with a recording main window whose "走势图优先(&M)" mark the
// test sets.
#pragma once

#include <memory>
#include <vector>

#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "tests/quotetable/ReportFixture.h"
#include "views/base/OpenViewRequest.h"
#include "tests/views/support/RecordingMainFrame.h"

namespace reporttest {

class ChartChoiceMainFrame : public viewtest::RecordingMainFrame {
 public:
  bool trendFirst = true;
  int linkUnchecks = 0;
  bool TrendChartFirst() const override { return trendFirst; }
  void UncheckLinkItem() override { ++linkUnchecks; }
};

class ReportInputFixture : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    WriteTable(1, "nametbl",
               storetest::Bytes(std::vector<StkNameRecord>{
                   storetest::MakeName(0, "cu1509", "cu09"), storetest::MakeName(0, "cu1512", "cu12"),
                   storetest::MakeName(0, "cu1529", "cu29"), storetest::MakeName(0, "al1509", "al09")}));
    ASSERT_TRUE(Load());
    ClearBlocks(true);
    shfe = AddMarketBlock("SHFE", 1);
    shares = AddKindBlock("Shares", 0, 1);
    host = std::make_unique<ChartChoiceMainFrame>();
  }
  void TearDown() override {
    DropPosted();
    host.reset();
    ScrollInProgress = 0;
    ReportFixture::TearDown();
  }

  // A table with one tab per id, the rows given, the first row selected.
  // What the first tab switch asked of the main window is dropped.
  TReport *TableOf(const std::vector<STKPTR> &rows, std::initializer_list<int32_t> tabs) {
    TReport *report = MakeReport(PaneData(tabs));
    report->HandleNeeded();
    for (int32_t id : tabs) report->Tabs->Tabs->Add(FindBlockById(id)->name);
    report->CurrentTab = 0;
    report->Tabs->TabIndex = 0;
    report->CurrentBlock = FindBlockById(*tabs.begin());
    SetRows(report, rows);
    DropPosted();
    return report;
  }

  static void SetRows(TReport *report, const std::vector<STKPTR> &rows) {
    report->RowCount = static_cast<int32_t>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      BLKSTKPTR &r = report->Rows[i];
      r = BLKSTKPTR{};
      r.market = rows[i].market;
      r.kind = rows[i].kind;
      r.index = rows[i].index;
      r.position = static_cast<uint16_t>(i);
    }
    TMsgDrawGrid &grid = *report->DrawGrid1;
    grid.RowCount = std::max<int>(2, report->RowCount + 1);
    grid.FixedRows = 1;
    grid.Row = 1;
    grid.TopRow = 1;
  }

  // n rows alternating over the two shares.
  static std::vector<STKPTR> Shares(int n) {
    std::vector<STKPTR> rows;
    for (int i = 0; i < n; ++i) rows.push_back(H(0, 1 + i % 2));
    return rows;
  }

  static void Key(TReport *report, UINT message, WPARAM key) { SendMessageA(report->DrawGrid1->Handle, message, key, 0); }
  static void Press(TReport *report, WPARAM key) {
    Key(report, WM_KEYDOWN, key);
    Key(report, WM_KEYUP, key);
  }

  // Dispatches what is queued, but keeps what goes to the main window for
  // TakePosted (its chart requests are the receiver's to free).
  void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.hwnd == host->MainWindow()) {
        kept_.push_back(msg);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  // Messages of one kind that went to the main window, taken.
  std::vector<MSG> TakePosted(UINT message) {
    Pump();
    std::vector<MSG> taken;
    std::vector<MSG> rest;
    for (const MSG &msg : kept_) (msg.message == message ? taken : rest).push_back(msg);
    kept_ = rest;
    return taken;
  }
  void DropPosted() {
    Pump();
    for (const MSG &msg : kept_) {
      if (msg.message == kMsgDataEvent && msg.wParam == 0) {
        const OpenViewRequest request(msg.lParam);
      }
    }
    kept_.clear();
  }

  std::unique_ptr<ChartChoiceMainFrame> host;

 private:
  std::vector<MSG> kept_;
};

}  // namespace reporttest
