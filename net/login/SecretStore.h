// Remembered passwords. Passwords are never written to the INI files; a
// password the user asks to remember goes to the desktop's secret store
// (the keyring), keyed by its kind and the account name. Where no keyring is
// running, nothing is remembered.
//
// Texts are GBK, as everywhere in the program.
#pragma once

#include <optional>
#include <string>

// Which password: the quote login's, the proxy's, or that of the service
// account the quote login uses when the account library checks the user.
enum class SecretKind { Login, Proxy, AccountService };

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // Remembers secret for (kind, account), replacing an older one; false
  // when it could not be kept.
  virtual bool Store(SecretKind kind, const std::string &account, const std::string &secret) = 0;
  // The remembered secret, or nothing.
  virtual std::optional<std::string> Lookup(SecretKind kind, const std::string &account) = 0;
  // Forgets the secret of (kind, account); false when the store could not
  // be reached.
  virtual bool Clear(SecretKind kind, const std::string &account) = 0;
};

// The desktop's secret store over libsecret. It is used only where a session
// bus is there (DBUS_SESSION_BUS_ADDRESS, or the bus socket in
// XDG_RUNTIME_DIR), so that no bus is ever started for it; any failure of
// the keyring reads as "not remembered".
SecretStore &DesktopSecretStore();
