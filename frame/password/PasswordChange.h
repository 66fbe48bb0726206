// The change of the quote-server login password through the account
// library: the library's entry, the choice between its direct road and the
// loopback relay, the relay's steps with their time limits, and the notice
// each outcome or failure shows.
#pragma once

#include <cstdint>
#include <string>

#include "frame/password/PasswordReply.h"
#include "platform/kernel/WinTypes.h"

// The account library's password entry: reply buffer (512 bytes), user
// name, old password, new password, server address, server port, 8.
// Negative failed, 0 changed, positive changed with a message; on failure
// and on a message the text is in the reply buffer.
using ModifyAccountPasswordProc = int (*)(char *reply, const char *user, const char *oldPassword,
                                          const char *newPassword, const char *host, int port, int flags);
constexpr const char *kModifyAccountPasswordEntry = "BIModifyAccountPW";

// Sizes of one change's buffers.
constexpr int kPasswordReplySize = 512;
constexpr int kPasswordFieldSize = 32;
// Each wait for the relay and each socket step ends within this.
constexpr DWORD kPasswordStepLimitMs = 10000;

// Server settings of one change (user Server.ini, .\SERVER.INI).
struct PasswordServerSettings {
  int32_t greenWay = 0;
  int32_t useProxy = 0;
  std::string relayHost;  // GC
  int32_t relayPort = 0;  // GCPort
  std::string loginHost;  // LoginServer
  int32_t loginPort = 0;  // LoginPort

  bool RelayServerInUse() const { return greenWay != 0 && !relayHost.empty() && relayPort != 0; }
  // The library goes through the loopback relay, else to the login server.
  bool UsesLoopbackRelay() const { return RelayServerInUse() || useProxy != 0; }
};
PasswordServerSettings ReadPasswordServerSettings();

// The box of a listener failure 1-6 and of a relay socket failure 6-9.
PasswordNotice PasswordListenerFailure(int32_t status);
PasswordNotice PasswordSocketFailure(int code);

// The user's name and both passwords, each at most 31 characters. The
// passwords are wiped when the request goes.
struct PasswordChangeRequest {
  char user[kPasswordFieldSize] = {};
  char oldPassword[kPasswordFieldSize] = {};
  char newPassword[kPasswordFieldSize] = {};

  PasswordChangeRequest(const char *name, const char *current, const char *fresh);
  ~PasswordChangeRequest();
  PasswordChangeRequest(const PasswordChangeRequest &) = delete;
  PasswordChangeRequest &operator=(const PasswordChangeRequest &) = delete;
};

// Runs the change through the library, directly or through the relay as
// the settings say; the notice to show. stepLimitMs bounds every wait and
// socket step.
PasswordNotice ChangePasswordThroughLibrary(ModifyAccountPasswordProc entry, const PasswordChangeRequest &request,
                                            const PasswordServerSettings &settings,
                                            DWORD stepLimitMs = kPasswordStepLimitMs);
