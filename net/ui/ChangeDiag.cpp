/*
 * Builds the password change form in code and checks its input when OK is pressed. The constructor
 * lays out four caption and field rows and two buttons, and wires FormShow and Button1Click.
 * SetLogin must run before the form is shown, because FormShow copies the stored login name into
 * the read-only first field. Button1Click clears the modal result first and sets it back to OK
 * only after every check passes, so a failed check keeps the form open.
 */
#include "net/ui/ChangeDiag.h"

#include <string.h>

#include <cstring>

#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"

namespace {

// Form layout: captions left, fields right, the buttons centred below.
constexpr int kClientWidth = 312;
constexpr int kClientHeight = 188;
constexpr int kLabelLeft = 16;
constexpr int kLabelWidth = 136;
constexpr int kEditLeft = 156;
constexpr int kEditWidth = 140;
constexpr int kRowTop = 18;
constexpr int kRowStep = 32;
constexpr int kEditHeight = 21;
constexpr int kButtonTop = 146;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

TLabel *AddLabel(TCustomForm *form, int row, const char *text) {
  // Row r starts at 18 + 32r, so row 3 is at 114. The caption sits 4 pixels lower so that its
  // 14-pixel height lines up with the 21-pixel field.
  TLabel *label = PlaceControl<TLabel>(form, form, kLabelLeft, kRowTop + row * kRowStep + 4, kLabelWidth, 14);
  label->AutoSize = false;
  label->Caption = text;
  return label;
}

TXPEdit *AddField(TCustomForm *form, int row, bool password) {
  TXPEdit *edit = PlaceControl<TXPEdit>(form, form, kEditLeft, kRowTop + row * kRowStep, kEditWidth, kEditHeight);
  if (password) edit->PasswordChar = '*';
  return edit;
}

// Copies at most size - 1 bytes of text and zero-fills the rest.
void CopyField(char *field, size_t size, const char *text) {
  // With size 16 and a 20-character text, 15 bytes are copied and byte 15 stays 0, so the field is
  // always terminated. A null text leaves the field all zeros.
  std::memset(field, 0, size);
  if (text != nullptr) std::memcpy(field, text, strnlen(text, size - 1));
}

}  // namespace

TChangeDiag::TChangeDiag(TComponent *AOwner) : TForm(AOwner) {
  // Zeroed so that a form shown without SetLogin displays an empty name and compares against an
  // empty password.
  std::memset(loginName_, 0, sizeof loginName_);
  std::memset(password_, 0, sizeof password_);
  Caption = "更改登录密码";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  Color = clBtnFace;

  Label1 = AddLabel(this, 0, "用户名:");
  Label2 = AddLabel(this, 1, "当前密码:");
  Label3 = AddLabel(this, 2, "新密码（不少于6位）:");
  Label4 = AddLabel(this, 3, "新密码确认:");
  Edit1 = AddField(this, 0, false);
  Edit1->ReadOnly = true;
  Edit2 = AddField(this, 1, true);
  Edit3 = AddField(this, 2, true);
  // MaxLength only limits typing; Button1Click still checks the length on its own.
  Edit3->MaxLength = kMaxNewPassword;
  Edit4 = AddField(this, 3, true);
  Edit4->MaxLength = kMaxNewPassword;

  const int gap = 20;
  // (312 - 2*75 - 20) / 2 = 71, so OK starts at 71 and Cancel at 71 + 75 + 20 = 166.
  const int left = (kClientWidth - 2 * kButtonWidth - gap) / 2;
  Button1 = PlaceControl<TXPButton>(this, this, left, kButtonTop, kButtonWidth, kButtonHeight);
  Button1->Caption = "确定";
  Button1->ModalResult = mrOk;
  Button1->Default = true;
  Button2 = PlaceControl<TXPButton>(this, this, left + kButtonWidth + gap, kButtonTop, kButtonWidth, kButtonHeight);
  Button2->Caption = "取消";
  Button2->ModalResult = mrCancel;
  Button2->Cancel = true;

  ActiveControl = Edit2;
  OnShow = [this](TObject *Sender) { FormShow(Sender); };
  Button1->OnClick = [this](TObject *Sender) { Button1Click(Sender); };
  // Runs after all controls exist, so creation handlers find them.
  DoCreate();
}

TChangeDiag::~TChangeDiag() {
  DoDestroy();
  // Runs after DoDestroy; only the stored current password is overwritten.
  explicit_bzero(password_, sizeof password_);
}

void TChangeDiag::SetLogin(const char *name, const char *password) {
  CopyField(loginName_, sizeof loginName_, name);
  CopyField(password_, sizeof password_, password);
}

void TChangeDiag::FormShow(TObject *) { Edit1->Text = loginName_; }

void TChangeDiag::Warn(const char *text) {
  MessageBoxA(Handle, text, "提示", MB_OK | MB_ICONWARNING | MB_TOPMOST);
}

void TChangeDiag::Button1Click(TObject *) {
  // The button set the modal result; it stands only when every check passes.
  ModalResult = mrNone;
  // The typed text must equal the bytes copied in by SetLogin.
  if (!AccountLibraryLoaded && Edit2->Text() != password_) {
    Warn("输入的“当前密码”不正确，请重新输入。  ");
    Edit2->Text = "";
    Edit2->SetFocus();
    return;
  }
  const AnsiString fresh = Edit3->Text();
  const char *refusal = nullptr;
  // The checks run in order: mismatch first, then too short, then too long. For example, "abc"
  // typed twice gets the too-short warning.
  if (fresh != Edit4->Text()) {
    refusal = "两次输入的“新密码”不相同，请重新输入。  ";
  } else if (static_cast<int>(fresh.size()) < kMinNewPassword) {
    refusal = "输入的“新密码”太短，请重新输入。  ";
  } else if (static_cast<int>(fresh.size()) > kMaxNewPassword) {
    refusal = "输入的“新密码”太长，请重新输入。  ";
  }
  if (refusal != nullptr) {
    Warn(refusal);
    Edit3->Text = "";
    Edit4->Text = "";
    Edit3->SetFocus();
    return;
  }
  ModalResult = mrOk;
}
