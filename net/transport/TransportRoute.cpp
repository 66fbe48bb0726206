/*
 * Maps the proxy setting to its type; every value other than 0, 1 and 2 means HTTP CONNECT.
 */
#include "net/transport/TransportRoute.h"

ProxyType ProxyTypeOf(int32_t useProxy) {
  switch (useProxy) {
    case 0:
      return ProxyType::None;
    case 1:
      return ProxyType::Socks5;
    case 2:
      return ProxyType::Socks4;
    default:
      return ProxyType::HttpConnect;
  }
}
