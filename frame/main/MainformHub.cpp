// The main window's messages.
#include <cstring>

#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "frame/main/Mainform.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "net/login/Quotenetwork.h"
#include "net/realtime/RealDataClnt.h"
#include "platform/user/MessageBox.h"

void TMFrame::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case kMsgConnectionLost:
      OnConnectionLost(Message.WParam, Message.LParam);
      Message.Result = 0;
      return;
    case kMsgLoggedIn:
      AfterLogin(Message.WParam, Message.LParam);
      Message.Result = 0;
      return;
    case kMsgLoginError:
      // A failed re-login: the next attempt comes from the timer. A text
      // handed over with it is freed.
      if (Message.WParam != 0) MemFree(reinterpret_cast<void *>(Message.WParam));
      Message.Result = 0;
      return;
    default:
      break;
  }
  TForm::WndProc(Message);
}

void TMFrame::OnConnectionLost(WPARAM wParam, LPARAM lParam) {
  if (wParam == kConnectionKickedOut) {
    if (NormalClient != nullptr) NormalClient->ESock::Close();
    if (RealDataClient != nullptr) RealDataClient->ESock::Close();
    DeleteClients();
    ReloginCountdown = kReLoginOff;
    statusText.clear();
    const char *block = reinterpret_cast<const char *>(lParam);
    char text[kKickOutNoticeSize] = {};
    if (block != nullptr) {
      // The text from byte 20 ends with a NUL at byte 147 at the latest.
      std::memcpy(text, block + 20, kKickOutNoticeSize - 20);
      text[kKickOutNoticeSize - 21] = '\0';
      MemFree(const_cast<char *>(block));
    }
    MessageBoxA(Handle, text[0] != '\0' ? text : "由于其他同名用户登录，您已被行情服务器断开。  ", "提示", MB_OK);
    return;
  }
  if (wParam == kLostAskUser) {
    if (MessageBoxA(Handle, "网络故障，与服务器的连接已断开。是否重新连接？", nullptr, MB_YESNO) == IDYES) C1Click();
    return;
  }
  // Both clients go quietly; the one-second timer starts the re-login.
  DeleteClients();
}
