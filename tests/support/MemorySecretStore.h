// The keyring replaced by a map. With `available` false it behaves as a
// desktop without a running keyring: nothing is stored, found or cleared.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "net/login/SecretStore.h"

namespace secrettest {

class MemorySecretStore : public SecretStore {
 public:
  bool Store(SecretKind kind, const std::string &account, const std::string &secret) override {
    if (!available) return false;
    items[{kind, account}] = secret;
    return true;
  }
  std::optional<std::string> Lookup(SecretKind kind, const std::string &account) override {
    if (!available) return std::nullopt;
    const auto it = items.find({kind, account});
    if (it == items.end()) return std::nullopt;
    return it->second;
  }
  bool Clear(SecretKind kind, const std::string &account) override {
    if (!available) return false;
    items.erase({kind, account});
    return true;
  }
  // The remembered secret, or "<none>".
  std::string Get(SecretKind kind, const std::string &account) const {
    const auto it = items.find({kind, account});
    return it == items.end() ? "<none>" : it->second;
  }

  bool available = true;
  std::map<std::pair<SecretKind, std::string>, std::string> items;
};

}  // namespace secrettest
