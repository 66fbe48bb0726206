// Opening the TCP transport to a quote server, the same for both quote
// clients: a direct connection, or the proxy of the route (SOCKS5, SOCKS4 or
// an HTTP CONNECT request), and then, when the route names a relay, the
// relay tunnel over that connection.
//
// The handshakes are blocking and read their answers into the client's
// recvBuffer; recvCount is 0 afterwards. The proxy credentials cross the
// network as the proxy protocols fix it; every buffer that held them is
// wiped once sent.
//
// On failure the functions return the result code and, when the step has a
// text for the user, that text through failureText (a literal); the socket
// is left to the caller, who closes it.
#pragma once

#include <cstdint>

#include "net/transport/EFrameSock.h"
#include "net/transport/TransportRoute.h"

// Result codes; the information client's login uses the same values.
constexpr int kTransportOk = 0;
constexpr int kTransportFailed = 2;      // connection, handshake or relay failure
constexpr int kTransportRefused = 3;     // the proxy was not reached
constexpr int kTransportAuthFailed = 4;  // proxy or relay authentication failed

// Opens the transport to address:port over sock's socket (created, not yet
// connected), or to the route's relay when it names one. outAddress (may be
// null) receives the IPv4 address (network order) a direct connection
// reached; through a proxy or the relay, the address given when it is a
// dotted one, else 0. A failed direct connect has no text (failureText stays
// null).
int OpenServerTransport(EFrameSock &sock, const TransportRoute &route, const char *address, int port,
                        uint32_t *outAddress, const char **failureText);

// A connected byte stream a proxy handshake talks over: the quote clients'
// sockets and the web pages' blocking socket.
class ProxyChannel {
 public:
  virtual ~ProxyChannel() = default;
  // Connects to host (dotted or a name) and port; false on failure.
  virtual bool Connect(const char *host, int port) = 0;
  // Byte counts, or -1 (0 from Recv when the peer closed).
  virtual int Send(const char *data, int length) = 0;
  virtual int Recv(char *buffer, int size) = 0;
};

// The smallest answer buffer a handshake accepts.
constexpr int kMinProxyAnswerSize = 16;

// Connects channel to proxy and asks it for target:port: proxyKind 1 SOCKS5,
// 2 SOCKS4, any other HTTP CONNECT. The proxy's answers are read into
// answer[0 .. answerSize) (the HTTP answer in one receive of up to
// answerSize - 1 bytes). The credentials are wiped before the return.
int OpenProxyTunnelOver(ProxyChannel &channel, ProxyEndpoint proxy, int32_t proxyKind,
                        const char *target, int port, uint8_t *answer, int answerSize,
                        const char **failureText);

// The same over sock with the route's proxy, the answers read into the
// client's recvBuffer.
int OpenProxyTunnel(EFrameSock &sock, const TransportRoute &route, const char *target, int port,
                    int32_t proxyKind, const char **failureText);
