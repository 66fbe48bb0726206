// The screen capture (屏幕截图) and the user information (用户信息): the
// two dialogs' openers and the trading panel's information box.
#include <cstring>
#include <memory>

#include "controls/XPComboBox.h"
#include "frame/about/Aboutbox.h"
#include "frame/about/UserInfoTexts.h"
#include "frame/capture/Captureform.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformGlobals.h"
#include "net/info/NormalClnt.h"
#include "net/realtime/RealDataClnt.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "views/helpers/ViewFlags.h"

namespace {

// Shows a dialog modally with the key router paused and the alarm window
// kept back meanwhile.
void ShowWithModalFlags(TForm &dialog) {
  KeyRouterPaused = true;
  ModalDialogOpen = true;
  dialog.ShowModal();
  KeyRouterPaused = false;
  ModalDialogOpen = false;
}

}  // namespace

void TMFrame::ConnectCaptureAndUserInfo() {
  if (N71 != nullptr) {
    N71->OnClick = [this](TObject *sender) { N71Click(sender); };
    N71->Enabled = true;
  }
  if (MenuItem170 != nullptr) {
    MenuItem170->OnClick = [this](TObject *sender) { MenuItem170Click(sender); };
    MenuItem170->Enabled = true;
  }
}

void TMFrame::N71Click(TObject *) {
  Sleep(static_cast<DWORD>(CaptureDelayMs));
  Repaint();
  auto dialog = std::make_unique<TCaptureDlg>(this);
  ShowWithModalFlags(*dialog);
}

void TMFrame::MenuItem170Click(TObject *) {
  auto dialog = std::make_unique<TAboutBox>(this);
  dialog->ClientState = (NormalClient != nullptr ? 1 : 0) | (RealDataClient != nullptr ? 2 : 0);
  std::memcpy(dialog->UserName, LoginName(), sizeof dialog->UserName);
  dialog->ExpiryDate = static_cast<int32_t>(AccountExpiry);
  dialog->LoadTexts();
  ShowWithModalFlags(*dialog);
}

void TMFrame::LoadUserInfoLabels() {
  if (tradePanel_ == nullptr) return;
  TradePanel &panel = *tradePanel_;
  const userinfo::InfoBoxTexts texts = userinfo::LoadInfoBoxTexts();
  panel.Label32->Caption = texts.company;
  panel.Label34->Caption = texts.copyright;
  panel.Label35->Caption = texts.telephone;
  panel.Label38->Caption = texts.webSite;
  panel.Label41->Caption = texts.helpUrl;
  // A link opens its own text through the safe opener; after a failure the
  // trading panel takes the focus back.
  for (TLabel *link : {panel.Label38, panel.Label41}) {
    link->OnClick = [this, link](TObject *) {
      const AnsiString address = link->Caption;
      InfoBoxLinkClick(address.c_str());
    };
  }
  if (texts.onlySpeculation) {
    for (TXPComboBox *hedge : {panel.ComboBoxHedge, panel.ComboBoxHedge2})
      if (hedge != nullptr) hedge->Visible = false;
  }
}
