// What the tests of the server editor and the speed-test dialog share: a
// program tree with the user folder set, a server list written into
// .\server.ini, the keyring replaced by a map, and message boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/env/UserFolder.h"
#include "net/login/Quotenetwork.h"
#include "net/login/SecretStore.h"
#include "net/login/SessionPasswords.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/ProgramTree.h"

namespace serverdlg_test {

using secrettest::MemorySecretStore;

constexpr const char *kUserIni = "..\\..\\ZenkUser\\Server.ini";

// One server of the list as the test writes it.
struct Server {
  std::string company;
  std::string address;
  int port = kDefaultServerPort;
  int speed = 0;
  std::string login;
  std::string gc;
  int network = kNetworkTelecom;
};

inline void SetKey(const char *section, const std::string &key, const std::string &value,
                   const char *file = kServerIni) {
  ASSERT_TRUE(WritePrivateProfileStringA(section, key.c_str(), value.c_str(), file));
}

inline std::string Key(const char *section, const std::string &key, const char *file = kServerIni) {
  char buf[512];
  GetPrivateProfileStringA(section, key.c_str(), "<none>", buf, sizeof buf, file);
  return buf;
}

inline void WriteServers(const std::vector<Server> &servers) {
  for (size_t i = 0; i < servers.size(); ++i) {
    const std::string n = std::to_string(i);
    const Server &s = servers[i];
    SetKey("RIGHT", "company" + n, s.company);
    SetKey("RIGHT", "svraddr" + n, s.address);
    SetKey("RIGHT", "svrport" + n, std::to_string(s.port));
    SetKey("RIGHT", "Speed" + n, std::to_string(s.speed));
    SetKey("RIGHT", "Network" + n, std::to_string(s.network));
    if (!s.login.empty()) {
      SetKey("RIGHT", "login" + n, s.login);
      SetKey("RIGHT", "loginport" + n, "8002");
    }
    if (!s.gc.empty()) {
      SetKey("RIGHT", "GC" + n, s.gc);
      SetKey("RIGHT", "GCPort" + n, "443");
    }
  }
}

// A fresh program tree; message boxes are recorded and answered with
// `answer` (IDYES unless a test sets it).
class ServerDialogTest : public ::testing::Test, protected dialogtest::MessageBoxRecorder {
 protected:
  ServerDialogTest() { answer = IDYES; }
  void SetUp() override {
    SetUserFolder("..\\..\\ZenkUser\\");
    ForgetSessionPassword(SecretKind::Proxy);
  }
  void TearDown() override {
    Application->ProcessMessages();
    ForgetSessionPassword(SecretKind::Proxy);
    SetUserFolder(nullptr);
  }

  // The list lines of a list box's items.
  template <class ListBox>
  static std::vector<std::string> Lines(ListBox *box) {
    std::vector<std::string> lines;
    for (int i = 0; i < box->Items->Count; ++i) lines.push_back(box->Items->Strings[i]);
    return lines;
  }

  ProgramTree tree;
  MemorySecretStore store;
};

}  // namespace serverdlg_test
