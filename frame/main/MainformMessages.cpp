// The system message window, the pop-up of the real-time messages, the
// disclaimer and the about box: their openers on the main menu, the
// trading panel's link and the information client's message lists, and
// their lines of the test snapshot.
#include <cstdio>
#include <memory>
#include <string>

#include "frame/StateDump.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformGlobals.h"
#include "info/QQMsgDlg.h"
#include "info/Rightbox.h"
#include "info/Sysmsgdlg.h"
#include "platform/user/Window.h"
#include "views/helpers/ViewFlags.h"

namespace mainform_messages {

std::string ScreenRectText(const TControl *control, const RECT &r) {
  const POINT origin = control->ClientToScreen(POINT{0, 0});
  char text[96];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", static_cast<long>(origin.x + r.left),
                static_cast<long>(origin.y + r.top), static_cast<long>(origin.x + r.right),
                static_cast<long>(origin.y + r.bottom));
  return text;
}

std::string WholeRectText(const TControl *control) {
  return ScreenRectText(control, RECT{0, 0, control->Width, control->Height});
}

}  // namespace mainform_messages

void TMFrame::ConnectInformationMessages() {
  if (N52 != nullptr) N52->OnClick = [this](TObject *sender) { N52Click(sender); };
  if (N72 != nullptr) N72->OnClick = [this](TObject *sender) { N72Click(sender); };
  // The three items have their windows now (免责条款 its handler from the
  // trading side's wiring).
  for (TMenuItem *item : {N52, N63, N72})
    if (item != nullptr) item->Enabled = true;
}

// 系统消息(&S): shown only when there is a system message page to show.
void TMFrame::N52Click(TObject *) { ShowSystemMessageWindow('a', "系统消息", true); }

// Each opener replaces the window kept before.
void TMFrame::ShowSystemMessageWindow(char mode, const char *caption, bool onlyWhenShown) {
  delete SysMsgDlg;
  SysMsgDlg = new TSysMsgDlg(this, mode);
  if (onlyWhenShown && SysMsgDlg->Mode() != 'a') return;
  SysMsgDlg->Caption = caption;
  SysMsgDlg->Show();
  SysMsgDlg->BringToFront();
}

void TMFrame::ShowMessagePopup(int kind) {
  delete QQMsgDlg;
  QQMsgDlg = new TQQMsgDlg(this);
  QQMsgDlg->SetMsgKind(kind);
  QQMsgDlg->Show();
  QQMsgDlg->BringToFront();
}

// 关于(&A): the about box, modal, with the key router paused.
void TMFrame::N72Click(TObject *) {
  auto box = std::make_unique<Trighrbox>(this);
  AboutBox = box.get();
  KeyRouterPaused = true;
  ModalDialogOpen = true;
  box->ShowModal();
  KeyRouterPaused = false;
  ModalDialogOpen = false;
  AboutBox = nullptr;
}

// "popup <kind> <n/count> <l,t,r,b> <address> <open line l,t,r,b>" while the
// pop-up shows, "sysmsg <mode> <caption> <address> <link>" while the system
// message window shows, "about <version> <l,t,r,b> <site link l,t,r,b>"
// while the about box shows.
void TMFrame::AppendInfoMessagesState(std::string &out) const {
  using namespace mainform_messages;
  if (QQMsgDlg != nullptr && QQMsgDlg->HandleAllocated() && IsWindowVisible(QQMsgDlg->Handle)) {
    const TCppWebBrowser *browser = QQMsgDlg->CppWebBrowser1;
    AppendStateLine(out, {"popup", std::to_string(QQMsgDlg->Kind()), AnsiString(QQMsgDlg->Label1->Caption),
                          WholeRectText(QQMsgDlg), browser->LocationURL(),
                          ScreenRectText(browser, browser->OpenLineRect())});
  }
  if (SysMsgDlg != nullptr && SysMsgDlg->HandleAllocated() && IsWindowVisible(SysMsgDlg->Handle)) {
    AppendStateLine(out, {"sysmsg", std::string(1, SysMsgDlg->Mode()), AnsiString(SysMsgDlg->Caption),
                          SysMsgDlg->CppWebBrowser1->LocationURL(), SysMsgDlg->LinkAddress()});
  }
  if (AboutBox != nullptr && AboutBox->HandleAllocated()) {
    AppendStateLine(out, {"about", AnsiString(AboutBox->Label10->Caption), WholeRectText(AboutBox),
                          WholeRectText(AboutBox->Label8)});
  }
}
