// The lock of the trading panel: the key an unlock is checked against (a
// salted password hash kept from the login, never the password itself),
// the idle lock's test and the logout's question.
#pragma once

#include <cstdint>
#include <string>

namespace panel_shell {

// The texts of the lock.
inline constexpr const char kLockedText[] = "交易已锁定，请输入交易密码解锁。";
inline constexpr const char kWrongPasswordText[] = "交易密码错误。";

// The hash of the trading password of the last successful login. The
// typed text handed in is wiped after use; the hash is wiped when it is
// replaced, forgotten (logout) or destroyed.
class UnlockKey {
 public:
  // The cost of the hash: the interactive limits of the library, or the
  // smallest it accepts (tests).
  enum class Cost { Interactive, Minimal };

  explicit UnlockKey(Cost cost = Cost::Interactive) : cost_(cost) {}
  ~UnlockKey();
  UnlockKey(const UnlockKey &) = delete;
  UnlockKey &operator=(const UnlockKey &) = delete;

  // Keeps the hash of the password and wipes the text; false when it could
  // not be hashed (no key is kept then).
  bool Remember(std::string &password);
  // True when the typed text is the remembered password; the text is wiped.
  bool Matches(std::string &typed) const;
  // Wipes the hash (logout).
  void Forget();
  bool Held() const { return !hash_.empty(); }

 private:
  Cost cost_;
  std::string hash_;
};

// Wipes a text in place and empties it.
void WipeText(std::string &text);

// The idle lock is due: the panel is not locked, trading is logged in
// (state 12 or above), AutoLockSystem is on and its minutes have passed
// since the last input, on 32-bit millisecond ticks that may have wrapped.
bool IdleLockDue(bool locked, int state, int autoLockMinutes, uint32_t lastInputTick, uint32_t nowTick);

// The logout asks "关闭交易系统？  " unless the automatic re-login is on or
// the panel is not logged in (state below 11); on No the focus goes back
// into the panel when the state is above 10.
bool AskBeforeLogout(bool autoRelogin, int state);
bool RefocusAfterNo(int state);

}  // namespace panel_shell
