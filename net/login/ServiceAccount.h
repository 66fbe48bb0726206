// The service account of the quote login when the account library checks
// the user: the library verifies the user's own name and password, and the
// quote servers are then logged in to with this account. Its name is
// usersetting.ini [AccountLibrary] ServiceUser; its password is kept in the
// desktop's secret store like every remembered password, never in a file.
#pragma once

#include <optional>
#include <string>

#include "net/login/SecretStore.h"

// The login panel's refusal when either part is missing.
constexpr const char *kNoServiceAccountText = "未配置账户库登录账号，无法登录。";

struct ServiceAccount {
  std::string user;
  std::string password;  // wiped with the record
  ~ServiceAccount();
};

// The configured name (at most 31 characters) with its stored password;
// nothing when the name is not set or no non-empty password is stored.
std::optional<ServiceAccount> LoadServiceAccount(SecretStore &store);

// The quote login's name for this session: the service account's after a
// login through the account library, else empty (the user's own name).
void SetSessionServiceUser(const std::string &user);
std::string SessionServiceUser();
