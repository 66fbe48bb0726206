#include "net/login/SessionPasswords.h"

#include <string.h>

#include <mutex>

namespace {

struct Slot {
  bool set = false;
  std::string password;
};

std::mutex &Lock() {
  static std::mutex lock;
  return lock;
}

Slot &SlotOf(SecretKind kind) {
  static Slot login, proxy, service;
  switch (kind) {
    case SecretKind::Login: return login;
    case SecretKind::Proxy: return proxy;
    case SecretKind::AccountService: return service;
  }
  return login;
}

// Overwrites the old text before it is dropped or replaced.
void Wipe(std::string &s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

}  // namespace

void SetSessionPassword(SecretKind kind, std::string_view password) {
  std::lock_guard<std::mutex> guard(Lock());
  Slot &slot = SlotOf(kind);
  Wipe(slot.password);
  slot.password.assign(password);
  slot.set = true;
}

bool HasSessionPassword(SecretKind kind) {
  std::lock_guard<std::mutex> guard(Lock());
  return SlotOf(kind).set;
}

std::string GetSessionPassword(SecretKind kind) {
  std::lock_guard<std::mutex> guard(Lock());
  return SlotOf(kind).password;
}

void ForgetSessionPassword(SecretKind kind) {
  std::lock_guard<std::mutex> guard(Lock());
  Slot &slot = SlotOf(kind);
  Wipe(slot.password);
  slot.set = false;
}
