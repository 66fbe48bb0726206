// The login panel's login: the steps before the login thread starts (the
// chosen server and the user's name written, the password handed to the
// session), the account verification through the account library, directly
// or through the local relay, and the change to another server after a
// failed connection.
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "net/login/LoginRelayListener.h"
#include "net/login/ServiceAccount.h"
#include "net/login/SessionPasswords.h"
#include "net/http/HttpGet.h"
#include "net/ui/ClientRight.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr const char *kNoServerText = "请先添加并选择服务器。  ";
constexpr const char *kBadLibraryText = "文件 ZERezuvirOve.dll 不正确。  ";
constexpr const char *kAllFailedStatus = "所有服务器的连接尝试均已失败";
constexpr const char *kAllFailedText = "无法连接服务器，请检查网络。如需使用交易系统，请点击“脱机浏览”。  ";

// Polling step of the waits for the relay listener.
constexpr DWORD kRelayPollMs = 5;

// A host of section Server of .\server.ini (at most 15 characters).
std::string ReadServerHost(const char *key) {
  // The buffer holds 15 characters plus the terminator; a longer value is cut by the call and a
  // missing key gives an empty host.
  char host[16] = {};
  GetPrivateProfileStringA("Server", key, "", host, sizeof host, kServerIni);
  return host;
}

int ReadServerPort(const char *key) { return static_cast<int>(GetPrivateProfileIntA("Server", key, 0, kServerIni)); }

// Waits until done() or the time is up; false on time-out.
template <class Done>
bool WaitFor(Done done, DWORD limitMs) {
  // GetTickCount64 keeps the deadline from wrapping as a 32-bit tick count would.
  const ULONGLONG deadline = GetTickCount64() + limitMs;
  while (!done()) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(kRelayPollMs);
  }
  return true;
}

// The chosen server's relay is used for the verification too.
bool GreenChannelInUse(const ProxySettings &proxy, const ServerEntry &entry) {
  // All three must hold: the relay option on, a relay host set for the server and a nonzero relay
  // port.
  return proxy.greenWay != 0 && entry.GC[0] != '\0' && entry.GCPort != 0;
}

void ShowRelayFailure(HWND owner, const char *text) {
  MessageBoxA(owner, text, "错误", MB_ICONERROR | MB_TOPMOST);
}

}  // namespace

void TClientRight::Button1Click(TObject *) { Login(true); }

// Checks run in order (a valid selection, a bound verification entry, a service account) and only
// then are the controls disabled, so each early return leaves the panel usable.
void TClientRight::Login(bool userStarted) {
  const int selected = SelectedIndex();
  // The index must lie within both the fixed table size and the number of servers actually loaded.
  if (selected < 0 || selected > kMaxServers - 1 || selected >= ServerCount()) {
    MessageBoxA(Handle, kNoServerText, "提示", MB_ICONINFORMATION | MB_TOPMOST);
    return;
  }
  // The library is present but its verification entry was not bound, so the login stops here.
  if (accountLibraryPresent_ && accountLibrary_ == nullptr) {
    MessageBoxA(Handle, kBadLibraryText, "提示", MB_ICONINFORMATION);
    return;
  }
  // With the account library the quote login goes with the service
  // account, never with an empty password.
  std::optional<ServiceAccount> service;
  if (accountLibraryPresent_) {
    service = LoadServiceAccount(*store_);
    if (!service.has_value()) {
      MessageBoxA(Handle, kNoServiceAccountText, "提示", MB_ICONINFORMATION | MB_TOPMOST);
      EnableControls(true);
      return;
    }
  }
  EnableControls(false);
  // Only a user-started login records the first server and rebuilds the change queue; an automatic
  // change keeps both, so AutoChangeServer walks the rest of the queue.
  if (userStarted) {
    firstTried_ = selected;
    RebuildChangeQueue(selected);
  }
  ServerEntry &entry = servers_[static_cast<size_t>(selected)];
  ++entry.tried;
  WriteLastServerIndex(selected);
  if (startWebNewsProbe) startWebNewsProbe();

  // The name goes to the user's Server.ini; the password only to the
  // session and, when it is to be remembered, to the secret store.
  std::string name = Edit1->Text;
  std::string password = Edit2->Text;
  // Both are cut to 31 bytes before anything is stored.
  if (name.size() > 31) name.resize(31);
  if (password.size() > 31) password.resize(31);
  SaveUserLogin(*store_, name, password, remember_ != 0, accountLibraryPresent_);
  savedName_ = name;
  // With the account library the session later gets the service account's password, so the typed
  // one is not kept here.
  savedPassword_ = accountLibraryPresent_ ? std::string() : password;

  WriteChosenServer(entry);
  if (reloadF10Info) reloadF10Info(entry.network == kNetworkNetcom ? 2 : 1);

  // Verification runs only when the entry is bound; a refusal or relay failure re-enables the
  // controls and returns before any thread starts.
  if (accountLibrary_ != nullptr && !VerifyAccount(name, password)) {
    EnableControls(true);
    return;
  }
  SetSessionServiceUser(service.has_value() ? service->user : std::string());
  if (service.has_value()) SetSessionPassword(SecretKind::Login, service->password);
  StartLoginThread();
}

void TClientRight::StartLoginThread() {
  Timer3->Enabled = true;
  StopLoginThread(false);
  loginThread_ = std::make_unique<LoginThread>(steps_, Handle, reconnect_ != 0);
  // On a failed start the thread is dropped, the dots stop and the panel returns to idle with an
  // error status.
  if (!loginThread_->Start()) {
    loginThread_.reset();
    Timer3->Enabled = false;
    SetStatus("提示: 出错");
    EnableControls(true);
  }
}

bool TClientRight::VerifyAccount(const std::string &name, const std::string &password) {
  const ProxySettings proxy = LoadProxySettings(ProxyReader::Client);
  // The relay path is taken when the chosen server's relay is in use or a proxy is configured.
  if (GreenChannelInUse(proxy, servers_[static_cast<size_t>(SelectedIndex())]) || proxy.useProxy != 0)
    return VerifyThroughRelay(name, password);

  char message[kVerifyMessageSize] = {};
  const std::string host = ReadServerHost("LoginServer");
  const int result = accountLibrary_(message, name.c_str(), password.c_str(), host.c_str(),
                                     ReadServerPort("LoginPort"), 8);
  // The terminator is forced so the message box never reads past the buffer, even when the library
  // fills all 512 bytes.
  message[kVerifyMessageSize - 1] = '\0';
  if (result < 0) {
    MessageBoxA(Handle, message, "登录失败", MB_ICONERROR | MB_TOPMOST);
    return false;
  }
  if (result > 0) MessageBoxA(Handle, message, "提示", MB_ICONINFORMATION);
  return true;
}

bool TClientRight::VerifyThroughRelay(const std::string &name, const std::string &password) {
  // The configured login time-out, at least 1, bounds the listener and the forwarding; the waits
  // below allow 2000 more.
  const DWORD timeout = static_cast<DWORD>(std::max<int32_t>(ReadServerOptions().loginTimeout, 1));
  std::shared_ptr<LoginRelayState> state = StartLoginRelayListener(timeout);
  if (state == nullptr) {
    ShowRelayFailure(Handle, RelayListenerFailureText(kRelayStartupFailed));
    return false;
  }
  // The listener ends by itself once its time is up, so these waits end
  // too; the limits only guard against a listener that never reports.
  const DWORD limit = timeout + 2000;
  // The listener reports either its port or an error status; a port of 0 means it is not listening
  // yet.
  if (!WaitFor([&] { return state->port != 0 || state->status != 0; }, limit)) {
    ShowRelayFailure(Handle, RelayListenerFailureText(kRelayListenFailed));
    return false;
  }
  if (state->status != 0) {
    ShowRelayFailure(Handle, RelayListenerFailureText(state->status));
    return false;
  }

  char message[kVerifyMessageSize] = {};
  // The library sends its request to the local listener instead of the login server; the verdict
  // comes from the forwarded reply parsed below.
  accountLibrary_(message, name.c_str(), password.c_str(), "127.0.0.1", state->port, 8);
  if (!WaitFor([&] { return state->done != 0 || state->status != 0; }, limit)) {
    ShowRelayFailure(Handle, RelayListenerFailureText(kRelayAcceptFailed));
    return false;
  }
  if (state->status != 0) {
    ShowRelayFailure(Handle, RelayListenerFailureText(state->status));
    return false;
  }

  // The proxy settings are read again to pick the target: the relay's host and port when it is in
  // use, else the login server's.
  const bool greenChannel =
      GreenChannelInUse(LoadProxySettings(ProxyReader::Client), servers_[static_cast<size_t>(SelectedIndex())]);
  const std::string host = ReadServerHost(greenChannel ? "GC" : "LoginServer");
  const int port = ReadServerPort(greenChannel ? "GCPort" : "LoginPort");
  // One byte larger and zero-filled, so the captured request stays terminated even when it fills
  // state->text.
  char line[sizeof state->text + 1] = {};
  std::memcpy(line, state->text, sizeof state->text);
  std::string reply;
  const int forwarded = ForwardRelayRequest(line, host.c_str(), port, timeout, &reply);
  if (forwarded != 0) {
    const char *text = RelayForwardFailureText(forwarded);
    // A code with no text of its own falls back to the receive-failure text.
    ShowRelayFailure(Handle, text != nullptr ? text : RelayForwardFailureText(kForwardReceiveFailed));
    return false;
  }
  const RelayReply answer = ParseRelayReply(reply);
  if (answer.code < 0) {
    MessageBoxA(Handle, answer.message.c_str(), "登录失败", MB_ICONERROR);
    return false;
  }
  if (answer.code > 0) MessageBoxA(Handle, answer.message.c_str(), "提示", MB_ICONINFORMATION);
  return true;
}

// Every tried count is reset, then the fastest remaining server is picked round after round, so
// the queue runs in ascending speed with ties in index order; the failed server and any with speed
// 2001 or more are left out. Example: speeds 300, 2500, 100, 300 with failedFirst 0 give the queue
// 2, 3.
void TClientRight::RebuildChangeQueue(int failedFirst) {
  changeQueue_.clear();
  const int count = ServerCount();
  for (int i = 0; i < count; ++i) servers_[static_cast<size_t>(i)].tried = 0;
  for (;;) {
    int best = -1;
    int32_t bestSpeed = INT32_MAX;
    for (int i = 0; i < count; ++i) {
      const ServerEntry &e = servers_[static_cast<size_t>(i)];
      if (i == failedFirst || e.tried >= 1 || e.speed >= 2001) continue;
      if (e.speed < bestSpeed) {
        best = i;
        bestSpeed = e.speed;
      }
    }
    if (best < 0) break;
    servers_[static_cast<size_t>(best)].tried = 1;
    changeQueue_.push_back(best);
  }
}

void TClientRight::ShowAllFailed() {
  SetStatus(kAllFailedStatus);
  MessageBoxA(Handle, kAllFailedText, "错误", MB_ICONERROR | MB_TOPMOST);
  EnableControls(true);
}

void TClientRight::AutoChangeServer() {
  // With automatic change off the user is asked, and Yes carries on as if it were on.
  if (ReadServerOptions().autoChangeServer == 0 &&
      MessageBoxA(Handle, "登录失败，是否尝试其它服务器？", "错误", MB_ICONQUESTION | MB_YESNO) != IDYES) {
    ShowAllFailed();
    return;
  }
  if (changeQueue_.empty()) {
    // The queue is used up: the first tried server is selected again before the failure is shown.
    SelectServer(firstTried_);
    ShowAllFailed();
    return;
  }
  const int next = changeQueue_.front();
  changeQueue_.pop_front();
  SelectServer(next);
  SetStatus(Format("尝试连接服务器 %s", servers_[static_cast<size_t>(next)].company));
  // Login(false) keeps firstTried_ and the queue, so a further failure takes the next queued
  // server.
  Login(false);
}
