// The desktop keyring through libsecret. Every text handed to it is UTF-8;
// a GBK text that does not come back unchanged from UTF-8 is never handed
// over, so a remembered password is always the one that was typed.

#include "net/login/SecretStore.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

#include "platform/kernel/Gbk.h"

namespace {

const SecretSchema *PasswordSchema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "org.zenk.Terminal.Password";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

const char *KindName(SecretKind kind) {
  switch (kind) {
    case SecretKind::Login: return "login";
    case SecretKind::Proxy: return "proxy";
    case SecretKind::AccountService: return "service";
  }
  return "login";
}

const char *Label(SecretKind kind) {
  switch (kind) {
    case SecretKind::Login: return "Zenk terminal: quote server login";
    case SecretKind::Proxy: return "Zenk terminal: proxy server";
    case SecretKind::AccountService: return "Zenk terminal: account library service login";
  }
  return "Zenk terminal: quote server login";
}

// UTF-8 form of a GBK text, or false when the text would not survive the
// round trip (bytes that are not GBK).
bool ToUtf8(const std::string &gbk, std::string &utf8) {
  utf8 = GbkToUtf8(gbk);
  return Utf8ToGbk(utf8) == gbk;
}

// A session bus is there: named in the environment, or at its usual place.
// Without one libsecret would try to start a bus of its own.
bool SessionBusPresent() {
  const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  const std::string socketPath = std::string(runtime) + "/bus";
  struct stat st {};
  return stat(socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

class LibsecretStore final : public SecretStore {
 public:
  bool Store(SecretKind kind, const std::string &account, const std::string &secret) override {
    std::string user, password;
    if (!ToUtf8(account, user) || !ToUtf8(secret, password)) return false;
    std::lock_guard<std::mutex> guard(lock_);
    if (!SessionBusPresent()) return false;
    GError *error = nullptr;
    const gboolean ok = secret_password_store_sync(
        PasswordSchema(), SECRET_COLLECTION_DEFAULT, Label(kind), password.c_str(), nullptr, &error,
        "kind", KindName(kind), "account", user.c_str(), nullptr);
    g_clear_error(&error);
    return ok;
  }

  std::optional<std::string> Lookup(SecretKind kind, const std::string &account) override {
    std::string user;
    if (!ToUtf8(account, user)) return std::nullopt;
    std::lock_guard<std::mutex> guard(lock_);
    if (!SessionBusPresent()) return std::nullopt;
    GError *error = nullptr;
    gchar *found = secret_password_lookup_sync(PasswordSchema(), nullptr, &error, "kind",
                                               KindName(kind), "account", user.c_str(), nullptr);
    g_clear_error(&error);
    if (!found) return std::nullopt;
    std::string secret = Utf8ToGbk(found);
    secret_password_free(found);  // wipes the memory before freeing it
    return secret;
  }

  bool Clear(SecretKind kind, const std::string &account) override {
    std::string user;
    if (!ToUtf8(account, user)) return false;
    std::lock_guard<std::mutex> guard(lock_);
    if (!SessionBusPresent()) return false;
    GError *error = nullptr;
    // FALSE without an error only says there was nothing to forget.
    secret_password_clear_sync(PasswordSchema(), nullptr, &error, "kind", KindName(kind), "account",
                               user.c_str(), nullptr);
    const bool ok = error == nullptr;
    g_clear_error(&error);
    return ok;
  }

 private:
  std::mutex lock_;
};

}  // namespace

SecretStore &DesktopSecretStore() {
  static LibsecretStore store;
  return store;
}
