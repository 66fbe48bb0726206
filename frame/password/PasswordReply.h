// The outcome of one password change as the user sees it, and the login
// server's "|"-separated reply line it comes from on the relay.
#pragma once

#include <string>

#include "platform/kernel/WinTypes.h"

// Fields of the reply line are read at most this long.
constexpr int kPasswordReplyFieldSize = 512;

// What one change shows: text, caption and the box flags (icon and
// MB_TOPMOST).
struct PasswordNotice {
  std::string text;
  std::string caption;
  UINT flags = 0;
};

// The outcome of a result code r and its message m.
PasswordNotice PasswordOutcome(int result, const char *message);

// The result code and message of the login server's relay reply
// "ignored|code|message\n" (a code that is not a number counts as 0).
struct PasswordRelayReply {
  int code = 0;
  std::string message;
};
PasswordRelayReply ParsePasswordRelayReply(const char *reply);
