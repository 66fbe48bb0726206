/*
 * Builds the crash-report dialog in code: a fixed 511×183 client area holding three labels, a
 * borderless read-only memo for the report text and two buttons on one row. SetReportText fills
 * the memo. Only the second button gets a handler, which sets ModalResult to 1 and so ends a modal
 * showing.
 */
#include "frame/Globalerrrptdialog.h"

#include "platform/user/Window.h"
#include "platform/vcl/PlaceControl.h"

TGlobalErrRptDlg *GlobalErrRptDlg = nullptr;

namespace zk_errrpt {

constexpr int kClientWidth = 511;
constexpr int kClientHeight = 183;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 144;

// Each label starts 16 pixels from the left and is kClientWidth - 32 = 479 wide, so it keeps the
// same 16-pixel margin on the right.
TLabel *AddLabel(TCustomForm *form, int top, const char *text) {
  TLabel *label = PlaceControl<TLabel>(form, form, 16, top, kClientWidth - 32, 12);
  label->Caption = text;
  return label;
}

}  // namespace zk_errrpt

TGlobalErrRptDlg::TGlobalErrRptDlg(TComponent *AOwner) : TForm(AOwner) {
  Caption = "程序运行出现错误";
  BorderStyle = bsDialog;
  // An empty icon set removes the title-bar buttons, so the dialog is closed through its own
  // button.
  BorderIcons = TBorderIcons{};
  Position = poScreenCenter;
  FormStyle = fsStayOnTop;
  ClientWidth = zk_errrpt::kClientWidth;
  ClientHeight = zk_errrpt::kClientHeight;
  Font->Name = "宋体";
  Font->Height = -12;

  Label1 = zk_errrpt::AddLabel(this, 16, "青岚星图 在运行期间出现了一个错误。程序无法从错误中恢复，必须关闭。");
  Label1->WordWrap = true;
  Label2 = zk_errrpt::AddLabel(this, 40, "我们已经生成了一个错误报告文件。该文件位于：");
  Memo1 = PlaceControl<TMemo>(this, this, 16, 72, 481, 33);
  Memo1->BorderStyle = bsNone;
  Memo1->ParentColor = true;
  Memo1->ReadOnly = true;
  Label3 = zk_errrpt::AddLabel(this, 120, "您可以将它通过电子邮件等方式寄给客服人员，以便获得更快速有效的响应。");

  XPButton1 = PlaceControl<TXPButton>(this, this, 336, zk_errrpt::kButtonTop, zk_errrpt::kButtonWidth,
                                      zk_errrpt::kButtonHeight);
  XPButton1->Caption = "发送报告";
  XPButton1->Enabled = false;
  XPButton2 = PlaceControl<TXPButton>(this, this, 424, zk_errrpt::kButtonTop, zk_errrpt::kButtonWidth,
                                      zk_errrpt::kButtonHeight);
  XPButton2->Caption = "关闭程序";
  // Setting ModalResult to 1 ends ShowModal with that result.
  XPButton2->OnClick = [this](TObject *Sender) { XPButton2Click(Sender); };
}

void TGlobalErrRptDlg::SetReportText(const AnsiString &text) { Memo1->Text = text; }

void TGlobalErrRptDlg::XPButton2Click(TObject *) { ModalResult = 1; }
