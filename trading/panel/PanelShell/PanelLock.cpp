/*
 * Keeps the unlock key as a libsodium password-hash string, never the password, and decides when
 * the idle lock is due and whether logout asks first. Remember must succeed before Matches can
 * return true, and Forget or the destructor empties the key. The password, every typed text and
 * the hash all leave through WipeText, which zeroes the bytes before clearing.
 */
#include "trading/panel/PanelShell/PanelLock.h"

#include <sodium.h>

#include <cstring>

namespace panel_shell {
namespace {

// sodium_init returns 0 the first time, 1 when already initialised and -1 on failure, so calling
// it before each use is enough.
bool SodiumReady() { return sodium_init() >= 0; }

}  // namespace

void WipeText(std::string &text) {
  if (!text.empty()) sodium_memzero(text.data(), text.size());
  text.clear();
}

UnlockKey::~UnlockKey() { Forget(); }

bool UnlockKey::Remember(std::string &password) {
  // The old key is wiped first, so a failed hash leaves no key held.
  Forget();
  char out[crypto_pwhash_STRBYTES] = {};
  const bool interactive = cost_ == Cost::Interactive;
  const unsigned long long ops = interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
  const size_t memory = interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
  const bool ok = SodiumReady() && crypto_pwhash_str(out, password.data(), password.size(), ops, memory) == 0;
  WipeText(password);
  // The hash string is NUL-terminated inside the buffer, so strnlen takes its length.
  if (ok) hash_.assign(out, strnlen(out, sizeof out));
  sodium_memzero(out, sizeof out);
  return ok;
}

bool UnlockKey::Matches(std::string &typed) const {
  bool match = false;
  // Verification needs a NUL-terminated buffer. The hash must be shorter than STRBYTES so that the
  // zeroed copy keeps a terminator.
  if (!hash_.empty() && hash_.size() < crypto_pwhash_STRBYTES && SodiumReady()) {
    char encoded[crypto_pwhash_STRBYTES] = {};
    std::memcpy(encoded, hash_.data(), hash_.size());
    match = crypto_pwhash_str_verify(encoded, typed.data(), typed.size()) == 0;
  }
  WipeText(typed);
  return match;
}

void UnlockKey::Forget() { WipeText(hash_); }

bool IdleLockDue(bool locked, int state, int autoLockMinutes, uint32_t lastInputTick, uint32_t nowTick) {
  if (locked || state < 12 || autoLockMinutes <= 0) return false;
  // Unsigned subtraction spans a wrap: last 0xFFFFFF00 and now 0x100 give 512 ms idle.
  const uint32_t idle = nowTick - lastInputTick;
  // The limit is computed in 64 bits; 5 minutes gives 300000 ms.
  return uint64_t{idle} >= uint64_t{static_cast<unsigned>(autoLockMinutes)} * 60000u;
}

bool AskBeforeLogout(bool autoRelogin, int state) { return !autoRelogin && state >= 11; }

bool RefocusAfterNo(int state) { return state > 10; }

}  // namespace panel_shell
