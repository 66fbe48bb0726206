/*
 * Runs one password change by calling the account library's entry. It calls either straight at the
 * login server or, when a relay or proxy is set, at a loopback listener from
 * StartLoginRelayListener. On that relay road, the line the listener receives is forwarded by
 * ForwardRelayRequest and the answer is parsed by ParsePasswordRelayReply. Every road ends in a
 * PasswordNotice giving the box's text, caption and flags. Password copies are wiped with
 * explicit_bzero as the road returns.
 */
#include "frame/password/PasswordChange.h"

#include <string.h>

#include <cstring>
#include <memory>

#include "net/login/LoginRelayListener.h"
#include "net/login/Quotenetwork.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"

namespace {

constexpr const char *kLoopbackHost = "127.0.0.1";
constexpr int kLibraryFlags = 8;
// Polling step of the waits for the listener.
constexpr DWORD kPollMs = 5;
// The listener reports at its own deadline; the GUI thread gives it this
// much more before it counts the wait as failed.
constexpr DWORD kListenerGraceMs = 500;

constexpr UINT kErrorFlags = MB_ICONERROR | MB_TOPMOST;
constexpr UINT kInformationFlags = MB_ICONINFORMATION | MB_TOPMOST;

void CopyField(char *field, const char *text) {
  // Zeroing first and copying at most 31 bytes leaves every field NUL-terminated. Longer text is
  // cut, and null text gives an empty field.
  std::memset(field, 0, kPasswordFieldSize);
  if (text != nullptr) std::memcpy(field, text, strnlen(text, kPasswordFieldSize - 1));
}

std::string ReadHost(const char *key) {
  // Sixteen bytes hold a dotted IPv4 address and its NUL; a longer value is cut by
  // GetPrivateProfileStringA.
  char host[16] = {};
  GetPrivateProfileStringA("Server", key, "", host, sizeof host, kServerIni);
  return host;
}

// A missing key reads as 0, which makes RelayServerInUse false.
int32_t ReadPort(const char *key) { return static_cast<int32_t>(GetPrivateProfileIntA("Server", key, 0, kServerIni)); }

// Waits until done() holds or the deadline (GetTickCount64) passed.
template <class Done>
bool WaitUntil(Done done, ULONGLONG deadline) {
  // The condition is tested before the deadline, so a condition that already holds returns true
  // even when time is up.
  while (!done()) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(kPollMs);
  }
  return true;
}

PasswordNotice DirectRoad(ModifyAccountPasswordProc entry, const PasswordChangeRequest &request,
                          const PasswordServerSettings &settings) {
  char reply[kPasswordReplySize] = {};
  const int result = entry(reply, request.user, request.oldPassword, request.newPassword,
                           settings.loginHost.c_str(), settings.loginPort, kLibraryFlags);
  // This terminator is forced in case the library filled all 512 bytes.
  reply[kPasswordReplySize - 1] = '\0';
  return PasswordOutcome(result, reply);
}

// The received line leaves the listener's record (it carries both
// passwords) once it was taken or the relay gave up.
struct LineWiper {
  std::shared_ptr<LoginRelayState> state;
  ~LineWiper() {
    // Because the wiper is declared right after the listener starts, this runs on every later
    // return. It wipes only once done or status is set; otherwise it leaves the record alone.
    if (state != nullptr && (state->done != 0 || state->status != 0)) explicit_bzero(state->text, sizeof state->text);
  }
};

PasswordNotice RelayRoad(ModifyAccountPasswordProc entry, const PasswordChangeRequest &request,
                         const PasswordServerSettings &settings, DWORD limitMs) {
  std::shared_ptr<LoginRelayState> state = StartLoginRelayListener(limitMs);
  if (state == nullptr) return PasswordListenerFailure(kRelayStartupFailed);
  LineWiper wiper{state};
  // One deadline covers both waits. For example, with the 10000 ms limit, both waits must finish
  // within 10500 ms from here.
  const ULONGLONG deadline = GetTickCount64() + limitMs + kListenerGraceMs;
  if (!WaitUntil([&] { return state->port != 0 || state->status != 0; }, deadline))
    return PasswordListenerFailure(kRelayListenFailed);
  // A status reported before any port means the listener failed to start listening; its own code
  // picks the text.
  if (state->status != 0) return PasswordListenerFailure(state->status);

  char reply[kPasswordReplySize] = {};
  const int result = entry(reply, request.user, request.oldPassword, request.newPassword, kLoopbackHost,
                           state->port, kLibraryFlags);
  reply[kPasswordReplySize - 1] = '\0';
  // A library that failed delivers nothing: its own text at once.
  if (result < 0) return PasswordOutcome(result, reply);
  if (!WaitUntil([&] { return state->done != 0 || state->status != 0; }, deadline))
    return PasswordListenerFailure(kRelayAcceptFailed);
  if (state->status != 0) return PasswordListenerFailure(state->status);

  // The line is one byte longer than the record's text, so the copy stays NUL-terminated even when
  // the text is full.
  char line[sizeof state->text + 1] = {};
  std::memcpy(line, state->text, sizeof state->text);
  // With only a proxy set, the relay server is not in use, and the line goes to the login server
  // instead.
  const bool relay = settings.RelayServerInUse();
  std::string answer;
  const int forwarded = ForwardRelayRequest(line, relay ? settings.relayHost.c_str() : settings.loginHost.c_str(),
                                            relay ? settings.relayPort : settings.loginPort, limitMs, &answer);
  // The copy is wiped before any return below, whether forwarding worked or not.
  explicit_bzero(line, sizeof line);
  if (forwarded != 0) return PasswordSocketFailure(forwarded);
  const PasswordRelayReply parsed = ParsePasswordRelayReply(answer.c_str());
  return PasswordOutcome(parsed.code, parsed.message.c_str());
}

}  // namespace

// The proxy flags come from LoadProxySettings, and the hosts and ports from the Server section of
// kServerIni.
PasswordServerSettings ReadPasswordServerSettings() {
  const ProxySettings proxy = LoadProxySettings(ProxyReader::Client);
  PasswordServerSettings s;
  s.greenWay = proxy.greenWay;
  s.useProxy = proxy.useProxy;
  s.relayHost = ReadHost("GC");
  s.relayPort = ReadPort("GCPort");
  s.loginHost = ReadHost("LoginServer");
  s.loginPort = ReadPort("LoginPort");
  return s;
}

PasswordNotice PasswordListenerFailure(int32_t status) {
  const char *text = nullptr;
  // Statuses 4 and 5 show (3) and (4) because 3 has its own text; any other status shows (5).
  switch (status) {
    case 1: text = "网络初始化失败(1)，无法修改密码。  "; break;
    case 2: text = "网络初始化失败(2)，无法修改密码。  "; break;
    case 3: text = "网络错误，没有可用的端口。无法修改密码。  "; break;
    case 4: text = "网络初始化失败(3)，无法修改密码。  "; break;
    case 5: text = "网络初始化失败(4)，无法修改密码。  "; break;
    default: text = "网络初始化失败(5)，无法修改密码。  "; break;
  }
  return {text, "错误", kErrorFlags};
}

PasswordNotice PasswordSocketFailure(int code) {
  const char *text = nullptr;
  switch (code) {
    case 6: text = "网络初始化失败(6)，无法修改密码。  "; break;
    case 7: text = "网络初始化失败(7)，无法修改密码。  "; break;
    case 8: text = "网络初始化失败(8)，无法修改密码。  "; break;
    default: text = "网络初始化失败(9)，无法修改密码。  "; break;
  }
  return {text, "错误", kErrorFlags};
}

PasswordChangeRequest::PasswordChangeRequest(const char *name, const char *current, const char *fresh) {
  CopyField(user, name);
  CopyField(oldPassword, current);
  CopyField(newPassword, fresh);
}

// Only the passwords are wiped; the user name stays.
PasswordChangeRequest::~PasswordChangeRequest() {
  explicit_bzero(oldPassword, sizeof oldPassword);
  explicit_bzero(newPassword, sizeof newPassword);
}

PasswordNotice ChangePasswordThroughLibrary(ModifyAccountPasswordProc entry, const PasswordChangeRequest &request,
                                            const PasswordServerSettings &settings, DWORD stepLimitMs) {
  // The loopback relay is used when RelayServerInUse or useProxy holds; otherwise the library
  // talks to the login server directly.
  if (settings.UsesLoopbackRelay()) return RelayRoad(entry, request, settings, stepLimitMs);
  return DirectRoad(entry, request, settings);
}
