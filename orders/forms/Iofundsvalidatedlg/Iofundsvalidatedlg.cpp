/*
 * Builds a small modal password prompt in code: a label, a masked edit and a default OK button.
 * The button closes the dialog with mrOk only when the edit holds text. Password reads the edit,
 * and ClearPassword overwrites the edit before emptying it.
 */
#include "orders/forms/Iofundsvalidatedlg/Iofundsvalidatedlg.h"

#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"

namespace {

constexpr int kClientWidth = 260;
constexpr int kClientHeight = 96;
constexpr int kPasswordLength = 40;

}  // namespace

TIOfundsValidateDiag::TIOfundsValidateDiag(TComponent *AOwner) : TForm(AOwner) {
  Caption = "出入金密码验证";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  Font()->Name = "宋体";
  Font()->Height = -12;
  Label1 = PlaceControl<TLabel>(this, this, 16, 22, 76, 16);
  Label1->Caption = "出入金密码:";
  XPEdit1 = PlaceControl<TXPEdit>(this, this, 96, 18, 144, 21);
  XPEdit1->PasswordChar = '*';
  XPEdit1->MaxLength = kPasswordLength;
  XPButton1 = PlaceControl<TXPButton>(this, this, (kClientWidth - 75) / 2, 56, 75, 25);
  XPButton1->Caption = "确定";
  XPButton1->Default = true;
  XPButton1->OnClick = [this](TObject *sender) { XPButton1Click(sender); };
}

void TIOfundsValidateDiag::XPButton1Click(TObject *) {
  // An empty edit shows an error and leaves ModalResult unchanged, so the dialog stays open.
  if (static_cast<std::string>(XPEdit1->Text).empty()) {
    MessageBoxA(Handle, "请输入出入金密码。  ", "错误", MB_ICONERROR);
    return;
  }
  ModalResult = mrOk;
}

std::string TIOfundsValidateDiag::Password() const { return static_cast<std::string>(XPEdit1->Text); }

void TIOfundsValidateDiag::ClearPassword() {
  const size_t length = static_cast<std::string>(XPEdit1->Text).size();
  // Spaces of the same length replace the typed characters before the edit is emptied; a
  // 6-character password briefly becomes six spaces.
  if (length > 0) XPEdit1->Text = AnsiString(std::string(length, ' ').c_str());
  XPEdit1->Text = "";
}
