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

// Connects to the route's proxy and asks it for target:port: proxyKind 1
// SOCKS5, 2 SOCKS4, any other HTTP CONNECT.
int OpenProxyTunnel(EFrameSock &sock, const TransportRoute &route, const char *target, int port,
                    int32_t proxyKind, const char **failureText);
