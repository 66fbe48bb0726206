// How a quote client reaches its server besides the server itself: the
// proxy and the relay (green channel) of the user's settings. The transport
// asks for them through this interface and knows nothing of where the
// settings are kept.
#pragma once

#include <cstdint>
#include <string>

// "UseProxy": 0 none, 1 SOCKS5, 2 SOCKS4, any other value HTTP CONNECT.
enum class ProxyType { None, Socks5, Socks4, HttpConnect };
ProxyType ProxyTypeOf(int32_t useProxy);

// The proxy to go through and the credentials it may ask for.
struct ProxyEndpoint {
  std::string address;   // at most 253 characters
  int32_t port = 0;
  std::string userName;  // wiped by the transport once used
  std::string password;  // wiped by the transport once used
  bool certUser = false; // the proxy needs user name and password
};

class TransportRoute {
 public:
  virtual ~TransportRoute() = default;
  // "UseProxy" of the settings: 0 connects directly.
  virtual int32_t ProxyKind() const = 0;
  // The proxy with its credentials; asked only when one is used.
  virtual ProxyEndpoint Proxy() const = 0;
  // The relay's host and port when the connection goes through one; false
  // when it does not.
  virtual bool Relay(std::string *host, int *port) const = 0;
};
