// The queries page of the panel: a tab's set-up applied to the date fields,
// and the printed memo, whose over-tall line is cut at a page end instead
// of starting pages without end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/XPMemo.h"
#include "controls/XPRadioButton.h"
#include "controls/XPTabControl.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/print/PrintDialog.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "tests/trading/FakeAdapter.h"
#include "trading/dispatch/TradeSession.h"

namespace {

class TradePanelQueriesTest : public tradepaneltest::TradePanelTest {
 protected:
  void SetUp() override {
    TradePanelTest::SetUp();
    MakePanel();
    SetQueryTabs();
    session = std::make_unique<TradeSession>(host.HostWindow(), panel.get());
    queries = std::make_unique<TradeQueries>(host.HostWindow(), session.get(), panel.get(), nullptr, panel.get());
    queries->SetQueryItems({"资金", "结算单", "持仓明细", "历史成交", "交易统计", "出入金", "密码"});
    panel->Attach({session.get(), nullptr, queries.get(), nullptr});
  }
  void TearDown() override {
    SetPrintDialogSink(nullptr);
    panel.reset();
    queries.reset();
    session.reset();
    TradePanelTest::TearDown();
  }

  // The query tabs as the investor's settings name them.
  void SetQueryTabs() {
    panel->XPTabControl2->Tabs->Clear();
    for (const char *caption : {"资金", "结算单", "持仓明细", "历史成交", "交易统计", "出入金", "密码"}) {
      panel->XPTabControl2->Tabs->Add(caption);
    }
  }

  void ChooseTab(int tab) {
    panel->XPTabControl2->TabIndex = tab;
    panel->XPTabControl2Change(panel->XPTabControl2);
  }

  std::unique_ptr<TradeSession> session;
  std::unique_ptr<TradeQueries> queries;
};

TEST_F(TradePanelQueriesTest, TabsSetUpTheDateFields) {
  struct Case {
    int tab;
    bool start, end, radios, queryPanel;
    const char *endLabel;
  };
  const Case cases[] = {
      {0, true, false, false, true, nullptr},
      {1, false, true, true, true, "查询日期:"},
      {2, false, false, false, true, nullptr},
      {3, true, true, false, true, "结束日期:"},
      {6, false, false, false, false, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tab);
    ChooseTab(c.tab);
    EXPECT_EQ(panel->Panel17->Visible, c.queryPanel);
    EXPECT_EQ(panel->Panel15->Visible, !c.queryPanel);
    if (!c.queryPanel) continue;
    EXPECT_EQ(panel->XPEdit3->Visible, c.start);
    EXPECT_EQ(panel->XPEdit11->Visible, c.end);
    EXPECT_EQ(panel->XPRadioButton6->Visible, c.radios);
    if (c.endLabel != nullptr) {
      EXPECT_EQ(static_cast<std::string>(panel->Label16->Caption), c.endLabel);
    }
    if (c.radios) {
      EXPECT_TRUE(panel->XPRadioButton6->Checked);
    }
  }
  // The monthly statement empties the end date and names a month.
  ChooseTab(1);
  panel->XPEdit11->Text = "20261211";
  panel->XPRadioButton7->Checked = true;
  panel->XPRadioButton6Click(panel->XPRadioButton7);
  EXPECT_EQ(static_cast<std::string>(panel->XPEdit11->Text), "");
  EXPECT_EQ(static_cast<std::string>(panel->Label16->Caption), "查询月份:");
}

// The funds answer (kind 10) puts the status label back to the date hint
// in blue while a date field's label shows, else empties it.
TEST_F(TradePanelQueriesTest, TheFundsAnswerPutsTheDateHintBack) {
  tradingtest::FakeAdapter adapter;
  struct Case {
    bool startLabel, endLabel;
    const char *status;
  };
  const Case cases[] = {
      {true, false, "日期格式为YYYYMMDD，如20070801。"},
      {false, true, "日期格式为YYYYMMDD，如20070801。"},
      {false, false, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.startLabel) + std::to_string(c.endLabel));
    panel->Label6->Visible = c.startLabel;
    panel->Label16->Visible = c.endLabel;
    panel->ShowQueryStatus("查询失败", kTextRed);
    std::vector<char> block(4096, '\0');
    std::memcpy(block.data(), "nofile.txt", 11);
    session->OnTradeReturn(10, reinterpret_cast<LPARAM>(block.data()));
    EXPECT_EQ(static_cast<std::string>(panel->Label22->Caption), c.status);
    EXPECT_EQ(ColorToRGB(panel->Label22->Font->Color), RGB(0, 0, 255));
  }
}

TEST_F(TradePanelQueriesTest, PrintingCutsALineTallerThanAPage) {
  std::string huge;
  for (int i = 0; i < 4000; ++i) huge += "结算";
  panel->XPMemo3->Lines->Add("资金状况");
  panel->XPMemo3->Lines->Add(huge.c_str());
  panel->XPMemo3->Lines->Add("完");
  SetPrintDialogSink([](TPrintChoice &choice) {
    choice.FileName = "..\\..\\ZenkUser\\memo.png";
    choice.Orientation = poPortrait;
    return true;
  });
  panel->PrintQueryMemo();
  EXPECT_FALSE(host.modal);
  // The first line, the cut line on a page of its own, the last line.
  EXPECT_TRUE(tree.Exists("ZenkUser/memo.png"));
  EXPECT_TRUE(tree.Exists("ZenkUser/memo-2.png"));
  EXPECT_TRUE(tree.Exists("ZenkUser/memo-3.png"));
  EXPECT_FALSE(tree.Exists("ZenkUser/memo-4.png"));
}

TEST_F(TradePanelQueriesTest, ACancelledPrintPrintsNothing) {
  panel->XPMemo3->Lines->Add("资金状况");
  SetPrintDialogSink([](TPrintChoice &) { return false; });
  panel->PrintQueryMemo();
  EXPECT_FALSE(host.modal);
  EXPECT_FALSE(tree.Exists("ZenkUser/memo.png"));
}

}  // namespace
