/*
 * Builds the server add/modify dialog in code: labels, length-limited edits for name, address and
 * port, two network radio buttons with the first preset, and OK and Cancel buttons. OK runs the
 * validation and sets the modal result only when name and address are filled, while Cancel closes
 * through its own modal result.
 */
#include "net/ui/Form_AddSrv.h"

#include "platform/vcl/PlaceControl.h"
#include "platform/user/MessageBox.h"

TForm_AddSrv::TForm_AddSrv(TComponent *AOwner) : TForm(AOwner) {
  Caption = "新增服务器";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  ClientWidth = 300;
  ClientHeight = 164;
  Color = clBtnFace;

  Label1 = PlaceControl<TLabel>(this, this, 16, 19, 72, 16);
  Label1->Caption = "服务器名称";
  Edit_Co = PlaceControl<TXPEdit>(this, this, 92, 16, 192, 21);
  Edit_Co->MaxLength = 31;
  Label2 = PlaceControl<TLabel>(this, this, 16, 49, 72, 16);
  Label2->Caption = "服务器地址";
  Edit_IP = PlaceControl<TXPEdit>(this, this, 92, 46, 192, 21);
  Edit_IP->MaxLength = 253;
  Label3 = PlaceControl<TLabel>(this, this, 16, 79, 72, 16);
  Label3->Caption = "端口";
  Edit1 = PlaceControl<TXPEdit>(this, this, 92, 76, 64, 21);
  Edit1->MaxLength = 5;
  Edit1->Text = "13792";
  RadioButton1 = PlaceControl<TXPRadioButton>(this, this, 172, 78, 52, 17);
  RadioButton1->Caption = "电信";
  RadioButton1->Checked = true;
  RadioButton2 = PlaceControl<TXPRadioButton>(this, this, 230, 78, 52, 17);
  RadioButton2->Caption = "网通";

  Button1 = PlaceControl<TXPButton>(this, this, 120, 124, 76, 24);
  Button1->Caption = "确定";
  Button1->Default = true;
  // OK does not set ModalResult itself, so the form stays open until Button1Click accepts the
  // input.
  Button1->OnClick = [this](TObject *Sender) { Button1Click(Sender); };
  Button2 = PlaceControl<TXPButton>(this, this, 208, 124, 76, 24);
  Button2->Caption = "取消";
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;

  ActiveControl = Edit_Co;
  DoCreate();
}

void TForm_AddSrv::Button1Click(TObject * /*Sender*/) {
  const char *error = nullptr;
  // Only emptiness is checked, name first, so at most one error shows per click.
  if (AnsiString(Edit_Co->Text).empty())
    error = "服务器名称不能为空。  ";
  else if (AnsiString(Edit_IP->Text).empty())
    error = "服务器地址不能为空。  ";
  if (error != nullptr) {
    MessageBoxA(Handle, error, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    return;
  }
  ModalResult = mrOk;
}
