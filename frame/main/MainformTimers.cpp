// The main window's timers: the one-second timer and the re-login watchdog.
#include <new>

#include "core/base/WindowMessages.h"
#include "frame/main/Mainform.h"
#include "net/info/NormalClnt.h"
#include "net/login/Quotenetwork.h"
#include "net/login/ReLoginThread.h"
#include "net/realtime/RealDataClnt.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"

void TMFrame::EnableTimer1() { Timer1->Enabled = true; }

void TMFrame::StartReLogin() {
  StopReLogin();
  reLoginThread = new (std::nothrow) ReLoginThread(Handle, loginBuffer_);
  if (reLoginThread != nullptr) reLoginThread->Start();
  Timer3->Enabled = true;
}
void TMFrame::StopReLogin() {
  if (reLoginThread == nullptr) return;
  reLoginThread->Stop();
  delete reLoginThread;
  reLoginThread = nullptr;
}
void TMFrame::Timer1Timer(TObject *) {
  ++timerTicks;
  bool realtimeSent = false;
  if (RealDataClient != nullptr && RealDataClient->IsHeartbeatDue(GetTickCount())) {
    RealDataClient->SendHeartbeat();
    realtimeSent = true;
  }
  if (timerTicks % 57 == 0) {
    if (NormalClient != nullptr) NormalClient->SendHeartbeat();
    if (!realtimeSent && RealDataClient != nullptr) RealDataClient->SendHeartbeat();
  }
  if (RealDataClient != nullptr) statusText = RealDataClient->slowNetwork == 1 ? "已联机，行情堵塞" : "已联机，网络正常";
  if (NormalClient != nullptr && RealDataClient != nullptr) return;
  if (ReloginCountdown == kReLoginArmed) {
    ReloginCountdown = kReLoginArmed - 1;
    StartReLogin();
  } else if (ReloginCountdown > 0) {
    if (timerTicks % 5 == 0) {
      --ReloginCountdown;
      StartReLogin();
    }
  } else if (ReloginCountdown == 0) {
    Timer3->Enabled = false;
    StopReLogin();
    ReloginCountdown = kReLoginOff;
    PostMessageA(Handle, kMsgConnectionLost, kLostAskUser, 0);
  }
}
void TMFrame::Timer3Timer(TObject *) {
  Timer3->Enabled = false;
  StopReLogin();
}
