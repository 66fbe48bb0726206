/*
 * Shows a one-field form asking for an address, and RegisterNewsUrlDialog installs it as the page
 * container's address dialog. The OK handler copies the edit into the fixed Url buffer, which the
 * registered callback reads after the modal loop ends.
 */
#include "info/Setnewsurl.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/vcl/PlaceControl.h"
#include "views/page/NewsUrlDialog.h"

TTSetNewsUrlForm::TTSetNewsUrlForm(TComponent *AOwner) : TForm(AOwner) {
  Name = "TSetNewsUrlForm";
  Caption = "设置新闻地址";
  BorderStyle = bsSingle;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = 343;
  ClientHeight = 157;
  Font->Name = "宋体";
  Font->Height = -12;
  BuildComponents();
  // Wired after BuildComponents, which creates the button.
  XPButton1->OnClick = [this](TObject *sender) { XPButton1Click(sender); };
  DoCreate();
}

TTSetNewsUrlForm::~TTSetNewsUrlForm() { DoDestroy(); }

void TTSetNewsUrlForm::BuildComponents() {
  Label1 = PlaceLabel(this, this, "Label1", "新闻窗口地址：", 24, 32);
  XPEdit1 = PlaceNamed<TXPEdit>(this, this, "XPEdit1", 24, 56, 295, 21);
  XPEdit1->Text = "http://";
  XPButton1 = PlaceCaptioned<TXPButton>(this, this, "XPButton1", "确定", 134, 108, 75, 25);
  XPButton1->Default = true;
  XPButton1->ModalResult = mrOk;
}

void TTSetNewsUrlForm::XPButton1Click(TObject *) {
  const AnsiString text = XPEdit1->Text;
  // At most 127 bytes are kept so the NUL fits; a 200-byte entry keeps its first 127.
  const size_t length = std::min(text.size(), sizeof Url - 1);
  std::memcpy(Url, text.data(), length);
  Url[length] = '\0';
  ModalResult = mrOk;
}

void RegisterNewsUrlDialog() {
  SetNewsUrlDialog([](TComponent *owner, std::string *url) {
    TTSetNewsUrlForm form(owner);
    // On cancel *url is left as it was.
    if (form.ShowModal() != mrOk) return false;
    *url = form.Url;
    return true;
  });
}
