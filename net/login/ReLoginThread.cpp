#include "net/login/ReLoginThread.h"

#include <cstring>
#include <new>

#include "net/info/NormalClnt.h"
#include "net/login/LoginThread.h"
#include "net/realtime/RealDataClnt.h"
#include "platform/user/Message.h"

ReLoginThread::ReLoginThread(HWND mainWindow, const char *userName) : mainWindow_(mainWindow), userName_() {
  if (userName != nullptr) std::strncpy(userName_, userName, sizeof userName_ - 1);
}

ReLoginThread::~ReLoginThread() { Stop(); }

void ReLoginThread::Stop() {
  if (m_running) {
    m_running = false;
    slots_.AbortSockets();
    Join();
  }
}

int ReLoginThread::DoRelogin() {
  TNormalClnt *info = new (std::nothrow) TNormalClnt(mainWindow_);
  if (info == nullptr) return 0;
  slots_.SetInfo(info);
  if (!m_running) return 0;
  if (info->ConnectAndLogin(nullptr) != kLoginOk || !m_running) {
    slots_.DeleteInfo();
    return 0;
  }
  if (info->QueryMarketStates(false) < 0 || !m_running) {
    slots_.DeleteInfo();
    return 0;
  }
  // From here on the information client's notices go to the GUI thread.
  if (!info->StartAsync()) {
    slots_.DeleteInfo();
    return 0;
  }
  TRealDataClnt *realtime = new (std::nothrow) TRealDataClnt(mainWindow_);
  if (realtime == nullptr) return 0;
  slots_.SetRealtime(realtime);
  if (!m_running) return 0;
  // The new session is not the live one until the main window installs it.
  if (!realtime->ConnectAndLogin(userName_, info->login.sessionId)) {
    slots_.DeleteRealtime();
    return 0;
  }
  if (!m_running) return 0;  // both stay in the slots and die with the thread
  return 1;
}

void ReLoginThread::Run() {
  if (DoRelogin() == 0) {
    PostMessageA(mainWindow_, kMsgLoginError, 0, 0);
    return;
  }
  auto *result = new (std::nothrow) ReLoginResult{nullptr, nullptr};
  if (result == nullptr) {
    PostMessageA(mainWindow_, kMsgLoginError, 0, 0);
    return;
  }
  result->info = slots_.TakeInfo();
  result->realtime = slots_.TakeRealtime();
  if (!PostMessageA(mainWindow_, kMsgLoggedIn, 0, reinterpret_cast<LPARAM>(result))) {
    slots_.SetInfo(result->info);
    slots_.SetRealtime(result->realtime);
    delete result;
  }
}
