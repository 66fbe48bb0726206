// A scoped lock of a critical section that survives a failed enter: the
// section is left only when it was entered.
#pragma once

#include <cstdint>

#include "platform/kernel/SyncApi.h"

// Enters the section; 1 when it is held, 0 when entering failed (the
// section is then not held).
int LockCriticalSection(CRITICAL_SECTION *section);

class EAutoLock {
 public:
  explicit EAutoLock(CRITICAL_SECTION *section) : section_(section) { held_ = LockCriticalSection(section); }
  ~EAutoLock() {
    if (held_ != 0) LeaveCriticalSection(section_);
  }
  EAutoLock(const EAutoLock &) = delete;
  EAutoLock &operator=(const EAutoLock &) = delete;

  bool Held() const { return held_ != 0; }

 private:
  int32_t held_ = 0;
  CRITICAL_SECTION *section_;
};
