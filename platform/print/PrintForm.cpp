/*
 * Builds the print dialog's controls at fixed client positions. Propose copies a proposed choice
 * into them before the form is shown, and Choice reads them back after it closes. OK and Cancel
 * close the modal form through their ModalResult values.
 */
#include "platform/print/PrintForm.h"

#include "platform/vcl/PlaceControl.h"
#include "platform/vcl/SysUtils.h"

TPrintForm::TPrintForm(TComponent *AOwner) : TForm(AOwner) {
  Caption = "打印";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  ClientWidth = 420;
  ClientHeight = 132;
  Font->Name = "宋体";
  Font->Height = -12;

  FileLabel = PlaceControl<TLabel>(this, this, 12, 14, 60, 14);
  FileLabel->Caption = "打印到文件:";
  FileEdit = PlaceControl<TEdit>(this, this, 12, 32, 396, 21);
  PortraitButton = PlaceControl<TRadioButton>(this, this, 12, 64, 80, 17);
  PortraitButton->Caption = "纵向";
  LandscapeButton = PlaceControl<TRadioButton>(this, this, 100, 64, 80, 17);
  LandscapeButton->Caption = "横向";

  OkButton = PlaceControl<TButton>(this, this, 244, 96, 75, 25);
  OkButton->Caption = "确定";
  // Enter presses this button and Esc presses Cancel below; each closes the form with its
  // ModalResult.
  OkButton->Default = true;
  OkButton->ModalResult = mrOk;
  CancelButton = PlaceControl<TButton>(this, this, 333, 96, 75, 25);
  CancelButton->Caption = "取消";
  CancelButton->Cancel = true;
  CancelButton->ModalResult = mrCancel;
  ActiveControl = FileEdit;
  DoCreate();
}

void TPrintForm::Propose(const TPrintChoice &Choice) {
  FileEdit->Text = Choice.FileName;
  // Both buttons are set from the one value, so exactly one is checked for either orientation.
  PortraitButton->Checked = Choice.Orientation == poPortrait;
  LandscapeButton->Checked = Choice.Orientation == poLandscape;
}

TPrintChoice TPrintForm::Choice() const {
  TPrintChoice choice;
  choice.FileName = Trim(FileEdit->Text);
  choice.Orientation = LandscapeButton->Checked ? poLandscape : poPortrait;
  return choice;
}
