#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "net/login/SecretStore.h"
#include "tests/support/EnvVar.h"
#include "tests/support/TempFolder.h"

namespace {

// The desktop store never reaches a keyring in these tests: either no
// session bus is there, or the bus it names does not exist. Both must read
// as "not remembered", never as success.
TEST(DesktopSecretStoreTest, WithoutAKeyringNothingIsRemembered) {
  TempFolder runtime("zk_runtime");  // holds no bus socket
  SecretStore &store = DesktopSecretStore();
  const std::string noBus = "unix:path=" + runtime.Host("bus").string();
  for (const char *address : {static_cast<const char *>(nullptr), noBus.c_str()}) {
    SCOPED_TRACE(address ? address : "no session bus");
    EnvVar bus("DBUS_SESSION_BUS_ADDRESS", address);
    EnvVar xdg("XDG_RUNTIME_DIR", runtime.Host().c_str());
    EXPECT_FALSE(store.Store(SecretKind::Login, "alice", "secret"));
    EXPECT_EQ(store.Lookup(SecretKind::Login, "alice"), std::nullopt);
    EXPECT_FALSE(store.Clear(SecretKind::Proxy, "alice"));
  }
  // A text that would not come back unchanged is never handed over.
  EXPECT_FALSE(store.Store(SecretKind::Login, "alice", "\x80\xFF"));
  EXPECT_EQ(store.Lookup(SecretKind::Login, "\xFF"), std::nullopt);
}

}  // namespace
