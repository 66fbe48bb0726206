// The state every whole-road test starts from: sockets up, the user folder
// of the program tree, the test account's name in the user's Server.ini and
// its password in the session, a data folder of the current version (as an
// installed tree has), and no market tables, load hooks, queued requests or
// tick bias left over from another test.
#pragma once

#include <cstdint>
#include <string>

#include "core/env/UserFolder.h"
#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "net/info/RequestRing.h"
#include "net/login/SessionPasswords.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "tests/support/LoginSettings.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ProgramTree.h"

namespace integration {

inline void PrepareInstalledTree(const ProgramTree &tree, const char *user, const char *password) {
  socktest::DiscardQueue();
  SetUserFolder("..\\..\\ZenkUser\\");
  WritePrivateProfileStringA("Server", "UserName", user, logintest::kUserIni);
  SetSessionPassword(SecretKind::Login, password);
  const int32_t version = kDataVersion;
  tree.Write("Zenk/data/ver.id", std::string(reinterpret_cast<const char *>(&version), 4));
  GetMarketLoadHooks() = MarketLoadHooks{};
  ClearMarketTables();
  SetTickCountBiasForTesting(0);
  ResetRequestQueue();
}

}  // namespace integration
