/*
 * Opens the connection to a quote server, either directly or through a proxy, and then through a
 * relay tunnel when the route names one. OpenServerTransport picks the target, which is the relay
 * host or the given address. It connects directly when the proxy kind is 0; otherwise it goes
 * through OpenProxyTunnel, which wraps the socket in a ProxyChannel and passes it to
 * OpenProxyTunnelOver. That function connects to the proxy and runs the SOCKS5, SOCKS4 or HTTP
 * CONNECT handshake through a Handshake record that holds the channel and the answer buffer. Each
 * step reports through Failed as a result code paired with a literal text, and the proxy
 * credentials are wiped on every path before OpenProxyTunnelOver returns.
 */
#include "net/transport/ServerTransport.h"

#include <string.h>

#include <cstring>
#include <string>

#include "net/transport/ProxyHandshake.h"

namespace {

// Host names go to the proxy with at most 253 characters.
constexpr size_t kMaxTargetChars = 253;

// Sent to the relay exactly as written; its length is taken as sizeof minus the terminating zero.
constexpr char kRelayRequest[] = "CONNECT 127.0.0.1:80 HTTP/1.0\r\nUser-Agent: Zenk/1.0\r\n\r\n";
constexpr char kRelayAccepted[] = "HTTP/1.0 200 ";
// The length of kRelayAccepted: "HTTP/1.0" is 8 characters, and the space, "200" and the final
// space bring it to 13.
constexpr int kRelayAcceptedSize = 13;

// These texts go back through failureText as pointers; they are string literals, so the pointers
// stay valid after the return.
constexpr const char *kNoProxy = "无法连接代理服务器。";
constexpr const char *kProxyAuthFailed = "代理服务器认证失败。";
constexpr const char *kProxyNeedsAuth = "代理服务器需要身份验证。";
constexpr const char *kProxyConnectFailed = "通过代理连接服务器失败。";

// The characters are overwritten before clear, so the credential bytes are not left behind in the
// string's storage.
void Wipe(std::string &s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

bool Dotted(const char *text) { return text != nullptr && inet_addr(text) != INADDR_NONE; }

// Stores the text only when the caller passed somewhere to store it, and returns the code so that
// callers can write return Failed(...).
int Failed(int code, const char *text, const char **failureText) {
  if (failureText != nullptr) *failureText = text;
  return code;
}

// The stream a handshake talks over and the buffer its answers go to.
struct Handshake {
  ProxyChannel &channel;
  uint8_t *answer;
  int answerSize;
};

// A single Send call must accept every byte. A short count is treated like a failed send and is
// not retried.
bool SendWhole(Handshake &h, const void *data, int length) {
  return h.channel.Send(static_cast<const char *>(data), length) == length;
}

// Answers of at most `size` bytes (and at most the buffer less one byte)
// into the answer buffer.
int RecvAnswer(Handshake &h, int size) {
  // One byte is always kept spare; HttpConnectHandshake writes its terminating zero there. With a
  // 16-byte buffer, for example, at most 15 bytes are received.
  if (size > h.answerSize - 1) size = h.answerSize - 1;
  return h.channel.Recv(reinterpret_cast<char *>(h.answer), size);
}

// Greets the proxy, runs the user name and password exchange when the proxy chooses it, then sends
// the connect request for target:port. Every answer is read into h.answer, and answer aliases that
// buffer.
int Socks5Handshake(Handshake &h, const char *target, int port, bool certUser,
                    const std::string &userName, const std::string &password,
                    const char **failureText) {
  const uint8_t *answer = h.answer;
  // Version 5 with one offered method: 2 (user name and password) when the proxy needs
  // credentials, otherwise 0 (no authentication).
  const uint8_t hello[3] = {5, 1, static_cast<uint8_t>(certUser ? 2 : 0)};
  if (!SendWhole(h, hello, sizeof hello)) return Failed(kTransportRefused, kNoProxy, failureText);
  // Both bytes of the answer are needed to know the method.
  int n = RecvAnswer(h, 2);
  // Only version 5 with method 0 or 2 goes on. Any other method, including the refusal of every
  // offered method, ends with the authentication failure.
  if (n < 2 || answer[0] != 5 || (answer[1] != 0 && answer[1] != 2)) {
    return Failed(kTransportAuthFailed, kProxyAuthFailed, failureText);
  }
  if (answer[1] == 2) {
    // The proxy chose credentials, but none were offered or configured.
    if (!certUser) return Failed(kTransportAuthFailed, kProxyNeedsAuth, failureText);
    // {1, length, user name, length, password}; the settings keep at most 31
    // characters of each.
    uint8_t auth[3 + 255 + 255];
    // Each length is capped at 255 so that it fits its single length byte; auth is sized for both
    // maxima plus the three header bytes.
    const size_t userLength = userName.size() < 255 ? userName.size() : 255;
    const size_t passwordLength = password.size() < 255 ? password.size() : 255;
    size_t at = 0;
    auth[at++] = 1;
    auth[at++] = static_cast<uint8_t>(userLength);
    std::memcpy(auth + at, userName.data(), userLength);
    at += userLength;
    auth[at++] = static_cast<uint8_t>(passwordLength);
    std::memcpy(auth + at, password.data(), passwordLength);
    at += passwordLength;
    const bool sent = SendWhole(h, auth, static_cast<int>(at));
    // The buffer is wiped whether or not the send succeeded, before the result is acted on.
    explicit_bzero(auth, sizeof auth);
    if (!sent) return Failed(kTransportRefused, kNoProxy, failureText);
    n = RecvAnswer(h, 2);
    // The credential answer must be version 1 with status 0; any other status means the proxy
    // rejected the credentials.
    if (n < 2 || answer[0] != 1 || answer[1] != 0) {
      return Failed(kTransportAuthFailed, kProxyAuthFailed, failureText);
    }
  }

  // Four header bytes, one length byte, up to 255 name bytes and two port bytes make 262, which is
  // 7 + 255. An IPv4 request uses 4 + 4 + 2 = 10 bytes.
  uint8_t request[7 + 255];
  size_t at = 0;
  request[at++] = 5;
  request[at++] = 1;
  request[at++] = 0;
  // Dotted targets are sent as address type 1 with the four bytes inet_addr returns, which are
  // already in network order. Names are sent as type 3 with a length byte.
  if (Dotted(target)) {
    const ULONG ip = inet_addr(target);
    request[at++] = 1;
    std::memcpy(request + at, &ip, 4);
    at += 4;
  } else {
    // Names longer than 255 characters are cut to 255 so that the length fits in one byte.
    const size_t length = strnlen(target, 255);
    request[at++] = 3;
    request[at++] = static_cast<uint8_t>(length);
    std::memcpy(request + at, target, length);
    at += length;
  }
  // The port goes high byte first: 8080 is 0x1F90, sent as 0x1F then 0x90.
  request[at++] = static_cast<uint8_t>((port >> 8) & 0xFF);
  request[at++] = static_cast<uint8_t>(port & 0xFF);
  if (!SendWhole(h, request, static_cast<int>(at))) {
    return Failed(kTransportRefused, kNoProxy, failureText);
  }
  // Up to 10 bytes, the size of a reply carrying an IPv4 address, are read. Only the status byte
  // at index 1 is checked, and 0 means success.
  n = RecvAnswer(h, 10);
  if (n >= 2 && answer[1] == 0) return kTransportOk;
  return Failed(kTransportFailed, kProxyConnectFailed, failureText);
}

// SOCKS4 carries only IPv4 addresses, so a host name fails before anything is sent.
int Socks4Handshake(Handshake &h, const char *target, int port, const char **failureText) {
  if (!Dotted(target)) return Failed(kTransportFailed, "SOCKS4 代理不支持域名。", failureText);
  const ULONG ip = inet_addr(target);
  // Version 4, command 1, the port high byte first, then the four address bytes and the
  // zero-terminated empty user id: 9 bytes in all.
  uint8_t request[9] = {4, 1, static_cast<uint8_t>((port >> 8) & 0xFF),
                        static_cast<uint8_t>(port & 0xFF)};
  std::memcpy(request + 4, &ip, 4);
  request[8] = 0;  // empty user id
  if (!SendWhole(h, request, sizeof request)) return Failed(kTransportRefused, kNoProxy, failureText);
  const int n = RecvAnswer(h, 8);
  // In a SOCKS4 reply, status 90 at index 1 means the request was granted; every other value is a
  // failure.
  if (n >= 2 && h.answer[1] == 90) return kTransportOk;
  return Failed(kTransportFailed, kProxyConnectFailed, failureText);
}

int HttpConnectHandshake(Handshake &h, const char *target, int port, bool certUser,
                         const std::string &userName, const std::string &password,
                         const char **failureText) {
  // The request may contain the credentials, so it is wiped after the send, whether or not the
  // send succeeded.
  char request[1024];
  const int length = BuildHttpConnectRequest(target, static_cast<unsigned>(port),
                                             certUser ? userName.c_str() : nullptr,
                                             password.c_str(), request, sizeof request);
  // A length of zero or less from the builder is treated like a failed send.
  const bool sent = length > 0 && SendWhole(h, request, length);
  explicit_bzero(request, sizeof request);
  if (!sent) return Failed(kTransportRefused, kNoProxy, failureText);
  char *answer = reinterpret_cast<char *>(h.answer);
  // The whole answer is taken from a single receive; a status line split across several receives
  // is seen only in part.
  const int n = RecvAnswer(h, h.answerSize - 1);
  // "HTTP/1.0 200" is 12 characters, so anything shorter cannot hold a status line.
  if (n < 12) return Failed(kTransportRefused, kNoProxy, failureText);
  // RecvAnswer caps n at answerSize - 1, so this terminating zero always falls inside the buffer.
  answer[n] = '\0';
  switch (ReadHttpProxyAnswer(answer, n)) {
    case HttpProxyAnswer::kAuthRequired:
      // If credentials were sent, the proxy rejected them; if none were sent, the proxy is asking
      // for them.
      return Failed(kTransportAuthFailed, certUser ? kProxyAuthFailed : kProxyNeedsAuth, failureText);
    case HttpProxyAnswer::kConnected:
      return kTransportOk;
    case HttpProxyAnswer::kFailed:
      break;
  }
  return Failed(kTransportFailed, kProxyConnectFailed, failureText);
}

// The quote client's socket as a handshake stream.
class FrameSockChannel : public ProxyChannel {
 public:
  // Adapts EFrameSock to ProxyChannel, passing flags 0 and no address out-parameter.
  explicit FrameSockChannel(EFrameSock &sock) : sock_(sock) {}
  bool Connect(const char *host, int port) override { return sock_.Connect(host, port, nullptr); }
  int Send(const char *data, int length) override { return sock_.Send(data, length, 0); }
  int Recv(char *buffer, int size) override { return sock_.Recv(buffer, size, 0); }

 private:
  EFrameSock &sock_;
};

// The relay tunnel over the open connection.
int OpenRelayTunnel(EFrameSock &sock, const char **failureText) {
  // Sends the fixed CONNECT request over the connection that is already open. The answer is then
  // read into sock.recvBuffer, starting at recvCount 0.
  const int requestLength = static_cast<int>(sizeof kRelayRequest - 1);
  if (sock.Send(kRelayRequest, requestLength, 0) != requestLength) {
    return Failed(kTransportFailed, "发送数据失败，无法通过绿色通道中转。", failureText);
  }
  constexpr const char *kRefused = "认证失败，无法通过绿色通道中转。";
  // One byte at a time, so that nothing after the answer's empty line is
  // taken from the stream.
  sock.recvCount = 0;
  for (;;) {
    // The buffer filled up without an empty line ending the answer, so the relay's answer is
    // treated as a refusal.
    if (sock.recvCount >= kRecvBufferSize) {
      sock.recvCount = 0;
      return Failed(kTransportAuthFailed, kRefused, failureText);
    }
    const int n = sock.Recv(reinterpret_cast<char *>(sock.recvBuffer) + sock.recvCount, 1, 0);
    if (n <= 0) {
      sock.recvCount = 0;
      return Failed(kTransportFailed, "接收数据失败，无法通过绿色通道中转。", failureText);
    }
    ++sock.recvCount;
    const int got = sock.recvCount;
    const bool statusKnown = got >= kRelayAcceptedSize;
    // The status is judged once 13 bytes have arrived. "HTTP/1.0 403 " or "HTTP/1.1 200 " is
    // refused at the thirteenth byte.
    if (got == kRelayAcceptedSize &&
        std::memcmp(sock.recvBuffer, kRelayAccepted, kRelayAcceptedSize) != 0) {
      sock.recvCount = 0;
      return Failed(kTransportAuthFailed, kRefused, failureText);
    }
    // The answer ends at its first empty line. recvCount is reset so that the server's own data is
    // read from the start of the buffer.
    if (got >= 4 && std::memcmp(sock.recvBuffer + got - 4, "\r\n\r\n", 4) == 0) {
      sock.recvCount = 0;
      // An answer that ends before its status line is complete is no
      // acceptance.
      if (!statusKnown) return Failed(kTransportAuthFailed, kRefused, failureText);
      // The relay has accepted, and the stream now carries the server's data.
      return kTransportOk;
    }
  }
}

}  // namespace

// proxy is taken by value, so the wiping at the end clears this copy only. The buffer is checked
// before any connection is made, and the handshake is chosen by ProxyTypeOf.
int OpenProxyTunnelOver(ProxyChannel &channel, ProxyEndpoint proxy, int32_t proxyKind,
                        const char *target, int port, uint8_t *answer, int answerSize,
                        const char **failureText) {
  const bool certUser = proxy.certUser;
  Handshake h{channel, answer, answerSize};
  int result;
  // A buffer below kMinProxyAnswerSize is rejected without contacting the proxy.
  if (answer == nullptr || answerSize < kMinProxyAnswerSize) {
    result = Failed(kTransportFailed, kProxyConnectFailed, failureText);
  } else if (!channel.Connect(proxy.address.c_str(), proxy.port)) {
    result = Failed(kTransportRefused, kNoProxy, failureText);
  } else if (ProxyTypeOf(proxyKind) == ProxyType::Socks5) {
    result = Socks5Handshake(h, target, port, certUser, proxy.userName, proxy.password, failureText);
  } else if (ProxyTypeOf(proxyKind) == ProxyType::Socks4) {
    result = Socks4Handshake(h, target, port, failureText);
  } else {
    result = HttpConnectHandshake(h, target, port, certUser, proxy.userName, proxy.password,
                                  failureText);
  }
  // These lines run after every branch, including the early failures, so the credentials never
  // outlive the call.
  Wipe(proxy.password);
  Wipe(proxy.userName);
  return result;
}

// The answers land in the client's recvBuffer, whose full kRecvBufferSize is offered as the answer
// size.
int OpenProxyTunnel(EFrameSock &sock, const TransportRoute &route, const char *target, int port,
                    int32_t proxyKind, const char **failureText) {
  FrameSockChannel channel(sock);
  return OpenProxyTunnelOver(channel, route.Proxy(), proxyKind, target, port, sock.recvBuffer,
                             kRecvBufferSize, failureText);
}

int OpenServerTransport(EFrameSock &sock, const TransportRoute &route, const char *address, int port,
                        uint32_t *outAddress, const char **failureText) {
  const int32_t proxyKind = route.ProxyKind();
  std::string target;
  int targetPort = port;
  // With a relay, the connection goes to the relay's host and port, and address and port are not
  // used as the target.
  const bool relay = route.Relay(&target, &targetPort);
  if (!relay) {
    target = address != nullptr ? address : "";
    targetPort = port;
    // Only a given address is cut to 253 characters; the relay's host is used as the route returns
    // it.
    if (target.size() > kMaxTargetChars) target.resize(kMaxTargetChars);
  }

  // The reset comes first, so no earlier data in recvBuffer is mistaken for a handshake answer.
  sock.recvCount = 0;
  int result;
  if (proxyKind == 0) {
    sockaddr_in reached{};
    // A failed direct connect returns without any text, so failureText is left untouched.
    if (!sock.Connect(target.c_str(), targetPort, &reached)) return kTransportFailed;
    // sin_addr.s_addr is in network order, which is the form the header promises.
    if (outAddress != nullptr) *outAddress = reached.sin_addr.s_addr;
    result = kTransportOk;
  } else {
    result = OpenProxyTunnel(sock, route, target.c_str(), targetPort, proxyKind, failureText);
    // The proxy reached the server; the client learns its address only when
    // it was given as one.
    if (result == kTransportOk && outAddress != nullptr) {
      *outAddress = Dotted(address) ? inet_addr(address) : 0;
    }
  }
  // The relay tunnel is opened last, over either kind of connection. Through a proxy, the proxy's
  // target was then the relay host.
  if (result == kTransportOk && relay) result = OpenRelayTunnel(sock, failureText);
  return result;
}
