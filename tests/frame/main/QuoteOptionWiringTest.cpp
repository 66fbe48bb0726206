// The display settings dialog as the main window opens it: 选项 on 界面
// with the page list, 自定义 on the status-bar page alone, the views'
// 属性 on their own page for their instrument, modal flags set meanwhile,
// and 颜色和字体 starting the companion from the program folder.
#include <string>

#include "platform/vcl/Forms.h"
#include "quotetable/Reptform/Reptform.h"
#include "settings/Quoteoption/Quoteoption.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "views/Dview/Dview.h"

namespace quoteoptionwiring {
namespace {

// Its own message number, separate from the picker test's WM_APP + 95.
constexpr UINT kRunAction = WM_APP + 97;

// Returns the form that is active on screen, or null when that form is not the settings dialog.
TQuoteOptionDlg *OpenDialog() { return dynamic_cast<TQuoteOptionDlg *>(static_cast<TCustomForm *>(Screen->ActiveForm())); }

class QuoteOptionWiring : public frametest::FrameTest {
 protected:
  void TearDown() override {
    later.Stop();
    FrameTest::TearDown();
  }
  dialogtest::LaterActions later{kRunAction};
};

TEST_F(QuoteOptionWiring, TheMenusOpenTheirPages) {
  EXPECT_TRUE(frame->O2->Enabled);
  EXPECT_TRUE(frame->C3->Enabled);
  const struct {
    TMenuItem *TMFrame::*item;
    int page;
    bool pageList;
    bool instrumentSet;
  } rows[] = {{&TMFrame::O2, 0, true, false}, {&TMFrame::C3, 3, false, true}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.page);
    bool seen = false;
    later.Post(nullptr, [&] {
      TQuoteOptionDlg *dialog = OpenDialog();
      ASSERT_NE(dialog, nullptr);
      seen = true;
      EXPECT_EQ(dialog->XPListBox1->ItemIndex, row.page);
      EXPECT_EQ(dialog->XPListBox1->Visible, row.pageList);
      EXPECT_EQ(dialog->Instrument.IsValid(), row.instrumentSet);
      EXPECT_TRUE(ModalDialogOpen);
      EXPECT_TRUE(KeyRouterPaused);
      // Cancelling ends the modal run so the click returns; a cancel must send no
      // display-options-changed message.
      dialog->ModalResult = mrCancel;
    });
    (frame->*row.item)->Click();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(ModalDialogOpen);
    EXPECT_EQ(frame->Count(kMsgDisplayOptionsChanged), 0) << "cancelled";
  }
}

// The companion is missing from the test tree: its failure text shows.
TEST_F(QuoteOptionWiring, ColourAndFontStartsTheCompanionOrSaysWhy) {
  later.Post(nullptr, [&] {
    TQuoteOptionDlg *dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // This tries to start the companion, which is absent here, so the error box is recorded before
    // the dialog closes.
    dialog->XPButton6->Click();
    dialog->ModalResult = mrCancel;
  });
  frame->O2->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "启动配置程序失败。  ");
  EXPECT_EQ(boxes[0].caption, "错误");
}

TEST_F(QuoteOptionWiring, TheViewsOpenTheirOwnPage) {
  ASSERT_NE(TReport::MainHost, nullptr);
  ASSERT_TRUE(TDrawView::ShowQuoteOptionDialog);
  const STKPTR instrument(0, 0);
  const struct {
    bool chart;
    uint16_t kind;
    int page;
    bool trendGroup;
    bool kLineGroup;
  } rows[] = {{false, 8193, 1, true, true}, {true, 4098, 2, false, true}, {true, 4097, 2, true, false}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.kind);
    bool seen = false;
    later.Post(nullptr, [&] {
      TQuoteOptionDlg *dialog = OpenDialog();
      ASSERT_NE(dialog, nullptr);
      seen = true;
      EXPECT_EQ(dialog->XPListBox1->ItemIndex, row.page);
      EXPECT_FALSE(dialog->XPListBox1->Visible);
      EXPECT_EQ(dialog->Instrument.ToInt(), instrument.ToInt());
      EXPECT_EQ(dialog->GroupBox1->Visible, row.trendGroup);
      EXPECT_EQ(dialog->GroupBox2->Visible, row.kLineGroup);
      // The OK button ends the dialog with mrOk, which both hosts return as their result.
      dialog->XPButton1->Click();
    });
    const int result = row.chart ? TDrawView::ShowQuoteOptionDialog(instrument, row.kind)
                                 : TReport::MainHost->ShowQuoteOptionDialog(instrument, row.kind);
    EXPECT_TRUE(seen);
    EXPECT_EQ(result, static_cast<int>(mrOk));
  }
}

}  // namespace
}  // namespace quoteoptionwiring
