#include "net/login/UserTransportRoute.h"

#include <string.h>

#include "net/login/Quotenetwork.h"
#include "platform/kernel/Profile.h"

namespace {

constexpr const char *kServer = "Server";
// The relay's port when .\server.ini gives none.
constexpr int kRelayDefaultPort = 443;
// Host fields of .\server.ini: 254-byte buffers, at most 253 characters.
constexpr DWORD kHostBufferSize = 254;

void Wipe(std::string &s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

// The settings without their credentials.
ProxySettings SettingsWithoutSecrets() {
  ProxySettings settings = LoadProxySettings(ProxyReader::Client);
  Wipe(settings.password);
  Wipe(settings.userName);
  return settings;
}

}  // namespace

int32_t UserTransportRoute::ProxyKind() const { return SettingsWithoutSecrets().useProxy; }

ProxyEndpoint UserTransportRoute::Proxy() const {
  ProxySettings settings = LoadProxySettings(ProxyReader::Client);
  ProxyEndpoint proxy;
  proxy.address = settings.address;
  proxy.port = settings.port;
  proxy.userName = settings.userName;
  proxy.password = settings.password;
  proxy.certUser = settings.certUser != 0;
  Wipe(settings.password);
  Wipe(settings.userName);
  return proxy;
}

bool UserTransportRoute::Relay(std::string *host, int *port) const {
  if (SettingsWithoutSecrets().greenWay == 0) return false;
  std::string gc(kHostBufferSize, '\0');
  gc.resize(GetPrivateProfileStringA(kServer, "GC", "", gc.data(), kHostBufferSize, kServerIni));
  const int gcPort =
      static_cast<int>(GetPrivateProfileIntA(kServer, "GCPort", kRelayDefaultPort, kServerIni));
  if (gc.empty() || gcPort == 0) return false;
  *host = gc;
  *port = gcPort;
  return true;
}
