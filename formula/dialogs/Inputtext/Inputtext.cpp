/*
 * Builds the text prompt in code: a fixed-size client area, a prompt label, an edit, a hidden
 * check box, and the 确定 and 取消 buttons right-aligned on one row, each closing the modal loop with
 * its own result. Before each ShowModal the caller calls Prepare, which resets the caption,
 * prompt, check box, mode and length limit and empties the edit. FormShow gives the edit the
 * focus, and Text reads it back afterwards. The edit is emptied again when the dialog is
 * destroyed.
 */
#include "formula/dialogs/Inputtext/Inputtext.h"

#include "platform/vcl/PlaceControl.h"

namespace inputtext {

constexpr int kClientWidth = 353;
constexpr int kClientHeight = 102;
constexpr int kMargin = 10;
constexpr int kPromptWidth = 333;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 66;

}  // namespace inputtext

TInputTextDlg::TInputTextDlg(TComponent *AOwner) : TForm(AOwner) {
  namespace it = inputtext;
  Caption = "输入";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Font->Name = "Tahoma";
  Font->Height = -12;
  ClientWidth = it::kClientWidth;
  ClientHeight = it::kClientHeight;
  Label1 = PlaceLabel(this, this, "Label1", "请输入:", it::kMargin, 12);
  Label1->AutoSize = false;
  Label1->Width = it::kPromptWidth;
  Label1->Height = 15;
  Edit1 = PlaceNamed<TXPEdit>(this, this, "Edit1", it::kMargin, 32, it::kPromptWidth, 21);
  // The check box shares the buttons' row, four pixels lower, and stays hidden until Prepare
  // receives a check caption.
  CheckBox1 = PlaceCaptioned<TXPCheckBox>(this, this, "CheckBox1", "全部", it::kMargin, it::kButtonTop + 4, 180, 17);
  CheckBox1->Checked = true;
  CheckBox1->Visible = false;
  // With right = 353 - 10 = 343, 取消 spans 268 to 343 and 确定 spans 187 to 262, leaving 6 pixels
  // between them.
  const int right = it::kClientWidth - it::kMargin;
  Button1 = PlaceCaptioned<TXPButton>(this, this, "Button1", "确定", right - 2 * it::kButtonWidth - 6, it::kButtonTop,
                                      it::kButtonWidth, it::kButtonHeight);
  Button1->Default = true;
  Button1->ModalResult = mrOk;
  Button2 = PlaceCaptioned<TXPButton>(this, this, "Button2", "取消", right - it::kButtonWidth, it::kButtonTop,
                                      it::kButtonWidth, it::kButtonHeight);
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  // Wiring OnShow here makes FormShow run on every showing, not only the first.
  OnShow = [this](TObject *sender) { FormShow(sender); };
  // DoCreate runs after every control exists, so an OnCreate handler can use them.
  DoCreate();
}

TInputTextDlg::~TInputTextDlg() {
  DoDestroy();
  // The edit is owned by the form and freed only by the base destructor, so it still exists here;
  // emptying it drops a typed password.
  ClearText();
}

void TInputTextDlg::Prepare(const char *caption, const char *prompt, const char *checkCaption, int mode,
                            int maxLength) {
  Caption = caption != nullptr ? caption : "";
  Label1->Caption = prompt != nullptr ? prompt : "";
  CheckBox1->Visible = checkCaption != nullptr;
  if (checkCaption != nullptr) CheckBox1->Caption = checkCaption;
  ClearText();
  Mode = mode;
  // Any mode other than kPassword turns masking off.
  Edit1->PasswordChar = mode == kPassword ? '*' : '\0';
  // A MaxLength of 0 means no limit, so -5 becomes 0, which is unlimited.
  Edit1->MaxLength = maxLength < 0 ? 0 : maxLength;
}

void TInputTextDlg::FormShow(TObject *) {
  // A hidden or disabled control cannot take the focus, so the focus is set only when the edit can
  // accept it.
  if (Edit1->Visible && Edit1->Enabled) ActiveControl = Edit1;
}

std::string TInputTextDlg::Text() const { return static_cast<std::string>(Edit1->Text); }

void TInputTextDlg::ClearText() { Edit1->Text = ""; }
