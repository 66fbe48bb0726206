// The main window's side of the quote-server login: the two steps the
// login thread runs, the hand-over of the clients it built, the real-time
// login on the GUI thread, offline browsing, the reconnect command and the
// refresh after a re-login.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "core/base/Memory.h"
#include "core/config/Configure.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformMenuHost.h"
#include "frame/main/MainformConfig.h"
#include "frame/main/MainformF10.h"
#include "frame/main/MainformViewHost.h"
#include "market/series/DataAgent.h"
#include "market/store/CoreGlobals.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "net/info/InfoReplies.h"
#include "net/info/LoginDownloads.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "net/linkport/LinkPort.h"
#include "net/login/Quotenetwork.h"
#include "net/login/ReLoginThread.h"
#include "net/login/ServiceAccount.h"
#include "net/login/SessionPasswords.h"
#include "net/realtime/RealDataClnt.h"
#include "net/ui/ClientRight.h"
#include "options/datacenter/DataCenter.h"
#include "orders/TradeLog.h"
#include "platform/kernel/Profile.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "views/base/Mvchild.h"
#include "views/helpers/ViewFlags.h"
#include "views/page/Mvmain.h"

namespace mainform_login {

using mainform_config::kSettingIni;
// ShowLogin: the dialog could not be made.
constexpr int kLoginDialogMissing = -1;

// A heap copy of text for 2725 (the receiver frees it with MemFree).
WPARAM CopyText(const char *text) {
  const size_t n = strnlen(text, kMessageTextSize);
  char *copy = static_cast<char *>(MemAlloc(n + 1));
  if (copy == nullptr) return 0;
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  return reinterpret_cast<WPARAM>(copy);
}

// Posts 2725 with the client's text and code; the text is freed when the
// message cannot be posted.
void PostLoginError(HWND panel, const TNormalClnt &client, int code) {
  const WPARAM text = CopyText(client.messageText);
  if (!PostMessageA(panel, kMsgLoginError, text, code) && text != 0) MemFree(reinterpret_cast<void *>(text));
}

}  // namespace mainform_login

void DeleteReLoginResult(ReLoginResult *result) {
  if (result == nullptr) return;
  delete result->realtime;
  delete result->info;
  delete result;
}

void TMFrame::DeleteClients() {
  TRealDataClnt *realtime = RealDataClient;
  RealDataClient = nullptr;
  delete realtime;
  TNormalClnt *info = NormalClient;
  NormalClient = nullptr;
  delete info;
}
int TMFrame::LoginQuoteServer(HWND panel, bool reconnect, LoginClientSlots &slots) {
  slots.DeleteInfo();
  auto *client = new (std::nothrow) TNormalClnt(window_);
  if (client == nullptr) {
    PostMessageA(panel, kMsgLoginError, 0, kLoginNoSocket);
    return kLoginNoSocket;
  }
  slots.SetInfo(client);
  int code = client->ConnectAndLogin(panel);
  if (code != kLoginOk) {
    mainform_login::PostLoginError(panel, *client, code);
    slots.DeleteInfo();
    return code;
  }
  PostMessageA(panel, kMsgLoggedIn, 0, 0);
  if (reconnect) {
    client->QueryMarketStates(false);
    return 0;
  }
  if (ConfigureMgr::Instance()->GetInt(mainform_login::kSettingIni, "Parameter", "EnableUpdate", 1) > 0) {
    PostMessageA(panel, kMsgVersionCheck, 0, 0);
    const int update = client->CheckClientUpdate(panel);
    if (update == kUpdateAvailable || update == kUpdateFailed) PostMessageA(panel, kMsgVersionCheck, update, 0);
  }
  PostMessageA(panel, kMsgDownloadStep, 0, 0);
  code = client->DownloadMarketInfo(panel);
  if (code != 0) {
    mainform_login::PostLoginError(panel, *client, code);
    slots.DeleteInfo();
    return code;
  }
  return 0;
}
void TMFrame::InstallSlotLoadHooks(LoginClientSlots &slots) { InstallSlotMarketLoads(slots); }
bool TMFrame::CreateRealDataClient(HWND panel, bool reconnect, LoginClientSlots &slots) {
  if (!reconnect) {
    InstallSlotLoadHooks(slots);
    slots.loader.reset();
    slots.loader.reset(new (std::nothrow) TDataIO(panel));
    if (slots.loader == nullptr || !slots.loader->Succeeded() || slots.Info() == nullptr) return false;
    DataCenter::GetInstance()->ReloadAll(panel);
  }
  slots.DeleteRealtime();
  auto *realtime = new (std::nothrow) TRealDataClnt(window_);
  if (realtime == nullptr) return false;
  slots.SetRealtime(realtime);
  TNormalClnt *info = slots.Info();
  return info != nullptr && info->StartAsync();
}
bool TMFrame::AcceptLogin(LoginThread &thread) {
  thread.Stop();
  LoginClientSlots &slots = thread.Slots();
  if (slots.Info() == nullptr || slots.Realtime() == nullptr) return false;
  DeleteClients();
  InstallNormalClient(slots.TakeInfo());
  RealDataClient = slots.TakeRealtime();
  if (slots.loader != nullptr) DataIO = std::move(slots.loader);
  InstallMarketLoadHooks();
  InstallSeriesRequestHooks();
  FillLoginBuffer();
  return true;
}
void TMFrame::FillLoginBuffer() {
  std::memset(loginBuffer_, 0, sizeof loginBuffer_);
  // After a login through the account library the service account's name.
  const std::string service = SessionServiceUser();
  if (!service.empty())
    std::memcpy(loginBuffer_, service.data(), std::min<size_t>(service.size(), 15));
  else
    GetPrivateProfileStringA("Server", "UserName", "", loginBuffer_, 16, UserServerIniPath().c_str());
  std::string password = GetSessionPassword(SecretKind::Login);
  std::memcpy(loginBuffer_ + 16, password.data(), std::min<size_t>(password.size(), 15));
  std::fill(password.begin(), password.end(), '\0');
}
bool TMFrame::LoginRealTime() {
  if (RealDataClient == nullptr) return false;
  if (!RealDataClient->ConnectAndLogin(loginBuffer_)) {
    MessageBoxA(Handle, "连接服务器失败，无法取得即时数据。  ", "网络错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    TRealDataClnt *client = RealDataClient;
    RealDataClient = nullptr;
    delete client;
    NoteQuoteLink();
    return false;
  }
  ReloginCountdown = kReLoginArmed;
  for (uint32_t m = 0; m < GetMarketCount(); ++m) {
    if (TMarketData *store = GetMarketData(m)) store->ResetQuotes(0);
  }
  NoteQuoteLink();
  return true;
}
bool TMFrame::OfflineBrowse() {
  MessageBoxA(Handle, "脱机浏览时不会显示即时数据。  ", "警告", MB_OK | MB_ICONWARNING | MB_TOPMOST);
  if (DataIO == nullptr) {
    // No client: the loader takes the local files only.
    InstallMarketLoadHooks();
    DataIO.reset(new (std::nothrow) TDataIO(nullptr));
    if (DataIO == nullptr || !DataIO->Succeeded()) {
      MessageBoxA(Handle, "初始化数据失败。  ", "提示", MB_OK | MB_ICONERROR | MB_TOPMOST);
      return false;
    }
  }
  DataCenter::GetInstance()->ReloadAll(nullptr);
  return true;
}
// The login dialog over the main window, modal; its result.
int RunLoginDialog(TMFrame &frame, bool relogin) {
  using mainform_login::kLoginDialogMissing;
  std::unique_ptr<TClientRight> dialog(new (std::nothrow) TClientRight(&frame, &frame, relogin));
  if (dialog == nullptr) return kLoginDialogMissing;
  dialog->mainWindow = frame.Handle;
  dialog->acceptLogin = [&frame](LoginThread &thread) { return frame.AcceptLogin(thread); };
  mainform_f10::ConnectLoginPanel(*dialog);
  return dialog->ShowModal();
}

bool TMFrame::ShowLogin(bool relogin) {
  if (relogin) ReloginCountdown = kReLoginOff;
  KeyRouterPaused = true;
  ModalDialogOpen = true;
  // The dialog's login thread owns the clients meanwhile: the one-second
  // timer leaves the network alone.
  LoginDialogOpen = true;
  const int result = MenuHost().ShowLoginPanel(*this, relogin);
  LoginDialogOpen = false;
  KeyRouterPaused = false;
  ModalDialogOpen = false;
  if (result == mainform_login::kLoginDialogMissing) return false;
  FillLoginBuffer();
  if (result == 2) {
    if (relogin) return false;
    QuitRequested = true;
    PostMessageA(Handle, WM_CLOSE, 0, 0);
    return false;
  }
  if (result == 3 && !OfflineBrowse()) {
    QuitRequested = true;
    PostMessageA(Handle, WM_CLOSE, 0, 0);
    return false;
  }
  StartLinkPort(Handle);
  return true;
}

void TMFrame::C1Click(TObject *) {
  if (NormalClient == nullptr || RealDataClient == nullptr) {
    ReconnectRealTime();
    return;
  }
  if (MessageBoxA(Handle, "断开与服务器的连接？  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES) Disconnect();
}

// Not (fully) connected: both clients go, then the login dialog in re-login
// mode and, with both clients back, the real-time login and the refresh.
void TMFrame::ReconnectRealTime() {
  TNormalClnt *info = NormalClient;
  NormalClient = nullptr;
  delete info;
  if (RealDataClient != nullptr) TradeLog(tradelog::kQuoteLink, "1|0|");
  TRealDataClnt *realtime = RealDataClient;
  RealDataClient = nullptr;
  delete realtime;
  NoteQuoteLink();
  ResetCurrentStampToUtc();
  if (!ShowLogin(true)) return;
  if (NormalClient == nullptr || RealDataClient == nullptr) return;
  if (!LoginRealTime()) return;
  TradeLog(tradelog::kQuoteLink, "1|1|");
  RefreshAfterLogin();
}

void TMFrame::Disconnect() {
  ReloginCountdown = kReLoginOff;
  TNormalClnt *info = NormalClient;
  NormalClient = nullptr;
  delete info;
  TradeLog(tradelog::kQuoteLink, "1|0|");
  TRealDataClnt *realtime = RealDataClient;
  RealDataClient = nullptr;
  delete realtime;
  NoteQuoteLink();
  Panel5->Tag = 0;
  Panel5->Hint = "未联机";
  Panel5->Invalidate();
}

void TMFrame::AfterLogin(WPARAM, LPARAM lParam) {
  auto *result = reinterpret_cast<ReLoginResult *>(lParam);
  if (result != nullptr) {
    // A connection the new clients lost before they got here is not
    // installed: the countdown goes on.
    const bool live = result->info != nullptr && result->realtime != nullptr &&
                      result->info->socket != INVALID_SOCKET && result->realtime->socket != INVALID_SOCKET;
    if (!live) {
      DeleteReLoginResult(result);
      return;
    }
    DeleteClients();
    InstallNormalClient(result->info);
    RealDataClient = result->realtime;
    delete result;
    InstallMarketLoadHooks();
    InstallSeriesRequestHooks();
  }
  TradeLog(tradelog::kQuoteLink, "1|1|");
  ReloginCountdown = kReLoginArmed;
  for (uint32_t m = 0; m < GetMarketCount(); ++m) {
    if (TMarketData *store = GetMarketData(m)) store->ResetQuotes(0);
  }
  NoteQuoteLink();
  RefreshAfterLogin();
}

// The series agents of every market, then the panes from the last to the
// first; without a quote table that asked for a new ranking the whole
// subscription goes to the new real-time client at once.
void TMFrame::RefreshAfterLogin() {
  RefreshAgents(255, 255);
  bool resorted = false;
  if (CurrentPage != nullptr) {
    for (int i = CurrentPage->Panes.GetCount() - 1; i >= 0; --i) {
      if (Views().RefreshAfterLogin(CurrentPage->Panes.GetAt(i))) resorted = true;
    }
  }
  if (!resorted) BuildSubscription(false);
}

void TMFrame::WipeLoginPassword() { std::memset(loginBuffer_ + 16, 0, sizeof loginBuffer_ - 16); }
