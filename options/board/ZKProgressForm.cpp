#include "options/board/ZKProgressForm.h"

#include "platform/vcl/PlaceControl.h"

TZKProgressForm::TZKProgressForm(TComponent *AOwner) : TForm(AOwner) {
  Caption = "当前进度";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{};
  FormStyle = fsStayOnTop;
  Position = poOwnerFormCenter;
  ClientWidth = 412;
  ClientHeight = 75;
  Font()->Name = "宋体";
  Font()->Height = -12;
  ProgressBar1 = PlaceNamed<TProgressBar>(this, this, "ProgressBar1", 16, 16, 377, 17);
  ProgressBar1->Min = 0;
  ProgressBar1->Max = kMaxProgress;
  XPButton1 = PlaceCaptioned<TXPButton>(this, this, "XPButton1", "取消", 312, 40, 81, 25);
  XPButton1->Cancel = true;
  XPButton1->OnClick = [this](TObject *sender) { XPButton1Click(sender); };
  DoCreate();
}

TZKProgressForm::~TZKProgressForm() { DoDestroy(); }

void TZKProgressForm::Reset() {
  ProgressBar1->Position = 0;
  Completed = false;
  ProgressBar1->Repaint();
}

void TZKProgressForm::SetProgress(int position) {
  ProgressBar1->Position = position;
  if (position == ProgressBar1->Max) Completed = true;
  ProgressBar1->Repaint();
}

void TZKProgressForm::XPButton1Click(TObject *) { Close(); }
