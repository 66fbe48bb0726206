/*
 * Builds the on-top help window in its constructor, with the memo filled from DefaultHotkeyLines.
 * Its two buttons close the window or call customizeKeys, which does nothing while it is empty.
 */
#include "settings/Hotkey/Hotkeydlg.h"

#include <string>

#include "platform/vcl/PlaceControl.h"
#include "settings/Hotkey/HotkeyTexts.h"

namespace hotkeydlg {

constexpr int kClientWidth = 402;
constexpr int kClientHeight = 336;

}  // namespace hotkeydlg

Thotkeydlg::Thotkeydlg(TComponent *AOwner) : TForm(AOwner) {
  BuildForm();
  DoCreate();
}

Thotkeydlg::~Thotkeydlg() { DoDestroy(); }

void Thotkeydlg::BuildForm() {
  Caption = "快捷键说明";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  FormStyle = fsStayOnTop;
  Position = poScreenCenter;
  ClientWidth = hotkeydlg::kClientWidth;
  ClientHeight = hotkeydlg::kClientHeight;
  Font->Name = "宋体";
  Font->Height = -12;

  // The memo keeps 8-px margins and leaves 50 px at the bottom for the buttons.
  Memo1 = PlaceControl<TXPMemo>(this, this, 8, 8, hotkeydlg::kClientWidth - 16, hotkeydlg::kClientHeight - 50);
  Memo1->ReadOnly = true;
  Memo1->WordWrap = false;
  Memo1->ScrollBars = ssBoth;
  for (const std::string &line : DefaultHotkeyLines()) Memo1->Lines->Add(line.c_str());

  XPButton1 = PlaceControl<TXPButton>(this, this, hotkeydlg::kClientWidth - 198, hotkeydlg::kClientHeight - 34, 100, 25);
  XPButton1->Caption = "自定义快捷键";
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  Button1 = PlaceControl<TButton>(this, this, hotkeydlg::kClientWidth - 83, hotkeydlg::kClientHeight - 34, 75, 25);
  Button1->Caption = "确定";
  Button1->Default = true;
  Button1->OnClick = [this](TObject *s) { Button1Click(s); };
}

void Thotkeydlg::Button1Click(TObject *) { Close(); }

void Thotkeydlg::XPButton1Click(TObject *) {
  // An empty callback makes the button do nothing.
  if (customizeKeys) customizeKeys();
}
