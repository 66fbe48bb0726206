// The route of the quote clients as the user set it: the proxy of section
// ProxyServer of the user's Server.ini (with the session's proxy password)
// and, when GreenWay is set there, the relay of the chosen server (GC and
// GCPort of .\server.ini section Server).
#pragma once

#include "net/transport/TransportRoute.h"

class UserTransportRoute : public TransportRoute {
 public:
  int32_t ProxyKind() const override;
  ProxyEndpoint Proxy() const override;
  // The relay is used only when its host is not empty and its port (default
  // 443) not 0.
  bool Relay(std::string *host, int *port) const override;
};
