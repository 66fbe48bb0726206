#include "frame/main/Mainform.h"

#include <cstring>

#include "core/base/WindowMessages.h"
#include "market/store/DataIO.h"
#include "platform/user/Message.h"

TMFrame *MFrame = nullptr;

TMFrame::TMFrame(TComponent *AOwner) : TForm(AOwner) {
  FormStyle = fsMDIForm;
  BuildComponents();
  Timer1->OnTimer = [this](TObject *sender) { Timer1Timer(sender); };
  Timer3->OnTimer = [this](TObject *sender) { Timer3Timer(sender); };
  HandleNeeded();
  window_ = Handle;
  MFrame = this;
  previousServices_ = SetMainFrameServices(this);
}

TMFrame::~TMFrame() {
  Timer1->Enabled = false;
  Timer3->Enabled = false;
  StopReLogin();
  // Clients handed over by a re-login and never installed.
  MSG msg;
  while (PeekMessageA(&msg, window_, kMsgLoggedIn, kMsgLoggedIn, PM_REMOVE)) {
    DeleteReLoginResult(reinterpret_cast<ReLoginResult *>(msg.lParam));
  }
  DeleteClients();
  DataIO.reset();
  std::memset(loginBuffer_, 0, sizeof loginBuffer_);
  SetMainFrameServices(previousServices_);
  if (MFrame == this) MFrame = nullptr;
}
