// The account-verification relay of the login panel: a one-shot listener on
// 127.0.0.1 that takes the one request line the account library sends to
// it, and the forwarding of that line to the verification server through
// the information client's connection rules (direct, proxy, relay).
//
// The listener binds an ephemeral port, accepts exactly one connection
// within the time-out it is given (the login time-out), reads at most 126
// bytes, and closes at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/kernel/WinTypes.h"

// What the listener reports; the panel polls it. `text` is complete (NUL
// after its final line feed) once `done` is 1.
struct LoginRelayState {
  std::atomic<uint8_t> done{0};
  char text[127] = {};
  std::atomic<int32_t> port{0};    // set once listening
  std::atomic<int32_t> status{0};  // 0 or a failure code below
};

// Bytes of the request line taken at most.
constexpr int kRelayLineLimit = 126;
// Bytes of the relayed reply taken at most.
constexpr int kRelayReplyLimit = 511;

// Listener failures.
constexpr int32_t kRelayStartupFailed = 1;
constexpr int32_t kRelaySocketFailed = 2;
constexpr int32_t kRelayNoPort = 3;
constexpr int32_t kRelayListenFailed = 4;
constexpr int32_t kRelayAcceptFailed = 5;  // also: nobody connected in time
constexpr int32_t kRelayReceiveFailed = 6;  // also: no complete line in time or within 126 bytes

// Forwarding failures (numbered as the texts show them).
constexpr int kForwardSocketFailed = 6;
constexpr int kForwardConnectFailed = 7;
constexpr int kForwardSendFailed = 8;
constexpr int kForwardReceiveFailed = 9;  // also: no line feed within 511 bytes

// Starts the listener thread (detached; it keeps its own reference to the
// state). Null when no thread could be started.
std::shared_ptr<LoginRelayState> StartLoginRelayListener(DWORD timeoutMs);
// The listener's work, on the calling thread.
void RunLoginRelayListener(LoginRelayState &state, DWORD timeoutMs);

// The box text of a listener status 1-6; null for others.
const char *RelayListenerFailureText(int32_t status);
// The box text of a forwarding failure 6-9; null for others.
const char *RelayForwardFailureText(int code);

// Sends `line` unchanged to host:port over a connection made with the
// information client's rules and reads the reply up to and including its
// line feed (at most 511 bytes; each receive waits at most timeoutMs, 0 for
// no limit). 0 with the reply, or a forwarding failure.
int ForwardRelayRequest(const char *line, const char *host, int port, DWORD timeoutMs, std::string *reply);

// The reply "ignored|code|message\n": the second field as a decimal code and
// the third as the message, each field trimmed and at most 511 characters.
struct RelayReply {
  int code = 0;
  std::string message;
};
RelayReply ParseRelayReply(const std::string &reply);
