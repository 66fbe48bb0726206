// The market selection dialog: its form, the rows of the loaded markets with
// their type and state texts, and what "确定" and "取消" give back, shown
// and modal.
#include "market/ui/MarketSelectDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/market/store/StoreTree.h"

namespace {

using controls_test::Press;
using controls_test::Pump;
using controls_test::Release;

// A posted marker whose action runs inside the loop that takes it (the
// dialog's modal loop).
constexpr UINT kRunAction = WM_APP + 92;

class MarketSelectDlgTest : public storetest::StoreTest {
 protected:
  // Installs an application message hook for the posted marker. It marks the message handled and
  // runs the action stored at index wParam; an index past the end does nothing. The hook fires in
  // whichever loop takes the message, so an action posted before ShowModal runs inside the
  // dialog's modal loop.
  void SetUp() override {
    StoreTest::SetUp();
    ResetSimulatedInput();
    Application->OnMessage = [this](MSG &msg, bool &handled) {
      if (msg.message != kRunAction) return;
      handled = true;
      const size_t i = static_cast<size_t>(msg.wParam);
      if (i < actions_.size()) actions_[i]();
    };
  }
  void TearDown() override {
    // Pending posted actions and clicks are pumped while the dialog still exists. The hook is
    // removed only after the dialog is destroyed, so no queued action can reach a freed dialog.
    Pump();
    ::SetFocus(nullptr);
    dialog_.reset();
    Application->OnMessage = nullptr;
    ResetSimulatedInput();
    Pump();
    StoreTest::TearDown();
  }

  // Queues an action and posts its index to the dialog's window, so dialog_ must already exist.
  // Actions are never removed, so an index stays valid even when an action queues another.
  void Later(std::function<void()> action) {
    actions_.push_back(std::move(action));
    PostMessageA(dialog_->Handle, kRunAction, actions_.size() - 1, 0);
  }

  // The rows as "caption|name|type|state".
  std::vector<std::string> Rows() const {
    // Each row is its caption followed by every sub-item, joined by "|". For example, the first
    // market gives "0|SH|国内股票|转码".
    std::vector<std::string> out;
    TListItems *items = dialog_->XPListView1->Items();
    for (int i = 0; i < items->Count(); ++i) {
      TListItem *row = (*items)[i];
      std::string text = row->Caption();
      for (int s = 0; s < row->SubItems()->Count(); ++s) text += "|" + AnsiString(row->SubItems()->Strings[s]);
      out.push_back(text);
    }
    return out;
  }

  void Click(TXPButton *button) {
    // Presses and releases at (10,10) in the button's client area. That point lies inside both
    // buttons, which are 81 and 82 by 27 pixels.
    Press(button->Handle, 10, 10);
    Release(button->Handle, 10, 10);
  }

  // A click on the middle of row i of the list.
  void ClickRow(int i) {
    // Takes the row's bounds from the list itself, so the click follows the row height the control
    // uses.
    TListItem *row = (*dialog_->XPListView1->Items())[i];
    RECT r = row->DisplayRect(drBounds);
    // x = 60 lies past the 39-pixel index column, in the name column. y is the row's middle: a row
    // spanning 20 to 36 is clicked at 28.
    Press(dialog_->XPListView1->Handle, 60, (r.top + r.bottom) / 2);
    Release(dialog_->XPListView1->Handle, 60, (r.top + r.bottom) / 2);
  }

  std::unique_ptr<TMarketSelectDlg> dialog_;
  std::vector<std::function<void()>> actions_;
};

// The form is only constructed, never shown. The checked values are the design-time ones, and
// SelectedMarketIndex starts at 0.
TEST_F(MarketSelectDlgTest, FormLayout) {
  dialog_ = std::make_unique<TMarketSelectDlg>(nullptr);
  TMarketSelectDlg &d = *dialog_;
  EXPECT_EQ(d.Caption(), "市场选择");
  EXPECT_EQ(d.BorderStyle(), bsDialog);
  EXPECT_EQ(d.BorderIcons(), TBorderIcons{biSystemMenu});
  EXPECT_EQ(d.Position, poScreenCenter);
  EXPECT_EQ(d.ClientWidth(), 304);
  EXPECT_EQ(d.ClientHeight(), 259);
  EXPECT_EQ(d.Font()->Name(), "宋体");
  EXPECT_EQ(d.Font()->Height(), -12);
  EXPECT_EQ(d.SelectedMarketIndex, 0);

  TXPListView *list = d.XPListView1;
  EXPECT_EQ(list->Parent(), &d);
  EXPECT_EQ(list->Left(), 9);
  EXPECT_EQ(list->Top(), 9);
  EXPECT_EQ(list->Width(), 289);
  EXPECT_EQ(list->Height(), 193);
  EXPECT_EQ(list->ViewStyle(), vsReport);
  EXPECT_TRUE(list->GridLines());
  EXPECT_TRUE(list->RowSelect());
  EXPECT_TRUE(list->ReadOnly);
  EXPECT_FALSE(list->HideSelection());
  EXPECT_FALSE(list->ShowColumnHeaders());
  EXPECT_EQ(list->Font()->Name(), "宋体");
  EXPECT_EQ(list->Font()->Height(), -13);
  // The four widths add up to 269 pixels, which fits within the list's 289-pixel width.
  const std::pair<const char *, int> columns[] = {{"序号", 39}, {"名称", 118}, {"类型", 64}, {"状态", 48}};
  ASSERT_EQ(list->Columns()->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list->Column[i]->Caption(), columns[i].first);
    EXPECT_EQ(list->Column[i]->Width(), columns[i].second);
  }

  struct Button {
    TXPButton *button;
    const char *caption;
    int left, top, width, height;
  } buttons[] = {{d.XPButton1, "确定", 55, 218, 81, 27}, {d.XPButton2, "取消", 168, 218, 82, 27}};
  for (const Button &b : buttons) {
    SCOPED_TRACE(b.caption);
    EXPECT_EQ(b.button->Caption(), b.caption);
    EXPECT_EQ(b.button->Left(), b.left);
    EXPECT_EQ(b.button->Top(), b.top);
    EXPECT_EQ(b.button->Width(), b.width);
    EXPECT_EQ(b.button->Height(), b.height);
  }
}

TEST_F(MarketSelectDlgTest, TextsOfTypesAndStates) {
  const char *types[] = {"国内股票", "国内期货", "外汇",     "全球指数", "国外期货", "现货电子交易",
                         "香港股票", "板块指数", "债券",     "未知"};
  // Types 0 to 8 have their own texts, and type 9 already gives the fallback, as does 255 below.
  for (int t = 0; t < 10; ++t) EXPECT_STREQ(TMarketSelectDlg::MarketTypeText(static_cast<uint8_t>(t)), types[t]);
  EXPECT_STREQ(TMarketSelectDlg::MarketTypeText(255), "未知");
  const char *states[] = {"休眠", "初始化", "转码", "未知"};
  for (int s = 0; s < 4; ++s)
    EXPECT_STREQ(TMarketSelectDlg::MarketStateText(static_cast<uint8_t>(s)), states[s]);
  EXPECT_EQ(TMarketSelectDlg::MarketIndexText(0), "0");
  EXPECT_EQ(TMarketSelectDlg::MarketIndexText(127), "127");
}

TEST_F(MarketSelectDlgTest, OneRowPerLoadedMarket) {
  // The unknown type is set before Load, so the loaded market carries it into its row.
  markets[3].type = 9;  // not a known type
  ASSERT_TRUE(Load());
  // The states are set after Load and before the dialog exists, because the rows are filled when
  // the dialog is created.
  GetMarketData(0)->marketState = kMarketTrading;
  GetMarketData(1)->marketState = kMarketInitializing;
  GetMarketData(2)->marketState = kMarketDormant;
  GetMarketData(3)->marketState = 3;  // not a known state
  dialog_ = std::make_unique<TMarketSelectDlg>(nullptr);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0|SH|国内股票|转码", "1|SHFE|国内期货|初始化",
                                             "2|HK|现货电子交易|休眠", "3|KIND|未知|未知"}));
  TListItems *items = dialog_->XPListView1->Items();
  // Each row's Data points at its market record, which is how a chosen row leads back to its
  // market.
  for (int i = 0; i < 4; ++i) EXPECT_EQ((*items)[i]->Data(), GetMarketData(static_cast<uint32_t>(i)));

  // Filled once: later changes of the markets do not show.
  GetMarketData(0)->marketState = kMarketDormant;
  dialog_->Show();
  Pump();
  EXPECT_EQ(Rows()[0], "0|SH|国内股票|转码");
  // A new FormCreate empties the list first.
  dialog_->FormCreate(dialog_.get());
  EXPECT_EQ(Rows().size(), 4u);
  EXPECT_EQ(Rows()[0], "0|SH|国内股票|休眠");
}

TEST_F(MarketSelectDlgTest, OkTakesTheSelectedRowAndNeedsOne) {
  ASSERT_TRUE(Load());
  dialog_ = std::make_unique<TMarketSelectDlg>(nullptr);
  dialog_->Show();
  Pump();
  // Nothing selected: nothing happens.
  Click(dialog_->XPButton1);
  EXPECT_EQ(dialog_->ModalResult, mrNone);
  EXPECT_EQ(dialog_->SelectedMarketIndex, 0);

  ClickRow(2);
  ASSERT_NE(dialog_->XPListView1->Selected(), nullptr);
  EXPECT_EQ(dialog_->XPListView1->Selected()->Index(), 2);
  Click(dialog_->XPButton1);
  EXPECT_EQ(dialog_->ModalResult, mrOk);
  EXPECT_EQ(dialog_->SelectedMarketIndex, 2);

  // ModalResult is reset so that the cancel check cannot pass on the earlier mrOk.
  dialog_->ModalResult = mrNone;
  Click(dialog_->XPButton2);
  EXPECT_EQ(dialog_->ModalResult, mrCancel);
  EXPECT_EQ(dialog_->SelectedMarketIndex, 2);
}

TEST_F(MarketSelectDlgTest, WithoutMarketsTheListIsEmptyAndOkDoesNothing) {
  dialog_ = std::make_unique<TMarketSelectDlg>(nullptr);
  EXPECT_EQ(dialog_->XPListView1->Items()->Count(), 0);
  // This runs inside ShowModal's loop. The nested Later queues its check behind the OK click, so
  // it sees the dialog after the click was handled.
  Later([this] {
    EXPECT_TRUE(dialog_->Modal());
    Click(dialog_->XPButton1);
    Later([this] {
      // Still up and modal.
      EXPECT_TRUE(dialog_->Showing());
      EXPECT_TRUE(dialog_->Modal());
      Click(dialog_->XPButton2);
    });
  });
  // Only the cancel click ends the modal run. The failed OK leaves SelectedMarketIndex unchanged.
  EXPECT_EQ(dialog_->ShowModal(), mrCancel);
  EXPECT_EQ(dialog_->SelectedMarketIndex, 0);
}

TEST_F(MarketSelectDlgTest, ModalRunGivesTheChosenMarket) {
  ASSERT_TRUE(Load());
  dialog_ = std::make_unique<TMarketSelectDlg>(nullptr);
  // Selecting the fourth row and pressing OK inside the modal loop ends ShowModal with mrOk and
  // index 3.
  Later([this] {
    ClickRow(3);
    Click(dialog_->XPButton1);
  });
  EXPECT_EQ(dialog_->ShowModal(), mrOk);
  EXPECT_EQ(dialog_->SelectedMarketIndex, 3);
}

}  // namespace
