/*
 * Builds the crash-report dialog with no owner and checks its caption, size, stay-on-top style,
 * empty border icons, the position of each label and button, the disabled send button and the
 * read-only memo. It then shows that SetReportText puts the path into the memo, and that clicking
 * the close button moves ModalResult from mrNone to 1.
 */
#include "frame/Globalerrrptdialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(GlobalErrRptDlgTest, FormShowsThePathAndClosesOnlyByItsButton) {
  auto dialog = std::make_unique<TGlobalErrRptDlg>(nullptr);
  EXPECT_EQ(std::string(AnsiString(dialog->Caption).c_str()), "程序运行出现错误");
  EXPECT_EQ(dialog->ClientWidth, 511);
  EXPECT_EQ(dialog->ClientHeight, 183);
  EXPECT_EQ(dialog->FormStyle, fsStayOnTop);
  // An empty set of border icons leaves no title-bar button to close the form with.
  EXPECT_TRUE(dialog->BorderIcons == TBorderIcons{});
  struct Placed {
    TControl *control;
    int left, top;
    const char *caption;
  };
  const Placed placed[] = {
      {dialog->Label1, 16, 16, "青岚星图 在运行期间出现了一个错误。程序无法从错误中恢复，必须关闭。"},
      {dialog->Label2, 16, 40, "我们已经生成了一个错误报告文件。该文件位于："},
      {dialog->Label3, 16, 120, "您可以将它通过电子邮件等方式寄给客服人员，以便获得更快速有效的响应。"},
      {dialog->XPButton1, 336, 144, "发送报告"},
      {dialog->XPButton2, 424, 144, "关闭程序"},
  };
  for (const Placed &p : placed) {
    EXPECT_EQ(p.control->Left, p.left) << p.caption;
    EXPECT_EQ(p.control->Top, p.top) << p.caption;
  }
  // Only the first label's caption is compared; the table's captions otherwise serve as failure
  // messages.
  EXPECT_EQ(std::string(AnsiString(dialog->Label1->Caption).c_str()), placed[0].caption);
  EXPECT_EQ(std::string(AnsiString(dialog->XPButton2->Caption).c_str()), "关闭程序");
  EXPECT_FALSE(dialog->XPButton1->Enabled);
  EXPECT_TRUE(dialog->Memo1->ReadOnly);
  EXPECT_EQ(dialog->Memo1->Width, 481);
  EXPECT_EQ(dialog->Memo1->Height, 33);

  dialog->SetReportText("\\Zenk\\bin\\dump\\zenk_20240301005959.dmp");
  EXPECT_EQ(std::string(AnsiString(dialog->Memo1->Text).c_str()), "\\Zenk\\bin\\dump\\zenk_20240301005959.dmp");
  EXPECT_EQ(dialog->ModalResult, mrNone);
  // Calls the click handler directly, so no message loop is needed.
  dialog->XPButton2->OnClick(dialog->XPButton2);
  EXPECT_EQ(dialog->ModalResult, 1);
}

}  // namespace
