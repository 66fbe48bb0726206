#include "net/login/ServiceAccount.h"

#include <string.h>

#include <algorithm>
#include <mutex>

#include "core/config/Configure.h"
#include "platform/kernel/Profile.h"

namespace {

constexpr uint8_t kUserSettingKind = 7;  // ..\cfg\usersetting.ini
constexpr size_t kServiceNameChars = 31;

std::mutex &ServiceUserLock() {
  static std::mutex lock;
  return lock;
}

std::string &ServiceUserSlot() {
  static std::string user;
  return user;
}

}  // namespace

ServiceAccount::~ServiceAccount() {
  if (!password.empty()) explicit_bzero(password.data(), password.size());
}

std::optional<ServiceAccount> LoadServiceAccount(SecretStore &store) {
  char name[kServiceNameChars + 1] = {};
  GetPrivateProfileStringA("AccountLibrary", "ServiceUser", "", name, sizeof name,
                           ConfigureMgr::GetDefaultsReadPath(kUserSettingKind).c_str());
  if (name[0] == '\0') return std::nullopt;
  std::optional<std::string> secret = store.Lookup(SecretKind::AccountService, name);
  if (!secret.has_value() || secret->empty()) return std::nullopt;
  std::optional<ServiceAccount> account(std::in_place);
  account->user = name;
  account->password.assign(*secret, 0, std::min(secret->size(), kServiceNameChars));
  explicit_bzero(secret->data(), secret->size());
  return account;
}

void SetSessionServiceUser(const std::string &user) {
  std::lock_guard<std::mutex> hold(ServiceUserLock());
  ServiceUserSlot() = user;
}

std::string SessionServiceUser() {
  std::lock_guard<std::mutex> hold(ServiceUserLock());
  return ServiceUserSlot();
}
