// The connection settings a login reads, written the way the settings
// dialogs leave them: the server in the program's server.ini, the proxy in
// the user's Server.ini, the passwords in the session.
#pragma once

#include <string>

#include "net/login/SessionPasswords.h"
#include "platform/kernel/Profile.h"

namespace logintest {

constexpr const char *kUserIni = "..\\..\\ZenkUser\\Server.ini";

// A value of the [Server] section of server.ini; "<none>" when missing.
inline std::string ServerText(const char *key) {
  char buf[256];
  GetPrivateProfileStringA("Server", key, "<none>", buf, sizeof buf, ".\\server.ini");
  return buf;
}

inline void SetServer(const std::string &address, int port) {
  WritePrivateProfileStringA("Server", "Address", address.c_str(), ".\\server.ini");
  WritePrivateProfileStringA("Server", "Port", std::to_string(port).c_str(), ".\\server.ini");
}

// A proxy on 127.0.0.1; the password goes to the session.
inline void SetProxy(int useProxy, int port, bool certUser, const char *user = "",
                     const char *password = "") {
  WritePrivateProfileStringA("ProxyServer", "UseProxy", std::to_string(useProxy).c_str(),
                             kUserIni);
  WritePrivateProfileStringA("ProxyServer", "Address", "127.0.0.1", kUserIni);
  WritePrivateProfileStringA("ProxyServer", "Port", std::to_string(port).c_str(), kUserIni);
  WritePrivateProfileStringA("ProxyServer", "CertUser", certUser ? "1" : "0", kUserIni);
  WritePrivateProfileStringA("ProxyServer", "UserName", user, kUserIni);
  SetSessionPassword(SecretKind::Proxy, password);
}

}  // namespace logintest
