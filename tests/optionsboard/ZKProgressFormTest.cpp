// The progress form of a screening run: Completed only when the bar reached
// its end, whoever closes the form, and cleared again by Reset.
#include <gtest/gtest.h>

#include <string>

#include "options/board/ZKProgressForm.h"
#include "platform/user/Message.h"

namespace {

// Each case cancels a run at 750 of the bar, once through the 取消 button and once through the Esc
// key, and expects the form to close with mrCancel while the bar keeps its position.
TEST(ZKProgressFormTest, CancelBeforeTheEndLeavesCompletedFalse) {
  struct Case {
    const char *what;
    UINT message;
    WPARAM wParam;
  };
  for (const Case &c : {Case{"取消 clicked", BM_CLICK, 0}, Case{"Esc", WM_KEYDOWN, VK_ESCAPE}}) {
    SCOPED_TRACE(c.what);
    TZKProgressForm form(nullptr);
    form.Reset();
    form.SetProgress(750);
    // The message is posted before ShowModal, so it waits in the queue and is handled inside the
    // modal loop, which then ends the dialog.
    PostMessageA(form.XPButton1->Handle, c.message, c.wParam, 0);
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(form.Completed);
    EXPECT_EQ(static_cast<int>(form.ProgressBar1->Position), 750);
    EXPECT_FALSE(form.Visible);
  }
}

TEST(ZKProgressFormTest, ReachingTheEndCompletesAlsoWhenTheOwnerCloses) {
  TZKProgressForm form(nullptr);
  form.Reset();
  // 999 is one short of the end, so Completed stays false until the bar gets to kMaxProgress.
  form.SetProgress(999);
  EXPECT_FALSE(form.Completed);
  form.SetProgress(TZKProgressForm::kMaxProgress);
  // WM_CLOSE goes to the form itself rather than through 取消, yet the run still counts as
  // completed.
  PostMessageA(form.Handle, WM_CLOSE, 0, 0);
  form.ShowModal();
  EXPECT_TRUE(form.Completed);
}

TEST(ZKProgressFormTest, ResetAfterACompletedRunClearsCompleted) {
  TZKProgressForm form(nullptr);
  form.SetProgress(1000);
  ASSERT_TRUE(form.Completed);
  form.Reset();
  EXPECT_FALSE(form.Completed);
  EXPECT_EQ(static_cast<int>(form.ProgressBar1->Position), 0);
  // A second run abandoned at 600 is not taken for a completed one.
  form.SetProgress(600);
  PostMessageA(form.XPButton1->Handle, BM_CLICK, 0, 0);
  form.ShowModal();
  EXPECT_FALSE(form.Completed);
}

TEST(ZKProgressFormTest, TheBarFillsInProportionToItsPosition) {
  TZKProgressForm form(nullptr);
  EXPECT_EQ(std::string(form.Caption), "当前进度");
  EXPECT_EQ(std::string(form.XPButton1->Caption), "取消");
  EXPECT_EQ(static_cast<int>(form.ClientWidth), 412);
  EXPECT_EQ(static_cast<int>(form.ProgressBar1->Max), 1000);
  EXPECT_EQ(form.ProgressBar1->FilledWidth(), 0);
  form.SetProgress(500);
  // The expected widths take 377 − 2 = 375 as a full fill; 500 of 1000 gives 375 / 2 = 187 with
  // integer division.
  EXPECT_EQ(form.ProgressBar1->FilledWidth(), (377 - 2) / 2);
  form.SetProgress(1000);
  EXPECT_EQ(form.ProgressBar1->FilledWidth(), 377 - 2);
}

}  // namespace
