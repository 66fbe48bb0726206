/*
 * Runs a one-shot login relay: a detached thread binds an ephemeral loopback TCP port, publishes
 * it in the shared LoginRelayState, accepts one connection and reads one newline-ended line into
 * state.text. On success it sets state.done; on any failure it sets state.status, whose codes the
 * failure-text functions turn into messages. ForwardRelayRequest sends a line to a host and reads
 * a newline-ended reply, which ParseRelayReply splits into a code and a message.
 */
#include "net/login/LoginRelayListener.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/base/Strings.h"
#include "net/info/NormalClnt.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/net/WinSock.h"

namespace {

// Heap-allocated and handed to the thread, which frees it; the shared_ptr keeps the state alive
// even if the caller drops its copy first.
struct ListenerStart {
  std::shared_ptr<LoginRelayState> state;
  DWORD timeoutMs;
};

DWORD ListenerEntry(LPVOID arg) {
  std::unique_ptr<ListenerStart> start(static_cast<ListenerStart *>(arg));
  RunLoginRelayListener(*start->state, start->timeoutMs);
  return 0;
}

// Waits until `s` is readable or `deadline` (GetTickCount64) passed.
bool WaitReadable(SOCKET s, ULONGLONG deadline) {
  // A passed deadline returns false without calling select; otherwise the time left is split for
  // timeval, e.g. 2500 ms gives 2 s and 500000 us.
  const ULONGLONG now = GetTickCount64();
  if (now >= deadline) return false;
  const ULONGLONG left = deadline - now;
  fd_set set;
  set.fd_count = 0;
  WinSockFdSetAdd(s, &set);
  timeval tv{};
  tv.tv_sec = static_cast<long>(left / 1000);
  tv.tv_usec = static_cast<long>((left % 1000) * 1000);
  return select(0, &set, nullptr, nullptr, &tv) > 0;
}

// The next '|'-separated field of text at *at (at most size - 1
// characters, trimmed); *at moves past the separator.
std::string NextField(const std::string &text, size_t *at) {
  // Once the last field is consumed, *at is size + 1, so further calls return empty strings.
  if (*at > text.size()) return std::string();
  size_t end = text.find('|', *at);
  if (end == std::string::npos) end = text.size();
  char field[kRelayReplyLimit + 1] = {};
  // Fields longer than kRelayReplyLimit characters are cut.
  const size_t n = std::min(end - *at, sizeof field - 1);
  std::memcpy(field, text.data() + *at, n);
  TrimString(field);
  *at = end + 1;
  return field;
}

}  // namespace

std::shared_ptr<LoginRelayState> StartLoginRelayListener(DWORD timeoutMs) {
  auto state = std::make_shared<LoginRelayState>();
  auto *start = new (std::nothrow) ListenerStart{state, timeoutMs};
  // A null result means no thread was started and no state will change.
  if (start == nullptr) return nullptr;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, ListenerEntry, start, 0, &id);
  if (thread == nullptr) {
    delete start;
    return nullptr;
  }
  // Only the handle is closed; the thread keeps running, and its outcome reaches the caller only
  // through the shared state.
  CloseHandle(thread);
  return state;
}

void RunLoginRelayListener(LoginRelayState &state, DWORD timeoutMs) {
  // One deadline covers both the accept and the whole receive, so slow early steps shorten the
  // time left for later ones.
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    state.status = kRelayStartupFailed;
    return;
  }
  SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener == INVALID_SOCKET) {
    state.status = kRelaySocketFailed;
    WSACleanup();
    return;
  }
  // An ephemeral loopback port: nothing outside this machine can reach it.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int length = sizeof address;
  int32_t failure = 0;
  if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    failure = kRelayNoPort;
  } else if (listen(listener, 1) != 0) {
    failure = kRelayListenFailed;
  }
  if (failure != 0) {
    closesocket(listener);
    state.status = failure;
    WSACleanup();
    return;
  }
  state.port = ntohs(address.sin_port);

  SOCKET peer = INVALID_SOCKET;
  // accept is called only if a connection arrives before the deadline; otherwise peer stays
  // invalid and the status becomes kRelayAcceptFailed.
  if (WaitReadable(listener, deadline)) peer = accept(listener, nullptr, nullptr);
  // One connection only: the listener goes at once.
  closesocket(listener);
  if (peer == INVALID_SOCKET) {
    state.status = kRelayAcceptFailed;
    WSACleanup();
    return;
  }
  int received = 0;
  bool complete = false;
  // Stops at the buffer limit, at the deadline, on close or error, or when a chunk ends in '\n';
  // only the last byte of each chunk is checked.
  while (received < kRelayLineLimit && WaitReadable(peer, deadline)) {
    const int n = recv(peer, state.text + received, kRelayLineLimit - received, 0);
    if (n <= 0) break;
    received += n;
    if (state.text[received - 1] == '\n') {
      complete = true;
      break;
    }
  }
  closesocket(peer);
  if (complete) {
    state.text[received] = '\0';
    state.done = 1;
  } else {
    // Partial text is wiped, so state.text holds data only when done is set.
    std::memset(state.text, 0, sizeof state.text);
    state.status = kRelayReceiveFailed;
  }
  WSACleanup();
}

const char *RelayListenerFailureText(int32_t status) {
  switch (status) {
    case 1: return "网络初始化失败(1)，无法登录服务器。  ";
    case 2: return "网络初始化失败(2)，无法登录服务器。  ";
    case 3: return "网络错误，没有可用的端口。无法登录服务器。  ";
    case 4: return "网络初始化失败(3)，无法登录服务器。  ";
    case 5: return "网络初始化失败(4)，无法登录服务器。  ";
    case 6: return "网络初始化失败(5)，无法登录服务器。  ";
    default: return nullptr;
  }
}

const char *RelayForwardFailureText(int code) {
  switch (code) {
    case 6: return "网络初始化失败(6)，无法登录服务器。  ";
    case 7: return "网络初始化失败(7)，无法登录服务器。  ";
    case 8: return "网络初始化失败(8)，无法登录服务器。  ";
    case 9: return "网络初始化失败(9)，无法登录服务器。  ";
    default: return nullptr;
  }
}

int ForwardRelayRequest(const char *line, const char *host, int port, DWORD timeoutMs, std::string *reply) {
  if (reply != nullptr) reply->clear();
  TNormalClnt client(nullptr);
  if (!client.Create(SOCK_STREAM, 0, AF_INET)) return kForwardSocketFailed;
  if (client.ConnectServer(host, port, nullptr) != 0) {
    client.ESock::Close();
    return kForwardConnectFailed;
  }
  // The timeout applies only to receives; 0 leaves them unbounded.
  if (timeoutMs != 0 && client.socket != INVALID_SOCKET) {
    const DWORD ms = timeoutMs;
    setsockopt(client.socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&ms), sizeof ms);
  }
  const int length = line == nullptr ? 0 : static_cast<int>(std::strlen(line));
  if (client.Send(line, length, 0) != length) {
    client.ESock::Close();
    return kForwardSendFailed;
  }
  char buffer[kRelayReplyLimit + 1] = {};
  int received = 0;
  for (;;) {
    // A full buffer without a newline counts as a receive failure, not as a truncated reply.
    if (received >= kRelayReplyLimit) {
      client.ESock::Close();
      return kForwardReceiveFailed;
    }
    const int n = client.Recv(buffer + received, kRelayReplyLimit - received, 0);
    if (n <= 0) {
      client.ESock::Close();
      return kForwardReceiveFailed;
    }
    received += n;
    if (buffer[received - 1] == '\n') break;
  }
  client.ESock::Close();
  if (reply != nullptr) reply->assign(buffer, static_cast<size_t>(received));
  return 0;
}

// The first field is skipped. For "A|12|msg", the code is 12 and the message is "msg"; missing or
// non-numeric fields give code 0 and an empty message.
RelayReply ParseRelayReply(const std::string &reply) {
  size_t at = 0;
  NextField(reply, &at);
  RelayReply out;
  out.code = std::atoi(NextField(reply, &at).c_str());
  out.message = NextField(reply, &at);
  return out;
}
